// The thumbnail window (TF_Small): the whole picture of the game, scaled down, in a skinned
// tool window that moves when the picture is dragged and resizes by its frame, keeping the
// picture's proportions.
#pragma once

#include <QImage>
#include <QTimer>

#include "game/tool_window.h"
#include "image/image_buffer.h"

namespace orvik {

class TF_Small : public ToolWindow {
  Q_OBJECT
 public:
  TF_Small(const Skin& skin, QWidget* parent);

  // A game was opened: the prepared buffer for half the picture's size, the picture a
  // quarter of it.
  bool SetupThumbnail(const ImageBuffer& picture);
  // The picture, scaled to the window's picture size, into the prepared buffer.
  void RenderThumbnailBuffer();
  // The buffer the window shows from (the magnifying glass reads it too).
  const ImageBuffer& Prepared() const { return prepared_; }
  // The picture's size in the window.
  Size PictureSize() const;
  // The same in screen pixels: what the prepared buffer holds.
  Size PicturePixels() const;
  // Marks a place of the picture (picture pixels) with a frame that blinks a few times.
  void FlashPlace(const Rect& inPicture);
  bool Flashing() const { return flashesLeft_ > 0; }

 protected:
  Rect DragBounds(FrameZone zone, const Rect& window, const FrameDrag& drag) override;
  void AfterFrameResize() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The picture at the largest size the window shows it, and a view of it for the painter.
  ImageBuffer halfPicture_;
  QImage half_;
  ImageBuffer prepared_;
  Size source_;
  QTimer* flashTimer_;
  Rect flashPlace_;
  int flashesLeft_ = 0;  // shown while odd
};

}  // namespace orvik
