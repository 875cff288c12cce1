// Fuzz target: the site's list of jigsaws. Every name read is trimmed, lower-cased and on one
// line; a name offered for download escapes into a URL with nothing a URL cannot hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "jigsaws/download_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : orvik::ReadJigList(text)) {
    if (name.empty() || name.find('\n') != std::string::npos) std::abort();
    if (static_cast<unsigned char>(name.front()) <= ' ' ||
        static_cast<unsigned char>(name.back()) <= ' ') {
      std::abort();
    }
    for (const char c : name) {
      if (c >= 'A' && c <= 'Z') std::abort();
    }
    if (!orvik::IsPlainJigsawName(name)) continue;
    const std::string url = orvik::ArchiveUrl("http://site.example/", name);
    for (const char c : url) {
      if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) {
        std::abort();
      }
    }
  }
  return 0;
}
