#pragma once

#include <QDialog>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class TUnitSession;

// The about box: the program, its file and the unit's server program, with
// the texts the device object gives. Shown modally; it takes the texts each
// time it is shown.
class TRvAbt : public QDialog {
  Q_OBJECT

 public:
  explicit TRvAbt(TUnitSession& Session, QWidget* parent = nullptr);
  ~TRvAbt() override;

  // Takes the about texts (also done when shown).
  void FormShow();

  // The device build's note of a better server version: "(Best SW: V" + n +
  // ")" when Best is not 0 and differs from the unit's version, else "".
  static std::string BestServerText(uint16_t Best, uint16_t SrvVerNum);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TUnitSession& Session_;
  QLabel *lbPgmName = nullptr, *lbPgmInfo = nullptr, *lbExeInfo = nullptr, *lbServer = nullptr,
         *lbSrvInfo = nullptr, *lbBestSrv = nullptr, *imgPgmIco = nullptr;
  QFrame* Bevel1 = nullptr;
  QPushButton* bOk = nullptr;
};
