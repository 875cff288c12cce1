// Runs the orvik-pack tool and reads back what it wrote.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/formats/jigsaw_file.h"
#include "core/file_bytes.h"
#include "image/bmp_codec.h"
#include "support/run_tool.h"
#include "support/test_images.h"

namespace orvik {
namespace {

TEST(OrvikPack, PacksAPictureThatTheReadersTakeBack) {
  const std::string dir = test::MakeTempDir();
  ASSERT_TRUE(WriteFileBytes(dir + "/p.bmp", EncodeBmp24(test::MakeGradient(900, 300))));
  const auto r = test::RunTool(ORVIK_PACK_PATH, dir + "/p.bmp " + dir +
                                                    "/out.ast --max 600 600 --tag ABC --info "
                                                    "'A line' --info 'Another'");
  ASSERT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, dir + "/out.ast: 600 x 200, " +
                       std::to_string(std::filesystem::file_size(dir + "/out.ast")) + " bytes\n");
  auto header = ReadJigsawHeader(dir + "/out.ast");
  ASSERT_TRUE(header) << header.error().Message;
  EXPECT_EQ(header->Width, 600);
  EXPECT_EQ(header->Height, 200);
  EXPECT_EQ(header->JigTag, 'C');
  EXPECT_EQ(header->Preview.Width, 240);
  EXPECT_EQ(header->Preview.Height, 80);
  auto content = ReadJigsawContent(dir + "/out.ast", header->DataOffset, 600, 200);
  ASSERT_TRUE(content) << content.error().Message;
  EXPECT_EQ(content->InfoLines, (std::vector<std::string>{"A line", "Another"}));
  // JPEG keeps the gradient close: red grows to the right.
  EXPECT_LT(std::abs((GetPixel(content->Picture, 599, 100) & 255) - 255), 24);
  std::filesystem::remove_all(dir);
}

TEST(OrvikPack, RefusesBadInputWithStatusTwo) {
  const std::string dir = test::MakeTempDir();
  ASSERT_TRUE(WriteFileBytes(dir + "/p.bmp", EncodeBmp24(test::MakeGradient(30, 20))));
  for (const std::string& args :
       {std::string("/nonexistent.bmp /tmp/x.ast"), dir + "/p.bmp", dir + "/p.bmp x.ast --max 0 5",
        dir + "/p.bmp x.ast --tag TENLETTERS", dir + "/p.bmp x.ast --bogus",
        dir + "/p.bmp " + dir + "/no/such/folder/x.ast"}) {
    EXPECT_EQ(test::RunTool(ORVIK_PACK_PATH, args).Status, 2) << args;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvik
