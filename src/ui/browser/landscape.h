// The palette and the little landscape (sky, sun, hills and a lake) of the game's artwork: the
// browser's sample pieces and choice pictures and the skin's pictures all show them, so the set
// reads as one.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace orvik {

// The palette the browser's artwork and the skin share.
inline const QColor kInk(52, 73, 94);
inline const QColor kAccent(47, 111, 181);
inline const QColor kLeaf(63, 155, 90);
inline const QColor kSun(240, 138, 36);
// Drawings avoid pure white, which is the transparent key of the choice pictures.
inline const QColor kPaper(252, 252, 250);

// Paints the landscape filling r (clipped to it, within any clip already set).
void PaintLandscape(QPainter& p, const QRectF& r);

}  // namespace orvik
