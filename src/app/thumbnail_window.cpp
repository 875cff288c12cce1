/*
 * TF_Small is a tool window that shows a scaled copy of the picture. SetupThumbnail keeps a
 * half-size smooth copy and a buffer of the same size, then sizes the window to a quarter of the
 * picture. RenderThumbnailBuffer scales the half-size copy into that buffer at the window's
 * current picture size, both after setup and after every frame resize. paintEvent copies the
 * buffer's top-left part below the caption. DragBounds passes the picture's size to
 * DragThumbnailFrame.
 */
#include "app/thumbnail_window.h"

#include <QPainter>

#include "app/platform/qt_image.h"
#include "board/windows/pockets.h"

namespace orvik {

TF_Small::TF_Small(const Skin& skin, QWidget* parent) : ToolWindow(skin, parent) {
  setObjectName("F_Small");
  // Before any picture is set, the window takes the smallest pocket view plus its frame.
  resize(kPocketMinView + kToolExtraW, kPocketMinView + kToolExtraH);
}

bool TF_Small::SetupThumbnail(const ImageBuffer& picture) {
  source_ = {picture.Width, picture.Height};
  // The floor of 1 gives a one-pixel picture a 1x1 half image instead of an empty one.
  const int32_t hw = std::max(picture.Width / 2, 1), hh = std::max(picture.Height / 2, 1);
  half_ = ToQImage(picture).scaled(hw, hh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // On failure, both the half image and the buffer are dropped, so render does nothing and paint
  // shows the dark fill.
  if (half_.isNull() || !CreateBuffer(prepared_, hw, hh)) {
    half_ = QImage();
    FreeBuffer(prepared_);
    return false;
  }
  // An 800x600 picture gives a 400x300 half copy and buffer, and a 200x150 picture area in the
  // window.
  resize(std::max(picture.Width / 4, 1) + kToolExtraW,
         std::max(picture.Height / 4, 1) + kToolExtraH);
  RenderThumbnailBuffer();
  update();
  return true;
}

Size TF_Small::PictureSize() const {
  return {width() - kToolExtraW, height() - kToolExtraH};
}

void TF_Small::RenderThumbnailBuffer() {
  if (prepared_.Bits == nullptr || half_.isNull()) return;
  const Size s = PictureSize();
  // The window may be larger than the buffer, so the drawn size is kept between 1 and the buffer's
  // size.
  const int w = std::clamp(s.W, 1, prepared_.Width), h = std::clamp(s.H, 1, prepared_.Height);
  QImage view(prepared_.Bits, prepared_.Width, prepared_.Height, prepared_.Stride,
              QImage::Format_BGR888);
  QPainter p(&view);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The half-size copy is scaled again only when the target size differs from its own.
  p.drawImage(QRect(0, 0, w, h),
              half_.width() == w && half_.height() == h
                  ? half_
                  : half_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Rect TF_Small::DragBounds(FrameZone zone, const Rect& window, const FrameDrag& drag) {
  return DragThumbnailFrame(zone, window, drag, source_);
}

void TF_Small::AfterFrameResize() {
  RenderThumbnailBuffer();
  update();
}

void TF_Small::paintEvent(QPaintEvent* event) {
  ToolWindow::paintEvent(event);
  QPainter p(this);
  const Size s = PictureSize();
  if (prepared_.Bits == nullptr) {
    // With no buffer, the picture area is filled with the palette's dark colour.
    p.fillRect(kToolBorder, kToolCaption, s.W, s.H, palette().color(QPalette::Dark));
    return;
  }
  const QImage view(prepared_.Bits, prepared_.Width, prepared_.Height, prepared_.Stride,
                    QImage::Format_BGR888);
  // The source rectangle is limited to the buffer, so the picture area beyond it keeps what
  // ToolWindow painted.
  p.drawImage(QPoint(kToolBorder, kToolCaption), view,
              QRect(0, 0, std::min(s.W, prepared_.Width), std::min(s.H, prepared_.Height)));
}

}  // namespace orvik
