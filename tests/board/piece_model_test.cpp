#include "board/piece_model.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/random.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

std::vector<Piece> PiecesWithGroups(const std::vector<int32_t>& groups) {
  std::vector<Piece> pieces(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) pieces[i].Group = groups[i];
  return pieces;
}

void ExpectStackingOrder(const std::vector<Piece>& pieces, const std::vector<ZEntry>& z) {
  ASSERT_EQ(z.size(), pieces.size());
  std::vector<bool> seen(pieces.size(), false);
  for (size_t k = 0; k < z.size(); ++k) {
    ASSERT_FALSE(seen[z[k].Index]);
    seen[z[k].Index] = true;
    EXPECT_EQ(z[k].Key, pieces[z[k].Index].Group);
    if (k == 0) continue;
    const ZEntry& a = z[k - 1];
    const ZEntry& b = z[k];
    if (a.Key == b.Key) {
      EXPECT_LT(a.Index, b.Index) << "equal keys in index order";
    } else {
      EXPECT_LT(a.Key, b.Key);
    }
  }
}

TEST(SortZOrder, SortsByGroupWithEqualGroupsInIndexOrderAndWalksTopDownByGroup) {
  const auto pieces = PiecesWithGroups({3, 0, 3, 5, 1, 0, 3, 7});
  std::vector<ZEntry> z;
  SortZOrder(pieces, z);
  EXPECT_EQ(z,
            (std::vector<ZEntry>{{0, 1}, {0, 5}, {1, 4}, {3, 0}, {3, 2}, {3, 6}, {5, 3}, {7, 7}}));
  std::vector<ZEntry> topDown;
  ForEachTopDown(z, [&](const ZEntry& e) {
    topDown.push_back(e);
    return false;
  });
  EXPECT_EQ(topDown,
            (std::vector<ZEntry>{{7, 7}, {5, 3}, {3, 0}, {3, 2}, {3, 6}, {1, 4}, {0, 1}, {0, 5}}));
  // The walk stops where the caller found what it looked for.
  int visited = 0;
  ForEachTopDown(z, [&](const ZEntry& e) { return ++visited, e.Index == 2; });
  EXPECT_EQ(visited, 4);
}

TEST(SortZOrder, ManyPiecesAndStrayIds) {
  RandomGenerator rng(99);
  std::vector<int32_t> groups(5000);
  for (auto& g : groups) g = rng.Random(300) * 7;  // sparse ids, as after many joins
  auto pieces = PiecesWithGroups(groups);
  std::vector<ZEntry> z;
  SortZOrder(pieces, z);
  ExpectStackingOrder(pieces, z);
  // Ids out of range (a damaged record) still give a complete, ordered list.
  pieces[10].Group = -4;
  pieces[11].Group = 99999;
  SortZOrder(pieces, z);
  ExpectStackingOrder(pieces, z);
  SortZOrder(std::vector<Piece>{}, z);
  EXPECT_TRUE(z.empty());
}

TEST(RaiseGroup, TopGroupGetsTheHighestIdAndOthersKeepTheirOrder) {
  // Groups: {0, 4} joined as 2, 1 alone as 0, 2 as 3, 3 as 5, 5 as 1.
  auto pieces = PiecesWithGroups({2, 0, 3, 5, 2, 1});
  RaiseGroup(pieces, 4);
  std::vector<int32_t> after;
  for (const Piece& p : pieces) after.push_back(p.Group);
  EXPECT_EQ(after, (std::vector<int32_t>{5, 0, 2, 4, 5, 1}));
  // Raising the group on top changes nothing.
  RaiseGroup(pieces, 0);
  std::vector<int32_t> again;
  for (const Piece& p : pieces) again.push_back(p.Group);
  EXPECT_EQ(again, after);
}

TEST(RaiseGroup, IdsStayDistinctAndInRangeOverManyRaises) {
  RandomGenerator rng(5);
  std::vector<int32_t> groups(60);
  for (int i = 0; i < 60; ++i) groups[i] = i;
  auto pieces = PiecesWithGroups(groups);
  // Join some pieces by hand (all take the lowest id), then raise at random.
  for (int i = 1; i < 60; i += 3) pieces[i].Group = pieces[i - 1].Group;
  std::map<int, int> partner;  // piece -> a piece it must stay joined with
  for (int i = 1; i < 60; i += 3) partner[i] = i - 1;
  for (int step = 0; step < 500; ++step) {
    const int32_t picked = rng.Random(60);
    RaiseGroup(pieces, picked);
    EXPECT_EQ(pieces[picked].Group, 59);
    for (const Piece& p : pieces) {
      ASSERT_GE(p.Group, 0);
      ASSERT_LT(p.Group, 60);
    }
    for (auto [a, b] : partner) ASSERT_EQ(pieces[a].Group, pieces[b].Group);
    // Loose pieces and groups keep distinct ids: 40 groups in all.
    std::map<int32_t, int> count;
    for (const Piece& p : pieces) ++count[p.Group];
    ASSERT_EQ(count.size(), 40u);
  }
}

TEST(UpdateRotatedBox, FourTurnsReturnTheStartingBox) {
  Piece p;
  p.SrcX = 120;
  p.SrcY = 44;
  p.SrcW = 70;
  p.SrcH = 58;
  const int32_t w = 400, h = 300;
  const Rect expected[4] = {{120, 44, 70, 58},
                            {300 - 58 - 44, 120, 58, 70},  // mask width 303 - 3 - RotW - SrcY
                            {400 - 70 - 120, 300 - 58 - 44, 70, 58},
                            {44, 400 - 70 - 120, 58, 70}};
  for (int r : {0, 1, 2, 3, 0}) {
    p.Rotation = static_cast<uint8_t>(r);
    UpdateRotatedBox(p, w, h);
    EXPECT_EQ((Rect{p.RotX, p.RotY, p.RotW, p.RotH}), expected[r]) << r;
  }
}

}  // namespace
}  // namespace orvik
