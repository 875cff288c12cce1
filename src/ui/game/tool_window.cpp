/*
 * Implements the frame behaviour the tool windows share. PaintFrames builds the skin's frame
 * images for both looks into sets_, which paintEvent draws, and copies them in screen pixels into
 * framesA_ and framesB_ for readers such as the magnifying glass. The mouse handlers keep two
 * states: a press on the close button arms it, and a release still over it hides the window. A
 * press anywhere else records the zone under the pointer, and each later move asks the subclass's
 * DragBounds for the new bounds. Subclasses learn of changes through AfterFrameResize,
 * LayoutContent and the std::function hooks.
 */
#include "game/tool_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

// Gives each edge the matching resize cursor; kNone, and any value not listed, gets the arrow.
Qt::CursorShape CursorFor(FrameZone zone) {
  switch (zone) {
    case FrameZone::kLeft:
    case FrameZone::kRight:
      return Qt::SizeHorCursor;
    case FrameZone::kTop:
    case FrameZone::kBottom:
      return Qt::SizeVerCursor;
    case FrameZone::kTopLeft:
    case FrameZone::kBottomRight:
      return Qt::SizeFDiagCursor;
    case FrameZone::kTopRight:
    case FrameZone::kBottomLeft:
      return Qt::SizeBDiagCursor;
    case FrameZone::kNone:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

ToolWindow::ToolWindow(const Skin& skin, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), skin_(skin) {
  // Mouse tracking delivers moves with no button held, which the hover cursor and the close button
  // need.
  setMouseTracking(true);
  // Qt does not erase the background before painting, so the paint handlers have to cover the
  // whole window.
  setAttribute(Qt::WA_OpaquePaintEvent);
  I_Close = Named(new QLabel(this), "I_Close");
  // The close picture lets mouse events pass through, so its clicks reach this window's handlers,
  // which test CloseButtonRect themselves.
  I_Close->setAttribute(Qt::WA_TransparentForMouseEvents);
  I_Close->resize(kSkinCloseA.W, kSkinCloseA.H);
  I_Close->hide();
}

Rect ToolWindow::Bounds() const {
  return ToRect(geometry());
}

void ToolWindow::SetBounds(const Rect& r) {
  setGeometry(r.X, r.Y, r.W, r.H);
}

void ToolWindow::SetCaption(const QString& caption) {
  // A changed caption rebuilds only the caption images and repaints only the caption bar's strip.
  if (caption == caption_) return;
  caption_ = caption;
  PaintFrames(true);
  update(0, 0, width(), kSkinCaptionH);
}

void ToolWindow::SetActiveLook(bool active) {
  if (active == active_) return;
  active_ = active;
  // A visible close button is redrawn in the new look and keeps its pressed offset.
  if (I_Close->isVisible()) ShowCloseButton(closePressed_);
  update();
}

void ToolWindow::HideCloseButton() {
  I_Close->hide();
}

void ToolWindow::ShowCloseButton(bool pressed) {
  I_Close->setPixmap(skin_.CloseButton(active_));
  const Rect r = CloseButtonRect(width());
  // Pressed, the button sinks one pixel right and down.
  I_Close->move(r.X + (pressed ? 1 : 0), r.Y + (pressed ? 1 : 0));
  I_Close->show();
}

void ToolWindow::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  DrawFrame(p, width(), height(), active_, sets_);
}

void ToolWindow::PaintFrames(bool captionOnly) {
  PaintFrameImages(skin_, sets_, width(), height(), captionOnly, caption_);
  // The glass shows the frames in screen pixels, as everything else it enlarges.
  const auto inPixels = [](const QImage& image) {
    // At a ratio of 1 the images are already in screen pixels and are used as they are.
    if (ScreenPixelRatio() == 1) return image;
    return image.scaled(ToPixels(image.width()), ToPixels(image.height()), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
  };
  for (const bool active : {true, false}) {
    const FrameImages& f = active ? sets_.A : sets_.B;
    std::array<ImageBuffer, 4>& out = active ? framesA_ : framesB_;
    FromQImage(out[kCaptionPicture], inPixels(f.Caption));
    // A caption-only repaint leaves the bottom, left and right pictures as they were.
    if (captionOnly) continue;
    FromQImage(out[kBottomPicture], inPixels(f.Bottom));
    FromQImage(out[kLeftPicture], inPixels(f.Left));
    FromQImage(out[kRightPicture], inPixels(f.Right));
  }
}

void ToolWindow::resizeEvent(QResizeEvent* event) {
  // The frames are rebuilt for the new size before the close button and the content are placed.
  PaintFrames(false);
  if (I_Close->isVisible()) ShowCloseButton(closePressed_);
  LayoutContent();
  QWidget::resizeEvent(event);
}

void ToolWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  press_ = last_ = at;
  lastScreen_ = event->globalPosition().toPoint();
  // A press on the close button starts no drag and sets no zone.
  if (CloseButtonRect(width()).Contains(at.x(), at.y())) {
    closePressed_ = true;
    ShowCloseButton(true);
    return;
  }
  zone_ = ZoneAt(at.x(), at.y(), width(), height());
  dragging_ = true;
}

void ToolWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint screen = event->globalPosition().toPoint();
  // With no button held this is only hover: it updates the resize cursor and shows the close
  // button exactly while the pointer is on it.
  if (!(event->buttons() & Qt::LeftButton)) {
    if (OnHover) OnHover();
    const QPoint at = event->position().toPoint();
    const bool onClose = CloseButtonRect(width()).Contains(at.x(), at.y());
    zone_ = ZoneAt(at.x(), at.y(), width(), height());
    setCursor(CursorFor(zone_));
    if (onClose) {
      ShowCloseButton(false);
    } else {
      HideCloseButton();
    }
    return;
  }
  // Moves that don't change the screen position are ignored.
  if (!dragging_ || screen == lastScreen_) return;
  lastScreen_ = screen;
  QPoint mapped = screen;
  if (MapScreenPoint) MapScreenPoint(mapped);
  // Read against the bounds asked for last: the window may not have arrived there yet.
  const QPoint at = mapped - geometry().topLeft();
  // Each move is computed from the current bounds and the press, the previous point and the
  // current point, all in window coordinates.
  const Rect before = Bounds();
  const Rect after = DragBounds(
      zone_, before, {{press_.x(), press_.y()}, {last_.x(), last_.y()}, {at.x(), at.y()}});
  if (after != before) SetBounds(after);
  // Only a change of size calls AfterFrameResize; a plain move does not.
  if (after.W != before.W || after.H != before.H) AfterFrameResize();
  last_ = at;
  if (after != before && OnFrameChanged) OnFrameChanged();
}

void ToolWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  // A release after a press on the close button closes the window only if the pointer is still on
  // the button, and it never reaches OnFrameReleased.
  if (closePressed_) {
    closePressed_ = false;
    HideCloseButton();
    const QPoint at = event->position().toPoint();
    if (CloseButtonRect(width()).Contains(at.x(), at.y())) {
      hide();
      if (OnClosed) OnClosed();
    }
    return;
  }
  if (OnFrameReleased) OnFrameReleased();
}

void ToolWindow::leaveEvent(QEvent* event) {
  // A pressed close button stays until the release decides.
  if (!closePressed_) HideCloseButton();
  QWidget::leaveEvent(event);
}

void ToolWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && OnActivation) OnActivation(isActiveWindow());
  QWidget::changeEvent(event);
}

void ToolWindow::keyPressEvent(QKeyEvent* event) {
  // An auto-repeated Space is ignored, so holding the key fires once; keys with no hook go on to
  // QWidget.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && OnSpace) {
    OnSpace();
  } else if (event->key() == Qt::Key_F1 && OnHelpKey) {
    OnHelpKey();
  } else {
    QWidget::keyPressEvent(event);
  }
}

}  // namespace orvik
