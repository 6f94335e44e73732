#pragma once

#include <QWidget>
#include <cstdint>

class QLineEdit;
class QToolButton;

// A pair of arrow buttons bound to an edit: the arrows step a position within
// Min..Max and write it into the edit. The edit itself takes any text; the
// owner reads it and moves the position as it sees fit.
class TUpDown : public QWidget {
  Q_OBJECT

 public:
  TUpDown(QLineEdit* Associate, int32_t Min, int32_t Max, QWidget* parent = nullptr);

  int32_t Position() const { return Position_; }
  // Limited to Min..Max; the edit shows the new position.
  void SetPosition(int32_t P);
  int32_t Min() const { return Min_; }
  int32_t Max() const { return Max_; }
  QLineEdit* Associate() const { return Associate_; }

  // One arrow step (the position changes by one, the edit shows it).
  void StepUp() { SetPosition(Position_ + 1); }
  void StepDown() { SetPosition(Position_ - 1); }

 signals:
  void Changed(int32_t Position);

 private:
  QLineEdit* Associate_;
  int32_t Min_, Max_;
  int32_t Position_;
  QToolButton* Up_ = nullptr;
  QToolButton* Down_ = nullptr;
};
