// The state of the game in play, in three parts: the model (what a saved game keeps: the
// parameters, the pieces and their stacking order), the view (the pictures, masks and window
// buffers the pieces are drawn from and into) and the pointer (what the mouse is doing).
// The application owns exactly one game; tests build their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "core/play_controls.h"
#include "core/program_state.h"
#include "core/random.h"
#include "cutter/cutter.h"
#include "image/image_buffer.h"

namespace orvik {

// The settings the play engine reads.
struct PlayOptions {
  EmbossStyle Emboss = EmbossStyle::kPaper;
  ColorValue WoodColor = kDefaultWoodColor;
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

// The parameters and the pieces with their groups and stacking order.
struct GameModel {
  JigsawState State;
  std::vector<Piece> Pieces;  // State.TotalTileNum of them, the frame piece last
  // Every piece by Group ascending (the drawing order), pieces of one group in index order.
  // Whatever changes a group id sorts it again (SortZOrder), so readers can rely on it.
  std::vector<ZEntry> ZOrder;
  bool SelectionExists = false;  // some pieces are Selected

  int32_t PieceCount() const { return static_cast<int32_t>(Pieces.size()); }
  bool HasFrame() const { return State.BorderStyle == BorderKind::kFrame && !Pieces.empty(); }
  int32_t FramePiece() const { return HasFrame() ? PieceCount() - 1 : -1; }
};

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

// What the pieces are drawn from and into, with the windows' colours.
struct GameView {
  std::array<ImageBuffer, 4> PictureBuffer;            // per rotation; only [0] without rotation
  std::array<ImageBuffer, 4> MaskBuffer;               // the same, with the 3-pixel margin
  std::array<ImageBuffer, kWindowCount> WindowBuffer;  // empty for a pocket without an image
  std::array<ColorValue, kWindowCount> WindowColor{kDefaultBackground, kDefaultBackground,
                                                   kDefaultBackground, kDefaultBackground,
                                                   kDefaultBackground, kDefaultBackground};
  ColorValue DefaultBackground = kDefaultBackground;
  int32_t BoardW = 0;
  int32_t BoardH = 0;
  int ShownBoard = 0;      // the board window on screen (0 or 1); the other one is hidden
  ImageBuffer BackBuffer;  // a window without the pieces being moved
  ImageBuffer StarSprite;
  std::vector<PieceSprite> Sprites;  // one per piece; see ForgetSprites

  Rect Board() const { return {0, 0, BoardW, BoardH}; }
};

enum class PointerMode {
  kIdle,
  kDraggingGroup,      // the picked piece's group follows the pointer
  kDraggingSelection,  // every selected piece follows it
  kRubberBand,         // a band is drawn from its origin to the pointer
};

// What the mouse is doing, and the scratch of the pieces it moves.
struct PointerState {
  PointerMode Mode = PointerMode::kIdle;
  int CurrentWindow = 0;     // the window the last event happened in, or the board shown
  int HomeWindow = 0;        // the window whose image took the button-down; it keeps the events
  int32_t PickedPiece = -1;  // the piece the pointer holds or acted on
  // While dragging: the picked piece's corner minus the pointer. The pointer is in the home
  // window's coordinates, the piece in CurrentWindow's, so the offset changes when the pieces
  // cross into another window; GrabAtPickUp keeps it as it was in the home window.
  Point Grab;
  Point GrabAtPickUp;
  Point BandOrigin;  // while drawing a band: where it started and where it reaches
  Point BandEnd;
  // Click-to-drag: the time of the press that picked the group or selection up, while its
  // release may still turn out to be a click that keeps it on the pointer.
  std::optional<double> PendingClick;
  Rect MovingBox;               // the pieces being moved (a wood side included), unclipped
  Rect DirtyRect;               // MovingBox clipped to the board
  std::vector<int32_t> Moving;  // the pieces of the group being moved, in index order

  bool Dragging() const {
    return Mode == PointerMode::kDraggingGroup || Mode == PointerMode::kDraggingSelection;
  }
  // The band with its extent made positive.
  Rect Band() const;
};

struct Game {
  GameModel Model;
  GameView View;
  PointerState Pointer;
  PlayOptions Options;
  ProgramFlags Flags;
};

// Sets BusyFlag for the length of a board handler, command or modal window: the auto-save
// waits meanwhile. Scopes nest: the flag goes back to what it was.
class BusyScope {
 public:
  explicit BusyScope(ProgramFlags& flags) : flags_(flags), was_(flags.BusyFlag) {
    flags_.BusyFlag = true;
  }
  ~BusyScope() { flags_.BusyFlag = was_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  ProgramFlags& flags_;
  bool was_;
};

// The id channel (a pixel's first byte) of the mask at (x, y); -1 outside the mask.
inline int MaskIdAt(const ImageBuffer& mask, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= mask.Width || y >= mask.Height) return -1;
  return PixelPtr(mask, static_cast<int32_t>(x), static_cast<int32_t>(y))[0];
}

// The rotated pictures and masks from rotation 0 (which the caller has put in place), with
// the emboss of the options' style written afresh into every mask; a progress step for each
// rotated picture and mask and each embossed mask, as it is done. The work is shared out over
// threads while this thread reports the steps, so the host must not touch this game's view
// from its progress steps. False when memory runs out.
bool PrepareRotations(Game& game, EngineHost& host);
bool PrepareRotations(Game& game);

// The sprites are made again when next drawn: after the masks, their emboss or the picture
// changed.
void ForgetSprites(GameView& view, int32_t pieceCount);

// Board buffers of boardW x boardH for the two board windows and the back buffer, and the star
// animation. Pockets get theirs when they open.
bool SetUpBoard(GameView& view, int32_t boardW, int32_t boardH);

// A new game's pieces: each in a group of its own in window 0, turned at random when the game
// rotates, scattered or spread, the frame piece centred and upright.
void DealPieces(Game& game, RandomGenerator& rng);

// The star animation's frames: a sparkle growing and fading, on white (transparent).
void MakeStarSprite(ImageBuffer& sprite);

}  // namespace orvik
