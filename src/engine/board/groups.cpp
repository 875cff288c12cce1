#include "board/groups.h"

#include "board/piece_model.h"

namespace orvik {

void SortZOrder(GameModel& model) {
  SortZOrder(model.Pieces, model.ZOrder);
}

std::vector<int32_t> GroupSizes(const GameModel& model) {
  std::vector<int32_t> sizes(model.Pieces.size(), 0);
  for (const Piece& p : model.Pieces) {
    if (p.Group >= 0 && p.Group < model.PieceCount()) ++sizes[p.Group];
  }
  return sizes;
}

void CollectGroup(const GameModel& model, int32_t piece, std::vector<int32_t>& members) {
  const int32_t g = model.Pieces[piece].Group;
  members.clear();
  for (int32_t i = 0; i < model.PieceCount(); ++i) {
    if (model.Pieces[i].Group == g) members.push_back(i);
  }
}

void RaiseGroupOf(GameModel& model, int32_t piece) {
  RaiseGroup(model.Pieces, piece);
  SortZOrder(model);
}

void RaiseSelectedGroups(GameModel& model) {
  // Trading ids pairwise with the topmost unselected group would sink that group below others
  // it was drawn over, and a click would then pick up a piece lying under the one the user
  // sees.
  const int32_t n = model.PieceCount();
  std::vector<uint8_t> used(static_cast<size_t>(n), 0), selected(static_cast<size_t>(n), 0);
  for (const Piece& p : model.Pieces) {
    if (p.Group < 0 || p.Group >= n) return;
    used[p.Group] = 1;
    if (p.Selected) selected[p.Group] = 1;
  }
  std::vector<int32_t> ids;  // the ids in use, ascending
  for (int32_t g = 0; g < n; ++g) {
    if (used[g]) ids.push_back(g);
  }
  std::vector<int32_t> newId(static_cast<size_t>(n), 0);
  size_t next = 0;
  for (const uint8_t pass : {0, 1}) {
    for (int32_t g : ids) {
      if (selected[g] == pass) newId[g] = ids[next++];
    }
  }
  for (Piece& p : model.Pieces) p.Group = newId[p.Group];
  SortZOrder(model);
}

}  // namespace orvik
