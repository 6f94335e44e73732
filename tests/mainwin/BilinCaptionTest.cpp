// The reflection captions of the display windows follow the bilinear
// transform as the device menu loads, switches and clears it.

#include <gtest/gtest.h>

#include <string>

#include "charts/DisplayTestUtil.h"
#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/UnitSession.h"
#include "mainwin/MainForm.h"

namespace {

// Drives a main form through scripted dialogs and checks that each step of the transform updates
// the captions of windows already open. The fixture clears the display maker link again on
// destruction.
class BilinCaption : public DisplayTest {
 protected:
  BilinCaption() { InstallDisplayWindows(CurrentSession()); }
  ~BilinCaption() override { Forms().SetLink<IDisplayMaker>(nullptr); }
  TempHome home_;
  ScopedDialogs dlg_;
};

}  // namespace

TEST_F(BilinCaption, ReflectionWindowsSayWhenTheTransformIsApplied) {
  TForm1 f(CurrentSession());
  IniFile ini(TempIni("bilin.ini"));
  // DsplTyp 0 gives the Mag window and 1 the LogMag one, in section order.
  ini.LoadFromText("[DForm_0]\r\nDsplTyp=0\r\n[DForm_1]\r\nDsplTyp=1\r\n");
  f.LoadDisplStp(ini);
  const auto windows = TDisplayWindows::All(f);
  ASSERT_EQ(windows.size(), 2u);
  TGDisplForm* refl = windows[0];
  EXPECT_EQ(refl->Caption(), "Mag - Input");

  // Both answers are queued first because the click handler consumes them before it returns.
  dlg_.QueueOpenFile(std::string(RV_TEST_DATA_DIR) + "/sparam/atten.txt");
  dlg_.QueueMessage(mrOk);
  f.miLoadBilinClick();
  EXPECT_EQ(refl->Caption(), "Mag - Input (Transformed)");
  EXPECT_EQ(windows[1]->Caption(), "LogMag - Input (Transformed)");
  // The same handler toggles: off here, then on again below without choosing a file.
  f.miBilinActiveClick();
  EXPECT_EQ(refl->Caption(), "Mag - Input");
  f.miBilinActiveClick();
  EXPECT_EQ(refl->Caption(), "Mag - Input (Transformed)");
  dlg_.QueueMessage(mrYes);
  f.miBilinClrClick();
  EXPECT_EQ(refl->Caption(), "Mag - Input");
  EXPECT_FALSE(dlg_.Unexpected());
}
