/*
 * Tells picture files apart by their first bytes and hands each to the decoder of its kind.
 * SniffPictureKind tests signatures in a fixed order and returns the first that matches.
 * DecodePicture sniffs at most kHeadBytes of the data and lets the chosen decoder fill a
 * PictureNotes. It then converts the pixels to sRGB through any profile and turns them upright.
 * ReadPictureFile reads the whole file first and puts its path in front of any error.
 */
#include "image/picture_file.h"

#include <cstring>

#include "core/file_bytes.h"
#include "image/bmp_codec.h"
#include "image/colour_profile.h"
#include "image/gif_codec.h"
#include "image/heif_codec.h"
#include "image/jpeg_codec.h"
#include "image/picture_notes.h"
#include "image/png_codec.h"
#include "image/tiff_codec.h"
#include "image/webp_codec.h"

namespace orvik {

namespace {

// Enough for every signature above, including a file-type box with a few brands.
constexpr size_t kHeadBytes = 64;

}  // namespace

PictureKind SniffPictureKind(std::span<const uint8_t> head) {
  // Any JPEG starts with FF D8 FF, JFIF or not (cameras write Exif).
  if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    return PictureKind::kJpeg;
  }
  if (IsPngFile(head)) return PictureKind::kPng;
  // Only the two bytes 'BM' are tested, so any data starting with them counts as BMP.
  if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return PictureKind::kBmp;
  if (IsGifFile(head)) return PictureKind::kGif;
  if (IsTiffFile(head)) return PictureKind::kTiff;
  if (IsWebpFile(head)) return PictureKind::kWebp;
  // Any other result from HeifKind falls through to kNone.
  const std::string heif = HeifKind(head);
  if (heif == "HEIC") return PictureKind::kHeic;
  if (heif == "AVIF") return PictureKind::kAvif;
  return PictureKind::kNone;
}

PictureKind PictureKindOfFile(const std::string& path) {
  auto file = OpenRegularFile(path);
  if (!file) return PictureKind::kNone;
  uint8_t head[kHeadBytes];
  // Only the n bytes actually read are sniffed, so a file shorter than kHeadBytes is judged on
  // what it holds.
  const size_t n = std::fread(head, 1, sizeof head, file->get());
  return SniffPictureKind({head, n});
}

std::string PictureKindsRead() {
  return "JPEG, PNG, BMP, GIF, TIFF, WebP, HEIC and AVIF";
}

Result<ImageBuffer> DecodePicture(std::span<const uint8_t> data) {
  if (data.empty()) return MakeError(ErrorCode::kTruncated, "the file is empty");
  PictureNotes notes;
  auto picture = [&]() -> Result<ImageBuffer> {
    // Data shorter than kHeadBytes is sniffed whole.
    switch (SniffPictureKind(data.first(std::min(data.size(), kHeadBytes)))) {
      case PictureKind::kJpeg:
        return DecodeJpeg(data, &notes);
      case PictureKind::kPng:
        return DecodePng(data, &notes);
      case PictureKind::kBmp:
        // BMP and GIF are given no notes, so these pictures keep an upright orientation and no
        // profile.
        return DecodeBmp(data);
      case PictureKind::kGif:
        return DecodeGif(data);
      case PictureKind::kTiff:
        return DecodeTiff(data, &notes);
      case PictureKind::kWebp:
        return DecodeWebp(data, &notes);
      case PictureKind::kHeic:
      case PictureKind::kAvif:
        return DecodeHeif(data, &notes);
      case PictureKind::kNone:
        break;
    }
    return MakeError(ErrorCode::kBadFormat,
                     "not a picture this program reads (it reads " + PictureKindsRead() + ")");
  }();
  // A failed decode is returned as it is, before any note is acted on.
  if (!picture) return picture;
  // A profile that cannot be used leaves the colours as stored, as most viewers do.
  if (!notes.IccProfile.empty()) (void)ConvertToSrgb(*picture, notes.IccProfile);
  // Only orientations 5 to 8 need a new buffer for the turned picture, and failing to make it is
  // the only way this step fails.
  if (!ApplyOrientation(*picture, notes.Orientation)) {
    return MakeError(ErrorCode::kTooLarge, "not enough memory to turn the picture upright");
  }
  return picture;
}

Result<ImageBuffer> ReadPictureFile(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return bytes.error();
  auto picture = DecodePicture(*bytes);
  // The decoder's error code is kept, and its message gets the path in front, as in "a.png: PNG:
  // data cut short".
  if (!picture) return MakeError(picture.error().Code, path + ": " + picture.error().Message);
  return picture;
}

}  // namespace orvik
