// The device menu's value commands in the device build against the stand-in
// unit on a pseudo-terminal: the text each one puts on the line, the value
// kept, the same value sending nothing, the identity gate, a unit that does
// not answer, bad input; and the signal tool bar's waveform buttons.

#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "mainwin/StandInFormTest.h"
#include "device/AppState.h"
#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"
#include "platform/Folders.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Serial232.h"
#include "unitsim/UnitModel.h"
#include "unitsim/UnitSim.h"

namespace {

using Kind = ScriptedDialogs::CallKind;

using ValueCommandTest = StandInFormTest;

// One menu command as a table row: the waveform it runs under, the answer typed, and what must
// then be seen on the line and in the device object.
struct ValueRow {
  const char* what;
  int waveform;
  void (TForm1::*handler)();
  const char* input;
  uint8_t code;         // end code of the frame on the line
  const char* prefix;   // how its text starts
  // Reads the kept value out of the device object. The int64_t result lets fields of different
  // integer widths share one column.
  std::function<int64_t(const TRzWin&)> value;
  int64_t expected;
};

// A value equal to the kept one sends nothing, so each input has to differ from what the row
// before left behind: the first row keeps 120, and the second then moves it to 10000. The trailing
// space in "SIG 1 120 " matters, as without it a sent 1200 would match too. Where the prefix is
// just "SIG 1 " or "SIG 2 ", the text proves the waveform, and the number is proved by the value
// column. Some inputs are scaled on the way: "2460" is kept as 2460000 kHz and "20k" as 20000. The
// accept level is read from the seven bits above bit 6, so 30 sits in the word as 30 << 7 = 3840.
const ValueRow kRows[] = {
    {"ripple frequency", 1, &TForm1::miLineFreClick, "120", kCodeSig, "SIG 1 120 ",
     [](const TRzWin& r) { return r.Rectif.RippleFreq; }, 120},
    {"ripple frequency beyond its range is limited", 1, &TForm1::miLineFreClick, "99999999",
     kCodeSig, "SIG 1 10000 ", [](const TRzWin& r) { return r.Rectif.RippleFreq; }, 10000},
    {"periods", 1, &TForm1::miPeriodsClick, "7", kCodeSig, "SIG 1 ",
     [](const TRzWin& r) { return r.Rectif.Periods; }, 7},
    {"pulsed sampling time", 2, &TForm1::miTsamplClick, "2000", kCodeSig, "SIG 2 ",
     [](const TRzWin& r) { return r.Pulsed.TsamplUs; }, 2000},
    {"pulsed max period", 2, &TForm1::miTmaxClick, "250", kCodeSig, "SIG 2 ",
     [](const TRzWin& r) { return r.Pulsed.TmaxMs; }, 250},
    {"rectified sample count", 1, &TForm1::miSamplesClick, "101", kCodeSig, "SIG 1 ",
     [](const TRzWin& r) { return r.Rectif.Nvzoriek; }, 101},
    {"CW voltage averaging", 0, &TForm1::miSamplesClick, "16", kCodeAveraging, "AVR 16 8",
     [](const TRzWin& r) { return r.VarPar.Vrpt; }, 16},
    {"trigger level", 1, &TForm1::miTrgLvlClick, "40", kCodeSig, "SIG 1 ",
     [](const TRzWin& r) { return r.VarPar.MinMaxTrgLvl; }, 40},
    {"pulsed accept level", 2, &TForm1::miAccLvlClick, "30", kCodeSig, "SIG 2 ",
     [](const TRzWin& r) { return (r.VarPar.TrgMeth_AccLvl >> 7) & 0x7F; }, 30},
    {"CW count time", 0, &TForm1::miCntTimeClick, "50000", kCodeCounter, "XXX 50000 1",
     [](const TRzWin& r) { return r.VarPar.TcountCw; }, 50000},
    {"frequency tolerance", 0, &TForm1::Ftoler1Click, "20", kCodeFreqSpan, "FRE 20",
     [](const TRzWin& r) { return r.VarPar.FdeltaMHz; }, 20},
    {"substitute frequency", 0, &TForm1::miFsubstClick, "2460", kCodeFreqSubst, "FRE 2460000",
     [](const TRzWin& r) { return r.VarPar.FsubstKHz; }, 2460000},
    {"CW sampling rate", 0, &TForm1::sbFsmplClick, "20k", kCodeFreqSampl, "FRE 20000",
     [](const TRzWin& r) { return r.VarPar.FsamplCw; }, 20000},
};

// Runs the rows one after another on the same form. The counts are per row: several rows use the
// signal code and each expects exactly one text, so frames and dialog calls of an earlier row must
// not be left in the record.
TEST_F(ValueCommandTest, EachValueGoesOnTheLineAndIsKept) {
  // An open measurement setup window hears of every value sent.
  int told = 0;
  // The form is the context object of the connection, so Qt drops it when the form is destroyed.
  QObject::connect(&CurrentSession().Events, &TUnitEvents::MeasSetupSent, form_.get(),
                   [&] { ++told; });
  for (const ValueRow& row : kRows) {
    SCOPED_TRACE(row.what);
    UseWaveform(row.waveform);
    // Set to zero after the waveform has been selected, so that events raised by the selection do
    // not count for the value.
    told = 0;
    // Queued before the handler runs, because the handler asks and takes the answer within the
    // same call.
    dlg_.QueueInput(row.input);
    (form_.get()->*row.handler)();
    // A lower bound: one value may be announced more than once, but not passed over in silence.
    EXPECT_GE(told, 1);
    const auto texts = TextsOf(row.code);
    ASSERT_EQ(texts.size(), 1u);
    // rfind with position 0 can match at the very start alone, so this is a "starts with" test.
    EXPECT_EQ(texts[0].rfind(row.prefix, 0), 0u) << texts[0];
    EXPECT_EQ(row.value(RzWinObj()), row.expected);
    // Reported as done, nothing else asked.
    EXPECT_EQ(dlg_.CallsOf(Kind::TimedMessage).size(), 1u);
    EXPECT_FALSE(dlg_.Unexpected());
    // Nothing left in the queue proves that the handler did ask for the value.
    EXPECT_EQ(dlg_.PendingAnswers(), 0u);
  }
}

// Covers the ways an input can end without a new value. The ripple frequency prompt comes again
// after a bad answer without an error box, so each bad row needs a cancel behind it to end the
// asking.
TEST_F(ValueCommandTest, SameValueCancelAndBadTextSendNothing) {
  struct Row {
    const char* what;
    // The empty string is a marker for the loop below. An answer that is blank but confirmed is
    // therefore written as a single space.
    std::vector<std::string> inputs;  // "" cancels
  };
  const Row rows[] = {
      {"the same value", {"50"}},
      {"cancel", {""}},
      {"a text, then cancel", {"abc", ""}},
      {"an empty answer, then cancel", {" ", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    UseWaveform(1);
    // Written straight into the device object, so nothing goes on the line and the typed "50" is
    // then the value already kept.
    RzWinObj().Rectif.RippleFreq = 50;
    for (const std::string& in : row.inputs) {
      if (in.empty())
        dlg_.QueueInputCancel();
      else
        dlg_.QueueInput(in);
    }
    form_->miLineFreClick();
    EXPECT_TRUE(unit_.Frames().empty());
    EXPECT_EQ(RzWinObj().Rectif.RippleFreq, 50);
    EXPECT_TRUE(dlg_.CallsOf(Kind::TimedMessage).empty());
    EXPECT_TRUE(dlg_.CallsOf(Kind::Message).empty());
    EXPECT_EQ(dlg_.PendingAnswers(), 0u);
  }
}

// With the identity flag set, each handler has to refuse before it opens its input box. No input
// is queued, and the one box must carry the command's own name with the Disabled result.
TEST_F(ValueCommandTest, IdentityErrorRefusesWithItsCodeAndAsksNothing) {
  struct Row {
    void (TForm1::*handler)();
    const char* name;
  };
  // The name depends on the waveform for the samples handler: it serves the sample count too, but
  // is expected here under its CW meaning, voltage averaging.
  const Row rows[] = {{&TForm1::miLineFreClick, "Ripple Frequency"},
                      {&TForm1::miSamplesClick, "Voltage Averaging"},
                      {&TForm1::miCntTimeClick, "Count Time"},
                      {&TForm1::Ftoler1Click, "Set Frequency Tolerance"},
                      {&TForm1::miFsubstClick, "Set Substitute Frequency"},
                      {&TForm1::sbFsmplClick, "CW Signal Sampling Rate"},
                      {&TForm1::miCntOnClick, "Counter ON/OFF"}};
  RzWinObj().IdFail = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The message count below is exact, so the calls of the previous row have to go first.
    dlg_.ClearCalls();
    dlg_.QueueMessage(mrOk);
    (form_.get()->*row.handler)();
    EXPECT_TRUE(dlg_.InputPrompts().empty());
    ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
    EXPECT_EQ(dlg_.MessageTexts()[0], CommandResultText(row.name, TCmdResult::Disabled));
  }
  // Checked once after the loop, which covers every handler in the table.
  EXPECT_TRUE(unit_.Frames().empty());
  RzWinObj().IdFail = false;
}

// The counterpart of the test where each value is kept: the command goes out, no answer comes, and
// the device object must hold the old value again, with no event and no success message.
TEST_F(ValueCommandTest, SilentUnitPutsTheOldValueBack) {
  struct Row {
    const char* what;
    int waveform;
    void (TForm1::*handler)();
    const char* input;
    int code;
    std::function<int64_t(const TRzWin&)> value;
  };
  const Row rows[] = {
      {"ripple frequency", 1, &TForm1::miLineFreClick, "120", kCodeSig,
       [](const TRzWin& r) { return r.Rectif.RippleFreq; }},
      {"averaging", 0, &TForm1::miSamplesClick, "16", kCodeAveraging,
       [](const TRzWin& r) { return r.VarPar.Vrpt; }},
      {"tolerance", 0, &TForm1::Ftoler1Click, "20", kCodeFreqSpan,
       [](const TRzWin& r) { return r.VarPar.FdeltaMHz; }},
      {"substitute frequency", 0, &TForm1::miFsubstClick, "2460", kCodeFreqSubst,
       [](const TRzWin& r) { return r.VarPar.FsubstKHz; }},
  };
  int told = 0;
  QObject::connect(&CurrentSession().Events, &TUnitEvents::MeasSetupSent, form_.get(),
                   [&] { ++told; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    UseWaveform(row.waveform);
    told = 0;
    // Read after the waveform is selected and compared afterwards, so the row does not depend on
    // the defaults. The input still has to differ from it, or nothing would be sent and the
    // failure box would not come.
    const int64_t before = row.value(RzWinObj());
    // Silences just the code of this row's command; other commands are still answered.
    unit_.AddFault(UnitFaultSpec(UnitFaultKind::Silence, row.code, 100));
    dlg_.QueueInput(row.input);
    dlg_.QueueMessage(mrOk);  // the failure's report
    (form_.get()->*row.handler)();
    unit_.ClearFaults();
    EXPECT_EQ(row.value(RzWinObj()), before);
    // The event stands for a value the unit has taken, so a failed command must not raise it.
    EXPECT_EQ(told, 0);
    EXPECT_EQ(dlg_.MessageTexts().size(), 1u);
    EXPECT_TRUE(dlg_.CallsOf(Kind::TimedMessage).empty());
  }
}

// Unlike the ripple frequency, this prompt puts up an error box before it asks again. The queue
// follows that order: the bad answer, the box, then the cancel of the second prompt.
TEST_F(ValueCommandTest, SubstituteFrequencyAsksAgainUntilValidAndCancelLeavesIt) {
  TRzWin& rz = RzWinObj();
  const int32_t before = rz.VarPar.FsubstKHz;
  // Far outside nominal +- tolerance, then cancel.
  dlg_.QueueInput("5000");
  dlg_.QueueMessage(mrOk);  // "Error: Bad input or out of bounds..."
  dlg_.QueueInputCancel();
  form_->miFsubstClick();
  EXPECT_EQ(rz.VarPar.FsubstKHz, before);
  EXPECT_TRUE(unit_.Frames().empty());
  ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_NE(dlg_.MessageTexts()[0].find("Please re-enter."), std::string::npos);
  EXPECT_EQ(dlg_.PendingAnswers(), 0u);
}

TEST_F(ValueCommandTest, WaveformButtonsSendTheWaveformAndShowIt) {
  TRzWin& rz = RzWinObj();
  rz.OptPuls = true;
  struct Row {
    // The number handed to the click handler is also the waveform number kept and sent: 0 for CW,
    // 1 for rectified, 2 for pulsed.
    int tag;
    const char* pressed;
    bool samplEnabled, tsmplEnabled, freqOnlyEnabled;
  };
  // CW comes last on purpose of the part after the loop, which starts from waveform 0 and expects
  // to find it again.
  const Row rows[] = {{1, "sbRect", true, false, false},
                      {2, "sbPuls", true, true, false},
                      {0, "sbCW", false, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pressed);
    // Otherwise the signal text of the previous button could be taken for this one's.
    unit_.ClearReceived();
    form_->sbWaveformClick(row.tag);
    EXPECT_EQ(rz.VarPar.Waveform, row.tag);
    EXPECT_EQ(unit_.Model().VarPar().Waveform, row.tag);
    const auto sig = TextsOf(kCodeSig);
    ASSERT_FALSE(sig.empty());
    // The last text counts, since one click may send the signal parameters more than once.
    EXPECT_EQ(sig.back().rfind("SIG " + std::to_string(row.tag), 0), 0u);
    // Checks all three buttons, so a button that stays pressed beside the new one is caught.
    for (const char* b : {"sbCW", "sbRect", "sbPuls"})
      EXPECT_EQ(form_->Action(b)->isChecked(), std::string(b) == row.pressed) << b;
    EXPECT_EQ(form_->Action("sbSampl")->isEnabled(), row.samplEnabled);
    EXPECT_EQ(form_->Action("sbTsmpl")->isEnabled(), row.tsmplEnabled);
    EXPECT_EQ(form_->Action("sbFreqOnly")->isEnabled(), row.freqOnlyEnabled);
  }
  // A unit that does not take it: the old waveform stays, and so do the buttons.
  unit_.AddFault(UnitFaultSpec(UnitFaultKind::Silence, kCodeSig, 100));
  dlg_.QueueMessage(mrOk);
  // The handler is called directly and no real click toggles the button. Without this line the
  // check that sbRect is released would pass even if the handler did nothing.
  form_->Action("sbRect")->setChecked(true);  // as the click leaves it
  form_->sbWaveformClick(1);
  unit_.ClearFaults();
  EXPECT_EQ(rz.VarPar.Waveform, 0);
  EXPECT_TRUE(form_->Action("sbCW")->isChecked());
  EXPECT_FALSE(form_->Action("sbRect")->isChecked());
}

// The values are put straight into the device object; opening the menu has to rebuild the captions
// from them. Times are kept in microseconds and shown in milliseconds, so 20000 reads "20 ms" and
// 1500 reads "1.5 ms".
TEST_F(ValueCommandTest, RuvexMenuCaptionsFollowTheValues) {
  TRzWin& rz = RzWinObj();
  rz.PtsPerSwp = 321;
  rz.VarPar.FdeltaMHz = 61;
  rz.VarPar.IsCntOn = 1;
  rz.VarPar.FsubstKHz = 2450000;
  rz.VarPar.TcountCw = 20000;
  rz.VarPar.Waveform = 0;
  form_->miRuvexClick();
  // Fetches the action's text anew at each call, so it can be used before and after the second
  // opening. The ampersands in the expected texts are Qt's mnemonic marks.
  auto text = [&](const char* n) { return FromQ(form_->Action(n)->text()); };
  EXPECT_EQ(text("miPtsPerSweep"), "&Points per Sweep  (321)");
  EXPECT_EQ(text("Ftoler1"), "&Freq Toler  (61 MHz)");
  EXPECT_EQ(text("miCntOn"), "C&ounter  (ON)");
  EXPECT_TRUE(form_->Action("miCntOn")->isChecked());
  EXPECT_EQ(text("miCntTime"), "Count &Time CW  (20 ms)");
  EXPECT_EQ(text("miFsubst").rfind("Su&bstit Freq  (2.45", 0), 0u) << text("miFsubst");
  // The same menu item now has to show the rectified count time, from Rectif.TcntUs, in place of
  // the CW one.
  rz.VarPar.Waveform = 1;
  rz.Rectif.TcntUs = 1500;
  rz.Rectif.Bsamples = true;
  form_->miRuvexClick();
  EXPECT_EQ(text("miCntTime"), "Count &Time Rectif  (1.5 ms)");
  EXPECT_FALSE(form_->Action("miPtsPerSweep")->isEnabled());
  EXPECT_EQ(text("miSendSamples"), "Send S&amples  (Cont)");
}

TEST_F(ValueCommandTest, CounterSamplesPreTriggerAndFrequencyOnly) {
  TRzWin& rz = RzWinObj();
  // The counter switch sends the other state with the current time.
  rz.VarPar.IsCntOn = 1;
  form_->miCntOnClick();
  auto xxx = TextsOf(kCodeCounter);
  ASSERT_EQ(xxx.size(), 1u);
  // The state flips from 1 to 0 while the count time goes along unchanged.
  EXPECT_EQ(xxx[0].rfind("XXX " + std::to_string(rz.VarPar.TcountCw) + " 0", 0), 0u) << xxx[0];
  EXPECT_EQ(rz.VarPar.IsCntOn, 0);

  // Pre-trigger points need a sweep.
  form_->n_pretrg = 3;
  // Leaves the last sweep without data, the condition for the refusal. The 3 set before it shows
  // that the handler did not touch the number.
  rz.LastSwp().Init(0);
  dlg_.QueueMessage(mrOk);
  form_->miPreTrgClick();
  EXPECT_EQ(dlg_.MessageTexts().back(), "No data available: make measurement first");
  EXPECT_EQ(form_->n_pretrg, 3);

  // Individual samples of the rectified waveform: on, then off again.
  UseWaveform(1);
  // The argument is the new state: 1 switches the individual samples on, 0 off.
  form_->miSendSamplesItemClick(1);
  EXPECT_TRUE(rz.Rectif.Bsamples);
  EXPECT_TRUE(unit_.Model().Rectif().Bsamples);
  EXPECT_TRUE(form_->Action("sbSampl")->isChecked());
  EXPECT_TRUE(form_->Action("sbPreTrg")->isEnabled());
  // Opening the submenu is what brings its check mark up to date.
  form_->miSendSamplesClick();
  EXPECT_TRUE(form_->Action("miContSamples")->isChecked());
  form_->miSendSamplesItemClick(0);
  EXPECT_FALSE(rz.Rectif.Bsamples);
  EXPECT_FALSE(form_->Action("sbSampl")->isChecked());

  // Frequency-only measurement through its command, with the advice when on.
  UseWaveform(0);
  // Puts the button in the state a click would leave, as the handler is called directly.
  form_->Action("sbFreqOnly")->setChecked(true);
  dlg_.QueueMessage(mrOk);
  form_->sbFreqOnlyClick();
  // The line is asynchronous, so the frames are waited for before they are searched. Other frames
  // may come with the flag command; one match among them is enough.
  ASSERT_TRUE(unit_.WaitFrames(1, 3000));
  bool sent98 = false;
  for (const UnitFrame& f : unit_.Frames()) sent98 = sent98 || f.Code == kCodeFlag98;
  EXPECT_TRUE(sent98);
  const auto texts = dlg_.MessageTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().find("You are advised to close Result Windows"), std::string::npos);
}

// Here a single bad answer ends the command with a box, with no second prompt. The inputs are a
// number too high, a text, and a number too low.
TEST_F(ValueCommandTest, SamplingRateOutOfBoundsIsCancelledWithItsMessage) {
  TRzWin& rz = RzWinObj();
  const int32_t before = rz.VarPar.FsamplCw;
  for (const char* input : {"999M", "abc", "1"}) {
    SCOPED_TRACE(input);
    dlg_.ClearCalls();
    dlg_.QueueInput(input);
    dlg_.QueueMessage(mrOk);
    form_->sbFsmplClick();
    EXPECT_EQ(rz.VarPar.FsamplCw, before);
    ASSERT_FALSE(dlg_.MessageTexts().empty());
    EXPECT_EQ(dlg_.MessageTexts().back(), "Input incorrect or out of bounds - operation cancelled");
  }
  // Covers all three inputs, as the received frames are not cleared between them.
  EXPECT_TRUE(unit_.Frames().empty());
  // Cancel says nothing.
  dlg_.ClearCalls();
  dlg_.QueueInputCancel();
  form_->sbFsmplClick();
  EXPECT_TRUE(dlg_.MessageTexts().empty());
}

}  // namespace
