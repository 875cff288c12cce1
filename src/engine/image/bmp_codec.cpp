/*
 * Decodes BMP files held in memory into 24-bit blue-green-red buffers, and writes such buffers
 * back as 24-bit uncompressed BMPs. DecodeBmp reads the file header and one of two info header
 * layouts, then checks size, depth and compression. It fills a palette for 1, 4 and 8 bits, or
 * three Channel masks for 16 and 32 bits, and copies each stored row into its picture row.
 * WriteBmp24 sends a fixed 54-byte header and then the rows, bottom up, through a ByteSink.
 * Bmp24Size gives the total it writes, and EncodeBmp24 gathers that output into one vector.
 */
#include "image/bmp_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "core/byte_io.h"

namespace orvik {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

Error Bad(ErrorCode code, const std::string& what) {
  return MakeError(code, "BMP: " + what);
}

// Extracts one channel through a bit mask and stretches it to 8 bits.
struct Channel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;

  // A zero mask leaves Bits at 0, so Get gives 0 for that channel. For example, 0x7C00 has 10
  // trailing zeros and 5 set bits, so Shift is 10 and Bits is 5.
  explicit Channel(uint32_t mask) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Bits = std::popcount(mask >> Shift);
  }

  uint8_t Get(uint32_t v) const {
    if (Bits == 0) return 0;
    const uint32_t raw = (v & Mask) >> Shift;
    // Channels wider than 8 bits keep their top 8 bits. Narrower ones are scaled with rounding: at
    // 5 bits, raw 31 gives (31*255+15)/31 = 255 and raw 16 gives 4095/31 = 132.
    if (Bits >= 8) return static_cast<uint8_t>(raw >> (Bits - 8));
    const uint32_t max = (1u << Bits) - 1;
    return static_cast<uint8_t>((raw * 255 + max / 2) / max);
  }
};

}  // namespace

Result<ImageBuffer> DecodeBmp(std::span<const uint8_t> data) {
  const uint8_t* d = data.data();
  const size_t n = data.size();
  // 26 bytes cover the file header and a 12-byte core header; longer headers are checked against
  // their own size below.
  if (n < kFileHeaderSize + 12) return Bad(ErrorCode::kTruncated, "file too short");
  if (d[0] != 'B' || d[1] != 'M') return Bad(ErrorCode::kBadFormat, "not a BMP file");
  const uint32_t pixelOffset = GetU32(d, 10);
  const uint32_t headerSize = GetU32(d, 14);

  int64_t width = 0, height = 0;
  int bpp = 0;
  uint32_t compression = kBiRgb;
  uint32_t colorsUsed = 0;
  size_t paletteEntrySize = 4;
  uint32_t masks[3] = {0, 0, 0};
  // Core header sizes are unsigned 16-bit values, so they are never negative and these rows are
  // always read bottom up.
  if (headerSize == 12) {  // the old core header
    width = GetU16(d, 18);
    height = GetU16(d, 20);
    bpp = GetU16(d, 24);
    paletteEntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 1024) {
    if (n < kFileHeaderSize + headerSize) return Bad(ErrorCode::kTruncated, "header cut short");
    width = GetI32(d, 18);
    height = GetI32(d, 22);
    bpp = GetU16(d, 28);
    compression = GetU32(d, 30);
    colorsUsed = GetU32(d, 46);
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
      // The masks follow a 40-byte header; larger headers hold them at the same place.
      const size_t at = kFileHeaderSize + 40;
      if (n < at + 12) return Bad(ErrorCode::kTruncated, "bit masks cut short");
      masks[0] = GetU32(d, at);
      masks[1] = GetU32(d, at + 4);
      masks[2] = GetU32(d, at + 8);
    }
  } else {
    return Bad(ErrorCode::kBadFormat, "unknown header size " + std::to_string(headerSize));
  }

  bool topDown = false;
  // A negative height marks rows stored top first. The 64-bit copy lets even the most negative
  // 32-bit height be negated.
  if (height < 0) {
    topDown = true;
    height = -height;
  }
  if (width <= 0 || height <= 0) return Bad(ErrorCode::kBadFormat, "empty or negative size");
  if (!BufferSizeAllowed(width, height)) return Bad(ErrorCode::kTooLarge, "picture too large");

  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) {
    return Bad(ErrorCode::kUnsupported, std::to_string(bpp) + " bits per pixel");
  }
  const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
  // Only plain RGB is read, and bit fields only at 16 or 32 bits; every other compression ends
  // here.
  if (compression != kBiRgb && !(bitfields && (bpp == 16 || bpp == 32))) {
    return Bad(ErrorCode::kUnsupported, "compression " + std::to_string(compression));
  }
  // Without bit fields, 16 bits means 5 bits per channel, and 32 bits means 8 bits per channel
  // with the top byte ignored.
  if (!bitfields) {
    if (bpp == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bpp == 32) {
      masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
  }

  // The palette sits between the headers and the pixels; unused entries stay black.
  std::array<uint32_t, 256> palette{};
  if (paletted) {
    const uint32_t maxColors = 1u << bpp;
    // A colour count of 0, or one beyond 2^bpp, means the full table, for example 256 entries at 8
    // bits.
    const uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    const size_t at = kFileHeaderSize + headerSize;
    // Only the bytes between the end of the header and the pixel offset, clipped to the file, are
    // read as palette. A pixel offset inside the header gives no entries.
    const size_t available = pixelOffset > at ? (std::min<size_t>(pixelOffset, n) - at) : 0;
    const size_t entries = std::min<size_t>(count, available / paletteEntrySize);
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* e = d + at + i * paletteEntrySize;
      palette[i] = e[0] | (e[1] << 8) | (e[2] << 16);  // blue, green, red as in memory
    }
  }

  // Each stored row is padded to a multiple of 4 bytes. 3 pixels at 24 bits give (72+31)/32*4 = 12
  // bytes, and 5 pixels at 1 bit give 4.
  const int64_t rowBytes = (width * bpp + 31) / 32 * 4;
  // Testing pixelOffset against n first keeps n - pixelOffset from wrapping; the product is
  // computed in 64 bits.
  if (pixelOffset > n || rowBytes * height > static_cast<int64_t>(n - pixelOffset)) {
    return Bad(ErrorCode::kTruncated, "pixel data cut short");
  }

  ImageBuffer image;
  if (!CreateBuffer(image, static_cast<int32_t>(width), static_cast<int32_t>(height))) {
    return Bad(ErrorCode::kTooLarge, "not enough memory for the picture");
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* in = d + pixelOffset + row * rowBytes;
    // In a bottom-up file the first stored row is the picture's last, y = height - 1.
    const int32_t y = static_cast<int32_t>(topDown ? row : height - 1 - row);
    uint8_t* out = RowPtr(image, y);
    for (int64_t x = 0; x < width; ++x, out += 3) {
      switch (bpp) {
        case 24:
          out[0] = in[3 * x];
          out[1] = in[3 * x + 1];
          out[2] = in[3 * x + 2];
          break;
        case 32:
        case 16: {
          const uint32_t v = bpp == 32 ? GetU32(in, 4 * x) : GetU16(in, 2 * x);
          out[0] = blue.Get(v);
          out[1] = green.Get(v);
          out[2] = red.Get(v);
          break;
        }
        default: {
          const int64_t bit = x * bpp;
          // Packed pixels sit most significant first. At 4 bits, x = 2 takes the high nibble of
          // byte 1 (shift 4) and x = 3 its low nibble (shift 0).
          const int shift = 8 - bpp - static_cast<int>(bit % 8);
          const uint32_t index = (in[bit / 8] >> shift) & ((1u << bpp) - 1);
          const uint32_t c = palette[index];
          out[0] = static_cast<uint8_t>(c);
          out[1] = static_cast<uint8_t>(c >> 8);
          out[2] = static_cast<uint8_t>(c >> 16);
        }
      }
    }
  }
  return image;
}

// 54 header bytes plus the padded row length times the number of rows, matching what WriteBmp24
// sends.
uint32_t Bmp24Size(const ImageBuffer& image) {
  return kFileHeaderSize + 40 +
         static_cast<uint32_t>(StrideFor(image.Width)) * static_cast<uint32_t>(image.Height);
}

bool WriteBmp24(const ImageBuffer& image, const ByteSink& sink) {
  const int32_t rowBytes = StrideFor(image.Width);
  const uint32_t offset = kFileHeaderSize + 40;
  const uint32_t pixelBytes = Bmp24Size(image) - offset;
  uint8_t p[kFileHeaderSize + 40] = {};
  p[0] = 'B';
  p[1] = 'M';
  PutU32(p, 2, offset + pixelBytes);
  PutU32(p, 10, offset);
  PutU32(p, 14, 40);
  PutI32(p, 18, image.Width);
  PutI32(p, 22, image.Height);
  PutU16(p, 26, 1);
  PutU16(p, 28, 24);
  PutU32(p, 30, kBiRgb);
  PutU32(p, 34, pixelBytes);
  PutI32(p, 38, 2835);  // 72 dots per inch
  PutI32(p, 42, 2835);
  // The 54 header bytes go out first. A sink returning false stops the writing, and WriteBmp24
  // then returns false.
  if (!sink(p)) return false;
  // Bottom up; the padding is zero whatever the buffer holds beyond its pixels.
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
  for (int32_t y = image.Height - 1; y >= 0; --y) {
    // Only width*3 bytes are copied into the zeroed row, so its tail stays zero padding.
    std::copy_n(RowPtr(image, y), static_cast<size_t>(image.Width) * 3, row.begin());
    if (!sink(row)) return false;
  }
  return true;
}

std::vector<uint8_t> EncodeBmp24(const ImageBuffer& image) {
  std::vector<uint8_t> out;
  out.reserve(Bmp24Size(image));
  // The result is not checked because the appending sink never returns false.
  WriteBmp24(image, AppendingTo(out));
  return out;
}

}  // namespace orvik
