// The magnifying glass at work: what its lens shows (the board, then the floating windows from
// the least to the most recently activated, from their own buffers), what lies under each lens
// point, and play through the lens: picking, dragging (into other windows too), bands, turning,
// and moving pockets and the thumbnail by their frames seen through it.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

#include "board/board_host.h"
#include "board/game.h"
#include "game/glass_window.h"

namespace orvik {

class TF_Main;
class TF_Small;
class PocketSet;

class MagnifyingGlass : public QObject {
  Q_OBJECT
 public:
  MagnifyingGlass(const Skin& skin, Game& game, BoardHost& host, TF_Main& main, PocketSet& pockets,
                  TF_Small& thumb);

  TF_Glass& Window() { return *F_Glass; }
  bool Shown() const;
  void ToggleGlass();
  // Composes the lens picture anew; nothing while the glass is hidden.
  void RefreshGlass();
  // Back on top of the other windows, without taking the focus.
  void GlassToTop();
  // A point (x, y) of window w's picture: the point the lens shows there, when it lies in the
  // lens.
  bool MapThroughGlass(int w, int32_t& x, int32_t& y);
  // A screen point under the lens becomes the screen point the lens shows there.
  bool MapScreenPoint(QPoint& screen) const;

  // What lies under a lens point: a window (a board, a pocket or the thumbnail) and the point
  // in it.
  enum class Event { kDown, kMove, kUp };
  struct Under {
    int Window = kNoWindow;
    QPoint At;
  };
  Under WhatIsUnderLens(QPoint lensPoint, Event event);

  // The thumbnail clicked through the lens becomes the active window.
  std::function<void()> OnActivateThumbnail;

 private:
  void LensPress(uint8_t button, uint8_t shift, QPoint at);
  void LensMove(QPoint at);
  void LensRelease(uint8_t button, uint8_t shift, QPoint at);
  void LensWheel(bool up, QPoint at);
  // The dragged pieces go into window `target` at the point there (already its coordinates).
  void GlassTransfer(int target, QPoint at);
  QWidget* CapturedWindow();
  // The part of the lens that shows a screen rectangle.
  QRect LensPartShowing(const QRect& screen) const;

  Game& game_;
  BoardHost& host_;
  TF_Main& main_;
  PocketSet& pockets_;
  TF_Small& thumb_;
  TF_Glass* F_Glass;
  bool placed_ = false;
  int captured_ = kNoWindow;  // the pocket's or thumbnail's window the lens holds on to
  bool frameCapture_ = false;
  QPoint pressPoint_;
  QPoint bandOrigin_;
};

}  // namespace orvik
