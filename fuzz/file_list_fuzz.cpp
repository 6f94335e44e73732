// The reinstallation file list: whatever the text, every entry names a bare
// file of the list's folder (nothing that leads out of it) and a place on the
// unit, each pair once, in upper case; the entries written as a list read
// back to the same entries; and the text with its line ends written all as
// LF reads the same.

#include <algorithm>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "maintenance/FileList.h"

namespace {

bool Upper(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

RV_FUZZ_TARGET(file_list) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TFileList list = ParseFileList(text);
  FUZZ_CHECK(list.Read);
  std::set<std::pair<std::string, std::string>> pairs;
  std::string written = "[Ruvex Reinstallation Filelist]\r\n";
  for (const TFileListEntry& e : list.Entries) {
    FUZZ_CHECK(!e.Source.empty() && !e.Dest.empty());
    FUZZ_CHECK(e.Source != "." && e.Source != "..");
    FUZZ_CHECK(e.Source.find_first_of("/\\:") == std::string::npos);
    FUZZ_CHECK(std::none_of(e.Source.begin(), e.Source.end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return u < 32 || u == 127;
    }));
    FUZZ_CHECK(Upper(e.Source) && Upper(e.Dest));
    FUZZ_CHECK(pairs.insert({e.Source, e.Dest}).second);
    written += e.Source + "=" + e.Dest + "\r\n";
  }
  const TFileList back = ParseFileList(written);
  FUZZ_CHECK(back.Entries == list.Entries);
  FUZZ_CHECK(back.Invalid.empty());

  const TFileList lf = ParseFileList(rvfuzz::WithLfEnds(text));
  FUZZ_CHECK(lf.Entries == list.Entries);
  FUZZ_CHECK(lf.Invalid == list.Invalid);
  FUZZ_CHECK(lf.Motors == list.Motors);
  return 0;
}
