#include "browser/artwork.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QTransform>
#include <array>
#include <cmath>

#include "browser/landscape.h"
#include "jigsaws/choice_pictures.h"
#include "jigsaws/thumbnails.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

// One edge of a piece from (0, 0) to (1, 0); its tab bulges towards negative y.
using EdgeShape = void (*)(QPainterPath&, const QTransform&);

void CubicTo(QPainterPath& p, const QTransform& t, double x1, double y1, double x2, double y2,
             double x, double y) {
  p.cubicTo(t.map(QPointF(x1, y1)), t.map(QPointF(x2, y2)), t.map(QPointF(x, y)));
}
void LineTo(QPainterPath& p, const QTransform& t, double x, double y) {
  p.lineTo(t.map(QPointF(x, y)));
}

void ClassicEdge(QPainterPath& p, const QTransform& t) {
  LineTo(p, t, 0.36, 0);
  CubicTo(p, t, 0.43, 0, 0.43, -0.05, 0.4, -0.1);
  CubicTo(p, t, 0.33, -0.21, 0.38, -0.31, 0.5, -0.31);
  CubicTo(p, t, 0.62, -0.31, 0.67, -0.21, 0.6, -0.1);
  CubicTo(p, t, 0.57, -0.05, 0.57, 0, 0.64, 0);
  LineTo(p, t, 1, 0);
}

void ModernEdge(QPainterPath& p, const QTransform& t) {
  CubicTo(p, t, 0.12, 0.03, 0.24, 0.03, 0.33, 0);
  CubicTo(p, t, 0.38, -0.02, 0.33, -0.1, 0.33, -0.17);
  CubicTo(p, t, 0.33, -0.3, 0.67, -0.3, 0.67, -0.17);
  CubicTo(p, t, 0.67, -0.1, 0.62, -0.02, 0.67, 0);
  CubicTo(p, t, 0.76, 0.03, 0.88, 0.03, 1, 0);
}

void CurlEdge(QPainterPath& p, const QTransform& t) {
  LineTo(p, t, 0.3, 0);
  CubicTo(p, t, 0.46, 0, 0.28, -0.3, 0.52, -0.32);
  CubicTo(p, t, 0.76, -0.34, 0.78, -0.12, 0.64, -0.12);
  CubicTo(p, t, 0.56, -0.12, 0.55, -0.2, 0.61, -0.2);
  CubicTo(p, t, 0.57, -0.26, 0.5, -0.16, 0.56, -0.06);
  CubicTo(p, t, 0.6, 0, 0.64, 0, 0.72, 0);
  LineTo(p, t, 1, 0);
}

void ArtisticEdge(QPainterPath& p, const QTransform& t) {
  CubicTo(p, t, 0.1, 0.06, 0.22, -0.06, 0.32, 0.01);
  CubicTo(p, t, 0.4, 0.06, 0.36, -0.12, 0.3, -0.18);
  CubicTo(p, t, 0.26, -0.3, 0.5, -0.36, 0.58, -0.26);
  CubicTo(p, t, 0.66, -0.17, 0.58, -0.08, 0.62, -0.02);
  CubicTo(p, t, 0.72, 0.08, 0.86, -0.05, 1, 0);
}

constexpr std::array<EdgeShape, kShapeKindCount> kEdges = {ClassicEdge, ModernEdge, CurlEdge,
                                                           ArtisticEdge};

// Which way the tabs of a piece's top, right, bottom and left sides point.
struct TabsOut {
  bool Top, Right, Bottom, Left;
};
// Tabs out at the top and bottom, in at the left and right.
constexpr TabsOut kUpAndDown{true, false, true, false};

// A piece with its body in rect; depth scales how far the tabs reach.
QPainterPath PiecePath(int style, const QRectF& body, TabsOut out = kUpAndDown,
                       double depth = 1.0) {
  const EdgeShape edge = kEdges[style];
  QPainterPath path(body.topLeft());
  const double w = body.width();
  const double h = body.height();
  // Each edge's frame: origin at its start, x along the edge, y pointing into the piece.
  // A negative scale of y makes the tab point inwards.
  const struct {
    QPointF origin;
    double angle;
    double length;
    bool out;
  } sides[4] = {{body.topLeft(), 0, w, out.Top},
                {body.topRight(), 90, h, out.Right},
                {body.bottomRight(), 180, w, out.Bottom},
                {body.bottomLeft(), 270, h, out.Left}};
  for (const auto& s : sides) {
    QTransform t;
    t.translate(s.origin.x(), s.origin.y());
    t.rotate(s.angle);
    t.scale(s.length, (s.out ? s.length : -s.length) * depth);
    edge(path, t);
  }
  path.closeSubpath();
  return path;
}

QImage NewImage(int w, int h, const QColor& fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

ImageBuffer ToBuffer(const QImage& image) {
  ImageBuffer buf;
  FromQImage(buf, image);
  return buf;
}

QImage DrawSavedMark() {
  QImage image = NewImage(kMarkSize, kMarkSize, kPaper);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  // A floppy disk: the label and the shutter.
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 2.5, 8, 5));
  p.setBrush(kInk);
  p.drawRect(QRectF(5, 10, 6, 4));
  return image;
}

QImage DrawShapeMasks() {
  QImage image = NewImage(kMaskCellPitch * kShapeKindCount + 1, kSampleH, Qt::black);
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);  // no antialiasing: the mask is black and white only
  // The body is the tile of the largest level: 128 of the cell's 164 x 168 pixels, so that a
  // sample drawn at a level's size shows that level's tile. One tab points out (upwards, into
  // the room above the body) and three in; the cell's rim stays black.
  for (int s = 0; s < kShapeKindCount; ++s) {
    const double x = kMaskCellPitch * s + 1 + (kSampleW - kSampleBody) / 2.0;
    p.drawPath(PiecePath(s, QRectF(x, kSampleBodyTop, kSampleBody, kSampleBody),
                         {true, false, false, false}, 0.78));
  }
  return image;
}

QImage DrawSampleBackground() {
  QImage image = NewImage(kSampleW, kSampleH, kPaper);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintLandscape(p, QRectF(0, 0, kSampleW, kSampleH));
  return image;
}

// A rounded miniature picture with piece seams, as on the border and mix pictures.
void PaintMiniature(QPainter& p, const QRectF& r, int cols, int rows) {
  PaintLandscape(p, r);
  p.setPen(QPen(QColor(255, 255, 255, 170), 1));
  for (int c = 1; c < cols; ++c) {
    const double x = r.left() + r.width() * c / cols;
    p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
  }
  for (int y = 1; y < rows; ++y) {
    const double yy = r.top() + r.height() * y / rows;
    p.drawLine(QPointF(r.left(), yy), QPointF(r.right(), yy));
  }
}

QImage DrawBorders() {
  QImage image = NewImage(101, 50, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintMiniature(p, QRectF(5, 8, 40, 34), 4, 3);
  // With a border: the frame is one piece around the picture.
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawRoundedRect(QRectF(51 + 3, 6, 44, 38), 3, 3);
  PaintMiniature(p, QRectF(51 + 8, 11, 34, 28), 3, 2);
  return image;
}

QImage DrawMix() {
  QImage image = NewImage(101, 50, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colors[3] = {kAccent, kLeaf, kSun};
  // Scattered: pieces on top of each other at odd angles.
  const struct {
    double x, y, angle;
  } scattered[6] = {{14, 14, 20}, {31, 12, -15}, {22, 26, 40},
                    {36, 32, 10}, {12, 35, -30}, {28, 40, 65}};
  for (int i = 0; i < 6; ++i) {
    p.save();
    p.translate(scattered[i].x, scattered[i].y);
    p.rotate(scattered[i].angle);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(colors[i % 3]);
    p.drawPath(PiecePath(0, QRectF(-6, -6, 12, 12)));
    p.restore();
  }
  // Spread out: every piece on its own, in rows.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      p.setPen(QPen(kInk, 0.8));
      p.setBrush(colors[(r + c) % 3]);
      p.drawPath(PiecePath(0, QRectF(51 + 7 + 15 * c, 7 + 15 * r, 7, 7)));
    }
  }
  return image;
}

void ArrowHead(QPainter& p, const QPointF& tip, double angleDegrees, double size,
               const QColor& color) {
  QTransform t;
  t.translate(tip.x(), tip.y());
  t.rotate(angleDegrees);
  QPolygonF head;
  head << t.map(QPointF(0, 0)) << t.map(QPointF(-size, -size * 0.6))
       << t.map(QPointF(-size, size * 0.6));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

QImage DrawRotation() {
  QImage image = NewImage(56, 56, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.save();
  p.translate(28, 28);
  p.rotate(-18);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kAccent);
  p.drawPath(PiecePath(0, QRectF(-11, -11, 22, 22)));
  p.restore();
  // A circular arrow around the piece.
  p.setPen(QPen(kSun, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF ring(5, 5, 46, 46);
  p.drawArc(ring, 100 * 16, 250 * 16);
  // The arc runs anticlockwise and ends at -10 degrees; the head continues it upwards.
  const double end = -10 * M_PI / 180;
  const QPointF tangent(-std::sin(end), -std::cos(end));
  const QPointF endPoint(28 + 23 * std::cos(end), 28 - 23 * std::sin(end));
  ArrowHead(p, endPoint + 5 * tangent, std::atan2(tangent.y(), tangent.x()) * 180 / M_PI, 8, kSun);
  return image;
}

QImage DrawFitToScreen() {
  QImage image = NewImage(56, 56, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A screen on its stand with the picture filling it.
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawRoundedRect(QRectF(3, 7, 50, 34), 3, 3);
  p.drawRect(QRectF(24, 41, 8, 6));
  p.drawRoundedRect(QRectF(16, 46, 24, 4), 2, 2);
  PaintLandscape(p, QRectF(6, 10, 44, 28));
  p.setPen(QPen(kPaper, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14, 24), QPointF(42, 24));
  ArrowHead(p, QPointF(10, 24), 180, 6, kPaper);
  ArrowHead(p, QPointF(46, 24), 0, 6, kPaper);
  return image;
}

}  // namespace

const BuiltInPictures& BuiltIn() {
  static const BuiltInPictures pictures = [] {
    BuiltInPictures b;
    b.SavedMark = ToBuffer(DrawSavedMark());
    b.ShapeMasks = ToBuffer(DrawShapeMasks());
    b.SampleBackground = ToBuffer(DrawSampleBackground());
    b.Borders = ToBuffer(DrawBorders());
    b.Mix = ToBuffer(DrawMix());
    b.Rotation = ToBuffer(DrawRotation());
    b.FitToScreen = ToBuffer(DrawFitToScreen());
    return b;
  }();
  return pictures;
}

QIcon ButtonGlyph(Glyph glyph) {
  QPixmap pix(20, 20);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(kAccent, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setBrush(Qt::NoBrush);
  switch (glyph) {
    case Glyph::kOk:
      pen.setColor(kLeaf);
      p.setPen(pen);
      p.drawPolyline(QPolygonF({QPointF(4, 10.5), QPointF(8.5, 15), QPointF(16, 5.5)}));
      break;
    case Glyph::kCancel:
      pen.setColor(QColor(196, 64, 52));
      p.setPen(pen);
      p.drawLine(QPointF(5, 5), QPointF(15, 15));
      p.drawLine(QPointF(15, 5), QPointF(5, 15));
      break;
    case Glyph::kHelp: {
      p.setPen(QPen(kAccent, 1.8));
      p.drawEllipse(QRectF(2, 2, 16, 16));
      QFont font = p.font();
      font.setBold(true);
      font.setPixelSize(12);
      p.setFont(font);
      p.drawText(QRectF(2, 2, 16, 16), Qt::AlignCenter, "?");
      break;
    }
    case Glyph::kDownload:
      p.setPen(pen);
      p.drawLine(QPointF(10, 3), QPointF(10, 13));
      p.drawPolyline(QPolygonF({QPointF(5.5, 9), QPointF(10, 13.5), QPointF(14.5, 9)}));
      p.drawLine(QPointF(4, 17), QPointF(16, 17));
      break;
  }
  return QIcon(pix);
}

}  // namespace orvik
