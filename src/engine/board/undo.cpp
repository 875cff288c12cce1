#include "board/undo.h"

#include <algorithm>
#include <array>
#include <utility>

#include "board/draw.h"
#include "board/groups.h"
#include "board/piece_model.h"
#include "board/selection.h"

namespace orvik {
namespace {

constexpr int32_t kUnset = INT32_MIN;

// Runs of consecutive ids in use (unset ids between them do not break a run) that map with
// one shift; ids that stay the same are left out.
std::vector<IdRun> RunsOf(const std::vector<int32_t>& map) {
  std::vector<IdRun> runs;
  bool open = false;
  for (int32_t id = 0; id < static_cast<int32_t>(map.size()); ++id) {
    if (map[id] == kUnset) continue;
    const int32_t delta = map[id] - id;
    if (open && runs.back().Delta == delta) {
      runs.back().Last = id;
      continue;
    }
    open = delta != 0;
    if (open) runs.push_back({id, id, delta});
  }
  return runs;
}

// The ids as the runs map them; -1 for ids the runs leave as they are.
std::vector<int32_t> Lookup(const std::vector<IdRun>& runs, size_t size) {
  std::vector<int32_t> table(size, -1);
  for (const IdRun& r : runs) {
    for (int32_t id = r.First; id <= r.Last; ++id) table[id] = id + r.Delta;
  }
  return table;
}

bool IdsInRange(const std::vector<PiecePlace>& places) {
  const auto n = static_cast<int32_t>(places.size());
  return std::all_of(places.begin(), places.end(),
                     [n](const PiecePlace& p) { return p.Group >= 0 && p.Group < n; });
}

// The entries of seq (distinct values) outside one longest increasing run of them.
std::vector<uint8_t> OutOfOrder(const std::vector<int32_t>& seq) {
  std::vector<int32_t> tails, tailAt, before(seq.size(), -1);
  for (size_t k = 0; k < seq.size(); ++k) {
    const auto pos = std::lower_bound(tails.begin(), tails.end(), seq[k]) - tails.begin();
    if (pos == static_cast<ptrdiff_t>(tails.size())) {
      tails.push_back(seq[k]);
      tailAt.push_back(static_cast<int32_t>(k));
    } else {
      tails[pos] = seq[k];
      tailAt[pos] = static_cast<int32_t>(k);
    }
    if (pos > 0) before[k] = tailAt[pos - 1];
  }
  std::vector<uint8_t> out(seq.size(), 1);
  for (int32_t k = tailAt.empty() ? -1 : tailAt.back(); k >= 0; k = before[k]) out[k] = 0;
  return out;
}

}  // namespace

size_t PlayStep::Bytes() const {
  return sizeof(PlayStep) + Places.capacity() * sizeof(PlaceChange) +
         (Forward.capacity() + Back.capacity()) * sizeof(IdRun) +
         (GroupBefore.capacity() + GroupAfter.capacity()) * sizeof(GroupEntry);
}

PlayStep MakePlayStep(const std::vector<PiecePlace>& before, const std::vector<PiecePlace>& after) {
  PlayStep step;
  const size_t n = before.size();
  for (size_t i = 0; i < n; ++i) {
    const PiecePlace& a = before[i];
    const PiecePlace& b = after[i];
    if (a.X != b.X || a.Y != b.Y || a.Window != b.Window || a.Rotation != b.Rotation) {
      step.Places.push_back({static_cast<int32_t>(i),
                             {a.X, b.X},
                             {a.Y, b.Y},
                             {a.Window, b.Window},
                             {a.Rotation, b.Rotation}});
    }
  }
  // Play only merges groups and renumbers them, so every old id has one new id. Anything
  // else (or ids out of range) is kept piece by piece.
  std::vector<int32_t> forward(n, kUnset);
  bool function = IdsInRange(before) && IdsInRange(after);
  for (size_t i = 0; i < n && function; ++i) {
    int32_t& f = forward[before[i].Group];
    if (f == kUnset) f = after[i].Group;
    function = f == after[i].Group;
  }
  if (!function) {
    for (size_t i = 0; i < n; ++i) {
      if (before[i].Group == after[i].Group) continue;
      step.GroupBefore.push_back({static_cast<int32_t>(i), before[i].Group});
      step.GroupAfter.push_back({static_cast<int32_t>(i), after[i].Group});
    }
  } else {
    step.Forward = RunsOf(forward);
    // Back: a new id shared by joined groups goes back to the old id of the most pieces; the
    // pieces of the others are listed.
    std::vector<int32_t> size(n, 0), back(n, kUnset);
    for (const PiecePlace& p : before) ++size[p.Group];
    for (size_t old = 0; old < n; ++old) {
      const int32_t to = forward[old];
      if (to == kUnset) continue;
      if (back[to] == kUnset || size[old] > size[back[to]]) back[to] = static_cast<int32_t>(old);
    }
    step.Back = RunsOf(back);
    for (size_t i = 0; i < n; ++i) {
      if (back[after[i].Group] != before[i].Group) {
        step.GroupBefore.push_back({static_cast<int32_t>(i), before[i].Group});
      }
    }
  }
  step.Places.shrink_to_fit();
  step.GroupBefore.shrink_to_fit();
  step.GroupAfter.shrink_to_fit();
  return step;
}

void ApplyPlayStep(const PlayStep& step, std::vector<PiecePlace>& places, bool forward) {
  const int side = forward ? 1 : 0;
  const std::vector<IdRun>& runs = forward ? step.Forward : step.Back;
  if (!runs.empty()) {
    const std::vector<int32_t> table = Lookup(runs, places.size());
    for (PiecePlace& p : places) {
      if (p.Group >= 0 && p.Group < static_cast<int32_t>(table.size()) && table[p.Group] >= 0) {
        p.Group = table[p.Group];
      }
    }
  }
  for (const GroupEntry& e : forward ? step.GroupAfter : step.GroupBefore) {
    places[e.Piece].Group = e.Group;
  }
  for (const PlaceChange& c : step.Places) {
    PiecePlace& p = places[c.Piece];
    p.X = c.X[side];
    p.Y = c.Y[side];
    p.Window = c.Window[side];
    p.Rotation = c.Rotation[side];
  }
}

std::vector<PiecePlace> PlacesOf(const GameModel& model) {
  std::vector<PiecePlace> places(model.Pieces.size());
  for (size_t i = 0; i < places.size(); ++i) {
    const Piece& p = model.Pieces[i];
    places[i] = {p.X, p.Y, p.Group, p.Window, p.Rotation};
  }
  return places;
}

void PlayHistory::Reset(const GameModel& model) {
  baseline_ = PlacesOf(model);
  done_.clear();
  undone_.clear();
  bytes_ = 0;
}

void PlayHistory::Push(PlayStep step) {
  bytes_ += step.Bytes();
  done_.push_back(std::move(step));
  while (done_.size() > kMaxSteps || (bytes_ > kMaxBytes && done_.size() > 1)) {
    bytes_ -= done_.front().Bytes();
    done_.pop_front();
  }
}

bool PlayHistory::Record(const GameModel& model) {
  std::vector<PiecePlace> now = PlacesOf(model);
  if (now.size() != baseline_.size()) {
    Reset(model);
    return false;
  }
  // Most events move nothing: a plain comparison answers them.
  if (now == baseline_) return false;
  PlayStep step = MakePlayStep(baseline_, now);
  if (step.Empty()) return false;
  // A click that only raised a group after an undo keeps what can be redone: a redo starts
  // from the places kept here, and the raise is simply not kept.
  if (step.StackingOnly() && !undone_.empty()) return false;
  for (const PlayStep& s : undone_) bytes_ -= s.Bytes();
  undone_.clear();
  if (step.StackingOnly()) {
    // Nothing before it to undo: the new stacking is simply where the history starts.
    if (!done_.empty()) {
      std::vector<PiecePlace> start = baseline_;
      ApplyPlayStep(done_.back(), start, false);
      bytes_ -= done_.back().Bytes();
      done_.back() = MakePlayStep(start, now);
      bytes_ += done_.back().Bytes();
    }
  } else {
    Push(std::move(step));
  }
  baseline_ = std::move(now);
  return true;
}

bool PlayHistory::Undo(std::vector<PiecePlace>& places) {
  if (done_.empty()) return false;
  places = baseline_;
  ApplyPlayStep(done_.back(), places, false);
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  baseline_ = places;
  return true;
}

bool PlayHistory::Redo(std::vector<PiecePlace>& places) {
  if (undone_.empty()) return false;
  places = baseline_;
  ApplyPlayStep(undone_.back(), places, true);
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  baseline_ = places;
  return true;
}

bool EndsPlayStep(PlayInput input) {
  switch (input) {
    case PlayInput::kButtonPress:
    case PlayInput::kButtonRelease:
    case PlayInput::kWheel:
    case PlayInput::kKeyRelease:
    case PlayInput::kMenuOpened:
      return true;
    case PlayInput::kPointerMove:
    case PlayInput::kKeyPress:
      return false;
  }
  return false;
}

bool PlaySettled(const Game& game) {
  return game.Flags.JigLoaded && !game.Flags.BusyFlag && !game.Pointer.Dragging();
}

bool StepPlayHistory(Game& game, BoardHost& host, PlayHistory& history, bool forward) {
  GameModel& m = game.Model;
  if (m.SelectionExists) ClearSelection(game, host);
  history.Record(m);
  std::vector<PiecePlace> places;
  if (!(forward ? history.Redo(places) : history.Undo(places))) return false;
  if (places.size() != m.Pieces.size()) return false;

  const int32_t n = m.PieceCount();
  std::vector<int32_t> oldRank(static_cast<size_t>(n), 0);
  for (size_t k = 0; k < m.ZOrder.size(); ++k) {
    oldRank[m.ZOrder[k].Index] = static_cast<int32_t>(k);
  }
  const int32_t side = game.Options.Emboss == EmbossStyle::kWood ? kWoodSide : 0;
  std::array<std::vector<Rect>, kWindowCount> dirty;
  auto addBox = [&](const Piece& p) {
    if (p.Window < kWindowCount)
      dirty[p.Window].push_back({p.X, p.Y, p.RotW + side, p.RotH + side});
  };
  for (int32_t i = 0; i < n; ++i) {
    Piece& p = m.Pieces[i];
    const PiecePlace& q = places[i];
    p.Group = q.Group;
    if (p.X == q.X && p.Y == q.Y && p.Window == q.Window && p.Rotation == q.Rotation) continue;
    addBox(p);
    p.X = q.X;
    p.Y = q.Y;
    p.Window = q.Window;
    if (p.Rotation != q.Rotation) {
      p.Rotation = q.Rotation;
      UpdateRotatedBox(p, m.State.ImageW, m.State.ImageH);
    }
    addBox(p);
  }
  SortZOrder(m);
  // Pieces that now lie above or below others than before are drawn again where they lie.
  std::vector<int32_t> order(m.ZOrder.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = oldRank[m.ZOrder[k].Index];
  const std::vector<uint8_t> moved = OutOfOrder(order);
  for (size_t k = 0; k < order.size(); ++k) {
    if (moved[k]) addBox(m.Pieces[m.ZOrder[k].Index]);
  }

  for (int w = 0; w < kWindowCount; ++w) {
    std::vector<Rect>& rects = dirty[w];
    if (rects.empty()) continue;
    // Many scattered pieces: one pass over their common box costs less than one per piece.
    if (rects.size() > 32) {
      Rect all = rects[0];
      for (const Rect& r : rects) all = Union(all, r);
      rects.assign(1, all);
    }
    for (const Rect& r : rects) RedrawArea(game, host, w, r);
    if (IsPocketWindow(w)) host.PocketContentChanged(w);
  }
  MarkModified(game.Flags);
  host.RefreshGlass();
  return true;
}

}  // namespace orvik
