/*
 * Turns a picture into a jigsaw file's bytes. The picture is scaled to the options' largest size,
 * and a preview is scaled from that result. The file parts then get the size, the tag, the info
 * lines, the preview as a 24-bit BMP and the picture as JPEG.
 */
#include "library/jigsaw_pack.h"

#include "app/formats/bmp_codec.h"
#include "app/formats/jigsaw_file.h"
#include "app/formats/jpeg_codec.h"
#include "library/thumbnails.h"

namespace orvik {

ImageBuffer ScaleToFit(const ImageBuffer& picture, int32_t maxW, int32_t maxH) {
  ImageBuffer out;
  int32_t w = picture.Width;
  int32_t h = picture.Height;
  if (maxW > 0 && maxH > 0) FitInto(picture.Width, picture.Height, maxW, maxH, w, h);
  // When FitInto keeps the size, or a limit is zero or less, the picture is copied; if
  // CreateBuffer fails the result stays empty.
  if (w == picture.Width && h == picture.Height) {
    CopyFromBitmap(out, ViewOf(picture));
  } else if (CreateBuffer(out, w, h)) {
    ScaleBilinear(out, picture);
  }
  return out;
}

Bytes PackJigsaw(const ImageBuffer& picture, const PackOptions& options) {
  const ImageBuffer scaled = ScaleToFit(picture, options.MaxW, options.MaxH);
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
