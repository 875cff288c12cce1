// The artistic style's picture pieces: cells that become a drawing (an animal or a thing from
// the shapes file) set into the picture at a random size, tilt and mirror, and the reshaping
// of their neighbours' edges so that they run up to the drawing.
#pragma once

#include <span>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "core/random.h"
#include "cutter/cut_cells.h"
#include "cutter/picture_shapes.h"
#include "image/image_buffer.h"

namespace orvik {

// Makes the marked cells sparse: afterwards no two marked cells share an edge and none
// touches the cut area's outline (unmarked cells may take their place nearby).
void ThinPictureCells(const std::vector<CutCell>& cells, const JigsawState& s,
                      std::span<Piece> pieces);

// The size a shape gets in a cell's box: fitted into it keeping its proportions when larger,
// then enlarged by a fifth; and the scale from the shape's natural size.
struct ShapeFit {
  int32_t W = 0;
  int32_t H = 0;
  double Scale = 1;
};
ShapeFit FitShape(int32_t shapeW, int32_t shapeH, int32_t boxW, int32_t boxH);

// Draws a shape into every marked cell, in the piece's colour; a drawing that covers a
// nearby cell's centre is withdrawn and its cell becomes ordinary. The picture pieces' boxes
// are their drawings' boxes. Each cell draws its shape, angle and mirrors from a generator of
// its own, started from the seed and the cell's index: another attempt with the same seed
// places the same drawings, but where cells were left out.
void PlacePicturePieces(ImageBuffer& canvas, const std::vector<CutCell>& cells,
                        const JigsawState& s, std::span<Piece> pieces,
                        const std::vector<PictureShape>& shapes, int baseRed, uint32_t seed);

// Leads the neighbours' edges up to the drawings and cleans up what that leaves (phases A to
// E): trims edges inside a drawing, resolves crossings, drops crumbs and recomputes the boxes.
void ReshapeAroundPictures(const ImageBuffer& canvas, std::vector<CutCell>& cells,
                           const JigsawState& s, std::span<Piece> pieces, int baseRed);

// The number of picture pieces in a cut.
int32_t CountPicturePieces(std::span<const Piece> pieces);

}  // namespace orvik
