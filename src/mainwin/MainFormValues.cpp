// The device menu's value commands and the signal tool bar: each value is
// asked in an input box, stored in the device object and sent to the unit;
// the unit's identity gate refuses it, a failed send puts the old value back.

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>
#include <cmath>
#include <cstdio>

#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "device/MeasTimeout.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "mainwin/MainForm.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "shared/InputDialogs.h"
#include "shared/TextFormat.h"

namespace {

// The pattern every value command follows. Gate: the command code the
// identity gate checks; Get/Set reach the value; Send sends the stored value
// and gives the command's result code (0 success); SendReports: the send
// reports its result itself (the waveform setup does). Returns true when a
// new value was sent successfully; then an open measurement setup dialog
// takes the new values.
template <class Get, class Set, class Send>
bool ValueCommand(TUnitSession& S, uint8_t Gate, const std::string& Name, const std::string& Prompt,
                  int32_t Min, int32_t Max, Get get, Set set, Send send, bool SendReports = false) {
  // The gate is asked before the input box opens, so the user is not made to type a value that
  // would then be refused.
  if (S.Link().CommandDisabled(Gate)) {
    ReportCommandResult(Name, TCmdResult::Disabled);
    return false;
  }
  const int32_t old = get();
  const int32_t v = InputIntInRange(Prompt, old, Min, Max);
  // An unchanged value counts as nothing to do: no send, no report, and false for the caller.
  if (v == old) return false;
  set(v);
  // The new value has to be stored before this call, because the send callbacks read it from the
  // device object and not from a parameter.
  const int r = send();
  // Putting the old value back keeps the device object from claiming a setting whose send failed.
  if (r != 0) set(old);
  // Skipped when the send shows its own result; otherwise the user would get two messages for one
  // command.
  if (!SendReports) ReportCommandResult(Name, r);
  if (r == 0) emit S.Events.MeasSetupSent();
  return r == 0;
}

// Accept-level bits of the packed trigger word: rectified bits 0-6, pulsed
// bits 7-13.
int AccLvlShift(int Waveform) { return Waveform == wfPulsed ? 7 : 0; }

// Prints up to three decimals without trailing zeros: 1.25 gives "1.250" and then "1.25", while 2
// gives "2.000", "2." and finally "2".
std::string Fmt3(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The decimal point ends the zero trimming above, so the zeros of a whole number such as 100
  // survive; only the bare point is left to remove.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// Builds the value rows of the device menu, then attaches handlers to tool bar actions that must
// already exist. Names have to be set here, since miRuvexClick and miSendSamplesClick find the
// rows through them.
void TForm1::CreateValueRows(QMenu* Ruvex) {
  auto row = [this, Ruvex](const char* name, const char* caption, void (TForm1::*handler)()) {
    QAction* a = Ruvex->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };
  QMenu* samples = Ruvex->addMenu("Send S&amples");
  samples->setObjectName("miSendSamples");
  // The submenu's own row carries the name too, because miRuvexClick changes the caption and
  // visibility of that row through Action.
  samples->menuAction()->setObjectName("miSendSamples");
  connect(samples, &QMenu::aboutToShow, this, [this] { miSendSamplesClick(); });
  const std::pair<const char*, const char*> sampleItems[] = {
      {"miNoSamples", "&No"}, {"miContSamples", "&Continuous"}, {"miOneShotSamples", "&Single Shot"}};
  // The tag is the position in the table: 0 for none, 1 for continuous, 2 for single shot.
  // miSendSamplesItemClick and the name list in miSendSamplesClick rely on the same order.
  for (int tag = 0; tag < 3; ++tag) {
    QAction* a = samples->addAction(QString::fromUtf8(sampleItems[tag].second));
    a->setObjectName(sampleItems[tag].first);
    a->setCheckable(true);
    a->setProperty("tag", tag);
    connect(a, &QAction::triggered, this, [this, tag] { miSendSamplesItemClick(tag); });
  }
  row("miLineFre", "Ripple &Frequency...", &TForm1::miLineFreClick);
  row("miPeriods", "P&eriods...", &TForm1::miPeriodsClick);
  row("miTsampl", "Sampling T&ime...", &TForm1::miTsamplClick);
  row("miTmax", "Ma&x Period...", &TForm1::miTmaxClick);
  row("miSamples", "Sample &Count...", &TForm1::miSamplesClick);
  row("miPreTrg", "Pre-tri&gger Points...", &TForm1::miPreTrgClick);
  row("miTrgLvl", "Trigger &Level...", &TForm1::miTrgLvlClick);
  row("miAccLvl", "A&ccept Level...", &TForm1::miAccLvlClick);
  row("miFreeRun", "Free R&un", &TForm1::miFreeRunClick)->setCheckable(true);
  Ruvex->addSeparator();
  row("miPtsPerSweep", "&Points per Sweep", &TForm1::miPtsPerSweepClick);
  row("PlaneExt1", "Plane &Ext", &TForm1::PlaneExt1Click);
  row("miCntOn", "C&ounter", &TForm1::miCntOnClick)->setCheckable(true);
  row("miCntTime", "Count &Time", &TForm1::miCntTimeClick);
  row("Ftoler1", "&Freq Toler", &TForm1::Ftoler1Click);
  row("miFsubst", "Su&bstit Freq", &TForm1::miFsubstClick);
  connect(Ruvex, &QMenu::aboutToShow, this, [this] { miRuvexClick(); });

  // The signal tool bar and the value buttons of the development tool bar.
  auto button = [this](const char* name, auto fn) {
    // An action that was not created is skipped, so a missing button does not stop the rest from
    // being connected.
    if (QAction* a = Action(name)) connect(a, &QAction::triggered, this, fn);
  };
  button("sbCW", [this] { sbWaveformClick(0); });
  button("sbRect", [this] { sbWaveformClick(1); });
  button("sbPuls", [this] { sbWaveformClick(2); });
  button("sbSampl", [this] { sbSamplClick(); });
  // miPreTrgClick does not refresh the tool bar itself, so the button does it afterwards. The
  // other buttons with a two-step handler follow the same pattern; miFreeRunClick does its own
  // refresh.
  button("sbPreTrg", [this] {
    miPreTrgClick();
    ShowWaveformButtons();
  });
  button("sbTrgLvl", [this] {
    miTrgLvlClick();
    ShowWaveformButtons();
  });
  button("sbFreeRun", [this] { miFreeRunClick(); });
  button("sbTsmpl", [this] {
    miTsamplClick();
    ShowWaveformButtons();
  });
  button("sbNsampl", [this] {
    miSamplesClick();
    ShowWaveformButtons();
  });
  button("sbFreqOnly", [this] { sbFreqOnlyClick(); });
  button("sbPoints", [this] {
    miPtsPerSweepClick();
    ShowWaveformButtons();
  });
  button("sbFsmpl", [this] { sbFsmplClick(); });
  button("sbPlaneExt", [this] { PlaneExt1Click(); });
  // Buttons that only start a command are not latched.
  for (const char* name : {"sbPreTrg", "sbTrgLvl", "sbTsmpl", "sbNsampl", "sbPoints"})
    if (QAction* a = Action(name)) a->setCheckable(false);
}

// Sends the same signal as a successful ValueCommand, for the handlers that talk to the link
// without that template.
void TForm1::RefreshMeasSetupWindow() { emit Session_.Events.MeasSetupSent(); }

// ---- device menu captions -----------------------------------------------------------

void TForm1::miRuvexClick() {
  const TRzWin& rz = Session_.Rz;
  const TVarPar& vp = rz.VarPar;
  auto text = [this](const char* name, const std::string& caption) {
    if (QAction* a = Action(name)) a->setText(ToQ(caption));
  };
  const int wf = vp.Waveform;
  // Each sampled waveform has its own flag, and only the flag of the current waveform counts. In
  // CW the result is false whatever the two flags hold.
  const bool samples =
      (wf == wfRectified && rz.Rectif.Bsamples) || (wf == wfPulsed && rz.Pulsed.Bsamples);
  text("PlaneExt1", "Plane &Ext  (" + rz.PlaneExt().Msg() + ")");
  text("miPtsPerSweep", "&Points per Sweep  (" + std::to_string(rz.PtsPerSwp) + ")");
  // The number of points per sweep cannot be chosen while samples are being sent.
  if (QAction* a = Action("miPtsPerSweep")) a->setEnabled(!samples);
  static const char* const kWfNames[] = {"CW", "Rectified", "Pulsed"};
  // A waveform above 2 falls back to "CW" so that the table is not read past its end. Cutting to
  // six letters turns "Rectified" into "Rectif" and leaves "Pulsed" whole.
  const std::string wfName = std::string(kWfNames[wf <= 2 ? wf : 0]).substr(0, 6);
  // The count time is kept separately for each waveform; the CW value is the default and the two
  // sampled waveforms replace it.
  int32_t tcount = vp.TcountCw;
  if (wf == wfRectified) tcount = rz.Rectif.TcntUs;
  if (wf == wfPulsed) tcount = rz.Pulsed.TcntUs;
  text("miCntTime", "Count &Time " + wfName + "  (" + UsToText(tcount) + ")");
  text("Ftoler1", "&Freq Toler  (" + std::to_string(vp.FdeltaMHz) + " MHz)");
  if (QAction* a = Action("miCntOn")) {
    a->setCheckable(true);
    a->setChecked(vp.IsCntOn == 1);
    a->setText(ToQ(std::string("C&ounter  (") + (vp.IsCntOn == 1 ? "ON" : "OFF") + ")"));
  }
  text("miPowCal", "&Pow Cal Factor  (" + Fmt3(rz.UserPowCorr) + ")");
  // The value is kept in kHz and the text function is given units of 10 Hz, hence the factor 100:
  // 2450000 kHz becomes 245000000. Widening to 64 bits first keeps the product from overflowing.
  text("miFsubst", "Su&bstit Freq  (" + FreqToTextUnit(int64_t{vp.FsubstKHz} * 100, false) + ")");
  if (QAction* a = Action("miBilinTransf")) {
    a->setCheckable(true);
    a->setChecked(rz.BiTr().GetActive());
  }
  if (QAction* a = Action("miSendSamples")) {
    // Samples exist only for the rectified and pulsed waveforms, so the row disappears in CW.
    a->setVisible(wf != wfNone);
    const bool oneShot = Action("sbOneShot") && Action("sbOneShot")->isChecked();
    // No samples takes precedence: a latched one-shot button shows as "1x" only while samples are
    // on.
    a->setText(ToQ(std::string("Send S&amples  (") + (!samples ? "No" : oneShot ? "1x" : "Cont") +
                   ")"));
  }
  if (QAction* a = Action("miFreeRun")) a->setChecked(rz.TrgMethod == 0);
}

// ---- rectified and pulsed sampling values ---------------------------------------------

void TForm1::miLineFreClick() {
  TRzWin& rz = Session_.Rz;
  // The limits fit the 16-bit field, so the cast loses nothing. The final true says that
  // RzSendWform_Msg reports the result itself.
  ValueCommand(
      Session_, kCodeSig, "Ripple Frequency", "Enter microwave power ripple frequency [Hz]", 1,
      10000, [&] { return int32_t{rz.Rectif.RippleFreq}; },
      [&](int32_t v) { rz.Rectif.RippleFreq = static_cast<uint16_t>(v); },
      [&] { return RzSendWform_Msg(-1, true, true, "Ripple Frequency"); },
      true);
}

void TForm1::miPeriodsClick() {
  TRzWin& rz = Session_.Rz;
  ValueCommand(
      Session_, kCodeSig, "Periods", "Number of power line signal periods to sample", 1, 1000,
      [&] { return int32_t{rz.Rectif.Periods}; },
      [&](int32_t v) { rz.Rectif.Periods = static_cast<uint16_t>(v); },
      [&] { return RzSendWform_Msg(-1, true, true, "Periods"); },
      true);
}

void TForm1::miTsamplClick() {
  TRzWin& rz = Session_.Rz;
  // The value is in microseconds, so the range runs from 10 us to 10 seconds.
  ValueCommand(
      Session_, kCodeSig, "Sampling Time",
      "Note: the value may be modified by software.\r\n\r\nSampling time in microseconds", 10,
      10000000, [&] { return rz.Pulsed.TsamplUs; }, [&](int32_t v) { rz.Pulsed.TsamplUs = v; },
      [&] { return RzSendWform_Msg(-1, true, true, "Sampling Time"); },
      true);
}

void TForm1::miTmaxClick() {
  TRzWin& rz = Session_.Rz;
  ValueCommand(
      Session_, kCodeSig, "Max Period",
      "Maximum expected time in milliseconds between two consecutive pulses", 1, 10000,
      [&] { return int32_t{rz.Pulsed.TmaxMs}; },
      [&](int32_t v) { rz.Pulsed.TmaxMs = static_cast<uint16_t>(v); },
      [&] { return RzSendWform_Msg(-1, true, true, "Max Period"); },
      true);
}

// The meaning of the count depends on the waveform: samples per waveform for rectified and pulsed,
// voltage averaging for CW. The two go to the unit by different commands with different gates.
void TForm1::miSamplesClick() {
  TRzWin& rz = Session_.Rz;
  const int wf = rz.VarPar.Waveform;
  if (wf == wfRectified || wf == wfPulsed) {
    // Binding the field once makes reading, storing and putting back work on the same waveform's
    // count.
    uint16_t& n = wf == wfRectified ? rz.Rectif.Nvzoriek : rz.Pulsed.Nvzoriek;
    const std::string prompt =
        std::string("Note: the value may be modified by software.\r\n\r\nNumber of samples for ") +
        (wf == wfRectified ? "Rectified" : "Pulsed") + " waveform";
    // The upper limit is raised to at least 21, so the range cannot turn upside down: a device
    // maximum of 10 would give 21 to 21. The timeout is worked out inside the send callback, when
    // the new count is already stored.
    ValueCommand(
        Session_, kCodeSig, "Sample Count", prompt, 21, std::max<int32_t>(21, rz.GetMaxSamples()),
        [&] { return int32_t{n}; }, [&](int32_t v) { n = static_cast<uint16_t>(v); },
        [&] { return RzSendWform_Msg(MeasTimeoutMs(rz, -1), true, true, "Sample Count"); },
      true);
  } else {
    TUnitLink& link = Session_.Link();
    // The averaging command carries Vrpt and Trpt together, so the unchanged Trpt is sent along.
    // It shows no result itself, so ValueCommand reports it.
    const bool sent = ValueCommand(
        Session_, kCodeAveraging, "Voltage Averaging",
        "Voltage measurement averaging for CW signal", 1, 4095,
        [&] { return int32_t{rz.VarPar.Vrpt}; },
        [&](int32_t v) { rz.VarPar.Vrpt = static_cast<uint16_t>(v); },
        [&] { return ResultCode(link.SendAveraging(rz.VarPar.Vrpt, rz.VarPar.Trpt, true)); });
    // Blanking happens only when a new averaging value reached the unit; a refused, unchanged or
    // failed entry leaves the display alone.
    if (sent) BlankAll();
  }
  RefreshXaxis();
}

void TForm1::miTrgLvlClick() {
  TRzWin& rz = Session_.Rz;
  ValueCommand(
      Session_, kCodeSig, "Trigger Level", "Trigger level", 0, 100,
      [&] { return int32_t{rz.VarPar.MinMaxTrgLvl}; },
      [&](int32_t v) { rz.VarPar.MinMaxTrgLvl = static_cast<uint8_t>(v); },
      [&] { return RzSendWform_Msg(-1, true, true, "Trigger Level"); },
      true);
}

// Edits one of the two accept levels packed into a single word. Any waveform other than pulsed
// works on the rectified level, and the prompt names it accordingly.
void TForm1::miAccLvlClick() {
  TRzWin& rz = Session_.Rz;
  const int wf = rz.VarPar.Waveform;
  const int shift = AccLvlShift(wf);
  uint16_t& word = rz.VarPar.TrgMeth_AccLvl;
  const std::string prompt =
      std::string("Only samples higher than Accept Level as % of Peak Value\r\nare taken for "
                  "reflection coefficient computations\r\n\r\nAccept Level [%] for ") +
      (wf == wfPulsed ? "Pulsed" : "Rectified") + " waveform";
  ValueCommand(
      Session_, kCodeSig, "Accept Level", prompt, 0, 100,
      [&] { return static_cast<int32_t>((word >> shift) & 0x7F); },
      [&](int32_t v) {
        // Clears the seven bits of one level and writes the new value there, leaving the other
        // level and the top two bits untouched. For pulsed, 50 shifted by 7 is 0x1900, so 0x8014
        // becomes 0x9914 and the rectified level stays 20.
        word = static_cast<uint16_t>((word & ~(0x7F << shift)) | ((v & 0x7F) << shift));
      },
      [&] { return RzSendWform_Msg(-1, true, true, "Accept Level"); },
      true);
}

// ---- counter ----------------------------------------------------------------------------

void TForm1::miCntOnClick() {
  TUnitLink& link = Session_.Link();
  if (link.CommandDisabled(kCodeCounter)) {
    ReportCommandResult("Counter ON/OFF", TCmdResult::Disabled);
    return;
  }
  TVarPar& vp = Session_.Rz.VarPar;
  // The counter command carries the time and the switch together, so the present CW time goes
  // along with the inverted flag.
  const TCmdResult r = link.SendCounterSetup(vp.TcountCw, vp.IsCntOn == 0, true);
  if (r != TCmdResult::Ok) Beep();
  RefreshMeasSetupWindow();
  // Redraws caption and check mark from the stored flag, because Qt has already flipped the mark
  // on the click, whether or not the send succeeded.
  miRuvexClick();
}

// In CW the time belongs to the counter command. For the sampled waveforms it is part of the
// waveform setup, so it has another gate and another send, and a field of its own for each
// waveform.
void TForm1::miCntTimeClick() {
  TRzWin& rz = Session_.Rz;
  const int wf = rz.VarPar.Waveform;
  if (wf == wfNone) {
    TUnitLink& link = Session_.Link();
    const std::string prompt =
        "Recommended min count time for full accuracy:  " +
        UsToText(rz.GetTcountMinRecommended_us()) +
        "\r\nMax value - automatically used if exceeded:  " + UsToText(1000000) +
        "\r\n\r\nFrequency counting time in microseconds for CW mode";
    ValueCommand(
        Session_, kCodeCounter, "Count Time", prompt, 16, 1000000,
        [&] { return rz.VarPar.TcountCw; }, [&](int32_t v) { rz.VarPar.TcountCw = v; },
        [&] {
          // The counter's on or off state is sent unchanged, so setting the time does not switch
          // the counter.
          return ResultCode(link.SendCounterSetup(rz.VarPar.TcountCw, rz.VarPar.IsCntOn != 0,
                                                  true));
        });
    return;
  }
  std::string prompt;
  // Points to the count time that the shared command at the end reads and writes: pulsed unless
  // the rectified branch redirects it.
  int32_t* field = &rz.Pulsed.TcntUs;
  if (wf == wfRectified) {
    field = &rz.Rectif.TcntUs;
    // Keeps the divisions below from dividing by zero when no ripple frequency is set.
    const int32_t ripple = std::max<int32_t>(1, rz.Rectif.RippleFreq);
    // One ripple period becomes the value offered in the box. At 120 Hz that is 1000000 / 120 =
    // 8333 us, and the recommended maximum in the prompt is 375000 / 120 = 3125 us.
    rz.Rectif.TcntUs = 1000000 / ripple;
    prompt = "Note: Ripple Period = " + UsToText(1000000 / ripple) +
             "\r\nRecommended max. counting time: " + UsToText(375000 / ripple) +
             "\r\n\r\nFrequency counting time in microseconds for Rectified waveform";
  } else {
    prompt = "Frequency counting time in microseconds for Pulsed waveform";
  }
  ValueCommand(
      Session_, kCodeSig, "Count Time", prompt, 16, 1000000, [&] { return *field; },
      [&](int32_t v) { *field = v; },
      [&] { return RzSendWform_Msg(-1, true, true, "Count Time"); },
      true);
}

// ---- frequencies --------------------------------------------------------------------------

void TForm1::Ftoler1Click() {
  const std::string name = "Set Frequency Tolerance";
  TUnitLink& link = Session_.Link();
  if (link.CommandDisabled(kCodeFreqSpan)) {
    ReportCommandResult(name, TCmdResult::Disabled);
    return;
  }
  TRzWin& rz = Session_.Rz;
  // Frequencies in units of 10 Hz.
  const int32_t old = rz.VarPar.FdeltaMHz;
  // Converts the nominal frequency from kHz to units of 10 Hz, and uses at least 10000 units, that
  // is 100 kHz, when the nominal is missing or tiny.
  const int32_t nominal = std::max<int32_t>(10000, rz.FixPar.FnominKHz * 100);
  bool bad = false;
  const int32_t f = InputFrequency(
      "Enter maximum deviation of counted frequency from nominal\r\nto be accepted as valid",
      old * 100000, 10000, bad, 1, nominal);
  // One MHz is 100000 units of 10 Hz, and the tolerance is kept in whole MHz, so the entry is
  // rounded: 1260000 units are 12.6 MHz and become 13.
  const int32_t mhz = static_cast<int32_t>(std::lround(f / 100000.0));
  // The comparison comes after rounding, so an entry that rounds to the present tolerance sends
  // nothing: 10.4 MHz against a stored 10 is no change.
  if (mhz == old) return;
  const TCmdResult r = link.SendFrequencyParam(kCodeFreqSpan, mhz, true);
  if (r != TCmdResult::Ok)
    rz.VarPar.FdeltaMHz = static_cast<uint16_t>(old);
  else
    RefreshMeasSetupWindow();
  ReportCommandResult(name, r);
}

void TForm1::miFsubstClick() {
  const std::string name = "Set Substitute Frequency";
  TUnitLink& link = Session_.Link();
  if (link.CommandDisabled(kCodeFreqSubst)) {
    ReportCommandResult(name, TCmdResult::Disabled);
    return;
  }
  TRzWin& rz = Session_.Rz;
  // The substitute frequency is kept in kHz and asked in units of 10 Hz.
  const int32_t old = rz.VarPar.FsubstKHz;
  // The window is computed in 64 bits and then clamped to what a 32-bit value can hold. A nominal
  // of 2450000 kHz with a tolerance of 50 MHz gives 240000000 to 250000000, that is 2400 to 2500
  // MHz.
  const int64_t nominal = int64_t{rz.FixPar.FnominKHz} * 100;
  const int64_t delta = int64_t{rz.VarPar.FdeltaMHz} * 100000;
  const int32_t lo = static_cast<int32_t>(std::max<int64_t>(0, nominal - delta));
  const int32_t hi = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, nominal + delta));
  bool cancelled = false;
  const int32_t f = InputFreqUntilValid(
      "Enter substitute frequency Ruvex should send\r\nin case of disabled counter", old * 100, lo,
      hi, false, cancelled);
  if (cancelled) return;
  // Back to kHz by whole division, which drops anything finer than 1 kHz: 245000050 becomes
  // 2450000.
  const int32_t v = f / 100;
  if (v == old) return;
  const TCmdResult r = link.SendFrequencyParam(kCodeFreqSubst, v, true);
  if (r != TCmdResult::Ok)
    rz.VarPar.FsubstKHz = old;
  else
    RefreshMeasSetupWindow();
  ReportCommandResult(name, r);
}

void TForm1::sbFsmplClick() {
  TRzWin& rz = Session_.Rz;
  // Shows the present rate as the button's caption and releases the button. Each way out of this
  // handler calls it, since a click may have left the button latched.
  auto showRate = [this, &rz] {
    if (QAction* a = Action("sbFsmpl")) {
      a->setText(ToQ(FreqIntToText(rz.VarPar.FsamplCw, false)));
      a->setChecked(false);
    }
  };
  // The rate applies to the CW signal only; with another waveform a click just restores the
  // button.
  if (rz.VarPar.Waveform != wfNone) {
    showRate();
    return;
  }
  const std::string name = "CW Signal Sampling Rate";
  TUnitLink& link = Session_.Link();
  if (link.CommandDisabled(kCodeFreqSampl)) {
    ReportCommandResult(name, TCmdResult::Disabled);
    showRate();
    return;
  }
  const int32_t old = rz.VarPar.FsamplCw;
  bool bad = false, cancelled = false;
  const int32_t f = InputFreqInRange(
      "Note: the value may be modified by software.\r\n\r\nEnter sampling rate for CW signal "
      "waveform",
      old, 10, bad, 0, std::max<int32_t>(10, rz.FixPar.FmaxSmpl), &cancelled);
  // Getting the old rate back can mean no change, a cancelled box or a bad entry. Only a bad entry
  // that was not cancelled deserves the message.
  if (f == old) {
    if (bad && !cancelled) ShowMessage("Input incorrect or out of bounds - operation cancelled");
    showRate();
    return;
  }
  const TCmdResult r = link.SendFrequencyParam(kCodeFreqSampl, f, true);
  if (r != TCmdResult::Ok)
    rz.VarPar.FsamplCw = old;
  else
    RefreshMeasSetupWindow();
  ReportCommandResult(name, r);
  showRate();
}

// ---- triggering and sweep --------------------------------------------------------------------

void TForm1::miPreTrgClick() {
  TOneSweep& last = Session_.Rz.LastSwp();
  // Without points the upper limit below would be negative, so the handler stops here.
  if (last.Count() <= 0) {
    ShowMessage("No data available: make measurement first");
    return;
  }
  // This is a display setting: nothing is sent to the unit. At least one point stays after the
  // trigger, so with 200 points the limit is 199.
  n_pretrg = InputIntInRange("Points to show before triggering event", n_pretrg, 0,
                             last.Count() - 1);
}

void TForm1::miFreeRunClick() {
  TRzWin& rz = Session_.Rz;
  const TTrgMethod old = rz.TrgMethod;
  // Method 0 is free run. Leaving it selects method 1, and any other method goes back to 0.
  rz.TrgMethod = old == 0 ? 1 : 0;
  if (RzSendWform_Msg(-1, true, true, "Free Run") != 0) rz.TrgMethod = old;
  // Has to come after the possible return to the old method, so that the top bits of the packed
  // word agree with the method finally kept. The accept levels lie below them in bits 0 to 13.
  SetTop2Bits(rz.TrgMethod, rz.VarPar.TrgMeth_AccLvl);
  ShowWaveformButtons();
}

void TForm1::miPtsPerSweepClick() {
  TRzWin& rz = Session_.Rz;
  rz.PtsPerSwp = InputIntInRange("Number of points per sweep", rz.PtsPerSwp, 1, 20001);
  // The last sweep keeps its own wanted count, so it must be told before the axis is refreshed.
  // Nothing is sent to the unit here.
  rz.LastSwp().SetNwanted(rz.PtsPerSwp);
  RefreshXaxis();
}

void TForm1::PlaneExt1Click() {
  TRzWin& rz = Session_.Rz;
  double mult = 1;
  char suffix = ' ';
  const double x =
      InputRealScaled("Measurement plane extension (mm)", mult, suffix, rz.PlaneExt().GetExtension());
  // An input that does not end in a finite number leaves the extension as it was; the windows and
  // the hint are refreshed all the same.
  if (std::isfinite(x)) rz.PlaneExt().SetExtension(x);
  // The result window and the tuner picture are each refreshed only if they exist.
  if (auto* res = FormAs<IResultWindow>(TFormId::RvResForm)) res->ShowResults(rz.Res);
  if (auto* pic = FormAs<ITunerPicture>(TFormId::Tpic)) pic->RefreshPicture();
  SetHint("sbPlaneExt", "Plane extension  (" + rz.PlaneExt().Msg() + ")|");
  if (QAction* a = Action("sbPlaneExt")) a->setChecked(false);
}

// ---- waveform -----------------------------------------------------------------------------

void TForm1::sbWaveformClick(int Tag) {
  TRzWin& rz = Session_.Rz;
  const TWaveform old = rz.VarPar.Waveform;
  // The device object has the last word on the waveform, so the one stored may differ from the
  // button pressed. The lines below test the stored one, not Tag.
  rz.VarPar.Waveform = rz.AdjustWaveform(static_cast<TWaveform>(Tag));
  // Clears the displays before the commands go out, so readings taken with the former waveform do
  // not stay on view.
  BlankAll();
  TUnitLink& link = Session_.Link();
  // Averaging and the sampling rate matter only in CW, so they are sent only then; the counter
  // setup goes out for every waveform.
  if (rz.VarPar.Waveform == wfNone) link.SendAveraging(rz.VarPar.Vrpt, rz.VarPar.Trpt, true);
  if (rz.VarPar.Waveform == wfNone) link.SendFrequencyParam(kCodeFreqSampl, rz.VarPar.FsamplCw, true);
  link.SendCounterSetup(rz.VarPar.TcountCw, rz.VarPar.IsCntOn != 0, true);
  // The result of this send decides whether the new waveform stays. The buttons are redrawn
  // afterwards and so show the one that was kept.
  if (RzSendWform_Msg(MeasTimeoutMs(rz, -1), true, true, "Waveform") != 0) rz.VarPar.Waveform = old;
  ShowWaveformButtons();
}

void TForm1::sbFreqOnlyClick() {
  QAction* b = Action("sbFreqOnly");
  bool on = b && b->isChecked();
  // The click has already flipped the button, so its state is the wish. It is kept apart from the
  // variable handed to the link.
  const bool wanted = on;
  const TCmdResult r = Session_.Link().QueryFlag98(on);
  ReportCommandResult("Set Frequency Profile Measurement", r);
  // After success the button shows the flag as it stands after the call; after a failure it
  // returns to its position before the click.
  if (b) b->setChecked(r == TCmdResult::Ok ? on : !wanted);
  if (r == TCmdResult::Ok && on)
    ShowMessage(
        "    You are advised to close Result Windows: updating them is excessively "
        "time-consuming.\r\n    For the same reason, you may wish to close all graphical displays "
        "except Freq display.");
}

void TForm1::miSendSamplesItemClick(int Tag) {
  TRzWin& rz = Session_.Rz;
  const int wf = rz.VarPar.Waveform;
  QAction* oneShot = Action("sbOneShot");
  const bool oldOneShot = oneShot && oneShot->isChecked();
  // Tag 1 releases the one-shot button and tag 2 latches it, while tag 0 leaves it alone, so the
  // choice is remembered while samples are off.
  if (oneShot) {
    if (Tag == 1) oneShot->setChecked(false);
    if (Tag == 2) oneShot->setChecked(true);
  }
  if (wf == wfRectified || wf == wfPulsed) {
    bool& b = wf == wfRectified ? rz.Rectif.Bsamples : rz.Pulsed.Bsamples;
    const bool old = b;
    b = Tag != 0;
    // Going from continuous to single shot leaves the flag true, so only the button changes and
    // nothing is sent. If a send fails, both the flag and the button go back, otherwise they would
    // disagree.
    if (b != old &&
        RzSendWform_Msg(MeasTimeoutMs(rz, -1), true, true, "Send Samples ON/OFF") != 0) {
      b = old;
      if (oneShot) oneShot->setChecked(oldOneShot);
    }
  }
  ShowWaveformButtons();
}

void TForm1::sbSamplClick() {
  QAction* b = Action("sbSampl");
  QAction* oneShot = Action("sbOneShot");
  int tag = 0;
  // The button has already toggled when this runs: released means 0, latched means 2 or 1
  // depending on the one-shot button.
  if (b && b->isChecked()) tag = oneShot && oneShot->isChecked() ? 2 : 1;
  miSendSamplesItemClick(tag);
}

void TForm1::miSendSamplesClick() {
  const TRzWin& rz = Session_.Rz;
  const int wf = rz.VarPar.Waveform;
  const bool samples =
      (wf == wfRectified && rz.Rectif.Bsamples) || (wf == wfPulsed && rz.Pulsed.Bsamples);
  const bool oneShot = Action("sbOneShot") && Action("sbOneShot")->isChecked();
  // Turns the two states into the item index used by the tags. The three items are not grouped in
  // Qt, so setting all of them here is what leaves exactly one checked.
  const int state = !samples ? 0 : oneShot ? 2 : 1;
  const char* const names[] = {"miNoSamples", "miContSamples", "miOneShotSamples"};
  for (int i = 0; i < 3; ++i)
    if (QAction* a = Action(names[i])) a->setChecked(i == state);
}
