#include "cutter/cutter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/rounding.h"
#include "cutter/mask_paint.h"
#include "cutter/picture_pieces.h"
#include "cutter/piece_grid.h"
#include "cutter/tab_curves.h"

namespace orvik {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The relaxed diagram, restored at the start of every drawing attempt.
struct CellBackup {
  double CentroidX = 0, CentroidY = 0;
  int32_t EdgeCount = 0;
  struct Edge {
    double X1, Y1, X2, Y2;
    int16_t Neighbour;
  };
  std::array<Edge, kMaxCellEdges> Edges{};
};

// Restores the relaxed cells and derives each piece's box, centre and neighbours from them.
void RestoreCells(std::vector<CutCell>& cells, const std::vector<CellBackup>& backups,
                  const JigsawState& s, std::vector<Piece>& pieces) {
  const Rect area = CutAreaOf(s);
  const int32_t n = static_cast<int32_t>(cells.size());
  for (int32_t i = 0; i < n; ++i) {
    CutCell& cell = cells[i];
    const CellBackup& b = backups[i];
    cell.CentroidX = b.CentroidX;
    cell.CentroidY = b.CentroidY;
    cell.EdgeCount = b.EdgeCount;
    for (int32_t k = 0; k < kMaxCellEdges; ++k) {
      CutEdge& e = cell.Edges[k];
      if (k >= b.EdgeCount) {
        e.Active = 0;
        continue;
      }
      const CellBackup::Edge& saved = b.Edges[k];
      e.LineX1 = saved.X1, e.LineY1 = saved.Y1, e.LineX2 = saved.X2, e.LineY2 = saved.Y2;
      e.X1 = std::nearbyint(saved.X1), e.Y1 = std::nearbyint(saved.Y1);
      e.X2 = std::nearbyint(saved.X2), e.Y2 = std::nearbyint(saved.Y2);
      e.Neighbour = saved.Neighbour;
      e.Active = 1;
      e.Rerouted = 0;
      e.Twin = -1;
      e.EndCell1 = e.EndCell2 = -1;
      e.Side = 0;
      if (s.ShapeStyle == ShapeKind::kArtistic) ExtendSupportingLine(e, area);
      e.Length = std::hypot(e.X2 - e.X1, e.Y2 - e.Y1);
    }
    // Longest first, by plain exchanges: the order of equal lengths is part of the cut.
    for (int32_t a = 0; a + 1 < cell.EdgeCount; ++a) {
      for (int32_t c = a + 1; c < cell.EdgeCount; ++c) {
        if (cell.Edges[a].Length < cell.Edges[c].Length) std::swap(cell.Edges[a], cell.Edges[c]);
      }
    }
    Piece& p = pieces[i];
    bool first = true;
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0, slot = 0;
    for (int32_t k = 0; k < cell.EdgeCount && cell.Edges[k].Length > 1; ++k) {
      const CutEdge& e = cell.Edges[k];
      const int32_t lo = RoundEven(std::min(e.X1, e.X2)), hi = RoundEven(std::max(e.X1, e.X2));
      if (first) {
        minX = lo, maxX = hi, minY = RoundEven(e.Y1), maxY = RoundEven(e.Y2);
        first = false;
      }
      minX = std::min(minX, lo), maxX = std::max(maxX, hi);
      minY = std::min(minY, RoundEven(e.Y1)), maxY = std::max(maxY, RoundEven(e.Y2));
      if (slot < kMaxNeighbours) {
        int32_t nb = e.Neighbour;
        if (nb < 0 && s.BorderStyle == BorderKind::kFrame)
          nb = s.TotalTileNum;  // the frame piece to come
        p.Neighbours[slot++] = static_cast<int16_t>(nb);
      }
    }
    if (!first) {
      p.SrcX = minX, p.SrcW = maxX - minX + 1;
      p.SrcY = minY, p.SrcH = maxY - minY + 1;
    }
    p.CenterX = RoundEven(cell.CentroidX);
    p.CenterY = RoundEven(cell.CentroidY);
  }
  // Twins: both cells carry the same segment.
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; k < cells[i].EdgeCount; ++k) {
      CutEdge& e = cells[i].Edges[k];
      if (e.Neighbour < 0 || e.Twin >= 0) continue;
      CutCell& other = cells[e.Neighbour];
      for (int32_t m = 0; m < other.EdgeCount; ++m) {
        if (other.Edges[m].Neighbour == i && other.Edges[m].Twin < 0) {
          e.Twin = static_cast<int16_t>(m);
          other.Edges[m].Twin = static_cast<int16_t>(k);
          break;
        }
      }
    }
  }
}

}  // namespace

bool CutParametersValid(const JigsawState& s) {
  if (s.TilePX <= 0 || s.TilePY <= 0 || s.TileS <= 0) return false;
  if (int64_t{s.TilePX} * s.TilePY != s.TileNum || s.TileNum > kMaxPieces) return false;
  if (s.TotalTileNum != s.TileNum) return false;
  if (!BufferSizeAllowed(int64_t{s.ImageW} + kMaskMargin, int64_t{s.ImageH} + kMaskMargin)) {
    return false;
  }
  const int32_t frame = s.BorderStyle == BorderKind::kFrame ? 2 * kBorderWidth : 0;
  // The cells must fit the cut area, which must leave room for sites strictly inside it.
  return int64_t{s.TilePX} * s.TileS + frame <= s.ImageW &&
         int64_t{s.TilePY} * s.TileS + frame <= s.ImageH &&
         static_cast<int>(s.ShapeStyle) < kShapeKindCount && static_cast<int>(s.BorderStyle) <= 1;
}

bool CutPicture(JigsawState& s, std::vector<Piece>& pieces, ImageBuffer& mask0, EmbossStyle emboss,
                RandomGenerator& rng, EngineHost& host, CutReport* report, ThirdSiteSearch search,
                const std::vector<PictureShape>* pictureShapes) {
  if (!CutParametersValid(s)) return false;
  CutReport local;
  CutReport& rep = report ? *report : local;
  ImageBuffer* lines = rep.Lines;
  rep = CutReport{};
  rep.Lines = lines;

  const int r = BaseRed(emboss);
  const ShapeStyleSetup style = SetUpShapeStyle(s.ShapeStyle);
  ImageBuffer canvas;
  if (!PrepareCanvas(canvas, s.ImageW, s.ImageH)) return false;
  const TabShapeTable shapes = PrepareTabShapes();
  SetCutArea(s);
  pieces.assign(static_cast<size_t>(s.TileNum), Piece{});
  pieces.reserve(static_cast<size_t>(s.TileNum) + 1);
  LayOutCells(s, pieces);

  auto t0 = Clock::now();
  std::vector<CutCell> cells(s.TileNum);
  PlaceSites(cells, s, pieces, rng);
  host.ProgressStep();
  const Rect area = CutAreaOf(s);
  if (BuildCells(cells, area, search) == BuildResult::kNoFirstEdge) rep.NoFirstEdge = true;
  host.ProgressStep();
  for (int pass = 0; pass < 2; ++pass) {
    for (CutCell& c : cells) {
      if (c.EdgeCount == 0) continue;  // nothing to move toward
      c.SiteX = RoundEven(c.CentroidX);
      c.SiteY = RoundEven(c.CentroidY);
    }
    if (BuildCells(cells, area, search) == BuildResult::kNoFirstEdge) rep.NoFirstEdge = true;
    host.ProgressStep();
  }
  std::vector<CellBackup> backups(s.TileNum);
  for (int32_t i = 0; i < s.TileNum; ++i) {
    CutCell& c = cells[i];
    c.CentroidX = c.SiteX;
    c.CentroidY = c.SiteY;
    CellBackup& b = backups[i];
    b.CentroidX = c.CentroidX;
    b.CentroidY = c.CentroidY;
    b.EdgeCount = c.EdgeCount;
    for (int32_t k = 0; k < c.EdgeCount; ++k) {
      const CutEdge& e = c.Edges[k];
      b.Edges[k] = {e.X1, e.Y1, e.X2, e.Y2, e.Neighbour};
    }
  }
  rep.Ms.Cells = MsSince(t0);

  const bool pictures =
      s.ShapeStyle == ShapeKind::kArtistic && pictureShapes != nullptr && !pictureShapes->empty();
  const PicturePieces picturePieces = pictures ? PicturePieces::kPresent : PicturePieces::kNone;
  const ColorValue frameColour = PieceColor(kFrameMaskId, r);
  const TabContext ctx{canvas, s, shapes, style, rng};
  const int progressMark = host.ProgressPosition();
  PaintError paint;
  // Cells around a piece that could not be filled take no picture in the next attempt: a
  // drawing that leaves its neighbours a gap would fail there again.
  std::vector<uint8_t> noPicture(pictures ? static_cast<size_t>(s.TileNum) : 0, 0);
  // The drawings are chosen once for the cut: an attempt after a failed fill keeps them all
  // but those around the pieces that failed, instead of risking new failures elsewhere.
  const uint32_t pictureSeed = pictures ? static_cast<uint32_t>(rng.Random(0x7FFFFFFF)) : 0;
  std::vector<int32_t> failed;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    rep.Attempts = attempt;
    host.SetProgressPosition(progressMark);
    auto t1 = Clock::now();
    ClearCanvas(canvas, s.ImageW, s.ImageH);
    LayOutCells(s, pieces);
    // Without shapes the artistic style has no picture pieces: every cell is ordinary.
    if (!pictures) {
      for (Piece& p : pieces) p.StyleMark = 0;
    }
    RestoreCells(cells, backups, s, pieces);
    // A tab reaches into its neighbour by less than half a tile.
    SeparateNearbyIds(pieces, s.TileS / 2);
    host.ProgressStep();
    if (pictures) {
      ThinPictureCells(cells, s, pieces);
      for (int32_t i = 0; i < s.TileNum; ++i) {
        if (noPicture[i]) pieces[i].StyleMark = 0;
      }
      PlacePicturePieces(canvas, cells, s, pieces, *pictureShapes, r, pictureSeed);
      ReshapeAroundPictures(canvas, cells, s, pieces, r);
      // Cells led up to a drawing now reach places their first boxes did not, and a fill may
      // reach past its edges into a drawing's cell: ids apart again over two tiles, the
      // drawings keeping theirs.
      SeparateNearbyIds(pieces, 2 * s.TileS, true);
    }
    host.ProgressStep();
    AssignSides(cells, style, rng);
    for (int32_t d = 0; d < s.TileNum; ++d) {
      // Picture pieces are their drawings: neither they nor the edges toward them are drawn.
      if (pictures && pieces[d].StyleMark) continue;
      const ColorValue colour = PieceColor(pieces[d].MaskId, r);
      const CutCell& cell = cells[d];
      for (int32_t k = 0; k < cell.EdgeCount; ++k) {
        const CutEdge& e = cell.Edges[k];
        if (!e.Active) continue;
        if (pictures && e.Neighbour >= 0 && pieces[e.Neighbour].StyleMark) continue;
        Rect box;
        if (DrawEdge(ctx, pieces, d, e, colour, box)) {
          WidenBox(pieces[d], box);
          WidenBox(pieces[e.Neighbour], box);
        }
      }
    }
    if (s.BorderStyle == BorderKind::kFrame) DrawFrameLines(canvas, s, frameColour);
    rep.Ms.Outline += MsSince(t1);
    auto t2 = Clock::now();
    if (rep.Lines != nullptr) CopyFromBitmap(*rep.Lines, ViewOf(canvas));
    failed.clear();
    paint = FillPieces(canvas, cells, pieces, r, picturePieces, pictures ? &failed : nullptr);
    for (const int32_t i : failed) {
      const int32_t row = i / s.TilePX, col = i % s.TilePX;
      for (int32_t dr = -2; dr <= 2; ++dr) {
        for (int32_t dc = -2; dc <= 2; ++dc) {
          const int32_t rr = row + dr, cc = col + dc;
          if (rr >= 0 && cc >= 0 && rr < s.TilePY && cc < s.TilePX)
            noPicture[rr * s.TilePX + cc] = 1;
        }
      }
    }
    rep.Ms.Fill += MsSince(t2);
    if (!paint.Occurred) break;
  }

  auto t3 = Clock::now();
  if (s.BorderStyle == BorderKind::kFrame) FillFrame(canvas, frameColour);
  cells.clear();
  cells.shrink_to_fit();
  backups.clear();
  backups.shrink_to_fit();
  host.ProgressStep();
  ClaimLeftovers(canvas, s, pieces, r, picturePieces);
  Despeckle(canvas, s);
  MergeFragments(canvas, s, pieces, s.BorderStyle == BorderKind::kFrame, frameColour);
  GrowBoxesToTheirPieces(canvas, s, pieces, r);
  if (s.BorderStyle == BorderKind::kFrame) AppendFramePiece(s, pieces);
  host.ProgressStep();
  mask0 = std::move(canvas);  // the canvas becomes the mask: no copy of a picture-sized buffer
  host.ProgressStep();
  rep.Ms.Finish = MsSince(t3);

  if (rep.NoFirstEdge) host.ShowPlainMessage("Finding first edge failed!");
  if (paint.Occurred) {
    rep.PaintError = true;
    rep.PaintIndex = paint.Index;
    rep.PaintX = paint.X;
    rep.PaintY = paint.Y;
    char text[96];
    std::snprintf(text, sizeof text, "PaintError: Ind = %d, CellX = %d, CellY = %d", paint.Index,
                  paint.X, paint.Y);
    host.ShowPlainMessage(text);
    host.ShowLangMessage(LangSection::kMainForm, "MS_PaintError");
  }
  return true;
}

}  // namespace orvik
