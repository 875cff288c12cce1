// RAR 5 archives of stored files, for tests: the newer format the unpacker also reads, which
// the game itself never writes.
#pragma once

#include <vector>

#include "jigsaws/rar_store.h"

namespace orvik::test {

Bytes WriteStoredRar5(const std::vector<RarEntry>& entries);

}  // namespace orvik::test
