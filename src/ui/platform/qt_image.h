// Pictures between the engine's buffers and Qt.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "image/image_buffer.h"

namespace orvik {

// A copy of the buffer as a Qt picture (the buffer may be freed afterwards).
QImage ToQImage(const ImageBuffer& buf);
// A copy of rows [top, top + height) of the buffer; key-coloured pixels become transparent
// when a key is given (transparent choice pictures).
QPixmap ToPixmap(const ImageBuffer& buf, int32_t top, int32_t height, ColorValue key = -1);
// The picture as a 24-bit buffer; false when it is empty or too large.
bool FromQImage(ImageBuffer& buf, const QImage& image);

// Screen pixels per unit of the toolkit's coordinates (2 on a screen scaled twice). Boards,
// pockets, the thumbnail and the glass count in screen pixels, so that one picture pixel is
// one pixel of the screen at any scale.
double ScreenPixelRatio();
// A length in units as screen pixels, and screen pixels as units (rounded up, so that the
// units cover every pixel).
int32_t ToPixels(int units);
int ToUnits(int32_t pixels);
Size ToPixels(Size units);
Point ToPixels(QPoint units);
Rect ToPixels(const QRect& units);
// Paints the part of a picture in screen pixels that covers `area` (units of the painter's
// widget, whose origin the picture's shares), one picture pixel on one screen pixel.
void DrawScreenPixels(QPainter& painter, QImage picture, const QRect& area);

inline Rect ToRect(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

// Where a widget lies on the screen.
inline QRect ScreenRectOf(const QWidget& w) {
  return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

inline ColorValue ToColorValue(const QColor& c) {
  return RGB(c.red(), c.green(), c.blue());
}

}  // namespace orvik
