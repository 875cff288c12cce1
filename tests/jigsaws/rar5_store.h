// RAR 5 archives of stored files, for tests: the newer format the unpacker also reads, which
// the game itself never writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jigsaws/rar_store.h"

namespace orvik::test {

Bytes WriteStoredRar5(const std::vector<RarEntry>& entries);

// RAR 5 numbers are 7 bits a byte, low first, the top bit saying another byte follows.
void PutVint(Bytes& out, uint64_t value);
// A header: the CRC-32 of what follows it, the size of the rest, then the rest (type on).
Bytes Rar5Header(const Bytes& rest);
// Where the headers after the main one begin in an archive WriteStoredRar5 made.
size_t Rar5AfterMain(const Bytes& archive);

}  // namespace orvik::test
