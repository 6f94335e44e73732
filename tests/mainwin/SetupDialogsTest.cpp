// The measurement setup, transmission timing and sampling setup dialogs as a
// user drives them: through their controls, with scripted message boxes, in
// the simulation build and in the device build against the stand-in unit
// (the bytes of Apply on the line).

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <string>
#include <vector>

#include "common/KeepVisualStyle.h"
#include "common/SessionAccess.h"
#include "mainwin/DialogTestUtil.h"
#include "common/UnitLink.h"
#include "device/Catalogue.h"
#include "mainwin/MstpForm.h"
#include "mainwin/RvSamplForm.h"
#include "device/RzWin.h"
#include "mainwin/TxTimingForm.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "platform/VisualStyle.h"
#include "unitsim/UnitModel.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Types as a user would. QLineEdit::setText emits textChanged but not textEdited, which Qt keeps
// for edits made by the user, so the signal is emitted by hand and the form's edit handlers run.
// Neither call looks at whether the field is enabled, so a test has to check that itself.
void Type(QWidget& w, const char* name, const char* text) {
  QLineEdit* e = Find<QLineEdit>(w, name);
  e->setText(text);
  emit e->textEdited(e->text());
}

// The captions of a group's radio buttons, taken from its child widgets, so that the ranges a
// dialog offers can be compared as one list.
std::vector<std::string> RadioItems(QWidget& w, const char* group) {
  std::vector<std::string> items;
  for (QRadioButton* r : Find<QGroupBox>(w, group)->findChildren<QRadioButton*>())
    items.push_back(FromQ(r->text()));
  return items;
}

// The setup that the expected texts and command bytes below are worked out from. The five periods
// all differ, so two swapped fields show up in the "94 HSO" line. TxMask 5 is bits 0 and 2, with
// bits 1 and 3 clear.
TMeaStp SomeSetup() {
  TMeaStp s;
  s.OnPeriod_ms = 100;
  s.OfsPeriod_s = 60;
  s.FPeriod_ms = 200;
  s.TPeriod_s = 120;
  s.TxPeriod_ms = 300;
  s.TxMask = 5;
  s.OnRnge = 2;
  s.OfsRnge = 3;
  s.AkoOnOff = 2;
  return s;
}

// A session of its own, in the simulation build.
class SimDialogs : public SimSessionTest {
 protected:
  // 700 ms differs from the 1000 ms that Defaults puts in the transmission timing dialog, so a
  // test can tell a kept value from a default one.
  SimDialogs() {
    session_.Rz.MstpCW = SomeSetup();
    session_.Rz.MotRefreshMs = 700;
  }
};

// The device build against the stand-in unit.
class DeviceDialogs : public DeviceSessionTest {
 protected:
  // Only the setup commands (the stop, hush and restore of paused ones left out).
  std::vector<std::string> SetupCommands() {
    std::vector<std::string> s;
    // rfind with position 0 can match only at the start, so it serves as a prefix test. "18" and
    // "19" are compared whole, while the frames beginning with "17 " or "64" carry more text.
    for (const std::string& f : Sent())
      if (f.rfind("17 ", 0) != 0 && f != "18" && f != "19" && f.rfind("64", 0) != 0) s.push_back(f);
    return s;
  }
};

}  // namespace

// ---- measurement setup ------------------------------------------------------------------

TEST_F(SimDialogs, MeasSetupShowsTheDeviceObjectAndAppliesWhatWasTyped) {
  TMstpForm f(session_);
  f.show();
  EXPECT_EQ(RadioItems(f, "rgOnRng"), (std::vector<std::string>{"Auto", "50 mV", "500 mV", "5 V"}));
  EXPECT_EQ(RadioItems(f, "rgOfsRng"), RadioItems(f, "rgOnRng"));
  EXPECT_EQ(TextOf(f, "edOnPeri"), "100");
  EXPECT_EQ(TextOf(f, "edMotPeri"), "700");
  EXPECT_EQ(TextOf(f, "lbSmplStep"), "100 us");
  // The time spans the gaps between samples and not the samples: 201 samples at 100 us make 200 x
  // 100 us = 20 ms.
  EXPECT_EQ(TextOf(f, "lbSmplTime"), "20 ms");
  EXPECT_EQ(FromQ(Find<QGroupBox>(f, "gbMask")->title()), "SEND EVENT MASK: 5=00000101");
  EXPECT_TRUE(Find<QCheckBox>(f, "cbSwap")->isChecked());  // bit 3 clear, shown inverted
  EXPECT_FALSE(Find<QCheckBox>(f, "cbSwap")->isEnabled());

  // Three kinds of bad input for one Apply: text that is no number keeps the device object's 100,
  // 70000 is cut to the 16-bit limit 65535, and 300000 to the highest rate, 200000.
  Type(f, "edOnPeri", "abc");
  Type(f, "edFperi", "70000");
  Type(f, "edFsampl", "300000");
  // Editing the rate does not work out the step and time again; the labels show a prompt until one
  // of them is clicked.
  EXPECT_EQ(TextOf(f, "lbSmplTime"), "Click here...");
  EXPECT_EQ(TextOf(f, "lbSmplStep"), "...to refresh");
  Type(f, "edMotPeri", "1500");
  Click(f, "cbMotTime");
  // cbMotTime stands for bit 2, so clearing it takes the mask from 5 to 1, and the title follows
  // at once, before Apply.
  EXPECT_EQ(FromQ(Find<QGroupBox>(f, "gbMask")->title()), "SEND EVENT MASK: 1=00000001");
  Click(f, "bApply");

  const TRzWin& rz = session_.Rz;
  EXPECT_EQ(rz.MstpCW.OnPeriod_ms, 100);
  EXPECT_EQ(rz.MstpCW.FPeriod_ms, 65535);
  // Bit 0 is what the clicks left. Apply also sets bit 3, which the title's 1 did not show, so 9
  // is stored.
  EXPECT_EQ(rz.MstpCW.TxMask, 1 + 8);
  EXPECT_EQ(rz.MstpCW.OnRnge, 2);
  EXPECT_EQ(rz.VarPar.FsamplCw, 200000);
  EXPECT_EQ(rz.MotRefreshMs, 1500);
  EXPECT_EQ(TextOf(f, "edFperi"), "65535");
  EXPECT_EQ(TextOf(f, "edFsampl"), "200000");
  // the simulation build reports nothing
  EXPECT_TRUE(dlg_.Calls().empty());
}

TEST_F(SimDialogs, MeasSetupOffsetEditsAndRanges) {
  session_.Rz.MstpCW.OnRnge = 0;  // not offered: Auto
  TMstpForm f(session_);
  f.show();
  EXPECT_TRUE(Find<QGroupBox>(f, "rgOnRng")->findChildren<QRadioButton*>()[0]->isChecked());
  // The offset period is limited while it is typed, not on Apply: 5000 becomes 3600 at once, and
  // an emptied field gets 3600 back.
  Type(f, "edOfsPeri", "5000");
  EXPECT_EQ(TextOf(f, "edOfsPeri"), "3600");
  Type(f, "edOfsPeri", "");
  EXPECT_EQ(TextOf(f, "edOfsPeri"), "3600");
  Click(f, "cbEqual");
  EXPECT_FALSE(Find<QGroupBox>(f, "rgOfsRng")->isEnabled());
  // a click on a sampling label reads the rate and count
  Type(f, "edFsampl", "300000");
  Type(f, "edVrpt", "1");
  // The label's handler is called directly. It trims the rate to 200000, which gives a step of
  // 1/200000 s = 5 us, and a single sample has no gap after it, so the time is 0.
  f.lbSmplTimeClick();
  EXPECT_EQ(TextOf(f, "edFsampl"), "200000");
  EXPECT_EQ(TextOf(f, "lbSmplStep"), "5 us");
  EXPECT_EQ(TextOf(f, "lbSmplTime"), "0 us");
}

TEST_F(SimDialogs, MeasSetupDefaultsCloseAndRefresh) {
  TMstpForm f(session_);
  f.show();
  // The answer is queued before the click because the question is asked and answered inside it. No
  // has to leave the typed and loaded values alone, hence the 60 below.
  dlg_.QueueMessage(mrNo);
  Click(f, "bDefaults");
  EXPECT_EQ(TextOf(f, "edOfsPeri"), "60");
  dlg_.QueueMessage(mrYes);
  Click(f, "bDefaults");
  EXPECT_EQ(dlg_.MessageTexts().back(), "Set all to recommended defaults?");
  EXPECT_EQ(TextOf(f, "edOfsPeri"), "30");
  EXPECT_EQ(TextOf(f, "edVrpt"), "1024");
  EXPECT_TRUE(Find<QGroupBox>(f, "rgOfsRng")->findChildren<QRadioButton*>()[2]->isChecked());
  // Close drops the edits: the device object keeps its setup
  Click(f, "bClose");
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(session_.Rz.MstpCW, SomeSetup());
  // Showing the dialog loads the fields from the device object again, so the defaults dropped by
  // Close do not come back.
  f.show();
  EXPECT_EQ(TextOf(f, "edOfsPeri"), "60");

  // a measurement setup sent elsewhere shows at once while the dialog is open
  session_.Rz.MstpCW.OnPeriod_ms = 4321;
  emit session_.Events.MeasSetupSent();
  EXPECT_EQ(TextOf(f, "edOnPeri"), "4321");

  dlg_.QueueMessage(mrOk);
  Click(f, "bHelp");
  EXPECT_EQ(dlg_.MessageTexts().back(), "Info: Help cancelled");
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(SimDialogs, SetupSectionsOfTheDialogs) {
  IniFile ini(home_.Root() + "a.stp");
  {
    // These forms are gone before the second set is made, so the positions checked at the end can
    // come only from the file. Only the first one is shown; the other two are just moved.
    TMstpForm m(session_);
    TTxTimingForm t(session_);
    TRvSamplForm s;
    m.move(40, 50);
    m.show();
    t.move(60, 70);
    s.move(80, 90);
    // A stale key under a section name in other letter case. Writing the form's section has to
    // remove it, which shows that the old section is cleared and that case does not matter in its
    // name.
    ini.WriteInteger("rvsamplform", "Old", 1);
    m.WriteStp(ini);
    t.WriteStp(ini);
    s.WriteStp(ini);
  }
  // Each default passed here is the opposite of the expected value, so a key that was never
  // written fails the check.
  EXPECT_TRUE(ini.ReadBool("MstpForm", "Visible", false));
  EXPECT_FALSE(ini.ReadBool("TxTimingForm", "Visible", true));
  EXPECT_FALSE(ini.ValueExists("RvSamplForm", "Old"));
  EXPECT_FALSE(ini.ValueExists("RvSamplForm", "Visible"));
  ini.WriteInteger("TxTimingForm", "Top", 100000);
  TMstpForm m(session_);
  TTxTimingForm t(session_);
  TRvSamplForm s;
  m.ReadStp(ini);
  t.ReadStp(ini);
  s.ReadStp(ini);
  EXPECT_TRUE(m.isVisible());
  EXPECT_EQ(m.pos(), QPoint(40, 50));
  EXPECT_EQ(t.pos().x(), 60);
  EXPECT_LT(t.pos().y(), 100000);  // limited to the screen
  EXPECT_EQ(s.pos(), QPoint(80, 90));
}

TEST_F(DeviceDialogs, MeasSetupApplySendsFiveCommandsAndReports) {
  session_.Rz.MstpCW = SomeSetup();
  // The device information is read and then selected before the form is made; the ranges offered
  // below are then 10V to 1V and not the list of the simulation build.
  ASSERT_EQ(session_.Link().ReadDeviceInfo(), TCmdResult::Ok);
  ASSERT_EQ(session_.Link().SelectDeviceInfo(), TCmdResult::Ok);
  TMstpForm f(session_);
  EXPECT_FALSE(f.isVisible());
  f.show();
  EXPECT_EQ(RadioItems(f, "rgOnRng"), (std::vector<std::string>{"Auto", "10V", "5V", "2V", "1V"}));
  // In the device build the motor refresh period cannot be set here, so its field is disabled and
  // empty.
  EXPECT_FALSE(Find<QLineEdit>(f, "edMotPeri")->isEnabled());
  EXPECT_EQ(TextOf(f, "edMotPeri"), "");
  Type(f, "edOnPeri", "70000");
  Type(f, "edVrpt", "300");
  Type(f, "edTcount", "10000");
  Type(f, "edFsampl", "20000");
  // Starts the record of the line afresh, so that the list below holds only what Apply causes.
  link_.Reset();
  Click(f, "bApply");
  // The first command carries the whole setup: 70000 went out as 65535, and the mask is 5 + 8 =
  // 13. "95 HRO" reads it back, and the rest carry the sample count, the rate and the count from
  // edTcount. The comparison is exact to the line ends, and "57 AVR" ends in \n\r where the others
  // end in \r\n.
  EXPECT_EQ(SetupCommands(), (std::vector<std::string>{
                                 "94 HSO 4 65535 60 200 120 300 13 2 3 F 2\r\n", "95 HRO 4\r\n",
                                 "57 AVR 300 8\n\r", "75 FRE 20000\r\n", "56 XXX 10000 1\r\n"}))
      << ::testing::PrintToString(Sent());
  EXPECT_EQ(dlg_.CallsOf(ScriptedDialogs::CallKind::TimedMessage).size(), 1u);
  EXPECT_EQ(dlg_.CallsOf(ScriptedDialogs::CallKind::TimedMessage)[0].text,
            "Set Measurement Setup command OK");
  // the dialog shows what the unit reported back
  EXPECT_EQ(TextOf(f, "edOnPeri"), "65535");
  EXPECT_EQ(session_.Rz.MstpCW.OnPeriod_ms, 65535);
  EXPECT_EQ(session_.Rz.VarPar.Vrpt, 300);

  // a reading that does not come back is listed
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, kCodeHro));
  dlg_.ClearCalls();
  dlg_.QueueMessage(mrOk);
  Click(f, "bApply");
  ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_EQ(dlg_.MessageTexts()[0],
            "Errors encountered in the following procedures\r\nwhile modifying measurement "
            "setup:\r\n\r\nRead MstpCW");
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(DeviceDialogs, UnderTheIdentityErrorTheRefusedStepsAndTheCauseAreListed) {
  session_.Rz.IdFail = true;
  TMstpForm f(session_);
  f.show();
  link_.Reset();
  dlg_.QueueMessage(mrOk);
  Click(f, "bApply");
  ASSERT_FALSE(dlg_.MessageTexts().empty());
  const std::string box = dlg_.MessageTexts().back();
  EXPECT_NE(box.find("\r\n\r\nCause: Ruvex Identity Error"), std::string::npos) << box;
  EXPECT_NE(box.find("\r\nSend MstpCW"), std::string::npos) << box;
  // Setting the motor refresh is no step of the device build, so it must not be listed as refused.
  EXPECT_EQ(box.find("Send MotRefresh"), std::string::npos) << box;
}

// ---- transmission timing ---------------------------------------------------------------

TEST_F(SimDialogs, TxTimingApplyDefaultsAndCancel) {
  TTxTimingForm t(session_);
  t.show();
  EXPECT_EQ(TextOf(t, "edOnPeri"), "100");
  EXPECT_EQ(TextOf(t, "edTxPeri"), "300");
  EXPECT_EQ(TextOf(t, "edMotPeri"), "700");
  EXPECT_EQ(FromQ(Find<QGroupBox>(t, "gbMask")->title()), "SEND EVENT MASK:  5 = 0000 0101");
  // The two boxes stand for bits 0 and 2: 5 - 1 - 4 = 0.
  Click(t, "cbRzData");
  Click(t, "cbMotTime");
  EXPECT_EQ(FromQ(Find<QGroupBox>(t, "gbMask")->title()), "SEND EVENT MASK:  0 = 0000 0000");

  // Defaults and Cancel send nothing and change nothing
  dlg_.QueueMessage(mrYes);
  Click(t, "bDefaults");
  EXPECT_EQ(TextOf(t, "edMotPeri"), "1000");
  Click(t, "bCancel");
  EXPECT_EQ(t.result(), mrCancel);
  EXPECT_EQ(session_.Rz.MstpCW, SomeSetup());
  EXPECT_EQ(session_.Rz.MotRefreshMs, 700);

  t.show();
  EXPECT_EQ(TextOf(t, "edMotPeri"), "700");
  Type(t, "edOnPeri", "abc");
  Type(t, "edTxPeri", "70000");
  Type(t, "edMotPeri", "2000");
  Click(t, "cbRzTime");
  Click(t, "bApply");
  EXPECT_EQ(t.result(), mrOk);
  EXPECT_EQ(session_.Rz.MstpCW.OnPeriod_ms, 100);
  EXPECT_EQ(session_.Rz.MstpCW.TxPeriod_ms, 65535);
  // cbRzTime adds bit 1 to the loaded mask: 5 + 2 = 7. Unlike the measurement setup dialog, this
  // one leaves bit 3 clear.
  EXPECT_EQ(session_.Rz.MstpCW.TxMask, 7);
  EXPECT_EQ(session_.Rz.MotRefreshMs, 2000);
  EXPECT_EQ(dlg_.MessageTexts().size(), 1u);  // the Defaults question only
}

TEST_F(DeviceDialogs, TxTimingSendsTheWholeSetupAndReadsItBack) {
  session_.Rz.MstpCW = SomeSetup();
  TTxTimingForm t(session_);
  t.show();
  EXPECT_FALSE(Find<QLineEdit>(t, "edMotPeri")->isEnabled());
  Type(t, "edOnPeri", "250");
  Click(t, "cbRzTime");
  link_.Reset();
  Click(t, "bApply");
  // Only the setup and its read-back are sent. The fields this dialog does not show, such as the
  // ranges, go out as the device object holds them, since the command has no partial form.
  EXPECT_EQ(SetupCommands(),
            (std::vector<std::string>{"94 HSO 4 250 60 200 120 300 7 2 3 F 2\r\n", "95 HRO 4\r\n"}))
      << ::testing::PrintToString(Sent());
  EXPECT_EQ(session_.Rz.MstpCW.OnPeriod_ms, 250);
  EXPECT_EQ(dlg_.CallsOf(ScriptedDialogs::CallKind::TimedMessage).size(), 1u);

  // Here the sending itself gets no answer, so the box names the send step and not the reading.
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, kCodeTxTiming));
  dlg_.QueueMessage(mrOk);
  t.show();
  Click(t, "bApply");
  EXPECT_EQ(dlg_.MessageTexts().back(),
            "Errors encountered in the following procedures\r\nwhile modifying measurement "
            "setup:\r\n\r\nSend MstpCW");
}

// ---- sampling setup --------------------------------------------------------------------

// The trigger fields of the sampled pages are yellow: their text stays dark
// under a dark visual style.
TEST_F(SimDialogs, SamplingTriggerFieldsStayReadableUnderADarkStyle) {
  KeepVisualStyle keep;
  ASSERT_TRUE(ApplyVisualStyle("Slate Classico"));
  TRzWin& rz = session_.Rz;
  int pretrg = 3;
  QAction oneShot;
  TRvSamplForm s;
  // The form reads and writes through these pointers, so what they point to has to outlive it. The
  // locals are declared before the form and are therefore destroyed after it.
  s.AssignPointers(&rz.FixPar, &rz.VarPar, &rz.Rectif, &rz.Pulsed, &pretrg, &oneShot, &rz.TrgMethod,
                   &rz.OptPuls);
  s.show();
  Find<QTabWidget>(s, "pcSettings")->setCurrentIndex(spRectified);
  auto* field = Find<QLineEdit>(s, "edTrgLvl");
  ASSERT_FALSE(field->text().isEmpty());
  const QImage img = field->grab().toImage();
  int dark = 0, yellow = 0;
  // The margin of 4 pixels keeps the field's frame out of the count. Blended pixels at the edges
  // of the digits are neither exact yellow nor necessarily dark, so only lower bounds are checked.
  for (int y = 4; y < img.height() - 4; ++y)
    for (int x = 4; x < img.width() - 4; ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.lightness() < 80) ++dark;
      if (c == QColor(Qt::yellow)) ++yellow;
    }
  EXPECT_GT(yellow, 0);
  EXPECT_GT(dark, 5);  // the digits
}

TEST_F(SimDialogs, SamplingCancelLeavesTheDeviceObjectAndApplyWritesBack) {
  TRzWin& rz = session_.Rz;
  int pretrg = 3;
  QAction oneShot;
  // Qt lets only a checkable action be checked; without this the isChecked test at the end would
  // fail.
  oneShot.setCheckable(true);
  TRvSamplForm s;
  s.AssignPointers(&rz.FixPar, &rz.VarPar, &rz.Rectif, &rz.Pulsed, &pretrg, &oneShot, &rz.TrgMethod,
                   &rz.OptPuls);
  rz.OptPuls = false;
  // Copies, because the form holds pointers to the originals and a comparison through them would
  // prove nothing.
  const TVarPar var = rz.VarPar;
  const TRectif rect = rz.Rectif;
  s.show();
  QTabWidget* pages = Find<QTabWidget>(s, "pcSettings");
  EXPECT_FALSE(pages->isTabVisible(spPulsed));
  EXPECT_EQ(pages->currentIndex(), spCW);
  // The trigger level belongs to the sampled pages, so it is disabled on the CW page and enabled
  // once the rectified page is in front.
  EXPECT_FALSE(Find<QLineEdit>(s, "edTrgLvl")->isEnabled());
  Type(s, "edNsCW", "77");
  pages->setCurrentIndex(spRectified);
  EXPECT_TRUE(Find<QLineEdit>(s, "edTrgLvl")->isEnabled());
  Type(s, "edFripple", "60");
  Click(s, "bCancel");
  EXPECT_EQ(s.result(), mrCancel);
  EXPECT_EQ(rz.VarPar, var);
  EXPECT_EQ(rz.Rectif.RippleFreq, rect.RippleFreq);
  EXPECT_EQ(pretrg, 3);

  // The option is looked at when the form is shown, so it takes a new show for the pulsed page to
  // appear.
  rz.OptPuls = true;
  s.show();
  EXPECT_TRUE(pages->isTabVisible(spPulsed));
  EXPECT_EQ(TextOf(s, "edNsCW"), "201");  // the edits were dropped
  pages->setCurrentIndex(spPulsed);
  Type(s, "edTsPuls", "1");
  Find<QComboBox>(s, "cobTsUnitPuls")->setCurrentIndex(1);
  Type(s, "edNsPuls", "401");
  Type(s, "edPreTrig", "12");
  Find<QCheckBox>(s, "cbOneShot")->setChecked(true);
  Click(s, "bApply");
  EXPECT_EQ(s.result(), mrOk);
  EXPECT_EQ(rz.VarPar.Waveform, 2);
  EXPECT_EQ(rz.Pulsed.TsamplUs, 1000);
  EXPECT_EQ(rz.Pulsed.Fvzork, 200000);
  // The count is cut to what fits the sampling time: 1 ms is 1000 us, 200000 Hz gives a step of 5
  // us, and 1000 / 5 + 1 = 201 samples, not the 401 typed.
  EXPECT_EQ(rz.Pulsed.Nvzoriek, 201);
  EXPECT_EQ(pretrg, 12);
  EXPECT_TRUE(oneShot.isChecked());
  EXPECT_TRUE(dlg_.Calls().empty());
}

TEST_F(SimDialogs, SamplingCorrectionsAreReportedOnRefresh) {
  TRzWin& rz = session_.Rz;
  int pretrg = 0;
  TRvSamplForm s;
  // The one-shot action is optional: the form is given none here and still refreshes.
  s.AssignPointers(&rz.FixPar, &rz.VarPar, &rz.Rectif, &rz.Pulsed, &pretrg, nullptr, &rz.TrgMethod,
                   &rz.OptPuls);
  s.show();
  Type(s, "edNsCW", "5000");
  // 1010 is brought to 1008 without a word, while the sample count cut from 5000 to 4095 is named
  // in the box.
  Type(s, "edTcntCW", "1010");
  dlg_.QueueMessage(mrOk);
  Click(s, "bRefresh");
  ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_EQ(dlg_.MessageTexts()[0],
            "Some inputs were incorrect or out of bounds:\r\n - Sample Count (5000)\r\nSet to "
            "defaults or trimmed.");
  EXPECT_EQ(TextOf(s, "edNsCW"), "4095");
  EXPECT_EQ(TextOf(s, "edTcntCW"), "1008");
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(rz.VarPar.Vrpt, 201);  // nothing written back before Apply

  dlg_.QueueMessage(mrYes);
  Click(s, "bDfltCW");
  EXPECT_EQ(dlg_.MessageTexts().back(), "Set CW sampling to defaults?");
  EXPECT_EQ(TextOf(s, "edNsCW"), "201");
  EXPECT_FALSE(dlg_.Unexpected());
}
