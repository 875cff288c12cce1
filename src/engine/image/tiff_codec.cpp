#include "image/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace orvik {

namespace {

// No single allocation of libtiff's (a strip, a tile, a table) beyond what a picture may take.
constexpr tmsize_t kMaxSingleAlloc = kMaxImageBytes;
// Rows fetched from libtiff at a time, at least: its 4-byte pixels for them are the scratch
// memory. A band is whole strips or tiles, since libtiff decodes a strip from its start for
// each band that begins inside it.
constexpr uint32_t kRowsAtOnce = 256;

uint32_t BandRows(TIFF* tiff, uint32_t height) {
  uint32_t unit = 0;
  if (TIFFIsTiled(tiff)) {
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
  }
  if (unit == 0 || unit >= height) return height;
  const uint64_t rows = (uint64_t{kRowsAtOnce} + unit - 1) / unit * unit;
  return static_cast<uint32_t>(std::min<uint64_t>(rows, height));
}

struct Source {
  std::span<const uint8_t> Data;
  toff_t Pos = 0;
};

tmsize_t ReadProc(thandle_t h, void* out, tmsize_t n) {
  auto* s = static_cast<Source*>(h);
  if (n < 0 || s->Pos >= s->Data.size()) return 0;
  const auto take =
      static_cast<tmsize_t>(std::min<toff_t>(static_cast<toff_t>(n), s->Data.size() - s->Pos));
  std::memcpy(out, s->Data.data() + s->Pos, static_cast<size_t>(take));
  s->Pos += static_cast<toff_t>(take);
  return take;
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
  return 0;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Source*>(h);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = s->Pos;
  if (whence == SEEK_END) base = s->Data.size();
  // Seeking past the end is allowed (reads there then give nothing); wrapping round is not.
  if (offset > ~toff_t{0} - base) return static_cast<toff_t>(-1);
  s->Pos = base + offset;
  return s->Pos;
}

int CloseProc(thandle_t) {
  return 0;
}

toff_t SizeProc(thandle_t h) {
  return static_cast<Source*>(h)->Data.size();
}

// libtiff's errors would go to standard error; the failing call reports them here instead.
int OnError(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// Warnings (unknown tags, odd but readable fields) do not stop a picture from being read.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsDeleter {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

Error Fail(ErrorCode code, const std::string& what) {
  return MakeError(code, "TIFF: " + what);
}

// libtiff's pixels are premultiplied by their alpha (1 where there is none): over white, the
// colour left uncovered is added.
void PutRow(const uint32_t* in, uint8_t* out, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x, ++in, out += 3) {
    const int uncovered = 255 - static_cast<int>(TIFFGetA(*in));
    out[0] = ClampByte(static_cast<int>(TIFFGetB(*in)) + uncovered);
    out[1] = ClampByte(static_cast<int>(TIFFGetG(*in)) + uncovered);
    out[2] = ClampByte(static_cast<int>(TIFFGetR(*in)) + uncovered);
  }
}

void ReadNotes(TIFF* tiff, PictureNotes& notes) {
  uint16_t orientation = ORIENTATION_TOPLEFT;
  if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 &&
      orientation <= 8) {
    notes.Orientation = orientation;  // TIFF's values are EXIF's
  }
  uint32_t iccLength = 0;
  void* icc = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(icc);
    notes.IccProfile.assign(bytes, bytes + iccLength);
  }
}

Result<ImageBuffer> ReadPage(TIFF* tiff, PictureNotes* notes) {
  char why[1024] = "";
  if (!TIFFRGBAImageOK(tiff, why)) {
    return Fail(ErrorCode::kUnsupported,
                std::string("a kind of TIFF picture this program does not read (") + why + ")");
  }
  TIFFRGBAImage reader;
  if (!TIFFRGBAImageBegin(&reader, tiff, 1, why)) {
    return Fail(ErrorCode::kBadFormat, "the file is damaged");
  }
  // Asking for the page's own orientation makes libtiff leave rows and columns as stored; the
  // turn to upright is made once for every kind of picture.
  reader.req_orientation = reader.orientation;
  const uint32_t w = reader.width;
  const uint32_t h = reader.height;
  ImageBuffer picture;
  std::string failure;
  ErrorCode code = ErrorCode::kBadFormat;
  // The picture and libtiff's 4-byte pixels for one band count against the same limit.
  const uint32_t band = BandRows(tiff, h);
  if (!BufferSizeAllowed(w, h) ||
      int64_t{w} * band * 4 + int64_t{StrideFor(static_cast<int32_t>(w))} * h > kMaxImageBytes) {
    failure = "picture too large";
    code = ErrorCode::kTooLarge;
  } else if (!CreateBuffer(picture, static_cast<int32_t>(w), static_cast<int32_t>(h))) {
    failure = "not enough memory";
    code = ErrorCode::kTooLarge;
  } else {
    // Left unset: a file that claims a large page and holds little data fails on its first
    // band without the whole band's memory ever being touched.
    std::unique_ptr<uint32_t[]> rows(new (std::nothrow) uint32_t[size_t{w} * band]);
    if (!rows) {
      failure = "not enough memory";
      code = ErrorCode::kTooLarge;
    }
    for (uint32_t y = 0; rows && y < h && failure.empty(); y += band) {
      const uint32_t n = std::min(band, h - y);
      reader.row_offset = static_cast<int>(y);
      if (!TIFFRGBAImageGet(&reader, rows.get(), w, n)) {
        failure = "the picture's data is damaged";
        break;
      }
      for (uint32_t r = 0; r < n; ++r) {
        PutRow(rows.get() + size_t{w} * r, RowPtr(picture, static_cast<int32_t>(y + r)), w);
      }
    }
  }
  TIFFRGBAImageEnd(&reader);
  if (!failure.empty()) return Fail(code, failure);
  if (notes != nullptr) ReadNotes(tiff, *notes);
  return picture;
}

}  // namespace

bool IsTiffFile(std::span<const uint8_t> data) {
  if (data.size() < 8) return false;
  const bool little =
      data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
  const bool big =
      data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
  return little || big;
}

Result<ImageBuffer> DecodeTiff(std::span<const uint8_t> data, PictureNotes* notes) {
  if (!IsTiffFile(data)) return Fail(ErrorCode::kBadFormat, "not a TIFF file");
  Source source;
  source.Data = data;
  std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  if (!options) return Fail(ErrorCode::kTooLarge, "not enough memory");
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAlloc);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &source);
  // "m": never map, the bytes are in memory already; "r": read only.
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("picture", "rm", &source, ReadProc,
                                                           WriteProc, SeekProc, CloseProc, SizeProc,
                                                           nullptr, nullptr, options.get()));
  // libtiff's own words name its internals ("Can not read TIFF directory count"); the user is
  // told what it means for the file.
  if (!tiff) return Fail(ErrorCode::kBadFormat, "the file is damaged");
  return ReadPage(tiff.get(), notes);
}

}  // namespace orvik
