// Named setup files as a user saves and loads them (F2, F3): RvSim with its
// real windows through a real file, the order the windows read their
// sections in, the comment, bad files and failed writes.

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/DisplayTestUtil.h"
#include "charts/ResultWindows.h"
#include "charts/RvResFrm.h"
#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "common/WindowFakes.h"
#include "StandInFormTest.h"
#include "device/RzWin.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "mainwin/MainForm.h"
#include "mainwin/SetupDialogs.h"
#include "platform/AtomicFile.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/WindowPlacement.h"
#include "platform/ScriptedDialogs.h"
#include "tuner/Tpic.h"
#include "tuner/TunerForms.h"
#include "tuner/TunerTestUtil.h"

namespace fs = std::filesystem;

namespace {

using Kind = ScriptedDialogs::CallKind;

// The lines in which two setup texts differ ("" when they are the same), so
// that a failure names them and not the whole setup.
std::string LinesThatDiffer(const std::string& a, const std::string& b) {
  auto lines = [](const std::string& t) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < t.size()) {
      size_t end = t.find("\r\n", start);
      if (end == std::string::npos) end = t.size();
      out.push_back(t.substr(start, end - start));
      start = end + 2;
    }
    return out;
  };
  const std::vector<std::string> la = lines(a), lb = lines(b);
  std::string diff;
  std::string section;
  for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
    const std::string x = i < la.size() ? la[i] : "(none)";
    const std::string y = i < lb.size() ? lb[i] : "(none)";
    if (!x.empty() && x[0] == '[') section = x;
    if (x != y) diff += section + " " + x + " | " + y + "\n";
  }
  return diff;
}

// RvSim as the program block builds it: the main form with its unit
// started, every window of the registry, the display windows of the
// automatic setup.
class RvSimSetupFiles : public DisplayTest {
 protected:
  RvSimSetupFiles()
      : planeExt_(RzWinObj().PlaneExt().GetExtension()), wanted_(RzWinObj().LastSwp().Nwanted()) {
    ResetTunerGlobals();
    UnitTables().Reset();
    TFormRegistry& forms = Forms();
    forms.FreeAll();
    forms.ClearFactories();
    InstallDisplayWindows(CurrentSession());
    InstallResultWindows(CurrentSession());
    RegisterTunerForms(CurrentSession());
    InstallSetupDialogs(forms, CurrentSession());
    main_ = new TForm1(CurrentSession());
    main_->StartDevice();
    forms.CreateForms();
    main_->LoadDisplStp(*main_->AutoIniFile);
    main_->show();
    dir_ = home_.Root() + "setups/";
    fs::create_directories(dir_);
  }
  ~RvSimSetupFiles() override {
    Forms().FreeAll();
    Forms().ClearFactories();
    Forms().SetLink<IDisplayMaker>(nullptr);
    ResetTunerGlobals();
    UnitTables().Reset();
    // What the device object's defaults leave alone goes back as it was.
    RzWinObj().PlaneExt().SetExtension(planeExt_);
    RzWinObj().LastSwp().SetNwanted(wanted_);
  }

  // The whole setup as it would be written now.
  std::string SetupText() {
    IniFile ini(dir_ + "probe.ini");
    ini.LoadFromText("");
    main_->WriteMainSettings(ini, "probe");
    const std::string text = ini.ToText();
    ini.LoadFromText("");
    return text;
  }
  std::vector<TGDisplForm*> Displays() { return TDisplayWindows::All(*main_); }
  bool Save(const std::string& path, const std::string& comment) {
    dlg_.QueueSaveFile(path);
    dlg_.QueueInput(comment);
    main_->SaveStp1Click();
    return fs::exists(path);
  }

  const double planeExt_;
  const int wanted_;
  TempHome home_;
  ScopedDialogs dlg_;
  TForm1* main_ = nullptr;
  std::string dir_;
};

}  // namespace

// A setup saved by RvSim loads back with every window and value as it was:
// the main form's values, the unit's setup, the windows shown and where, the
// display windows with their kinds and places.
TEST_F(RvSimSetupFiles, ASavedSetupLoadsBackAsItWas) {
  TRzWin& rz = RzWinObj();
  main_->setGeometry(30, 40, 700, 500);
  main_->BkgColor = 0x204060;
  main_->DdeWait_ms = 250;
  main_->n_pretrg = 3;
  main_->SeparForTxtSave = ',';
  main_->PicTyp = 2;
  main_->DdeDelim = 2;
  main_->Action("miFinishSwp")->setChecked(true);
  rz.PtsPerSwp = 333;
  rz.LastSwp().SetNwanted(333);
  rz.VarPar.Vrpt = 17;
  rz.VarPar.Waveform = wfRectified;
  rz.Rectif.RippleFreq = 60;
  rz.PlaneExt().SetExtension(12.5);
  TunerState().AtTarget = 40;
  QWidget* res = Forms().Get(TFormId::RvResForm);
  QWidget* tpic = Forms().Get(TFormId::Tpic);
  ASSERT_TRUE(res && tpic);
  res->show();
  res->move(44, 55);
  tpic->show();
  tpic->move(66, 77);
  main_->miNewDispClick();
  main_->RefreshXaxis();  // as the points command does
  ASSERT_EQ(Displays().size(), 2u);
  Displays()[0]->FrameWidget()->setGeometry(5, 6, 420, 330);
  Displays()[1]->FrameWidget()->setGeometry(50, 60, 440, 350);
  const std::vector<TDispInterv> kinds = {Displays()[0]->Dspl->AkeY, Displays()[1]->Dspl->AkeY};
  const QRect frame1 = Displays()[1]->FrameWidget()->geometry();
  const QRect mainRect = main_->geometry();
  const std::string path = dir_ + "bench 3 \xC3\xBC.stp";  // a space and a non-ASCII name
  main_->UserStpPath = path;
  const std::string before = SetupText();

  ASSERT_TRUE(Save(path, "Line A"));
  EXPECT_EQ(main_->UserStpPath, path);

  // Everything changes before the load.
  main_->setGeometry(10, 10, 600, 400);
  main_->BkgColor = 0x111111;
  main_->DdeWait_ms = 0;
  main_->n_pretrg = 0;
  main_->SeparForTxtSave = '.';
  main_->Action("miFinishSwp")->setChecked(false);
  rz.PtsPerSwp = 101;
  rz.LastSwp().SetNwanted(101);
  rz.VarPar.Vrpt = 201;
  rz.VarPar.Waveform = wfNone;
  rz.PlaneExt().SetExtension(0);
  TunerState().AtTarget = 0;
  res->hide();
  tpic->move(100, 100);
  main_->miNewDispClick();
  Displays()[0]->FrameWidget()->setGeometry(0, 0, 500, 400);
  ASSERT_NE(LinesThatDiffer(SetupText(), before), "");

  dlg_.ClearCalls();
  dlg_.QueueOpenFile(path);
  dlg_.QueueMessage(mrOk);
  main_->LoadStp1Click();

  EXPECT_EQ(LinesThatDiffer(SetupText(), before), "");
  EXPECT_EQ(main_->geometry(), mainRect);
  EXPECT_EQ(main_->Color(), 0x204060);
  EXPECT_EQ(main_->SeparForTxtSave, ',');
  EXPECT_EQ(rz.PtsPerSwp, 333);
  EXPECT_EQ(rz.VarPar.Waveform, wfRectified);
  EXPECT_DOUBLE_EQ(rz.PlaneExt().GetExtension(), 12.5);
  EXPECT_EQ(TunerState().AtTarget, 40);
  EXPECT_TRUE(res->isVisible());
  EXPECT_EQ(res->pos(), QPoint(44, 55));
  EXPECT_EQ(tpic->pos(), QPoint(66, 77));
  ASSERT_EQ(Displays().size(), 2u);
  EXPECT_EQ(Displays()[0]->Dspl->AkeY, kinds[0]);
  EXPECT_EQ(Displays()[1]->Dspl->AkeY, kinds[1]);
  EXPECT_EQ(Displays()[1]->FrameWidget()->geometry(), frame1);
  // The signal tool bar shows the waveform loaded.
  EXPECT_TRUE(main_->Action("sbRect")->isChecked());
  EXPECT_FALSE(main_->Action("sbCW")->isChecked());
  // The comment comes back on a line of its own.
  EXPECT_EQ(dlg_.MessageTexts(), std::vector<std::string>{"Setup info:\r\nLine A"});
  // The unit's setup went to the automatic setup file as well.
  EXPECT_EQ(main_->AutoIniFile->ReadInteger("RzTuStp1", "Points", 0), 333);
  EXPECT_EQ(main_->AutoIniFile->ReadString("RzTuStp1", "SetupInfo", ""), "AutoSetup");
  EXPECT_FALSE(dlg_.Unexpected());
}

// The dialogs: their titles, filter, extension and the file they open on;
// F2 and F3 and the two tool buttons reach them; Cancel does nothing.
TEST_F(RvSimSetupFiles, TheDialogsAndCancel) {
  struct Row {
    const char* control;
    Kind kind;
    const char* title;
  };
  const Row rows[] = {{"SaveStp1", Kind::SaveFile, "Save Current System Setup"},
                      {"sbSaveStp", Kind::SaveFile, "Save Current System Setup"},
                      {"LoadStp1", Kind::OpenFile, "Load System Setup"},
                      {"sbLoadStp", Kind::OpenFile, "Load System Setup"}};
  EXPECT_EQ(main_->Action("SaveStp1")->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(main_->Action("LoadStp1")->shortcut(), QKeySequence(Qt::Key_F3));
  main_->UserStpPath = dir_ + "old.stp";
  const std::string before = SetupText();
  const size_t windows = Displays().size();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.control);
    dlg_.ClearCalls();
    ASSERT_NE(main_->Action(r.control), nullptr);
    main_->Action(r.control)->trigger();  // unscripted: Cancel
    const auto calls = dlg_.CallsOf(r.kind);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, r.title);
    EXPECT_EQ(calls[0].filter, "Setup file (*.stp)|*.stp|Any file (*.*)|*.*");
    EXPECT_EQ(calls[0].defaultExt, "stp");
    EXPECT_EQ(calls[0].inputText, dir_ + "old.stp");
    EXPECT_EQ(dlg_.Calls().size(), 1u);  // no comment asked, nothing said
  }
  EXPECT_FALSE(fs::exists(dir_ + "old.stp"));
  EXPECT_EQ(main_->UserStpPath, dir_ + "old.stp");
  EXPECT_EQ(Displays().size(), windows);
  EXPECT_EQ(LinesThatDiffer(SetupText(), before), "");

  // A path without a folder opens in the user folder.
  main_->UserStpPath = "plain.stp";
  dlg_.ClearCalls();
  main_->SaveStp1Click();
  ASSERT_EQ(dlg_.CallsOf(Kind::SaveFile).size(), 1u);
  EXPECT_EQ(dlg_.CallsOf(Kind::SaveFile)[0].inputText, main_->UserDir + "plain.stp");
}

// Saving writes the setup from the device object: nothing goes to the unit,
// the stored run and send states stay, the comment is asked with the last
// one offered, an empty comment is stored empty.
TEST_F(RvSimSetupFiles, SavingLeavesTheUnitAlone) {
  UnitTables().StoredRunStatus[1] = 1;
  UnitTables().StoredSendStatus[1] = 1;
  RzWinObj().PtsPerSwp = 77;
  main_->UserSetupInfo = "old note";
  RzWinObj().VarPar.Waveform = wfPulsed;  // the tool bar does not show it yet
  int sent = 0;
  QObject::connect(&UnitEvents(), &TUnitEvents::MeasSetupSent, main_, [&sent] { ++sent; });
  ASSERT_TRUE(Save(dir_ + "a.stp", ""));
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 1);
  EXPECT_EQ(UnitTables().StoredSendStatus[1], 1);
  EXPECT_TRUE(main_->Action("sbPuls")->isChecked());  // the signal tool bar brought up to date
  const auto inputs = dlg_.CallsOf(Kind::Input);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].caption, "Enter Comment");
  EXPECT_EQ(inputs[0].text, "Comment :");
  EXPECT_EQ(inputs[0].inputText, "old note");
  EXPECT_EQ(main_->UserSetupInfo, "");
  IniFile file(dir_ + "a.stp");
  EXPECT_TRUE(file.ValueExists("RzTuStp1", "SetupInfo"));
  EXPECT_EQ(file.ReadString("RzTuStp1", "SetupInfo", "x"), "");
  EXPECT_EQ(file.ReadInteger("RzTuStp1", "Points", 0), 77);
  EXPECT_EQ(file.ReadInteger("RuvexForm", "RunStatus1", 0), 1);
  // The automatic setup file holds the same setup.
  IniFile autoIni(main_->GetAutoIniFilepath());
  EXPECT_EQ(autoIni.ReadInteger("RzTuStp1", "Points", 0), 77);
}

// A read-only file is replaced only when the user agrees; No keeps it as it
// is. A file written anew holds nothing of the old one.
TEST_F(RvSimSetupFiles, AReadOnlyFileIsReplacedOnlyWhenAgreed) {
  for (const int answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    const std::string path = dir_ + "ro.stp";
    ASSERT_TRUE(WriteFile(path, "[Old]\r\nKey=1\r\n"));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    dlg_.ClearCalls();
    dlg_.QueueSaveFile(path);
    dlg_.QueueMessage(answer);
    if (answer == mrYes) dlg_.QueueInput("new");
    main_->SaveStp1Click();
    EXPECT_EQ(dlg_.MessageTexts(), std::vector<std::string>{path + " is Read-Only - delete anyway?"});
    IniFile file(path);
    EXPECT_EQ(file.SectionExists("Old"), answer == mrNo);
    EXPECT_EQ(file.SectionExists("RuvexForm"), answer == mrYes);
    EXPECT_FALSE(dlg_.Unexpected());
    ::chmod(path.c_str(), 0644);
    fs::remove(path);
  }
}

// A write that fails is reported and loses nothing: the old file stays as it
// was, no temporary file is left, the program's state is kept.
TEST_F(RvSimSetupFiles, AFailedWriteIsReportedAndTheOldFileKept) {
  const std::string old = "[RuvexForm]\r\nPreTrig=9\r\n";
  enum class TWay { DiskFull, FolderGone, ReadOnlyFolder };
  struct Row {
    const char* name;
    TWay way;
  };
  std::vector<Row> rows = {{"disk full", TWay::DiskFull}, {"folder gone", TWay::FolderGone}};
  // Root writes into a read-only folder all the same.
  if (::geteuid() != 0) rows.push_back({"read-only folder", TWay::ReadOnlyFolder});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string folder = dir_ + r.name + "/";
    const std::string path = folder + "a.stp";
    if (r.way != TWay::FolderGone) {
      ASSERT_TRUE(WriteFile(path, old));
    }
    if (r.way == TWay::ReadOnlyFolder) ::chmod(folder.c_str(), 0555);
    dlg_.ClearCalls();
    main_->n_pretrg = 4;
    {
      std::optional<ScopedWriteInterruption> full;
      if (r.way == TWay::DiskFull) full.emplace(100);
      dlg_.QueueSaveFile(path);
      dlg_.QueueInput("c");
      dlg_.QueueMessage(mrOk);
      main_->SaveStp1Click();
    }
    const auto texts = dlg_.MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("The setup could not be saved to\r\n" + path + "\r\n(", 0), 0u)
        << texts[0];
    if (r.way != TWay::FolderGone) {
      EXPECT_EQ(ReadFile(path), old);
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
    EXPECT_EQ(main_->n_pretrg, 4);
    EXPECT_EQ(main_->UserStpPath, path);
    EXPECT_FALSE(dlg_.Unexpected());
    ::chmod(folder.c_str(), 0755);
  }
}

// Files that are no setup leave everything as it was; a setup that lacks
// sections or keys loads what it holds, the rest from the defaults.
TEST_F(RvSimSetupFiles, BadFilesChangeNothing) {
  struct Row {
    const char* name;
    std::string bytes;  // "" with exists false: the file is missing
    bool exists;
    const char* message;
  };
  const Row rows[] = {
      {"missing", "", false, "\" cannot be opened"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), true,
       "\" is not a setup file.\r\nThe current setup is kept."},
      {"other ini", "[Section]\r\nKey=1\r\n", true,
       "\" is not a setup file.\r\nThe current setup is kept."},
      {"empty", "", true, "\" is not a setup file.\r\nThe current setup is kept."}};
  main_->miNewDispClick();
  main_->n_pretrg = 6;
  const std::string before = SetupText();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = dir_ + "bad.stp";
    fs::remove(path);
    if (r.exists) {
      ASSERT_TRUE(WriteFile(path, r.bytes));
    }
    dlg_.ClearCalls();
    dlg_.QueueOpenFile(path);
    dlg_.QueueMessage(mrOk);
    main_->LoadStp1Click();
    EXPECT_EQ(dlg_.MessageTexts(), std::vector<std::string>{"File \"" + path + r.message});
    EXPECT_FALSE(dlg_.Unexpected());
    EXPECT_EQ(Displays().size(), 2u);
    EXPECT_EQ(LinesThatDiffer(SetupText(), before), "");
  }
}

TEST_F(RvSimSetupFiles, ATruncatedSetupLoadsWhatItHolds) {
  RzWinObj().PtsPerSwp = 444;
  main_->DdeWait_ms = 300;
  main_->miNewDispClick();
  const std::string path = dir_ + "cut.stp";
  ASSERT_TRUE(Save(path, "x"));
  // Cut inside the unit's section: the main form's section is whole, the
  // unit keeps the keys it loses, and no display window remains.
  std::string text = ReadFile(path);
  const size_t cut = text.find("Vrpt=");
  ASSERT_NE(cut, std::string::npos);
  ASSERT_TRUE(WriteFile(path, text.substr(0, cut + 2)));
  RzWinObj().PtsPerSwp = 5;
  RzWinObj().VarPar.Vrpt = 99;
  main_->DdeWait_ms = 0;
  dlg_.ClearCalls();
  dlg_.QueueOpenFile(path);
  dlg_.QueueMessage(mrOk);
  main_->LoadStp1Click();
  EXPECT_EQ(main_->DdeWait_ms, 300);
  EXPECT_EQ(RzWinObj().PtsPerSwp, 444);
  EXPECT_EQ(RzWinObj().VarPar.Vrpt, 99);
  EXPECT_EQ(Displays().size(), 1u);  // the default window
  EXPECT_FALSE(dlg_.Unexpected());
}

// The order of the sections in the file does not matter (the display
// windows open in the file's order), nor a read-only file or a name without
// an extension.
TEST_F(RvSimSetupFiles, SectionsInAnotherOrderLoadAlike) {
  RzWinObj().PtsPerSwp = 55;
  RzWinObj().LastSwp().SetNwanted(55);
  main_->RefreshXaxis();
  main_->DdeDelim = 1;
  const std::string path = dir_ + "plain";
  main_->UserStpPath = path;
  const std::string before = SetupText();
  ASSERT_TRUE(Save(path, "n"));
  // The main form's and the unit's sections move behind the others.
  IniFile saved(path);
  IniFile turned(dir_ + "turned");
  turned.LoadFromText("");
  std::vector<std::string> names = saved.ReadSections();
  std::rotate(names.begin(), names.begin() + 2, names.end());
  ASSERT_EQ(names.back(), "RzTuStp1");
  for (const std::string& sec : names)
    for (const auto& [k, v] : saved.ReadSectionValues(sec)) turned.WriteString(sec, k, v);
  ASSERT_TRUE(turned.UpdateFile());
  fs::rename(dir_ + "turned", path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  RzWinObj().PtsPerSwp = 9;
  main_->DdeDelim = 0;
  dlg_.ClearCalls();
  dlg_.QueueOpenFile(path);
  dlg_.QueueMessage(mrOk);
  main_->LoadStp1Click();
  EXPECT_EQ(LinesThatDiffer(SetupText(), before), "");
  EXPECT_EQ(RzWinObj().PtsPerSwp, 55);
  EXPECT_FALSE(dlg_.Unexpected());
  ::chmod(path.c_str(), 0644);
}

// Every key of the main form's section with its limits, and the defaults of
// the keys a loaded file lacks.
TEST_F(RvSimSetupFiles, MainKeysAreLimitedAndMissingOnesTakeTheirDefaults) {
  const QRect screen = PrimaryScreenRect();
  TForm1& f = *main_;
  auto start = [&f] {
    f.setGeometry(20, 30, 500, 400);
    f.n_pretrg = 5;
    f.DdeWait_ms = 50;
    f.CanSpeed = 9;
    f.CanHW = 1;
    f.PicArea = 1;
  };
  struct Row {
    const char* key;
    const char* value;  // nullptr: the key is missing
    std::function<int()> get;
    int expected;
  };
  const std::vector<Row> rows = {
      {"Top", "-5", [&] { return f.geometry().top(); }, 0},
      {"Left", "99999", [&] { return f.geometry().left(); }, screen.width() - 10},
      {"Height", "99999", [&] { return f.geometry().height(); }, screen.height() - 10},
      {"PicArea", "5", [&] { return int{f.PicArea}; }, 1},
      {"PreTrig", "30000", [&] { return f.n_pretrg; }, 20000},
      {"DdeDelim", "-2", [&] { return int{f.DdeDelim}; }, 0},
      {"CanHW", "7", [&] { return int{f.CanHW}; }, 1},
      {"CanSpeed", "-40", [&] { return f.CanSpeed; }, -40},
      {"RunStatus20", "3", [&] { return int{UnitTables().StoredRunStatus[20]}; }, 1},
      {"SendStatus20", "-3", [&] { return int{UnitTables().StoredSendStatus[20]}; }, 0},
      {"PreTrig", nullptr, [&] { return f.n_pretrg; }, 0},
      {"DdeWait_ms", nullptr, [&] { return f.DdeWait_ms; }, 0},
      {"CanSpeed", nullptr, [&] { return f.CanSpeed; }, 5},
      {"CanHW", nullptr, [&] { return int{f.CanHW}; }, 0},
      {"PicArea", nullptr, [&] { return int{f.PicArea}; }, 1},  // the current value
      {"Top", nullptr, [&] { return f.geometry().top(); }, 30}};
  const std::string path = dir_ + "keys.stp";
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + "=" + (r.value ? r.value : "(missing)"));
    start();
    // The window's other keys in range; the row's key as the row says.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"Top", "30"}, {"Left", "20"}, {"Width", "500"}, {"Height", "400"}};
    std::erase_if(keys, [&](const auto& k) { return k.first == r.key; });
    if (r.value) keys.emplace_back(r.key, r.value);
    std::string text = "[RuvexForm]\r\n";
    for (const auto& [k, v] : keys) text += k + "=" + v + "\r\n";
    ASSERT_TRUE(WriteFile(path, text));
    std::string info;
    ASSERT_TRUE(f.LoadSetupFile(path, info));
    EXPECT_EQ(r.get(), r.expected);
  }
  EXPECT_FALSE(dlg_.Unexpected());
}

namespace {

// A window of the load order that records when its section is read. It
// leaves a mark in the file it reads, which must never reach the disk.
class OrderWindow : public QWidget, public ISetupWindow, public ITunerPicture {
 public:
  OrderWindow(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void WriteStp(IniFile& Ini) override { Ini.WriteString(name_, "Written", "1"); }
  void ReadStp(IniFile& Ini) override {
    log_.push_back(name_);
    Ini.WriteString(name_, "Read", "1");
  }
  void EnableDuringMeasurement(bool) override {}
  void RefreshStubs() override {}
  void RefreshPicture() override {}
  void SetAutotuneButton(bool) override {}
  void AllStubsHome() override {}
  bool ReadShow() override {
    log_.push_back("ReadShow");
    return true;
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

constexpr std::pair<TFormId, const char*> kOrderSlots[] = {
      {TFormId::Scenario, "Scenario"},   {TFormId::TrgForm, "TrgForm"},
      {TFormId::MstpForm, "MstpForm"},   {TFormId::Tpic, "Tpic"},
      {TFormId::MakeSceForm, "MakeSce"}, {TFormId::RhoChart, "RhoChart"},
      {TFormId::RvMdl, "RvMdl"},         {TFormId::RzTuStpFrm, "RzTuStpFrm"},
      {TFormId::TxTimingForm, "TxTiming"}, {TFormId::RvSamplForm, "RvSampl"},
      {TFormId::LogForm, "LogForm"},     {TFormId::RvSmallFrm, "RvSmallFrm"},
      {TFormId::RvResForm, "RvResForm"}};

class LoadOrderTest : public TempHomeTest {
 protected:
  void TearDown() override {
    SetBuildKind(BuildKind::Simulation);
    RzWinObj().LoadDefaults();
    UnitTables().Reset();
  }
  ScopedDialogs dlg_;
};

}  // namespace

// Fills every slot of the load order with a recording window for its life.
class OrderWindows {
 public:
  OrderWindows() {
    for (const auto& [id, name] : kOrderSlots) {
      windows_.push_back(std::make_unique<OrderWindow>(name, log));
      Forms().Set(id, windows_.back().get());
    }
  }
  ~OrderWindows() {
    for (const auto& [id, name] : kOrderSlots) Forms().Set(id, nullptr);
  }
  std::vector<std::string> log;

 private:
  std::vector<std::unique_ptr<OrderWindow>> windows_;
};

// The windows read their sections in the fixed order, the single-shot and
// measurement setup windows not at all; the tuner picture then shows the
// stubs. The unit's setup comes from the file, goes into the automatic setup
// file, and the units take the states the file stored.
TEST_F(LoadOrderTest, WindowsReadInTheFixedOrder) {
  SetBuildKind(BuildKind::Simulation);
  ScopedNoDisplayMaker noMaker;
  TForm1 f(CurrentSession());
  OrderWindows windows;
  const std::string path = home_.Root() + "order.stp";
  ASSERT_TRUE(WriteFile(path,
                        "[RzTuStp1]\r\nPoints=250\r\nSetupInfo=note\r\n"
                        "[RuvexForm]\r\nRunStatus1=1\r\nSendStatus1=1\r\n"));
  std::string info;
  ASSERT_TRUE(f.LoadSetupFile(path, info));
  EXPECT_EQ(windows.log,
            (std::vector<std::string>{"RvResForm", "RvSmallFrm", "LogForm", "RvSampl", "TxTiming",
                                      "RzTuStpFrm", "RvMdl", "RhoChart", "MakeSce", "Tpic",
                                      "Scenario", "ReadShow"}));
  EXPECT_EQ(RzWinObj().PtsPerSwp, 250);
  EXPECT_EQ(info, "note");
  EXPECT_EQ(f.AutoIniFile->ReadInteger("RzTuStp1", "Points", 0), 250);
  EXPECT_EQ(f.AutoIniFile->ReadString("RzTuStp1", "SetupInfo", ""), "AutoSetup");
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 1);
  EXPECT_EQ(UnitTables().StoredSendStatus[1], 1);
  // A loaded file is only read.
  EXPECT_EQ(ReadFile(path),
            "[RzTuStp1]\r\nPoints=250\r\nSetupInfo=note\r\n"
            "[RuvexForm]\r\nRunStatus1=1\r\nSendStatus1=1\r\n");
}

// A setup is written in the fixed order: the main form, the unit, every
// window that keeps a section (the single-shot and measurement setup windows
// too), then the display windows.
TEST_F(LoadOrderTest, WindowsWriteInTheFixedOrder) {
  SetBuildKind(BuildKind::Simulation);
  ScopedNoDisplayMaker noMaker;
  TForm1 f(CurrentSession());
  OrderWindows windows;
  f.MdiArea()->addSubWindow(new FakeDisplayWindow)->show();
  IniFile ini(home_.Root() + "x.stp");
  f.WriteMainSettings(ini, "");
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"RuvexForm", "RzTuStp1", "RvResForm", "RvSmallFrm",
                                      "LogForm", "RzTuStpFrm", "TrgForm", "MstpForm", "RvSampl",
                                      "TxTiming", "Tpic", "Scenario", "RvMdl", "RhoChart",
                                      "MakeSce", "DForm_0"}));
  ini.LoadFromText("");
}

// Only the units' own device sections are kept when a setup is written over
// an older one; the display windows' sections and everything else go.
TEST(SetupSections, OnlyTheUnitsDeviceSectionsAreKept) {
  TempHome home;
  ScopedDialogs dlg;
  SetBuildKind(BuildKind::Simulation);
  Forms().FreeAll();
  ScopedNoDisplayMaker noMaker;
  TForm1 f(CurrentSession());
  struct Row {
    const char* section;
    bool kept;
  };
  const Row rows[] = {{"RzTuStp1", true},  {"rztustp1", true},   {"RzTuStp2", false},
                      {"DForm_11", false}, {"DForm_21", false},  {"DForm_1", false},
                      {"RzTuStp01", false}, {"LogForm", false},  {"RzTuStp", false},
                      {"XXXXXXX1", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.section);
    IniFile ini(home.Root() + "x.stp");
    ini.LoadFromText(std::string("[") + r.section + "]\r\nOld=1\r\n");
    f.WriteMainSettings(ini, "");
    EXPECT_EQ(ini.ReadString(r.section, "Old", ""), r.kept ? "1" : "");
    ini.LoadFromText("");
  }
  RzWinObj().LoadDefaults();
}

namespace {

class RvSetupFiles : public StandInFormTest {};

}  // namespace

// In the device build saving sends nothing to the unit; loading keeps the
// unit's own setup (the file's device section is not taken), writes it into
// the automatic setup file, sends the waveform setup, and reads only the
// windows the device build has.
TEST_F(RvSetupFiles, TheUnitKeepsItsSetup) {
  TRzWin& rz = RzWinObj();
  rz.PtsPerSwp = 123;
  const std::string path = home_.Root() + "rv.stp";
  dlg_.QueueSaveFile(path);
  dlg_.QueueInput("bench");
  form_->SaveStp1Click();
  EXPECT_TRUE(unit_.Frames().empty());
  EXPECT_EQ(IniFile(path).ReadInteger("RzTuStp1", "Points", 0), 123);

  ASSERT_TRUE(WriteFile(path, "[RzTuStp1]\r\nPoints=999\r\nVrpt=5\r\nSetupInfo=other\r\n"
                              "[RuvexForm]\r\nRunStatus1=1\r\nSendStatus1=1\r\n"));
  const uint16_t vrpt = rz.VarPar.Vrpt;
  OrderWindows windows;
  unit_.ClearReceived();
  dlg_.ClearCalls();
  dlg_.QueueOpenFile(path);
  form_->LoadStp1Click();
  EXPECT_EQ(rz.PtsPerSwp, 123);
  EXPECT_EQ(rz.VarPar.Vrpt, vrpt);
  EXPECT_EQ(form_->AutoIniFile->ReadInteger("RzTuStp1", "Points", 0), 123);
  EXPECT_EQ(form_->AutoIniFile->ReadString("RzTuStp1", "SetupInfo", ""), "AutoSetup");
  EXPECT_EQ(windows.log, (std::vector<std::string>{"RvResForm", "RvSmallFrm", "LogForm",
                                                   "RvSampl", "TxTiming", "RzTuStpFrm"}));
  EXPECT_FALSE(unit_.Frames().empty());  // the waveform setup, the stops and the restore
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 1);
  EXPECT_EQ(UnitTables().StoredSendStatus[1], 1);
  EXPECT_TRUE(dlg_.MessageTexts().empty());  // no comment of the unit's setup
  EXPECT_FALSE(dlg_.Unexpected());
}
