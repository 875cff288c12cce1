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

namespace {

// One cut of the picture, step by step.
class PictureCut {
 public:
  PictureCut(JigsawState& s, std::vector<Piece>& pieces, EmbossStyle emboss, RandomGenerator& rng,
             EngineHost& host, CutReport& rep, ThirdSiteSearch search,
             const std::vector<PictureShape>* pictureShapes)
      : s_(s),
        pieces_(pieces),
        rng_(rng),
        host_(host),
        rep_(rep),
        search_(search),
        red_(BaseRed(emboss)),
        style_(SetUpShapeStyle(s.ShapeStyle)),
        pictures_(s.ShapeStyle == ShapeKind::kArtistic && pictureShapes != nullptr &&
                  !pictureShapes->empty()),
        shapes_(pictureShapes),
        frameColour_(PieceColor(kFrameMaskId, red_)) {}

  bool Run(ImageBuffer& mask0) {
    if (!PrepareCanvas(canvas_, s_.ImageW, s_.ImageH)) return false;
    const TabShapeTable tabs = PrepareTabShapes();
    SetCutArea(s_);
    pieces_.assign(static_cast<size_t>(s_.TileNum), Piece{});
    pieces_.reserve(static_cast<size_t>(s_.TileNum) + 1);
    LayOutCells(s_, pieces_);
    RelaxCells();
    DrawAndFill(tabs);
    FinishMask();
    mask0 = std::move(canvas_);  // the canvas becomes the mask: no copy of a picture-sized buffer
    host_.ProgressStep();
    ReportProblems();
    return true;
  }

 private:
  // Random sites, their cells, and two rounds of moving each site to its cell's centroid; the
  // relaxed cells are kept to start every drawing attempt from.
  void RelaxCells() {
    const auto t0 = Clock::now();
    cells_.assign(s_.TileNum, CutCell{});
    PlaceSites(cells_, s_, pieces_, rng_);
    host_.ProgressStep();
    const Rect area = CutAreaOf(s_);
    if (BuildCells(cells_, area, search_) == BuildResult::kNoFirstEdge) rep_.NoFirstEdge = true;
    host_.ProgressStep();
    for (int pass = 0; pass < 2; ++pass) {
      for (CutCell& c : cells_) {
        if (c.EdgeCount == 0) continue;  // nothing to move toward
        c.SiteX = RoundEven(c.CentroidX);
        c.SiteY = RoundEven(c.CentroidY);
      }
      if (BuildCells(cells_, area, search_) == BuildResult::kNoFirstEdge) rep_.NoFirstEdge = true;
      host_.ProgressStep();
    }
    backups_.assign(s_.TileNum, CellBackup{});
    for (int32_t i = 0; i < s_.TileNum; ++i) {
      CutCell& c = cells_[i];
      c.CentroidX = c.SiteX;
      c.CentroidY = c.SiteY;
      CellBackup& b = backups_[i];
      b.CentroidX = c.CentroidX;
      b.CentroidY = c.CentroidY;
      b.EdgeCount = c.EdgeCount;
      for (int32_t k = 0; k < c.EdgeCount; ++k) {
        const CutEdge& e = c.Edges[k];
        b.Edges[k] = {e.X1, e.Y1, e.X2, e.Y2, e.Neighbour};
      }
    }
    rep_.Ms.Cells = MsSince(t0);
  }

  // Up to three attempts of drawing the outlines and filling the pieces, until every piece
  // fills.
  void DrawAndFill(const TabShapeTable& tabs) {
    const TabContext ctx{canvas_, s_, tabs, style_, rng_};
    const int progressMark = host_.ProgressPosition();
    // Cells around a piece that could not be filled take no picture in the next attempt: a
    // drawing that leaves its neighbours a gap would fail there again.
    noPicture_.assign(pictures_ ? static_cast<size_t>(s_.TileNum) : 0, 0);
    // The drawings are chosen once for the cut: an attempt after a failed fill keeps them all
    // but those around the pieces that failed, instead of risking new failures elsewhere.
    pictureSeed_ = pictures_ ? static_cast<uint32_t>(rng_.Random(0x7FFFFFFF)) : 0;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      rep_.Attempts = attempt;
      host_.SetProgressPosition(progressMark);
      const auto t1 = Clock::now();
      DrawOutlines(ctx);
      rep_.Ms.Outline += MsSince(t1);
      const auto t2 = Clock::now();
      if (rep_.Lines != nullptr) CopyFromBitmap(*rep_.Lines, ViewOf(canvas_));
      std::vector<int32_t> failed;
      paint_ = FillPieces(canvas_, cells_, pieces_, red_,
                          pictures_ ? PicturePieces::kPresent : PicturePieces::kNone,
                          pictures_ ? &failed : nullptr);
      for (const int32_t i : failed) KeepPicturesAwayFrom(i);
      rep_.Ms.Fill += MsSince(t2);
      if (!paint_.Occurred) break;
    }
  }

  // The cells as relaxed, the picture pieces placed and the cells reshaped around them, and
  // every edge drawn as the shape style's curve.
  void DrawOutlines(const TabContext& ctx) {
    ClearCanvas(canvas_, s_.ImageW, s_.ImageH);
    LayOutCells(s_, pieces_);
    // Without shapes the artistic style has no picture pieces: every cell is ordinary.
    if (!pictures_) {
      for (Piece& p : pieces_) p.StyleMark = 0;
    }
    RestoreCells(cells_, backups_, s_, pieces_);
    // A tab reaches into its neighbour by less than half a tile.
    SeparateNearbyIds(pieces_, s_.TileS / 2);
    host_.ProgressStep();
    if (pictures_) PlaceDrawings();
    host_.ProgressStep();
    AssignSides(cells_, style_, rng_);
    for (int32_t d = 0; d < s_.TileNum; ++d) {
      // Picture pieces are their drawings: neither they nor the edges toward them are drawn.
      if (pictures_ && pieces_[d].StyleMark) continue;
      const ColorValue colour = PieceColor(pieces_[d].MaskId, red_);
      const CutCell& cell = cells_[d];
      for (int32_t k = 0; k < cell.EdgeCount; ++k) {
        const CutEdge& e = cell.Edges[k];
        if (!e.Active) continue;
        if (pictures_ && e.Neighbour >= 0 && pieces_[e.Neighbour].StyleMark) continue;
        Rect box;
        if (DrawEdge(ctx, pieces_, d, e, colour, box)) {
          WidenBox(pieces_[d], box);
          WidenBox(pieces_[e.Neighbour], box);
        }
      }
    }
    if (s_.BorderStyle == BorderKind::kFrame) DrawFrameLines(canvas_, s_, frameColour_);
  }

  void PlaceDrawings() {
    ThinPictureCells(cells_, s_, pieces_);
    for (int32_t i = 0; i < s_.TileNum; ++i) {
      if (noPicture_[i]) pieces_[i].StyleMark = 0;
    }
    PlacePicturePieces(canvas_, cells_, s_, pieces_, *shapes_, red_, pictureSeed_);
    ReshapeAroundPictures(canvas_, cells_, s_, pieces_, red_);
    // Cells led up to a drawing now reach places their first boxes did not, and a fill may
    // reach past its edges into a drawing's cell: ids apart again over two tiles, the
    // drawings keeping theirs.
    SeparateNearbyIds(pieces_, 2 * s_.TileS, true);
  }

  // No cell within two of piece i takes a drawing in the next attempt.
  void KeepPicturesAwayFrom(int32_t i) {
    const int32_t row = i / s_.TilePX, col = i % s_.TilePX;
    for (int32_t dr = -2; dr <= 2; ++dr) {
      for (int32_t dc = -2; dc <= 2; ++dc) {
        const int32_t rr = row + dr, cc = col + dc;
        if (rr >= 0 && cc >= 0 && rr < s_.TilePY && cc < s_.TilePX) {
          noPicture_[rr * s_.TilePX + cc] = 1;
        }
      }
    }
  }

  // The frame filled, every pixel left between pieces given to one, specks and fragments
  // merged, the boxes grown to their pieces, and the frame piece added.
  void FinishMask() {
    const auto t3 = Clock::now();
    const bool frame = s_.BorderStyle == BorderKind::kFrame;
    const PicturePieces picturePieces = pictures_ ? PicturePieces::kPresent : PicturePieces::kNone;
    if (frame) FillFrame(canvas_, frameColour_);
    cells_.clear();
    cells_.shrink_to_fit();
    backups_.clear();
    backups_.shrink_to_fit();
    host_.ProgressStep();
    ClaimLeftovers(canvas_, s_, pieces_, red_, picturePieces);
    Despeckle(canvas_, s_);
    MergeFragments(canvas_, s_, pieces_, frame, frameColour_);
    GrowBoxesToTheirPieces(canvas_, s_, pieces_, red_);
    if (frame) AppendFramePiece(s_, pieces_);
    host_.ProgressStep();
    rep_.Ms.Finish = MsSince(t3);
  }

  void ReportProblems() {
    if (rep_.NoFirstEdge) host_.ShowPlainMessage("Finding first edge failed!");
    if (!paint_.Occurred) return;
    rep_.PaintError = true;
    rep_.PaintIndex = paint_.Index;
    rep_.PaintX = paint_.X;
    rep_.PaintY = paint_.Y;
    char text[96];
    std::snprintf(text, sizeof text, "PaintError: Ind = %d, CellX = %d, CellY = %d", paint_.Index,
                  paint_.X, paint_.Y);
    host_.ShowPlainMessage(text);
    host_.ShowLangMessage(LangSection::kMainForm, "MS_PaintError");
  }

  JigsawState& s_;
  std::vector<Piece>& pieces_;
  RandomGenerator& rng_;
  EngineHost& host_;
  CutReport& rep_;
  const ThirdSiteSearch search_;
  const int red_;
  const ShapeStyleSetup style_;
  const bool pictures_;
  const std::vector<PictureShape>* shapes_;
  const ColorValue frameColour_;
  ImageBuffer canvas_;
  std::vector<CutCell> cells_;
  std::vector<CellBackup> backups_;
  std::vector<uint8_t> noPicture_;
  uint32_t pictureSeed_ = 0;
  PaintError paint_;
};

}  // namespace

bool CutPicture(JigsawState& s, std::vector<Piece>& pieces, ImageBuffer& mask0, EmbossStyle emboss,
                RandomGenerator& rng, EngineHost& host, CutReport* report, ThirdSiteSearch search,
                const std::vector<PictureShape>* pictureShapes) {
  if (!CutParametersValid(s)) return false;
  CutReport local;
  CutReport& rep = report ? *report : local;
  ImageBuffer* lines = rep.Lines;
  rep = CutReport{};
  rep.Lines = lines;
  return PictureCut(s, pieces, emboss, rng, host, rep, search, pictureShapes).Run(mask0);
}

}  // namespace orvik
