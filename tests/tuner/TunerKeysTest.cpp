#include <gtest/gtest.h>

#include <string>

#include "common/TempHome.h"
#include "device/UnitSession.h"
#include "platform/IniFile.h"
#include "tuner/TnsReader.h"
#include "tuner/TunerKeys.h"
#include "tuner/TunerModel.h"

namespace {

const std::string kData = std::string(RV_TEST_DATA_DIR) + "/tuner/";

// A model on a session of its own with the text read into it.
struct ModelOf {
  explicit ModelOf(const std::string& text) {
    ReadTnsText(model, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  // The description keys as the model window's section holds them.
  std::string Written(const std::string& path) const {
    IniFile ini(path);
    WriteTunerKeys(ini, "Model", session.Image, session.Tuner, model);
    return ini.ToText();
  }
  TUnitSession session;
  TTunerModel model{session.Image, session.Tuner, session.Rz};
};

// A tuner setup text as a lab keeps it (comments, a section line, upper- and
// mixed-case keys, an old key name, a decimal comma) goes into the setup
// file's section with the bytes it has always had, and that section read
// back gives the same description and the same bytes again.
TEST(TunerKeys, TnsTextThroughTheSetupSectionAndBack) {
  TempHome home;
  const std::string tns = ReadFile(kData + "ts34.tns");
  ASSERT_FALSE(tns.empty());
  const ModelOf first(tns);
  const std::string written = first.Written(home.Root() + "first.stp");
  EXPECT_EQ(written, ReadFile(kData + "ts34.model.stp"));

  const ModelOf second(written);
  EXPECT_EQ(second.Written(home.Root() + "second.stp"), written);
  EXPECT_EQ(second.session.Image.Bytes, first.session.Image.Bytes);
  EXPECT_EQ(second.session.Tuner.MaxIter, first.session.Tuner.MaxIter);
  EXPECT_EQ(second.session.Tuner.Breakup, first.session.Tuner.Breakup);
  EXPECT_EQ(second.session.Tuner.MinStep, first.session.Tuner.MinStep);
  EXPECT_EQ(second.model.MaxMag_mU, first.model.MaxMag_mU);
}

}  // namespace
