// Whole files in and out of memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace orvik {

using Bytes = std::vector<uint8_t>;

// Files larger than maxBytes are refused rather than read.
Result<Bytes> ReadFileBytes(const std::string& path, int64_t maxBytes = int64_t{1} << 31);

// Writes the bytes to path, replacing what was there.
Status WriteFileBytes(const std::string& path, std::span<const uint8_t> data);

// The same, written beside path first and renamed over it: a failure leaves the old file (or
// no file) and never half a new one.
Status ReplaceFileBytes(const std::string& path, std::span<const uint8_t> data);

// Whether path names a regular file (not a folder, a pipe or nothing).
bool FileExists(const std::string& path);

}  // namespace orvik
