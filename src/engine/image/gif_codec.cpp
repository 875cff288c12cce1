/*
 * Decodes the first frame of a GIF through giflib's record-by-record reader. DecodeGif opens the
 * file with ReadGif feeding bytes from memory, then reads records in order. Extensions are drained
 * by ReadExtension, which may set the transparent index, and the first image descriptor goes to
 * ReadFirstFrame. That function sizes and whitens the canvas, refusing sizes the byte count cannot
 * support. DrawFrame then pulls the frame's rows in their stored order, and PutRow places them.
 * The GifFileType holds the reader's position, so the calls must follow the file's order.
 */
#include "image/gif_codec.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orvik {

namespace {

// LZW codes are 3 to 12 bits and each gives at most 4096 pixels: a frame that claims more
// pixels than its bytes could carry describes data the file does not have.
constexpr int64_t kMaxPixelsPerByte = 4096 * 8 / 3;

struct Source {
  std::span<const uint8_t> Data;
  size_t Pos = 0;
};

// Copies at most the bytes left; a count shorter than asked is how the end of the data reaches
// giflib.
int ReadGif(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<Source*>(gif->UserData);
  if (n <= 0) return 0;
  const size_t take = std::min(static_cast<size_t>(n), s->Data.size() - s->Pos);
  std::memcpy(out, s->Data.data() + s->Pos, take);
  s->Pos += take;
  return static_cast<int>(take);
}

struct GifCloser {
  void operator()(GifFileType* g) const {
    int error = 0;
    DGifCloseFile(g, &error);
  }
};

Error Fail(ErrorCode code, const std::string& what) {
  return MakeError(code, "GIF: " + what);
}

// A failed read and an early end both mean the data stopped. Other errors use giflib's message, or
// a fixed one when it has none.
Error LibraryFail(const GifFileType* gif) {
  const int code = gif->Error;
  const char* words = GifErrorString(code);
  const bool cut = code == D_GIF_ERR_READ_FAILED || code == D_GIF_ERR_EOF_TOO_SOON;
  return Fail(cut ? ErrorCode::kTruncated : ErrorCode::kBadFormat,
              cut ? "data cut short" : (words != nullptr ? words : "the file is damaged"));
}

// One row of colour indices onto the picture at (left, y), transparent ones left white.
void PutRow(ImageBuffer& picture, const std::vector<GifPixelType>& row, int left, int y,
            const ColorMapObject& map, int transparent) {
  // Rows and pixels off the canvas, the transparent index, and indices past the colour table are
  // skipped, so those pixels keep the white fill.
  if (y < 0 || y >= picture.Height) return;
  for (size_t x = 0; x < row.size(); ++x) {
    const int px = left + static_cast<int>(x);
    const int index = row[x];
    if (px < 0 || px >= picture.Width || index == transparent || index >= map.ColorCount) continue;
    const GifColorType& c = map.Colors[index];
    SetPixel(picture, px, y, RGB(c.Red, c.Green, c.Blue));
  }
}

// The frame's rows, interlaced or not, through its colour table onto the white canvas.
Status DrawFrame(GifFileType* gif, ImageBuffer& picture, int transparent) {
  const GifImageDesc& d = gif->Image;
  // A frame's local colour table takes precedence over the file's global one.
  const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
  if (map == nullptr || map->Colors == nullptr)
    return Fail(ErrorCode::kBadFormat, "no colour table");
  std::vector<GifPixelType> row(static_cast<size_t>(d.Width));
  // Interlaced frames store their rows in four passes; a 5-row frame comes as row 0, then 4, then
  // 2, then 1 and 3.
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = d.Interlace ? kStart[pass] : 0;
    const int step = d.Interlace ? kStep[pass] : 1;
    for (int y = start; y < d.Height; y += step) {
      if (DGifGetLine(gif, row.data(), d.Width) != GIF_OK) return LibraryFail(gif);
      PutRow(picture, row, d.Left, d.Top + y, *map, transparent);
    }
  }
  return Ok{};
}

}  // namespace

bool IsGifFile(std::span<const uint8_t> data) {
  return data.size() >= 6 &&
         (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0);
}

namespace {

// An extension block read to its end; a graphic control block gives the transparent colour.
Status ReadExtension(GifFileType* gif, int& transparent) {
  int function = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &function, &block) != GIF_OK) return LibraryFail(gif);
  GraphicsControlBlock control;
  if (function == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
      DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
    transparent = control.TransparentColor;
  }
  // The remaining sub-blocks are read until none is left, so the next record starts where giflib
  // expects it.
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return LibraryFail(gif);
  }
  return Ok{};
}

// The first frame, its descriptor just read, on its canvas.
Result<ImageBuffer> ReadFirstFrame(GifFileType* gif, size_t dataSize, int transparent) {
  const GifImageDesc& d = gif->Image;
  // A canvas of no size (some writers leave it 0) is the frame's.
  const int64_t w = gif->SWidth > 0 ? gif->SWidth : d.Left + int64_t{d.Width};
  const int64_t h = gif->SHeight > 0 ? gif->SHeight : d.Top + int64_t{d.Height};
  if (!BufferSizeAllowed(w, h)) return Fail(ErrorCode::kTooLarge, "picture too large");
  // With kMaxPixelsPerByte at 10922, a 1000-byte file allows at most 10,922,000 frame pixels, and
  // four times that for the canvas.
  const int64_t mostPixels = static_cast<int64_t>(dataSize) * kMaxPixelsPerByte;
  if (int64_t{d.Width} * d.Height > mostPixels || w * h > 4 * mostPixels) {
    return Fail(ErrorCode::kBadFormat, "a " + std::to_string(w) + " x " + std::to_string(h) +
                                           " picture cannot come from " + std::to_string(dataSize) +
                                           " bytes; the file is damaged");
  }
  ImageBuffer picture;
  if (!CreateBuffer(picture, static_cast<int32_t>(w), static_cast<int32_t>(h))) {
    return Fail(ErrorCode::kTooLarge, "not enough memory");
  }
  // Setting every byte to 0xFF makes the canvas white before the frame is drawn.
  std::memset(picture.Bits, 0xFF, static_cast<size_t>(picture.Size));
  if (auto drawn = DrawFrame(gif, picture, transparent); !drawn) return drawn.error();
  return picture;
}

}  // namespace

Result<ImageBuffer> DecodeGif(std::span<const uint8_t> data) {
  if (!IsGifFile(data)) return Fail(ErrorCode::kBadFormat, "not a GIF file");
  Source source;
  source.Data = data;
  int error = 0;
  // DGifOpen reads the header through ReadGif, and the closer frees the giflib state on every
  // return.
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadGif, &error));
  if (!gif) return Fail(ErrorCode::kTruncated, "the header is cut short");
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return LibraryFail(gif.get());
    // Reaching the end record before any image descriptor means there is no picture.
    if (record == TERMINATE_RECORD_TYPE) {
      return Fail(ErrorCode::kTruncated, "the file holds no picture");
    }
    if (record == EXTENSION_RECORD_TYPE) {
      if (auto read = ReadExtension(gif.get(), transparent); !read) return read.error();
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif.get()) != GIF_OK) return LibraryFail(gif.get());
      return ReadFirstFrame(gif.get(), data.size(), transparent);
    }
  }
}

}  // namespace orvik
