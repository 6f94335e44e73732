#pragma once

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/UnitTables.h"
#include "forms/WindowLinks.h"

class DdeServer;
class IniFile;
class ISweepHost;
class TOneSweep;
class TSweepLoop;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolBar;
class TForm1;
class TUnitSession;

// Colours in the form of the setup files: $00BBGGRR.
using TColor = int32_t;
inline constexpr TColor kMainFormColor = 0xA3F3AD;  // light green

// The main MDI form of the control program.
class TForm1 : public QMainWindow, public IMainWindow, public IDdePublisher {
  Q_OBJECT

 public:
  // What the creation starts besides the form: FormOnly builds the form
  // alone; WithUnit also loads the serial port setup and opens the port,
  // runs the unit start-up at the end of FormCreate (it may set AbortPgm),
  // and saves the serial port setup when the program closes.
  enum class TStartup { FormOnly, WithUnit };

  // Builds the controls and runs FormCreate, working with Session.
  explicit TForm1(TUnitSession& Session, QWidget* parent = nullptr,
                  TStartup Startup = TStartup::FormOnly);
  ~TForm1() override;

  // Path := user folder + Name.
  std::string GetIniFilepath(const std::string& Name) const;
  // The automatic setup file: "RvSim0.ini" (device build "Tool0.ini").
  std::string GetAutoIniFilepath() const;
  // The file name of the automatic setup file in the running build.
  static std::string AutoIniFileName();

  // Restores the display windows from the sections "DForm_" + number of Ini,
  // in the file's order; one default window when none results.
  void LoadDisplStp(IniFile& Ini);

  // The closing decision: false keeps the program running. Saves the setup
  // (or the backup setup) as the user chose.
  bool FormClose();

  // The two halves of FormClose: the question, then the closing itself.
  enum class TCloseChoice { Cancel, Save, NoSave, Aborted };
  TCloseChoice AskClose();
  void FinishClose(TCloseChoice Choice);

  // Writes the whole setup into Ini with the setup comment Info: the
  // sections of other units' device setups are kept, everything else is
  // written anew, part after part in the fixed order (MainFormSettings.cpp).
  void WriteMainSettings(IniFile& Ini, const std::string& Info);
  // Reads the main form's own section "RuvexForm" (window, colour, pictures,
  // paths, DDE, the stored run and send states of the units).
  void ReadMainSettings(IniFile& Ini);
  // The stored run and send states of every unit from the main form's
  // section, each 0 or 1 (0 when missing).
  static void ReadStoredStates(const IniFile& Ini, TStatusAll& Run, TStatusAll& Send);
  // The setup written at exit without saving: "BackupSetups/" in the user
  // folder + the automatic file's name without extension + the date-time
  // suffix with seconds + ".stp". Returns its path ("" when not written).
  std::string WriteBackupSetup();
  // The device build's serial port setup ("Rs232.stp"), written when the
  // setup is saved (and when a failed start-up ends the program); a failed
  // write is reported. Nothing in the simulation build or without a unit.
  void SaveSerialSetup();

  // Writes the current hint into status panel 1.
  void AppHintToStatus(const std::string& hint);
  // The measurement loop runs.
  bool IsSweeping() const override;

  // ---- unit start-up (MainFormStartup.cpp) ----
  // The device build's caption.
  void SetMainCaption();
  // The whole unit start-up; may set AbortPgm and end the program.
  void StartDevice();
  // The steps of StartDevice, in start-up mode of the unit link.
  void StartDeviceSteps();
  // The per-unit start-up: 0 all started, 1 non-fatal failures, 2 fatal
  // failure, 3 the server was uploaded and the program must end.
  int InitUnits();
  // The server identity and version check: 1 compatible, else the answer of
  // the box (3 Abort, 5 Ignore, 6 Yes: upload, 7 No).
  int CheckServerVersion();
  // Upload of the server program: 1 uploaded (the program must end), 3 not.
  int UploadServer();
  // Shows the collected start-up messages and ends the program.
  void AbortStartup();
  // AbortStartup with what failed quietly during the start-up added to the
  // collected messages.
  void AbortStartupWithReport();
  // Sends the waveform and sampling setup; the command result.
  int RzSendWform_Msg(int Tout_ms, bool ShowWait, bool ReportIdError, const std::string& Msg);
  // The signal tool bar after a waveform change.
  void ShowWaveformButtons();

  // ---- menu commands (MainFormCommands.cpp) ----
  void miExitClick();
  void miExitNoIniClick();
  void miNewDispClick();
  void TileHoriz1Click();
  void Redraw1Click();
  void miCloseAllClick();
  void miSysInfoClick();
  void Model1Click();
  void View2Click();

  // ---- the tuner menu (MainFormTuner.cpp) ----
  void BuildTunerMenu(QMenu* Tuner);
  void miTunerClick();
  void miAtActiveClick();
  void miTuViewClick();
  void miHomeClick();
  void miReadClick();
  void miScenarioClick();
  void miMrefreshClick();

  // ---- value commands and the signal tool bar (MainFormValues.cpp) ----
  // Adds the device menu's value rows and connects them and the signal
  // tool bar's buttons.
  void CreateValueRows(QMenu* Ruvex);
  void miRuvexClick();
  void miLineFreClick();
  void miPeriodsClick();
  void miTsamplClick();
  void miTmaxClick();
  void miSamplesClick();
  void miTrgLvlClick();
  void miAccLvlClick();
  void miCntTimeClick();
  void miCntOnClick();
  void Ftoler1Click();
  void miFsubstClick();
  void sbFsmplClick();
  void miPreTrgClick();
  void miFreeRunClick();
  void miPtsPerSweepClick();
  void PlaneExt1Click();
  void sbWaveformClick(int Tag);  // sbCW, sbRect, sbPuls by tag 0..2
  void sbFreqOnlyClick();
  void miSendSamplesItemClick(int Tag);  // 0 off, 1 continuous, 2 single shot
  void sbSamplClick();
  void miSendSamplesClick();
  // Tells that the measurement setup was sent: the measurement setup window
  // takes the new values when it is visible.
  void RefreshMeasSetupWindow();

  // ---- communication, server, view, window, help and data commands
  // (MainFormMenus.cpp) ----
  void CreateCommandRows();
  void miComPortClick();
  void miStopSrvClick();
  void miRstSrvClick();
  // Restarts the unit's server in another mode (Code: its server command)
  // and ends the program.
  void miStartServerClick(const std::string& Mode, char Code);
  void miReprogMotClick();
  void miSendToRuvexClick();
  void miLoadFromRuvexClick();
  void View2Checks();
  void miFormColorClick();
  void miStyleClick(int Tag);
  bool miOpenUserFolderClick();
  void ArrangeWindows(int How);
  void Add1Click();
  void ClrAll1Click();
  void sbWfrmClick();

  // ---- all units and the development buttons (MainFormUnits.cpp) ----
  // The multi-unit menu and the development buttons that have actions.
  void CreateUnitRows();
  // Stops every unit; starts every unit and switches its data stream on
  // (both with the wait note, the states remembered). True when all did.
  bool miStopAllClick();
  bool miStartAllClick();
  // Tests of the wait note (1) and of the busy note (2).
  void sbAnimClick(int Which);
  // Reads the transform's S-parameter file and writes its table into the
  // debug window.
  void sbLoadSParsClick();

  // ---- live values for other programs (MainFormDde.cpp) ----
  void miCommunClick();
  void miDdeOnClick();
  void miDdeDelimClick();
  void miDdeCrlfClick(int Tag);  // any of the four delimiter items, by tag
  void miDdeWaitClick();
  // The text of the current measurement, and its publication.
  std::string BuildDdeText() override;
  void SetDdeItemText(const std::string& Text) override;
  // The service: the running program's file name without extension.
  static std::string DdeServiceName();
  // The item's text as served, and the server's socket ("" when this copy
  // serves none).
  std::string DdeItemText() const;
  std::string DdeSocketPath() const;

  // ---- maintenance commands (MainFormTools.cpp) ----
  void miUpdSrvClick();
  void miReinstallClick();
  // The five reset items; the type is the item's tag.
  void miFactoryRstClick(QAction* Sender);
  void miMakeFileListClick();
  // "Lst" (tag 0) and "Pur" (tag 1); Ctrl: exactly the Ctrl key was held.
  void sbPurgeSrvDirMouseUp(QAction* Sender, bool Ctrl);
  // The unit restarts: the program ends with the forced closing question.
  void EndAfterUnitRestart();
  // The window arrangement (MainFormCascade.cpp).
  void Cascade1Click();

  // ---- named setup files (MainFormSetupFiles.cpp) ----
  // The File-menu items SaveStp1 (F2) and LoadStp1 (F3) and their tool
  // buttons sbSaveStp and sbLoadStp.
  void CreateSetupFileItems();
  // The save dialog, the read-only question and the comment; then
  // SaveSetupFile.
  void SaveStp1Click();
  // The open dialog, LoadSetupFile and the setup's comment.
  void LoadStp1Click();
  // The whole setup into the automatic setup file and into the file
  // FileName (replaced whole, or not at all), with the comment Info; false
  // (reported) when FileName could not be written. Sends nothing to the unit.
  bool SaveSetupFile(const std::string& FileName, const std::string& Info);
  // Loads the setup of the file: the display windows anew, the main form's
  // section, the unit's setup (ApplyUnitSetups), the windows' sections, the
  // units' stored states back. Info := the setup's comment. False (reported,
  // nothing changed) when the file cannot be read or is no setup file.
  bool LoadSetupFile(const std::string& FileName, std::string& Info);
  // The unit's setup from Ini with the units stopped and hushed (the
  // simulation build; the device build keeps the unit's own), written into
  // the automatic setup file and sent.
  void ApplyUnitSetups(IniFile& Ini, std::string& Info);

  // ---- setup dialogs and the bilinear transform (MainFormSetupCmds.cpp) ----
  // The items of the device menu for them.
  void CreateSetupMenuItems(QMenu* Ruvex);
  // The sampling setup dialog modally; on OK the setup goes to the unit.
  void miSamplSetupClick();
  void miTxTimingClick();
  void miMeasSetupClick();
  // Opening "Transform": the captions and states of its items.
  void miBilinTransfClick();
  void miLoadBilinClick();
  void miBilinActiveClick();
  void miBilinClrClick();
  // After the transform changed: the menu, and the windows that name the
  // reflection plane or draw the watermark are told.
  void BilinChanged();

  // ---- results file, pictures, result windows (MainFormResults.cpp) ----
  // The results file of the last sweep; false when nothing was written.
  bool SaveAsTxt();
  // The picture of the area PicArea to a file (ToFile) or the clipboard;
  // nothing while no display window is active.
  bool BmpToFileOrClipb(bool ToFile);
  void SavePicClick();
  void PicToClipbClick();
  void PastePicClick();
  // Opening the File menu: the picture and separator captions and checks.
  void File1Click();
  // Shows or hides the window of the View item ("miResMaxi", "miResMini",
  // "miLogWin").
  void ShowResultWindow(const std::string& Item);
  // The picture of the chosen area, before its reduction to 16 colours.
  QImage PictureOfArea();

  // ---- measurement loop (MainFormLoop.cpp) ----
  void miSweepClick();
  void RzStop1Click();
  void miFinishSwpClick();
  void miSuspendClick();
  void More1Click();
  void sbTestClick();
  void ClrSBar1();
  void EnableMainMenus(bool Value);
  void EnableToolButtons(bool Value);
  void EnableDisplControls(bool Value);
  void EnableLogGroups(bool Value);
  // Display routines, each applied to every display window.
  void ResetTraces(bool ClrLast);
  void ClearRasters(bool OnlyClearAndGo);
  void ClearGrBufs();
  void FillGrBufs();
  void FillAllDisplays(TOneSweep& Sweep);
  void AddPointToDisplays(TOneSweep& Sweep, int i);
  void EraseMovingDots();
  void ShowSweep(TOneSweep& Sweep);
  void ShowLastSweep();
  void ShowMemSweeps();
  void RefreshXaxis() override;
  // "Blank All": traces reset, plot panels cleared, the last sweep emptied.
  void BlankAll();
  // The display windows (MDI children that are display windows).
  std::vector<IDisplayWindow*> DisplayWindows() const override;
  // The measurement loop and the host it works through (tests replace the
  // host; nullptr restores the form's own).
  TSweepLoop& SweepLoopObj() { return *Loop_; }
  void SetSweepHost(ISweepHost* host);
  // Status panel texts, the progress bar.
  void SetStatusText(int panel, const std::string& text);
  QProgressBar* ProgressBar() const { return pbSamples_; }
  // Hint of a control: the text as given ("short|long"); tool tip and
  // status tip from its parts.
  void SetHint(const std::string& name, const std::string& hint);
  std::string Hint(const std::string& name) const;

  // The main window colour.
  TColor Color() const { return Color_; }
  void SetColor(TColor c);

  // A menu item, tool button action or tool bar by its component name.
  QAction* Action(const std::string& name) const;
  QToolBar* ToolBar(const std::string& name) const;
  QMdiArea* MdiArea() const override { return MdiArea_; }

  // ---- the rest of IMainWindow ----
  void RunPause() override { miSweepClick(); }
  void HoldRun(bool On) override;
  bool RunHeld() const { return RunHeld_; }
  const TSetOfDisp& OfferedDisplays() const override { return DispSet; }
  const TSetOsiX& OfferedXaxes() const override { return SetOsiX; }
  IniFile* AutoSetup() const override { return AutoIniFile.get(); }
  bool StartupAborted() const override { return AbortPgm; }
  std::string UserFolder() const override { return UserDir; }
  char ResultsSeparator() const override { return SeparForTxtSave; }
  // Text of status panel 0 or 1.
  std::string StatusText(int panel) const;

  // ---- fields ----
  std::string DdeStr;          // last text published over DDE
  int DdeWait_ms = 0;          // minimum interval between two DDE messages
  int n_pretrg = 0;            // pre-trigger points to display
  bool SaveRzStpEnabled = false;  // the device start-up has completed
  uint8_t PicTyp = 0;          // picture type: 0 BMP, 1 GIF, 2 JPEG
  uint8_t PicArea = 0;         // picture area: 0 main window, 1 active chart
  bool SuspOnLow = false;      // suspend storing on low signal
  bool MustTerminate = false;  // the unit's server was restarted: changes the closing question
  int RzSearchCount = 0;       // units in the device table
  TUnitArray<uint8_t> RzSearchList;  // CAN addresses of the units
  int IniRzIndex = 1;          // unit whose settings the setup file holds
  bool CfgExists = false;      // "Ruvex.cfg" exists in the user folder
  TStatusAll RunStatBuf, SendStatBuf;
  int CanSpeed = 0;
  uint8_t CanHW = 0;           // CAN hardware flag: kept and written back only
  uint8_t DdeDelim = 0;        // DDE field delimiter 0..3
  TColor BkgColor = 0;         // main window colour of the settings
  bool WriteIni = false;       // closing asks whether to save the setup
  char SeparForTxtSave = '.';  // decimal separator of the results text
  bool Sweeping = false;       // the measurement loop runs
  std::vector<std::string> SpravyRz;  // messages of the device start-up
  std::unique_ptr<IniFile> AutoIniFile;  // the automatic setup file
  std::string ExeDir;          // program folder, with trailing "/"
  std::string UserDir;         // user (settings) folder, with trailing "/"
  std::string HelpFile;
  std::string UserStpPath, UserSetupInfo;
  std::string SaveAsTxtPath, TxtFilCmnt;
  TSetOfDisp DispSet;          // display kinds offered
  TSetOsiX SetOsiX;            // X-axis kinds offered
  bool AbortPgm = false;       // the start-up failed
  QRect StartRect;             // the start rectangle of the window

  // The unit's session the form works with.
  TUnitSession& Session() const { return Session_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  // A double click on the main window's client area chooses its colour.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateToolsMenu(QMenu* Tools);
  void ConnectToolCommands();

  // The File-menu items of results and pictures, their tool buttons and the
  // View items of the result windows.
  void CreateResultItems();
  // The active MDI child when it is a display window.
  QWidget* ActiveDisplay() const;
  void FormCreate();
  void SetStartRect();
  void OpenUserFolder();
  void ApplyStartControlStates();
  QWidget* CreateDisplayWindow(IniFile* ini, const std::string& section);
  void CreateUnitWindows();
  void ReadStoredUnitStates();
  void ShowIdentityState();
  void CreateDdeMenuRows(QMenu* Commun);
  void StartDdeServer();
  void StopDdeServer();

  TUnitSession& Session_;
  class TLoopHost;
  const TStartup Startup_;
  std::unique_ptr<TLoopHost> LoopHost_;
  std::unique_ptr<TSweepLoop> Loop_;
  ISweepHost* TestHost_ = nullptr;
  // A close answered while the measurement loop ran, done once it has ended.
  std::optional<TCloseChoice> CloseDeferred_;
  // Run/Pause starts no loop while another window drives the unit.
  bool RunHeld_ = false;

  QMdiArea* MdiArea_ = nullptr;
  QLabel* Panel0_ = nullptr;
  QLabel* Panel1_ = nullptr;
  QProgressBar* pbSamples_ = nullptr;
  TColor Color_ = 0;
  std::unique_ptr<DdeServer> DdeSrv_;
  // The last picture file of each type, for this run.
  std::array<std::string, 3> LastPicture_{"1.bmp", "1.gif", "1.jpg"};
};

// A line of the report of files sent to the unit: the upper-case name and
// the result.
std::string SendReportLine(const std::string& upperName, int32_t result);

// The main form when it exists, else nullptr.
TForm1* Form1();

// Copies the default files of a first run: every "RvSim*.ini" of exeDir into
// userDir, and every "Tu*.mem" into userDir + "TunMem/" (created), each
// unless a file of that name is there. Failures are ignored.
void CopyDefaultFiles(const std::string& exeDir, const std::string& userDir);

// $00BBGGRR to a QColor and back.
QColor TColorToQColor(TColor c);
TColor QColorToTColor(const QColor& c);
