// Small text rules shared by every part of the program: trimming, and letter case as the game
// has always treated it (ASCII letters only, whatever the file system does).
#pragma once

#include <string>
#include <string_view>

namespace orvik {

// The text without the spaces and control characters (every byte up to ' ') at its ends.
std::string_view TrimControls(std::string_view text);

std::string LowerAscii(std::string_view text);

// Names compared as the game always has: without regard to the case of A to Z. The one rule
// for file names too, which Linux would otherwise tell apart.
bool SameIgnoringCase(std::string_view a, std::string_view b);
// Alphabetical order without regard to case; names that differ only in case in plain order.
bool LessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace orvik
