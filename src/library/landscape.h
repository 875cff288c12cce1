// The little landscape of the game's artwork (sky, sun, hills and a lake): the browser's sample
// pieces and choice pictures and the skin's pictures all show it, so the set reads as one.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace orvik {

inline const QColor kArtLeaf(63, 155, 90);
inline const QColor kArtSun(240, 138, 36);

// Paints the landscape filling r (clipped to it, within any clip already set).
void PaintLandscape(QPainter& p, const QRectF& r);

}  // namespace orvik
