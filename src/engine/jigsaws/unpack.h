// Unpacking a downloaded jigsaw archive into the jigsaws folder.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// No jigsaw archive needs more entries than this (a jigsaw is one file): an archive with more
// is refused before anything of it is written.
inline constexpr size_t kMaxArchiveEntries = 256;

struct UnpackOptions {
  int64_t MaxBytes = int64_t{1} << 30;  // the files together
  size_t MaxEntries = kMaxArchiveEntries;
  // Set from another thread: the unpacking ends at its next step, with nothing moved in.
  const std::atomic<bool>* Stop = nullptr;
  // Runs before the index-th file moves into the folder (tests make a move fail with it).
  std::function<void(size_t index)> BeforeMove;
};

struct UnpackResult {
  std::vector<std::string> Accepted;  // the files now in the folder, in the archive's order
  // Empty when everything went in; else the plain message that says what failed:
  // "RAROpenArchive error - N", "RARProcessFile error - N" or
  // "RARReadHeader error - File header broken" (N as the RAR library numbers its errors).
  std::string Message;
  bool TooManyEntries = false;  // refused for its count of entries (Message says it too)
  bool Stopped = false;         // ended by options.Stop
};

// The archive's files land in folder (an absolute path) under their stored relative paths, or
// none do: every entry is unpacked beside the folder's files first, and only moved in when the
// whole archive read cleanly and every jigsaw file in it opens as one; a move that fails part
// way puts back what was there. Entries that would land outside the folder (absolute paths,
// ".."), anything but plain files and folders (links, devices), and a symbolic link anywhere
// below the folder on the way to a file refuse the archive. The archive's headers are read on
// their own first: more than twice MaxEntries of them refuse it, and each entry's data is
// checked against the CRC its header states.
UnpackResult UnpackArchive(const std::string& archive, const std::string& folder,
                           const UnpackOptions& options = {});

// What an unpacking into the folder left there when it was killed (its folder is no longer
// held by a running unpacking) goes, and when it had begun to move its files in, the folder is
// put back as it was before, where nothing newer stands. UnpackArchive does it first; the game
// does it at its start.
void RecoverUnpacks(const std::string& folder);

// A stored path as a path inside the folder ('\' read as '/', "." parts dropped); empty when
// it is absolute, climbs with "..", or names nothing.
std::string SafeRelativePath(std::string_view stored);

}  // namespace orvik
