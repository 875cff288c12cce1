/*
 * Tests the browser's file rules. They reduce a typed name to a bare name and a path, refuse bad
 * name characters, list a folder's files by extension, and resolve names that differ only in case.
 * They also count pieces for a chosen grid and carry new-game defaults through a settings file.
 * Tests that touch the disk make a temporary folder and remove it at the end.
 */
#include "jigsaws/browser_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cutter/piece_grid.h"
#include "support/test_images.h"

namespace orvik {
namespace {

TEST(ReduceFileName, KeepsTheBareNameOfWhatWasTyped) {
  // box is the typed text, save selects the save extension, boxAfter is the text left in the box,
  // and path is the full path built from it.
  const struct {
    const char* box;
    bool save;
    const char* boxAfter;
    const char* path;
  } cases[] = {
      {"  C:\\games\\old\\My Game.sv1 ", true, "My Game", "/j/My Game.sv1"},
      {"D:evening.SV1", true, "evening", "/j/evening.sv1"},
      {"two.dots.sv1", true, "two.dots", "/j/two.dots.sv1"},
      {"plain", true, "plain", "/j/plain.sv1"},
      {"C:\\", true, "", "/j/.sv1"},
      // "/" is not a separator of the box: it stays and the name is refused later.
      {"a/b.sv1", true, "a/b", "/j/a/b.sv1"},
      {" fig.ast", false, "fig.ast", "/j/fig.ast"},
      {"x:\\y\\fig.ast", false, "fig.ast", "/j/fig.ast"},
  };
  for (const auto& c : cases) {
    // With save set, the extension is dropped from the box text in any case and added lower-case
    // to the path; without it the name is kept whole. Spaces, the drive and folders before a
    // backslash are removed either way.
    const ReducedName r = ReduceFileName(c.box, c.save, "/j/", ".sv1");
    EXPECT_EQ(r.BoxText, c.boxAfter) << c.box;
    EXPECT_EQ(r.Path, c.path) << c.box;
  }
}

TEST(ReduceFileName, RefusesSlashesAndQuestionMarks) {
  // A backslash is refused here too, although ReduceFileName strips everything before it.
  for (const char* bad : {"a/b", "why?", "back\\slash"}) EXPECT_TRUE(HasInvalidNameChar(bad));
  for (const char* good : {"My Game", "a.b", "x-y_z (2)"}) EXPECT_FALSE(HasInvalidNameChar(good));
}

TEST(ListFilesWithExtension, MatchesTheExtensionInAnyCaseAndSortsWithoutCase) {
  const std::string dir = test::MakeTempDir();
  // Three names end in ".ast" in some case; "e.ast.bak" and "notast" do not.
  for (const char* name : {"b.ast", "A.AST", "c.Ast", "d.sv1", "e.ast.bak", "notast"}) {
    std::ofstream(dir + "/" + name) << "x";
  }
  // A folder whose name ends in the extension must not be listed.
  std::filesystem::create_directory(dir + "/folder.ast");
  // The order ignores case, so "A.AST" comes before "b.ast".
  EXPECT_EQ(ListFilesWithExtension(dir, ".ast"),
            (std::vector<std::string>{"A.AST", "b.ast", "c.Ast"}));
  EXPECT_EQ(ListFilesWithExtension(dir, ".sv1"), (std::vector<std::string>{"d.sv1"}));
  // A missing folder gives an empty list rather than an error.
  EXPECT_TRUE(ListFilesWithExtension(dir + "/missing", ".ast").empty());
  std::filesystem::remove_all(dir);
}

TEST(ResolveFileInFolder, FindsTheFileWhoseNameDiffersOnlyInCase) {
  const std::string dir = test::MakeTempDir();
  // "exact.sv1" and "Exact.sv1" can only both exist on a case-sensitive file system.
  for (const char* name : {"Sunset.AST", "exact.sv1", "Exact.sv1"}) {
    std::ofstream(dir + "/" + name) << "x";
  }
  EXPECT_EQ(ResolveFileInFolder(dir + "/sunset.ast"), dir + "/Sunset.AST");
  EXPECT_EQ(ResolveFileInFolder(dir + "/Exact.sv1"), dir + "/Exact.sv1");  // exact wins
  EXPECT_EQ(ResolveFileInFolder(dir + "/EXACT.SV1"), dir + "/Exact.sv1");  // then sorted
  // With no match, and with no name after the slash, the path comes back unchanged.
  EXPECT_EQ(ResolveFileInFolder(dir + "/none.ast"), dir + "/none.ast");
  EXPECT_EQ(ResolveFileInFolder(dir + "/"), dir + "/");
  std::filesystem::remove_all(dir);
}

TEST(ChooseSelectionGrid, CountsPiecesOnThePictureOrTheFittedSize) {
  const struct {
    // The picture size, the fitted size, the level, the border, the fit flag, then the expected
    // piece count and whether the grid is allowed.
    int w, h, fitW, fitH, level, border, fit;
    int32_t pieces;
    bool allowed;
  } cases[] = {
      {400, 300, 400, 300, 0, 1, 0, 234, true},  // (400 - 40) / 20 x (300 - 40) / 20
      {400, 300, 400, 300, 0, 0, 0, 300, true},
      {3020, 4340, 0, 0, 0, 0, 0, 32767, true},  // 151 x 217
      {2560, 5120, 0, 0, 0, 0, 0, 32768, false},
      {2560, 5120, 1280, 2560, 0, 0, 1, 8192, true},  // fit to screen counts the fitted size
      {30, 30, 30, 30, 0, 1, 0, 0, false},            // nothing left inside the frame
  };
  // At tile 20, 3020x4340 gives 151x217 = 32767 and is allowed, while 2560x5120 gives 128x256 =
  // 32768 and is refused. The fitted 1280x2560 gives 64x128 = 8192. A 30x30 picture inside a frame
  // leaves no room, so the count is 0.
  for (const auto& c : cases) {
    JigsawState s;
    s.ImageW = c.w;
    s.ImageH = c.h;
    s.FitW = c.fitW;
    s.FitH = c.fitH;
    s.Level = c.level;
    s.BorderStyle = static_cast<BorderKind>(c.border);
    s.FitToScreen = static_cast<uint8_t>(c.fit);
    EXPECT_EQ(ChooseSelectionGrid(s), c.allowed) << c.w << "x" << c.h;
    // The count is stored even when the grid is refused.
    EXPECT_EQ(s.TotalTileNum, c.pieces) << c.w << "x" << c.h;
    // The tile size always comes from the table row for the level.
    EXPECT_EQ(s.TileS, PieceSizeTable[c.level].TileS);
  }
}

TEST(NewGameDefaults, SurviveARestartThroughTheSettingsFile) {
  const std::string dir = test::MakeTempDir();
  JigsawState chosen;
  chosen.Level = 11;
  chosen.Rotate = 1;
  chosen.BorderStyle = BorderKind::kFrame;
  chosen.ShapeStyle = ShapeKind::kCurl;
  chosen.SpreadOut = 1;
  chosen.FitToScreen = 0;
  Settings settings;
  // Only the new-game fields are copied into the settings, which are then saved and read back into
  // a fresh state.
  StoreNewGameDefaults(chosen, settings);
  ASSERT_TRUE(SaveSettings(dir + "/orvik.ini", settings));
  JigsawState next;
  NewGameDefaultsFromSettings(LoadSettings(dir + "/orvik.ini"), next);
  // Both states start from defaults, so equality shows that the chosen fields came back and
  // nothing else changed.
  EXPECT_EQ(next, chosen);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvik
