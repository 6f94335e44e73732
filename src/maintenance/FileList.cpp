/*
 * Turns the text of a reinstallation list into checked source and destination pairs, and writes
 * the standard list that the same parser can read back. Reading goes from raw bytes through line
 * splitting to ParseFileList, which sorts each line into skipped, valid or invalid, so one bad
 * line does not stop the rest. Writing builds the complete text in memory first and hands it over
 * in one call.
 */
#include "maintenance/FileList.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/AtomicFile.h"
#include "shared/TextFormat.h"

namespace {

// Blank lines come out as empty strings, and a last line without a line end still counts: "A\r\nB"
// gives "A" and "B".
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // Steps over the LF of a CR LF pair, which would otherwise give an extra empty line.
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// A plain file name: no folder part, no drive, no way up, nothing unprintable.
bool BareFileName(const std::string& S) {
  if (S.empty() || S == "." || S == "..") return false;
  return std::none_of(S.begin(), S.end(), [](char c) {
    // Without the unsigned cast, characters above 127 could be negative where char is signed and
    // would fail the u < 32 test.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || c == ':' || u < 32 || u == 127;
  });
}

bool Contains(const std::string& S, const char* Part) { return S.find(Part) != std::string::npos; }

}  // namespace

TFileList ParseFileList(const std::string& Text) {
  TFileList list;
  list.Read = true;
  std::set<std::pair<std::string, std::string>> seen;
  for (const std::string& raw : SplitLines(Text)) {
    std::string line = UpperCase(Trim(raw));
    if (line.empty() || line[0] == ';' || line[0] == '[') continue;
    // The suffix is cut off before the split at "=", else it would end up in Dest:
    // "TUN.MEM=C:\SRV\TUN.MEM + MOTORS" sets Motors and leaves C:\SRV\TUN.MEM.
    if (Contains(line, "TUN.MEM")) {
      const size_t plus = line.find('+');
      if (plus != std::string::npos) {
        if (Contains(line.substr(plus), "MOTOR")) list.Motors = true;
        line = Trim(line.substr(0, plus));
      }
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      list.Invalid.push_back(line);
      continue;
    }
    TFileListEntry e{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
    if (!BareFileName(e.Source) || e.Dest.empty()) {
      list.Invalid.push_back(line);
      continue;
    }
    // The pair is the key, not the source alone, because one file normally goes to several
    // destinations.
    if (!seen.insert({e.Source, e.Dest}).second) continue;  // listed twice
    list.Entries.push_back(std::move(e));
  }
  return list;
}

TFileList ReadFileList(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  // Read stays false here; an empty file that opens gives Read true and no entries.
  if (!in) return TFileList{};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseFileList(text.str());
}

void AddFileListEntries(const std::string& Name, std::vector<std::string>& List) {
  // One suffix is enough, as a single such line sets Motors for the whole list.
  const std::string motors = Name == "TUN.MEM" ? " + MOTORS" : "";
  List.push_back(Name + "=C:\\SRV\\" + Name + motors);
  List.push_back(Name + "=C:\\SRV\\FACT\\" + Name);
  List.push_back(Name + "=C:\\SRV\\USER\\" + Name);
  List.push_back("");
}

std::vector<std::string> CompleteFileList() {
  // The title begins with "[", so ParseFileList skips it.
  std::vector<std::string> list = {"[Ruvex Reinstallation Filelist]", ""};
  for (const char* name : {"RUV.MEM", "TUN.MEM", "RUV.CFG", "TUN.CFG", "RS232.CFG", "CAN.CFG",
                           "DAQ.CFG", "BBOX.CFG", "ULMARO.CFG", "START.CFG", "ULMARO.EXE",
                           "OKAVAR.EXE", "START.EXE"})
    AddFileListEntries(name, list);
  for (const char* line : {"AUTOEXEC.BAT=C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT=C:\\SRV\\FACT\\AUTOEXEC.BAT",
                           "AUTOEXEC.BAT=C:\\SRV\\USER\\AUTOEXEC.BAT", "",
                           "CONFIG.SYS=C:\\CONFIG.SYS", "CONFIG.SYS=C:\\SRV\\FACT\\CONFIG.SYS",
                           "CONFIG.SYS=C:\\SRV\\USER\\CONFIG.SYS"})
    list.push_back(line);
  return list;
}

bool WriteCompleteFileList(const std::string& Path) {
  std::string text;
  for (const std::string& line : CompleteFileList()) text += line + "\r\n";
  return WriteFileAtomically(Path, text);
}
