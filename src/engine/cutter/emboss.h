// The light on the pieces' rims, written once into the edge channels of the mask buffers:
// a lit upper-left and shaded lower-right rim for the card styles, or the edge bits of a
// wooden side below and to the right of every piece for wood.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "core/engine_host.h"
#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "cutter/cutter.h"
#include "image/image_buffer.h"

namespace orvik {

// The mask in its four rotations; only the first exists when pieces are not rotated.
using MaskSet = std::array<ImageBuffer, 4>;

// Builds rotations 1..3 from rotation 0 (margin kept at the right and bottom), calling
// afterEach after each, or frees them.
bool BuildRotatedMasks(MaskSet& masks, bool rotate, const std::function<void()>& afterEach = {});

// Red = the style's base value, green = 0 on every pixel; the id channel is untouched.
void ResetEmboss(ImageBuffer& mask, EmbossStyle style);

// Writes the emboss channels of the mask in rotation r for the style (never call for None).
void Emboss(ImageBuffer& mask, int rotation, const JigsawState& state,
            std::span<const Piece> pieces, EmbossStyle style);

// Writes the rims of the first `turns` masks (1, or 4 when pieces turn), each holding mask 0's
// ids turned and reset rims, on two threads; a progress step for each mask.
bool EmbossMasks(MaskSet& masks, int turns, const JigsawState& state, std::span<const Piece> pieces,
                 EmbossStyle style, EngineHost& host);

// The options dialog's sample: the sample piece (mask pixels whose first byte is 0) drawn
// from the sample picture with the style's rim, on the background colour.
void EmbossPreview(ImageBuffer& out, const ImageBuffer& sampleMask,
                   const ImageBuffer& samplePicture, ColorValue woodColour, EmbossStyle style,
                   ColorValue background = 0x989898);

}  // namespace orvik
