/*
 * Drives the COM port dialog's controller, TComPortCtl, by setting its fields and calling its
 * handlers directly, then checks the message, flags and results it leaves. Most tests put FakeLink
 * under it, which logs opens and answers by rate index, so a search can be judged by the exact
 * order of its opens. Two tests run the same search against a simulated unit, and the last one
 * goes through the Qt widgets. Rates are passed as indexes, from 0 for 300 to 9 for 115200.
 */
#include "shared/DlgComPort.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>

#include "common/UnitLink.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Framing.h"
#include "shared/Serial232.h"

namespace {

// A port that remembers every open and answers the connection test from a
// table of baud indexes.
class FakeLink : public IComPortLink {
 public:
  // Of the two sets of time-outs only the connect values are kept, because those are what the
  // time-out box changes.
  struct OpenCall {
    int port, speed, parity;
    uint32_t rsCon, usbCon;
  };

  // Names and descriptions pair up by position. The port number is the COM number less one, so
  // COM7 is port 6 but list entry 2. The second description holds "COM" inside "COMBO" as well,
  // which a careless scan for the number would meet first.
  std::vector<std::string> names = {"COM1", "COM3", "COM7"};
  std::vector<std::string> descs = {"Communications Port (COM1)", "ACME COMBO adapter (COM3)",
                                    "USB Serial (COM7)"};
  // Until a test says otherwise the port stands at COM1, 115200 and the first parity choice.
  int port = 0, baud = 9, parity = 0;
  TSerialTimeouts rs, usb;
  std::vector<OpenCall> opens;
  // Counts connection tests only. An open that merely puts old settings back does not raise it,
  // which lets tests tell the two apart.
  int tests = 0;
  // Why the port did not open ("" when it opened).
  std::string openError;
  // Baud index -> test result; missing: 7 (no answer).
  std::map<int, int> answers;
  // Called on every ProcessMessages with its count.
  std::function<void(int)> onMessages;
  // Raised before the callback runs, so the callback sees 1 on the first call.
  int messageRuns = 0;

  std::vector<std::string> PortNames() override { return names; }
  std::vector<std::string> PortDescs() override { return descs; }
  int PortNum() override { return port; }
  int BaudIdx() override { return baud; }
  int Parity() override { return parity; }
  TSerialTimeouts RsTimeouts() override { return rs; }
  TSerialTimeouts UsbTimeouts() override { return usb; }
  // USB time-outs come before the serial ones in the parameters, while OpenCall lists the serial
  // value first. The result is 0 even with openError set, so a failed open shows only through
  // OpenFailure and the test that follows.
  int Open(int p, int s, const TSerialTimeouts& u, const TSerialTimeouts& r, int par) override {
    opens.push_back({p, s, par, r.RdCon, u.RdCon});
    port = p;
    baud = s;
    parity = par;
    rs = r;  // as the serial port keeps what it was opened with
    usb = u;
    return 0;
  }
  // Goes through Open, so choosing the defaults is logged and moves the current port, rate and
  // parity like any other open.
  int OpenDefaults() override { return Open(0, 9, TSerialTimeouts{}, TSerialTimeouts{}, 0); }
  int Test() override {
    ++tests;
    // The answer depends on the rate opened last, not on the port or parity.
    auto it = answers.find(baud);
    return it == answers.end() ? 7 : it->second;
  }
  std::string OpenFailure() override { return openError; }
  void ProcessMessages() override {
    ++messageRuns;
    if (onMessages) onMessages(messageRuns);
  }
};

// Members are destroyed in reverse order, so the controller goes before the link it works on.
class ComPortCtlTest : public ::testing::Test {
 protected:
  // Most tests need the Device kind, because in a Simulation build the controller counts as
  // connected without testing the line.
  ComPortCtlTest() : device_(BuildKind::Device) {}
  // A controller as the dialog is shown.
  TComPortCtl& Shown() {
    // A second call destroys the earlier controller, so references returned before it must not be
    // used again.
    ctl_ = std::make_unique<TComPortCtl>(link_);
    ctl_->FormShow();
    // Opens made during creation and show are dropped, so a test sees only those caused by its own
    // clicks.
    link_.opens.clear();
    return *ctl_;
  }
  BuildKindScope device_;
  FakeLink link_;
  std::unique_ptr<TComPortCtl> ctl_;
};

std::vector<int> Speeds(const std::vector<FakeLink::OpenCall>& opens) {
  std::vector<int> s;
  for (const auto& o : opens) s.push_back(o.speed);
  return s;
}

}  // namespace

TEST_F(ComPortCtlTest, CreationAndShowFillTheForm) {
  // The link is set up before Shown, since the form is filled from it while the controller is
  // created and shown.
  link_.port = 6;  // COM7, the third entry
  link_.baud = 7;
  link_.parity = 2;
  link_.rs.RdCon = 4000;
  TComPortCtl& c = Shown();
  EXPECT_EQ(c.Ports, link_.descs);
  EXPECT_EQ(c.PortItem, 2);
  EXPECT_EQ(c.BaudText, "38400");
  EXPECT_EQ(c.ParityItem, 2);
  EXPECT_EQ(c.TmoutText, "4");
  EXPECT_EQ(c.BaudItems.size(), 10u);
  EXPECT_EQ(c.BaudItems.front(), "300");
  EXPECT_EQ(c.BaudItems.back(), "115200");
  EXPECT_EQ(c.TmoutItems, (std::vector<std::string>{"1", "2", "4", "8", "16", "32"}));
  EXPECT_FALSE(c.GetCommunResult());
  EXPECT_FALSE(c.StopEnabled);
  EXPECT_EQ(c.Msg, "");
  EXPECT_EQ(c.OldRateTxt, "38400");

  // A port that is not listed shows the first entry.
  link_.port = 40;
  // Port 40 would be COM41, which is not in the list, so filling again falls back to entry 0.
  c.NaplnForm();
  EXPECT_EQ(c.PortItem, 0);
}

TEST_F(ComPortCtlTest, CitajFormReadsPortRateAndParity) {
  TComPortCtl& c = Shown();
  // The port comes from the chosen description and not from its position: entry 1 is COM3, giving
  // port 2. Rate 50000 lies 11600 above 38400 and 7600 below 57600, so it becomes index 8.
  struct Case {
    int item;
    std::string baud;
    int parity;
    int cport, speed;
  } cases[] = {
      {1, "57600", 1, 2, 8},      // "COMBO" in the description does not confuse the port
      {2, "50000", 0, 6, 8},      // nearest rate
      {0, "abc", 4, 0, 9},        // not a number: 115200
      {0, "100", 0, 0, 0},        // below 300: 300
      {0, "1000000", 0, 0, 9},    // above 115200: 115200
      {0, " 9600 ", 3, 0, 5},
  };
  // One controller serves all rows, which works because each row sets the three inputs again
  // before they are read.
  for (const Case& k : cases) {
    c.PortItem = k.item;
    c.BaudText = k.baud;
    c.ParityItem = k.parity;
    c.CitajForm();
    EXPECT_EQ(c.Cport, k.cport) << k.baud;
    EXPECT_EQ(c.SpdIndex, k.speed) << k.baud;
    EXPECT_EQ(c.Par, k.parity) << k.baud;
  }
}

TEST_F(ComPortCtlTest, AttemptMessages) {
  TComPortCtl& c = Shown();
  c.CommunAttemptMsg(0);
  EXPECT_EQ(c.Msg, "CONNECTION ESTABLISHED");
  EXPECT_EQ(c.MsgColor, TMsgColor::Green);
  c.CommunAttemptMsg(7);
  EXPECT_EQ(c.Msg, "COMMUNICATION FAIL:\r\nServer does not respond");
  EXPECT_EQ(c.MsgColor, TMsgColor::Red);
  c.CommunAttemptMsg(117);
  EXPECT_EQ(c.Msg, "COMMUNICATION FAIL:\r\nBad password received from Server");
  // A port that could not be opened says why under the result.
  link_.openError = "/dev/ttyUSB0: Permission denied";
  // With no answers in the table the test gives 7, so the open failure is added as a third line
  // below the usual text for 7.
  c.bConnectClick();
  EXPECT_EQ(c.Msg, "COMMUNICATION FAIL:\r\nServer does not respond\r\n/dev/ttyUSB0: Permission denied");
}

TEST_F(ComPortCtlTest, SearchWithoutAnswerTriesFiveRatesAndRestores) {
  link_.baud = 3;  // 2400 before the search
  TComPortCtl& c = Shown();
  c.ParityItem = 1;
  c.bAutoFindClick();
  // The first five opens are the search, fastest first. The last one, index 3, puts the earlier
  // 2400 back and is not tested, hence five tests for six opens.
  EXPECT_EQ(Speeds(link_.opens), (std::vector<int>{9, 8, 7, 6, 5, 3}));
  // The parity chosen in the form is used for the search and for the restoring open too, although
  // the link began with parity 0.
  for (const auto& o : link_.opens) EXPECT_EQ(o.parity, 1);
  EXPECT_EQ(link_.tests, 5);
  EXPECT_EQ(link_.baud, 3);
  EXPECT_EQ(c.BaudText, "2400");
  EXPECT_FALSE(c.GetCommunResult());
  EXPECT_EQ(c.Msg, "COMMUNICATION FAIL:\r\nServer does not respond");
  EXPECT_FALSE(c.StopEnabled);
  EXPECT_FALSE(c.Animating);
  EXPECT_TRUE(c.ExitEnabled);
}

TEST_F(ComPortCtlTest, SearchStopsAtTheFirstAnswer) {
  // Two rates would answer. The search runs downwards, so 38400 (7) wins and 9600 (5) is not
  // tried.
  link_.answers[7] = 0;
  link_.answers[5] = 0;
  TComPortCtl& c = Shown();
  std::vector<bool> stopEnabled;
  // Samples the Stop button while messages are processed, the moment at which a user's click could
  // arrive. There is one sample for each rate tried.
  link_.onMessages = [&](int) { stopEnabled.push_back(c.StopEnabled); };
  c.bAutoFindClick();
  EXPECT_EQ(Speeds(link_.opens), (std::vector<int>{9, 8, 7}));
  EXPECT_TRUE(c.GetCommunResult());
  EXPECT_EQ(c.Msg, "CONNECTION ESTABLISHED");
  EXPECT_EQ(c.BaudText, "38400");
  EXPECT_FALSE(c.ExitEnabled);
  EXPECT_EQ(stopEnabled, (std::vector<bool>{true, true, true}));
}

TEST_F(ComPortCtlTest, StopRequestEndsTheSearch) {
  link_.answers[5] = 0;
  TComPortCtl& c = Shown();
  link_.onMessages = [&](int n) {
    // The second round of messages comes before the second rate is opened, so index 8 is missing
    // from the opens. Index 5 would have answered but is not reached.
    if (n == 2) c.bStopClick();
  };
  c.bAutoFindClick();
  // One rate tested, then the stop: the previous rate back.
  EXPECT_EQ(Speeds(link_.opens), (std::vector<int>{9, 9}));
  EXPECT_EQ(link_.tests, 1);
  EXPECT_FALSE(c.GetCommunResult());
  EXPECT_FALSE(c.StopEnabled);
}

TEST_F(ComPortCtlTest, ConnectTimeoutBox) {
  // The box holds whole seconds, kept within 1 to 60. Text that is not a number falls back to the
  // port's own time-out: 5000 ms gives 5, 200000 ms gives 200 and is cut to 60, and 300 ms gives
  // less than a second and is raised to 1.
  struct Case {
    std::string text;
    uint32_t ownCon;
    std::string shown;
    uint32_t used;
  } cases[] = {
      {"100", 1000, "60", 60000}, {"8", 1000, "8", 8000},   {"0", 1000, "1", 1000},
      {"abc", 5000, "5", 5000},   {"abc", 200000, "60", 60000}, {"", 300, "1", 1000},
  };
  for (const Case& k : cases) {
    link_.rs.RdCon = k.ownCon;
    link_.usb.RdCon = k.ownCon;
    link_.opens.clear();
    link_.answers[9] = 0;
    // A new controller for each row starts from that row's own time-outs and carries no connection
    // state over.
    TComPortCtl c(link_);
    c.FormShow();
    link_.opens.clear();
    c.TmoutText = k.text;
    c.bConnectClick();
    EXPECT_EQ(c.TmoutText, k.shown) << k.text;
    // The first open uses the time-out from the box, the second puts the old one back. The count
    // is asserted because both entries are indexed below.
    ASSERT_EQ(link_.opens.size(), 2u) << k.text;
    EXPECT_EQ(link_.opens[0].rsCon, k.used) << k.text;
    EXPECT_EQ(link_.opens[0].usbCon, k.used) << k.text;
    // Afterwards the port's own time-outs are back.
    EXPECT_EQ(link_.opens[1].rsCon, k.ownCon) << k.text;
    EXPECT_EQ(link_.rs.RdCon, k.ownCon) << k.text;
    EXPECT_TRUE(c.GetCommunResult()) << k.text;
    EXPECT_EQ(c.Msg, "CONNECTION ESTABLISHED");
    EXPECT_FALSE(c.StopEnabled);
  }
}

TEST_F(ComPortCtlTest, ChangesClearTheConnectionState) {
  link_.baud = 9;
  link_.parity = 0;
  // What counts is whether the settings still match those shown, not whether a handler ran:
  // choosing the same rate or parity again keeps the connection.
  struct Case {
    const char* name;
    std::function<void(TComPortCtl&)> change;
    bool connected;
  } cases[] = {
      {"other rate", [](TComPortCtl& c) { c.cbBaudRateChange("9600"); }, false},
      {"the rate shown at first", [](TComPortCtl& c) { c.cbBaudRateChange("115200"); }, true},
      {"other parity", [](TComPortCtl& c) { c.rgParityClick(2); }, false},
      {"same parity", [](TComPortCtl& c) { c.rgParityClick(0); }, true},
      {"port click", [](TComPortCtl& c) { c.lbCommPortsClick(1); }, false},
      {"defaults as shown", [](TComPortCtl& c) { c.bDefaultsClick(); }, true},
  };
  // The link is set back for each row because the Defaults row opens the port and changes it.
  for (const Case& k : cases) {
    link_.port = 0;
    link_.baud = 9;
    link_.parity = 0;
    TComPortCtl c(link_);
    c.FormShow();
    // The connected state is set by hand, so no test of the line plays a part here.
    c.SetCommunResult(true);
    c.Msg = "CONNECTION ESTABLISHED";
    k.change(c);
    EXPECT_EQ(c.GetCommunResult(), k.connected) << k.name;
    if (!k.connected) {
      EXPECT_EQ(c.Msg, "") << k.name;
    }
  }
  // Defaults that differ from the settings shown clear it.
  link_.port = 2;
  // The form now shows port 2 while Defaults opens port 0, so this time the same button drops the
  // connection.
  TComPortCtl c(link_);
  c.FormShow();
  c.SetCommunResult(true);
  c.bDefaultsClick();
  EXPECT_FALSE(c.GetCommunResult());
  EXPECT_EQ(link_.port, 0);
  EXPECT_EQ(c.PortItem, 0);
}

TEST_F(ComPortCtlTest, RateChangeAfterSuccessMakesContinueTestAgain) {
  // Only 115200 answers, so Connect succeeds at first and the later test at 19200 must fail.
  link_.answers[9] = 0;
  TComPortCtl& c = Shown();
  c.bConnectClick();
  ASSERT_TRUE(c.GetCommunResult());
  c.cbBaudRateChange("19200");
  EXPECT_FALSE(c.GetCommunResult());
  // Connect has already tested once, so only the difference shows what Continue does.
  const int testsBefore = link_.tests;
  c.bContinueClick();
  EXPECT_EQ(link_.tests, testsBefore + 1);
  // 19200 does not answer: the settings shown at first are back, Ignore.
  EXPECT_EQ(c.ModalResult, mrIgnore);
  EXPECT_EQ(link_.baud, 9);
}

TEST_F(ComPortCtlTest, ClosingButtons) {
  // Continue relies on an existing connection and tests only without one. Cancel tests even when
  // connected, and a failure there outweighs the old state. Exit goes by the state alone and does
  // not test.
  struct Case {
    const char* name;
    bool connected;
    bool answers;  // the unit answers at the rate shown
    void (TComPortCtl::*click)();
    int result;
    int tests;
  } cases[] = {
      {"Continue, connected", true, false, &TComPortCtl::bContinueClick, mrOk, 0},
      {"Continue, test passes", false, true, &TComPortCtl::bContinueClick, mrOk, 1},
      {"Continue, test fails", false, false, &TComPortCtl::bContinueClick, mrIgnore, 1},
      {"Cancel, test passes", false, true, &TComPortCtl::bCancelClick, mrOk, 1},
      {"Cancel, test fails", true, false, &TComPortCtl::bCancelClick, mrCancel, 1},
      {"Exit, connected", true, false, &TComPortCtl::bExitClick, mrOk, 0},
      {"Exit, not connected", false, true, &TComPortCtl::bExitClick, mrAbort, 0},
  };
  for (const Case& k : cases) {
    link_.port = 0;
    link_.baud = 9;
    link_.parity = 0;
    link_.answers.clear();
    // Index 9 is the rate shown, so this one entry decides whether the test passes.
    if (k.answers) link_.answers[9] = 0;
    link_.tests = 0;
    TComPortCtl c(link_);
    c.FormShow();
    c.SetCommunResult(k.connected);
    (c.*k.click)();
    EXPECT_EQ(c.ModalResult, k.result) << k.name;
    EXPECT_EQ(link_.tests, k.tests) << k.name;
  }

  // Closing the window: OK when connected, else Cancel.
  TComPortCtl c(link_);
  c.FormShow();
  // The last row left an answer for index 9 in the table, so a test would pass here. The result is
  // still Cancel, because closing goes by the connected state alone.
  EXPECT_EQ(c.FormClose(), mrCancel);
  c.SetCommunResult(true);
  EXPECT_EQ(c.FormClose(), mrOk);
}

TEST_F(ComPortCtlTest, SimulationBuildCountsAsConnected) {
  // Replaces the Device kind of the fixture for the rest of this test.
  BuildKindScope sim(BuildKind::Simulation);
  {
    // Each block gets a new controller, so success in one cannot make the next pass.
    TComPortCtl& c = Shown();
    c.bConnectClick();
    EXPECT_TRUE(c.GetCommunResult());
    EXPECT_EQ(link_.tests, 0);
  }
  {
    TComPortCtl& c = Shown();
    c.bContinueClick();
    EXPECT_EQ(c.ModalResult, mrOk);
    EXPECT_EQ(link_.tests, 0);
  }
  {
    TComPortCtl& c = Shown();
    c.bAutoFindClick();
    // The search still opens all five rates and stays on the last one, 9600. No sixth open
    // follows, since the search counts as successful and nothing is restored.
    EXPECT_EQ(Speeds(link_.opens), (std::vector<int>{9, 8, 7, 6, 5}));
    EXPECT_TRUE(c.GetCommunResult());
    EXPECT_EQ(c.BaudText, "9600");
    EXPECT_EQ(c.Msg, "CONNECTION ESTABLISHED");
    EXPECT_EQ(link_.tests, 0);
  }
}

TEST_F(ComPortCtlTest, HelpTopic) {
  // Must exist before the click, so that the help topic is collected here.
  ScopedDialogs dlg;
  Shown().bHelpClick();
  EXPECT_EQ(dlg.HelpTopics(), (std::vector<int>{kHelpEstablishingCommunication}));
}

// ---- on the stand-in unit -------------------------------------------------------------

TEST(ComPortOnUnit, SearchStopsAtTheRateTheUnitAnswersOn) {
  UnitLink link;
  ASSERT_TRUE(link.Ok()) << link.Error();
  // 38400 is index 7, so the search has to fail at 115200 and 57600 before the unit understands
  // it.
  link.Unit().SetOnlyBaud(38400);
  TSerialPortLink port(link.Port());
  TComPortCtl c(port);
  c.FormShow();
  c.bAutoFindClick();
  EXPECT_TRUE(c.GetCommunResult());
  EXPECT_EQ(c.Msg, "CONNECTION ESTABLISHED");
  EXPECT_EQ(T232BaudIndex(link.Port()), 7);
  // The port is left open at the rate found, ready for use after the dialog.
  EXPECT_TRUE(T232IsOpen(link.Port()));
  EXPECT_EQ(link.Unit().CurrentBaud(), 38400);
  EXPECT_EQ(c.BaudText, "38400");
  EXPECT_EQ(ComPortNames.at(static_cast<size_t>(c.PortItem)), UnitLink::kComName);
}

TEST(ComPortOnUnit, SearchWithoutAnswerRestoresTheRate) {
  UnitLink link;
  ASSERT_TRUE(link.Ok()) << link.Error();
  // 300 is not among the five rates the search tries, so every attempt has to fail.
  link.Unit().SetOnlyBaud(300);
  TSerialPortLink port(link.Port());
  TComPortCtl c(port);
  c.FormShow();
  c.bAutoFindClick();
  EXPECT_FALSE(c.GetCommunResult());
  EXPECT_EQ(c.Msg, "COMMUNICATION FAIL:\r\nServer does not respond");
  EXPECT_EQ(T232BaudIndex(link.Port()), 9);
  EXPECT_EQ(link.Unit().CurrentBaud(), 115200);
  EXPECT_EQ(link.Unit().Frames().size(), 0u);  // garbled at the wrong rates
}

// ---- the window ---------------------------------------------------------------------------

TEST(DlgComPortWindow, CaptionsAndForwarding) {
  // This test does not use the fixture, so it sets the build kind itself.
  BuildKindScope device(BuildKind::Device);
  FakeLink link;
  link.answers[9] = 0;
  TDlgComPort dlg(link);
  EXPECT_EQ(FromQ(dlg.windowTitle()), "COM Port Setting (8 data bits, 1 stop bit)");
  struct Case {
    QPushButton* b;
    const char* caption;
  } cases[] = {{dlg.bAutoFind, "&AutoFind"}, {dlg.bStop, "&Stop"},       {dlg.bConnect, "&Connect"},
               {dlg.bDefaults, "&Defaults"}, {dlg.bContinue, "C&ontinue"}, {dlg.bExit, "&Exit"},
               {dlg.bCancel, "Cancel"},      {dlg.bHelp, "&Help"}};
  // The captions are compared with their ampersands, so the keyboard shortcuts are checked as
  // well.
  for (const Case& c : cases) EXPECT_EQ(FromQ(c.b->text()), c.caption);
  EXPECT_TRUE(dlg.bContinue->isDefault());
  EXPECT_EQ(dlg.lbCommPorts->count(), 3);
  ASSERT_EQ(dlg.rbParity.size(), 5u);
  EXPECT_EQ(FromQ(dlg.rbParity[3]->text()), "3 High");
  EXPECT_EQ(FromQ(dlg.cbBaudRate->currentText()), "115200");

  // The window is not shown in this test, so the show handler is called by hand before the first
  // click.
  dlg.Ctl().FormShow();
  dlg.bConnect->click();
  EXPECT_EQ(FromQ(dlg.lbMsg->text()), "CONNECTION ESTABLISHED");
  EXPECT_FALSE(dlg.bExit->isEnabled());
  EXPECT_FALSE(dlg.bStop->isEnabled());

  // Choosing another rate in the box reaches the controller.
  dlg.cbBaudRate->setCurrentText("9600");
  EXPECT_FALSE(dlg.Ctl().GetCommunResult());
  EXPECT_EQ(FromQ(dlg.lbMsg->text()), "");

  // From here 9600 answers too. Ending at index 5 proves that the rate in the box was the one
  // opened.
  link.answers[5] = 0;
  dlg.bConnect->click();
  EXPECT_TRUE(dlg.Ctl().GetCommunResult());
  EXPECT_EQ(link.baud, 5);
  // The connection just made lets Continue close with OK without another test.
  dlg.bContinue->click();
  EXPECT_EQ(dlg.result(), mrOk);
}
