// The solved picture as a keepsake: the picture framed, with its info text and a line telling
// how many pieces it was assembled from, saved as a BMP file.
#pragma once

#include <QDate>
#include <QImage>
#include <string>
#include <vector>

#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {

struct SolvedImageFacts {
  std::vector<std::string> InfoLines;
  int32_t Pieces = 0;
  bool Border = false;
  bool Rotate = false;
  QDate Date = QDate::currentDate();
};

// (W + 2) x (H + 53): the picture at (1, 1) inside a frame, a caption row and a row of facts.
QImage ComposeSolvedImage(const ImageBuffer& picture, const SolvedImageFacts& facts);

Status SaveSolvedImage(const std::string& path, const ImageBuffer& picture,
                       const SolvedImageFacts& facts);

}  // namespace orvik
