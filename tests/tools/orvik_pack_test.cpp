// Runs the orvik-pack tool and reads back what it wrote.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "image/bmp_codec.h"
#include "support/run_tool.h"
#include "support/sample_pictures.h"
#include "support/test_images.h"
#include "support/test_png.h"

namespace orvik {
namespace {

// The 900 x 300 gradient packed with --max 600 600 comes out 600 x 200: the wider side is brought
// down to 600 and the other follows at the same ratio, 300 / 1.5 = 200, and the 240-wide preview
// keeps that 3:1 shape at 240 x 80. The tag ABC is expected to show up as the JigTag 'C'.
TEST(OrvikPack, PacksAPictureThatTheReadersTakeBack) {
  const std::string dir = test::MakeTempDir();
  ASSERT_TRUE(WriteFileBytes(dir + "/p.bmp", EncodeBmp24(test::MakeGradient(900, 300))));
  const auto r = test::RunTool(ORVIK_PACK_PATH, dir + "/p.bmp " + dir +
                                                    "/out.ast --max 600 600 --tag ABC --info "
                                                    "'A line' --info 'Another'");
  ASSERT_EQ(r.Status, 0);
  // The one line printed is the output path, the picture size and the file's size as it lies on
  // disk, so any stray output would fail this.
  EXPECT_EQ(r.Out, dir + "/out.ast: 600 x 200, " +
                       std::to_string(std::filesystem::file_size(dir + "/out.ast")) + " bytes\n");
  auto header = ReadJigsawHeader(dir + "/out.ast");
  ASSERT_TRUE(header) << header.error().Message;
  EXPECT_EQ(header->Width, 600);
  EXPECT_EQ(header->Height, 200);
  EXPECT_EQ(header->JigTag, 'C');
  EXPECT_EQ(header->Preview.Width, 240);
  EXPECT_EQ(header->Preview.Height, 80);
  // The content is read from the header's DataOffset with the size the header gave, 600 x 200.
  auto content = ReadJigsawContent(dir + "/out.ast", header->DataOffset, 600, 200);
  ASSERT_TRUE(content) << content.error().Message;
  EXPECT_EQ(content->InfoLines, (std::vector<std::string>{"A line", "Another"}));
  // JPEG keeps the gradient close: red grows to the right.
  EXPECT_LT(std::abs((GetPixel(content->Picture, 599, 100) & 255) - 255), 24);
  std::filesystem::remove_all(dir);
}

// Each of these must stop with status 2: a missing source, no output named, a --max side of 0, a
// ten-letter tag (nine letters pass in the --show test), an unknown option, and an output in a
// folder that does not exist.
TEST(OrvikPack, RefusesBadInputWithStatusTwo) {
  const std::string dir = test::MakeTempDir();
  ASSERT_TRUE(WriteFileBytes(dir + "/p.bmp", EncodeBmp24(test::MakeGradient(30, 20))));
  for (const std::string& args :
       {std::string("/nonexistent.bmp /tmp/x.ast"), dir + "/p.bmp", dir + "/p.bmp x.ast --max 0 5",
        dir + "/p.bmp x.ast --tag TENLETTERS", dir + "/p.bmp x.ast --bogus",
        dir + "/p.bmp " + dir + "/no/such/folder/x.ast"}) {
    EXPECT_EQ(test::RunTool(ORVIK_PACK_PATH, args).Status, 2) << args;
  }
  // A jigsaw nobody could play is not written: not one piece fits in 19 x 40.
  ASSERT_TRUE(WriteFileBytes(dir + "/thin.bmp", EncodeBmp24(test::MakeGradient(19, 40))));
  EXPECT_EQ(test::RunTool(ORVIK_PACK_PATH, dir + "/thin.bmp " + dir + "/thin.ast").Status, 2);
  // A refused picture leaves no partial file at the output path.
  EXPECT_FALSE(std::filesystem::exists(dir + "/thin.ast"));
  std::filesystem::remove_all(dir);
}

TEST(OrvikPack, PacksAPngWithItsNameAsTheInfoText) {
  const std::string dir = test::MakeTempDir();
  const ImageBuffer source = test::MakeGradient(160, 90);
  const std::string png = dir + "/Old mill.v2.png";
  ASSERT_TRUE(WriteFileBytes(png, test::WritePngOf(source)).ok());
  const auto r = test::RunTool(ORVIK_PACK_PATH, "'" + png + "' " + dir + "/out.ast");
  ASSERT_EQ(r.Status, 0);
  auto header = ReadJigsawHeader(dir + "/out.ast");
  ASSERT_TRUE(header) << header.error().Message;
  auto content = ReadJigsawContent(dir + "/out.ast", header->DataOffset, 160, 90);
  ASSERT_TRUE(content) << content.error().Message;
  EXPECT_EQ(content->InfoLines, std::vector<std::string>{"Old mill.v2"});
  // A channel difference of up to 16 is allowed for what the packing loses.
  EXPECT_LE(test::MaxChannelDiff(content->Picture, source), 16);
  std::filesystem::remove_all(dir);
}

// With more than one picture the last argument is a folder; a picture that fails is reported and
// skipped while the rest are still packed.
TEST(OrvikPack, PacksSeveralPicturesOfAnyKindIntoAFolder) {
  const std::string dir = test::MakeTempDir();
  const std::string out = dir + "/jigsaws";
  std::filesystem::create_directories(out);
  // A portrait phone photo stored sideways, a WebP, a second picture called "beach", and a
  // text file named like a picture.
  test::SampleOptions turned;
  // The sample is stored turned; the jigsaw is expected at 120 x 160, the size the gradient was
  // made at, so the tool must apply the orientation.
  turned.Orientation = 6;
  const ImageBuffer portrait = test::MakeGradient(120, 160);
  ASSERT_TRUE(
      WriteFileBytes(dir + "/beach.heic", EncodeSample(test::SampleFormat::kHeic, portrait, turned))
          .ok());
  ASSERT_TRUE(WriteFileBytes(dir + "/beach.webp",
                             EncodeSample(test::SampleFormat::kWebp, test::MakeGradient(200, 100)))
                  .ok());
  ASSERT_TRUE(WriteFileBytes(dir + "/list.png", std::vector<uint8_t>{'a', 'b', 'c'}).ok());
  // With true, the per-picture failure line and the summary are looked for in r.Out.
  const auto r =
      test::RunTool(ORVIK_PACK_PATH,
                    dir + "/beach.heic " + dir + "/list.png " + dir + "/beach.webp " + out, true);
  EXPECT_EQ(r.Status, 2) << "one picture failed";
  EXPECT_NE(r.Out.find(dir + "/list.png: not a picture this program reads (it reads JPEG, PNG, "
                             "BMP, GIF, TIFF, WebP, HEIC and AVIF)"),
            std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("2 of 3 pictures made into jigsaws"), std::string::npos) << r.Out;
  struct Made {
    const char* Name;
    int32_t W, H;
  };
  // Both pictures are called beach: the first given takes beach.ast and the second gets " (2)"
  // added to its name.
  for (const Made& m : {Made{"beach.ast", 120, 160}, Made{"beach (2).ast", 200, 100}}) {
    SCOPED_TRACE(m.Name);
    auto header = ReadJigsawHeader(out + "/" + m.Name);
    ASSERT_TRUE(header) << header.error().Message;
    EXPECT_EQ(header->Width, m.W);
    EXPECT_EQ(header->Height, m.H);
  }
  EXPECT_FALSE(std::filesystem::exists(out + "/list.ast"));
  // Several pictures need a folder to go into.
  EXPECT_EQ(
      test::RunTool(ORVIK_PACK_PATH, dir + "/beach.heic " + dir + "/beach.webp " + dir + "/x.ast")
          .Status,
      2);
  std::filesystem::remove_all(dir);
}

TEST(OrvikPack, ShowPrintsTheHeaderBlocksAndPreview) {
  const std::string dir = test::MakeTempDir();
  ASSERT_TRUE(WriteFileBytes(dir + "/p.bmp", EncodeBmp24(test::MakeGradient(400, 100))));
  ASSERT_EQ(test::RunTool(ORVIK_PACK_PATH, dir + "/p.bmp " + dir +
                                               "/a.ast --tag NINECHARS --info 'First line' "
                                               "--info Second")
                .Status,
            0);
  const auto r = test::RunTool(ORVIK_PACK_PATH, "--show " + dir + "/a.ast");
  ASSERT_EQ(r.Status, 0);
  // The lengths the blocks have in the file: the preview's BMP, the text with its line ends,
  // and whatever the rest of the file holds before the picture's length field.
  const uintmax_t size = std::filesystem::file_size(dir + "/a.ast");
  // A 24-bit BMP row of 240 pixels is 720 bytes, already a multiple of four, so the preview is the
  // 54-byte header plus 60 rows: 54 + 43200 = 43254.
  const int previewLength = 54 + 240 * 3 * 60;
  // "First line" is 10 bytes and "Second" 6, each followed by a 2-byte line end: 20 in all.
  const int infoLength = 10 + 2 + 6 + 2;
  // 27 + 4 + 43254 + 4 + 20 + 4 = 43313, so the picture block is the file size less 43313.
  const uintmax_t pictureLength = size - 27 - 4 - previewLength - 4 - infoLength - 4;
  const std::string expected = dir +
                               "/a.ast\n"
                               "  magic: ORVIK1.0\n"
                               "  picture size: 400 x 100\n"
                               "  tag: \"NINECHARS\" (9 characters, JigTag 83)\n"
                               "  preview block: " +
                               std::to_string(previewLength) +
                               " bytes, BMP 240 x 60\n"
                               "  info block: " +
                               std::to_string(infoLength) +
                               " bytes, 2 lines\n"
                               "  picture block: " +
                               std::to_string(pictureLength) +
                               " bytes, JPEG 400 x 100\n"
                               "  info: First line\n"
                               "  info: Second\n";
  EXPECT_EQ(r.Out, expected);
  std::filesystem::remove_all(dir);
}

// Every broken variant is made from one good file, so each differs from it in a single way: a
// wrong name, a wrong magic, a wrong size, or a file cut short at a different depth.
TEST(OrvikPack, ShowRefusesBrokenFilesWithStatusTwo) {
  const std::string dir = test::MakeTempDir();
  ASSERT_TRUE(WriteFileBytes(dir + "/p.bmp", EncodeBmp24(test::MakeNoise(120, 80, 2))));
  ASSERT_EQ(test::RunTool(ORVIK_PACK_PATH, dir + "/p.bmp " + dir + "/good.ast").Status, 0);
  auto good = ReadFileBytes(dir + "/good.ast");
  ASSERT_TRUE(good.ok());
  auto header = ReadJigsawHeader(dir + "/good.ast");
  ASSERT_TRUE(header.ok());
  auto variant = [&](const std::string& name, Bytes bytes) {
    EXPECT_TRUE(WriteFileBytes(dir + "/" + name, bytes).ok());
    return dir + "/" + name;
  };
  // Keeps the first keep bytes of the good file and drops the rest.
  auto cut = [&](size_t keep) { return Bytes(good->begin(), good->begin() + keep); };
  Bytes badMagic = *good;
  badMagic[0] = 'X';
  Bytes otherSize = *good;
  // The header now disagrees with the JPEG inside, which is still 120 wide.
  otherSize[9] = 121;  // the picture is 120 wide
  const std::string files[] = {
      dir + "/missing.ast",
      variant("good.bmp", *good),  // not a jigsaw file's name
      variant("magic.ast", badMagic),
      variant("header.ast", cut(20)),
      variant("preview.ast", cut(header->DataOffset - 100)),
      variant("info.ast", cut(header->DataOffset + 6)),
      variant("picture.ast", cut(good->size() - 10)),
      variant("size.ast", otherSize),
  };
  for (const std::string& file : files) {
    const auto r = test::RunTool(ORVIK_PACK_PATH, "--show " + file);
    EXPECT_EQ(r.Status, 2) << file;
    // Nothing of the listing may be printed before the failure is found.
    EXPECT_EQ(r.Out, "") << file;
  }
  // The untouched file still passes, so the refusals above come from the changes alone.
  EXPECT_EQ(test::RunTool(ORVIK_PACK_PATH, "--show " + dir + "/good.ast").Status, 0);
  EXPECT_EQ(test::RunTool(ORVIK_PACK_PATH, "--show").Status, 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvik
