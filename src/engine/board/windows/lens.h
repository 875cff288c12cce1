// The magnifying glass without windows: what the lens shows at each of its points, the part of
// the screen it enlarges, its sizes, and the composing of its picture from the windows' own
// buffers, enlarged two or three times.
#pragma once

#include <cstdint>
#include <vector>

#include "image/image_buffer.h"

namespace orvik {

inline constexpr int32_t kLensMinSize = 160;
inline constexpr int32_t kLensMaxW = 640;
inline constexpr int32_t kLensMaxH = 480;
inline constexpr int32_t kLensStartSize = 200;
// The rim: light on the upper left, dark on the lower right.
inline constexpr uint32_t kLensRimLight = 0xF2F2F2;
inline constexpr uint32_t kLensRimDark = 0x0D0D0D;

struct Lens {
  int32_t W = kLensStartSize;
  int32_t H = kLensStartSize;
  int Zoom = 2;
};

// Whether a point of the lens picture lies inside the lens's ellipse.
bool InsideLens(const Lens& lens, int32_t x, int32_t y);
// The lens picture's point whose screen point the lens shows at p; p itself outside the
// ellipse, where the screen shows through.
Point LensShows(const Lens& lens, Point p);
// The part of the screen the lens enlarges, for the lens picture at `origin` on screen.
Rect LensSource(const Lens& lens, Point origin);
// A point (x, y) of a window picture at imageOrigin on screen: when the screen point lies in the
// lens (at lensOrigin), it becomes the point of the same picture that the lens shows there.
bool MapThroughLens(const Lens& lens, Point lensOrigin, Point imageOrigin, int32_t& x, int32_t& y);
// The lens size after its grip was dragged from press to at (lens coordinates): multiples of
// the zoom, 160..640 wide and 160..480 high (the nearest multiples inside those).
Size ResizedLens(const Lens& lens, Point press, Point at);

// The lens picture: 4 bytes a pixel, blue, green, red and 255, as the screen takes it.
struct LensPicture {
  int32_t W = 0;
  int32_t H = 0;
  std::vector<uint32_t> Pixels;

  void Resize(int32_t w, int32_t h);
  uint32_t* Row(int32_t y) { return Pixels.data() + static_cast<size_t>(y) * W; }
  uint32_t At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * W + x]; }
};

// dst (dx + c, dy + r) = src (sx + c div m, sy + r div m) for c < width, r < height; both
// rectangles clipped to their pictures first.
void ZoomCopy(LensPicture& dst, int32_t dx, int32_t dy, int m, const ImageBuffer& src, int32_t sx,
              int32_t sy, int32_t width, int32_t height);
void FillBlock(LensPicture& dst, const Rect& block, uint32_t colour);

// A picture on screen: its screen rectangle shows Source from SourceAt on.
struct LensLayer {
  Rect Screen;
  const ImageBuffer* Source = nullptr;
  Point SourceAt;
};
// The lens picture of the screen region `source` (LensSource): black, then the layers in
// order, each over the ones before, enlarged by the zoom; the lens's W x H are filled.
void ComposeLens(LensPicture& picture, const Lens& lens, const Rect& source,
                 const std::vector<LensLayer>& layers);

}  // namespace orvik
