// The headers of a RAR archive read on their own, before the unpacker reads any: which format
// it is, how many headers it has, and the data CRC each file header states. The unpacker does
// not check stored data against those CRCs, and its reading of a long run of headers costs
// time and memory that only a count made first can bound.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

struct RarHeaders {
  enum class Format { kNone, kRar4, kRar5 };
  Format What = Format::kNone;  // kNone: no marker followed by a sound header was found
  // One per file header (folders included), in order: the CRC of its data when it states one.
  std::vector<std::optional<uint32_t>> FileCrcs;
  bool TooMany = false;  // more than maxHeaders headers: the scan stopped there
  // A header the unpacker would read otherwise than the scan (or not at all) ended it: what
  // the unpacker would make of the rest is not known, so the archive is not to be read.
  bool Broken = false;
  bool Stopped = false;  // stop was set
};

// Reads the archive's headers one at a time (a header is all it holds besides the CRCs), each
// checked against its own CRC; the end block or the file's end (a cut archive) ends the scan.
// A self-extracting archive's program before the marker is skipped.
RarHeaders ScanRarHeaders(const std::string& path, size_t maxHeaders,
                          const std::atomic<bool>* stop = nullptr);

}  // namespace orvik
