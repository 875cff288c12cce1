/*
 * Cuts the skin's pictures out of one atlas image and builds wider pictures from end pieces and
 * repeated tiles. Plain cuts are copies of atlas rectangles; the toolbar, progress background and
 * bar are painted as tiles with the ends over or beside them. PaintFrameImages builds caption,
 * bottom and side strips for both frame looks at one window size, stretching the middle pieces.
 * DrawFrame only places strips made earlier, so they must have been made for the same w and h.
 */
#include "game/skin.h"

#include <QFont>
#include <QPainter>

namespace orvik {
namespace {

QRect ToQRect(const Rect& r) {
  return QRect(r.X, r.Y, r.W, r.H);
}

}  // namespace

Skin::Skin(QImage atlas) : atlas_(std::move(atlas)) {}

const Skin& Skin::BuiltIn() {
  // The atlas is read on the first call only, and converted to 24-bit RGB like the images painted
  // from its pieces.
  static const Skin skin(QImage(":/art/skin.png").convertToFormat(QImage::Format_RGB888));
  return skin;
}

QImage Skin::Cut(const Rect& r) const {
  return atlas_.copy(ToQRect(r));
}

QPixmap Skin::Button(int column, SkinButtonRow look, int width) const {
  Rect r = SkinButton(column, look);
  // Wider requests are capped at the picture's 29 columns; a narrower width, such as 25, keeps the
  // left columns.
  r.W = std::min(width, r.W);
  return QPixmap::fromImage(Cut(r));
}

QImage Skin::ToolbarBackground(int width) const {
  QImage out(std::max(width, 1), kSkinToolbarH, QImage::Format_RGB888);
  QPainter p(&out);
  const QImage tile = Cut(kSkinToolbarTile);
  // Tiles start at x = 0 and the ends then cover the first and last 10 pixels; for a width of 230,
  // tiles go at 0, 50, …, 200 and the right end at 220.
  for (int x = 0; x < width; x += kSkinToolbarTile.W) p.drawImage(x, 0, tile);
  p.drawImage(0, 0, Cut(kSkinToolbarLeft));
  p.drawImage(width - kSkinToolbarRight.W, 0, Cut(kSkinToolbarRight));
  return out;
}

QImage Skin::EndsAndTiles(int width, const Rect& left, const Rect& tile, const Rect& right) const {
  // The height comes from the left end, so the tile and the right end should be just as high.
  QImage out(std::max(width, 1), left.H, QImage::Format_RGB888);
  QPainter p(&out);
  p.drawImage(0, 0, Cut(left));
  const QImage t = Cut(tile);
  // k starts at 1 because the left end fills the first tile width. Width 230 with 10-pixel tiles
  // draws tiles at 10 through 220, and the right end also lands at 220.
  for (int k = 1; k < width / tile.W; ++k) p.drawImage(k * tile.W, 0, t);
  p.drawImage(width - right.W, 0, Cut(right));
  return out;
}

QImage Skin::ProgressBackground(int width) const {
  return EndsAndTiles(width, kSkinProgressLeft, kSkinProgressTile, kSkinProgressRight);
}

QImage Skin::ProgressBar(int length, bool full) const {
  return full ? EndsAndTiles(length, kSkinBarFullLeft, kSkinBarFullTile, kSkinBarFullRight)
              : EndsAndTiles(length, kSkinBarEmptyLeft, kSkinBarEmptyTile, kSkinBarEmptyRight);
}

QPixmap Skin::CloseButton(bool active) const {
  return QPixmap::fromImage(Cut(active ? kSkinCloseA : kSkinCloseB));
}

void PaintFrameImages(const Skin& skin, FrameSets& sets, int w, int h, bool captionOnly,
                      const QString& caption) {
  for (const bool active : {true, false}) {
    FrameImages& f = active ? sets.A : sets.B;
    const SkinFrameSet& set = active ? kSkinFrameA : kSkinFrameB;
    f.Caption = QImage(std::max(w, 1), kSkinCaptionH, QImage::Format_RGB888);
    {
      QPainter p(&f.Caption);
      // The middle is stretched over x 10 to w - 20 under the 10-wide left end and the 20-wide
      // right end; for w = 200 it spans 10 to 179 and the right end starts at 180.
      p.drawImage(QRect(10, 0, w - 30, kSkinCaptionH), skin.Cut(set.CaptionMiddle));
      p.drawImage(0, 0, skin.Cut(set.CaptionLeft));
      p.drawImage(w - set.CaptionRight.W, 0, skin.Cut(set.CaptionRight));
      QFont font = p.font();
      font.setPointSize(8);
      font.setBold(true);
      p.setFont(font);
      p.setPen(Qt::white);
      // The text is clipped 20 pixels short of the right edge, so it never runs under the close
      // button.
      p.setClipRect(0, 0, w - kSkinCloseFromRight, kSkinCaptionH);
      p.drawText(QRect(kSkinCaptionTextX, kSkinCaptionTextY, w, kSkinCaptionH),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
    // With captionOnly the bottom and side strips keep the images from the last full call.
    if (captionOnly) continue;
    // The sides fill what the caption and bottom leave: for h = 300 that is 300 - 22 - 4 = 274,
    // and never less than 1.
    const int sideH = std::max(h - kSkinCaptionH - kSkinFrameBottom, 1);
    f.Bottom = QImage(std::max(w, 1), kSkinFrameBottom, QImage::Format_RGB888);
    {
      QPainter p(&f.Bottom);
      p.drawImage(QRect(10, 0, w - 20, kSkinFrameBottom), skin.Cut(set.BottomMiddle));
      p.drawImage(0, 0, skin.Cut(set.BottomLeft));
      p.drawImage(w - set.BottomRight.W, 0, skin.Cut(set.BottomRight));
    }
    auto side = [&](const Rect& top, const Rect& middle) {
      QImage s(kSkinFrameSide, sideH, QImage::Format_RGB888);
      QPainter p(&s);
      // The middle piece is stretched over the whole height, then the 5-row top piece is drawn
      // over its start.
      p.drawImage(QRect(0, 0, kSkinFrameSide, sideH), skin.Cut(middle));
      p.drawImage(0, 0, skin.Cut(top));
      return s;
    };
    f.Left = side(set.LeftSideTop, set.LeftSide);
    f.Right = side(set.RightSideTop, set.RightSide);
  }
}

void DrawFrame(QPainter& p, int w, int h, bool active, const FrameSets& sets) {
  // Set A is drawn when active, B when not: the caption at the top, the bottom at h - 4, and the
  // sides below the caption at x 0 and w - 4.
  const FrameImages& f = active ? sets.A : sets.B;
  p.drawImage(0, 0, f.Caption);
  p.drawImage(0, h - kSkinFrameBottom, f.Bottom);
  p.drawImage(0, kSkinCaptionH, f.Left);
  p.drawImage(w - kSkinFrameSide, kSkinCaptionH, f.Right);
}

}  // namespace orvik
