/*
 * Reads and writes jigsaw files in two steps. ReadJigsawHeader checks the extension, the magic and
 * the picture size in the fixed 27-byte header, then takes the preview block. The offset where
 * that block ends is what ReadJigsawContent later seeks to for the info text and the picture.
 * ApplyJigsawHeader copies a read header into a selection's state. EncodeJigsawFile lays out the
 * same header and the three blocks in the order the two readers take them.
 */
#include "formats/jigsaw_file.h"

#include <algorithm>
#include <cstring>

#include "core/byte_io.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"

namespace orvik {
namespace {

Error Invalid(const std::string& path, const std::string& why) {
  return MakeError(ErrorCode::kBadFormat, path + ": not a valid jigsaw (" + why + ")");
}

// showAtLeast: a JPEG may be decoded smaller, down to this size; full: the picture's own size.
Result<ImageBuffer> DecodePicture(std::span<const uint8_t> data, Size showAtLeast, Size& full) {
  // A JFIF file goes to the JPEG decoder, which may shrink it toward showAtLeast and reports the
  // full size through full; anything else is taken as a BMP, whose decoded size is the full size.
  if (IsJfifFile(data)) return DecodeJpegAtLeast(data, showAtLeast, &full);
  auto picture = DecodeBmp(data);
  if (picture) full = {picture->Width, picture->Height};
  return picture;
}

}  // namespace

Result<JigsawHeader> ReadJigsawHeader(const std::string& path) {
  if (LowerExtension(path) != kJigExt) return Invalid(path, "not a .ast file");
  auto reader = FileReader::Open(path);
  if (!reader) return reader.error();
  uint8_t head[kJigsawHeaderSize];
  if (!reader->Read(head, sizeof head)) return Invalid(path, "the header is cut short");
  // The magic is compared as a zero-terminated string.
  if (std::memcmp(head, kJigsawMagic, sizeof kJigsawMagic) != 0) {
    return Invalid(path, "wrong magic");
  }
  JigsawHeader h;
  h.Width = GetI32(head, 9);
  h.Height = GetI32(head, 13);
  if (!BufferSizeAllowed(h.Width, h.Height)) return Invalid(path, "impossible picture size");
  // The tag's character n; a length beyond 9 takes the last of the nine.
  const uint8_t n = std::min<uint8_t>(head[17], 9);
  // With n = 3 the characters sit at bytes 18, 19 and 20, so head[17 + 3] is the last of them.
  h.JigTag = head[17 + n];
  auto preview = ReadPreviewBlock(*reader, path, Invalid);
  if (!preview) return preview.error();
  h.DataOffset = preview->Next;
  h.Preview = std::move(preview->Picture);
  return h;
}

void ApplyJigsawHeader(const JigsawHeader& h, int32_t areaW, int32_t areaH, JigsawState& s) {
  s.SideNum = 1;
  s.DataOffset = h.DataOffset;
  s.ImageW = h.Width;
  s.ImageH = h.Height;
  s.JigTag = h.JigTag;
  const Size fit = FitSize({h.Width, h.Height}, {areaW, areaH});
  s.FitW = fit.W;
  s.FitH = fit.H;
}

Result<JigsawContent> ReadJigsawContent(const std::string& path, int32_t dataOffset, int32_t width,
                                        int32_t height, Size showAtLeast) {
  auto reader = FileReader::Open(path);
  if (!reader) return reader.error();
  if (!reader->Seek(dataOffset)) return Invalid(path, "the data offset lies outside the file");
  auto info = ExtractBlock(*reader, KeyJigInfo);
  if (!info) return info.error();
  auto picture = ExtractBlock(*reader, KeyJigPicture);
  if (!picture) return picture.error();
  JigsawContent c;
  c.InfoLines = SplitTextLines(info->Data);
  Size full;
  auto decoded = DecodePicture(picture->Data, showAtLeast, full);
  if (!decoded) return decoded.error();
  // Compared with the full size, not the decoded one, so a JPEG shrunk for display still passes
  // when the file matches its header.
  if (full.W != width || full.H != height) {
    return Invalid(path, "the picture's size differs from its header");
  }
  c.Picture = std::move(decoded.value());
  return c;
}

Bytes EncodeJigsawFile(const JigsawFileParts& parts) {
  // Zero-filled, so the magic's terminating byte and the tag bytes beyond n stay zero.
  Bytes out(kJigsawHeaderSize, 0);
  std::memcpy(out.data(), kJigsawMagic, sizeof kJigsawMagic);
  PutI32(out.data(), 9, parts.Width);
  PutI32(out.data(), 13, parts.Height);
  // A longer tag is cut to its first nine bytes, and the length byte records how many were kept.
  const size_t n = std::min<size_t>(parts.Tag.size(), 9);
  out[17] = static_cast<uint8_t>(n);
  std::memcpy(out.data() + 18, parts.Tag.data(), n);
  EmbedBlock(out, parts.PreviewBmp, KeyThumb);
  EmbedBlock(out, JoinTextLines(parts.InfoLines), KeyJigInfo);
  EmbedBlock(out, parts.Picture, KeyJigPicture);
  return out;
}

}  // namespace orvik
