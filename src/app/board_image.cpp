#include "app/board_image.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>
#include <cstdio>

#include "core/play_controls.h"

namespace orvik {

uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick) {
  uint8_t s = 0;
  if (modifiers & Qt::ShiftModifier) s |= kShiftKey;
  if (modifiers & Qt::AltModifier) s |= kAltKey;
  if (modifiers & Qt::ControlModifier) s |= kCtrlKey;
  if (buttons & Qt::LeftButton) s |= 8;
  if (buttons & Qt::RightButton) s |= 16;
  if (buttons & Qt::MiddleButton) s |= 32;
  if (doubleClick) s |= 64;
  return s;
}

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
  setObjectName(window == 0 ? "I_Win1" : "I_Win2");
  setMouseTracking(true);
  // Every pixel comes from the buffer: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  BufferResized();
}

void BoardImage::BufferResized() {
  resize(std::max(buffer_.Width, 1), std::max(buffer_.Height, 1));
}

void BoardImage::SetBand(const Rect& band) {
  const Rect old = band_;
  band_ = band;
  for (const Rect& r : {old, band}) {
    if (!r.IsEmpty()) update(QRect(r.X - 1, r.Y - 1, r.W + 2, r.H + 2));
  }
}

namespace {

// ORVIK_PAINT_TRACE=1 writes one line per board paint to standard error (the time in
// milliseconds and the rectangle): how the drag-speed figures are counted.
bool TracingPaints() {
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
  if (buffer_.Width <= 0 || buffer_.Bits == nullptr) {
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    return;
  }
  // The engine's own bytes, shown without a copy.
  const QImage view(buffer_.Bits, buffer_.Width, buffer_.Height, buffer_.Stride,
                    QImage::Format_BGR888);
  const QRect r = event->rect() & view.rect();
  p.drawImage(r.topLeft(), view, r);
  if (!band_.IsEmpty()) {
    // The band's frame: a dotted maroon line that stays visible on any picture.
    QPen pen(QColor(128, 0, 0), 1, Qt::DotLine);
    p.setPen(pen);
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.drawRect(band_.X, band_.Y, band_.W - 1, band_.H - 1);
  }
}

void BoardImage::mousePressEvent(QMouseEvent* event) {
  const int button = EngineButton(event->button());
  if (button < 0 || !OnPress) return;
  const QPoint at = event->position().toPoint();
  OnPress(window_, static_cast<uint8_t>(button), ShiftStateOf(event->modifiers(), event->buttons()),
          at.x(), at.y());
}

void BoardImage::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second press to the engine; its shift state says so.
  const int button = EngineButton(event->button());
  if (button < 0 || !OnPress) return;
  const QPoint at = event->position().toPoint();
  OnPress(window_, static_cast<uint8_t>(button),
          ShiftStateOf(event->modifiers(), event->buttons(), true), at.x(), at.y());
}

void BoardImage::mouseReleaseEvent(QMouseEvent* event) {
  const int button = EngineButton(event->button());
  if (button < 0 || !OnRelease) return;
  const QPoint at = event->position().toPoint();
  // Compared as delivered: the buttons still held after this one came up, and the keys.
  OnRelease(window_, static_cast<uint8_t>(button),
            ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
}

void BoardImage::mouseMoveEvent(QMouseEvent* event) {
  if (!OnMove) return;
  const QPoint at = event->position().toPoint();
  OnMove(window_, at.x(), at.y());
}

void BoardImage::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0 || !OnWheel) return;
  OnWheel(window_, delta > 0, event->globalPosition().toPoint());
  event->accept();
}

}  // namespace orvik
