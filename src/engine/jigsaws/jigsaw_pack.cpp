/*
 * Turns a picture into jigsaw file bytes. The picture is fitted within the options' maximum size,
 * and a second fit within kPackPreviewW x kPackPreviewH gives the BMP preview. The fitted picture
 * itself is stored as JPEG at the chosen quality. CheckPackable makes the same FitSize call as
 * PackJigsaw, so it judges the picture at the size it will be packed at.
 */
#include "jigsaws/jigsaw_pack.h"

#include "cutter/piece_grid.h"
#include "formats/jigsaw_file.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "jigsaws/thumbnails.h"

namespace orvik {

ImageBuffer ScaleToFit(const ImageBuffer& picture, int32_t maxW, int32_t maxH) {
  ImageBuffer out;
  const auto [w, h] = FitSize({picture.Width, picture.Height}, {maxW, maxH});
  // When FitSize keeps the size, the picture is copied rather than resampled; if CreateBuffer
  // fails, the result is left empty.
  if (w == picture.Width && h == picture.Height) {
    CopyFromBitmap(out, ViewOf(picture));
  } else if (CreateBuffer(out, w, h)) {
    ScaleBilinear(out, picture);
  }
  return out;
}

Status CheckPackable(const ImageBuffer& picture, const PackOptions& options) {
  // The size it is packed at, as PackJigsaw scales it.
  const Size packed = FitSize({picture.Width, picture.Height}, {options.MaxW, options.MaxH});
  // A negative level means that not even the smallest piece size yields one frameless piece at the
  // packed size.
  if (LargestLevelWithPieces(packed.W, packed.H, BorderKind::kNone) >= 0) return Ok{};
  return MakeError(ErrorCode::kBadFormat,
                   "a " + std::to_string(packed.W) + " x " + std::to_string(packed.H) +
                       " picture is too small for a jigsaw: not one piece fits even at the "
                       "smallest piece size (" +
                       std::to_string(PieceSizeTable[0].TileS) + " pixels)");
}

Bytes PackJigsaw(const ImageBuffer& picture, const PackOptions& options) {
  const ImageBuffer scaled = ScaleToFit(picture, options.MaxW, options.MaxH);
  // The preview is scaled from the already fitted picture, not from the original.
  const ImageBuffer preview = ScaleToFit(scaled, kPackPreviewW, kPackPreviewH);
  JigsawFileParts parts;
  parts.Width = scaled.Width;
  parts.Height = scaled.Height;
  parts.Tag = options.Tag;
  parts.PreviewBmp = EncodeBmp24(preview);
  parts.InfoLines = options.InfoLines;
  JpegOptions jpeg;
  jpeg.Quality = options.Quality;
  parts.Picture = EncodeJpeg(scaled, jpeg);
  return EncodeJigsawFile(parts);
}

}  // namespace orvik
