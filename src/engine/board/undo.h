// Undo and redo of play. The history compares the pieces with how they lay after the last
// step and keeps only what changed: the places of the pieces that moved, turned or changed
// window, and the change of group ids. A raise renumbers every group above the raised one, so
// group ids are kept as a few runs of ids that shifted together, and only the pieces of a
// joined group that gave up their own id are listed one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// What the history keeps of a piece.
struct PiecePlace {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Group = 0;
  uint8_t Window = 0;
  uint8_t Rotation = 0;

  bool operator==(const PiecePlace&) const = default;
};

struct PlaceChange {
  int32_t Piece = 0;
  int32_t X[2] = {0, 0};  // before, after
  int32_t Y[2] = {0, 0};
  uint8_t Window[2] = {0, 0};
  uint8_t Rotation[2] = {0, 0};
};

// Group ids first..last (the ids in use there) shift by Delta.
struct IdRun {
  int32_t First = 0;
  int32_t Last = 0;
  int32_t Delta = 0;
};

struct GroupEntry {
  int32_t Piece = 0;
  int32_t Group = 0;
};

struct PlayStep {
  std::vector<PlaceChange> Places;
  std::vector<IdRun> Forward;           // old ids to new ones
  std::vector<IdRun> Back;              // new ids to old ones
  std::vector<GroupEntry> GroupBefore;  // pieces Back does not give their old id
  std::vector<GroupEntry> GroupAfter;   // pieces Forward does not give their new id

  bool Empty() const {
    return Places.empty() && Forward.empty() && Back.empty() && GroupBefore.empty() &&
           GroupAfter.empty();
  }
  // Only the stacking changed: no piece moved and no groups were joined.
  bool StackingOnly() const { return Places.empty() && GroupBefore.empty(); }
  size_t Bytes() const;
};

// The step that turns `before` into `after` (both one place per piece).
PlayStep MakePlayStep(const std::vector<PiecePlace>& before, const std::vector<PiecePlace>& after);
// The step applied to places, forward (redo) or back (undo).
void ApplyPlayStep(const PlayStep& step, std::vector<PiecePlace>& places, bool forward);

std::vector<PiecePlace> PlacesOf(const GameModel& model);

class PlayHistory {
 public:
  // At least this many steps are kept; fewer only when they hold more than kMaxBytes.
  static constexpr size_t kMaxSteps = 1000;
  static constexpr size_t kMaxBytes = size_t{64} << 20;

  // An empty history from the pieces as they lie now (a new, loaded or completed game).
  void Reset(const GameModel& model);
  // The changes since the last step become one. A change of the stacking alone (a click that
  // only raised a group) joins the step before; after an undo it is not kept at all, so that
  // the steps undone can still be redone. True when a change was kept.
  bool Record(const GameModel& model);

  bool CanUndo() const { return !done_.empty(); }
  bool CanRedo() const { return !undone_.empty(); }
  // The places of the pieces after one step back or forward, from the places of the last step
  // (the caller writes them into the game); false when there is none. Record first.
  bool Undo(std::vector<PiecePlace>& places);
  bool Redo(std::vector<PiecePlace>& places);

  size_t Steps() const { return done_.size(); }
  size_t Bytes() const { return bytes_; }

 private:
  void Push(PlayStep step);

  std::vector<PiecePlace> baseline_;  // the pieces after the last step
  std::deque<PlayStep> done_;
  std::vector<PlayStep> undone_;
  size_t bytes_ = 0;
};

// What the player does, as far as the history is concerned.
enum class PlayInput {
  kPointerMove,
  kButtonPress,
  kButtonRelease,
  kWheel,
  kKeyPress,
  kKeyRelease,
  kMenuOpened,  // the Game menu, whose Undo and Redo must see the last change
};
// Whether the input, once the window has handled it, ends a step: a button, the wheel, a key
// let go and the Game menu do; a pointer move does not, nor a key pressed (it may repeat).
bool EndsPlayStep(PlayInput input);
// Whether the changes since the last step may become one now: a game is loaded, nothing else
// runs, and no pieces are in the hand (a drag is one step, from pick-up to drop).
bool PlaySettled(const Game& game);

// Undoes (forward false) or redoes one step in the game: the selection is cleared, the pieces
// are put as they were, and only the areas that changed are drawn again. False when there was
// nothing to do.
bool StepPlayHistory(Game& game, BoardHost& host, PlayHistory& history, bool forward);

}  // namespace orvik
