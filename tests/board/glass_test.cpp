// The lens without windows: what it shows where, its sizes, and its picture.
#include "board/windows/lens.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

// LensShows takes a point of the lens's own picture and returns the screen point it shows,
// relative to the lens's top-left corner. The offset from the centre is divided by the zoom and
// added back to the centre. At zoom 2, (199, 100) is 99 right of the centre, 99 / 2 = 49, so it
// shows x 149.
TEST(Lens, ShowsTheScreenUnderItsCentreEnlargedAndTheCornersPassThrough) {
  const Lens lens;  // 200 x 200 at zoom 2
  EXPECT_EQ(LensShows(lens, {100, 100}), (Point{100, 100})) << "the centre shows itself";
  EXPECT_EQ(LensShows(lens, {100, 0}), (Point{100, 50})) << "the top shows 50 above the centre";
  EXPECT_EQ(LensShows(lens, {199, 100}), (Point{149, 100}));
  EXPECT_EQ(LensShows(lens, {3, 3}), (Point{3, 3})) << "outside the ellipse: unmagnified";
  // The source is the screen rectangle the lens enlarges. Its size is the lens's divided by the
  // zoom (200 / 2 = 100), centred on the lens's centre (400, 300), so it starts at (350, 250).
  EXPECT_EQ(LensSource(lens, {300, 200}), (Rect{350, 250, 100, 100}));
  const Lens three{240, 180, 3};
  EXPECT_EQ(LensShows(three, {120, 90}), (Point{120, 90}));
  // At zoom 3 the left edge lies 120 from the centre; 120 / 3 = 40, so it shows x = 120 - 40 = 80.
  EXPECT_EQ(LensShows(three, {0, 90}), (Point{80, 90}));
  // 240 / 3 by 180 / 3 gives an 80 x 60 source around the centre (120, 90), starting at (80, 60).
  EXPECT_EQ(LensSource(three, {0, 0}), (Rect{80, 60, 80, 60}));
  // A point of a picture at (50, 60) on screen, under the lens at (300, 200).
  int32_t x = 400 - 50, y = 200 - 60;  // screen (400, 200): the lens's top middle
  // x and y come in relative to the picture's origin (50, 60) and go out the same way. Screen
  // (400, 200) is lens point (100, 0), which shows (100, 50). That is screen (400, 250), or (350,
  // 190) relative to the picture.
  ASSERT_TRUE(MapThroughLens(lens, {300, 200}, {50, 60}, x, y));
  EXPECT_EQ(x, 400 - 50) << "the screen point (400, 250) of the picture";
  EXPECT_EQ(y, 250 - 60);
  x = 300 + 2 - 50, y = 200 + 2 - 60;  // the lens picture's corner
  // Lens point (2, 2) lies outside the ellipse, so no remapping is reported.
  EXPECT_FALSE(MapThroughLens(lens, {300, 200}, {50, 60}, x, y));
  x = 10, y = 10;
  EXPECT_FALSE(MapThroughLens(lens, {300, 200}, {50, 60}, x, y)) << "nowhere near the lens";
}

TEST(Lens, ResizesInMultiplesOfTheZoomWithinItsLimits) {
  struct Case {
    Lens From;
    Point Press, At;
    Size To;
  };
  // The drag's offset At - Press is added to the size, and the result is rounded down to a
  // multiple of the zoom: 221 becomes 220 and 211 becomes 210. The limits become multiples too: at
  // zoom 3 the minimum 160 becomes 162 and the width 640 becomes 639, while 480 already divides.
  const Case cases[] = {
      {{200, 200, 2}, {150, 20}, {171, 31}, {220, 210}},
      {{201, 200, 2}, {0, 0}, {0, 0}, {200, 200}},  // reduced to a multiple
      {{300, 300, 3}, {150, 20}, {160, 30}, {309, 309}},
      {{300, 300, 3}, {150, 20}, {-500, -500}, {162, 162}},  // never below 160
      {{300, 300, 3}, {150, 20}, {900, 900}, {639, 480}},    // nor beyond 640 x 480
      {{300, 300, 2}, {150, 20}, {900, 900}, {640, 480}},
  };
  for (const Case& c : cases) {
    const Size s = ResizedLens(c.From, c.Press, c.At);
    EXPECT_EQ(s, c.To) << c.At.X << "," << c.At.Y << " zoom " << c.From.Zoom;
    EXPECT_EQ(s.W % c.From.Zoom, 0);
    EXPECT_EQ(s.H % c.From.Zoom, 0);
  }
}

TEST(Lens, ZoomCopyEnlargesEachPixelAndClipsBothSides) {
  ImageBuffer src;
  ASSERT_TRUE(CreateBuffer(src, 3, 2));
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) SetPixel(src, x, y, RGB(10 * x, 100 * y, 7));
  }
  LensPicture dst;
  dst.Resize(8, 5);
  // The copy starts at destination (1, 1) and covers 6 x 4 destination pixels, each source pixel
  // filling a 2 x 2 block. So destination (6, 4) comes from source ((6 - 1) / 2, (4 - 1) / 2) =
  // (2, 1), and column 7 lies past 1 + 6.
  ZoomCopy(dst, 1, 1, 2, src, 0, 0, 6, 4);
  // The picture holds opaque 0xAARRGGBB, so red and blue trade places and the alpha byte is set.
  auto expected = [&](int32_t x, int32_t y) {
    const ColorValue c = GetPixel(src, x, y);  // 0x00BBGGRR
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  };
  EXPECT_EQ(dst.At(1, 1), expected(0, 0));
  EXPECT_EQ(dst.At(2, 2), expected(0, 0));
  EXPECT_EQ(dst.At(3, 1), expected(1, 0));
  EXPECT_EQ(dst.At(6, 4), expected(2, 1));
  // A freshly resized picture reads as opaque black wherever nothing was copied.
  EXPECT_EQ(dst.At(0, 0), 0xFF000000u) << "outside the copy: untouched";
  EXPECT_EQ(dst.At(7, 1), 0xFF000000u);
  // Clipped: a copy from before the source's start and past the picture's end.
  LensPicture clip;
  clip.Resize(4, 4);
  // Destination and source both start at -1. At zoom 2, destination columns -1 and 0 belong to
  // source column -1, columns 1 and 2 to column 0, and column 3 to column 1; rows 2 and 3 belong
  // to source row 1.
  ZoomCopy(clip, -1, 0, 2, src, -1, 0, 10, 10);
  EXPECT_EQ(clip.At(0, 0), 0xFF000000u) << "source column -1 does not exist";
  EXPECT_EQ(clip.At(1, 0), expected(0, 0));
  EXPECT_EQ(clip.At(3, 3), expected(1, 1));
  // Started part-way into an enlarged pixel, at zoom 2 and 3.
  LensPicture part;
  part.Resize(5, 1);
  // Starting one pixel before the picture, column 0 holds the second half of source pixel 0, and
  // each later pair shifts by one.
  ZoomCopy(part, -1, 0, 2, src, 0, 0, 10, 1);
  EXPECT_EQ(part.At(0, 0), expected(0, 0));
  EXPECT_EQ(part.At(1, 0), expected(1, 0));
  EXPECT_EQ(part.At(2, 0), expected(1, 0));
  EXPECT_EQ(part.At(3, 0), expected(2, 0));
  EXPECT_EQ(part.At(4, 0), expected(2, 0));
  // At zoom 3 from -2, destination -2..0 come from source 0, 1..3 from source 1, and 4 begins
  // source 2.
  ZoomCopy(part, -2, 0, 3, src, 0, 1, 10, 1);
  EXPECT_EQ(part.At(0, 0), expected(0, 1));
  EXPECT_EQ(part.At(1, 0), expected(1, 1));
  EXPECT_EQ(part.At(3, 0), expected(1, 1));
  EXPECT_EQ(part.At(4, 0), expected(2, 1));
}

TEST(Lens, LayersComposeInOrderOverBlack) {
  ImageBuffer board, pocket;
  ASSERT_TRUE(CreateBuffer(board, 400, 300));
  ASSERT_TRUE(CreateBuffer(pocket, 100, 100));
  FillRect(board, WholeOf(board), RGB(0, 0, 200));
  FillRect(pocket, WholeOf(pocket), RGB(0, 200, 0));
  const Lens lens;
  LensPicture picture;
  picture.Resize(kLensMaxW, kLensMaxH);
  // The lens enlarges the screen's (350, 250)..(450, 350); the board ends at x = 400, a pocket
  // covers (420, 260)..(520, 360).
  const Rect source = LensSource(lens, {300, 200});
  // Layers are painted in list order over black, each within its screen rectangle, and the picture
  // shows the source enlarged. Picture (150, 30) is screen (350 + 75, 250 + 15) = (425, 265),
  // inside the pocket.
  ComposeLens(picture, lens, source,
              {{{0, 0, 400, 300}, &board, {0, 0}}, {{420, 260, 100, 100}, &pocket, {0, 0}}});
  EXPECT_EQ(picture.At(10, 10), 0xFF0000C8u) << "board, blue";
  // Picture x 110 is screen x 405: past the board's end at 400 and left of the pocket at 420.
  EXPECT_EQ(picture.At(110, 10), 0xFF000000u) << "beyond the board: black";
  EXPECT_EQ(picture.At(150, 30), 0xFF00C800u) << "the pocket over the board";
  EXPECT_EQ(picture.At(10, 199), 0xFF000000u) << "below the board";
  // A window over the whole enlarged part: only it shows.
  ImageBuffer big;
  ASSERT_TRUE(CreateBuffer(big, 300, 300));
  FillRect(big, WholeOf(big), RGB(200, 0, 0));
  // The big window covers 300..600 by 200..500, which holds all of 350..450 by 250..350, so
  // painted last it hides the board everywhere.
  ComposeLens(picture, lens, source,
              {{{0, 0, 400, 300}, &board, {0, 0}}, {{300, 200, 300, 300}, &big, {0, 0}}});
  for (const Point p : {Point{0, 0}, Point{199, 199}, Point{100, 30}}) {
    EXPECT_EQ(picture.At(p.X, p.Y), 0xFFC80000u) << p.X << "," << p.Y;
  }
}

}  // namespace
}  // namespace orvik
