#include "image/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first, and jerror.h its configuration.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "image/colour_profile.h"

namespace orvik {

bool IsJfifFile(std::span<const uint8_t> data) {
  static constexpr uint8_t kJfif[12] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10,
                                        'J',  'F',  'I',  'F',  0x00, 0x01};
  return data.size() >= sizeof kJfif && std::memcmp(data.data(), kJfif, sizeof kJfif) == 0;
}

namespace {

// A hostile progressive file can hold thousands of tiny scans that take minutes to decode.
constexpr long kMaxScans = 1000;
// The decoder's own working memory (coefficient arrays of progressive files) is capped too.
constexpr long kMaxDecoderMemory = 1536L * 1024 * 1024;
// Pixels a JPEG's bytes can describe at most. Every 8 x 8 block costs at least a bit, so no
// encoder goes beyond 512 pixels a byte; photographs give under 20 and a plain white page 255.
// A header that claims more describes data the file does not have.
constexpr int64_t kMaxPixelsPerByte = 4096;

struct ErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  bool Truncated;
  bool DataLost;  // the decoder skipped or invented image data
  char Message[JMSG_LENGTH_MAX];
  char Lost[JMSG_LENGTH_MAX];
};

// Warnings after which the picture is not what the file meant: data cut off, skipped to the
// next marker, or filled in. Others (bytes between markers, which many cameras write, an
// unknown colour transform or ICC profile) leave the image data whole.
bool LosesData(int code) {
  switch (code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
#if JPEG_LIB_VERSION >= 70 || defined(C_ARITH_CODING_SUPPORTED) || defined(D_ARITH_CODING_SUPPORTED)
    case JWRN_ARITH_BAD_CODE:  // declared only where arithmetic coding is built in
#endif
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* mgr = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (cinfo->err->msg_code == JERR_NO_BACKING_STORE && cinfo->is_decompressor) {
    // The library's words ("Backing store not supported") mean it ran out of the memory allowed.
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    std::snprintf(mgr->Message, sizeof mgr->Message,
                  "a %u x %u progressive picture needs more memory to decode than the game allows",
                  d->image_width, d->image_height);
  } else {
    cinfo->err->format_message(cinfo, mgr->Message);
  }
  std::longjmp(mgr->Jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  auto* mgr = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level < 0 && LosesData(cinfo->err->msg_code) && !mgr->DataLost) {
    mgr->DataLost = true;
    cinfo->err->format_message(cinfo, mgr->Lost);
  }
  // Premature end of data is only a warning to libjpeg (it pads the picture with grey); a
  // picture cut short is an error here. A file that lacks only its end marker is whole.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->output_scanline < d->output_height || d->output_height == 0) mgr->Truncated = true;
  }
}

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
      auto* mgr = reinterpret_cast<ErrorManager*>(cinfo->err);
      std::snprintf(mgr->Message, sizeof mgr->Message, "too many scans");
      std::longjmp(mgr->Jump, 1);
    }
  }
}

void CmykToBgr(const uint8_t* in, uint8_t* out, int32_t width, bool inverted) {
  for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
    int c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) {
      c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    }
    out[0] = static_cast<uint8_t>(y * k / 255);
    out[1] = static_cast<uint8_t>(m * k / 255);
    out[2] = static_cast<uint8_t>(c * k / 255);
  }
}

// Everything that must survive a longjmp lives outside the function that calls setjmp.
struct DecodeJob {
  Size AtLeast;  // 0 x 0: the whole size
  Size Full;
  jpeg_decompress_struct Info;
  ErrorManager Errors;
  jpeg_progress_mgr Progress;
  ImageBuffer Image;
  std::vector<uint8_t> Row;
  ErrorCode FailCode = ErrorCode::kBadFormat;
  PictureNotes* Notes = nullptr;  // wanted: the EXIF orientation and the colour profile
  std::unique_ptr<CmykToSrgb> CmykProfile;
};

// After the header: the orientation from the EXIF segment, and the embedded colour profile,
// which a CMYK picture uses while it is decoded and an RGB one leaves for later.
void TakeNotes(DecodeJob& job, bool cmyk) {
  if (job.Notes == nullptr) return;
  for (jpeg_saved_marker_ptr m = job.Info.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
        std::memcmp(m->data, "Exif\0", 6) == 0) {
      job.Notes->Orientation = ExifOrientation({m->data, m->data_length});
      break;
    }
  }
  JOCTET* icc = nullptr;
  unsigned int iccLength = 0;
  if (!jpeg_read_icc_profile(&job.Info, &icc, &iccLength) || icc == nullptr) return;
  if (cmyk) {
    // Adobe's programs write CMYK as 255 - ink and say so with their marker.
    job.CmykProfile = CmykToSrgb::FromProfile({icc, iccLength}, job.Info.saw_Adobe_marker != 0);
  } else {
    job.Notes->IccProfile.assign(icc, icc + iccLength);
  }
  std::free(icc);
}

bool RunDecode(DecodeJob& job, std::span<const uint8_t> data) {
  jpeg_decompress_struct& cinfo = job.Info;
  if (setjmp(job.Errors.Jump) != 0) return false;
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  if (job.Notes != nullptr) {
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  }
  jpeg_read_header(&cinfo, TRUE);
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  const int64_t pixels = int64_t{cinfo.image_width} * cinfo.image_height;
  if (pixels > static_cast<int64_t>(data.size()) * kMaxPixelsPerByte) {
    std::snprintf(job.Errors.Message, sizeof job.Errors.Message,
                  "a %u x %u picture cannot come from %zu bytes; the file is damaged",
                  cinfo.image_width, cinfo.image_height, data.size());
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  TakeNotes(job, cmyk);
  job.Full = {static_cast<int32_t>(cinfo.image_width), static_cast<int32_t>(cinfo.image_height)};
  if (job.AtLeast.W > 0 && job.AtLeast.H > 0) {
    // The smallest of 1/8, 1/4, 1/2 that still covers the size it will be shown at.
    for (unsigned denom : {8u, 4u, 2u}) {
      const int64_t w = (int64_t{cinfo.image_width} + denom - 1) / denom;
      const int64_t h = (int64_t{cinfo.image_height} + denom - 1) / denom;
      if (w >= job.AtLeast.W && h >= job.AtLeast.H) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = denom;
        break;
      }
    }
  }
  jpeg_calc_output_dimensions(&cinfo);
  if (!BufferSizeAllowed(cinfo.output_width, cinfo.output_height)) {
    job.FailCode = ErrorCode::kTooLarge;
    std::snprintf(job.Errors.Message, sizeof job.Errors.Message, "picture too large");
    return false;
  }
  jpeg_start_decompress(&cinfo);
  if (!CreateBuffer(job.Image, static_cast<int32_t>(cinfo.output_width),
                    static_cast<int32_t>(cinfo.output_height))) {
    job.FailCode = ErrorCode::kTooLarge;
    std::snprintf(job.Errors.Message, sizeof job.Errors.Message, "not enough memory");
    return false;
  }
  if (cmyk) job.Row.resize(static_cast<size_t>(cinfo.output_width) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t y = static_cast<int32_t>(cinfo.output_scanline);
    JSAMPROW row = cmyk ? job.Row.data() : RowPtr(job.Image, y);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      job.FailCode = ErrorCode::kTruncated;
      std::snprintf(job.Errors.Message, sizeof job.Errors.Message, "data cut short");
      return false;
    }
    if (job.CmykProfile) {
      job.CmykProfile->ConvertRow(job.Row.data(), RowPtr(job.Image, y), job.Image.Width);
    } else if (cmyk) {
      CmykToBgr(job.Row.data(), RowPtr(job.Image, y), job.Image.Width, cinfo.saw_Adobe_marker != 0);
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const ImageBuffer& image, const JpegOptions& options) {
  jpeg_compress_struct cinfo;
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.Base);
  errors.Base.error_exit = OnError;
  std::vector<uint8_t> bytes;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_create_compress(&cinfo);
  // Encoding a valid buffer into memory cannot fail short of running out of memory; an error
  // then gives an empty result.
  if (setjmp(errors.Jump) == 0 && image.Width > 0) {
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(image.Width);
    cinfo.image_height = static_cast<JDIMENSION>(image.Height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    if (options.Greyscale) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, options.Quality, TRUE);
    if (options.Progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<uint8_t*>(RowPtr(image, static_cast<int32_t>(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    bytes.assign(out, out + outSize);
  }
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

namespace {

Result<ImageBuffer> Decode(std::span<const uint8_t> data, Size atLeast, Size* fullSize,
                           PictureNotes* notes) {
  if (data.size() < 4) return MakeError(ErrorCode::kTruncated, "JPEG: file too short");
  DecodeJob job;
  job.AtLeast = atLeast;
  job.Notes = notes;
  job.Info.err = jpeg_std_error(&job.Errors.Base);
  job.Errors.Base.error_exit = OnError;
  job.Errors.Base.emit_message = OnMessage;
  job.Errors.Truncated = false;
  job.Errors.DataLost = false;
  job.Errors.Message[0] = '\0';
  job.Errors.Lost[0] = '\0';
  jpeg_create_decompress(&job.Info);
  job.Progress.progress_monitor = OnProgress;
  job.Info.progress = &job.Progress;
  const bool ok = RunDecode(job, data);
  jpeg_destroy_decompress(&job.Info);
  if (ok && job.Errors.Truncated) {
    return MakeError(ErrorCode::kTruncated, "JPEG: premature end of data");
  }
  if (ok && job.Errors.DataLost) {
    return MakeError(ErrorCode::kBadFormat,
                     std::string("JPEG: the picture's data is damaged (") + job.Errors.Lost + ")");
  }
  if (!ok) return MakeError(job.FailCode, std::string("JPEG: ") + job.Errors.Message);
  if (fullSize != nullptr) *fullSize = job.Full;
  return std::move(job.Image);
}

}  // namespace

Result<ImageBuffer> DecodeJpeg(std::span<const uint8_t> data, PictureNotes* notes) {
  return Decode(data, {}, nullptr, notes);
}

Result<ImageBuffer> DecodeJpegAtLeast(std::span<const uint8_t> data, Size atLeast, Size* fullSize) {
  return Decode(data, atLeast, fullSize, nullptr);
}

}  // namespace orvik
