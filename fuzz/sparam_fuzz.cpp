// The S-parameter file: whatever its bytes, the table is loaded whole or not
// at all (refused: both tables empty and a reason given; loaded: one finite
// matrix per frequency), and the same text with its line ends written all
// as LF reads the same.

#include <cmath>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "device/SParamFile.h"

namespace {

bool Finite(const complex& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

}  // namespace

RV_FUZZ_TARGET(sparam) {
  TArrD ff{1.0, 2.0};
  TArrS ss(3);
  const TSParamReadResult r = ReadSParamText(reinterpret_cast<const char*>(data), size, ff, ss);
  if (r.Loaded) {
    FUZZ_CHECK(r.ErrorText.empty());
    FUZZ_CHECK(!ff.empty() && ff.size() == ss.size());
    for (size_t i = 0; i < ff.size(); ++i) {
      FUZZ_CHECK(std::isfinite(ff[i]));
      for (const complex& z : ss[i]) FUZZ_CHECK(Finite(z));
    }
  } else {
    FUZZ_CHECK(!r.ErrorText.empty());
    FUZZ_CHECK(ff.empty() && ss.empty());
  }

  const std::string lf =
      rvfuzz::WithLfEnds(std::string_view(reinterpret_cast<const char*>(data), size));
  TArrD ff2;
  TArrS ss2;
  const TSParamReadResult r2 = ReadSParamText(lf.data(), lf.size(), ff2, ss2);
  FUZZ_CHECK(r2.Loaded == r.Loaded);
  FUZZ_CHECK(r2.Info == r.Info);
  FUZZ_CHECK(r2.ErrorText == r.ErrorText);
  FUZZ_CHECK(ff2.size() == ff.size());
  for (size_t i = 0; i < ff.size(); ++i) {
    FUZZ_CHECK(ff2[i] == ff[i]);
    for (size_t p = 0; p < ss[i].size(); ++p)
      FUZZ_CHECK(ss2[i][p].re == ss[i][p].re && ss2[i][p].im == ss[i][p].im);
  }
  return 0;
}
