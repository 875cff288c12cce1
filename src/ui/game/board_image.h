// A board window's picture (I_Win1, I_Win2): shows the play engine's window buffer as it is,
// through a picture that wraps the buffer's bytes, repaints only what the engine changed, and
// hands the mouse to the engine in board coordinates.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "image/image_buffer.h"

namespace orvik {

// Shift state of a mouse event as the engine takes it: 1 Shift, 2 Alt, 4 Ctrl, 8 left,
// 16 right, 32 middle button held, 64 a double click.
uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons,
                     bool doubleClick = false);
// 0 left, 1 right, 2 middle; -1 for another button.
int EngineButton(Qt::MouseButton button);

class BoardImage : public QWidget {
  Q_OBJECT
 public:
  BoardImage(int window, const ImageBuffer& buffer, QWidget* parent);

  int Window() const { return window_; }
  // Board coordinates are screen pixels (see ScreenPixelRatio); the widget's are the
  // toolkit's units.
  Point BoardPoint(QPointF widget) const;
  QPoint WidgetPoint(Point board) const;
  // The widget's rectangle covering every pixel of a board rectangle.
  QRect WidgetRect(const Rect& board) const;
  // Repaints a rectangle of the board.
  void UpdateBoard(const Rect& board);
  // The board's size that the widget shows.
  Size BoardSize() const;
  // The buffer's size changed (a new board): the picture takes it.
  void BufferResized();
  // The rubber band's frame, in board coordinates; an empty rectangle hides it.
  void SetBand(const Rect& band);
  const Rect& Band() const { return band_; }
  // A piece's outline (opaque pixels of the image) shown over the board at `at` until hidden.
  void ShowOutline(const Rect& at, const QImage& outline);
  void HideOutline();
  const Rect& OutlineArea() const { return outlineAt_; }

  std::function<void(int window, uint8_t button, uint8_t shift, int x, int y)> OnPress;
  std::function<void(int window, uint8_t button, uint8_t shift, int x, int y)> OnRelease;
  std::function<void(int window, int x, int y)> OnMove;
  std::function<void(int window, bool up, QPoint global)> OnWheel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int window_;
  const ImageBuffer& buffer_;
  Rect band_;
  Rect outlineAt_;
  QImage outline_;
};

}  // namespace orvik
