// Runs the orvik-cut tool as a user would and checks its output and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "formats/saved_game.h"
#include "image/bmp_codec.h"
#include "support/run_tool.h"
#include "support/test_images.h"
#include "support/test_png.h"

namespace orvik {
namespace {

using test::RunResult;

RunResult RunTool(const std::string& args) {
  return test::RunTool(ORVIK_CUT_PATH, args);
}

class OrvikCut : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir();
    picture_ = dir_ + "/picture.bmp";
    ASSERT_TRUE(WriteFileBytes(picture_, EncodeBmp24(test::MakeGradient(300, 200))).ok());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_, picture_;
};

TEST_F(OrvikCut, CutsAndReportsAsJson) {
  const RunResult r =
      RunTool(picture_ + " --level 5 --border 1 --style 2 --emboss 4 --seed 42 --mask " + dir_ +
              "/mask.bmp --outline " + dir_ + "/outline.bmp");
  ASSERT_EQ(r.Status, 0) << r.Out;
  for (const char* key :
       {"\"ImageW\": 300", "\"ImageH\": 200", "\"TilePX\": 6", "\"TilePY\": 4", "\"TileNum\": 24",
        "\"TotalTileNum\": 25", "\"JigsL\": 20", "\"JigsR\": 279", "\"GameSeed\": 42",
        "\"whitePixels\": 0", "\"paintErrors\": 0", "\"ms\": {"}) {
    EXPECT_NE(r.Out.find(key), std::string::npos) << key << " in " << r.Out;
  }
  auto mask = ReadFileBytes(dir_ + "/mask.bmp");
  ASSERT_TRUE(mask.ok());
  auto image = DecodeBmp(*mask);
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image->Width, 303);  // the mask keeps its margin
  auto outline = ReadFileBytes(dir_ + "/outline.bmp");
  ASSERT_TRUE(outline.ok());
  EXPECT_EQ(DecodeBmp(*outline)->Width, 300);
  // The same seed gives the same cut.
  const RunResult again =
      RunTool(picture_ + " --level 5 --border 1 --style 2 --emboss 4 --seed 42");
  EXPECT_EQ(again.Out.substr(0, again.Out.find("\"ms\"")), r.Out.substr(0, r.Out.find("\"ms\"")));
}

TEST_F(OrvikCut, BadInputsExitWithStatusTwo) {
  const std::string tiny = dir_ + "/tiny.bmp";
  ASSERT_TRUE(WriteFileBytes(tiny, EncodeBmp24(test::MakeGradient(15, 15))).ok());
  const std::string broken = dir_ + "/broken.jpg";
  ASSERT_TRUE(WriteFileBytes(broken, std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 16}).ok());
  const std::string cases[] = {
      "",                          // no picture
      dir_ + "/missing.bmp",       // no such file
      broken,                      // unreadable picture
      picture_ + " --frobnicate",  // unknown option
      picture_ + " --level 14",    // level out of range
      picture_ + " --seed",        // missing value
      tiny,                        // no piece fits
      picture_ + " --mask " + dir_ + "/no/such/folder/m.bmp",
      picture_ + " --board 900x600",  // a board only goes with a saved game
      picture_ + " --save " + dir_ + "/g.sv1 --board 900",
      picture_ + " --save " + dir_ + "/g.sv1 --board 0x600",
      picture_ + " --save " + dir_ + "/no/such/folder/g.sv1",
  };
  for (const std::string& args : cases) {
    const RunResult r = RunTool(args);
    EXPECT_EQ(r.Status, 2) << args;
  }
}

// A saved game as the game reads it: its header, then everything else.
struct SavedGame {
  SavedGameHeader Header;
  SavedGameContent Content;
};

SavedGame ReadSaved(const std::string& path) {
  auto header = ReadSavedGameHeader(path);
  EXPECT_TRUE(header.ok()) << header.error().Message;
  if (!header) return {};
  auto content = ReadSavedGameContent(path, *header);
  EXPECT_TRUE(content.ok()) << content.error().Message;
  if (!content) return {};
  return {std::move(header.value()), std::move(content.value())};
}

// The number after "key": in the tool's JSON.
int JsonInt(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\": ");
  return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + key.size() + 4);
}

TEST_F(OrvikCut, SavesTheCutAsANewGameOfAPngPicture) {
  const ImageBuffer source = test::MakeGradient(300, 200);
  const std::string png = dir_ + "/Harbour at dawn.png";
  ASSERT_TRUE(WriteFileBytes(png, test::WritePngOf(source)).ok());
  const struct {
    const char* Name;
    std::string Board;  // the option as given
    int Rotate;
    int32_t BoardW, BoardH;
  } cases[] = {
      {"default board", "", 0, 1280, 800},
      {"wide board, rotation", " --board 2000x1500", 1, 2000, 1500},
      {"board smaller than the picture", " --board 100x150", 0, 300, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string saved = dir_ + "/game.sv1";
    const RunResult r = RunTool("'" + png + "' --level 5 --border 1 --seed 42 --rotate " +
                                std::to_string(c.Rotate) + " --save " + saved + c.Board);
    ASSERT_EQ(r.Status, 0) << r.Out;
    const SavedGame g = ReadSaved(saved);
    const JigsawState& s = g.Header.State;
    const std::vector<Piece>& pieces = g.Content.Pieces;
    EXPECT_EQ(g.Header.GameSeed, 42);
    EXPECT_EQ(g.Header.JigName, "Harbour at dawn");
    EXPECT_EQ(g.Content.InfoLines, std::vector<std::string>{"Harbour at dawn"});
    EXPECT_EQ(s.TotalTileNum, JsonInt(r.Out, "TotalTileNum"));
    ASSERT_EQ(static_cast<int>(pieces.size()), s.TotalTileNum);
    EXPECT_EQ(s.Rotate, c.Rotate);
    // The thumbnail is the picture's preview; the picture is kept as it was read.
    EXPECT_EQ(g.Header.Preview.Width, 240);
    EXPECT_EQ(g.Header.Preview.Height, 160);
    EXPECT_GT(GetPixel(g.Header.Preview, 239, 80) & 0xFF, 240);  // red grows to the right
    EXPECT_TRUE(test::SamePixels(g.Content.Picture, source));
    // The state of a new game: nothing in the pockets, the colours and controls of a fresh start.
    const PlayState fresh;
    EXPECT_EQ(g.Content.Play.BoardW, c.BoardW);
    EXPECT_EQ(g.Content.Play.BoardH, c.BoardH);
    EXPECT_EQ(g.Content.Play.DefaultBackground, fresh.DefaultBackground);
    EXPECT_EQ(g.Content.Play.WindowColor, fresh.WindowColor);
    EXPECT_EQ(g.Content.Play.Controls, fresh.Controls);
    EXPECT_EQ(g.Content.Play.Pockets, fresh.Pockets);
    // Every piece loose on board 1 and dealt over the board; the frame piece in the middle.
    int32_t rightmost = 0, turned = 0;
    for (int32_t i = 0; i + 1 < s.TotalTileNum; ++i) {
      const Piece& p = pieces[i];
      EXPECT_EQ(p.Window, 0);
      EXPECT_EQ(p.Group, i);
      EXPECT_EQ(p.Selected, 0);
      turned += p.Rotation != 0;
      // The box may reach into the board's edge by the width of a tab, no further.
      EXPECT_GE(p.X, -s.Margin);
      EXPECT_GE(p.Y, -s.Margin);
      EXPECT_LE(p.X + p.RotW, c.BoardW + s.Margin) << i;
      EXPECT_LE(p.Y + p.RotH, c.BoardH + s.Margin) << i;
      rightmost = std::max(rightmost, p.X);
    }
    EXPECT_GT(rightmost, c.BoardW / 2);  // the deal used the whole board
    EXPECT_EQ(turned > 0, c.Rotate == 1);
    const Piece& frame = pieces.back();
    EXPECT_EQ(frame.X, (c.BoardW - 300) / 2);
    EXPECT_EQ(frame.Y, (c.BoardH - 200) / 2);
    EXPECT_EQ(frame.Rotation, 0);
    EXPECT_FALSE(std::filesystem::exists(saved + ".part"));
  }
}

TEST_F(OrvikCut, ASaveReplacesAnotherGameOfTheSameSeedWhole) {
  const std::string saved = dir_ + "/game.sv1";
  ASSERT_EQ(RunTool(picture_ + " --seed 9 --save " + saved).Status, 0);
  // Another picture of the same size, cut with the same seed into the same pieces.
  const ImageBuffer other = test::MakeNoise(300, 200, 4);
  ASSERT_TRUE(WriteFileBytes(dir_ + "/other.bmp", EncodeBmp24(other)).ok());
  ASSERT_EQ(RunTool(dir_ + "/other.bmp --seed 9 --save " + saved).Status, 0);
  const SavedGame g = ReadSaved(saved);
  EXPECT_TRUE(test::SamePixels(g.Content.Picture, other));
  EXPECT_EQ(g.Header.JigName, "other");
}

}  // namespace
}  // namespace orvik
