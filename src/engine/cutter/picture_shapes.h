// The file of picture shapes, "pic_orvik.dat": a directory of 40-byte entries and, for each
// shape, an enhanced metafile whose drawing is the shape's silhouette.
//
//   0   "KV61DAT " (8 characters, the last a space)
//   8   int32 count N
//   12  N entries: uint32 offset, int32 data size, int32 width, int32 height, 16 reserved,
//       uint8 may flip top to bottom, uint8 may flip left to right, 6 reserved
//   ... the metafiles, at the offsets the entries give
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "core/result.h"
#include "cutter/metafile.h"

namespace orvik {

inline constexpr char kShapesMagic[] = "KV61DAT ";
inline constexpr char kShapesFileName[] = "pic_orvik.dat";
inline constexpr int32_t kShapeEntrySize = 40;
// The message for a file with another magic.
inline constexpr char kInvalidShapesFile[] = "Invalid DAT file!";

struct PictureShape {
  int32_t ShapeW = 0;
  int32_t ShapeH = 0;
  bool MayFlipV = false;
  bool MayFlipH = false;
  Bytes Data;  // the metafile, loaded by LoadPictureShape
};

// Every shape's directory entry and data. A wrong magic gives kInvalidShapesFile as the
// error's message; a count, offset or size that does not fit the file is refused too.
Result<std::vector<PictureShape>> LoadPictureShapes(const std::string& path);
Result<std::vector<PictureShape>> ReadPictureShapes(std::span<const uint8_t> bytes);

// Shape i's data as a metafile.
Result<Metafile> LoadPictureShape(const std::vector<PictureShape>& shapes, size_t i);

Bytes WritePictureShapes(const std::vector<PictureShape>& shapes);

}  // namespace orvik
