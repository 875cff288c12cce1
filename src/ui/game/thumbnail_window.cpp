/*
 * Keeps two buffers for the thumbnail. halfPicture_ holds the game picture halved once and is
 * viewed through the QImage half_; prepared_ has the same size and receives half_ scaled to the
 * window's current picture size in screen pixels from RenderThumbnailBuffer. paintEvent copies the
 * shown part of prepared_ into the window, or fills the area dark while there is no buffer.
 * SetupThumbnail has to run before anything is rendered, and resizes by the frame re-render
 * through AfterFrameResize. FlashPlace starts a timer that counts flashesLeft_ down and repaints
 * on each tick, and paintEvent draws the mark while the count is odd.
 */
#include "game/thumbnail_window.h"

#include <QPainter>

#include "board/windows/pockets.h"
#include "platform/qt_image.h"

namespace orvik {

TF_Small::TF_Small(const Skin& skin, QWidget* parent) : ToolWindow(skin, parent) {
  setObjectName("F_Small");
  resize(kPocketMinView + kToolExtraW, kPocketMinView + kToolExtraH);
  flashTimer_ = new QTimer(this);
  flashTimer_->setInterval(250);
  connect(flashTimer_, &QTimer::timeout, this, [this] {
    // The timer ticks every 250 ms, lowering the count by one and repainting each time; it stops
    // once the count reaches zero.
    if (--flashesLeft_ <= 0) flashTimer_->stop();
    update();
  });
}

void TF_Small::FlashPlace(const Rect& inPicture) {
  flashPlace_ = inPicture;
  // Starting at nine, the mark shows at 9, 7, 5, 3 and 1, which gives five blinks over nine ticks,
  // about 2.25 seconds.
  flashesLeft_ = 9;
  flashTimer_->start();
  update();
}

bool TF_Small::SetupThumbnail(const ImageBuffer& picture) {
  source_ = {picture.Width, picture.Height};
  // Straight from the game's picture, without a copy of it: a new game waits for this.
  half_ = QImage();
  if (!HalveBox(halfPicture_, picture) ||
      !CreateBuffer(prepared_, halfPicture_.Width, halfPicture_.Height)) {
    // If either buffer fails, both are freed and false is returned.
    FreeBuffer(halfPicture_);
    FreeBuffer(prepared_);
    return false;
  }
  half_ = QImage(halfPicture_.Bits, halfPicture_.Width, halfPicture_.Height, halfPicture_.Stride,
                 QImage::Format_BGR888);
  // The window starts at a quarter of the picture, at least one unit each way, plus the frame. For
  // example, a 1600x1200 picture gives 400x300 pixels of content, converted to units.
  resize(std::max(ToUnits(picture.Width / 4), 1) + kToolExtraW,
         std::max(ToUnits(picture.Height / 4), 1) + kToolExtraH);
  RenderThumbnailBuffer();
  update();
  return true;
}

Size TF_Small::PictureSize() const {
  return {width() - kToolExtraW, height() - kToolExtraH};
}

Size TF_Small::PicturePixels() const {
  return ToPixels(PictureSize());
}

void TF_Small::RenderThumbnailBuffer() {
  if (prepared_.Bits == nullptr || half_.isNull()) return;
  // In screen pixels, as the boards.
  const Size s = PicturePixels();
  // Clamped to the buffer, which is half the picture's size, so a window enlarged beyond that
  // draws only what the buffer holds.
  const int w = std::clamp(s.W, 1, prepared_.Width), h = std::clamp(s.H, 1, prepared_.Height);
  QImage view(prepared_.Bits, prepared_.Width, prepared_.Height, prepared_.Stride,
              QImage::Format_BGR888);
  QPainter p(&view);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // When the window's size equals the half picture exactly, the picture is drawn as it is, with no
  // scaling.
  p.drawImage(QRect(0, 0, w, h),
              half_.width() == w && half_.height() == h
                  ? half_
                  : half_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Rect TF_Small::DragBounds(FrameZone zone, const Rect& window, const FrameDrag& drag) {
  // Passes the picture's size in units, so the frame drag can keep the picture's proportions.
  return DragThumbnailFrame(zone, window, drag, {ToUnits(source_.W), ToUnits(source_.H)});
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
    p.fillRect(kToolBorder, kToolCaption, s.W, s.H, palette().color(QPalette::Dark));
    return;
  }
  QImage view(prepared_.Bits, prepared_.Width, prepared_.Height, prepared_.Stride,
              QImage::Format_BGR888);
  view.setDevicePixelRatio(ScreenPixelRatio());
  const Size px = PicturePixels();
  p.drawImage(QPoint(kToolBorder, kToolCaption), view,
              QRect(0, 0, std::min(px.W, prepared_.Width), std::min(px.H, prepared_.Height)));
  if (flashesLeft_ % 2 == 1 && source_.W > 0 && source_.H > 0) {
    // The place scaled as the picture is, never smaller than a mark one can see.
    const double fx = static_cast<double>(s.W) / source_.W,
                 fy = static_cast<double>(s.H) / source_.H;
    QRectF r(kToolBorder + flashPlace_.X * fx, kToolCaption + flashPlace_.Y * fy,
             std::max(flashPlace_.W * fx, 6.0), std::max(flashPlace_.H * fy, 6.0));
    p.setClipRect(kToolBorder, kToolCaption, s.W, s.H);
    // A 4-pixel black pen under a 2-pixel yellow one gives a yellow frame with dark edges, clipped
    // to the picture area.
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(r);
    p.setPen(QPen(QColor(255, 220, 0), 2));
    p.drawRect(r);
  }
}

}  // namespace orvik
