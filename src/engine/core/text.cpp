/*
 * ASCII-only trimming and case rules; bytes from 0x80 up, as in UTF-8 names, are never trimmed or
 * case-folded.
 */
#include "core/text.h"

#include <algorithm>

namespace orvik {
namespace {

char LowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view TrimControls(std::string_view text) {
  // The unsigned cast keeps bytes of 0x80 and above from counting as controls.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerChar(x) == LowerChar(y);
         });
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const bool lowerLess =
      std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                   [](char x, char y) { return LowerChar(x) < LowerChar(y); });
  // Names equal apart from case fall back to plain byte order: "Ab" sorts before "ab", since 'A'
  // is below 'a', so the order is strict.
  if (lowerLess || !SameIgnoringCase(a, b)) return lowerLess;
  return a < b;
}

}  // namespace orvik
