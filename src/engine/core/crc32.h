// The CRC-32 of zip, PNG and RAR (polynomial 0xEDB88320): a check that a run of bytes arrived
// whole.
#pragma once

#include <cstdint>
#include <span>

namespace orvik {

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace orvik
