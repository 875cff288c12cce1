// Writes the fuzzers' seed pictures: make_sample_pictures CORPUS_DIR fills CORPUS_DIR/webp,
// heif, tiff, gif, exif, icc and pack with small files made by each format's own library, as the
// tests make them.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/file_bytes.h"
#include "image/colour_profile.h"
#include "support/sample_pictures.h"
#include "support/test_images.h"

namespace {

using namespace orvik;
using test::SampleFormat;

bool Write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(dir);
  if (bytes.empty() || !WriteFileBytes(dir + "/" + name, bytes).ok()) {
    std::fprintf(stderr, "make_sample_pictures: could not make %s\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_pictures CORPUS_DIR\n");
    return 2;
  }
  const std::string root = argv[1];
  const ImageBuffer blocks = test::MakeBlocks(8);
  test::SampleOptions turned;
  turned.Orientation = 6;
  test::SampleOptions p3;
  p3.IccProfile = MakeRgbProfile(kDisplayP3);
  p3.Orientation = 3;
  p3.BigEndianExif = true;
  test::SampleOptions nclx;
  nclx.NclxDisplayP3 = true;
  bool ok = true;
  ok &= Write(root + "/webp", "lossless_turned.webp",
              EncodeSample(SampleFormat::kWebp, blocks, turned));
  ok &= Write(root + "/webp", "lossy_p3.webp", EncodeSample(SampleFormat::kWebpLossy, blocks, p3));
  ok &= Write(root + "/heif", "turned.heic", EncodeSample(SampleFormat::kHeic, blocks, turned));
  ok &= Write(root + "/heif", "p3.heic", EncodeSample(SampleFormat::kHeic, blocks, p3));
  ok &= Write(root + "/heif", "primaries.avif", EncodeSample(SampleFormat::kAvif, blocks, nclx));
  ok &= Write(root + "/tiff", "turned.tif", EncodeSample(SampleFormat::kTiff, blocks, turned));
  ok &= Write(root + "/tiff", "p3.tif", EncodeSample(SampleFormat::kTiff, blocks, p3));
  ok &= Write(root + "/gif", "blocks.gif", EncodeSample(SampleFormat::kGif, blocks));
  // The EXIF blocks are the APP1 segments of JPEGs: the bytes after FF E1 and the length.
  for (bool big : {false, true}) {
    test::SampleOptions o;
    o.Orientation = big ? 8 : 5;
    o.BigEndianExif = big;
    const auto jpeg = EncodeSample(SampleFormat::kJpeg, blocks, o);
    const size_t length = size_t{jpeg[4]} << 8 | jpeg[5];
    ok &= Write(
        root + "/exif", big ? "big_endian.exif" : "little_endian.exif",
        std::vector<uint8_t>(jpeg.begin() + 6, jpeg.begin() + 4 + static_cast<ptrdiff_t>(length)));
  }
  ok &= Write(root + "/icc", "display_p3.icc", p3.IccProfile);
  ok &= Write(root + "/icc", "wide_primaries.icc",
              MakeRgbProfile({0.7347, 0.2653, 0.1596, 0.8404, 0.0366, 0.0001, 0.3457, 0.3585}));
  // The whole way to a jigsaw: large enough for pieces, turned and with a profile.
  const ImageBuffer large = test::MakeBlocks(24);
  p3.Orientation = 6;
  ok &= Write(root + "/pack", "turned_p3.jpg", EncodeSample(SampleFormat::kJpeg, large, p3));
  ok &= Write(root + "/pack", "turned_p3.webp", EncodeSample(SampleFormat::kWebpLossy, large, p3));
  ok &= Write(root + "/pack", "turned.heic", EncodeSample(SampleFormat::kHeic, large, turned));
  ok &= Write(root + "/pack", "turned.tif", EncodeSample(SampleFormat::kTiff, large, turned));
  ok &= Write(root + "/pack", "blocks.gif", EncodeSample(SampleFormat::kGif, large));
  return ok ? 0 : 1;
}
