#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Ini file with the semantics the programs' setup files have always had:
// sections and keys matched without regard to case, the file's order kept,
// values raw (no escapes, no quoting rules beyond stripping one pair of
// surrounding quotes on read), CR LF written, LF or CR LF read. Text is kept as
// the file's 8-bit bytes. Changes are held in memory and written by
// UpdateFile() (and by the destructor when something changed) through
// WriteFileAtomically (AtomicFile.h): a symbolic link at the path stays and
// its target is written. Reading, looking up and erasing take time in
// proportion to the file, whatever its number of sections or keys: sections
// and keys are indexed under their ASCII-folded names.
class IniFile {
 public:
  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& FileName() const { return path_; }

  // Re-reads the file; a missing or unreadable file gives an empty ini.
  // Returns false when the file exists but could not be read.
  bool Reload();
  // Parses ini text (used by Reload and by tests / fuzzers); any bytes are
  // accepted. Nothing is pending afterwards.
  void LoadFromText(std::string_view text);
  std::string ToText() const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Decimal, "$hex" or "0x hex"; anything else gives def.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // ReadInteger(...) != 0; a value that is not a number gives def.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // A number with "." as decimal separator, whatever the locale; else def.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
  // Shortest text that reads back to the same double, "." separator.
  void WriteFloat(std::string_view section, std::string_view key, double value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;                 // in file order
  std::vector<std::string> ReadSection(std::string_view section) const;  // key names
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(
      std::string_view section) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear();  // every section

  // Writes the file when something changed since the last write. Returns
  // false when it could not be written (the changes stay pending); why, when
  // given, receives the reason.
  bool UpdateFile(std::string* why = nullptr);
  bool Modified() const { return modified_; }

 private:
  // A line is kept as its place in store_ (the text read, then the lines
  // written since): no line of a file that is read costs a string of its own.
  struct Line {
    size_t at = 0;
    size_t len = 0;
  };
  // A line of a section; a key=value line also has the places of its key and
  // value in the line (keyLen 0: a line kept verbatim, as comments are).
  struct Entry {
    size_t at = 0;
    size_t len = 0;
    uint32_t keyAt = 0, keyLen = 0;
    uint32_t valueAt = 0, valueLen = 0;
    bool erased = false;
  };
  // Positions (of sections, or of a section's entries) under the folded
  // hashes of their names: an open table, at most half full, whose slots hold
  // a hash and a position. nameAt(pos) gives the name at a position.
  class NameIndex {
   public:
    // The position of that name, or npos.
    template <class NameAt>
    size_t Find(std::string_view name, NameAt nameAt) const;
    // pos under its name, unless a position of that name is there: then
    // that one is returned (else npos).
    template <class NameAt>
    size_t Add(size_t pos, NameAt nameAt);
    template <class NameAt>
    void Remove(std::string_view name, NameAt nameAt);
    // Empty, with room for `names` names.
    void Reset(size_t names);
    bool Empty() const { return used_ == 0; }

   private:
    std::vector<uint64_t> table_;
    size_t used_ = 0;  // live positions
    size_t dead_ = 0;  // slots of removed names
  };
  struct Section {
    std::string name;
    Line header;  // the "[name]" line as read (kept verbatim)
    std::vector<Entry> entries;
    bool erased = false;
    bool firstOfName = false;  // no earlier section has this name
    size_t erasedEntries = 0;
    // The next live section of the same name, and (in the first of a name)
    // the last one.
    size_t nextSame = static_cast<size_t>(-1);
    size_t lastSame = static_cast<size_t>(-1);
    // Built on the first look-up in a long section and kept up to date from
    // then on.
    mutable NameIndex keys;
    mutable bool keysIndexed = false;
    mutable bool duplicateKeys = false;  // seen while indexing
  };
  static constexpr size_t npos = static_cast<size_t>(-1);
  std::string_view Text(const Line& l) const { return std::string_view(store_).substr(l.at, l.len); }
  std::string_view Text(const Entry& e) const { return std::string_view(store_).substr(e.at, e.len); }
  std::string_view Key(const Entry& e) const { return Text(e).substr(e.keyAt, e.keyLen); }
  std::string_view Value(const Entry& e) const { return Text(e).substr(e.valueAt, e.valueLen); }
  Line AddLine(std::string_view text);
  Entry MakeEntry(size_t at, size_t len) const;
  void Parse();
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  // Position of the first live entry with that key, or npos.
  size_t FindEntry(const Section& s, std::string_view key) const;
  void IndexKeys(const Section& s) const;
  // The position of the live entry at `pos` goes into the index, unless a
  // key of that name is there: then that key's position is returned.
  size_t IndexKey(const Section& s, size_t pos) const;
  void UnindexKey(const Section& s, std::string_view key) const;
  void CompactEntries(Section& s);
  void AppendSection(std::string name, Line header);
  // Section pos into the index of sections, or at the end of the chain of
  // its name.
  void LinkSection(size_t pos);
  // The first live section of that name, or npos.
  size_t FirstOfName(std::string_view name) const;
  void CompactSections();
  void CompactStore();
  void Forget(size_t bytes);
  Section* LastLiveSection();

  std::string path_;
  std::string store_;               // the bytes of every line (see Line)
  size_t unused_ = 0;               // bytes of store_ no line refers to any more
  std::vector<Line> preamble_;      // lines before the first section
  std::vector<Section> sections_;   // file order, erased ones kept until compacted
  // The first live section of each name; the others of a name follow from
  // it in file order (Section::nextSame).
  NameIndex sectionIndex_;
  size_t erasedSections_ = 0;
  bool modified_ = false;
};
