// Unpacking a downloaded jigsaw archive into the jigsaws folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

struct UnpackResult {
  std::vector<std::string> Accepted;  // the files now in the folder, in the archive's order
  // Empty when everything went in; else the plain message that says what failed:
  // "RAROpenArchive error - N", "RARProcessFile error - N" or
  // "RARReadHeader error - File header broken" (N as the RAR library numbers its errors).
  std::string Message;
};

// The archive's files land in folder (an absolute path) under their stored relative paths, or
// none do: every entry is unpacked beside the folder's files first, and only moved in when the
// whole archive read cleanly and every jigsaw file in it opens as one. Entries that would land
// outside the folder (absolute paths, "..") and anything but plain files and folders (links,
// devices) refuse the archive.
UnpackResult UnpackArchive(const std::string& archive, const std::string& folder,
                           int64_t maxBytes = int64_t{1} << 30);

// A stored path as a path inside the folder ('\' read as '/', "." parts dropped); empty when
// it is absolute, climbs with "..", or names nothing.
std::string SafeRelativePath(std::string_view stored);

}  // namespace orvik
