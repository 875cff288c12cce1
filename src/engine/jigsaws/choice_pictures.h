// The image work behind the new-game choices: greyed looks of the choice pictures and the
// bevelled sample piece that shows the piece size and shape style.
#pragma once

#include "core/styles.h"
#include "image/image_buffer.h"

namespace orvik {

// Size of the sample piece, and of one cell of the shape-mask strip.
inline constexpr int32_t kSampleW = 164;
inline constexpr int32_t kSampleH = 168;
// Cell s of the mask strip starts at x = 165 s + 1.
inline constexpr int32_t kMaskCellPitch = 165;
// The body of the piece in a mask cell: the tile of the largest level (128 pixels), centred
// across, its top row here; the room above it takes the piece's one outward tab.
inline constexpr int32_t kSampleBody = 128;
inline constexpr int32_t kSampleBodyTop = kSampleH - 5 - kSampleBody;
inline constexpr ColorValue kMagentaKey = RGB(255, 0, 255);
inline constexpr ColorValue kWhiteKey = RGB(255, 255, 255);

// Every pixel of the rectangle that is not the key colour becomes half its own colour plus
// half the given colour; key pixels stay. Clipped to the buffer.
void FadeRect(ImageBuffer& buf, int32_t left, int32_t top, ColorValue key, ColorValue color,
              int32_t rows, int32_t columns);

// The upper half of a double-height strip copied into its lower half and faded there.
void MakeDisabledRow(ImageBuffer& strip, ColorValue color, ColorValue key);

// A bevelled piece of style's shape at level's tile size, centred in target on the face colour.
// maskStrip holds the four 164 x 168 shape masks (white inside); background supplies the
// colours from its centre.
void DrawPieceSizePreview(ImageBuffer& target, int level, int style, const ImageBuffer& maskStrip,
                          const ImageBuffer& background, ColorValue face);

// The sample piece's size at a level: the largest level's tile (128) fills 164 x 168.
void SamplePieceSize(int level, int32_t& w, int32_t& h);

}  // namespace orvik
