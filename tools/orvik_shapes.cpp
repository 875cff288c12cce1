// orvik-shapes: draws the silhouettes of the artistic style's picture pieces and writes them as
// the shapes file, each an enhanced metafile of a filled polygon and its Bezier outline.
//
//   orvik-shapes OUT.dat [--sheet SHEET.png]
//
// --sheet also plays every shape through the game's own metafile player at the size it would
// have in a cell of 60 pixels, in a row of labelled cells, to look at them.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "cutter/metafile.h"
#include "cutter/picture_shapes.h"
#include "image/image_buffer.h"
#include "tool_usage.h"

namespace orvik {
namespace {

// Shapes are drawn in a 100 x 100 design square and scaled to their natural size.
struct ShapeDesign {
  // Label printed under the shape's cell on the sheet; WriteSheet pairs cell i with
  // Designs()[i].Name, so the names follow the order of Designs().
  const char* Name;
  // Copied unchanged into the PictureShape, as is MayFlipV.
  bool MayFlipH;
  bool MayFlipV;
  // Returns the shape in design coordinates; parts may reach outside the 100 x 100 square (the
  // moon's cut ellipse starts at y -8), since MakeShape scales by the drawn bounding box and not
  // by the square.
  std::function<QPainterPath()> Draw;
};

// An ellipse in the box x, y, w, h, turned by degrees about the box's centre; with 0 degrees the
// path is returned unturned.
QPainterPath Ellipse(double x, double y, double w, double h, double degrees = 0) {
  QPainterPath p;
  p.addEllipse(QRectF(x, y, w, h));
  if (degrees == 0) return p;
  const QPointF c(x + w / 2, y + h / 2);
  return QTransform().translate(c.x(), c.y()).rotate(degrees).translate(-c.x(), -c.y()).map(p);
}

// The closing subpath joins the last point back to the first, so a triangle needs only its three
// corners.
QPainterPath Poly(std::initializer_list<QPointF> points) {
  QPainterPath p;
  p.addPolygon(QPolygonF(QList<QPointF>(points)));
  p.closeSubpath();
  return p;
}

// With round above 0, the corners are rounded with that radius on both axes; otherwise the box has
// sharp corners.
QPainterPath Box(double x, double y, double w, double h, double round = 0) {
  QPainterPath p;
  if (round > 0) {
    p.addRoundedRect(QRectF(x, y, w, h), round, round);
  } else {
    p.addRect(QRectF(x, y, w, h));
  }
  return p;
}

// A curved stroke of the given width, as an area.
QPainterPath Stroke(QPointF a, QPointF c1, QPointF c2, QPointF b, double width) {
  QPainterPath line(a);
  line.cubicTo(c1, c2, b);
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::RoundCap);
  return stroker.createStroke(line);
}

// Unites the parts one at a time, then simplifies the result so overlapping parts become one
// outline and toFillPolygons later yields no inner overlaps.
QPainterPath Union(std::initializer_list<QPainterPath> parts) {
  QPainterPath all;
  for (const QPainterPath& p : parts) all = all.united(p);
  return all.simplified();
}

// Built once on the first call; this order fixes both the order of the shapes in the file and the
// order of the cells on the sheet.
const std::vector<ShapeDesign>& Designs() {
  static const std::vector<ShapeDesign> designs = {
      {"cat", true, false,
       [] {
         return Union({Ellipse(16, 40, 52, 56), Ellipse(40, 14, 38, 34),
                       Poly({{44, 26}, {46, 0}, {60, 18}}), Poly({{62, 18}, {76, 0}, {78, 28}}),
                       Stroke({26, 90}, {-6, 84}, {0, 52}, {18, 50}, 8)});
       }},
      {"fish", true, true,
       [] {
         return Union({Ellipse(8, 26, 64, 48), Poly({{66, 50}, {98, 22}, {92, 50}, {98, 78}}),
                       Poly({{30, 30}, {46, 10}, {56, 30}}), Poly({{38, 70}, {46, 86}, {52, 70}})});
       }},
      {"bird", true, false,
       [] {
         return Union({Ellipse(18, 38, 56, 34, -12), Ellipse(56, 18, 28, 28),
                       Poly({{82, 28}, {99, 34}, {82, 40}}), Poly({{24, 50}, {0, 40}, {6, 62}}),
                       Box(42, 66, 4, 22), Box(54, 64, 4, 24)});
       }},
      {"butterfly", true, true,
       [] {
         return Union({Ellipse(6, 8, 48, 42, -20), Ellipse(46, 8, 48, 42, 20),
                       Ellipse(16, 44, 36, 38, 25), Ellipse(48, 44, 36, 38, -25),
                       Ellipse(42, 18, 16, 70), Stroke({48, 22}, {44, 10}, {38, 4}, {32, 0}, 3),
                       Stroke({52, 22}, {56, 10}, {62, 4}, {68, 0}, 3)});
       }},
      {"rabbit", true, false,
       [] {
         return Union({Ellipse(12, 52, 62, 44), Ellipse(52, 34, 34, 30),
                       Ellipse(54, 0, 11, 42, -12), Ellipse(68, 2, 11, 40, 8),
                       Ellipse(4, 60, 16, 16), Box(60, 86, 18, 10, 5)});
       }},
      {"turtle", true, false,
       [] {
         // The ellipse cut off at y 56 leaves only its upper dome as the shell.
         QPainterPath shell = Ellipse(14, 24, 64, 56).intersected(Box(0, 0, 100, 56));
         return Union({shell, Box(10, 50, 72, 10, 5), Ellipse(74, 38, 24, 18),
                       Ellipse(18, 54, 16, 20), Ellipse(56, 54, 16, 20),
                       Poly({{12, 52}, {0, 58}, {12, 58}})});
       }},
      {"snail", true, false,
       [] {
         return Union({Ellipse(20, 10, 54, 54), Box(4, 58, 92, 18, 9), Box(82, 36, 12, 34, 6),
                       Stroke({86, 38}, {84, 26}, {80, 18}, {76, 10}, 3),
                       Stroke({91, 38}, {93, 26}, {96, 18}, {99, 10}, 3)});
       }},
      {"horse", true, false,
       [] {
         return Union({Ellipse(18, 34, 58, 30), Poly({{58, 42}, {70, 8}, {84, 12}, {78, 46}}),
                       Ellipse(72, 4, 28, 14, 30), Poly({{70, 8}, {72, 0}, {76, 8}}),
                       Box(24, 54, 7, 44, 3), Box(36, 56, 7, 42, 3), Box(60, 54, 7, 44, 3),
                       Box(50, 56, 7, 42, 3), Stroke({20, 42}, {6, 44}, {2, 60}, {6, 78}, 7)});
       }},
      {"star", true, true,
       [] {
         QPolygonF star;
         for (int i = 0; i < 10; ++i) {
           // Even points are tips at radius 50 and odd points are notches at radius 21. The angle
           // steps by 36 degrees from -90, so the first tip points straight up about the centre
           // (50, 52).
           const double r = i % 2 == 0 ? 50 : 21;
           const double a = -M_PI / 2 + i * M_PI / 5;
           star << QPointF(50 + r * std::cos(a), 52 + r * std::sin(a));
         }
         QPainterPath p;
         p.addPolygon(star);
         p.closeSubpath();
         return p;
       }},
      {"heart", true, false,
       [] {
         QPainterPath p(QPointF(50, 96));
         p.cubicTo(20, 70, 0, 52, 2, 28);
         p.cubicTo(4, 6, 40, 0, 50, 24);
         p.cubicTo(60, 0, 96, 6, 98, 28);
         p.cubicTo(100, 52, 80, 70, 50, 96);
         p.closeSubpath();
         return p;
       }},
      {"leaf", true, true,
       [] {
         QPainterPath p(QPointF(8, 92));
         p.cubicTo(0, 40, 40, 4, 96, 4);
         p.cubicTo(96, 60, 60, 96, 8, 92);
         p.closeSubpath();
         return Union({p, Stroke({10, 90}, {6, 94}, {2, 98}, {0, 100}, 5)});
       }},
      {"moon", true, true,
       [] { return Ellipse(4, 4, 92, 92).subtracted(Ellipse(34, -8, 80, 80)).simplified(); }},
      {"bell", true, false,
       [] {
         QPainterPath p(QPointF(50, 10));
         p.cubicTo(76, 10, 78, 36, 80, 56);
         p.cubicTo(82, 70, 90, 76, 96, 82);
         p.lineTo(4, 82);
         p.cubicTo(10, 76, 18, 70, 20, 56);
         p.cubicTo(22, 36, 24, 10, 50, 10);
         p.closeSubpath();
         return Union({p, Ellipse(40, 76, 20, 20), Ellipse(42, 0, 16, 16)});
       }},
      {"key", true, true,
       [] {
         return Union({Ellipse(2, 28, 40, 40), Box(38, 42, 58, 12, 3), Box(72, 50, 8, 18),
                       Box(86, 50, 8, 24)});
       }},
      {"tree", true, false,
       [] {
         return Union({Box(43, 60, 14, 40), Ellipse(14, 24, 42, 40), Ellipse(44, 22, 42, 42),
                       Ellipse(28, 0, 44, 44), Ellipse(22, 40, 56, 32)});
       }},
      {"house", true, false,
       [] {
         return Union(
             {Box(14, 46, 72, 52), Poly({{2, 50}, {50, 6}, {98, 50}}), Box(66, 10, 12, 30)});
       }},
  };
  return designs;
}

// The longer side of each shape's bounding box is scaled to this many units.
constexpr int kNaturalSide = 64;

// The shape as a metafile of its natural size: the filled polygon, then the outline as
// Bezier curves, both in the one colour the cutter later replaces by the piece's.
PictureShape MakeShape(const ShapeDesign& design) {
  const QPainterPath drawn = design.Draw();
  const QRectF bounds = drawn.boundingRect();
  // For example, bounds of 92 x 96 give a scale of 64 / 96, about 0.667.
  const double scale = kNaturalSide / std::max(bounds.width(), bounds.height());
  // The translate is applied to the points first, so the bounding box is moved to the origin and
  // then scaled, which puts all coordinates in 0 to 64.
  const QPainterPath path =
      QTransform().scale(scale, scale).translate(-bounds.left(), -bounds.top()).map(drawn);
  PictureShape shape;
  // The extra unit makes room for points rounded up to the far edge: 92 x 0.667 is about 61.3,
  // ceil gives 62, plus 1 gives 63.
  shape.ShapeW = static_cast<int32_t>(std::ceil(bounds.width() * scale)) + 1;
  shape.ShapeH = static_cast<int32_t>(std::ceil(bounds.height() * scale)) + 1;
  shape.MayFlipH = design.MayFlipH;
  shape.MayFlipV = design.MayFlipV;
  const auto pt = [](QPointF p) {
    return Point{static_cast<int32_t>(std::lround(p.x())),
                 static_cast<int32_t>(std::lround(p.y()))};
  };

  // Pen 1 and brush 2 are both selected before any drawing, so the polygons are filled with the
  // brush and the outline is drawn with the pen.
  MetafileWriter w(shape.ShapeW, shape.ShapeH);
  w.CreatePen(1, kBlack);
  w.CreateBrush(2, kBlack);
  w.Select(1);
  w.Select(2);
  // Each closed polygon of the flattened path is written as its own polygon record; this is the
  // filled area.
  for (const QPolygonF& polygon : path.toFillPolygons()) {
    std::vector<Point> points;
    for (const QPointF& p : polygon) points.push_back(pt(p));
    w.Points(kEmrPolygon, points);
  }
  // The outline: each part of the path from its start, lines written as straight curves.
  std::vector<Point> curve;
  // Holds the current point, so that a straight line can be turned into a Bezier whose control
  // points lie at its thirds.
  QPointF last;
  // Writes the collected points as one PolyBezierTo record and empties the list. It is called at
  // each move, so every subpath follows its own MoveTo.
  const auto flush = [&] {
    if (!curve.empty()) w.Points(kEmrPolyBezierTo, curve);
    curve.clear();
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      flush();
      w.MoveTo(pt(e));
      last = e;
    } else if (e.isLineTo()) {
      const QPointF to = e;
      // For example, a line from (0, 0) to (30, 0) becomes the controls (10, 0) and (20, 0) and
      // the end (30, 0), a cubic that stays straight.
      curve.push_back(pt(last + (to - last) / 3));
      curve.push_back(pt(last + (to - last) * 2 / 3));
      curve.push_back(pt(to));
      last = to;
    } else if (e.isCurveTo()) {
      // In a path, a cubic is one curve element followed by two data elements: the first control,
      // the second control and the end point; i += 2 skips the two data elements.
      curve.push_back(pt(e));
      curve.push_back(pt(path.elementAt(i + 1)));
      curve.push_back(pt(path.elementAt(i + 2)));
      last = path.elementAt(i + 2);
      i += 2;
    }
  }
  // Writes the last subpath, which no later move would flush.
  flush();
  shape.Data = w.Finish();
  return shape;
}

// Every shape played by the game's own player, each fitted into a 60-pixel cell as a piece.
bool WriteSheet(const std::vector<PictureShape>& shapes, const std::string& path) {
  // Each cell is 72 pixels wide, leaving at least a 6-pixel margin around the 60-pixel shape; the
  // canvas has 16 extra rows below for the labels.
  constexpr int kCell = 72;
  ImageBuffer canvas;
  CreateBuffer(canvas, kCell * static_cast<int32_t>(shapes.size()), kCell + 16);
  FillRect(canvas, {0, 0, canvas.Width, canvas.Height}, kWhite);
  for (size_t i = 0; i < shapes.size(); ++i) {
    auto m = LoadPictureShape(shapes, i);
    if (!m) return false;
    RecolourMetafile(*m, RGB(40, 70, 140));
    const PictureShape& s = shapes[i];
    // For example, a 63 x 65 shape gives fit 60 / 65, so it is drawn 58 x 60 and placed 7 pixels
    // from the cell's left edge.
    const double fit = 60.0 / std::max(s.ShapeW, s.ShapeH);
    const int w = static_cast<int>(s.ShapeW * fit), h = static_cast<int>(s.ShapeH * fit);
    PlayMetafile(*m, canvas,
                 {static_cast<int32_t>(i) * kCell + (kCell - w) / 2, (kCell - h) / 2, w, h});
  }
  // This image only wraps the canvas bytes; copy() gives the painter pixels of its own to draw the
  // labels on.
  QImage image(canvas.Bits, canvas.Width, canvas.Height, canvas.Stride, QImage::Format_BGR888);
  QImage sheet = image.copy();
  QPainter p(&sheet);
  p.setPen(Qt::black);
  QFont font = p.font();
  font.setPixelSize(10);
  p.setFont(font);
  // Labels are looked up in Designs() by cell index, which matches because Run builds the shapes
  // in that same order.
  for (size_t i = 0; i < Designs().size(); ++i) {
    p.drawText(QRect(static_cast<int>(i) * kCell, kCell, kCell, 16), Qt::AlignCenter,
               Designs()[i].Name);
  }
  p.end();
  return sheet.save(QString::fromStdString(path));
}

const ToolUsage kUsage{
    "orvik-shapes",
    {"OUT.dat [--sheet SHEET.png]"},
    "Draws the silhouettes of the artistic style's picture pieces and writes them as the shapes\n"
    "file the game cuts them from.",
    {{"--sheet SHEET.png",
      "also plays every shape through the game's own metafile player, in "
      "labelled cells, to look at them"}}};

int Run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The first argument must be the output name, not an option. The only forms accepted are OUT
  // alone, or OUT --sheet SHEET.
  const bool named = !args.empty() && args[0].rfind("-", 0) != 0;
  if (!named || (args.size() != 1 && !(args.size() == 3 && args[1] == "--sheet"))) {
    std::fprintf(stderr, "usage: orvik-shapes OUT.dat [--sheet SHEET.png]\n");
    return 2;
  }
  std::vector<PictureShape> shapes;
  for (const ShapeDesign& design : Designs()) shapes.push_back(MakeShape(design));
  if (Status ok = WriteFileBytes(args[0], WritePictureShapes(shapes)); !ok) {
    std::fprintf(stderr, "orvik-shapes: %s\n", ok.error().Message.c_str());
    return 2;
  }
  // The file must read back as it will in the game.
  auto check = LoadPictureShapes(args[0]);
  // The file is loaded again from disk and must hold as many shapes as were written; each shape
  // must also load as a metafile.
  if (!check || check->size() != shapes.size()) {
    std::fprintf(stderr, "orvik-shapes: %s does not read back\n", args[0].c_str());
    return 2;
  }
  for (size_t i = 0; i < check->size(); ++i) {
    if (!LoadPictureShape(*check, i)) {
      std::fprintf(stderr, "orvik-shapes: shape %zu is no metafile\n", i);
      return 2;
    }
  }
  // The sheet is drawn from the shapes read back from the file, so it shows what the game would
  // load.
  if (args.size() == 3 && !WriteSheet(*check, args[2])) {
    std::fprintf(stderr, "orvik-shapes: cannot write %s\n", args[2].c_str());
    return 2;
  }
  std::printf("%s: %zu shapes\n", args[0].c_str(), shapes.size());
  return 0;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  // Answered before the toolkit starts: --help needs no display.
  if (orvik::AnsweredHelpOrVersion(argc, argv, orvik::kUsage)) return 0;
  // The shapes are drawn into pictures: no display is needed.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The application object must exist before QImage painting and fonts are used in WriteSheet.
  QGuiApplication app(argc, argv);
  return orvik::Run(argc, argv);
}
