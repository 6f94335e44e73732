#pragma once

// The scenario window "Scenario" (simulation build): named pages of stub
// rows that move the tuner's stubs from row to row, each held its dwell
// time, once or over and over; pages edited by hand, filled from the current
// stub positions or at random, loaded from and saved to scenario files.
// Section "TuScenarioForm" of the setup files.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <string>

#include "forms/WindowLinks.h"
#include "tuner/ScenarioFile.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTableWidget;
class QToolBar;
class TUnitSession;

class TScenario : public QWidget, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TScenario(TUnitSession& Session, QWidget* parent = nullptr);
  ~TScenario() override;

  // The pages as a scenario (grid texts read as numbers, bad ones as 0).
  TSceFile Scenario() const;
  // Replaces all pages.
  void SetScenario(const TSceFile& File);
  int PageCount() const;
  QTableWidget* Page(int i) const;
  QTableWidget* ActivePage() const;
  int RowsOf(const QTableWidget* G) const;
  // The selected row of the active page (0-based; RowsOf when it is the
  // first empty row).
  int SelectedRow() const;
  void SelectRow(int Row);

  // Handlers.
  void sbPlayClick(bool Down);
  void sbAddClick();
  void sbDelClick();
  void sbOpenClick();
  void sbSaveClick();
  void miRndClick();
  void miNewPageClick();
  void miRenamePageClick();
  void miClrPageClick();
  void miDeletePageClick();
  void miDwellAllClick();
  void miDwellClick();
  // Loads a file: false (pages unchanged) when it is no scenario file.
  bool LoadFile(const std::string& Path);
  bool SaveFile(const std::string& Path);
  // Moves the stubs to row Row of the active page.
  void MoveToRow(int Row);
  // One step of play at time NowMs (the window's timer calls it).
  void PlayTick(int64_t NowMs);
  bool Playing() const { return Player_.Playing(); }
  std::string StatusText() const;

  std::string ScenarioPath;
  std::string SceInfo = "(none)";
  int32_t Tdwell_ms = 500;
  int32_t RndCount = 10;
  int32_t AddPeriod = 50;
  int32_t MeasPerPosit = 1;
  std::string FSceMeasFile = "Zaziv01.txt";
  std::string FSceMeasInfo;
  QAction* sbPlay = nullptr;
  QAction* sbCyclic = nullptr;
  QAction* miSynchro = nullptr;
  QAction* miAddZero = nullptr;
  QAction* miAddMax = nullptr;

  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  TUnitSession& S_;
  QToolBar* ToolBar = nullptr;
  QTabWidget* Pages = nullptr;
  QLabel* SBar1 = nullptr;
  QMenu* Popup = nullptr;
  TScePlayer Player_;
  QTimer PlayTimer_;
  QElapsedTimer Clock_;
  QTableWidget* PlayGrid_ = nullptr;
  bool placed_ = false;

  void CreateControls();
  QTableWidget* NewPage(const std::string& Name);
  void FillPage(QTableWidget* G, const TScePage& P);
  TScePage PageOf(const QTableWidget* G) const;
  void InsertRow(QTableWidget* G, int At, const TSceRow& Row);
  void SetRow(QTableWidget* G, int R, const TSceRow& Row);
  void EnsureTail(QTableWidget* G);
  void EnableEditing(bool On);
  void EndPlay();
  std::string FreePageName() const;
  bool PageNameUsed(const std::string& Name) const;
  void PopupShow();
  void ShowCaption();
};
