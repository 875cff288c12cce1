/*
 * Checks the saved-game format by encoding a SmallGame, writing it into a SaveDir and reading it
 * back in two steps: ReadSavedGameHeader first, then ReadSavedGameContent with that header. The
 * round-trip test compares every part with its source. The broken-file test patches single fields
 * of a good encoding at fixed byte offsets, and each case expects either the header step or the
 * content step to refuse the file.
 */
#include "formats/saved_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/byte_io.h"
#include "image/bmp_codec.h"
#include "saved_game_fixture.h"
#include "support/test_images.h"

namespace orvik {
namespace {

using test::FileBytes;
using test::SaveDir;
using test::SmallGame;

TEST(SavedGame, WrittenGameReadsBackBitForBit) {
  // Both border kinds are tried, seeded 41 and 42.
  for (int border : {0, 1}) {
    SmallGame g(41 + border, border);
    SaveDir dir;
    const std::string path = dir.File("game.sv1");
    ASSERT_TRUE(WriteFileBytes(path, EncodeSavedGame(g.View())).ok());
    const Bytes file = FileBytes(path);
    // The 11-byte magic is followed by the offsets; the name length sits at 19 and the name starts
    // at 23, so "fig" stores 4 and byte 26 is its terminating zero.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 11), "ORVIKSLV1.0");
    EXPECT_EQ(GetI32(file.data(), 19), 4) << "name length plus one";
    EXPECT_EQ(file[23 + 3], 0);

    auto h = ReadSavedGameHeader(path);
    ASSERT_TRUE(h.ok()) << h.error().Message;
    EXPECT_EQ(h->GameSeed, g.State.GameSeed);
    EXPECT_EQ(h->JigName, "fig");
    // The play state is the file's tail, PlayStateSize(total tiles) bytes long, so its offset is
    // the file size minus that size.
    EXPECT_EQ(h->PlayStateOffset,
              static_cast<int32_t>(file.size() - PlayStateSize(g.State.TotalTileNum)));
    JigsawState expected = g.State;
    // DataOffset is copied from the header that was read, leaving it out of the comparison; every
    // other state field must match.
    expected.DataOffset = h->State.DataOffset;
    EXPECT_EQ(h->State, expected);
    EXPECT_TRUE(test::SamePixels(h->Preview, g.Preview));

    auto c = ReadSavedGameContent(path, *h);
    ASSERT_TRUE(c.ok()) << c.error().Message;
    EXPECT_TRUE(test::SamePixels(c->Picture, g.Picture));
    EXPECT_TRUE(test::SamePixels(c->Mask, g.Mask));
    EXPECT_EQ(c->InfoLines, g.Info);
    EXPECT_EQ(c->Play, g.Play);
    EXPECT_EQ(c->Pieces, g.Pieces);
  }
}

TEST(SavedGame, BrokenFilesGiveErrors) {
  SmallGame g(12);
  SaveDir dir;
  const Bytes good = EncodeSavedGame(g.View());
  // The play-state offset is stored at byte 15; the state record starts after the 4-byte name, and
  // the first piece record 44 bytes into the play state.
  const int32_t playAt = GetI32(good.data(), 15);
  const size_t stateAt = 23 + 4;
  const size_t firstPiece = playAt + 44;
  struct Case {
    const char* Name;
    std::function<void(Bytes&)> Break;
    // True when ReadSavedGameHeader must already refuse; otherwise the header must read and
    // ReadSavedGameContent must fail.
    bool HeaderFails;
  };
  const Case cases[] = {
      {"empty", [](Bytes& f) { f.clear(); }, true},
      {"wrong magic", [](Bytes& f) { f[0] = 'X'; }, true},
      {"name length 0", [](Bytes& f) { PutI32(f.data(), 19, 0); }, true},
      {"name length 257", [](Bytes& f) { PutI32(f.data(), 19, 257); }, true},
      {"cut in the record", [](Bytes& f) { f.resize(60); }, true},
      {"preview not a picture", [=](Bytes& f) { f[stateAt + 120 + 4] ^= 0xFF; }, true},
      {"too many pieces", [=](Bytes& f) { PutI32(f.data(), stateAt + 44, 500); }, false},
      {"no pieces", [=](Bytes& f) { PutI32(f.data(), stateAt + 44, 0); }, false},
      {"other picture size", [=](Bytes& f) { PutI32(f.data(), stateAt + 48, 121); }, false},
      {"play state offset outside", [](Bytes& f) { PutI32(f.data(), 15, 1 << 30); }, false},
      {"play state cut short", [](Bytes& f) { f.resize(f.size() - 30); }, false},
      {"piece in window 9", [=](Bytes& f) { f[firstPiece + 0x0C] = 9; }, false},
      {"piece group out of range", [=](Bytes& f) { PutI32(f.data(), firstPiece + 8, 99); }, false},
      {"piece box outside", [=](Bytes& f) { PutI32(f.data(), firstPiece + 0x20, 500); }, false},
      {"piece neighbour out of range", [=](Bytes& f) { PutI16(f.data(), firstPiece + 0x5A, 300); },
       false},
  };
  for (const Case& c : cases) {
    // Each case breaks a fresh copy of the good bytes, so no break carries over to the next.
    Bytes f = good;
    c.Break(f);
    const std::string path = dir.File("broken.sv1");
    ASSERT_TRUE(WriteFileBytes(path, f).ok());
    auto h = ReadSavedGameHeader(path);
    if (c.HeaderFails) {
      EXPECT_FALSE(h.ok()) << c.Name;
      continue;
    }
    ASSERT_TRUE(h.ok()) << c.Name;
    EXPECT_FALSE(ReadSavedGameContent(path, *h).ok()) << c.Name;
  }
  // Rotated pieces in a game without rotation.
  SmallGame flat(13);
  // Rotate is cleared after the cut, so the pieces keep rotations 1 to 3 in a game without
  // rotation; the header still reads, but the content must fail.
  flat.State.Rotate = 0;
  ASSERT_TRUE(WriteFileBytes(dir.File("flat.sv1"), EncodeSavedGame(flat.View())).ok());
  auto h = ReadSavedGameHeader(dir.File("flat.sv1"));
  ASSERT_TRUE(h.ok());
  EXPECT_FALSE(ReadSavedGameContent(dir.File("flat.sv1"), *h).ok());
}

}  // namespace
}  // namespace orvik
