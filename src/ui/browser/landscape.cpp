/*
 * Paints the artwork's small landscape into a rectangle, in layers from back to front: a sky
 * gradient, a glowing sun, three sine-wave hills and a lake band at the foot. The painter's state
 * is saved and restored, so the caller's pen, brush and clip are left as they were.
 */
#include "browser/landscape.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace orvik {

void PaintLandscape(QPainter& p, const QRectF& r) {
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0, QColor(86, 156, 222));
  sky.setColorAt(0.55, QColor(250, 200, 140));
  p.fillRect(r, sky);
  const double w = r.width();
  const double h = r.height();
  const QPointF sunCentre(r.left() + 0.62 * w, r.top() + 0.38 * h);
  QRadialGradient sun(sunCentre, 0.2 * w);
  sun.setColorAt(0, QColor(255, 236, 150));
  sun.setColorAt(0.45, kSun);
  QColor fade = kSun;
  fade.setAlpha(0);
  sun.setColorAt(1, fade);
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(sunCentre, 0.2 * w, 0.2 * w);
  // Each hill's top edge is sampled at 49 points and spans 6 radians across the width. For
  // hill(0.55, 0.06, ...) the edge swings between 0.49h and 0.61h below the top. The shape is then
  // closed along the bottom edge.
  auto hill = [&](double y0, double amp, double phase, const QColor& c) {
    QPainterPath path(QPointF(r.left(), r.bottom()));
    for (int i = 0; i <= 48; ++i) {
      const double x = r.left() + w * i / 48.0;
      path.lineTo(x, r.top() + h * (y0 + amp * std::sin(phase + 6.0 * i / 48.0)));
    }
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.setBrush(c);
    p.drawPath(path);
  };
  // The order matters: each later hill is drawn over the earlier, lower ones.
  hill(0.55, 0.06, 0.5, QColor(102, 140, 160));
  hill(0.64, 0.05, 2.0, kLeaf);
  hill(0.74, 0.04, 4.0, QColor(44, 118, 70));
  // The lake covers the lowest 16% of the height, from 0.84h down, over the hills' feet.
  QLinearGradient lake(r.left(), r.top() + 0.84 * h, r.left(), r.bottom());
  lake.setColorAt(0, QColor(70, 130, 190));
  lake.setColorAt(1, QColor(30, 80, 140));
  p.setBrush(lake);
  p.drawRect(QRectF(r.left(), r.top() + 0.84 * h, w, 0.16 * h));
  p.restore();
}

}  // namespace orvik
