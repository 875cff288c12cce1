// Fuzz target: a language file of any bytes parses, and the lookup of every key gives the
// text of the key's first entry in its section.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "lang/language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvik::LangList list;
  list.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  std::set<std::pair<int, std::string>> seen;
  for (const orvik::LangEntry& e : list.Entries()) {
    std::string key = e.Key;
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (seen.emplace(static_cast<int>(e.Section), key).second &&
        list.Get(e.Section, e.Key) != e.Text) {
      std::abort();
    }
  }
  return 0;
}
