/*
 * Shows the engine's window buffer in a widget and hands mouse input to the caller's callbacks in
 * board coordinates, which are screen pixels. BoardPoint, WidgetPoint and WidgetRect convert
 * between those and the widget's units by ScreenPixelRatio, so painting and input agree on one
 * scale. The paint wraps the buffer's bytes in a picture, then draws the piece outline and the
 * rubber band's frame on top in board pixels. SetBand, ShowOutline and HideOutline only store the
 * mark and schedule repaints of the old and new areas. The widget keeps a reference to the buffer,
 * and its size follows the buffer only through BufferResized.
 */
#include "game/board_image.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>
#include <cstdio>

#include "core/play_controls.h"
#include "platform/qt_image.h"

namespace orvik {

// Each flag is tested on its own, so Ctrl with the left button held gives 4 | 8 = 12.
uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick) {
  uint8_t s = 0;
  if (modifiers & Qt::ShiftModifier) s |= kShiftKey;
  if (modifiers & Qt::AltModifier) s |= kAltKey;
  if (modifiers & Qt::ControlModifier) s |= kCtrlKey;
  if (buttons & Qt::LeftButton) s |= kLeftHeld;
  if (buttons & Qt::RightButton) s |= kRightHeld;
  if (buttons & Qt::MiddleButton) s |= kMiddleHeld;
  if (doubleClick) s |= kDoubleClick;
  return s;
}

// The -1 lets callers drop any other button, such as extra side buttons.
int EngineButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return -1;
  }
}

BoardImage::BoardImage(int window, const ImageBuffer& buffer, QWidget* parent)
    : QWidget(parent), window_(window), buffer_(buffer) {
  // Window 0 is I_Win1; any other number is I_Win2.
  setObjectName(window == 0 ? "I_Win1" : "I_Win2");
  setMouseTracking(true);
  // Every pixel comes from the buffer: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Sizes the widget to the buffer at once, before the first paint or layout.
  BufferResized();
}

void BoardImage::BufferResized() {
  // The max with 1 keeps the widget from collapsing to nothing while the buffer is empty.
  resize(std::max(ToUnits(buffer_.Width), 1), std::max(ToUnits(buffer_.Height), 1));
}

Point BoardImage::BoardPoint(QPointF widget) const {
  const double r = ScreenPixelRatio();
  // Floor rather than truncation, so a pointer dragged left of the widget gives -1 and not 0; at
  // ratio 2, widget x 10.3 gives 20.6 and so board 20.
  return {static_cast<int32_t>(std::floor(widget.x() * r)),
          static_cast<int32_t>(std::floor(widget.y() * r))};
}

QPoint BoardImage::WidgetPoint(Point board) const {
  const double r = ScreenPixelRatio();
  return {static_cast<int>(std::floor(board.X / r)), static_cast<int>(std::floor(board.Y / r))};
}

QRect BoardImage::WidgetRect(const Rect& board) const {
  const double r = ScreenPixelRatio();
  const int x0 = static_cast<int>(std::floor(board.X / r));
  const int y0 = static_cast<int>(std::floor(board.Y / r));
  // The end is summed in 64 bits and rounded up, so every partly covered unit counts: at ratio 2,
  // X 3 and W 4 give x0 = 1, x1 = ceil(3.5) = 4, width 3.
  const int x1 = static_cast<int>(std::ceil((int64_t{board.X} + board.W) / r));
  const int y1 = static_cast<int>(std::ceil((int64_t{board.Y} + board.H) / r));
  return {x0, y0, x1 - x0, y1 - y0};
}

void BoardImage::UpdateBoard(const Rect& board) {
  // An empty rectangle schedules nothing.
  if (!board.IsEmpty()) update(WidgetRect(board));
}

Size BoardImage::BoardSize() const {
  return ToPixels(Size{width(), height()});
}

void BoardImage::SetBand(const Rect& band) {
  // The old band is kept so that its frame is erased while the new one is drawn.
  const Rect old = band_;
  band_ = band;
  for (const Rect& r : {old, band}) {
    // Each rectangle is grown by a pixel on every side before its repaint.
    if (!r.IsEmpty()) UpdateBoard({r.X - 1, r.Y - 1, r.W + 2, r.H + 2});
  }
}

void BoardImage::ShowOutline(const Rect& at, const QImage& outline) {
  // Hiding first repaints the previous outline's area, so it does not stay on the board.
  HideOutline();
  outlineAt_ = at;
  outline_ = outline;
  UpdateBoard(at);
}

void BoardImage::HideOutline() {
  if (outlineAt_.IsEmpty()) return;
  // The area is scheduled before it is cleared; the paint comes later, when outlineAt_ is empty,
  // so the board shows through.
  UpdateBoard(outlineAt_);
  outlineAt_ = {};
  outline_ = QImage();
}

namespace {

// ORVIK_PAINT_TRACE=1 writes one line per board paint to standard error (the time in
// milliseconds and the rectangle): how the drag-speed figures are counted.
bool TracingPaints() {
  // Read once per run; setting the variable later has no effect.
  static const bool on = qEnvironmentVariableIsSet("ORVIK_PAINT_TRACE");
  return on;
}

}  // namespace

void BoardImage::paintEvent(QPaintEvent* event) {
  if (TracingPaints()) {
    const QRect r = event->rect();
    std::fprintf(stderr, "paint %lld %d %d %d %d\n",
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), r.x(), r.y(),
                 r.width(), r.height());
  }
  QPainter p(this);
  // With no buffer yet, the area is filled with the palette's dark colour.
  if (buffer_.Width <= 0 || buffer_.Bits == nullptr) {
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    return;
  }
  // The engine's own bytes, shown without a copy.
  DrawScreenPixels(
      p, QImage(buffer_.Bits, buffer_.Width, buffer_.Height, buffer_.Stride, QImage::Format_BGR888),
      event->rect());
  // The marks are drawn in board pixels too.
  p.scale(1 / ScreenPixelRatio(), 1 / ScreenPixelRatio());
  if (!outlineAt_.IsEmpty()) p.drawImage(outlineAt_.X, outlineAt_.Y, outline_);
  if (!band_.IsEmpty()) {
    // The band's frame: a dotted maroon line that stays visible on any picture.
    QPen pen(QColor(128, 0, 0), 1, Qt::DotLine);
    p.setPen(pen);
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // One less than the band, because a 1-pixel-pen rectangle spans one pixel more than its width
    // and height.
    p.drawRect(band_.X, band_.Y, band_.W - 1, band_.H - 1);
  }
}

void BoardImage::mousePressEvent(QMouseEvent* event) {
  const int button = EngineButton(event->button());
  // Buttons the engine does not know, or a missing callback, drop the press.
  if (button < 0 || !OnPress) return;
  const Point at = BoardPoint(event->position());
  OnPress(window_, static_cast<uint8_t>(button), ShiftStateOf(event->modifiers(), event->buttons()),
          at.X, at.Y);
}

void BoardImage::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second press to the engine; its shift state says so.
  const int button = EngineButton(event->button());
  if (button < 0 || !OnPress) return;
  const Point at = BoardPoint(event->position());
  OnPress(window_, static_cast<uint8_t>(button),
          ShiftStateOf(event->modifiers(), event->buttons(), true), at.X, at.Y);
}

void BoardImage::mouseReleaseEvent(QMouseEvent* event) {
  const int button = EngineButton(event->button());
  if (button < 0 || !OnRelease) return;
  const Point at = BoardPoint(event->position());
  // Compared as delivered: the buttons still held after this one came up, and the keys.
  OnRelease(window_, static_cast<uint8_t>(button),
            ShiftStateOf(event->modifiers(), event->buttons()), at.X, at.Y);
}

// Mouse tracking is on, so moves arrive without a button held.
void BoardImage::mouseMoveEvent(QMouseEvent* event) {
  if (!OnMove) return;
  const Point at = BoardPoint(event->position());
  OnMove(window_, at.X, at.Y);
}

void BoardImage::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // Only the vertical wheel counts, and each event is one step whatever its size: 120 and 240 both
  // give one call with up true.
  if (delta == 0 || !OnWheel) return;
  OnWheel(window_, delta > 0, event->globalPosition().toPoint());
  event->accept();
}

}  // namespace orvik
