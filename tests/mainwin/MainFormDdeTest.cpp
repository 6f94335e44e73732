// The main form's live-values server: the Communication menu rows and the
// publishing from the measurement loop, seen by a real client on the socket.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/DdePeer.h"
#include "device/CommandLayer.h"
#include "device/DdeText.h"
#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "device/SweepLoop.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "mainwin/LoopFormTestUtil.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Serial232.h"

namespace {

std::string Caption(const TForm1& f, const char* name) { return FromQ(f.Action(name)->text()); }

class MainFormDdeTest : public SimLoopFormTest {
 protected:
  // Runs the loop for about ms milliseconds.
  void RunFor(TForm1& f, int ms) {
    QTimer::singleShot(ms, &f, [&] { f.miSweepClick(); });
    f.miSweepClick();
  }
};

}  // namespace

TEST_F(MainFormDdeTest, CommunMenuCaptionsFollowTheSettings) {
  TForm1 f(CurrentSession());
  const auto port = f.Session().Port().PortNum;
  f.Session().Port().PortNum = 2;
  f.miCommunClick();
  EXPECT_EQ(Caption(f, "miComPort"), "&COM Port...  (COM 3)");
  EXPECT_EQ(Caption(f, "miCanBus"), "&CAN Bus");
  EXPECT_EQ(Caption(f, "miDdeOn"), "DDE Server  (OFF)");
  EXPECT_EQ(Caption(f, "miDdeDelim"), "Delimiter  (CRLF)");
  EXPECT_EQ(Caption(f, "miDdeWait"), "DDE Wait  (0 ms)");
  EXPECT_FALSE(f.Action("miDdeDelim")->isEnabled());
  EXPECT_FALSE(f.Action("miDdeWait")->isEnabled());
  f.Session().Port().PortNum = port;

  f.miDdeOnClick();
  EXPECT_TRUE(f.Action("miDdeOn")->isChecked());
  struct Row {
    int tag;
    const char* item;
    const char* caption;
  } rows[] = {{1, "miDdeTab", "Delimiter  (Tab)"},
              {2, "miDdeSpace", "Delimiter  (Space)"},
              {3, "miDdeSemicol", "Delimiter  (;)"},
              {0, "miDdeCrlf", "Delimiter  (CRLF)"}};
  for (const Row& r : rows) {
    f.Action(r.item)->trigger();  // the radio item, as clicked
    EXPECT_EQ(f.DdeDelim, r.tag);
    f.miCommunClick();
    EXPECT_EQ(Caption(f, "miDdeDelim"), r.caption);
    EXPECT_TRUE(f.Action("miDdeDelim")->isEnabled());
    // Opening the submenu checks the item of the current delimiter.
    f.Action("miDdeCrlf")->setChecked(r.tag != 0);
    f.miDdeDelimClick();
    EXPECT_TRUE(f.Action(r.item)->isChecked()) << r.item;
  }

  // The period is asked with its range and limited to it; Cancel keeps it.
  dlg_.QueueInput("250");
  dlg_.QueueInput("20000");
  dlg_.QueueInputCancel();
  const int want[] = {250, 10000, 10000};
  for (int w : want) {
    f.miDdeWaitClick();
    EXPECT_EQ(f.DdeWait_ms, w);
  }
  EXPECT_EQ(dlg_.InputPrompts().at(0), "DDE messaging period (ms) (0 to 10000) :");
  f.miCommunClick();
  EXPECT_EQ(Caption(f, "miDdeOn"), "DDE Server  (ON)");
  EXPECT_EQ(Caption(f, "miDdeWait"), "DDE Wait  (10000 ms)");
  EXPECT_TRUE(f.Action("miDdeWait")->isEnabled());
  // Opening the menu sets the captions.
  f.miDdeOnClick();
  emit f.Action("miCommun")->menu()->aboutToShow();
  EXPECT_EQ(Caption(f, "miDdeOn"), "DDE Server  (OFF)");
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(MainFormDdeTest, DeviceBuildHidesTheSwitchButKeepsTheServer) {
  SetBuildKind(BuildKind::Device);
  TUnitSession session;
  TForm1 f(session);
  EXPECT_FALSE(f.Action("miDdeOn")->isVisible());
  EXPECT_TRUE(f.Action("miDdeDelim")->isVisible());
  EXPECT_TRUE(f.Action("miDdeWait")->isVisible());
  EXPECT_FALSE(f.DdeSocketPath().empty());
  // Ten fields in the device build.
  session.Rz.Res.FreD = 2450e6;
  f.DdeDelim = 3;
  EXPECT_EQ(f.BuildDdeText(), "0;0;2450.000;0.000;0.0;0.000;0.0;0;0;0.0;");
}

TEST_F(MainFormDdeTest, TheLoopPublishesEachRecordToEveryAdviseLink) {
  int pinc = 100;
  CurrentSession().Link().SetSimMeasRecordSource(
      [&](int, TMerObjekt& m) { m = CwRecord(pinc++ % 1000 + 1); });
  RzWinObj().LastSwp().SetNwanted(1000000);
  auto f = std::make_unique<TForm1>(CurrentSession());
  const std::string path = f->DdeSocketPath();
  ASSERT_EQ(path, home_.Runtime() + "Orvela/dde/" + TForm1::DdeServiceName() + ".RuvexDdeTopic");
  DdePeer reader, stuck, requester;
  ASSERT_TRUE(reader.Connect(path));
  ASSERT_TRUE(stuck.Connect(path));
  ASSERT_TRUE(requester.Connect(path));
  ASSERT_EQ(reader.Ask("ADVISE RuvexDdeItem"), "ACK ADVISE");
  ASSERT_EQ(stuck.Ask("ADVISE RuvexDdeItem"), "ACK ADVISE");  // and never reads again
  EXPECT_EQ(requester.Ask("REQUEST RuvexDdeItem"), "DATA RuvexDdeItem\n");

  // Switched off: the loop publishes nothing.
  RunFor(*f, 100);
  ASSERT_GT(f->SweepLoopObj().Rounds(), 1);
  EXPECT_EQ(reader.Receive(100), std::nullopt);
  EXPECT_EQ(f->DdeStr, "");

  f->miDdeOnClick();
  f->DdeDelim = 3;
  RunFor(*f, 300);
  const int64_t rounds = f->SweepLoopObj().Rounds();
  std::vector<std::string> got;
  while (auto m = reader.Receive(300)) got.push_back(*m);
  ASSERT_GT(got.size(), 1u);
  EXPECT_EQ(got.back(), "DATA RuvexDdeItem\n" + f->DdeStr);
  EXPECT_EQ(f->DdeItemText(), f->DdeStr);
  EXPECT_EQ(f->DdeStr, BuildDdeText(f->Session(), 3));
  std::string previous;
  for (const std::string& m : got) {
    const std::string text = m.substr(m.find('\n') + 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 15) << text;
    EXPECT_EQ(text.substr(0, 13), "4;0;2450.000;") << text;  // status, error, frequency
    EXPECT_NE(text, previous);  // each record its own incident power
    previous = text;
  }
  // The client that never reads held nothing up; a poke changes nothing.
  EXPECT_GT(rounds, static_cast<int64_t>(got.size()) / 2);
  EXPECT_EQ(requester.Ask("POKE RuvexDdeItem\n1;2;3;"), "ACK POKE");
  EXPECT_EQ(requester.Ask("REQUEST RuvexDdeItem"), "DATA RuvexDdeItem\n" + f->DdeStr);

  // With the form the server goes.
  f.reset();
  EXPECT_TRUE(reader.WaitClosed());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(dlg_.Unexpected());
}
