// Scenario files (.sce): whatever the text, the pages read are written as a
// file that reads back without a complaint to the same pages, and writing
// those again gives the same text.

#include <string>

#include "FuzzTarget.h"
#include "tuner/ScenarioFile.h"

RV_FUZZ_TARGET(sce) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TSceRead r = ReadSceText(text);
  if (r.Invalid) {
    FUZZ_CHECK(r.File.Pages.empty());
    FUZZ_CHECK(!r.Errors.empty());
    return 0;
  }
  for (const TScePage& p : r.File.Pages) {
    FUZZ_CHECK(ScePageNameError(p.Name).empty());
    FUZZ_CHECK(p.Rows.size() <= static_cast<size_t>(kSceMaxRows));
    for (const TSceRow& row : p.Rows) FUZZ_CHECK(row.T >= 0 && row.T <= kSceMaxDwellMs);
  }
  const std::string once = WriteSceText(r.File);
  const TSceRead back = ReadSceText(once);
  FUZZ_CHECK(!back.Invalid);
  FUZZ_CHECK(back.Errors.empty());
  FUZZ_CHECK(back.File.Info == r.File.Info);
  FUZZ_CHECK(back.File.Pages.size() == r.File.Pages.size());
  for (size_t i = 0; i < r.File.Pages.size() && i < back.File.Pages.size(); ++i) {
    const TScePage& a = r.File.Pages[i];
    const TScePage& b = back.File.Pages[i];
    FUZZ_CHECK(a.Name == b.Name);
    FUZZ_CHECK(a.Rows.size() == b.Rows.size());
    for (size_t k = 0; k < a.Rows.size() && k < b.Rows.size(); ++k) {
      FUZZ_CHECK(a.Rows[k].T == b.Rows[k].T);
      FUZZ_CHECK(a.Rows[k].Extra == b.Rows[k].Extra);
    }
  }
  FUZZ_CHECK(WriteSceText(back.File) == once);
  return 0;
}
