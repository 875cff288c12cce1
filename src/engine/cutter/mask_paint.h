// Painting the piece mask: every picture pixel gets the colour of the piece it belongs to.
// The canvas is the picture's size plus a 3-pixel black margin at the right and bottom.
#pragma once

#include <cstdint>
#include <span>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "cutter/cut_cells.h"
#include "image/image_buffer.h"

namespace orvik {

// Grows the piece's box (SrcX..SrcH) until it holds the rectangle.
void WidenBox(Piece& piece, const Rect& rect);

bool PrepareCanvas(ImageBuffer& canvas, int32_t imageW, int32_t imageH);

// White over the picture area, black over the margin.
void ClearCanvas(ImageBuffer& canvas, int32_t imageW, int32_t imageH);

// The frame's lines, one pixel outside the cut area.
void DrawFrameLines(ImageBuffer& canvas, const JigsawState& state, ColorValue frameColour);

struct PaintError {
  bool Occurred = false;
  int32_t Index = 0;  // the last piece whose fill could not start
  int32_t X = 0, Y = 0;
};

// Whether the cells marked by StyleMark are picture pieces, painted by their drawing, or
// ordinary pieces like the others.
enum class PicturePieces { kNone, kPresent };

// Fills every piece from its centre (or, when an outline crossed it, from the mean of its
// edge ends) and widens its box by what was filled. Picture pieces are left to their drawing.
// failed, when given, receives every piece whose fill could not start.
PaintError FillPieces(ImageBuffer& canvas, std::span<const CutCell> cells, std::span<Piece> pieces,
                      int r, PicturePieces pictures, std::vector<int32_t>* failed = nullptr);

// The white band around the frame lines becomes the frame piece.
void FillFrame(ImageBuffer& canvas, ColorValue frameColour);

// Gives white pixels left inside or beside a piece's box to that piece, lower pieces first.
// Picture pieces take the exact extent of their colour as their box.
void ClaimLeftovers(ImageBuffer& canvas, const JigsawState& state, std::span<Piece> pieces, int r,
                    PicturePieces pictures);

// Removes one-pixel notches along the cut area's outline and stray single pixels inside it.
void Despeckle(ImageBuffer& canvas, const JigsawState& state);

// Outlines are 8-connected, fills 4-connected: where a piece narrows to a point between two
// others, the last pixels of its outline can hang on by a corner only. Every part of a piece
// not 4-connected to its seed's region, and every white pixel still left, goes to the colour
// that surrounds it most.
void MergeFragments(ImageBuffer& canvas, const JigsawState& state, std::span<const Piece> pieces,
                    bool withFrame, ColorValue frameColour);

// The repairs above can move a piece's pixels just past its box: widens every box until it
// holds all of the piece's pixels, which is what drawing a piece relies on.
void GrowBoxesToTheirPieces(const ImageBuffer& canvas, const JigsawState& state,
                            std::span<Piece> pieces, int r);

}  // namespace orvik
