// What the play engine asks of the application: repaints, the glass, menus, sounds, the
// clock. The defaults do nothing (and answer "no" where a question is asked), which is what a
// test or a tool without windows needs.
#pragma once

#include <chrono>
#include <string>

#include "core/engine_host.h"
#include "image/image_buffer.h"

namespace orvik {

class BoardHost : public EngineHost {
 public:
  // Window w's buffer changed inside rect (board coordinates); the application
  // shows the change before the next mouse event is handled.
  virtual void Repaint(int /*window*/, const Rect& /*rect*/) {}

  // Seconds on a steady clock; tests set it to make clicks short or long.
  virtual double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // A pause in an animation; the application lets pending events run meanwhile.
  virtual void Wait(int /*milliseconds*/) {}

  // The magnifying glass: a point of window w's picture under the lens becomes the point of the
  // same picture that the lens shows there (x and y changed, true returned). False: the point
  // is not under the lens.
  virtual bool MapThroughGlass(int /*window*/, int& /*x*/, int& /*y*/) { return false; }
  virtual void RefreshGlass() {}

  // A dragged group or selection over another window may move there; true when the application
  // moved it, which ends the pointer move.
  virtual bool TransferDragged(int /*sourceWindow*/, int /*x*/, int /*y*/, bool /*outside*/) {
    return false;
  }

  virtual void PopupContextMenu(int /*window*/, int /*x*/, int /*y*/) {}
  // A right click on a piece that the controls give no other meaning: the piece's own menu.
  virtual void PopupPieceMenu(int /*window*/, int /*x*/, int /*y*/, int32_t /*piece*/) {}
  // The rubber band's frame in window w (board coordinates), and its removal.
  virtual void ShowBand(int /*window*/, const Rect& /*rect*/) {}
  virtual void HideBand(int /*window*/) {}

  // Shows board window w (0 or 1) and hides the other; menus and buttons follow.
  virtual void ShowBoardImage(int /*window*/) {}
  virtual void SetArrangeEnabled(bool /*enabled*/) {}
  // A window's background changed (a pocket colours its scroll bars with it).
  virtual void WindowColorChanged(int /*window*/, ColorValue /*colour*/) {}
  // Pieces of a pocket moved: its scroll range follows them.
  virtual void PocketContentChanged(int /*window*/) {}
  // True while the progress window is up: pointer moves and the wheel are ignored then.
  virtual bool ProgressShowing() const { return false; }

  // Sounds by file name ("set.wav", "win.wav"), started without waiting.
  virtual void PlaySound(const std::string& /*name*/) {}
  // The picture is complete: the solved picture may be saved from now on, and the user is
  // offered to save it at once.
  virtual void PuzzleSolved() {}
};

}  // namespace orvik
