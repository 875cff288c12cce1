// The cutter: turns the parameters of a new game into the piece mask and the pieces' records.
#pragma once

#include <cstdint>
#include <vector>

#include "core/engine_host.h"
#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "cutter/cut_cells.h"
#include "cutter/picture_shapes.h"
#include "image/image_buffer.h"

namespace orvik {

// The red byte that every piece colour starts with: 0 for wood, else 128 (flat light).
inline int BaseRed(EmbossStyle style) {
  return style == EmbossStyle::kWood ? 0 : 128;
}

struct CutTimings {    // milliseconds of each phase
  double Cells = 0;    // sites, triangulations and relaxation
  double Outline = 0;  // tab curves and lines, all attempts
  double Fill = 0;     // filling the pieces, all attempts
  double Finish = 0;   // frame, leftovers, despeckle, hand-over
};

struct CutReport {
  int Attempts = 0;
  bool PaintError = false;  // the last attempt still had a piece that could not be filled
  int32_t PaintIndex = 0, PaintX = 0, PaintY = 0;
  bool NoFirstEdge = false;
  CutTimings Ms;
  // When set, receives the last attempt's canvas before the pieces were filled: the outlines
  // and drawings, to look at what a fill went through.
  ImageBuffer* Lines = nullptr;
};

// Cuts the picture described by state (ImageW, ImageH, the grid, BorderStyle, ShapeStyle)
// into state.TileNum pieces, plus the frame piece with a border. pieces is resized as needed;
// mask0 receives the painted mask. Every random choice is drawn from rng. Progress steps and
// the failure messages go to host. A state whose grid does not fit its picture gives false and
// changes nothing.
// The artistic style draws its picture pieces from pictureShapes; without shapes every cell
// is an ordinary piece.
bool CutPicture(JigsawState& state, std::vector<Piece>& pieces, ImageBuffer& mask0,
                EmbossStyle emboss, RandomGenerator& rng, EngineHost& host,
                CutReport* report = nullptr,
                ThirdSiteSearch search = ThirdSiteSearch::kSpatialIndex,
                const std::vector<PictureShape>* pictureShapes = nullptr);

// Whether state describes a grid that can be cut from its picture.
bool CutParametersValid(const JigsawState& state);

}  // namespace orvik
