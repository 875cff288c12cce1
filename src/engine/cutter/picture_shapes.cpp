/*
 * Parses, writes and loads the picture-shape file: an 8-byte magic, an int32 count, a directory of
 * 40-byte entries and each shape's metafile bytes. ReadPictureShapes checks the magic, then checks
 * every entry's offset, size and dimensions against the buffer, copies the shape's bytes and
 * test-parses them with ReadMetafile, so one bad shape fails the whole load. LoadPictureShapes
 * reads the file and puts the path in front of every error except the wrong-magic one.
 * WritePictureShapes produces the same layout, with each shape's data following the directory in
 * order.
 */
#include "cutter/picture_shapes.h"

#include <cstring>

#include "core/byte_io.h"

namespace orvik {
namespace {

constexpr size_t kMagicSize = 8;
// With count at most 10000 the directory is at most 400,000 bytes.
constexpr int32_t kMaxShapes = 10000;
constexpr int32_t kMaxShapeSide = 4096;

}  // namespace

Result<std::vector<PictureShape>> ReadPictureShapes(std::span<const uint8_t> bytes) {
  // A wrong magic gets the fixed kInvalidShapesFile text, which LoadPictureShapes recognises by
  // its exact wording.
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kShapesMagic, kMagicSize) != 0) {
    return Error{ErrorCode::kBadFormat, kInvalidShapesFile};
  }
  const auto broken = [](const std::string& why) {
    return Error{ErrorCode::kBadFormat, "not a file of picture shapes: " + why};
  };
  // 12 bytes are the 8-byte magic plus the int32 count.
  if (bytes.size() < 12) return broken("the count is cut short");
  const uint8_t* d = bytes.data();
  const int32_t count = GetI32(d, 8);
  // The product is taken in 64 bits. For example, count 3 needs at least 12 + 3 * 40 = 132 bytes.
  if (count < 0 || count > kMaxShapes ||
      12 + static_cast<uint64_t>(count) * kShapeEntrySize > bytes.size()) {
    return broken("the directory does not fit the file");
  }
  std::vector<PictureShape> shapes;
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = 12 + static_cast<size_t>(i) * kShapeEntrySize;
    // The offset is read unsigned and widened, so offset + size is summed in 64 bits and cannot
    // wrap past the check below.
    const uint64_t offset = GetU32(d, at);
    const int32_t size = GetI32(d, at + 4);
    PictureShape s;
    s.ShapeW = GetI32(d, at + 8);
    s.ShapeH = GetI32(d, at + 12);
    // Bytes 32 and 33 of the entry hold the flags; the reserved bytes are skipped.
    s.MayFlipV = d[at + 32] != 0;
    s.MayFlipH = d[at + 33] != 0;
    if (size <= 0 || offset + static_cast<uint64_t>(size) > bytes.size()) {
      return broken("shape " + std::to_string(i) + " lies outside the file");
    }
    if (s.ShapeW <= 0 || s.ShapeH <= 0 || s.ShapeW > kMaxShapeSide || s.ShapeH > kMaxShapeSide) {
      return broken("shape " + std::to_string(i) + " has no size a shape can have");
    }
    // The copy lets each shape own its bytes after the input buffer is gone.
    s.Data.assign(bytes.begin() + static_cast<long>(offset),
                  bytes.begin() + static_cast<long>(offset + size));
    // Every shape must play: a broken one is found now, not as a cut without drawings.
    if (auto m = ReadMetafile(s.Data); !m) {
      return broken("shape " + std::to_string(i) + " is " + m.error().Message);
    }
    shapes.push_back(std::move(s));
  }
  return shapes;
}

Result<std::vector<PictureShape>> LoadPictureShapes(const std::string& path) {
  // 64 << 20 is 67,108,864 bytes, the limit passed to ReadFileBytes.
  auto bytes = ReadFileBytes(path, int64_t{64} << 20);
  if (!bytes) return bytes.error();
  auto shapes = ReadPictureShapes(*bytes);
  // The message the program shows for another kind of file stays as it is.
  if (!shapes && shapes.error().Message != kInvalidShapesFile) {
    // For example, "dir/pic_orvik.dat: not a file of picture shapes: shape 2 lies outside the
    // file".
    return Error{shapes.error().Code, path + ": " + shapes.error().Message};
  }
  return shapes;
}

Result<Metafile> LoadPictureShape(const std::vector<PictureShape>& shapes, size_t i) {
  if (i >= shapes.size()) return Error{ErrorCode::kBadFormat, "no such picture shape"};
  // The metafile is parsed again on every call; nothing is cached.
  return ReadMetafile(shapes[i].Data);
}

Bytes WritePictureShapes(const std::vector<PictureShape>& shapes) {
  // The directory starts zero-filled, so the reserved bytes are written as 0.
  Bytes out(12 + shapes.size() * kShapeEntrySize, 0);
  std::memcpy(out.data(), kShapesMagic, kMagicSize);
  PutU32(out.data(), 8, static_cast<uint32_t>(shapes.size()));
  for (size_t i = 0; i < shapes.size(); ++i) {
    const PictureShape& s = shapes[i];
    const size_t at = 12 + i * kShapeEntrySize;
    // The offset is the buffer's size before this shape's data is appended, so the shapes lie back
    // to back after the directory. For example, two shapes of 100 and 50 bytes get offsets 92 and
    // 192.
    PutU32(out.data(), at, static_cast<uint32_t>(out.size()));
    PutU32(out.data(), at + 4, static_cast<uint32_t>(s.Data.size()));
    PutU32(out.data(), at + 8, static_cast<uint32_t>(s.ShapeW));
    PutU32(out.data(), at + 12, static_cast<uint32_t>(s.ShapeH));
    out[at + 32] = s.MayFlipV ? 1 : 0;
    out[at + 33] = s.MayFlipH ? 1 : 0;
    out.insert(out.end(), s.Data.begin(), s.Data.end());
  }
  return out;
}

}  // namespace orvik
