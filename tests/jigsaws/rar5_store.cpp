#include "jigsaws/rar5_store.h"

#include "core/byte_io.h"
#include "core/crc32.h"

namespace orvik::test {
namespace {

constexpr uint8_t kSignature[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
constexpr uint64_t kMainHead = 1;
constexpr uint64_t kFileHead = 2;
constexpr uint64_t kEndHead = 5;
constexpr uint64_t kHasData = 0x0002;     // header flag: a data area follows
constexpr uint64_t kHasDataCrc = 0x0004;  // file flag: the data's CRC-32 is stored
constexpr uint64_t kHostUnix = 1;

// A header appended to out.
void AppendHeader(Bytes& out, const Bytes& rest) {
  const Bytes header = Rar5Header(rest);
  out.insert(out.end(), header.begin(), header.end());
}

}  // namespace

void PutVint(Bytes& out, uint64_t value) {
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    out.push_back(byte);
  } while (value != 0);
}

Bytes Rar5Header(const Bytes& rest) {
  Bytes sized;
  PutVint(sized, rest.size());
  sized.insert(sized.end(), rest.begin(), rest.end());
  Bytes out(4);
  PutU32(out.data(), 0, Crc32(sized));
  out.insert(out.end(), sized.begin(), sized.end());
  return out;
}

size_t Rar5AfterMain(const Bytes& archive) {
  // The signature, then the main header: its CRC, a one-byte size and what the size counts.
  return sizeof kSignature + 4 + 1 + archive[sizeof kSignature + 4];
}

Bytes WriteStoredRar5(const std::vector<RarEntry>& entries) {
  Bytes out(std::begin(kSignature), std::end(kSignature));
  Bytes main;
  PutVint(main, kMainHead);
  PutVint(main, 0);  // header flags
  PutVint(main, 0);  // archive flags
  AppendHeader(out, main);
  for (const RarEntry& e : entries) {
    Bytes h;
    PutVint(h, kFileHead);
    PutVint(h, kHasData);
    PutVint(h, e.Data.size());  // data size
    PutVint(h, kHasDataCrc);    // file flags
    PutVint(h, e.Data.size());  // unpacked size
    PutVint(h, e.Mode);         // attributes: the Unix mode
    uint8_t crc[4];
    PutU32(crc, 0, Crc32(e.Data));
    h.insert(h.end(), std::begin(crc), std::end(crc));
    PutVint(h, 0);  // compression: version 0, stored
    PutVint(h, kHostUnix);
    PutVint(h, e.Name.size());
    h.insert(h.end(), e.Name.begin(), e.Name.end());
    AppendHeader(out, h);
    out.insert(out.end(), e.Data.begin(), e.Data.end());
  }
  Bytes end;
  PutVint(end, kEndHead);
  PutVint(end, 0);  // header flags
  PutVint(end, 0);  // end flags: the last volume
  AppendHeader(out, end);
  return out;
}

}  // namespace orvik::test
