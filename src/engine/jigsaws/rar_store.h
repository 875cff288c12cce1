// A writer of RAR 4 archives whose files are stored, not compressed: the form the jigsaw site
// serves its jigsaws in. Nothing on Linux writes RAR, and stored entries need no compressor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_bytes.h"

namespace orvik {

struct RarEntry {
  std::string Name;               // the stored path, '/' between folders
  Bytes Data;                     // a symbolic link's data is its target
  uint32_t Mode = 0100644;        // Unix mode bits, file type included
  uint32_t DosTime = 0x5A8C0000;  // 2025-04-12 00:00
};

Bytes WriteStoredRar(const std::vector<RarEntry>& entries);

}  // namespace orvik
