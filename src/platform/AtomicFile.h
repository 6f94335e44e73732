#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whole-file writes that a crash or a full disk cannot leave half done: the
// bytes go to a temporary file in the same folder ("<name>.tmpXXXXXX"), are
// written in a checked loop and flushed to the disk, and the temporary file
// then takes the file's place by a rename, after which the folder is flushed
// too. Readers see the old file or the new one, never a part. A symbolic link
// at the path stays a link: its (resolved) target is written. An existing
// file's permissions are kept; a new file gets 0666 less the umask.

// Returns false when the file could not be written; the old file is then
// untouched and no temporary file is left. `why`, when given, receives the
// reason ("No space left on device").
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* why = nullptr);

// The path a write to `path` goes to: symbolic links at the last component
// followed (also to a target that does not exist yet), relative targets taken
// from the link's folder. Gives up after 40 links (a loop) and returns path.
std::string ResolveWriteTarget(const std::string& path);

// True for the names WriteFileAtomically gives its temporary files.
bool IsAtomicTemporaryName(std::string_view fileName);

// Removes the temporary files an interrupted write left in `dir` (regular
// files of ours with a temporary file's name). Returns how many went. Called
// at start-up on the folders the programs write their settings to.
int RemoveStaleTemporaries(const std::string& dir);

// For tests: while an object of this class lives, the writes of this thread
// stop once `afterBytes` bytes of a file have been written. By default the
// write then fails as on a full disk (the temporary file is removed); with
// `asIfKilled` the writer stops where it is and leaves the temporary file
// behind, as a process killed at that moment would.
class ScopedWriteInterruption {
 public:
  explicit ScopedWriteInterruption(size_t afterBytes, bool asIfKilled = false);
  ~ScopedWriteInterruption();
  ScopedWriteInterruption(const ScopedWriteInterruption&) = delete;
  ScopedWriteInterruption& operator=(const ScopedWriteInterruption&) = delete;
};
