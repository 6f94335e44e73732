// The main form's results file, picture export and the View items of the
// result windows.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QMdiArea>

#include "charts/DisplayTestUtil.h"
#include "charts/ResultWindows.h"
#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/MeasRecordEncode.h"
#include "device/UnitSession.h"
#include "mainwin/MainForm.h"
#include "platform/ScriptedDialogs.h"

namespace {

class MainFormResultsTest : public DisplayTest {
 protected:
  MainFormResultsTest() { InstallDisplayWindows(CurrentSession()); }
  ~MainFormResultsTest() override { Forms().SetLink<IDisplayMaker>(nullptr); }

  void AddPoints(TForm1& f, int n) {
    TOneSweep& sw = f.Session().Rz.LastSwp();
    sw.SetNwanted(n);
    for (int i = 0; i < n; ++i) {
      TMerValues v;
      v.Status = 0x04;
      v.Fre = 245000000 + i;
      EncodeMerPower(100, v.PincMant, v.PincExp);
      TMerObjekt m{};
      EncodeMerData(v, m);
      sw.Add(m);
    }
  }

  TempHome home_;
  ScopedDialogs dlg_;
};

TEST_F(MainFormResultsTest, SaveResults) {
  TForm1 f(CurrentSession());
  f.Session().Rz.LastSwp().Clear();
  dlg_.ClearCalls();
  // Without points: the box, nothing asked.
  EXPECT_FALSE(f.SaveAsTxt());
  ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_EQ(dlg_.MessageTexts()[0], "No measured data available");

  AddPoints(f, 3);
  f.SeparForTxtSave = ',';
  const std::string path = home_.Root() + "r.txt";
  dlg_.QueueSaveFile(path);
  dlg_.QueueInput("Run 7");
  ASSERT_TRUE(f.SaveAsTxt());
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.rfind("Run 7\r\nNo\tf_MHz", 0), 0u);
  EXPECT_NE(text.find("\r\n3\t2450,000\t"), std::string::npos);
  EXPECT_EQ(f.SaveAsTxtPath, path);
  EXPECT_EQ(f.TxtFilCmnt, "Run 7");
  EXPECT_EQ(f.SeparForTxtSave, ',');

  // A folder that does not exist: the box names the file, the old path stays,
  // nothing is left behind.
  const std::string bad = home_.Root() + "missing/r.txt";
  dlg_.QueueSaveFile(bad);
  dlg_.QueueInput("x");
  EXPECT_FALSE(f.SaveAsTxt());
  EXPECT_EQ(dlg_.MessageTexts().back(), "File \"" + bad + "\" cannot be opened");
  EXPECT_EQ(f.SaveAsTxtPath, path);
  // Cancel in the file dialog writes nothing.
  dlg_.QueueSaveFile("");
  EXPECT_FALSE(f.SaveAsTxt());
}

TEST_F(MainFormResultsTest, PicturesNeedAnActiveDisplayAndTakeTheirTypeFromTheName) {
  TForm1 f(CurrentSession());
  f.resize(800, 600);
  f.show();
  f.MdiArea()->closeAllSubWindows();
  EXPECT_FALSE(f.BmpToFileOrClipb(true));  // no display window: nothing asked
  EXPECT_TRUE(dlg_.Calls().empty());
  f.miNewDispClick();
  ASSERT_NE(f.MdiArea()->activeSubWindow(), nullptr);
  struct Case {
    int picTyp;
    const char* name;
    const char* written;
    int typeAfter;
  } cases[] = {
      {2, "a.jpg", "a.jpg", 2},
      {0, "b.gif", "b.gif", 1},
      {0, "c.JPG", "c.bmp", 0},  // not a known extension: the chosen type
      {1, "d.bmp", "d.bmp", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.PicTyp = static_cast<uint8_t>(c.picTyp);
    dlg_.QueueSaveFile(home_.Root() + c.name);
    ASSERT_TRUE(f.BmpToFileOrClipb(true));
    const QImage img(QString::fromStdString(home_.Root() + c.written));
    EXPECT_FALSE(img.isNull());
    EXPECT_EQ(f.PicTyp, c.typeAfter);
  }
  // The chart area leaves the side panel out.
  f.PicArea = 0;
  const QImage main = f.PictureOfArea();
  f.PicArea = 1;
  const QImage chart = f.PictureOfArea();
  EXPECT_LT(chart.width(), main.width());
  EXPECT_GT(chart.width(), 50);
  // An unwritable picture path: the box, no file.
  dlg_.QueueSaveFile(home_.Root() + "none/p.bmp");
  EXPECT_FALSE(f.BmpToFileOrClipb(true));
  EXPECT_NE(::access((home_.Root() + "none").c_str(), F_OK), 0);
}

TEST_F(MainFormResultsTest, FileMenuCaptionsAndViewItems) {
  TForm1 f(CurrentSession());
  InstallResultWindows(f.Session());
  f.PicTyp = 1;
  f.PicArea = 1;
  f.SeparForTxtSave = ',';
  f.File1Click();
  EXPECT_EQ(f.Action("miPicType")->text(), "Picture type  (GIF)");
  EXPECT_EQ(f.Action("miPicArea")->text(), "Picture Area  (Chart)");
  EXPECT_EQ(f.Action("miSeparator")->text(), "Separator (Comma)");
  EXPECT_TRUE(f.Action("TypGIF")->isChecked());
  EXPECT_FALSE(f.Action("TypJPEG")->isChecked());
  EXPECT_EQ(f.Action("miSaveRes")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(f.Action("PicToClipb")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_FALSE(f.Action("PastePic")->isVisible());
  f.Action("TypBMP")->trigger();
  EXPECT_EQ(f.PicTyp, 0);
  f.Action("miPointSepar")->trigger();
  EXPECT_EQ(f.SeparForTxtSave, '.');
  for (auto [item, id] : {std::pair{"miResMaxi", TFormId::RvResForm},
                          {"miResMini", TFormId::RvSmallFrm}, {"miLogWin", TFormId::LogForm}}) {
    SCOPED_TRACE(item);
    f.ShowResultWindow(item);
    ASSERT_NE(Forms().Get(id), nullptr);
    EXPECT_TRUE(Forms().Get(id)->isVisible());
    f.ShowResultWindow(item);
    EXPECT_FALSE(Forms().Get(id)->isVisible());
  }
  for (TFormId id : {TFormId::RvResForm, TFormId::RvSmallFrm, TFormId::LogForm,
                     TFormId::DlgAttr, TFormId::DlgRvScale}) {
    delete Forms().Get(id);
    Forms().SetFactory(id, nullptr);
  }
}

}  // namespace
