/*
 * Converts pictures to sRGB through Little CMS. Profiles are opened from memory into unique_ptrs
 * that close them. A transform is then built from the source profile to a freshly made sRGB
 * profile, and rows are converted either in place or into a separate buffer. ConvertToSrgb splits
 * the rows into bands run by ParallelFor, which is why transforms are made without their cache.
 * MakeRgbProfile goes the other way and serialises a new RGB profile to bytes.
 */
#include "image/colour_profile.h"

#include <lcms2.h>

#include <algorithm>

#include "core/parallel.h"

namespace orvik {

namespace {

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// Little CMS reports a broken profile through a global log as well as by failing; the failure
// is what counts here, so the log stays quiet.
void QuietLogs() {
  // A function-local static is initialised once even when several threads call this, so the
  // handler is cleared once.
  static const bool once = [] {
    cmsSetLogErrorHandler(nullptr);
    return true;
  }();
  (void)once;
}

Profile OpenProfile(std::span<const uint8_t> icc) {
  QuietLogs();
  // The library takes a 32-bit length, so an empty span, or one larger than that, gives no profile
  // instead of a cut-down size.
  if (icc.empty() || icc.size() > 0xFFFFFFFFu) return nullptr;
  return Profile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

// No one-pixel cache: the transform is shared by threads, which then read it only.
constexpr cmsUInt32Number kFlags = cmsFLAGS_NOCACHE;

Profile Srgb() {
  return Profile(cmsCreate_sRGBProfile());
}

// Rows converted a band at a time over the machine's cores: a 12 MP conversion is a few
// hundred milliseconds on one.
template <class Fn>
void ForRowBands(int32_t height, Fn convertRows) {
  // Bands are 128 rows. A height of 300 gives 3 bands: rows 0 to 128, 128 to 256, and 256 to 300,
  // the last one cut by std::min.
  constexpr int32_t kBand = 128;
  ParallelFor((height + kBand - 1) / kBand, [&](int32_t band) {
    convertRows(band * kBand, std::min(height, (band + 1) * kBand));
  });
}

}  // namespace

Status ConvertToSrgb(ImageBuffer& picture, std::span<const uint8_t> iccProfile) {
  Profile source = OpenProfile(iccProfile);
  if (!source) return MakeError(ErrorCode::kBadFormat, "the colour profile cannot be read");
  if (cmsGetColorSpace(source.get()) != cmsSigRgbData) {
    return MakeError(ErrorCode::kUnsupported, "the colour profile is not of an RGB space");
  }
  Profile srgb = Srgb();
  // Both sides use the buffer's 8-bit blue-green-red layout, which lets each row be converted onto
  // itself.
  cmsHTRANSFORM transform = cmsCreateTransform(source.get(), TYPE_BGR_8, srgb.get(), TYPE_BGR_8,
                                               INTENT_PERCEPTUAL, kFlags);
  if (transform == nullptr) {
    return MakeError(ErrorCode::kBadFormat, "the colour profile cannot be used");
  }
  ForRowBands(picture.Height, [&](int32_t from, int32_t to) {
    for (int32_t y = from; y < to; ++y) {
      uint8_t* row = RowPtr(picture, y);
      cmsDoTransform(transform, row, row, static_cast<cmsUInt32Number>(picture.Width));
    }
  });
  cmsDeleteTransform(transform);
  return Ok{};
}

std::unique_ptr<CmykToSrgb> CmykToSrgb::FromProfile(std::span<const uint8_t> iccProfile,
                                                    bool inverted) {
  Profile source = OpenProfile(iccProfile);
  if (!source || cmsGetColorSpace(source.get()) != cmsSigCmykData) return nullptr;
  Profile srgb = Srgb();
  cmsHTRANSFORM transform =
      cmsCreateTransform(source.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, srgb.get(),
                         TYPE_BGR_8, INTENT_PERCEPTUAL, kFlags);
  if (transform == nullptr) return nullptr;
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<CmykToSrgb>(new CmykToSrgb(transform));
}

CmykToSrgb::~CmykToSrgb() {
  cmsDeleteTransform(transform_);
}

void CmykToSrgb::ConvertRow(const uint8_t* cmyk, uint8_t* bgr, int32_t width) const {
  cmsDoTransform(transform_, cmyk, bgr, static_cast<cmsUInt32Number>(width));
}

std::vector<uint8_t> MakeRgbProfile(const RgbPrimaries& p) {
  QuietLogs();
  const cmsCIExyY white{p.WhiteX, p.WhiteY, 1.0};
  const cmsCIExyYTRIPLE primaries{
      {p.RedX, p.RedY, 1.0}, {p.GreenX, p.GreenY, 1.0}, {p.BlueX, p.BlueY, 1.0}};
  // The sRGB curve: linear below 0.04045, a 2.4 power above.
  const cmsFloat64Number params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
  if (curve == nullptr) return {};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  // Asked with no buffer, the library reports the size needed; the second call writes into a
  // buffer of that size. Each failure gives an empty vector.
  if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  std::vector<uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace orvik
