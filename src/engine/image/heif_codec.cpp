#include "image/heif_codec.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/colour_profile.h"

namespace orvik {

namespace {

struct ContextDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct NclxDeleter {
  void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};

// What the decoder holds besides the picture it hands over: the coded planes (4:4:4 at most)
// and the converted interleaved copy, with alpha.
constexpr int64_t kDecoderBytesPerPixel = 3 + 4;
// No coded picture (a whole picture, or one tile of a grid, which the API does not show) wider
// or taller than this: a tile that claims more is refused by libheif before it is decoded. The
// HEVC and AV1 levels phones and cameras use stay well below it.
constexpr int kMaxCodedSide = 16384;

Error Fail(const std::string& kind, ErrorCode code, const std::string& what) {
  return MakeError(code, kind + ": " + what);
}

ErrorCode CodeOf(const heif_error& e) {
  switch (e.code) {
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
      return ErrorCode::kUnsupported;
    case heif_error_Memory_allocation_error:
      return ErrorCode::kTooLarge;
    default:
      return ErrorCode::kBadFormat;
  }
}

// libheif's own words name its boxes and limits; the user is told what they mean.
std::string Words(const heif_error& e) {
  switch (CodeOf(e)) {
    case ErrorCode::kTooLarge:
      return "picture too large";
    case ErrorCode::kUnsupported:
      return "a kind of HEIF picture this program does not read";
    default:
      return "the file is damaged";
  }
}

void ProfileFromPrimaries(const heif_color_profile_nclx& nclx, PictureNotes& notes) {
  // BT.709 primaries are sRGB's; unspecified ones are taken to be.
  if (nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
      nclx.color_primaries == heif_color_primaries_unspecified) {
    return;
  }
  notes.IccProfile = MakeRgbProfile({nclx.color_primary_red_x, nclx.color_primary_red_y,
                                     nclx.color_primary_green_x, nclx.color_primary_green_y,
                                     nclx.color_primary_blue_x, nclx.color_primary_blue_y,
                                     nclx.color_primary_white_x, nclx.color_primary_white_y});
}

// libheif hands the description over even with an error (primaries it does not know): it is
// freed whatever the answer.
void TakePrimaries(const heif_error& e, heif_color_profile_nclx* raw, PictureNotes& notes) {
  std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(raw);
  if (e.code == heif_error_Ok && nclx) ProfileFromPrimaries(*nclx, notes);
}

void ReadProfile(const heif_image_handle* handle, PictureNotes& notes) {
  switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
      const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
      std::vector<uint8_t> icc(size);
      if (size > 0 &&
          heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok) {
        notes.IccProfile = std::move(icc);
      }
      return;
    }
    case heif_color_profile_type_nclx: {
      heif_color_profile_nclx* raw = nullptr;
      const heif_error e = heif_image_handle_get_nclx_color_profile(handle, &raw);
      TakePrimaries(e, raw, notes);
      return;
    }
    default:
      return;
  }
}

enum class Alpha { kNone, kStraight, kPremultiplied };

// A colour over white: premultiplied colour has its alpha's share in it already.
inline uint8_t Over(uint8_t c, uint8_t a, Alpha alpha) {
  if (alpha == Alpha::kPremultiplied) return ClampByte(c + 255 - a);
  return OverWhite(c, a);
}

// Interleaved 8-bit RGB or RGBA rows into the blue-green-red picture.
void CopyRows(ImageBuffer& picture, const uint8_t* plane, int stride, Alpha alpha) {
  const int channels = alpha == Alpha::kNone ? 3 : 4;
  for (int32_t y = 0; y < picture.Height; ++y) {
    const uint8_t* in = plane + static_cast<int64_t>(stride) * y;
    uint8_t* out = RowPtr(picture, y);
    for (int32_t x = 0; x < picture.Width; ++x, in += channels, out += 3) {
      const uint8_t a = alpha == Alpha::kNone ? 255 : in[3];
      out[0] = Over(in[2], a, alpha);
      out[1] = Over(in[1], a, alpha);
      out[2] = Over(in[0], a, alpha);
    }
  }
}

}  // namespace

std::string HeifKind(std::span<const uint8_t> data) {
  if (data.size() < 16 || std::memcmp(data.data() + 4, "ftyp", 4) != 0) return {};
  uint32_t boxSize =
      (uint32_t{data[0]} << 24) | (uint32_t{data[1]} << 16) | (uint32_t{data[2]} << 8) | data[3];
  if (boxSize < 16 || boxSize > data.size())
    boxSize = static_cast<uint32_t>(std::min<size_t>(data.size(), 64));
  bool heic = false;
  bool avif = false;
  // The major brand, then the compatible brands after the minor version.
  for (uint32_t at = 8; at + 4 <= boxSize; at += at == 8 ? 8 : 4) {
    const char* brand = reinterpret_cast<const char*>(data.data() + at);
    for (const char* b : {"heic", "heix", "heim", "heis", "mif1"}) {
      if (std::memcmp(brand, b, 4) == 0) heic = true;
    }
    if (std::memcmp(brand, "avif", 4) == 0) avif = true;
  }
  return avif ? "AVIF" : heic ? "HEIC" : "";
}

Result<ImageBuffer> DecodeHeif(std::span<const uint8_t> data, PictureNotes* notes) {
  std::string kind = HeifKind(data);
  if (kind.empty()) return MakeError(ErrorCode::kBadFormat, "HEIF: not a HEIF file");
  std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) return Fail(kind, ErrorCode::kTooLarge, "not enough memory");
  heif_context_set_maximum_image_size_limit(context.get(), kMaxCodedSide);
  heif_error e =
      heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr);
  if (e.code != heif_error_Ok) return Fail(kind, CodeOf(e), Words(e));
  heif_image_handle* rawHandle = nullptr;
  e = heif_context_get_primary_image_handle(context.get(), &rawHandle);
  if (e.code != heif_error_Ok) return Fail(kind, CodeOf(e), Words(e));
  std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
  const int64_t w = heif_image_handle_get_width(handle.get());
  const int64_t h = heif_image_handle_get_height(handle.get());
  // The decoder works at the coded size, before any crop.
  const int64_t codedW = std::max<int64_t>(w, heif_image_handle_get_ispe_width(handle.get()));
  const int64_t codedH = std::max<int64_t>(h, heif_image_handle_get_ispe_height(handle.get()));
  // The decoder's own copies count against the same limit as the picture, before any is made.
  if (!BufferSizeAllowed(w, h) || codedW * codedH * kDecoderBytesPerPixel > kMaxImageBytes) {
    return Fail(kind, ErrorCode::kTooLarge, "picture too large");
  }
  const bool hasAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  const Alpha alpha = !hasAlpha ? Alpha::kNone
                      : heif_image_handle_is_premultiplied_alpha(handle.get()) != 0
                          ? Alpha::kPremultiplied
                          : Alpha::kStraight;
  if (notes != nullptr) ReadProfile(handle.get(), *notes);
  heif_image* rawImage = nullptr;
  e = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                        hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                        nullptr);
  if (e.code != heif_error_Ok) return Fail(kind, CodeOf(e), Words(e));
  std::unique_ptr<heif_image, ImageDeleter> image(rawImage);
  // HEVC pictures may state their primaries in the coded stream only, which the decoded
  // picture carries.
  if (notes != nullptr && notes->IccProfile.empty() &&
      heif_image_get_color_profile_type(image.get()) == heif_color_profile_type_nclx) {
    heif_color_profile_nclx* raw = nullptr;
    const heif_error got = heif_image_get_nclx_color_profile(image.get(), &raw);
    TakePrimaries(got, raw, *notes);
  }
  int stride = 0;
  const uint8_t* plane =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // The decoded size is the picture's after the file's turns; the handle's is that already.
  const int pw = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int ph = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (plane == nullptr || pw <= 0 || ph <= 0 ||
      heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8) {
    return Fail(kind, ErrorCode::kUnsupported, "the picture's pixels are of a layout not read");
  }
  ImageBuffer picture;
  if (!CreateBuffer(picture, pw, ph)) return Fail(kind, ErrorCode::kTooLarge, "not enough memory");
  CopyRows(picture, plane, stride, alpha);
  return picture;
}

}  // namespace orvik
