/*
 * Tests the jigsaw file format, which is read in two steps. ReadJigsawHeader gives the size, the
 * tag character, the preview and the data offset; ReadJigsawContent reads the info lines and the
 * picture from that offset. Around it, the tests check the block scrambler that keys each embedded
 * block, block embedding and extraction with their length fields, and the text-line and extension
 * helpers. Files are built in memory with EncodeJigsawFile and written into a TempDir. Some are
 * then broken one field at a time to show which of the two reads must fail.
 */
#include "formats/jigsaw_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/byte_io.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "support/test_images.h"

namespace orvik {
namespace {

// Owns a new temporary directory for one test and removes it, with all its files, on destruction.
// Write reports a failed write through EXPECT_TRUE but still returns the path.
class TempDir {
 public:
  TempDir() : path_(test::MakeTempDir()) {}
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, std::span<const uint8_t> bytes) const {
    const std::string p = File(name);
    EXPECT_TRUE(WriteFileBytes(p, bytes).ok());
    return p;
  }

 private:
  std::string path_;
};

TEST(Blocks, RotatingKeyRunsAcrossChunksAndFixedKeyStays) {
  Bytes plain(120000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7 + i / 300);
  for (BlockKey key : {KeyJigInfo, KeyThumb}) {
    Bytes whole = plain, chunked = plain;
    // Scrambling the buffer whole must match scrambling it in 50000-byte chunks through one
    // scrambler. So a rotating key keeps its position from one Apply call to the next, and the
    // last chunk is the remaining 20000 bytes.
    BlockScrambler(key).Apply(whole);
    BlockScrambler pieces(key);
    for (size_t at = 0; at < chunked.size(); at += 50000) {
      pieces.Apply(std::span(chunked).subspan(at, std::min<size_t>(50000, chunked.size() - at)));
    }
    EXPECT_EQ(whole, chunked);
    // Byte i is scrambled with the key turned right i times (or not at all when fixed).
    uint8_t k = key.Value;
    for (size_t i = 0; i < 20; ++i) {
      EXPECT_EQ(whole[i], plain[i] ^ k) << i;
      // One-bit right rotation, e.g. a key of 0x81 becomes 0xC0.
      if (key.Rotating) k = static_cast<uint8_t>((k >> 1) | (k << 7));
    }
  }
  const BlockKey keys[] = {KeyThumb,       KeyJigInfo,  KeyJigPicture,
                           KeySavePicture, KeySaveMask, KeySaveInfo};
  // All six keys must differ from each other, checked over all 15 pairs.
  for (size_t i = 0; i < 6; ++i) {
    for (size_t j = i + 1; j < 6; ++j) EXPECT_NE(keys[i].Value, keys[j].Value);
  }
}

TEST(Blocks, ExtractReadsWhatEmbedWroteAndCopesWithBadLengths) {
  TempDir dir;
  Bytes file;
  const Bytes big(70000, 0xAB), empty;
  EmbedBlock(file, big, KeyJigPicture);
  EmbedBlock(file, empty, KeyThumb);
  const std::string path = dir.Write("blocks.bin", file);
  auto reader = FileReader::Open(path);
  ASSERT_TRUE(reader.ok());
  auto first = ExtractBlock(*reader, KeyJigPicture);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->Data, big);
  // Each block is a 4-byte length followed by its data, so Next points just past the 70000 data
  // bytes.
  EXPECT_EQ(first->Next, 4 + 70000);
  auto second = ExtractBlock(*reader, KeyThumb);
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->Data.empty());
  EXPECT_EQ(second->Next, 4 + 70000 + 4);  // just after its length field
  // The file ends right after the empty block's length field.
  EXPECT_FALSE(ExtractBlock(*reader, KeyThumb).ok()) << "no length field left";

  // A length beyond the end gives what is there; a negative one is an error.
  Bytes longer(4 + 10, 0x11);
  // The field claims 1000 bytes but only 10 follow; ExtractBlock returns the 10 that exist and
  // keeps 1000 in Length.
  PutI32(longer.data(), 0, 1000);
  auto r2 = FileReader::Open(dir.Write("long.bin", longer));
  auto cut = ExtractBlock(*r2, KeyThumb);
  ASSERT_TRUE(cut.ok());
  EXPECT_EQ(cut->Data.size(), 10u);
  EXPECT_EQ(cut->Length, 1000);
  PutI32(longer.data(), 0, -5);
  auto r3 = FileReader::Open(dir.Write("negative.bin", longer));
  EXPECT_FALSE(ExtractBlock(*r3, KeyThumb).ok());
}

TEST(Blocks, TextLinesAndExtensions) {
  const std::vector<std::string> lines = {"Forest stream", "", "by someone"};
  // The join and split round trip keeps the empty middle line.
  EXPECT_EQ(SplitTextLines(JoinTextLines(lines)), lines);
  // Lines are split on both "\n" and "\r\n".
  const std::string bare = "a\nb\r\nc";
  EXPECT_EQ(SplitTextLines(std::span(reinterpret_cast<const uint8_t*>(bare.data()), bare.size())),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(LowerExtension("/x/Fig.AST"), ".ast");
  // The dot in the folder name is not taken as an extension.
  EXPECT_EQ(LowerExtension("/x.dir/noext"), "");
}

// Sizes come from the picture; the preview is always a 32 by 24 gradient saved as 24-bit BMP; the
// picture is encoded as JPEG or BMP as asked.
JigsawFileParts Parts(const ImageBuffer& picture, bool jpeg, const std::string& tag = "v12") {
  JigsawFileParts p;
  p.Width = picture.Width;
  p.Height = picture.Height;
  p.Tag = tag;
  p.PreviewBmp = EncodeBmp24(test::MakeGradient(32, 24));
  p.InfoLines = {"Paint brushes", "Photo: a friend"};
  p.Picture = jpeg ? EncodeJpeg(picture) : EncodeBmp24(picture);
  return p;
}

TEST(JigsawFile, HeaderPreviewAndContentReadBack) {
  TempDir dir;
  const ImageBuffer picture = test::MakeGradient(160, 120);
  for (bool jpeg : {false, true}) {
    const JigsawFileParts parts = Parts(picture, jpeg);
    const Bytes file = EncodeJigsawFile(parts);
    const std::string path = dir.Write(jpeg ? "a.AST" : "b.ast", file);
    auto h = ReadJigsawHeader(path);
    ASSERT_TRUE(h.ok()) << h.error().Message;
    EXPECT_EQ(h->Width, 160);
    EXPECT_EQ(h->Height, 120);
    // The tag "v12" has length 3 and gives its third character, '2'.
    EXPECT_EQ(h->JigTag, '2');
    // The preview's bytes start at offset 31, right after its length field at 27, so the data
    // begins where the preview ends.
    EXPECT_EQ(h->DataOffset, 31 + static_cast<int32_t>(parts.PreviewBmp.size()));
    EXPECT_TRUE(test::SamePixels(h->Preview, test::MakeGradient(32, 24)));

    JigsawState sel;
    sel.Level = 7;
    // The 160 by 120 picture is fitted into 100 by 100 keeping its shape, giving 100 by 75.
    ApplyJigsawHeader(*h, 100, 100, sel);
    EXPECT_EQ(sel.ImageW, 160);
    EXPECT_EQ(sel.DataOffset, h->DataOffset);
    EXPECT_EQ(sel.FitW, 100);
    EXPECT_EQ(sel.FitH, 75);
    EXPECT_EQ(sel.Level, 7) << "the user's choices stay";

    auto c = ReadJigsawContent(path, h->DataOffset, 160, 120);
    ASSERT_TRUE(c.ok()) << c.error().Message;
    EXPECT_EQ(c->InfoLines, parts.InfoLines);
    // JPEG may be off by up to 12 per channel; BMP must be exact.
    EXPECT_LE(test::MaxChannelDiff(c->Picture, picture), jpeg ? 12 : 0);
    EXPECT_FALSE(ReadJigsawContent(path, h->DataOffset, 161, 120).ok())
        << "a picture of another size than the header's";
    // Shown at 40 x 30 or larger: a JPEG decodes at a quarter, a BMP whole; the header is
    // checked against the picture's own size either way.
    auto small = ReadJigsawContent(path, h->DataOffset, 160, 120, {40, 30});
    ASSERT_TRUE(small.ok()) << small.error().Message;
    EXPECT_EQ(small->Picture.Width, jpeg ? 40 : 160);
    EXPECT_FALSE(ReadJigsawContent(path, h->DataOffset, 161, 120, {40, 30}).ok());
  }
}

TEST(JigsawFile, TagCharacterFollowsItsLengthByte) {
  TempDir dir;
  Bytes file = EncodeJigsawFile(Parts(test::MakeGradient(8, 8), false, ""));
  // An empty tag gives a tag character of 0.
  EXPECT_EQ(ReadJigsawHeader(dir.Write("zero.ast", file))->JigTag, 0);
  file[17] = 200;  // beyond the nine characters: the last of them
  // Offset 26 holds the ninth tag character, since the characters follow the length byte at 17.
  file[26] = 'Q';
  EXPECT_EQ(ReadJigsawHeader(dir.Write("long.ast", file))->JigTag, 'Q');
}

TEST(JigsawFile, ExifJpegIsHandedToTheBmpReader) {
  TempDir dir;
  const ImageBuffer picture = test::MakeGradient(16, 16);
  JigsawFileParts parts = Parts(picture, true);
  // FF D8 then an EXIF (APP1) segment instead of the JFIF one.
  Bytes exif = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0};
  exif.insert(exif.end(), parts.Picture.begin() + 2, parts.Picture.end());
  parts.Picture = exif;
  const std::string path = dir.Write("exif.ast", EncodeJigsawFile(parts));
  auto h = ReadJigsawHeader(path);
  ASSERT_TRUE(h.ok());
  // The header still reads, but the content read must fail once the picture starts with an EXIF
  // segment.
  EXPECT_FALSE(ReadJigsawContent(path, h->DataOffset, 16, 16).ok());
}

TEST(JigsawFile, BrokenFilesGiveErrors) {
  TempDir dir;
  const Bytes good = EncodeJigsawFile(Parts(test::MakeGradient(40, 30), false));
  // The info block's length field lies right after the preview, at 31 plus the preview length read
  // from offset 27.
  const int32_t thumbLength = GetI32(good.data(), 27);
  const int32_t infoAt = 31 + thumbLength;
  struct Case {
    const char* Name;
    std::function<void(Bytes&)> Break;
    bool HeaderFails;  // else only the content read fails
  };
  // Damage up to the preview must make ReadJigsawHeader fail. Damage to the info or picture blocks
  // only makes ReadJigsawContent fail. The last case flips the first data byte of the picture
  // block, just past its 4-byte length.
  const Case cases[] = {
      {"empty", [](Bytes& f) { f.clear(); }, true},
      {"wrong magic", [](Bytes& f) { f[3] = 'X'; }, true},
      {"cut in the header", [](Bytes& f) { f.resize(20); }, true},
      {"cut in the preview length", [](Bytes& f) { f.resize(29); }, true},
      {"zero width", [](Bytes& f) { PutI32(f.data(), 9, 0); }, true},
      {"negative height", [](Bytes& f) { PutI32(f.data(), 13, -30); }, true},
      {"absurd size", [](Bytes& f) { PutI32(f.data(), 9, 1 << 30); }, true},
      {"negative preview length", [](Bytes& f) { PutI32(f.data(), 27, -1); }, true},
      {"preview past the end", [](Bytes& f) { PutI32(f.data(), 27, 1 << 30); }, true},
      {"preview not a picture", [](Bytes& f) { f[31] ^= 0xFF; }, true},
      {"info length past the end", [=](Bytes& f) { PutI32(f.data(), infoAt, 1 << 30); }, false},
      {"picture cut short", [](Bytes& f) { f.resize(f.size() - 100); }, false},
      {"no picture block", [=](Bytes& f) { f.resize(infoAt + 4 + GetI32(f.data(), infoAt)); },
       false},
      {"picture not a picture",
       [=](Bytes& f) { f[infoAt + 4 + GetI32(f.data(), infoAt) + 4] ^= 0x55; }, false},
  };
  for (const Case& c : cases) {
    Bytes f = good;
    c.Break(f);
    // Every case overwrites the same file, so only the current break is on disk.
    const std::string path = dir.Write(std::string("broken") + ".ast", f);
    auto h = ReadJigsawHeader(path);
    if (c.HeaderFails) {
      EXPECT_FALSE(h.ok()) << c.Name;
      continue;
    }
    ASSERT_TRUE(h.ok()) << c.Name;
    EXPECT_FALSE(ReadJigsawContent(path, h->DataOffset, 40, 30).ok()) << c.Name;
  }
  // The bytes are a good file, but the name's extension is not .ast.
  EXPECT_FALSE(ReadJigsawHeader(dir.Write("wrong.jpg", good)).ok()) << "wrong extension";
  EXPECT_FALSE(ReadJigsawHeader(dir.File("missing.ast")).ok());
  auto h = ReadJigsawHeader(dir.Write("fine.ast", good));
  ASSERT_TRUE(h.ok());
  // A data offset of 1 << 30 lies far past the end of the file.
  EXPECT_FALSE(ReadJigsawContent(dir.File("fine.ast"), 1 << 30, 40, 30).ok()) << "offset outside";
}

}  // namespace
}  // namespace orvik
