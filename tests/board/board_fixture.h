// A small real game for the play engine's tests: a noisy picture cut into pieces, dealt on a
// board, with a host that records what the engine asked of the application.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board_host.h"
#include "board/game.h"
#include "cutter/picture_shapes.h"

namespace orvik::test {

class RecordingHost : public BoardHost {
 public:
  void Repaint(int window, const Rect& rect) override { Repaints.push_back({window, rect}); }
  double Now() const override { return Clock; }
  void Wait(int milliseconds) override { Waited += milliseconds; }
  void PopupContextMenu(int window, int x, int y) override {
    ContextMenus.push_back({window, {x, y, 1, 1}});
  }
  void ShowBand(int, const Rect& rect) override { Band = rect; }
  void HideBand(int) override { BandHidden = true; }
  void ShowBoardImage(int window) override { ShownBoard = window; }
  void SetArrangeEnabled(bool enabled) override { ArrangeEnabled = enabled; }
  void PlaySound(const std::string& name) override { Sounds.push_back(name); }
  void PuzzleSolved() override { ++Solved; }

  struct WindowRect {
    int Window;
    Rect Area;
  };
  double Clock = 1000;
  int Waited = 0;
  std::vector<WindowRect> Repaints;
  std::vector<WindowRect> ContextMenus;
  Rect Band{};
  bool BandHidden = false;
  int ShownBoard = -1;
  bool ArrangeEnabled = false;
  std::vector<std::string> Sounds;
  int Solved = 0;
};

struct GameSetup {
  int32_t W = 240, H = 180;
  int Level = 8;  // 12 pieces of a 240 x 180 picture
  int Border = 0;
  bool Rotate = false;
  EmbossStyle Emboss = EmbossStyle::kNone;
  int32_t BoardW = 640, BoardH = 480;
  uint32_t Seed = 7;
  bool Spread = false;
  ShapeKind Style = ShapeKind::kClassic;
  const std::vector<PictureShape>* Shapes = nullptr;  // the drawings of the artistic style
};

// Cut, rotations, emboss, board buffers and the deal; the game is loaded and started.
std::unique_ptr<Game> MakeGame(const GameSetup& setup);

// A point of piece i's face in board coordinates where a click finds piece i (no other piece
// lies over it there): the one nearest the middle of its box.
bool FacePoint(Game& game, int32_t i, int32_t& x, int32_t& y);

// Where piece i's box lies when the picture sits at (originX, originY) in rotation 0.
void PlaceAsSolved(Game& game, int32_t i, int32_t originX, int32_t originY);

// Every piece upright, in one group, in its place of the picture at (originX, originY).
void PlaceAllJoined(Game& game, int32_t originX, int32_t originY);

// A drag of piece i's group by the engine's own handlers: press on its face, move, release
// with the piece's box at (toX, toY).
void DragPieceTo(Game& game, BoardHost& host, int32_t i, int32_t toX, int32_t toY);

// Pixels of window w that differ from a fresh redraw of the same pieces; the stacking order is
// checked against a fresh sort on the way.
int64_t DiffFromRedraw(Game& game, int w);

}  // namespace orvik::test
