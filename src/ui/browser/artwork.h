// The browser's built-in pictures, drawn in code when first needed so they can be changed and
// rebuilt. One palette and one line style for all of them.
#pragma once

#include <QColor>
#include <QIcon>

#include "image/image_buffer.h"

namespace orvik {

struct BuiltInPictures {
  ImageBuffer SavedMark;         // 16 x 16, marks saved games on thumbnails and previews
  ImageBuffer ShapeMasks;        // 661 x 168: four 164 x 168 cells at x = 165 s + 1, white inside
  ImageBuffer SampleBackground;  // 164 x 168, the colours of the sample pieces
  ImageBuffer Borders;           // 101 x 50: without border at x = 0, with border at x = 51
  ImageBuffer Mix;               // 101 x 50: scattered at x = 0, spread out at x = 51
  ImageBuffer Rotation;          // 56 x 56
  ImageBuffer FitToScreen;       // 56 x 56
};

// Drawn once; needs a running QGuiApplication. Backgrounds of the choice pictures are white
// (shown transparent); the mask strip is black outside the pieces.
const BuiltInPictures& BuiltIn();

enum class Glyph { kOk, kCancel, kHelp, kDownload };
QIcon ButtonGlyph(Glyph glyph);

}  // namespace orvik
