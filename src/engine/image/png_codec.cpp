#include "image/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orvik {

namespace {

constexpr size_t kSignatureSize = 8;

// Everything that must survive a longjmp lives outside the function that calls setjmp.
struct DecodeJob {
  std::span<const uint8_t> Data;
  size_t Pos = 0;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ImageBuffer Image;
  std::vector<uint8_t> Row;
  PictureNotes* Notes = nullptr;
  ErrorCode FailCode = ErrorCode::kBadFormat;
  bool RanOut = false;    // libpng asked for bytes past the end of the data
  bool RowsDone = false;  // every pixel was decoded
  char Message[160] = "";
};

void OnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<DecodeJob*>(png_get_error_ptr(png));
  std::snprintf(job->Message, sizeof job->Message, "%s", message);
  png_longjmp(png, 1);
}

// libpng would print its warnings (an unknown chunk, a bad ancillary CRC) to stderr; they do
// not stop the picture from being read.
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep out, size_t n) {
  auto* job = static_cast<DecodeJob*>(png_get_io_ptr(png));
  if (job->Data.size() - job->Pos < n) {
    job->RanOut = true;
    job->FailCode = ErrorCode::kTruncated;
    png_error(png, "data cut short");
  }
  std::memcpy(out, job->Data.data() + job->Pos, n);
  job->Pos += n;
}

// Where the rows and columns of one pass land in the picture: Adam7 for an interlaced file,
// the whole picture otherwise.
struct PassGrid {
  uint32_t X0, DX, Y0, DY, Cols, Rows;
};

PassGrid GridOf(int pass, bool interlaced, uint32_t w, uint32_t h) {
  if (!interlaced) return {0, 1, 0, 1, w, h};
  PassGrid g;
  g.X0 = static_cast<uint32_t>(PNG_PASS_START_COL(pass));
  g.DX = 1u << PNG_PASS_COL_SHIFT(pass);
  g.Y0 = static_cast<uint32_t>(PNG_PASS_START_ROW(pass));
  g.DY = 1u << PNG_PASS_ROW_SHIFT(pass);
  g.Cols = PNG_PASS_COLS(w, pass);
  g.Rows = PNG_PASS_ROWS(h, pass);
  return g;
}

// The embedded colour profile and the EXIF orientation, from wherever in the file libpng has
// met them so far (eXIf may follow the pixels).
void TakeNotes(DecodeJob& job) {
  if (job.Notes == nullptr) return;
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profileLength = 0;
  if (job.Notes->IccProfile.empty() &&
      png_get_iCCP(job.Png, job.Info, &name, &compression, &profile, &profileLength) != 0 &&
      profile != nullptr) {
    job.Notes->IccProfile.assign(profile, profile + profileLength);
  }
  png_bytep exif = nullptr;
  png_uint_32 exifLength = 0;
  if (png_get_eXIf_1(job.Png, job.Info, &exifLength, &exif) != 0 && exif != nullptr) {
    job.Notes->Orientation = ExifOrientation({exif, exifLength});
  }
}

bool RunDecode(DecodeJob& job) {
  png_structp png = job.Png;
  png_infop info = job.Info;
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, &job, ReadData);
  // libpng's own cap (a million pixels a side) would refuse with its own words; the program's
  // limits are checked below instead, before any pixel memory is taken.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  TakeNotes(job);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
  if (!BufferSizeAllowed(w, h)) {
    job.FailCode = ErrorCode::kTooLarge;
    std::snprintf(job.Message, sizeof job.Message, "picture too large");
    return false;
  }
  // Every colour type and depth becomes 8-bit blue-green-red, with alpha when the file has
  // any (an alpha channel or a transparent colour).
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_scale_16(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4)) {
    std::snprintf(job.Message, sizeof job.Message, "unexpected pixel layout");
    return false;
  }
  if (!CreateBuffer(job.Image, static_cast<int32_t>(w), static_cast<int32_t>(h))) {
    job.FailCode = ErrorCode::kTooLarge;
    std::snprintf(job.Message, sizeof job.Message, "not enough memory");
    return false;
  }
  job.Row.resize(png_get_rowbytes(png, info));
  // The passes of an interlaced file are placed here rather than by libpng, so each pixel is
  // written once, over white if need be, and one row is all the scratch memory needed.
  const bool interlaced = interlace != PNG_INTERLACE_NONE;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const PassGrid g = GridOf(pass, interlaced, w, h);
    if (g.Cols == 0 || g.Rows == 0) continue;  // libpng skips empty passes too
    for (uint32_t r = 0; r < g.Rows; ++r) {
      png_read_row(png, job.Row.data(), nullptr);
      uint8_t* out = RowPtr(job.Image, static_cast<int32_t>(g.Y0 + r * g.DY)) + 3 * g.X0;
      const uint8_t* in = job.Row.data();
      const size_t step = 3 * size_t{g.DX};
      for (uint32_t c = 0; c < g.Cols; ++c, in += channels, out += step) {
        if (channels == 4) {
          out[0] = OverWhite(in[0], in[3]);
          out[1] = OverWhite(in[1], in[3]);
          out[2] = OverWhite(in[2], in[3]);
        } else {
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
        }
      }
    }
  }
  job.RowsDone = true;
  png_read_end(png, info);
  TakeNotes(job);
  return true;
}

}  // namespace

bool IsPngFile(std::span<const uint8_t> data) {
  return data.size() >= kSignatureSize && png_sig_cmp(data.data(), 0, kSignatureSize) == 0;
}

Result<ImageBuffer> DecodePng(std::span<const uint8_t> data, PictureNotes* notes) {
  if (data.size() < kSignatureSize) return MakeError(ErrorCode::kTruncated, "PNG: file too short");
  if (!IsPngFile(data)) return MakeError(ErrorCode::kBadFormat, "PNG: not a PNG file");
  DecodeJob job;
  job.Data = data;
  job.Notes = notes;
  job.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
  if (job.Png == nullptr) return MakeError(ErrorCode::kTooLarge, "PNG: not enough memory");
  job.Info = png_create_info_struct(job.Png);
  bool ok = false;
  if (job.Info == nullptr) {
    job.FailCode = ErrorCode::kTooLarge;
    std::snprintf(job.Message, sizeof job.Message, "not enough memory");
  } else {
    ok = RunDecode(job);
  }
  png_destroy_read_struct(&job.Png, &job.Info, nullptr);
  // A file that lacks only what follows its pixels (the end chunk) is whole.
  if (ok || (job.RowsDone && job.RanOut)) return std::move(job.Image);
  return MakeError(job.FailCode, std::string("PNG: ") + job.Message);
}

}  // namespace orvik
