// A pocket window (TF_Pocket): a skinned tool window whose scroll box shows the pocket's
// board-sized window buffer, played in like a board, with its own context menu.
#pragma once

#include <QMenu>
#include <QScrollArea>

#include "board/windows/pockets.h"
#include "game/board_image.h"
#include "game/commands.h"
#include "game/tool_window.h"

namespace orvik {

class TF_Pocket : public ToolWindow {
  Q_OBJECT
 public:
  // tag 0..3: the pocket's number; it shows `buffer`, the buffer of its window.
  TF_Pocket(const Skin& skin, int tag, const ImageBuffer& buffer, QWidget* parent);

  int Tag() const { return tag_; }
  int Window() const { return PocketWindow(tag_); }
  QScrollArea& ScrollBox() { return *ScrollBox1; }
  BoardImage& Image() { return *I_Pocket; }
  QMenu& ContextMenu() { return *PM_Context; }
  QAction* Action(PocketMenuCommand command) const { return actions_[static_cast<int>(command)]; }

  // The board the pocket's picture has: the scroll box never grows beyond it.
  // The board's size in screen pixels.
  void SetBoardSize(Size board);
  // The window fits a scroll box of w x h (at most the board) at its place.
  void FitPocket(int32_t w, int32_t h);
  // The window takes these bounds; the scroll box what the borders leave.
  void PlacePocket(const Rect& bounds);
  // How far the scroll box can scroll (the pieces' extent).
  void SetRange(Size range);
  // The part of the picture the scroll box shows: scroll positions and client size.
  Rect View() const;
  // The screen position of the picture's origin.
  QPoint ImageOrigin() const;
  // The area that counts as this pocket for a dragged piece, on screen.
  Rect Area() const;
  void SetScrollPositions(int32_t x, int32_t y);
  void SetBackground(ColorValue colour);

 protected:
  Rect DragBounds(FrameZone zone, const Rect& window, const FrameDrag& drag) override;
  void LayoutContent() override;

 private:
  void SizeImage();

  int tag_;
  QScrollArea* ScrollBox1;
  BoardImage* I_Pocket;
  QMenu* PM_Context;
  std::array<QAction*, kPocketMenuCommandCount> actions_{};
  Size board_{kPocketMinView, kPocketMinView};  // in units
  Rect ViewUnits() const;
  Size range_;
};

}  // namespace orvik
