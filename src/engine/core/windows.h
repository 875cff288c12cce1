// The game's windows by number, one set for the engine and the program alike: the two boards
// (0 and 1) and the four pockets (2..5) hold pieces; the thumbnail (6) holds none, but takes
// its turn in the activation order of the floating windows and under the magnifying glass.
#pragma once

namespace orvik {

inline constexpr int kBoardWindowCount = 2;
inline constexpr int kPocketCount = 4;
// The windows a piece can lie in.
inline constexpr int kWindowCount = kBoardWindowCount + kPocketCount;
inline constexpr int kFirstBoard = 0;
inline constexpr int kSecondBoard = 1;
inline constexpr int kThumbnailWindow = kWindowCount;
// None of them: the main window in the activation order, nothing under a point.
inline constexpr int kNoWindow = -1;

// Pocket k (0..3) and the window it is.
constexpr int PocketWindow(int pocket) {
  return kBoardWindowCount + pocket;
}
constexpr int PocketOf(int window) {
  return window - kBoardWindowCount;
}
constexpr bool IsBoardWindow(int window) {
  return window >= 0 && window < kBoardWindowCount;
}
constexpr bool IsPocketWindow(int window) {
  return window >= kBoardWindowCount && window < kWindowCount;
}

}  // namespace orvik
