// orvik-skin: draws the game's window skin and its other small pictures, all in code, so they
// can be changed and rebuilt and always match one palette.
//
//   orvik-skin [--icons DIR] OUTDIR
//
// Writes into OUTDIR:
//   skin.png                 the 510 x 200 skin atlas, 24-bit, laid out as skin_layout.h says
//   orvik-kesu.png           the program icon, 256 x 256 with transparency, and
//   orvik-kesu-48.png ...    the same at 48, 64 and 128
//   splash.png               the splash and about background, 480 x 300
//   mouse_left.png, mouse_right.png, mouse_wheel.png
//                            a mouse with one control lit, 40 x 56, for the quick help
//
// The toolbar glyphs come from the bootstrap-icons SVGs (DIR, by default the Debian package's
// folder). Needs no display: run it with QT_QPA_PLATFORM=offscreen. The same input gives the
// same bytes.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QSvgRenderer>
#include <QTransform>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "browser/landscape.h"
#include "game/skin_layout.h"

namespace orvik {
namespace {

// Shades derived from it.
const QColor kAccentLight(92, 153, 219);
const QColor kAccentDark(33, 84, 141);
const QColor kSunLight(252, 172, 88);
const QColor kSunDark(205, 106, 18);
const QColor kLeafDark(40, 124, 66);
const QColor kAtlasFill(228, 232, 237);  // unused atlas pixels, never shown

constexpr int kGlyphSize = 16;  // the icons are drawn on a 16-pixel grid: keep them crisp

const char* const kDefaultIconDir = "/usr/share/bootstrap-icons/svg";

QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(
      a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
      a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor WithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

QImage NewTransparent(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// ---------------------------------------------------------------------------------------------
// Glyphs

class GlyphSource {
 public:
  explicit GlyphSource(QString dir) : dir_(std::move(dir)) {}

  // The icon's SVG text, or an empty array when the file is missing.
  QByteArray Load(const char* name) const {
    QFile file(QDir(dir_).filePath(QString(name) + ".svg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // The icon filled with one colour, size x size pixels, transparent around it, moved right
  // and down by shift (in pixels) inside a picture one pixel larger.
  QImage Render(const char* name, const QColor& color, int size, QPointF shift = {}) const {
    QByteArray svg = Load(name);
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QImage image = NewTransparent(size + 1, size + 1);
    QSvgRenderer renderer(svg);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(shift, QSizeF(size, size)));
    return image;
  }

  // The half-pixel shift that leaves the fewest half-covered pixels: the icons' lines lie
  // on whole or on half pixels, and only the right shift draws them sharp.
  QPointF SharpestShift(const char* name, int size) const {
    QPointF best;
    double bestBlur = -1;
    for (double dy : {0.0, 0.5}) {
      for (double dx : {0.0, 0.5}) {
        const QImage image = Render(name, Qt::black, size, QPointF(dx, dy));
        double blur = 0;
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            const double a = qAlpha(image.pixel(x, y)) / 255.0;
            blur += a * (1 - a);
          }
        }
        if (bestBlur < 0 || blur < bestBlur - 1e-9) {
          bestBlur = blur;
          best = QPointF(dx, dy);
        }
      }
    }
    return best;
  }

 private:
  QString dir_;
};

// ---------------------------------------------------------------------------------------------
// Jigsaw pieces, for the icon and the splash

// One edge from (0, 0) to (1, 0) with its tab towards negative y.
void TabEdge(QPainterPath& p, const QTransform& t) {
  auto to = [&](double x, double y) { return t.map(QPointF(x, y)); };
  p.lineTo(to(0.35, 0));
  p.cubicTo(to(0.42, 0), to(0.43, -0.05), to(0.4, -0.1));
  p.cubicTo(to(0.33, -0.21), to(0.38, -0.31), to(0.5, -0.31));
  p.cubicTo(to(0.62, -0.31), to(0.67, -0.21), to(0.6, -0.1));
  p.cubicTo(to(0.57, -0.05), to(0.58, 0), to(0.65, 0));
  p.lineTo(to(1, 0));
}

enum Side { kFlat = 0, kOut = 1, kIn = -1 };

// A piece whose body is the rectangle; each side flat, with a tab out or a blank in.
QPainterPath PiecePath(const QRectF& body, Side top, Side right, Side bottom, Side left) {
  QPainterPath path(body.topLeft());
  const struct {
    QPointF origin;
    double angle;
    double length;
    Side side;
  } sides[4] = {{body.topLeft(), 0, body.width(), top},
                {body.topRight(), 90, body.height(), right},
                {body.bottomRight(), 180, body.width(), bottom},
                {body.bottomLeft(), 270, body.height(), left}};
  for (const auto& s : sides) {
    QTransform t;
    t.translate(s.origin.x(), s.origin.y());
    t.rotate(s.angle);
    if (s.side == kFlat) {
      path.lineTo(t.map(QPointF(s.length, 0)));
      continue;
    }
    // The edge's y points into the piece; a tab out bulges against it.
    t.scale(s.length, s.side == kOut ? s.length : -s.length);
    TabEdge(path, t);
  }
  path.closeSubpath();
  return path;
}

// A soft shadow under a shape: widening strokes of low alpha, no blur filter needed.
void SoftShadow(QPainter& p, const QPainterPath& shape, const QPointF& offset, double spread,
                int alpha) {
  p.save();
  p.translate(offset);
  p.setBrush(Qt::NoBrush);
  const int steps = 6;
  for (int i = steps; i >= 1; --i) {
    const double w = spread * i / steps * 2;
    p.setPen(
        QPen(QColor(20, 32, 48, alpha / steps), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shape);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 32, 48, alpha / 2));
  p.drawPath(shape);
  p.restore();
}

// ---------------------------------------------------------------------------------------------
// Toolbar background and buttons

// The toolbar is the same in every column, so a button face can be laid on the exact colours
// behind it and its rounded corners blend in.
QColor ToolbarColorAt(int y) {
  if (y <= 0) return QColor(255, 255, 255);
  if (y >= kSkinToolbarH - 1) return QColor(178, 190, 204);
  if (y == kSkinToolbarH - 2) return QColor(214, 222, 231);
  const double t = (y - 1) / double(kSkinToolbarH - 4);
  return Mix(QColor(248, 250, 252), QColor(230, 236, 243), t);
}

QImage ToolbarStrip(int w) {
  QImage image(w, kSkinToolbarH, QImage::Format_RGB32);
  QPainter p(&image);
  for (int y = 0; y < kSkinToolbarH; ++y) p.fillRect(0, y, w, 1, ToolbarColorAt(y));
  return image;
}

// The ends: a faint rim at the outer column with a highlight inside it, so the strip reads as
// a panel where the window's edge cuts it.
QImage ToolbarEnd(bool left) {
  QImage image = ToolbarStrip(kSkinToolbarLeft.W);
  QPainter p(&image);
  const int outer = left ? 0 : kSkinToolbarLeft.W - 1;
  const int inner = left ? 1 : kSkinToolbarLeft.W - 2;
  for (int y = 1; y < kSkinToolbarH - 1; ++y) {
    p.fillRect(outer, y, 1, 1, Mix(ToolbarColorAt(y), kInk, 0.12));
    p.fillRect(inner, y, 1, 1, Mix(ToolbarColorAt(y), Qt::white, 0.6));
  }
  return image;
}

enum class ButtonTone {
  kPlain,
  kMenu,    // the main-menu button: filled with the accent, the game's mark on the bar
  kDanger,  // close: warms up under the mouse
  kFilled,  // a pocket with pieces in it: green glyph
};

struct ButtonArt {
  const char* icon;
  ButtonTone tone;
  bool narrow;  // shown 25 pixels wide
};

constexpr std::array<ButtonArt, kSkinButtonColumns> kButtonArt = {{
    {"folder2-open", ButtonTone::kPlain, false},
    {"save", ButtonTone::kPlain, false},
    {"download", ButtonTone::kPlain, false},
    {"paint-bucket", ButtonTone::kPlain, false},
    {"1-square", ButtonTone::kPlain, false},
    {"2-square", ButtonTone::kPlain, false},
    {"image", ButtonTone::kPlain, false},
    {"info-circle", ButtonTone::kPlain, false},
    {"basket", ButtonTone::kPlain, false},
    {"basket-fill", ButtonTone::kFilled, false},
    {"grid-3x3-gap", ButtonTone::kPlain, false},
    {"zoom-in", ButtonTone::kPlain, false},
    {"question-circle", ButtonTone::kPlain, false},
    {"list", ButtonTone::kMenu, false},
    {"dash-lg", ButtonTone::kPlain, true},
    {"x-lg", ButtonTone::kDanger, true},
    {"arrows-fullscreen", ButtonTone::kPlain, false},
}};

struct FaceLook {
  QColor top;  // the face's gradient
  QColor bottom;
  QColor border;
  QColor glyph;
  int shadowAlpha = 0;
  double glyphOpacity = 1;
};

FaceLook LookFor(ButtonTone tone, int row) {
  const QColor glyph = tone == ButtonTone::kFilled ? kLeafDark : kInk;
  if (tone == ButtonTone::kMenu) {
    if (row == kSkinRowNormal) return {kAccentLight, kAccent, kAccentDark, Qt::white, 40};
    if (row == kSkinRowHot) {
      return {QColor(122, 177, 236), QColor(66, 134, 208), kAccentDark, Qt::white, 40};
    }
    return {QColor(196, 210, 226), QColor(180, 196, 214), QColor(162, 178, 197),
            QColor(240, 244, 248), 14};
  }
  if (row == kSkinRowNormal) {
    return {Qt::white, QColor(236, 241, 246), QColor(196, 206, 218), glyph, 26};
  }
  if (row == kSkinRowHot && tone == ButtonTone::kDanger) {
    return {QColor(255, 243, 232), QColor(253, 219, 186), kSun, kSunDark, 30};
  }
  if (row == kSkinRowHot) {
    return {QColor(238, 245, 253), QColor(208, 226, 247), kAccentLight,
            tone == ButtonTone::kFilled ? kLeafDark : kAccentDark, 30};
  }
  return {QColor(247, 248, 250),
          QColor(240, 243, 246),
          QColor(218, 224, 231),
          QColor(150, 161, 174),
          10,
          0.7};
}

QImage DrawButton(const GlyphSource& glyphs, const ButtonArt& art, int row) {
  const int size = kSkinButtonSize;
  QImage image(size, size, QImage::Format_RGB32);
  {
    QPainter bg(&image);
    for (int y = 0; y < size; ++y) {
      bg.fillRect(0, y, size, 1, ToolbarColorAt(kSkinToolbarButtonTop + y));
    }
  }
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const FaceLook look = LookFor(art.tone, row);
  // The face covers columns and rows 0..27 (0..23 across when narrow) so a 16-pixel glyph sits
  // in its exact middle; the last column and row hold its shadow.
  const int faceW = art.narrow ? kSkinNarrowButtonW - 1 : size - 1;
  const QRectF face(0.5, 0.5, faceW - 1, size - 2);
  p.setPen(QPen(QColor(20, 36, 56, look.shadowAlpha), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(face.translated(0.6, 0.9), 6, 6);
  QLinearGradient fill(face.topLeft(), face.bottomLeft());
  fill.setColorAt(0, look.top);
  fill.setColorAt(1, look.bottom);
  p.setPen(QPen(look.border, 1));
  p.setBrush(fill);
  p.drawRoundedRect(face, 6, 6);
  // A thin light line under the top edge gives the face a little lift.
  if (row != kSkinRowDisabled) {
    p.setPen(QPen(QColor(255, 255, 255, art.tone == ButtonTone::kMenu ? 70 : 200), 1));
    p.drawLine(QPointF(5, 1.5), QPointF(faceW - 5, 1.5));
  }
  const QImage glyph =
      glyphs.Render(art.icon, look.glyph, kGlyphSize, glyphs.SharpestShift(art.icon, kGlyphSize));
  p.setOpacity(look.glyphOpacity);
  p.drawImage((faceW - kGlyphSize) / 2, (size - 1 - kGlyphSize) / 2, glyph);
  return image;
}

// ---------------------------------------------------------------------------------------------
// Tool-window frames and their close buttons

struct FrameLook {
  QColor border;     // the outer line of the whole frame
  QColor highlight;  // the caption's top inner line
  QColor captionTop;
  QColor captionBottom;
  QColor separator;  // under the caption
  QColor side;       // the side and bottom borders
  QColor innerEdge;  // where the borders meet the window's content
  QColor closeFace;
  QColor closeFaceLight;
  QColor closeBorder;
  QColor closeMark;  // the close mark shown on the caption when the button is not lit
};

const FrameLook kActiveLook = {
    .border = kAccentDark,
    .highlight = QColor(130, 180, 232),
    .captionTop = QColor(74, 138, 207),
    .captionBottom = QColor(44, 103, 170),
    .separator = QColor(34, 86, 145),
    .side = QColor(52, 113, 182),
    .innerEdge = QColor(36, 88, 148),
    .closeFace = kSun,
    .closeFaceLight = kSunLight,
    .closeBorder = kSunDark,
    .closeMark = QColor(255, 255, 255, 150),
};

// Muted slate; the close button stays warm but quieter.
const FrameLook kInactiveLook = {
    .border = QColor(102, 116, 132),
    .highlight = QColor(188, 197, 208),
    .captionTop = QColor(160, 171, 184),
    .captionBottom = QColor(132, 145, 160),
    .separator = QColor(114, 127, 142),
    .side = QColor(140, 152, 166),
    .innerEdge = QColor(116, 129, 144),
    .closeFace = QColor(214, 148, 96),
    .closeFaceLight = QColor(232, 176, 130),
    .closeBorder = QColor(178, 112, 62),
    .closeMark = QColor(255, 255, 255, 120),
};

QColor CaptionColorAt(const FrameLook& look, int y) {
  if (y == 0) return look.border;
  if (y == 1) return look.highlight;
  if (y == kSkinCaptionH - 1) return look.separator;
  return Mix(look.captionTop, look.captionBottom, (y - 2) / double(kSkinCaptionH - 4));
}

// The close button's place in the caption's right end.
const QRectF kCloseInEnd(0, kSkinCloseTop, kSkinCloseA.W, kSkinCloseA.H);

void DrawCross(QPainter& p, const QPointF& centre, double half, double width, const QColor& color) {
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
  p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

// A whole 100 x 100 frame: the pieces of the set are cut out of it where the layout says.
QImage DrawFrameSet(const FrameLook& look) {
  const int n = kSkinFrameSize;
  QImage image(n, n, QImage::Format_RGB32);
  image.fill(QColor(244, 246, 249));  // the window's content, never cut
  QPainter p(&image);
  for (int y = 0; y < kSkinCaptionH; ++y) p.fillRect(0, y, n, 1, CaptionColorAt(look, y));
  // A bevel at the caption's left and right inner columns.
  for (int y = 1; y < kSkinCaptionH - 1; ++y) {
    p.fillRect(1, y, 1, 1, Mix(CaptionColorAt(look, y), Qt::white, 0.18));
    p.fillRect(n - 2, y, 1, 1, Mix(CaptionColorAt(look, y), Qt::black, 0.1));
  }
  const int s = kSkinFrameSide;
  const int b = kSkinFrameBottom;
  const int below = kSkinCaptionH;
  p.fillRect(0, below, s, n - below, look.side);
  p.fillRect(n - s, below, s, n - below, look.side);
  p.fillRect(0, n - b, n, b, look.side);
  p.fillRect(s - 1, below, 1, n - below - b + 1, look.innerEdge);
  p.fillRect(n - s, below, 1, n - below - b + 1, look.innerEdge);
  p.fillRect(s - 1, n - b, n - 2 * s + 2, 1, look.innerEdge);
  // The caption casts a short shade down the sides: this is what the side tops carry.
  for (int y = 0; y < 3; ++y) {
    const QColor shade = Mix(look.side, look.separator, 0.6 - 0.2 * y);
    p.fillRect(1, below + y, s - 2, 1, shade);
    p.fillRect(n - s + 1, below + y, s - 2, 1, shade);
  }
  p.fillRect(0, 0, 1, n, look.border);
  p.fillRect(n - 1, 0, 1, n, look.border);
  p.fillRect(0, n - 1, n, 1, look.border);
  p.fillRect(0, 0, n, 1, look.border);
  // The close button's mark, always visible; the lit button covers it under the mouse.
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF endOrigin(n - 20, 0);
  DrawCross(p, endOrigin + kCloseInEnd.center(), 3.5, 1.6, look.closeMark);
  return image;
}

QImage DrawCloseButton(const FrameLook& look) {
  // Drawn over the caption's right end so that its corners match it.
  QImage end = DrawFrameSet(look).copy(kSkinFrameSize - 20, 0, 20, kSkinCaptionH);
  QPainter p(&end);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF face = kCloseInEnd.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(face.topLeft(), face.bottomLeft());
  fill.setColorAt(0, look.closeFaceLight);
  fill.setColorAt(1, look.closeFace);
  p.setPen(QPen(look.closeBorder, 1));
  p.setBrush(fill);
  p.drawRoundedRect(face, 4, 4);
  DrawCross(p, kCloseInEnd.center(), 3.5, 1.8, Qt::white);
  return end.copy(kCloseInEnd.toRect());
}

// ---------------------------------------------------------------------------------------------
// Progress window and bar

QColor ProgressColorAt(int y) {
  const int h = kSkinProgressH;
  if (y == 0 || y == h - 1) return QColor(120, 138, 158);
  if (y == 1) return kAccentLight;
  if (y <= 4) return kAccent;
  if (y == 5) return kAccentDark;
  if (y == 6) return Qt::white;
  return Mix(QColor(252, 252, 250), QColor(232, 238, 245), (y - 7) / double(h - 9));
}

enum class ProgressSlice { kLeftEnd, kTile, kRightEnd };

QImage ProgressPiece(ProgressSlice part) {
  const int w = kSkinProgressTile.W;
  QImage image(w, kSkinProgressH, QImage::Format_RGB32);
  QPainter p(&image);
  for (int y = 0; y < kSkinProgressH; ++y) p.fillRect(0, y, w, 1, ProgressColorAt(y));
  if (part == ProgressSlice::kTile) return image;
  // A rim and a highlight inside it, like the toolbar's ends.
  const bool left = part == ProgressSlice::kLeftEnd;
  const int outer = left ? 0 : w - 1;
  const int inner = left ? 1 : w - 2;
  p.fillRect(outer, 0, 1, kSkinProgressH, ProgressColorAt(0));
  for (int y = 6; y < kSkinProgressH - 1; ++y) {
    p.fillRect(inner, y, 1, 1, Mix(ProgressColorAt(y), Qt::white, 0.7));
  }
  return image;
}

// The bar, 30 long so its middle 10 are the straight tile, drawn on the background it lies on.
QImage DrawBar(bool full) {
  const int w = 3 * kSkinBarFullTile.W;
  const int h = kSkinBarH;
  QImage image(w, h, QImage::Format_RGB32);
  {
    QPainter bg(&image);
    for (int y = 0; y < h; ++y) bg.fillRect(0, y, w, 1, ProgressColorAt(kSkinProgressBarY + y));
  }
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A sunken track: darker at the top, where the light does not reach.
  const QRectF track(0.5, 0.5, w - 1, h - 1);
  QLinearGradient trackFill(track.topLeft(), track.bottomLeft());
  trackFill.setColorAt(0, QColor(204, 213, 224));
  trackFill.setColorAt(0.35, QColor(222, 229, 237));
  trackFill.setColorAt(1, QColor(236, 241, 246));
  p.setPen(QPen(QColor(170, 183, 199), 1));
  p.setBrush(trackFill);
  // Radii that keep the ends' curves inside the 10-pixel end pieces: the tile stays straight.
  p.drawRoundedRect(track, 8.5, 8.5);
  p.setPen(QPen(QColor(60, 80, 104, 40), 1));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(8, 1.5), QPointF(w - 8, 1.5));
  if (!full) return image;
  const QRectF fill(2.5, 2.5, w - 5, h - 5);
  QLinearGradient fillColor(fill.topLeft(), fill.bottomLeft());
  fillColor.setColorAt(0, QColor(120, 178, 238));
  fillColor.setColorAt(0.5, QColor(62, 130, 204));
  fillColor.setColorAt(1, kAccent);
  p.setPen(QPen(kAccentDark, 1));
  p.setBrush(fillColor);
  p.drawRoundedRect(fill, 6.5, 6.5);
  // Soft diagonal stripes every 10 pixels, so they run on across the repeated tiles.
  p.save();
  QPainterPath inside;
  inside.addRoundedRect(fill.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  p.setClipPath(inside);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 30));
  for (int x = -20; x < w + 20; x += 10) {
    QPolygonF stripe;
    stripe << QPointF(x, h) << QPointF(x + 5, h) << QPointF(x + 5 + h, 0) << QPointF(x + h, 0);
    p.drawPolygon(stripe);
  }
  p.restore();
  p.setPen(QPen(QColor(255, 255, 255, 110), 1, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(7, 4), QPointF(w - 7, 4));
  return image;
}

// ---------------------------------------------------------------------------------------------
// Magnifying glass arm

const QColor kArmBorder(34, 50, 66);
const QColor kArmMark(176, 194, 214);

QPainterPath TextPath(const QString& text, int pixelSize, const QRectF& centreIn) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixelSize);
  font.setBold(true);
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF box = path.boundingRect();
  return path.translated(centreIn.center() - box.center());
}

// A zoom button for zoom 2 or 3, the close button for zoom 0; lit is the look shown under the
// mouse (and for the current zoom).
void DrawArmButton(QPainter& p, const Rect& place, int zoom, bool lit) {
  const QRectF r(place.X + 0.5, place.Y + 0.5, place.W - 1, place.H - 1);
  const bool close = zoom == 0;
  if (lit) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, close ? kSunLight : QColor(110, 170, 234));
    fill.setColorAt(1, close ? kSunDark : kAccent);
    p.setPen(QPen(close ? QColor(255, 204, 150) : QColor(150, 196, 244), 1));
    p.setBrush(fill);
  } else {
    p.setPen(QPen(QColor(255, 255, 255, 34), 1));
    p.setBrush(QColor(255, 255, 255, 18));
  }
  p.drawRoundedRect(r, 4.5, 4.5);
  const QColor mark = lit ? QColor(Qt::white) : kArmMark;
  if (close) {
    DrawCross(p, r.center(), 3.5, 1.8, mark);
    return;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(mark);
  p.drawPath(TextPath(QString::number(zoom) + QChar(0x00D7), 11, r.adjusted(0, 0, 0, 0.5)));
}

QImage DrawGlassArm(bool lit) {
  const int w = kSkinGlassArmW;
  const int h = kSkinGlassArmH;
  QImage image(w, h, QImage::Format_RGB32);
  // Outside the rounded corners: the border colour, so a window region a pixel off still
  // shows no stray light pixels.
  image.fill(kArmBorder);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body(0.5, 0.5, w - 1, h - 1);
  const double radius = kSkinGlassArmCorner / 2.0;
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, QColor(88, 112, 138));
  fill.setColorAt(0.45, QColor(62, 84, 107));
  fill.setColorAt(1, QColor(45, 63, 82));
  p.setPen(QPen(kArmBorder, 1));
  p.setBrush(fill);
  p.drawRoundedRect(body, radius, radius);
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.drawLine(QPointF(radius, 1.5), QPointF(w - radius, 1.5));

  // Finger ridges in the middle: the place to hold and drag the glass.
  const double ridgeMid = (kSkinGlassZoom3OnArm.Right() + kSkinGlassCloseOnArm.X) / 2.0;
  for (int i = -4; i <= 4; ++i) {
    const double x = std::floor(ridgeMid) + 4 * i + 0.5;
    p.setPen(QPen(QColor(24, 36, 50, 200), 1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, 10), QPointF(x, 22));
    p.setPen(QPen(QColor(150, 172, 196, 120), 1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + 1, 10), QPointF(x + 1, 22));
  }

  DrawArmButton(p, kSkinGlassZoom2OnArm, 2, lit);
  DrawArmButton(p, kSkinGlassZoom3OnArm, 3, lit);
  DrawArmButton(p, kSkinGlassCloseOnArm, 0, lit);
  p.end();

  // The resize grip: ridges across the lower-right triangle, pixel by pixel so they stay sharp
  // and never stray outside the part that answers to the mouse.
  const Rect& g = kSkinGlassGripSquare;
  for (int y = g.Y; y < g.Bottom(); ++y) {
    for (int x = g.X; x < g.Right(); ++x) {
      if (!SkinPointOnGlassGrip(x, y)) continue;
      const int k = x + y - kSkinGlassGripSum - 2;
      if (k < 0 || k > 9) continue;
      if (k % 4 == 0) image.setPixelColor(x, y, QColor(176, 196, 218));
      if (k % 4 == 1) image.setPixelColor(x, y, QColor(24, 36, 50));
    }
  }
  return image;
}

// ---------------------------------------------------------------------------------------------
// The atlas

QImage DrawAtlas(const GlyphSource& glyphs) {
  QImage atlas(kSkinW, kSkinH, QImage::Format_RGB32);
  atlas.fill(kAtlasFill);
  QPainter p(&atlas);
  auto put = [&](const Rect& r, const QImage& image, int sx = 0, int sy = 0) {
    p.drawImage(QPoint(r.X, r.Y), image, QRect(sx, sy, r.W, r.H));
  };

  for (int c = 0; c < kSkinButtonColumns; ++c) {
    for (int row = 0; row < 3; ++row)
      put(SkinButton(c, row), DrawButton(glyphs, kButtonArt[c], row));
  }

  put(kSkinToolbarLeft, ToolbarEnd(true));
  put(kSkinToolbarTile, ToolbarStrip(kSkinToolbarTile.W));
  put(kSkinToolbarRight, ToolbarEnd(false));

  for (int set = 0; set < 2; ++set) {
    const FrameLook& look = set == 0 ? kActiveLook : kInactiveLook;
    const int x0 = set == 0 ? kSkinFrameSetAX : kSkinFrameSetBX;
    put(SkinFrameArea(x0), DrawFrameSet(look));
    put(set == 0 ? kSkinCloseA : kSkinCloseB, DrawCloseButton(look));
  }

  put(kSkinProgressLeft, ProgressPiece(ProgressSlice::kLeftEnd));
  put(kSkinProgressTile, ProgressPiece(ProgressSlice::kTile));
  put(kSkinProgressRight, ProgressPiece(ProgressSlice::kRightEnd));
  for (int full = 0; full < 2; ++full) {
    const QImage bar = DrawBar(full == 1);
    put(full ? kSkinBarFullLeft : kSkinBarEmptyLeft, bar, 0);
    put(full ? kSkinBarFullTile : kSkinBarEmptyTile, bar, 10);
    put(full ? kSkinBarFullRight : kSkinBarEmptyRight, bar, 20);
  }

  put(kSkinGlassArm, DrawGlassArm(false));
  put(kSkinGlassArmLit, DrawGlassArm(true));
  return atlas;
}

// ---------------------------------------------------------------------------------------------
// Program icon

// Four pieces of one picture, the last one lifted and about to drop into its place.
QImage DrawIcon(int size) {
  QImage image = NewTransparent(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double k = size / 256.0;
  p.scale(k, k);
  const double cell = 76;
  const QPointF origin(24, 24);
  auto body = [&](int col, int row) {
    return QRectF(origin.x() + col * cell, origin.y() + row * cell, cell, cell);
  };
  // Neighbours share each edge: a tab out on one side is a blank in on the other.
  const QPainterPath pieces[4] = {
      PiecePath(body(0, 0), kFlat, kOut, kIn, kFlat),
      PiecePath(body(1, 0), kFlat, kFlat, kOut, kIn),
      PiecePath(body(0, 1), kOut, kIn, kFlat, kFlat),
      PiecePath(body(1, 1), kIn, kFlat, kFlat, kOut),
  };
  const QColor colors[4] = {kAccent, kLeaf, Mix(kInk, Qt::white, 0.2), kSun};
  // About 4 pixels at full size, never thinner than 1.2 pixels on the small icons.
  const double outline = std::max(4.0, 1.2 / k);
  QPainterPath placed;
  for (int i = 0; i < 3; ++i) placed = placed.united(pieces[i]);
  SoftShadow(p, placed, QPointF(0, 5), 6, 70);
  for (int i = 0; i < 3; ++i) {
    const QRectF r = pieces[i].boundingRect();
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, Mix(colors[i], Qt::white, 0.22));
    fill.setColorAt(1, colors[i]);
    p.setPen(QPen(kInk, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(pieces[i]);
  }
  // The empty place the last piece goes into.
  p.setPen(QPen(WithAlpha(kInk, 90), outline * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(WithAlpha(kInk, 60));
  p.drawPath(pieces[3]);
  // The lifted piece, below and to the right of its place, turned a little.
  p.save();
  const QPointF c = body(1, 1).center();
  p.translate(c + QPointF(36, 36));
  p.rotate(-10);
  p.translate(-c);
  SoftShadow(p, pieces[3], QPointF(6, 12), 8, 90);
  const QRectF r = pieces[3].boundingRect();
  QLinearGradient fill(r.topLeft(), r.bottomRight());
  fill.setColorAt(0, Mix(colors[3], Qt::white, 0.3));
  fill.setColorAt(1, colors[3]);
  p.setPen(QPen(kInk, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(pieces[3]);
  p.restore();
  return image;
}

// ---------------------------------------------------------------------------------------------
// Splash and about background
//
// The window lays four labels over it (top-left corners; each has a shadow label one pixel
// right and one or two lower):
//   L_Product  "Orvik Jigsaw"   at (30, 58),  bold, about 36 px high, red 255/82/43
//   L_Sub      "Kesu"           at (33, 106), bold, about 26 px high, red 186/82/43
//   L_Version  version text     at (33, 232), about 12 px high
//   L_Date     date text        at (33, 252), about 12 px high
// The areas (20, 44)-(300, 146) and (20, 224)-(280, 272) are kept free of drawing.

constexpr int kSplashW = 480;
constexpr int kSplashH = 300;

QImage DrawSplash() {
  QImage image(kSplashW, kSplashH, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, kSplashW * 0.4, kSplashH);
  bg.setColorAt(0, kPaper);
  bg.setColorAt(0.6, QColor(238, 244, 251));
  bg.setColorAt(1, QColor(218, 231, 246));
  p.fillRect(image.rect(), bg);

  // A few big, faint pieces at the edges, like a pattern on the table.
  p.setPen(Qt::NoPen);
  const struct {
    double x, y, angle;
    QColor color;
  } faint[3] = {{-18, -22, 18, WithAlpha(kAccent, 14)},
                {236, 306, -12, WithAlpha(kLeaf, 16)},
                {352, 318, 28, WithAlpha(kSun, 16)}};
  for (const auto& f : faint) {
    p.save();
    p.translate(f.x, f.y);
    p.rotate(f.angle);
    p.setBrush(f.color);
    p.drawPath(PiecePath(QRectF(-45, -45, 90, 90), kOut, kIn, kOut, kIn));
    p.restore();
  }

  // A 3 x 3 jigsaw of the landscape on the right, one piece lifted out of it.
  const double cell = 48;
  const QRectF picture(310, 50, 3 * cell, 3 * cell);
  // Each shared edge has one direction: a tab out of one piece is a blank in its neighbour.
  auto down = [](int r, int c) { return (r + c) % 2 ? kOut : kIn; };    // row r into r + 1
  auto across = [](int r, int c) { return (r + c) % 2 ? kIn : kOut; };  // column c into c + 1
  QPainterPath grid[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const QRectF body(picture.left() + c * cell, picture.top() + r * cell, cell, cell);
      const Side top = r == 0 ? kFlat : Side(-down(r - 1, c));
      const Side bottom = r == 2 ? kFlat : down(r, c);
      const Side left = c == 0 ? kFlat : Side(-across(r, c - 1));
      const Side right = c == 2 ? kFlat : across(r, c);
      grid[r][c] = PiecePath(body, top, right, bottom, left);
    }
  }
  const int liftR = 2, liftC = 2;
  QPainterPath whole;
  whole.addRect(picture);
  SoftShadow(p, whole, QPointF(0, 6), 7, 60);
  p.save();
  p.setClipPath(whole.subtracted(grid[liftR][liftC]));
  PaintLandscape(p, picture);
  p.restore();
  // The hole the lifted piece came from: the table shows through, shaded.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 212, 226));
  p.drawPath(grid[liftR][liftC].intersected(whole));
  p.setBrush(QColor(52, 73, 94, 50));
  p.drawPath(
      grid[liftR][liftC].intersected(whole).translated(0, 2).intersected(grid[liftR][liftC]));
  // Seams between the pieces.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (r == liftR && c == liftC) continue;
      p.drawPath(grid[r][c]);
    }
  }
  p.setPen(QPen(WithAlpha(kInk, 120), 1));
  p.drawRect(picture.adjusted(-0.5, -0.5, 0.5, 0.5));
  // The lifted piece, moved down and right and turned.
  const QPainterPath& lifted = grid[liftR][liftC];
  const QPointF centre = lifted.boundingRect().center();
  p.save();
  p.translate(centre + QPointF(6, 62));
  p.rotate(14);
  p.translate(-centre);
  SoftShadow(p, lifted, QPointF(5, 9), 7, 90);
  p.save();
  p.setClipPath(lifted);
  PaintLandscape(p, picture);
  p.restore();
  p.setPen(QPen(QColor(255, 255, 255, 220), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(lifted);
  p.restore();

  // A ribbon of the palette along the bottom edge.
  const QColor ribbon[4] = {kAccent, kLeaf, kSun, kInk};
  for (int i = 0; i < 4; ++i) {
    p.fillRect(QRectF(i * kSplashW / 4.0, kSplashH - 6, kSplashW / 4.0 + 1, 6), ribbon[i]);
  }
  p.fillRect(QRectF(0, kSplashH - 7, kSplashW, 1), QColor(255, 255, 255, 160));
  return image;
}

// ---------------------------------------------------------------------------------------------
// Quick-help mouse pictures

enum class MouseControl { kLeft, kRight, kWheel };

constexpr int kMouseW = 40;
constexpr int kMouseH = 56;

QImage DrawMouse(MouseControl lit) {
  QImage image = NewTransparent(kMouseW, kMouseH);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body(5.5, 7.5, 29, 46);
  QPainterPath shape;
  shape.addRoundedRect(body, 14.5, 16);
  const double mid = body.center().x();
  const double split = 24.5;

  // The cable, leaving the top and curling away.
  p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath cable(QPointF(mid, body.top()));
  cable.cubicTo(QPointF(mid, 2), QPointF(mid + 9, 5), QPointF(mid + 11, 1));
  p.drawPath(cable);

  QLinearGradient fill(body.topLeft(), body.bottomRight());
  fill.setColorAt(0, Qt::white);
  fill.setColorAt(1, QColor(222, 230, 239));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(shape);

  // The lit button: the part of the body above the split on its side.
  QPainterPath buttons;
  buttons.moveTo(body.left() - 1, split + 1.5);
  buttons.quadTo(QPointF(mid, split + 4), QPointF(body.right() + 1, split + 1.5));
  buttons.lineTo(body.right() + 1, body.top() - 1);
  buttons.lineTo(body.left() - 1, body.top() - 1);
  buttons.closeSubpath();
  if (lit != MouseControl::kWheel) {
    QPainterPath half;
    const double x0 = lit == MouseControl::kLeft ? body.left() - 1 : mid;
    half.addRect(QRectF(x0, body.top() - 1, body.width() / 2 + 1, split + 6 - body.top()));
    const QPainterPath button = shape.intersected(buttons).intersected(half);
    QLinearGradient litFill(body.topLeft(), QPointF(body.left(), split));
    litFill.setColorAt(0, kSunLight);
    litFill.setColorAt(1, kSun);
    p.setBrush(litFill);
    p.drawPath(button);
  }

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
  QPainterPath seam(QPointF(body.left() + 0.5, split + 1.5));
  seam.quadTo(QPointF(mid, split + 4), QPointF(body.right() - 0.5, split + 1.5));
  p.drawPath(seam);
  p.drawLine(QPointF(mid, body.top() + 0.5), QPointF(mid, split + 3.2));

  // The wheel sits across the middle seam.
  const QRectF wheel(mid - 3, 11.5, 6, 10);
  if (lit == MouseControl::kWheel) {
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(kSun, 70));
    p.drawRoundedRect(wheel.adjusted(-2.5, -2.5, 2.5, 2.5), 5, 5);
  }
  p.setPen(QPen(kInk, 1.3));
  p.setBrush(lit == MouseControl::kWheel ? kSun : QColor(236, 241, 246));
  p.drawRoundedRect(wheel, 3, 3);
  p.setPen(QPen(lit == MouseControl::kWheel ? QColor(255, 236, 210) : QColor(150, 162, 176), 1));
  for (int i = 0; i < 3; ++i) {
    const double y = wheel.top() + 3 + i * 2;
    p.drawLine(QPointF(wheel.left() + 1.8, y), QPointF(wheel.right() - 1.8, y));
  }

  p.setPen(QPen(kInk, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  // A soft highlight down the palm's left flank.
  p.setPen(QPen(QColor(255, 255, 255, 190), 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(body.adjusted(3, 4, -3, -4), 185 * 16, 45 * 16);
  return image;
}

// ---------------------------------------------------------------------------------------------

std::optional<QString> FindIconDir(const QString& given) {
  QStringList candidates;
  if (!given.isEmpty()) {
    candidates << given;
  } else {
    candidates << kDefaultIconDir << "/usr/share/bootstrap-icons"
               << "/usr/share/javascript/bootstrap-icons/svg"
               << "/usr/local/share/bootstrap-icons/svg";
  }
  for (const QString& dir : candidates) {
    bool complete = true;
    for (const ButtonArt& art : kButtonArt) {
      if (!QFile::exists(QDir(dir).filePath(QString(art.icon) + ".svg"))) complete = false;
    }
    if (complete) return dir;
  }
  return std::nullopt;
}

// The language list's flags, 31 x 22, for the languages the game ships.
QImage DrawFlag(const QString& language) {
  QImage flag(31, 22, QImage::Format_RGB888);
  QPainter p(&flag);
  if (language == "german") {
    const QColor stripes[] = {QColor(0, 0, 0), QColor(0xDD, 0, 0), QColor(0xFF, 0xCE, 0)};
    for (int i = 0; i < 3; ++i) p.fillRect(0, i * 22 / 3, 31, 22 - i * 22 / 3, stripes[i]);
    return flag;
  }
  // English: the Union Flag, drawn at this size without its finest offsets.
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(flag.rect(), QColor(0x01, 0x21, 0x69));
  p.setPen(QPen(Qt::white, 5));
  p.drawLine(QPointF(0, 0), QPointF(31, 22));
  p.drawLine(QPointF(31, 0), QPointF(0, 22));
  p.setPen(QPen(QColor(0xC8, 0x10, 0x2E), 1.6));
  p.drawLine(QPointF(0, 0), QPointF(31, 22));
  p.drawLine(QPointF(31, 0), QPointF(0, 22));
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(12, 0, 7, 22, Qt::white);
  p.fillRect(0, 8, 31, 6, Qt::white);
  p.fillRect(14, 0, 3, 22, QColor(0xC8, 0x10, 0x2E));
  p.fillRect(0, 9, 31, 4, QColor(0xC8, 0x10, 0x2E));
  return flag;
}

bool Save(const QImage& image, const QDir& out, const QString& name) {
  const QString path = out.filePath(name);
  if (!image.save(path, name.endsWith(".bmp") ? "BMP" : "PNG")) {
    std::fprintf(stderr, "orvik-skin: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

int Run(int argc, char** argv) {
  QString iconOption;
  QString outDir;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == "--icons" && i + 1 < argc) {
      iconOption = QString::fromLocal8Bit(argv[++i]);
    } else if (!arg.startsWith("--") && outDir.isEmpty()) {
      outDir = arg;
    } else {
      outDir.clear();
      break;
    }
  }
  if (outDir.isEmpty()) {
    std::fprintf(stderr, "usage: orvik-skin [--icons DIR] OUTDIR\n");
    return 2;
  }
  const std::optional<QString> iconDir = FindIconDir(iconOption);
  if (!iconDir) {
    std::fprintf(stderr,
                 "orvik-skin: bootstrap-icons SVGs not found in %s (install the "
                 "bootstrap-icons package or pass --icons DIR)\n",
                 iconOption.isEmpty() ? kDefaultIconDir : qPrintable(iconOption));
    return 2;
  }
  const QDir out(outDir);
  if (!out.mkpath(".")) {
    std::fprintf(stderr, "orvik-skin: cannot create %s\n", qPrintable(outDir));
    return 2;
  }
  const GlyphSource glyphs(*iconDir);
  bool ok = Save(DrawAtlas(glyphs).convertToFormat(QImage::Format_RGB888), out, "skin.png");
  ok = ok && Save(DrawIcon(256), out, "orvik-kesu.png");
  for (int size : {48, 64, 128}) {
    ok = ok && Save(DrawIcon(size), out, QString("orvik-kesu-%1.png").arg(size));
  }
  ok = ok && Save(DrawSplash().convertToFormat(QImage::Format_RGB888), out, "splash.png");
  ok = ok && Save(DrawMouse(MouseControl::kLeft), out, "mouse_left.png");
  ok = ok && Save(DrawMouse(MouseControl::kRight), out, "mouse_right.png");
  ok = ok && Save(DrawMouse(MouseControl::kWheel), out, "mouse_wheel.png");
  for (const QString language : {"english", "german"}) {
    ok = ok && Save(DrawFlag(language), out, language + ".bmp");
  }
  return ok ? 0 : 2;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  return orvik::Run(argc, argv);
}
