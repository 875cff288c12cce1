// Little-endian fields at explicit offsets: how every record that is a file format is read
// and written, independent of the host's struct layout and byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvik {

inline uint8_t GetU8(const uint8_t* p, size_t off) {
  return p[off];
}

inline uint16_t GetU16(const uint8_t* p, size_t off) {
  return static_cast<uint16_t>(p[off] | (p[off + 1] << 8));
}

inline uint32_t GetU32(const uint8_t* p, size_t off) {
  return static_cast<uint32_t>(p[off]) | (static_cast<uint32_t>(p[off + 1]) << 8) |
         (static_cast<uint32_t>(p[off + 2]) << 16) | (static_cast<uint32_t>(p[off + 3]) << 24);
}

inline int16_t GetI16(const uint8_t* p, size_t off) {
  return static_cast<int16_t>(GetU16(p, off));
}
inline int32_t GetI32(const uint8_t* p, size_t off) {
  return static_cast<int32_t>(GetU32(p, off));
}

inline void PutU8(uint8_t* p, size_t off, uint8_t v) {
  p[off] = v;
}

inline void PutU16(uint8_t* p, size_t off, uint16_t v) {
  p[off] = static_cast<uint8_t>(v);
  p[off + 1] = static_cast<uint8_t>(v >> 8);
}

inline void PutU32(uint8_t* p, size_t off, uint32_t v) {
  p[off] = static_cast<uint8_t>(v);
  p[off + 1] = static_cast<uint8_t>(v >> 8);
  p[off + 2] = static_cast<uint8_t>(v >> 16);
  p[off + 3] = static_cast<uint8_t>(v >> 24);
}

inline void PutI16(uint8_t* p, size_t off, int16_t v) {
  PutU16(p, off, static_cast<uint16_t>(v));
}
inline void PutI32(uint8_t* p, size_t off, int32_t v) {
  PutU32(p, off, static_cast<uint32_t>(v));
}

}  // namespace orvik
