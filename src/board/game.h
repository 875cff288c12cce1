// The state of the game in play: its parameters, the pieces with their stacking list, the
// picture and mask in four rotations, the six window buffers and the board's drag state.
// The application owns exactly one; tests build their own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "core/play_controls.h"
#include "core/program_state.h"
#include "cutter/cutter.h"
#include "cutter/image_buffer.h"

namespace orvik {

// The settings the play engine reads.
struct PlayOptions {
  EmbossStyle Emboss = EmbossStyle::kPaper;
  ColorValue WoodColor = 0x49687A;
  bool Sound = true;
  bool ShowConj = false;  // the star animation on every join
  PlayControls Controls;
};

// The click time of click-to-drag: a press shorter than this picks a group up for good.
inline constexpr double kClickSeconds = 1.0 / 5;
// Pieces beyond this distance from the board's origin were thrown away and come back.
inline constexpr int32_t kLostLimit = 100000;
// The star animation: five frames side by side.
inline constexpr int32_t kStarSize = 23;
inline constexpr int32_t kStarPitch = 24;
inline constexpr int kStarFrames = 5;
// Wood pieces show a side this wide below and to the right of their face.
inline constexpr int32_t kWoodSide = 3;

// A piece as drawn in its current rotation and emboss style: 4 bytes a pixel (blue, green, red
// and a kind, below), made from the picture and mask the first time it is drawn. Drawing reads
// this one small block instead of two picture-sized buffers of the rotation, which with four
// rotations no longer fit in the processor's cache.
struct PieceSprite {
  int32_t W = 0;
  int32_t H = 0;
  int Rotation = -1;  // -1: not made yet
  std::vector<uint8_t> Pixels;
};
// Kinds of sprite pixels: the piece's face (the colour to show), or a pixel of a wood piece's
// side, light or dark, which also records whether it lies on the picture (its colour is then
// the picture's there).
inline constexpr uint8_t kSpriteFace = 1;
inline constexpr uint8_t kSpriteSide = 2;
inline constexpr uint8_t kSpriteSideDark = 3;
inline constexpr uint8_t kSpriteOnPicture = 4;

struct Game {
  JigsawState State;
  std::vector<Piece> Pieces;  // State.TotalTileNum of them, the frame piece last
  std::vector<ZEntry> ZOrder;
  std::array<ImageBuffer, 4> PictureBuffer;            // per rotation; only [0] without rotation
  std::array<ImageBuffer, 4> MaskBuffer;               // the same, with the 3-pixel margin
  std::array<ImageBuffer, kWindowCount> WindowBuffer;  // empty for a pocket without an image
  std::array<ColorValue, kWindowCount> WindowColor{kDefaultBackground, kDefaultBackground,
                                                   kDefaultBackground, kDefaultBackground,
                                                   kDefaultBackground, kDefaultBackground};
  ColorValue DefaultBackground = kDefaultBackground;
  int32_t BoardW = 0;
  int32_t BoardH = 0;
  ImageBuffer BackBuffer;  // a window without the pieces being moved
  ImageBuffer StarSprite;
  PlayOptions Options;
  ProgramFlags Flags;
  std::vector<PieceSprite> Sprites;  // one per piece; see ForgetSprites

  // The board's drag state.
  int CurrentWindow = 0;
  int32_t PickedPiece = -1;
  bool Dragging = false;
  bool DraggingSelection = false;
  bool SelectionExists = false;
  bool RubberBand = false;
  bool ClickPending = false;
  double ClickTime = 0;
  int32_t DragDX = 0, DragDY = 0, SavedDragDX = 0, SavedDragDY = 0;  // piece minus pointer
  int32_t SelDX = 0, SelDY = 0, SavedSelDX = 0, SavedSelDY = 0;
  int32_t BandX = 0, BandY = 0, BandW = 0, BandH = 0;  // origin and extent, board coordinates
  Box DirtyBox;                                        // pieces being moved
  PixelRect DirtyRect;                                 // that box clipped to the board
  std::vector<int32_t> Moving;  // the pieces of the group being moved, in index order

  int32_t PieceCount() const { return static_cast<int32_t>(Pieces.size()); }
  bool HasFrame() const { return State.BorderStyle == 1 && !Pieces.empty(); }
  int32_t FramePiece() const { return HasFrame() ? PieceCount() - 1 : -1; }
};

// Sets BusyFlag for the length of a board handler or command: the auto-save waits meanwhile.
class BusyScope {
 public:
  explicit BusyScope(Game& game) : flags_(game.Flags) { flags_.BusyFlag = true; }
  ~BusyScope() { flags_.BusyFlag = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  ProgramFlags& flags_;
};

// The id channel (a pixel's first byte) of the mask at (x, y); -1 outside the mask.
inline int MaskIdAt(const ImageBuffer& mask, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= mask.Width || y >= mask.Height) return -1;
  return PixelPtr(mask, static_cast<int32_t>(x), static_cast<int32_t>(y))[0];
}

// The rotated pictures and masks from rotation 0 (which the caller has put in place), with
// the emboss of the options' style written into every mask. False when memory runs out.
bool PrepareRotations(Game& game);

// The sprites are made again when next drawn: after the masks, their emboss or the picture
// changed.
void ForgetSprites(Game& game);

// Board buffers of boardW x boardH for the two board windows and the back buffer, and the star
// animation. Pockets get theirs when they open.
bool SetUpBoard(Game& game, int32_t boardW, int32_t boardH);

// A new game's pieces: each in a group of its own in window 0, turned at random when the game
// rotates, scattered or spread, the frame piece centred and upright.
void DealPieces(Game& game);

// The star animation's frames: a sparkle growing and fading, on white (transparent).
void MakeStarSprite(ImageBuffer& sprite);

}  // namespace orvik
