#include "image/picture_file.h"

#include "core/file_bytes.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"

namespace orvik {

Result<ImageBuffer> ReadPictureFile(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return bytes.error();
  // Any JPEG starts with FF D8, JFIF or not (cameras write Exif).
  const bool jpeg = bytes->size() > 2 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8;
  auto picture = jpeg                ? DecodeJpeg(*bytes)
                 : IsPngFile(*bytes) ? DecodePng(*bytes)
                                     : DecodeBmp(*bytes);
  if (!picture) return MakeError(picture.error().Code, path + ": " + picture.error().Message);
  return picture;
}

}  // namespace orvik
