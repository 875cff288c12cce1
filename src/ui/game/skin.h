// The program's own look, cut from one atlas picture built into the program: the toolbar
// buttons in their three looks, the toolbar background, the tool windows' frames and close
// buttons, the progress window and bar, and the magnifying glass's arm.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include "game/skin_layout.h"
#include "image/rect.h"

class QPainter;

namespace orvik {

class Skin {
 public:
  explicit Skin(QImage atlas);
  // The atlas built into the program, read once.
  static const Skin& BuiltIn();

  bool IsNull() const { return atlas_.isNull(); }
  QImage Cut(const Rect& r) const;

  // A toolbar button's picture in a look (normal, hot or disabled), the left `width` columns.
  QPixmap Button(int column, SkinButtonRow look, int width = kSkinButtonSize) const;
  // The toolbar's background for a toolbar `width` wide: tiles from x = 0, the ends over them.
  QImage ToolbarBackground(int width) const;
  // The progress window's background and its bar (full or empty), `length` wide.
  QImage ProgressBackground(int width) const;
  QImage ProgressBar(int length, bool full) const;
  // A tool window's close button, in the active (A) or inactive (B) look.
  QPixmap CloseButton(bool active) const;

 private:
  // Left end, then tiles every tile width from x = tile width, then the right end at the far
  // side: the progress pieces.
  QImage EndsAndTiles(int width, const Rect& left, const Rect& tile, const Rect& right) const;

  QImage atlas_;
};

// The pictures a tool window's frame is drawn from, for its size, in both looks.
struct FrameImages {
  QImage Left;     // 4 x (height - 26) below the caption
  QImage Caption;  // width x 22
  QImage Right;
  QImage Bottom;  // width x 4
};
struct FrameSets {
  FrameImages A;  // active
  FrameImages B;  // inactive
};

// Cuts the frame pictures for a window of w x h; with captionOnly only the caption bar is made
// again (its text changed).
void PaintFrameImages(const Skin& skin, FrameSets& sets, int w, int h, bool captionOnly,
                      const QString& caption);
void DrawFrame(QPainter& p, int w, int h, bool active, const FrameSets& sets);

// Whether (x, y) lies in r; the tool windows' zones and buttons are tested with it.
inline bool PointInRect(int x, int y, const Rect& r) {
  return r.Contains(x, y);
}

}  // namespace orvik
