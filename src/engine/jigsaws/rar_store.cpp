/*
 * Builds a RAR 4 archive in memory with every entry stored uncompressed: the marker, a main
 * header, then each entry's file header followed directly by its data, and an end header. Every
 * header goes through AppendHeader, which fills in the header's CRC field last. So all other
 * fields must be set before that call.
 */
#include "jigsaws/rar_store.h"

#include "core/byte_io.h"
#include "core/crc32.h"

namespace orvik {
namespace {

constexpr uint8_t kMarker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr uint8_t kMainHead = 0x73;
constexpr uint8_t kFileHead = 0x74;
constexpr uint8_t kEndHead = 0x7B;
constexpr uint16_t kLongBlock = 0x8000;  // a data area follows the header
constexpr uint8_t kHostUnix = 3;
constexpr uint8_t kVersion20 = 20;
constexpr uint8_t kMethodStore = 0x30;

// Every header starts with the low half of the CRC-32 of its bytes after the CRC field.
void AppendHeader(Bytes& out, Bytes header) {
  // The CRC covers everything from byte 2 on, so it is taken only after every field is written,
  // and the two-byte CRC field itself is left out.
  const uint32_t crc = Crc32(std::span<const uint8_t>(header).subspan(2));
  PutU16(header.data(), 0, static_cast<uint16_t>(crc & 0xFFFF));
  out.insert(out.end(), header.begin(), header.end());
}

}  // namespace

Bytes WriteStoredRar(const std::vector<RarEntry>& entries) {
  Bytes out(std::begin(kMarker), std::end(kMarker));
  Bytes main(13, 0);
  main[2] = kMainHead;
  PutU16(main.data(), 5, 13);
  AppendHeader(out, std::move(main));
  for (const RarEntry& e : entries) {
    // There are 32 fixed bytes, then the name with no terminator; a 7-byte name such as "a/b.jig"
    // gives a 39-byte header.
    const size_t size = 32 + e.Name.size();
    Bytes h(size, 0);
    h[2] = kFileHead;
    // This flag tells a reader that the packed size at offset 7 counts the data appended right
    // after the header.
    PutU16(h.data(), 3, kLongBlock);
    PutU16(h.data(), 5, static_cast<uint16_t>(size));
    PutU32(h.data(), 7, static_cast<uint32_t>(e.Data.size()));   // packed size
    PutU32(h.data(), 11, static_cast<uint32_t>(e.Data.size()));  // unpacked size
    h[15] = kHostUnix;
    // This is the CRC-32 of the whole data, the value the unpacker later compares its own CRC
    // against.
    PutU32(h.data(), 16, Crc32(e.Data));
    PutU32(h.data(), 20, e.DosTime);
    h[24] = kVersion20;
    h[25] = kMethodStore;
    PutU16(h.data(), 26, static_cast<uint16_t>(e.Name.size()));
    PutU32(h.data(), 28, e.Mode);
    std::copy(e.Name.begin(), e.Name.end(), h.begin() + 32);
    AppendHeader(out, std::move(h));
    out.insert(out.end(), e.Data.begin(), e.Data.end());
  }
  Bytes end(7, 0);
  end[2] = kEndHead;
  PutU16(end.data(), 3, 0x4000);
  PutU16(end.data(), 5, 7);
  AppendHeader(out, std::move(end));
  return out;
}

}  // namespace orvik
