#include "cutter/metafile.h"

#include <gtest/gtest.h>

#include "core/byte_io.h"
#include "cutter/picture_pieces.h"
#include "cutter/picture_shapes.h"
#include "support/test_images.h"

namespace orvik {
namespace {

// A W x H metafile with a black pen and brush selected and the given point records.
Metafile Shape(int32_t w, int32_t h, const std::function<void(MetafileWriter&)>& draw) {
  MetafileWriter writer(w, h);
  writer.CreatePen(1, kBlack);
  writer.CreateBrush(2, kBlack);
  writer.Select(1);
  writer.Select(2);
  draw(writer);
  auto m = ReadMetafile(writer.Finish());
  EXPECT_TRUE(m) << (m ? "" : m.error().Message);
  return *m;
}

// Every point a transform changes, in record order.
std::vector<Point> PointsOf(const Metafile& m) {
  std::vector<Point> points;
  const uint8_t* d = m.Data.data();
  for (size_t at = 0; at + 8 <= m.Data.size();) {
    const uint32_t type = GetU32(d, at), size = GetU32(d, at + 4);
    if (type == kEmrMoveToEx || type == kEmrLineTo)
      points.push_back({GetI32(d, at + 8), GetI32(d, at + 12)});
    if (type >= kEmrPolyBezier && type <= kEmrPolyBezierTo) {
      for (uint32_t i = 0; i < GetU32(d, at + 24); ++i) {
        points.push_back({GetI32(d, at + 28 + 8 * i), GetI32(d, at + 32 + 8 * i)});
      }
    }
    at += size;
  }
  return points;
}

Metafile Triangle() {
  return Shape(40, 30, [](MetafileWriter& w) {
    w.Points(kEmrPolygon, {{0, 0}, {39, 0}, {0, 29}});
    w.MoveTo({5, 6});
    w.LineTo({7, 8});
  });
}

TEST(Metafile, TurningByNothingChangesNothing) {
  Metafile m = Triangle();
  const std::vector<Point> before = PointsOf(m);
  RotateMetafile(m, 0);
  EXPECT_EQ(PointsOf(m), before);
  const MetafileSize s = SizeOf(m);
  EXPECT_EQ(s.W, 40);
  EXPECT_EQ(s.H, 30);
}

TEST(Metafile, TurningAQuarterSwapsTheSizeAndMovesCornersByTheFormula) {
  Metafile m = Triangle();
  RotateMetafile(m, 90);
  const MetafileSize s = SizeOf(m);
  EXPECT_EQ(s.W, 30);
  EXPECT_EQ(s.H, 40);
  // cx = 20, cy = 15, offsets (30 - 40) / 2 = -5 and (40 - 30) / 2 = 5: the top left corner
  // goes to the top right, the top right to the bottom right.
  const std::vector<Point> p = PointsOf(m);
  EXPECT_EQ(p[0], (Point{29, 0}));
  EXPECT_EQ(p[1], (Point{29, 39}));
  EXPECT_EQ(p[2], (Point{0, 0}));
}

TEST(Metafile, FlippingMirrorsEveryPointAndTwiceRestoresIt) {
  Metafile m = Triangle();
  const std::vector<Point> before = PointsOf(m);
  FlipMetafile(m, true, false);
  EXPECT_EQ(PointsOf(m)[1], (Point{0, 0}));   // x = 40 - 39 - 1
  EXPECT_EQ(PointsOf(m)[3], (Point{34, 6}));  // the MOVETOEX point
  FlipMetafile(m, false, true);
  EXPECT_EQ(PointsOf(m)[3], (Point{34, 23}));  // y = 30 - 6 - 1
  FlipMetafile(m, true, true);
  EXPECT_EQ(PointsOf(m), before);
}

TEST(Metafile, PlayedShapesCarryOnlyTheirColourAndFillByTheAlternateRule) {
  // A square stretched to twice its size fills exactly its box.
  Metafile square = Shape(10, 10, [](MetafileWriter& w) {
    w.Points(kEmrPolygon, {{0, 0}, {9, 0}, {9, 9}, {0, 9}});
  });
  RecolourMetafile(square, RGB(0, 0, 7));
  ImageBuffer canvas = test::MakeFilled(40, 40, kWhite);
  PlayMetafile(square, canvas, {5, 5, 20, 20});
  int coloured = 0;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const ColorValue c = GetPixel(canvas, x, y);
      ASSERT_TRUE(c == kWhite || c == RGB(0, 0, 7)) << x << "," << y;  // no blend anywhere
      const bool inBox = x >= 5 && x < 25 && y >= 5 && y < 25;
      if (c != kWhite) {
        ++coloured;
        EXPECT_TRUE(inBox) << x << "," << y;
      }
    }
  }
  EXPECT_GT(coloured, 17 * 17);
  // A five-pointed star drawn in one stroke leaves its middle empty by the alternate rule.
  Metafile star = Shape(100, 100, [](MetafileWriter& w) {
    w.Select(kStockNullPen);
    w.Points(kEmrPolygon, {{50, 0}, {79, 90}, {2, 34}, {97, 34}, {21, 90}});
  });
  canvas = test::MakeFilled(100, 100, kWhite);
  PlayMetafile(star, canvas, {0, 0, 100, 100});
  EXPECT_EQ(GetPixel(canvas, 50, 50), kWhite);
  EXPECT_EQ(GetPixel(canvas, 50, 15), kBlack);
}

TEST(Metafile, FloodFillAndUnknownRecords) {
  Metafile outline = Shape(20, 20, [](MetafileWriter& w) {
    w.Points(kEmrPolyline, {{2, 2}, {17, 2}, {17, 17}, {2, 17}, {2, 2}});
    w.Add(70, std::vector<uint8_t>(12, 0xAB));  // a comment the player does not know
    w.FloodFill({10, 10}, kBlack, 0);           // up to the black border
  });
  ImageBuffer canvas = test::MakeFilled(20, 20, kWhite);
  PlayMetafile(outline, canvas, {0, 0, 20, 20});
  EXPECT_EQ(GetPixel(canvas, 10, 10), kBlack);
  EXPECT_EQ(GetPixel(canvas, 1, 1), kWhite);
  EXPECT_EQ(GetPixel(canvas, 18, 18), kWhite);
}

TEST(Metafile, BrokenDataIsRefused) {
  const Bytes good = Triangle().Data;
  const auto changed = [&](size_t at, uint32_t value) {
    Bytes b = good;
    PutU32(b.data(), at, value);
    return b;
  };
  Bytes noEnd = good;
  noEnd.resize(noEnd.size() - 20);
  struct Case {
    const char* what;
    Bytes data;
  } cases[] = {{"too short", Bytes(good.begin(), good.begin() + 40)},
               {"no signature", changed(40, 0)},
               {"a record of size 0", changed(88 + 4, 0)},
               {"a record beyond the data", changed(88 + 4, 100000)},
               {"no end record", noEnd}};
  for (const Case& c : cases) EXPECT_FALSE(ReadMetafile(c.data)) << c.what;
  // A point count beyond its record.
  Bytes points = good;
  for (size_t at = 0; at + 8 <= points.size(); at += GetU32(points.data(), at + 4)) {
    if (GetU32(points.data(), at) == kEmrPolygon) PutU32(points.data(), at + 24, 1000);
  }
  EXPECT_FALSE(ReadMetafile(points));
}

TEST(PictureShapes, FileRoundTripAndRefusals) {
  PictureShape a;
  a.ShapeW = 40;
  a.ShapeH = 30;
  a.MayFlipH = true;
  a.Data = Triangle().Data;
  PictureShape b = a;
  b.MayFlipH = false;
  b.MayFlipV = true;
  const Bytes file = WritePictureShapes({a, b});
  auto shapes = ReadPictureShapes(file);
  ASSERT_TRUE(shapes);
  ASSERT_EQ(shapes->size(), 2u);
  EXPECT_TRUE((*shapes)[0].MayFlipH);
  EXPECT_FALSE((*shapes)[0].MayFlipV);
  EXPECT_TRUE((*shapes)[1].MayFlipV);
  EXPECT_EQ((*shapes)[1].ShapeW, 40);
  EXPECT_TRUE(LoadPictureShape(*shapes, 1));

  Bytes wrongMagic = file;
  wrongMagic[3] = 'X';
  auto refused = ReadPictureShapes(wrongMagic);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Message, "Invalid DAT file!");
  Bytes outside = file;
  PutU32(outside.data(), 12 + 40 + 4, 1 << 20);  // the second shape's size
  EXPECT_FALSE(ReadPictureShapes(outside));
  Bytes tooMany = file;
  PutU32(tooMany.data(), 8, 50);
  EXPECT_FALSE(ReadPictureShapes(tooMany));
  // A shape that is no sound metafile refuses the file at once, not every cut in silence.
  PictureShape broken = a;
  PutU32(broken.Data.data(), 88 + 4, 3);  // the first record's size
  auto refusedShape = ReadPictureShapes(WritePictureShapes({a, broken}));
  ASSERT_FALSE(refusedShape);
  EXPECT_NE(refusedShape.error().Message.find("shape 1"), std::string::npos);
}

}  // namespace
}  // namespace orvik

namespace orvik {
namespace {

TEST(PicturePieces, ShapesFitTheirCellAndGrowByAFifth) {
  struct Case {
    int32_t shapeW, shapeH, boxW, boxH, w, h;
    double scale;
  } cases[] = {
      {40, 30, 36, 36, 43, 32, 1.075},  // fitted to 36 x 27 first
      {20, 10, 36, 36, 24, 12, 1.2},    // fits as it is
      {30, 60, 40, 36, 22, 43, 43.0 / 60},
  };
  for (const Case& c : cases) {
    const ShapeFit fit = FitShape(c.shapeW, c.shapeH, c.boxW, c.boxH);
    EXPECT_EQ(fit.W, c.w);
    EXPECT_EQ(fit.H, c.h);
    EXPECT_DOUBLE_EQ(fit.Scale, c.scale);
  }
}

}  // namespace
}  // namespace orvik

namespace orvik {
namespace {

// A 3 x 3 grid whose middle cell is marked, the others' centres far away.
struct OneCell {
  JigsawState s;
  std::vector<CutCell> cells = std::vector<CutCell>(9);
  std::vector<Piece> pieces = std::vector<Piece>(9);
  OneCell() {
    s.TilePX = s.TilePY = 3;
    s.TileNum = 9;
    s.TileS = 60;
    for (Piece& p : pieces) p.CenterX = p.CenterY = -1000;
    cells[4].CentroidX = cells[4].CentroidY = 100;
    pieces[4] = Piece{};
    pieces[4].StyleMark = 1;
    pieces[4].MaskId = 7;
    pieces[4].SrcX = pieces[4].SrcY = 70;
    pieces[4].SrcW = pieces[4].SrcH = 60;
    pieces[4].CenterX = pieces[4].CenterY = 100;
  }
};

TEST(PicturePieces, AShapeThatMayNotBeMirroredNeverIs) {
  // A right triangle over the left half: mirrored left to right it would fill the right half.
  PictureShape shape;
  shape.ShapeW = 40;
  shape.ShapeH = 40;
  shape.Data = Shape(40, 40, [](MetafileWriter& w) {
                 w.Points(kEmrPolygon, {{0, 0}, {20, 0}, {20, 39}, {0, 39}});
               }).Data;
  for (const bool mayFlip : {false, true}) {
    shape.MayFlipH = mayFlip;
    int mirrored = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      OneCell g;
      ImageBuffer canvas = test::MakeFilled(200, 200, kWhite);
      PlacePicturePieces(canvas, g.cells, g.s, g.pieces, {shape}, 0, seed);
      ASSERT_EQ(g.pieces[4].StyleMark, 1);
      const Piece& p = g.pieces[4];
      int left = 0, right = 0;
      for (int32_t y = p.SrcY; y < p.SrcY + p.SrcH; ++y) {
        for (int32_t x = p.SrcX; x < p.SrcX + p.SrcW; ++x) {
          if (GetPixel(canvas, x, y) == kWhite) continue;
          (x < p.SrcX + p.SrcW / 2 ? left : right) += 1;
        }
      }
      mirrored += right > left;
    }
    if (mayFlip) {
      EXPECT_GT(mirrored, 5);
    } else {
      EXPECT_EQ(mirrored, 0);
    }
  }
}

}  // namespace
}  // namespace orvik
