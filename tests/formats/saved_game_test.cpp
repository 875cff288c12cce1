#include "app/formats/saved_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/byte_io.h"
#include "core/random.h"
#include "cutter/cutter.h"
#include "cutter/piece_grid.h"
#include "image/bmp_codec.h"
#include "support/test_images.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

// A real cut of a small picture, with its pieces dealt.
struct SmallGame {
  JigsawState State;
  std::string JigName = "fig";
  ImageBuffer Preview = test::MakeGradient(32, 24);
  ImageBuffer Picture = test::MakeNoise(120, 90, 3);
  ImageBuffer Mask;
  std::vector<std::string> Info = {"A fig", "in a red bowl"};
  PlayState Play;
  std::vector<Piece> Pieces;

  explicit SmallGame(int32_t seed, int border = 0) {
    State.Level = 0;
    State.BorderStyle = static_cast<BorderKind>(border);
    State.Rotate = 1;
    State.ImageW = 120;
    State.ImageH = 90;
    ChooseGrid(State, 120, 90);
    RandomGenerator rng(static_cast<uint32_t>(seed));
    State.GameSeed = seed;
    EngineHost host;
    EXPECT_TRUE(CutPicture(State, Pieces, Mask, EmbossStyle::kPaper, rng, host));
    for (size_t i = 0; i < Pieces.size(); ++i) {
      Piece& p = Pieces[i];
      p.Group = static_cast<int32_t>(i);
      p.X = static_cast<int32_t>(i) * 7;
      p.Y = 5;
      p.Rotation = static_cast<uint8_t>(i % 4);
    }
    Play.BoardW = 1280;
    Play.BoardH = 800;
    Play.WindowColor[3] = 0x123456;
    Play.Controls.ClickToDrag = 1;
    Play.Pockets[1] = {0, 1, 10, 20, 210, 170, 3, 4};
  }
  GameToSave View() const { return {State, JigName, Preview, Picture, Mask, Info, Play, Pieces}; }
};

class SaveDir {
 public:
  SaveDir() : path_(test::MakeTempDir()) {
    files.SaveTempFile = path_ + "/orvik.svt";
    files.AutoSaveFile = path_ + "/autosaved.sv1";
  }
  ~SaveDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  SaveLocations files;

 private:
  std::string path_;
};

Bytes FileBytes(const std::string& path) {
  auto b = ReadFileBytes(path);
  EXPECT_TRUE(b.ok()) << path;
  return b.ok() ? b.value() : Bytes{};
}

TEST(SavedGame, WrittenGameReadsBackBitForBit) {
  for (int border : {0, 1}) {
    SmallGame g(41 + border, border);
    SaveDir dir;
    const std::string path = dir.File("game.sv1");
    ASSERT_TRUE(WriteFileBytes(path, EncodeSavedGame(g.View())).ok());
    const Bytes file = FileBytes(path);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 11), "ORVIKSLV1.0");
    EXPECT_EQ(GetI32(file.data(), 19), 4) << "name length plus one";
    EXPECT_EQ(file[23 + 3], 0);

    auto h = ReadSavedGameHeader(path);
    ASSERT_TRUE(h.ok()) << h.error().Message;
    EXPECT_EQ(h->GameSeed, g.State.GameSeed);
    EXPECT_EQ(h->JigName, "fig");
    EXPECT_EQ(h->PlayStateOffset,
              static_cast<int32_t>(file.size() - PlayStateSize(g.State.TotalTileNum)));
    JigsawState expected = g.State;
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

TEST(SavedGame, SavingTheSameGameAgainRewritesOnlyThePlayState) {
  SaveDir dir;
  SmallGame g(7);
  EngineHost host;
  const std::string path = dir.File("mine.sv1");
  auto first = SaveGame(path, g.View(), dir.files, false, host);
  ASSERT_TRUE(first.ok()) << first.error().Message;
  EXPECT_EQ(*first, SaveOutcome::kWrittenWhole);
  EXPECT_FALSE(fs::exists(dir.files.SaveTempFile));
  EXPECT_EQ(FileBytes(dir.files.AutoSaveFile), FileBytes(path)) << "the auto-save follows";
  const Bytes before = FileBytes(path);
  const int32_t playAt = GetI32(before.data(), 15);

  g.Pieces[3].X += 40;
  g.Play.WindowColor[0] = 0x00FF00;
  auto second = SaveGame(path, g.View(), dir.files, false, host);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, SaveOutcome::kRewritten);
  const Bytes after = FileBytes(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + playAt, after.begin()));
  EXPECT_FALSE(std::equal(before.begin() + playAt, before.end(), after.begin() + playAt));
  auto h = ReadSavedGameHeader(path);
  auto c = ReadSavedGameContent(path, *h);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->Pieces[3].X, g.Pieces[3].X);

  // Another game of the same picture (another seed) replaces the file whole.
  SmallGame other(8);
  auto third = SaveGame(path, other.View(), dir.files, false, host);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(*third, SaveOutcome::kWrittenWhole);
  EXPECT_EQ(GetI32(FileBytes(path).data(), 11), 8);
}

TEST(SavedGame, FailedSaveLeavesTheTargetAsItWas) {
  SaveDir dir;
  SmallGame g(9);
  EngineHost host;
  const std::string path = dir.File("keep.sv1");
  ASSERT_TRUE(SaveGame(path, g.View(), dir.files, true, host).ok());
  const Bytes before = FileBytes(path);
  SmallGame other(10);
  SaveLocations broken = dir.files;
  broken.SaveTempFile = dir.File("no/such/folder/orvik.svt");
  EXPECT_FALSE(SaveGame(path, other.View(), broken, true, host).ok());
  EXPECT_EQ(FileBytes(path), before);
  // A target that cannot be replaced (its folder is gone) keeps nothing half-written behind.
  EXPECT_FALSE(SaveGame(dir.File("gone/x.sv1"), other.View(), dir.files, true, host).ok());
  EXPECT_FALSE(fs::exists(dir.files.SaveTempFile));
}

TEST(SavedGame, BrokenFilesGiveErrors) {
  SmallGame g(12);
  SaveDir dir;
  const Bytes good = EncodeSavedGame(g.View());
  const int32_t playAt = GetI32(good.data(), 15);
  const size_t stateAt = 23 + 4;
  const size_t firstPiece = playAt + 44;
  struct Case {
    const char* Name;
    std::function<void(Bytes&)> Break;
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
  flat.State.Rotate = 0;
  ASSERT_TRUE(WriteFileBytes(dir.File("flat.sv1"), EncodeSavedGame(flat.View())).ok());
  auto h = ReadSavedGameHeader(dir.File("flat.sv1"));
  ASSERT_TRUE(h.ok());
  EXPECT_FALSE(ReadSavedGameContent(dir.File("flat.sv1"), *h).ok());
}

TEST(SavedGame, AutoSaveRunsOnlyWhenEverythingAllows) {
  AutoSaveCheck ready;
  ready.JigLoaded = true;
  ready.ModifiedSinceAutoSave = true;
  ready.SecondsSinceLastAutoSave = 600;
  EXPECT_TRUE(AutoSaveDue(ready));
  const std::vector<std::pair<const char*, std::function<void(AutoSaveCheck&)>>> blockers = {
      {"no game", [](AutoSaveCheck& c) { c.JigLoaded = false; }},
      {"disabled", [](AutoSaveCheck& c) { c.Enabled = false; }},
      {"nothing changed", [](AutoSaveCheck& c) { c.ModifiedSinceAutoSave = false; }},
      {"busy", [](AutoSaveCheck& c) { c.BusyFlag = true; }},
      {"too soon", [](AutoSaveCheck& c) { c.SecondsSinceLastAutoSave = 599.9; }},
      {"save running", [](AutoSaveCheck& c) { c.SaveTempFileExists = true; }},
  };
  for (const auto& [name, block] : blockers) {
    AutoSaveCheck c = ready;
    block(c);
    EXPECT_FALSE(AutoSaveDue(c)) << name;
  }
  EXPECT_TRUE(SamePathIgnoringCase("/j/AutoSaved.SV1", "/j/autosaved.sv1"));
  EXPECT_FALSE(SamePathIgnoringCase("/j/autosaved.sv1", "/j/autosaved.sv"));
}

}  // namespace
}  // namespace orvik
