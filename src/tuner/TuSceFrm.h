#pragma once

// The scenario window "Scenario" (simulation build): named pages of stub
// rows that move the tuner's stubs from row to row, each held its dwell
// time, once or over and over, or measured at every row into text files;
// pages edited by hand, filled from the current stub positions or at random,
// loaded from and saved to scenario files. Section "TuScenarioForm" of the
// setup files. Playing runs on a timer: Stop and closing act at once, in a
// dwell and between the measurements of a row.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "forms/WindowLinks.h"
#include "tuner/ScenarioFile.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTableWidget;
class QToolBar;
class TSceMeasRun;
class TUnitSession;

// The clocks of the scenario window: monotonic milliseconds for the dwells
// and the local date and time (days since 30 Dec 1899) that the measured
// rows carry. Tests install their own.
class ISceClock {
 public:
  virtual ~ISceClock() = default;
  virtual int64_t Ms() = 0;
  virtual double DateTime() = 0;
};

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
  void sbMeasureClick(bool Down);
  void miMeasureClick();
  void miRndClick();
  void miNewPageClick();
  void miRenamePageClick();
  void miCopyPageClick();
  void miClrPageClick();
  void miDeletePageClick();
  void miDelAllClick();
  void miDwellAllClick();
  void miDwellClick();
  void miMeasPerPositClick();
  // Loads a file: false (pages unchanged) when it is no scenario file.
  bool LoadFile(const std::string& Path);
  bool SaveFile(const std::string& Path);
  // Moves the stubs to row Row of the active page.
  void MoveToRow(int Row);
  // One step of play NowMs milliseconds after play started (the window's
  // timer calls it with the clock's time).
  void PlayTick(int64_t NowMs);
  bool Playing() const { return Player_.Playing() || Run_ != nullptr; }
  bool Measuring() const { return Run_ != nullptr; }
  // The row being played (0-based), -1 when none.
  int PlayingRow() const { return PlayRow_; }
  std::string StatusText() const;
  // Installs a clock (not owned; nullptr: the window's own).
  void SetClock(ISceClock* Clock);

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
  QAction* sbMeasure = nullptr;
  QAction* miMeasure = nullptr;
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
  class TOwnClock : public ISceClock {
   public:
    TOwnClock() { Elapsed.start(); }
    int64_t Ms() override { return Elapsed.elapsed(); }
    double DateTime() override;
    QElapsedTimer Elapsed;
  };
  TOwnClock OwnClock_;
  ISceClock* Clock_ = &OwnClock_;
  int64_t PlayStartMs_ = 0;
  QTableWidget* PlayGrid_ = nullptr;
  int PlayRow_ = -1;
  bool placed_ = false;

  // The measured run (TuSceMeas.cpp): its files, the row being measured
  // (-1: none), the measurements done in it, the rows done, the rows to do,
  // the row's date-time (negative: not yet noted) and the run's start.
  std::unique_ptr<TSceMeasRun> Run_;
  int MeasRow_ = -1;
  int MeasDone_ = 0;
  int RowsDone_ = 0;
  int RunRows_ = 0;
  double RowTime_ = -1;
  double RunStart_ = 0;
  enum class TMeasOutcome { Ok, Retry, Abort };
  bool StartMeasRun();
  bool RunError(int Code, const std::string& Text);
  void MeasTick(int64_t NowMs);
  TMeasOutcome MeasureOnce();
  void CloseRun(TSceMeasRun& Run, bool Quiet);
  void SetPlayingRow(int Row);
  // The dwells of a page's rows, the further columns of one row.
  std::vector<int32_t> Dwells(const QTableWidget* G) const;
  std::string RowExtra(const QTableWidget* G, int Row) const;
  // Row Row of the page being played: progress shown, stubs moved, marked.
  void ShowRow(int Row);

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
  std::string CopyName(const std::string& Name) const;
};
