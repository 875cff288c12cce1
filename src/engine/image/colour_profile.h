// Colour management: pictures whose file carries an ICC profile (Display P3 from phones,
// Adobe RGB from cameras, CMYK from print work) converted to sRGB, the space the game draws in.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {

// Converts a blue-green-red picture in place from the profile's space to sRGB. A profile that
// cannot be read, or is not of an RGB space, gives an error and leaves the picture alone.
Status ConvertToSrgb(ImageBuffer& picture, std::span<const uint8_t> iccProfile);

// Rows of CMYK samples converted to blue-green-red through a CMYK profile.
class CmykToSrgb {
 public:
  // None when the profile cannot be read or is not a CMYK profile. inverted: the samples are
  // stored as 255 - ink, as Adobe's programs write them.
  static std::unique_ptr<CmykToSrgb> FromProfile(std::span<const uint8_t> iccProfile,
                                                 bool inverted);
  ~CmykToSrgb();
  CmykToSrgb(const CmykToSrgb&) = delete;
  CmykToSrgb& operator=(const CmykToSrgb&) = delete;

  void ConvertRow(const uint8_t* cmyk, uint8_t* bgr, int32_t width) const;

 private:
  explicit CmykToSrgb(void* transform) : transform_(transform) {}
  void* transform_;
};

// The primaries and white point of an RGB space, as CIE xy chromaticities.
struct RgbPrimaries {
  double RedX, RedY, GreenX, GreenY, BlueX, BlueY, WhiteX, WhiteY;
};

// Display P3: the space phone cameras write.
inline constexpr RgbPrimaries kDisplayP3{0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290};

// An ICC profile of an RGB space with these primaries and the sRGB tone curve (as Display P3
// has), for pictures that state their space by primaries instead of a profile.
std::vector<uint8_t> MakeRgbProfile(const RgbPrimaries& primaries);

}  // namespace orvik
