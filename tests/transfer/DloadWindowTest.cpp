// The transfer tool's windows offscreen: the main window's controls and
// settings, the COM port dialog against the stand-in, the debug window and
// the help link.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "DloadTestUtil.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/VersionInfo.h"
#include "transfer/Dload.h"
#include "transfer/ErrTexts.h"
#include "transfer/XfDbgForm.h"
#include "transfer/XfDlgComPort.h"
#include "transfer/XfHelp.h"

using namespace xf;

TEST(DloadWindow, ControlsCaptionsAndSettings) {
  DloadLink link;
  ASSERT_TRUE(link.Ok()) << link.Error();
  WriteFile(XfermatDir() + "Xfermat.ini", "[Xfermat]\r\nTop=40\r\nLeft=-30\r\n");
  {
    TDload form(link.Port());
    EXPECT_EQ(FromQ(form.windowTitle()), "Ruvex File Transfer/Reinstall V " + ProgramFileVersion());
    EXPECT_EQ(form.height(), TDload::kFormHeight);
    struct Want {
      QPushButton* b;
      const char* caption;
      bool visible;
    };
    const Want want[] = {
        {form.bInstall, "&Reinstall", true},   {form.bStopRzSrv, "&Stop Ruvex", true},
        {form.bRunDload, "S&end", true},       {form.bComPort, "&COM Port", true},
        {form.bRestart, "R&estart", true},     {form.bHelp, "&Help", true},
        {form.bClose, "&Close", true},         {form.bDbgFrm, "Show Dbg", false},
        {form.bChunkSize, "Chunk Size", false},
    };
    for (const Want& w : want) {
      EXPECT_EQ(FromQ(w.b->text()), w.caption);
      EXPECT_EQ(w.b->isVisibleTo(&form), w.visible) << w.caption;
    }
    EXPECT_EQ(FromQ(form.gbReinstall->title()), "REINSTALLATION");
    EXPECT_EQ(FromQ(form.gbSend->title()), "SEND FILES TO RUVEX");
    EXPECT_EQ(FromQ(form.cbMotors->text()), "Reprogram Motors");
    EXPECT_FALSE(form.lbWarnSmrtDrv->isVisibleTo(&form));
    EXPECT_EQ(form.pos(), QPoint(0, 40));  // limited to the screen
    EXPECT_EQ(link.Port().EndByte, 29);
    EXPECT_EQ(GetErrText(100), "OK");

    form.SetPanels("WAIT", "Sending (1 of 2) : C:\\SRV\\A.CFG");
    EXPECT_EQ(FromQ(form.Panel0->text()), "WAIT");
    EXPECT_EQ(FromQ(form.Panel1->text()), "Sending (1 of 2) : C:\\SRV\\A.CFG");

    // The checkbox is the form's reprogram-motors choice.
    form.cbMotors->setChecked(true);
    EXPECT_TRUE(form.Ctl().MotorsChecked);

    // Hidden but working: the debug window and the chunk size.
    form.bDbgFrm->click();
    EXPECT_TRUE(form.DbgForm()->isVisible());
    ScopedDialogs dlg;
    dlg.QueueInput("512");
    form.bChunkSize->click();
    EXPECT_EQ(form.Ctl().Sender().ChunkSize(), 512);
    ASSERT_TRUE(link.Unit().WaitEvents(1, 2000));
    EXPECT_EQ(link.Unit().Events().front(), "40 512");
    EXPECT_NE(form.DbgForm()->MemoText().find("Chunk size 512: OK"), std::string::npos);
    // The search's progress with its Cancel.
    form.SearchProgress("Searching for Okavar: COM7 at 57600 bit/s", 2, 5);
    ASSERT_NE(form.Progress(), nullptr);
    EXPECT_TRUE(form.Progress()->isVisible());
    EXPECT_EQ(FromQ(form.Progress()->labelText()), "Searching for Okavar: COM7 at 57600 bit/s");
    EXPECT_EQ(form.Progress()->value(), 2);
    EXPECT_FALSE(form.SearchCancelled());
    form.Progress()->cancel();
    EXPECT_TRUE(form.SearchCancelled());
    form.SearchDone();
    EXPECT_EQ(form.Progress(), nullptr);
    form.move(120, 80);
    form.close();
  }
  IniFile ini(XfermatDir() + "Xfermat.ini");
  EXPECT_EQ(ini.ReadInteger("Xfermat", "Top", -1), 80);
  EXPECT_EQ(ini.ReadInteger("Xfermat", "Left", -1), 120);
}

TEST(DloadWindow, ComPortDialogAgainstTheDownloadServer) {
  DloadLink link;
  ASSERT_TRUE(link.Ok()) << link.Error();
  InstallHelpHook();
  ScopedDialogs dlg;
  WriteFile(ProgramSettingsDir() + kXfermatHelpSubDir + "topic_35.html", "<p>Establishing Communication</p>");
  {
    TDlgComPort d(link.Port());
    d.FormShow();
    EXPECT_EQ(FromQ(d.windowTitle()), "COM Port Setting (8 data bits, 1 stop bit)");
    EXPECT_FALSE(d.bExit->isEnabled());
    ASSERT_GE(d.lbCommPorts->count(), 1);
    EXPECT_NE(FromQ(d.lbCommPorts->currentItem()->text()).find("(COM7)"), std::string::npos);
    EXPECT_EQ(FromQ(d.cbBaudRate->currentText()), "115200");

    d.cbTmout->setEditText("100");  // limited to 60 s
    d.bConnectClick();
    EXPECT_EQ(FromQ(d.cbTmout->currentText()), "60");
    EXPECT_EQ(d.MessageText(), "CONNECTION ESTABLISHED");
    EXPECT_TRUE(d.GetCommunResult());
    EXPECT_EQ(link.Port().RsTimeouts.RdCon, static_cast<uint32_t>(DloadLink::kReadMs));  // its own again

    // Another rate clears the state; the unit does not answer there.
    link.Unit().SetOnlyBaud(115200);
    d.cbBaudRate->setEditText("9600");
    EXPECT_FALSE(d.GetCommunResult());
    d.cbTmout->setEditText("x");
    d.bConnectClick();
    EXPECT_EQ(d.MessageText(), "COMMUNICATION FAIL:\r\nServer does not respond");
    // AutoFind walks the rates down to 9600 and finds nothing at them but
    // 115200, where it starts.
    d.bAutoFindClick();
    EXPECT_EQ(d.MessageText(), "CONNECTION ESTABLISHED");
    EXPECT_EQ(BaudRateTable[link.Port().BaudIdx], 115200);
    d.bHelpClick();
    EXPECT_EQ(dlg.HelpTopics(), std::vector<int>{TDlgComPort::kHelpTopic});
    d.bContinueClick();
    EXPECT_EQ(d.result(), mrOk);
  }
  RemoveHelpHook();
}

TEST(DloadWindow, HelpCommandsMapToHtmlHelp) {
  struct Case {
    int command, data;
    THtmlHelpCall want;
    int shown;  // topic shown by our viewer, -1 none
  };
  const Case cases[] = {
      {kHelpContext, 35, {kHhHelpContext, 35}, 35},
      {kHelpContextPopup, 7, {kHhHelpContext, 7}, 7},
      {kHelpQuit, 9, {kHhCloseAll, 0}, -1},
      {kHelpContents, 9, {kHhDisplayToc, 0}, 0},
      {kHelpFinder, 4, {kHhDisplayTopic, 4}, 0},
      {kHelpKey, 4, {kHhDisplayIndex, 4}, 0},
      {99, 4, {kHhDisplayTopic, 0}, 0},
  };
  TempHome home;
  ScopedDialogs dlg;
  EXPECT_FALSE(HelpCommand(kHelpContents, 0));  // no hook yet
  InstallHelpHook();
  // Without a page the user is told so.
  EXPECT_TRUE(HelpCommand(kHelpContext, 35));
  EXPECT_TRUE(dlg.HelpTopics().empty());
  ASSERT_EQ(dlg.MessageTexts().size(), 1u);
  EXPECT_EQ(dlg.MessageTexts()[0].rfind("No help page is installed for this topic (help/Xfermat/topic_35.html", 0), 0u);
  for (int t : {0, 4, 7, 35})
    WriteFile(ProgramSettingsDir() + kXfermatHelpSubDir + "topic_" + std::to_string(t) + ".html", "<p>x</p>");
  for (const Case& c : cases) {
    EXPECT_EQ(MapHelpCommand(c.command, c.data), c.want) << c.command;
    dlg.ClearCalls();
    EXPECT_TRUE(HelpCommand(c.command, c.data));
    EXPECT_EQ(dlg.HelpTopics(), c.shown < 0 ? std::vector<int>{} : std::vector<int>{c.shown})
        << c.command;
  }
  RemoveHelpHook();
  EXPECT_FALSE(HelpHookInstalled());
}

TEST(DloadWindow, DebugWindow) {
  TempHome home;
  TDbgForm f;
  EXPECT_EQ(FromQ(f.windowTitle()), "Debug Info");
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.LineLength(), 80);
  EXPECT_EQ(FromQ(f.bLinLen->text()), "Line Len (80)");
  EXPECT_EQ(FromQ(f.bLines->text()), "Lines (0)");
  EXPECT_EQ(f.IniPath(), XfermatDir() + "DbgFrm.ini");
  f.Zapis(std::string(100, 'x'));  // wrapped at 80
  f.Zapis("next");
  EXPECT_EQ(f.MemoText(), std::string(80, 'x') + "\r\n" + std::string(20, 'x') + "\r\nnext");

  ScopedDialogs dlg;
  dlg.QueueInput("2");
  f.bLinesClick();
  EXPECT_EQ(FromQ(f.bLines->text()), "Lines (2)");
  f.Zapis("a");
  f.Zapis("b");
  f.Zapis("c");
  EXPECT_EQ(f.MemoText(), "b\r\nc");
  dlg.QueueInput("5000");
  f.bLinLenClick();
  EXPECT_EQ(f.LineLength(), 1000);
  EXPECT_EQ(dlg.InputPrompts().back(), "Max line length (0 to 1000) :");

  f.bFont->setChecked(true);
  f.bFontClick();
  EXPECT_EQ(f.meDbg->font().family(), QString("Courier New"));
  EXPECT_EQ(f.meDbg->font().pointSize(), 10);
  f.bFont->setChecked(false);
  f.bFontClick();
  EXPECT_EQ(f.meDbg->font().family(), QString("MS Sans Serif"));

  const std::string out = home.Root() + "dbg.txt";
  dlg.QueueSaveFile(out);
  f.bSaveClick();
  EXPECT_EQ(ReadFile(out), "b\r\nc\r\n");
  // A save that breaks off (a full disk) keeps the earlier file whole, leaves
  // no temporary file and says so; so does a folder that is not there.
  f.Zapis("d");
  {
    ScopedWriteInterruption stop(2);
    dlg.QueueSaveFile(out);
    f.bSaveClick();
  }
  EXPECT_EQ(ReadFile(out), "b\r\nc\r\n");
  dlg.QueueSaveFile(home.Root() + "no/such/dbg.txt");
  f.bSaveClick();
  const std::vector<std::string> want = {"Cannot write " + out,
                                         "Cannot write " + home.Root() + "no/such/dbg.txt"};
  EXPECT_EQ(dlg.MessageTexts(), want);
  dlg.QueueSaveFile(out);
  f.bSaveClick();
  EXPECT_EQ(ReadFile(out), "c\r\nd\r\n");
  f.bClrClick();
  EXPECT_EQ(f.MemoText(), "");
}

TEST(DloadWindow, ConfigurationReaderFolders) {
  TempHome home;
  ClearErrTexts();
  T232 p;
  WriteFile(XfermatDir() + "rs232.cfg", "; x\r\n[RS232]\r\nbaudrate=50000\r\nPortNum=4 ; five\r\n"
                                        "PortNum2=9\r\nRS_RdIntTout=0\r\nRS_RdToutMul=0\r\n");
  EXPECT_TRUE(p.ReadConfig("RS232.CFG", 1));  // found without regard to case
  EXPECT_EQ(BaudRateTable[p.BaudIdx], 57600);
  EXPECT_EQ(p.PortNum, 4);
  EXPECT_EQ(p.RsTimeouts.RdInterval, 2u);  // 0 is out of range
  EXPECT_EQ(p.RsTimeouts.RdMul, 0u);
  for (int where : {0, 3}) {
    EXPECT_FALSE(p.ReadConfig("RS232.CFG", where));
    EXPECT_EQ(p.TakeErrCode(), 1);
  }
  EXPECT_EQ(GetErrText(1), "Configuration file not found: c:\\RS232.CFG");
  EXPECT_FALSE(p.ReadConfig(home.Root() + "none.cfg", 2));
  EXPECT_EQ(GetErrText(1), "Configuration file not found: " + home.Root() + "none.cfg");
  EXPECT_TRUE(p.ReadConfig(XfermatDir() + "rs232.cfg", 4));
}
