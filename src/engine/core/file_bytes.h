// Whole files in and out of memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace orvik {

using Bytes = std::vector<uint8_t>;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading. A folder, pipe, socket or device is refused at once with a
// message that says so: a pipe would otherwise keep the game waiting for ever.
Result<FilePtr> OpenRegularFile(const std::string& path);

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
