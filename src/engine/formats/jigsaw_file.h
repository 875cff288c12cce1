// Jigsaw files (".ast"): a picture, its preview and a short text about it.
//
//   0   "ORVIK1.0" and a zero byte
//   9   int32 width, int32 height of the picture
//   17  tag: a length byte n (0..9) and 9 character bytes
//   27  preview block (a BMP file), then the info text block, then the picture block
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/result.h"
#include "formats/blocks.h"
#include "image/image_buffer.h"

namespace orvik {

inline constexpr char kJigsawMagic[] = "ORVIK1.0";
inline constexpr char kJigExt[] = ".ast";
inline constexpr int32_t kJigsawHeaderSize = 27;

struct JigsawHeader {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t JigTag = 0;      // the code of the tag's last character
  int32_t DataOffset = 0;  // where the info block's length field starts
  ImageBuffer Preview;
};

// The header and the preview (the browser's select and thumbnail reads). A file that is not
// a ".ast" file, is missing, has another magic or a size no picture can have gives an error.
Result<JigsawHeader> ReadJigsawHeader(const std::string& path);

// Select mode: the selection takes the file's picture size, tag and data offset, and the size
// it gets when fitted into the area. The rest of the selection (the user's choices) is kept.
void ApplyJigsawHeader(const JigsawHeader& header, int32_t areaW, int32_t areaH,
                       JigsawState& selection);

struct JigsawContent {
  std::vector<std::string> InfoLines;
  ImageBuffer Picture;  // JPEG when the block is a JFIF file, else BMP
};

// The info text and the picture, read from dataOffset on. The picture must have the size the
// header announced (the game was set up for that size). With showAtLeast, a JPEG picture may
// come back decoded at a half, a quarter or an eighth of that size, never below showAtLeast.
Result<JigsawContent> ReadJigsawContent(const std::string& path, int32_t dataOffset, int32_t width,
                                        int32_t height, Size showAtLeast = {});

struct JigsawFileParts {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Tag;  // up to 9 characters; the last one becomes JigTag
  Bytes PreviewBmp;
  std::vector<std::string> InfoLines;
  Bytes Picture;  // a JFIF or BMP file
};

Bytes EncodeJigsawFile(const JigsawFileParts& parts);

}  // namespace orvik
