// Runs the orvik-cut tool as a user would and checks its output and exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/file_bytes.h"
#include "image/bmp_codec.h"
#include "support/run_tool.h"
#include "support/test_images.h"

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
  };
  for (const std::string& args : cases) {
    const RunResult r = RunTool(args);
    EXPECT_EQ(r.Status, 2) << args;
  }
}

}  // namespace
}  // namespace orvik
