// The tuner setup text (.tns): every key line comes out as one key and one
// value without line breaks, comments or surrounding blanks, and the model
// takes any of them.

#include <string>

#include "FuzzTarget.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "tuner/TnsReader.h"
#include "tuner/TunerModel.h"

RV_FUZZ_TARGET(tns) {
  static TTunerModel* model = [] {
    auto* img = new TTunerImage;
    img->LoadDefaults();
    auto* dev = new TRzWin;
    dev->LoadDefaults();
    return new TTunerModel(*img, *new TTunerState, *dev);
  }();
  size_t lines = 0;
  ForEachTnsLine(data, size, [&](const std::string& key, const std::string& value) {
    ++lines;
    FUZZ_CHECK(key.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(key.find('=') == std::string::npos);
    FUZZ_CHECK(!key.empty() && key[0] != ';' && key[0] != '[');
    FUZZ_CHECK(value.find_first_of("\r\n;") == std::string::npos);
    FUZZ_CHECK(value.empty() || (value.front() != ' ' && value.back() != ' '));
  });
  // Never more key lines than there are "=" in the text.
  size_t equals = 0;
  for (size_t i = 0; i < size; ++i) equals += data[i] == '=';
  FUZZ_CHECK(lines <= equals);
  ReadTnsText(*model, data, size);
  model->TU_MdlDerivedData();
  return 0;
}
