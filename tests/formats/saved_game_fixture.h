// A small real game to save, and a folder to save it in, for the saved-game tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/random.h"
#include "cutter/cutter.h"
#include "cutter/piece_grid.h"
#include "formats/game_save.h"
#include "formats/saved_game.h"
#include "support/test_images.h"

namespace orvik::test {

// A real cut of a small picture, with its pieces dealt.
struct SmallGame {
  // The cut's settings and seed; the cutter fills the grid fields from ChooseGrid and
  // TotalTileNum, which the tests use to size the play state.
  JigsawState State;
  std::string JigName = "fig";
  ImageBuffer Preview = test::MakeGradient(32, 24);
  ImageBuffer Picture = test::MakeNoise(120, 90, 3);
  ImageBuffer Mask;
  std::vector<std::string> Info = {"A fig", "in a red bowl"};
  PlayState Play;
  std::vector<Piece> Pieces;

  // Order matters: the grid is chosen from the picture size before cutting, and the generator is
  // seeded from seed, so a given seed and border number always give the same cut.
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
    // Every piece gets its own group, a spread position and a varied rotation, so the save must
    // keep distinct values: piece 3 lands at x 21, y 5, rotation 3.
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
  // Gathers the members into the GameToSave that EncodeSavedGame takes, in the order the aggregate
  // lists them.
  GameToSave View() const { return {State, JigName, Preview, Picture, Mask, Info, Play, Pieces}; }
};

class SaveDir {
 public:
  // Each SaveDir is a fresh temporary folder; the temp-save and autosave paths point inside it,
  // and the destructor removes the folder with everything in it.
  SaveDir() : path_(test::MakeTempDir()) {
    files.SaveTempFile = path_ + "/orvik.svt";
    files.AutoSaveFile = path_ + "/autosaved.sv1";
  }
  ~SaveDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  SaveLocations files;

 private:
  std::string path_;
};

// A failed read is recorded as a test failure and gives empty bytes, so the caller can carry on
// without a value.
inline Bytes FileBytes(const std::string& path) {
  auto b = ReadFileBytes(path);
  EXPECT_TRUE(b.ok()) << path;
  return b.ok() ? b.value() : Bytes{};
}

}  // namespace orvik::test
