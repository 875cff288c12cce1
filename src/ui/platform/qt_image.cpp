/*
 * Converts pictures between the engine's 24-bit blue-green-red ImageBuffers and Qt's images, and
 * converts lengths between toolkit units and screen pixels. The conversions all use one device
 * pixel ratio, fixed the first time it is asked for. ToQImage and FromQImage copy whole pictures;
 * ToPixmap copies a band of rows and can make a key colour transparent; DrawScreenPixels paints a
 * picture held in screen pixels onto a widget.
 */
#include "platform/qt_image.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvik {

QImage ToQImage(const ImageBuffer& buf) {
  if (buf.Width <= 0 || buf.Height <= 0) return QImage();
  // The buffer's bytes are blue-green-red; Qt's BGR888 is exactly that order.
  QImage wrapped(buf.Bits, buf.Width, buf.Height, buf.Stride, QImage::Format_BGR888);
  // The wrapped image only points at buf.Bits; copy gives the result its own bytes, so it outlives
  // the buffer.
  return wrapped.copy();
}

QPixmap ToPixmap(const ImageBuffer& buf, int32_t top, int32_t height, ColorValue key) {
  // The band must lie wholly inside the buffer: with Height 100, top 90 and height 20 the result
  // is an empty pixmap.
  if (buf.Width <= 0 || top < 0 || height <= 0 || top + height > buf.Height) return QPixmap();
  QImage image(buf.Width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = RowPtr(buf, top + y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < buf.Width; ++x, p += 3) {
      // The bytes are stored blue, green, red, so qRgb takes them in reverse order.
      out[x] = ReadColor(p) == key ? qRgba(0, 0, 0, 0) : qRgb(p[2], p[1], p[0]);
    }
  }
  return QPixmap::fromImage(image);
}

bool FromQImage(ImageBuffer& buf, const QImage& image) {
  if (image.isNull()) return false;
  const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
  if (!CreateBuffer(buf, rgb.width(), rgb.height())) return false;
  for (int y = 0; y < rgb.height(); ++y) {
    // The copy goes row by row, width * 3 bytes each, because Qt's scan lines and the buffer's
    // rows may be padded differently.
    std::memcpy(RowPtr(buf, y), rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 3);
  }
  return true;
}

double ScreenPixelRatio() {
  // One ratio for the whole run: the board's buffers are made once for the screen.
  static const double ratio = [] {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // A ratio below 1 is raised to 1, and 1 is used when there is no GUI application.
    return app != nullptr ? std::max(1.0, app->devicePixelRatio()) : 1.0;
  }();
  return ratio;
}

int32_t ToPixels(int units) {
  // With ratio 1.5, 7 units are 10.5 pixels, and lround makes that 11.
  return static_cast<int32_t>(std::lround(units * ScreenPixelRatio()));
}

int ToUnits(int32_t pixels) {
  // With ratio 1.5, 11 pixels are 7.33 units, rounded up to 8. The small epsilon keeps an exact
  // quotient such as 10 / 2 = 5 from becoming 6 through floating-point error.
  return static_cast<int>(std::ceil(pixels / ScreenPixelRatio() - 1e-9));
}

Size ToPixels(Size units) {
  return {ToPixels(units.W), ToPixels(units.H)};
}

Point ToPixels(QPoint units) {
  return {ToPixels(units.x()), ToPixels(units.y())};
}

Rect ToPixels(const QRect& units) {
  return {ToPixels(units.x()), ToPixels(units.y()), ToPixels(units.width()),
          ToPixels(units.height())};
}

void DrawScreenPixels(QPainter& painter, QImage picture, const QRect& area) {
  const double ratio = ScreenPixelRatio();
  // Once the ratio is set, Qt sizes the picture in units, while the source rectangle below still
  // counts in pixels.
  picture.setDevicePixelRatio(ratio);
  // Rounded outwards, so that a fractional ratio leaves no pixel of the area unpainted.
  const QRect pixels = QRect(static_cast<int>(std::floor(area.x() * ratio)),
                             static_cast<int>(std::floor(area.y() * ratio)),
                             static_cast<int>(std::ceil(area.width() * ratio)) + 1,
                             static_cast<int>(std::ceil(area.height() * ratio)) + 1) &
                       picture.rect();
  // The target is the pixel rectangle divided back by the ratio. With ratio 1.5 and area x 3,
  // width 5, the pixels run from floor(4.5) = 4 across ceil(7.5) + 1 = 9, clipped to the picture.
  painter.drawImage(QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
                           pixels.height() / ratio),
                    picture, QRectF(pixels));
}

}  // namespace orvik
