/*
 * Checks the ASCII text helpers, which trim spaces and control characters, lower only A to Z, and
 * compare or order names while ignoring case. It also checks that Crc32 gives the standard check
 * value and can be chained over pieces of the input.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/crc32.h"

namespace orvik {
namespace {

TEST(Text, TrimmingAndLetterCase) {
  EXPECT_EQ(TrimControls(" \t\r\n ab c \x01"), "ab c");
  EXPECT_EQ(TrimControls("   "), "");
  EXPECT_EQ(LowerAscii("MiXeD.AST \xC4"), "mixed.ast \xC4");  // only A to Z change
  EXPECT_TRUE(SameIgnoringCase("/j/AutoSaved.SV1", "/j/autosaved.sv1"));
  EXPECT_FALSE(SameIgnoringCase("/j/autosaved.sv1", "/j/autosaved.sv"));
  EXPECT_FALSE(SameIgnoringCase("a\xC4", "a\xE4"));
  std::vector<std::string> names = {"b.ast", "A.ast", "a.ast", "C.ast", "ab.ast"};
  // The expected order puts "A.ast" before "a.ast". LessIgnoringCase must therefore break
  // case-only ties itself, since std::sort keeps no fixed order for equal items.
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  EXPECT_EQ(names, (std::vector<std::string>{"A.ast", "a.ast", "ab.ast", "b.ast", "C.ast"}));
}

TEST(Crc32, MatchesTheStandardCheckValue) {
  const std::string text = "123456789";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  EXPECT_EQ(Crc32({bytes, text.size()}), 0xCBF43926u);
  // In pieces it equals the whole.
  EXPECT_EQ(Crc32({bytes + 4, 5}, Crc32({bytes, 4})), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
}

}  // namespace
}  // namespace orvik
