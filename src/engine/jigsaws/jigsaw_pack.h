// Making a jigsaw file from a picture: the preview, the info text and the picture as JPEG.
#pragma once

#include <string>
#include <vector>

#include "formats/blocks.h"
#include "image/image_buffer.h"

namespace orvik {

// The preview stored in a jigsaw file is the picture fitted into this size.
inline constexpr int32_t kPackPreviewW = 240;
inline constexpr int32_t kPackPreviewH = 180;

struct PackOptions {
  std::string Tag = "ORVIK";
  std::vector<std::string> InfoLines;
  int MaxW = 0;  // the picture is scaled down to fit when larger (0: kept as it is)
  int MaxH = 0;
  int Quality = 90;
};

// The picture scaled down to fit maxW x maxH (a copy when it fits or no limit is given).
ImageBuffer ScaleToFit(const ImageBuffer& picture, int32_t maxW, int32_t maxH);

Bytes PackJigsaw(const ImageBuffer& picture, const PackOptions& options);

// A jigsaw nobody could play is not made: the picture, as packed, must give at least one piece
// at the smallest piece size.
Status CheckPackable(const ImageBuffer& picture, const PackOptions& options);

}  // namespace orvik
