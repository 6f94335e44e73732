// The result panel, the small results window, the data log window and the
// display window's dialogs: texts for edge values, states, the dialogs'
// working copies.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "charts/DisplayTestUtil.h"
#include "charts/DlgAtr.h"
#include "charts/DlgRvScl.h"
#include "charts/LogFrm.h"
#include "charts/ResultTexts.h"
#include "charts/RvResFrm.h"
#include "common/KeepVisualStyle.h"
#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/MeasRecord.h"
#include "device/UnitSession.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Tone.h"
#include "platform/VisualStyle.h"

namespace {

// The unit number decides how the power is shown: 0 in watts with a prefix, 1 in dBm, 2 in dBW, 3
// and 4 as a ratio to the incident power. 1 W is 10 log10(1 / 0.001) = 30 dBm, and 1 of 10 is -10
// dB. With a zero reference the ratio is an error, while p = 0 against 10 gives -oo.
TEST(ResultTexts, PowersInEveryUnit) {
  struct Case {
    double p, pi;
    TPunit u;
    TPowerText text;
  } cases[] = {
      {1234.56, 1234.56, 0, {"1.235", "kW"}},
      {0.0004, 1, 0, {"400", "uW"}},
      {5e-10, 1, 0, {"0", "nW"}},
      {2e9, 2e9, 0, {"oo", "  "}},
      {12.5, 12.5, 0, {"12.5", "W"}},
      {0.0123456, 1, 0, {"12.35", "mW"}},
      {1, 1, 1, {"  30.00", "dBm"}},
      {0, 1, 1, {"-oo", "dBm"}},
      {100, 1, 2, {"  20.00", "dBW"}},
      {5, 0, 3, {"Error", "dB"}},
      {0, 0, 3, {"Error", "dB"}},
      {0, 10, 3, {"-oo", "dB"}},
      {-1, 10, 3, {"Error", "dB"}},
      {1, 10, 3, {" -10.00", "dB"}},
      {5, 0, 4, {"Error", "%"}},
      {2.5, 10, 4, {"   25.0", "%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(PowerText(c.p, c.u, c.pi), c.text) << c.u;
  }
}

// The magnitude 0.5 is 20 log10(0.5) = -6.02 in dB and (1 + 0.5) / (1 - 0.5) = 3 as SWR. The ends
// are given as texts, because the logarithm of 0 and the SWR of 1 have no finite value.
TEST(ResultTexts, ReflectionUnits) {
  struct Case {
    TRunit u;
    double x;
    const char* text;
  } cases[] = {
      {0, 0.5, "  0.500"}, {1, 0, "-oo"},         {1, 0.5, "  -6.02"},
      {2, 0.5, "   3.00"}, {2, 1, "+oo"},         {3, 0.1234, "  12.34"},
      {4, 0.1234, "  123.4"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertToStr(c.u, c.x), c.text) << c.u << " " << c.x;
  EXPECT_STREQ(RunitText(2), "SWR");
}

// A full record for the tests to alter. Input and load carry different values, Mag_m 0.1234 and
// Mag_z 0.5, so the text tells which of them is shown. The absorbed power is the difference 1000 -
// 15.2.
THresults Measurement() {
  THresults r;
  r.je_rz = r.rz_ok = true;
  r.FreD = 2.45e9;
  r.Mag_m = 0.1234;
  r.Pha_m = -45.04;
  r.Mag_z = 0.5;
  r.Pha_z = 10;
  r.Pinc = 1000;
  r.Prfl = 15.2;
  r.Pabs = 984.8;
  r.Temp = 25;
  r.ErrByte = 5;
  return r;
}

class ResultWindowsTest : public DisplayTest {
 protected:
  TUnitSession s;
};

TEST_F(ResultWindowsTest, ResultPanelTexts) {
  // The frequency status depends on this flag: with it set the record counts as Valid, and cleared
  // further down it turns into Cnt OFF.
  s.Rz.VarPar.IsCntOn = 1;
  TRvResForm f(s);
  EXPECT_EQ(f.Text("lbErr"), "No data");
  EXPECT_EQ(f.Text("lbPstatus"), "No data");
  EXPECT_EQ(f.Text("lbPincUnit"), "W");
  THresults r = Measurement();
  f.Napln(&r);
  EXPECT_EQ(f.Text("lbMag"), "  0.123");
  EXPECT_EQ(f.Text("lbPhase"), " -45.0");
  EXPECT_EQ(f.Text("lbFreq"), "2450.00");
  EXPECT_EQ(f.Text("lbFstatus"), "Valid");
  EXPECT_EQ(f.Lamp("pFreLed"), QColor(Qt::green));
  EXPECT_EQ(f.Text("lbPinc"), "1");
  EXPECT_EQ(f.Text("lbPincUnit"), "kW");
  EXPECT_EQ(f.Text("lbPrefl"), "15.2");
  // The error byte is shown in three decimal digits and as eight bits: 5 is 4 + 1.
  EXPECT_EQ(f.Text("lbErr"), "005=00000101");
  EXPECT_EQ(f.Text("lbTemp"), "25.0");
  f.ToggleTunit();
  // 25 C is 25 * 9 / 5 + 32 = 77 F; the text changes at once, without a new record.
  EXPECT_EQ(f.Text("lbTemp"), "77.0");
  EXPECT_EQ(f.Text("lbTunit"), "F");
  // Zero incident power in the ratio units.
  r.Pinc = 0;
  r.Prfl = 0;
  // In the order incident, reflected, absorbed. The last two are ratios to the incident power,
  // which is zero here.
  f.PowUnits = {0, 3, 4};
  f.Napln(&r);
  EXPECT_EQ(f.Text("lbPrefl"), "Error");
  EXPECT_EQ(f.Text("lbPreflUnit"), "dB");
  EXPECT_EQ(f.Text("lbPabs"), "Error");
  EXPECT_EQ(f.Text("lbPabsUnit"), "%");
  // With both flags set the low signal wins over the overflow.
  r.LowSignal = r.Oflow = true;
  f.Napln(&r);
  EXPECT_EQ(f.Text("lbPstatus"), "Low");
  s.Rz.VarPar.IsCntOn = 0;
  f.Napln(&r);
  EXPECT_EQ(f.Text("lbFstatus"), "Cnt OFF");
  f.SetShowLoad(true);
  EXPECT_EQ(f.Text("lbMag"), "  0.123");  // the values follow with the next record
  f.Napln(&r);
  EXPECT_EQ(f.Text("lbMag"), "  0.500");
  f.Napln(nullptr);
  EXPECT_EQ(f.Text("lbMag"), "");
  EXPECT_EQ(f.Text("lbTstatus"), "No data");
}

TEST_F(ResultWindowsTest, SmallWindowColoursAndCaption) {
  s.Rz.VarPar.IsCntOn = 1;
  TRvSmallFrm f(s);
  EXPECT_EQ(f.windowTitle(), "Input");
  f.SetShowLoad(true);
  EXPECT_EQ(f.windowTitle(), "Load");
  f.SetShowLoad(false);
  THresults r = Measurement();
  r.Prfl = 2000;
  r.Oflow = true;
  f.Napln(&r);
  EXPECT_EQ(f.TextColour("lbPrefl"), QColor(Qt::red));
  EXPECT_EQ(f.TextColour("lbPincUnit"), QColor(Qt::red));
  // Oflow is still set, so blue shows that LowSignal takes precedence for the colour too.
  r.LowSignal = true;
  f.Napln(&r);
  EXPECT_EQ(f.TextColour("lbPabs"), QColor(Qt::blue));
  r.FreSubst = true;
  f.Napln(&r);
  EXPECT_EQ(f.TextColour("lbFreq"), QColor(Qt::red));
  // Without a record the powers are blanked and lose their state colour, so an old overflow does
  // not stay in view.
  f.Napln(nullptr);
  EXPECT_EQ(f.Text("lbFreq"), "2450.00");  // kept without a record
  EXPECT_EQ(f.Text("lbPinc"), "  ");
  EXPECT_EQ(f.TextColour("lbPinc"), QColor(Qt::black));
}

// Black, blue and red values stay readable under a dark visual style: the
// window keeps its light face, and a label without a state colour is dark.
TEST_F(ResultWindowsTest, SmallWindowKeepsItsFaceUnderADarkStyle) {
  KeepVisualStyle keep;
  ASSERT_TRUE(ApplyVisualStyle("Slate Classico"));
  // Makes sure the style is dark; under a light one the checks below could pass whatever the
  // window does.
  ASSERT_LT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.5);
  TRvSmallFrm f(s);
  THresults r = Measurement();
  f.Napln(&r);
  EXPECT_GT(f.palette().color(QPalette::Window).lightnessF(), 0.9);
  EXPECT_TRUE(f.autoFillBackground());
  EXPECT_EQ(f.TextColour("lbFreq"), QColor(Qt::black));
  EXPECT_EQ(f.TextColour("lbRunit"), QColor(Qt::black));
}

// The recorder has to exist before the first tone. The first pair comes from BeepDone, the second
// shows that PlayTone hands on its two arguments unchanged.
TEST(Beeper, EndOfRunBeep) {
  RecordingTonePlayer rec;
  BeepDone();
  PlayTone(1000, 100);
  EXPECT_EQ(rec.tones, (std::vector<RecordingTonePlayer::Tone>{{1108, 400}, {1000, 100}}));
}

TEST_F(ResultWindowsTest, LogWindowShowsItsStates) {
  TempHome home;
  ScopedDialogs dlg;
  TLogForm f(s);
  EXPECT_EQ(f.StatusText(), "Not ready");
  EXPECT_EQ(f.FileGroupCaption(), "Log File - not prepared");
  const std::string path = home.Root() + "a.log";
  dlg.QueueSaveFile(path);
  f.bOpenClick();
  EXPECT_EQ(f.StatusText(), "Ready");
  EXPECT_EQ(f.FileGroupCaption(), "Log File - prepared");
  f.findChild<QRadioButton*>()->setChecked(false);
  for (QRadioButton* b : f.findChildren<QRadioButton*>())
    if (b->text() == "Comma") b->setChecked(true);
  // The chosen comma is in force while the log runs, and bStopClick brings the point back. The
  // open button is locked meanwhile, so the file cannot be changed from the window under a running
  // log.
  f.PoSpusteniMer();
  EXPECT_EQ(f.StatusText(), "Logging...");
  EXPECT_EQ(f.DecimalSeparator(), ',');
  EXPECT_FALSE(f.findChild<QPushButton*>("bOpen")->isEnabled());
  f.bStopClick();
  EXPECT_EQ(f.StatusText(), "Aborted");
  EXPECT_EQ(f.FileGroupCaption(), "Log File - closed");
  EXPECT_EQ(f.DecimalSeparator(), '.');
  // A file that cannot be created: the box names it, the old name stays.
  dlg.QueueSaveFile(home.Root() + "no/such/b.log");
  f.bOpenClick();
  EXPECT_EQ(f.StatusText(), "Not ready");
  EXPECT_EQ(f.Log().FileName(), path);
  ASSERT_FALSE(dlg.MessageTexts().empty());
  EXPECT_EQ(dlg.MessageTexts().back(), "File \"" + home.Root() + "no/such/b.log\" cannot be opened");
}

TEST_F(ResultWindowsTest, LogSectionRoundTrips) {
  TempHome home;
  TLogForm f(s);
  IniFile ini(home.Root() + "in.stp");
  ini.LoadFromText(
      "[LogForm]\r\nSeparator=,\r\nMaxSamples=abc\r\nLogSamples=3\r\nudDurD=500\r\nudIntS=10\r\n"
      "LogFileName=/tmp/x.log\r\nedLogInfo=Oven\r\n");
  f.ReadStp(ini);
  // Kept as text, so that an entry that is no number goes through reading and writing unchanged.
  EXPECT_EQ(f.Settings().MaxN, "abc");
  // 500 is cut to 99 on reading, and the limited value is what gets written back.
  EXPECT_EQ(f.Settings().DurD, 99);
  EXPECT_EQ(f.Settings().IntS, 10);
  EXPECT_TRUE(f.Settings().Comma);
  EXPECT_EQ(f.Log().FileName(), "/tmp/x.log");
  IniFile out(home.Root() + "out.stp");
  f.WriteStp(out);
  EXPECT_EQ(out.ReadString("LogForm", "Separator", ""), ",");
  EXPECT_EQ(out.ReadString("LogForm", "MaxSamples", ""), "abc");
  EXPECT_EQ(out.ReadInteger("LogForm", "udDurD", 0), 99);
  EXPECT_EQ(out.ReadString("LogForm", "edLogInfo", ""), "Oven");
}

// ---- the display window's dialogs ---------------------------------------------------

TEST_F(ResultWindowsTest, ScaleDialogEdgeCases) {
  auto w = Window(K::Mag);
  TDlgRvScale dlg(RzWinObj());
  // With one wanted point there is no X range to spread, so the automatic X scale cannot be chosen
  // and the axis gets an upper limit of 1.
  RzWinObj().LastSwp().SetNwanted(1);
  TDispl& d = *w->Dspl;
  d.AutoX = true;
  // The display is assigned before Fill, which takes the contents of the fields from it. The same
  // dialog serves three displays in turn here.
  dlg.AssignSenderDispl(&d);
  dlg.Fill();
  EXPECT_FALSE(dlg.cbAutoX->isEnabled());
  EXPECT_TRUE(dlg.ZmenOsX(d));
  EXPECT_EQ(d.Grf->Ox.Stp.Data.MaxAsk, 1);
  RzWinObj().LastSwp().SetNwanted(101);
  dlg.Fill();
  dlg.cbAutoX->setChecked(false);
  // Entered the wrong way round: the axis takes 2 and 5 in rising order.
  dlg.edXmin->setText("5");
  dlg.edXmax->setText("2");
  dlg.edYmin->setText("0");
  dlg.edYmax->setText("abc");
  dlg.TakeOk();
  EXPECT_EQ(d.Grf->Ox.Stp.Data.MinAsk, 2);
  EXPECT_EQ(d.Grf->Ox.Stp.Data.MaxAsk, 5);
  EXPECT_EQ(d.Grf->Oy.Stp.Data.MaxAsk, 10);
  // TakeOk also notes the limit as the last one entered. Back puts this note into the field, not
  // the 77 that is set directly on the axis.
  EXPECT_EQ(d.Grf->Oy.Stp.Data.LastMax, 10);
  // Back restores the values last entered by hand.
  d.Grf->Oy.Stp.Data.MaxAsk = 77;
  dlg.Fill();
  dlg.Back();
  EXPECT_EQ(FromQ(dlg.edYmax->text()), "10");

  auto smith = Window(K::ZSmith);
  dlg.AssignSenderDispl(smith->Dspl.get());
  dlg.Fill();
  EXPECT_FALSE(dlg.edYmax->isEnabled());
  EXPECT_TRUE(dlg.edYmax->text().isEmpty());
  EXPECT_TRUE(dlg.rgSmithR->isEnabled());
  EXPECT_FALSE(dlg.ZmenOsX(*smith->Dspl));
  // The button's id is the zoom number that TakeOk stores.
  dlg.smithItems->button(3)->setChecked(true);
  dlg.TakeOk();
  EXPECT_EQ(smith->Dspl->Grf->iZoom, 3);

  auto polar = Window(K::Polar);
  dlg.AssignSenderDispl(polar->Dspl.get());
  dlg.Fill();
  dlg.edPolarR->clear();
  dlg.TakeOk();
  EXPECT_EQ(polar->Dspl->Grf->Oy.Stp.Data.MaxAsk, 1);
}

// FormShow fills AtrBuf from the display's traces, the controls change that buffer, and bOKClick
// writes it back.
TEST_F(ResultWindowsTest, TraceDialogWorksOnCopies) {
  auto w = Window(K::Mag);
  TDlgAttr dlg;
  dlg.AssignSenderForm(w.get());
  dlg.FormShow();
  ASSERT_GE(dlg.Ntraces, 1);
  EXPECT_EQ(FromQ(dlg.cobTraces->itemText(0)), "1:  " + w->Dspl->TracesToDraw[0].Title);
  const TDrawAttrib before = w->Dspl->TracesToDraw[0].Attr();
  dlg.cbLineVisi->setChecked(!before.LineVisible);
  dlg.udLineW->setValue(7);
  const int shape = dlg.AtrBuf[0].Dots.Tvar;
  dlg.ShapeCellClicked(3, 2);  // the twelfth cell is empty
  EXPECT_EQ(dlg.AtrBuf[0].Dots.Tvar, shape);
  // Three cells make a row: row 1, column 1 is cell 4 counted from 0, and shapes count from 1, so
  // the click picks 5.
  dlg.ShapeCellClicked(1, 1);
  EXPECT_EQ(dlg.AtrBuf[0].Dots.Tvar, 5);
  // Nothing reaches the trace before OK.
  EXPECT_EQ(w->Dspl->TracesToDraw[0].Attr().LinePen.Width, before.LinePen.Width);
  dlg.bOKClick();
  EXPECT_EQ(w->Dspl->TracesToDraw[0].Attr().LinePen.Width, 7);
  EXPECT_EQ(w->Dspl->TracesToDraw[0].Attr().Dots.Tvar, 5);

  // Moving: one marker at three quarters of the width.
  dlg.FormShow();
  dlg.cbDotsVisi->setChecked(true);
  dlg.cbMoving->setChecked(true);
  dlg.cbLineVisi->setChecked(false);
  // The fixed size makes the places known: three quarters of 200 is column 150, and row 20 is the
  // middle.
  dlg.findChild<QWidget*>("pbPreview")->resize(200, 40);
  const QImage img = dlg.Preview();
  const QRgb bg = img.pixel(1, 1);
  EXPECT_NE(img.pixel(150, 20), bg);
  EXPECT_EQ(img.pixel(100, 20), bg);
  EXPECT_EQ(img.pixel(50, 20), bg);
}

TEST_F(ResultWindowsTest, PenDialogNoneAndVisible) {
  TPen pen{clRed, 3, psDash, pmCopy};
  TPenFrm dlg;
  dlg.AssignSenderPen(&pen);
  dlg.FormShow();
  EXPECT_TRUE(dlg.cbVisible->isChecked());
  dlg.cobStyle->setCurrentIndex(5);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
  // signal is sent by hand.
  emit dlg.cobStyle->activated(5);
  EXPECT_FALSE(dlg.cbVisible->isChecked());
  dlg.findChild<QWidget*>("pbPreview")->resize(100, 20);
  const QImage img = dlg.Preview();
  EXPECT_EQ(img.pixel(50, 10), img.pixel(1, 1));
  dlg.cbVisible->click();
  // Showing the pen again gives a solid line; the former dash was lost with the choice of no line.
  EXPECT_EQ(dlg.PenBuf.Style, psSolid);
  EXPECT_EQ(pen.Style, psDash);  // Cancel would change nothing
  dlg.bOKClick();
  EXPECT_EQ(pen.Style, psSolid);
  EXPECT_EQ(pen.Width, 3);
}

}  // namespace
