// The rules of the pocket windows that need no window system: their stacking ranks, what a
// pocket holds, where a new pocket goes and where Tile and Cascade put them, which pocket lies
// under a point, and the move of a dragged group or selection from one window into another.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// A pocket window is its scroll box plus the skin's borders: 4 pixels left, right and below,
// the 22-pixel caption above.
inline constexpr int32_t kToolBorder = 4;
inline constexpr int32_t kToolCaption = 22;
inline constexpr int32_t kToolExtraW = 2 * kToolBorder;
inline constexpr int32_t kToolExtraH = kToolCaption + kToolBorder;
// The smallest scroll box a pocket can be resized to.
inline constexpr int32_t kPocketMinView = 100;

// The stacking of the four pockets: the most recently activated has rank 3, one never
// activated -1. Order() lists them by rank, highest first (the top pocket first); hit tests
// walk it. The activation list holds the windows of the four pockets and the thumbnail, most
// recent first.
class PocketRanks {
 public:
  PocketRanks();
  void Activate(int pocket);
  // The thumbnail's window (or a pocket's) went to the front of the activation list.
  void MoveToFront(int window);
  int Rank(int pocket) const { return rank_[pocket]; }
  const std::array<int, kPocketCount>& Order() const { return order_; }
  const std::vector<int>& ActivationList() const { return activation_; }

 private:
  std::array<int, kPocketCount> rank_{};
  std::array<int, kPocketCount> order_{};
  std::vector<int> activation_;
};

// The number of groups with pieces in window w (walking the stacking order, which keeps a
// group's pieces together).
int32_t GroupsInWindow(const GameModel& model, int w);
// The groups in each pocket.
std::array<int32_t, kPocketCount> GroupsInPockets(const GameModel& model);
// The scroll range a pocket needs for its pieces: to the right and bottom of the farthest
// piece, at most the board; 0 x 0 when it holds none.
Size PocketRange(const GameModel& model, int w, int32_t boardW, int32_t boardH);

// Whether a point of a pocket's image lies outside the part its scroll box shows (view: the
// scroll positions and the scroll box's client size).
bool OutsidePocketView(const Rect& view, int32_t x, int32_t y);

// A pocket as hit tests see it: whether it can be hit (shown, not minimised) and its area on
// the screen, from the visible top left of its picture to its window's right and bottom.
struct PocketSpot {
  bool Usable = false;
  Rect Area;
};
// The top pocket (in rank order) whose area holds the point, skipping `excluded`; -1 for none.
int PocketAt(const std::array<PocketSpot, kPocketCount>& spots, const PocketRanks& ranks,
             Point screen, int excluded);

// Where a pocket opened for the first time goes: beside the last visible pocket found (each
// given by its window bounds, in pocket order), or at the top right of the board's scroll box
// on screen; inside the screen. view: the new pocket's scroll box size.
Point NewPocketPlace(const std::array<std::optional<Rect>, kPocketCount>& visible, Size view,
                     const Rect& boardBox, int32_t boardW, int32_t boardH, Size screen);

// A saved pocket's bounds on this desktop: its scroll box between 100 and the board each way,
// and its place kept as long as enough of its caption stays on the desktop to take it by;
// otherwise it is pulled just so far in.
Rect RestoredPocketBounds(const Rect& saved, const Rect& desktop, Size board);

// Window bounds of n visible pockets tiled down the right quarter of the board area (its part
// on screen), or cascaded from its top right.
std::vector<Rect> TilePlaces(int n, const Rect& boardArea, int32_t boardW, int32_t boardH);
std::vector<Rect> CascadePlaces(int n, const Rect& boardArea, int32_t boardW);

// The dragged group or selection goes into window `target`: erased from CurrentWindow, moved
// so that the picked piece lies at the pointer (x, y, in the home window's coordinates) plus
// its offset at pick-up, carried by homeToTarget (the home window's picture origin minus the
// target's, on screen; zero for the home window itself and between the two boards), and drawn
// into the target, which becomes CurrentWindow. Later pointer moves, still in home
// coordinates, land in the target.
void MoveDraggedInto(Game& game, BoardHost& host, int target, int32_t x, int32_t y,
                     Point homeToTarget);

}  // namespace orvik
