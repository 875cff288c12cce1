#include "jigsaws/rar_headers.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>

#include "core/byte_io.h"
#include "core/crc32.h"
#include "core/file_bytes.h"

namespace orvik {
namespace {

// How far into the file a self-extracting archive's marker is looked for.
constexpr size_t kMarkerSearch = size_t{128} << 10;
constexpr uint8_t kMarker4[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr uint8_t kMarker5[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
constexpr uint64_t kMaxHeader5 = uint64_t{2} << 20;  // the format's own limit

// A RAR number of the 5th version: 7 bits a byte, low first, the top bit saying more follow.
std::optional<uint64_t> ReadVint(std::span<const uint8_t> bytes, size_t& at) {
  uint64_t value = 0;
  for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
    const uint8_t byte = bytes[at++];
    value |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// kCut: the file ends inside or right before a header (the unpacker reports the cut itself);
// kBroken: a header the unpacker would read otherwise than this scan, or not at all.
enum class Step { kFile, kOther, kEnd, kCut, kBroken };

// RAR 4 block types and flags.
constexpr uint8_t kMain4 = 0x73, kFile4 = 0x74, kNewSub4 = 0x7A, kEnd4 = 0x7B;
constexpr uint16_t kLongBlock = 0x8000, kLargeFile = 0x100, kSplit = 0x3, kVolume4 = 0x1;

class HeaderReader {
 public:
  HeaderReader(FILE* file, bool rar5, uint64_t at) : file_(file), rar5_(rar5), at_(at) {}

  // One header: a file's (crc then holds its data CRC when it states one), another kind, the
  // end block, the file's end, or one this scan refuses.
  Step Next(std::optional<uint32_t>& crc) { return rar5_ ? Next5(crc) : Next4(crc); }

 private:
  // The blocks are read as the unpacker reads them, so that both count the same headers: the
  // kinds it reads past with data (comments of the old kind, signatures) and volumes, which
  // make it read beyond the end block, are refused.
  Step Next4(std::optional<uint32_t>& crc) {
    uint8_t base[7];
    if (!ReadAt(at_, base, sizeof base)) return Step::kCut;
    const uint8_t type = base[2];
    const uint16_t flags = GetU16(base, 3);
    const uint16_t size = GetU16(base, 5);
    const bool fileLike = type == kFile4 || type == kNewSub4;
    if (size < 7 || (fileLike && size < 32) || (type == kMain4 && size < 13)) {
      return Step::kBroken;
    }
    std::vector<uint8_t> h(size);
    if (!ReadAt(at_, h.data(), size)) return Step::kCut;
    if ((Crc32(std::span<const uint8_t>(h).subspan(2)) & 0xFFFF) != GetU16(h.data(), 0)) {
      return Step::kBroken;
    }
    uint64_t data = 0;
    if (fileLike) {
      if (type == kFile4 && (flags & kSplit) != 0) return Step::kBroken;
      data = GetU32(h.data(), 7);
      if ((flags & kLargeFile) != 0) {
        if (size < 40) return Step::kBroken;
        data |= uint64_t{GetU32(h.data(), 32)} << 32;
      }
    } else if (type == kMain4) {
      if ((flags & kVolume4) != 0) return Step::kBroken;
    } else if (type < 0x75 || type > kEnd4 || (flags & kLongBlock) != 0) {
      return Step::kBroken;  // a second marker, a kind it does not know, or data it would read
    }
    at_ += size + data;
    if (type == kEnd4) return Step::kEnd;
    if (type != kFile4) return Step::kOther;
    crc = GetU32(h.data(), 16);
    return Step::kFile;
  }

  Step Next5(std::optional<uint32_t>& crc) {
    constexpr uint64_t kMainHead = 1, kFileHead = 2, kServiceHead = 3, kEndHead = 5;
    uint8_t start[4 + 10] = {};  // the CRC and the longest size a number can take
    const size_t got = ReadSome(at_, start, sizeof start);
    if (got == 0) return Step::kCut;
    size_t pos = 4;
    const std::optional<uint64_t> size = ReadVint(std::span<const uint8_t>(start, got), pos);
    if (!size) return got < sizeof start ? Step::kCut : Step::kBroken;
    if (*size == 0 || *size > kMaxHeader5) return Step::kBroken;
    std::vector<uint8_t> h(pos + *size);
    if (!ReadAt(at_, h.data(), h.size())) return Step::kCut;
    if (Crc32(std::span<const uint8_t>(h).subspan(4)) != GetU32(h.data(), 0)) return Step::kBroken;
    const std::optional<uint64_t> type = ReadVint(h, pos);
    const std::optional<uint64_t> flags = ReadVint(h, pos);
    if (!type || !flags) return Step::kBroken;
    std::optional<uint64_t> extra = 0;
    if ((*flags & 0x1) != 0) extra = ReadVint(h, pos);
    const std::optional<uint64_t> data = (*flags & 0x2) != 0 ? ReadVint(h, pos) : 0;
    if (!extra || !data) return Step::kBroken;
    at_ += h.size() + *data;
    if (*type == kMainHead) {
      return *data == 0 && MainFillsHeader(h, pos, *extra) ? Step::kOther : Step::kBroken;
    }
    if (*type == kEndHead) {
      const std::optional<uint64_t> endFlags = ReadVint(h, pos);
      return endFlags && (*endFlags & 0x1) == 0 ? Step::kEnd : Step::kBroken;  // 1: a volume
    }
    // Nor does it read other kinds (encrypted headers, kinds to skip) as their size says.
    if (*type == kServiceHead) return Step::kOther;
    return *type == kFileHead ? FileHeader5(h, pos, crc) : Step::kBroken;
  }

  // The rest of a file header: its data CRC when it states one.
  static Step FileHeader5(std::span<const uint8_t> h, size_t pos, std::optional<uint32_t>& crc) {
    const std::optional<uint64_t> fileFlags = ReadVint(h, pos);
    if (!fileFlags || !ReadVint(h, pos) || !ReadVint(h, pos)) return Step::kBroken;  // sizes, mode
    if ((*fileFlags & 0x2) != 0) pos += 4;  // a modification time
    if ((*fileFlags & 0x4) == 0) return Step::kFile;
    if (pos + 4 > h.size()) return Step::kBroken;
    crc = GetU32(h.data(), pos);
    return Step::kFile;
  }

  // The main header holds its flags and at most a locator record, and the unpacker reads
  // only those: whatever else the header's size covers it would read as the next headers.
  static bool MainFillsHeader(std::span<const uint8_t> h, size_t pos, uint64_t extra) {
    const std::optional<uint64_t> archiveFlags = ReadVint(h, pos);
    if (!archiveFlags || (*archiveFlags & 0x3) != 0) return false;  // a volume, or its number
    if (extra == 0) return pos == h.size();
    const size_t recordStart = pos;
    const std::optional<uint64_t> recordSize = ReadVint(h, pos);
    const std::optional<uint64_t> recordType = ReadVint(h, pos);
    const std::optional<uint64_t> locatorFlags = ReadVint(h, pos);
    if (!recordSize || !recordType || *recordType != 1 || !locatorFlags) return false;
    if ((*locatorFlags & 0x1) != 0 && !ReadVint(h, pos)) return false;
    if ((*locatorFlags & 0x2) != 0 && !ReadVint(h, pos)) return false;
    return pos == h.size() && pos - recordStart == extra;
  }

  size_t ReadSome(uint64_t at, uint8_t* out, size_t n) {
    if (fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0) return 0;
    return fread(out, 1, n, file_);
  }
  bool ReadAt(uint64_t at, uint8_t* out, size_t n) { return ReadSome(at, out, n) == n; }

  FILE* file_;
  bool rar5_;
  uint64_t at_;
};

// The marker where the unpacker takes it, so that both read the same headers: at the start,
// or in a self-extracting archive (a program first) at the first 16-byte boundary of the first
// 128 KB that holds one. A marker's bytes elsewhere in the program are not the archive's.
std::optional<std::pair<bool, uint64_t>> FindMarker(FILE* file) {
  std::vector<uint8_t> head(kMarkerSearch);
  head.resize(fread(head.data(), 1, head.size(), file));
  const auto markerAt = [&](size_t at) -> std::optional<std::pair<bool, uint64_t>> {
    for (const bool rar5 : {false, true}) {
      const std::span<const uint8_t> marker =
          rar5 ? std::span<const uint8_t>(kMarker5) : std::span<const uint8_t>(kMarker4);
      if (at + marker.size() <= head.size() &&
          std::equal(marker.begin(), marker.end(), head.begin() + static_cast<long>(at))) {
        return std::make_pair(rar5, at + marker.size());
      }
    }
    return std::nullopt;
  };
  if (auto marker = markerAt(0)) return marker;
  constexpr uint8_t kElf[] = {0x7F, 'E', 'L', 'F'};
  const bool program = (head.size() >= 2 && head[0] == 'M' && head[1] == 'Z') ||
                       (head.size() >= 4 && std::equal(kElf, kElf + 4, head.begin()));
  if (!program) return std::nullopt;
  for (size_t at = 16; at < head.size(); at += 16) {
    if (auto marker = markerAt(at)) return marker;
  }
  return std::nullopt;
}

}  // namespace

RarHeaders ScanRarHeaders(const std::string& path, size_t maxHeaders,
                          const std::atomic<bool>* stop) {
  RarHeaders result;
  const FilePtr file(fopen(path.c_str(), "rb"));
  if (!file) return result;
  const auto marker = FindMarker(file.get());
  if (!marker) return result;
  result.What = marker->first ? RarHeaders::Format::kRar5 : RarHeaders::Format::kRar4;
  HeaderReader reader(file.get(), marker->first, marker->second);
  for (size_t count = 0;; ++count) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
      result.Stopped = true;
      return result;
    }
    if (count == maxHeaders) {
      result.TooMany = true;
      return result;
    }
    std::optional<uint32_t> crc;
    const Step step = reader.Next(crc);
    if (step == Step::kFile) result.FileCrcs.push_back(crc);
    result.Broken = step == Step::kBroken;
    if (step == Step::kEnd || step == Step::kCut || step == Step::kBroken) return result;
  }
}

}  // namespace orvik
