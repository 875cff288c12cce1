/*
 * WindowLinks connects, when it is built, the callbacks of the board images, pockets, thumbnail
 * and magnifying glass. Presses, releases, moves and wheel turns on any window reach the play
 * functions with the game and the host. Activation, hovering, scrolling and frame changes keep the
 * active window, the hover marks and the glass in step. thumbPlaced_ is the only state this class
 * keeps: once the thumbnail has been centred the first time, it stays where the user put it.
 */
#include "program/window_links.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>

#include "board/play.h"
#include "board/selection.h"
#include "game/magnifying_glass.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/thumbnail_window.h"
#include "program/app_host.h"

namespace orvik {

WindowLinks::WindowLinks(ProgramState& state, GameWindows& windows)
    : game_(state.Play), w_(windows) {
  ConnectBoard();
  ConnectPockets();
  ConnectThumbnail();
  ConnectGlass();
}

void WindowLinks::ConnectBoard() {
  for (int w = 0; w < kWindowCount; ++w) {
    BoardImage& image = w_.Pockets->PlayImage(w);
    image.OnPress = [this](int window, uint8_t button, uint8_t shift, int x, int y) {
      // The window clicked is the active one from now on, before the window system says so;
      // a press during a drag belongs to the drag, wherever its pieces are.
      if (!game_.Pointer.Dragging()) {
        if (IsPocketWindow(window)) {
          w_.Pockets->Activate(PocketOf(window));
        } else {
          w_.Pockets->SetActive(kNoWindow);
        }
      }
      ButtonDown(game_, *w_.Host, window, button, shift, x, y);
    };
    // image is captured by reference, which holds because each BoardImage comes from the pocket
    // set for the whole loop and beyond.
    image.OnRelease = [this, &image](int window, uint8_t button, uint8_t shift, int x, int y) {
      ButtonUp(game_, *w_.Host, window, button, shift, x, y);
      // Picked up by a click, the pieces follow the pointer with no button held: keep the
      // moves coming when it leaves the window, as a held button does.
      const bool carrying = game_.Pointer.Dragging() && QApplication::mouseButtons() == 0;
      // The grab is taken only when this image does not already hold it, and given back only when
      // it does, so another widget's grab is left alone.
      if (carrying && QWidget::mouseGrabber() != &image) image.grabMouse();
      if (!carrying && QWidget::mouseGrabber() == &image) image.releaseMouse();
    };
    image.OnMove = [this, &image](int window, int x, int y) {
      HideHoverMarks();
      // Only pockets report a point outside their view; the board always passes false.
      const bool outside =
          IsPocketWindow(window) && w_.Pockets->OutsideView(PocketOf(window), x, y);
      PointerMove(game_, *w_.Host, window, x, y, image.BoardSize(), outside);
    };
    image.OnWheel = [this](int window, bool up, QPoint global) {
      // Pieces carried into another window turn about the pointer there.
      const int w = game_.Pointer.Dragging() ? game_.Pointer.CurrentWindow : window;
      BoardImage& target = w_.Pockets->PlayImage(w);
      // The global point is mapped into the target image, then into board coordinates, so the turn
      // centres on the pointer even in another window.
      const Point at = target.BoardPoint(target.mapFromGlobal(global));
      WheelRotate(game_, *w_.Host, w, up, at.X, at.Y, target.BoardSize());
    };
  }
}

void WindowLinks::ConnectPockets() {
  for (int k = 0; k < kPocketCount; ++k) {
    w_.Pockets->Pocket(k).OnHover = [this] { HideHoverMarks(); };
  }
  // Any pocket command first clears the selection.
  w_.Pockets->OnCommand = [this] { ClearSelectionIfAny(game_, *w_.Host); };
  w_.Main->OnActivated = [this] {
    // Activating the main window leaves no pocket active, unless pieces are being dragged.
    if (!game_.Pointer.Dragging()) w_.Pockets->SetActive(kNoWindow);
    w_.Host->RefreshGlass();
  };
}

void WindowLinks::ConnectThumbnail() {
  TF_Small& thumb = *w_.Thumbnail;
  thumb.OnHover = [this] { HideHoverMarks(); };
  thumb.OnActivation = [this](bool active) {
    if (active) {
      ActivateThumbnail();
      return;
    }
    // On deactivation, the thumbnail redraws its buffer with the inactive look and hides its close
    // button.
    w_.Thumbnail->RenderThumbnailBuffer();
    w_.Thumbnail->SetActiveLook(false);
    w_.Thumbnail->HideCloseButton();
    w_.Host->RefreshGlass();
  };
  thumb.OnClosed = [this] { w_.Host->RefreshGlass(); };
  thumb.OnFrameReleased = [this] { w_.Host->RefreshGlass(); };
  thumb.OnSpace = [this] { KeySpace(game_, *w_.Host, true); };
}

void WindowLinks::ConnectGlass() {
  MagnifyingGlass& glass = *w_.Glass;
  glass.Window().OnHover = [this] { HideHoverMarks(); };
  auto refresh = [this] { w_.Glass->RefreshGlass(); };
  w_.Main->OnMoved = refresh;
  // What the lens shows moves with a scroll of the board or a pocket.
  std::vector<QScrollArea*> boxes{&w_.Main->ScrollBox()};
  for (int k = 0; k < kPocketCount; ++k) boxes.push_back(&w_.Pockets->Pocket(k).ScrollBox());
  for (QScrollArea* box : boxes) {
    // Both scroll bars of the board and of each pocket refresh the glass.
    connect(box->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    connect(box->verticalScrollBar(), &QScrollBar::valueChanged, this, refresh);
  }
  std::vector<ToolWindow*> tools{w_.Thumbnail};
  for (int k = 0; k < kPocketCount; ++k) tools.push_back(&w_.Pockets->Pocket(k));
  for (ToolWindow* tool : tools) {
    // Points in the thumbnail and in the pockets are mapped to the screen through the glass.
    tool->MapScreenPoint = [this](QPoint& screen) { w_.Glass->MapScreenPoint(screen); };
    tool->OnFrameChanged = refresh;
  }
  w_.Pockets->OnActivated = [this] { w_.Glass->GlassToTop(); };
  glass.OnActivateThumbnail = [this] { ActivateThumbnail(); };
}

void WindowLinks::HideHoverMarks() {
  w_.Main->ToolBar().HideHoverMarks();
  w_.Glass->Window().HideHoverMarks();
  w_.Thumbnail->HideCloseButton();
  for (int k = 0; k < kPocketCount; ++k) w_.Pockets->Pocket(k).HideCloseButton();
}

void WindowLinks::ActivateThumbnail() {
  TF_Small& thumb = *w_.Thumbnail;
  // The thumbnail goes to the front of the ranks even during a drag; only the active window is
  // kept unchanged while dragging.
  w_.Pockets->Ranks().MoveToFront(kThumbnailWindow);
  if (!game_.Pointer.Dragging()) w_.Pockets->SetActive(kThumbnailWindow);
  thumb.RenderThumbnailBuffer();
  thumb.SetActiveLook(true);
  // activateWindow is called only for a visible thumbnail that is not already active.
  if (thumb.isVisible() && !thumb.isActiveWindow()) thumb.activateWindow();
  w_.Glass->GlassToTop();
  w_.Host->RefreshGlass();
}

void WindowLinks::ToggleThumbnail() {
  // Does nothing until a jigsaw is loaded.
  if (!game_.Flags.JigLoaded) return;
  TF_Small& thumb = *w_.Thumbnail;
  if (thumb.isVisible()) {
    thumb.hide();
  } else {
    if (!thumbPlaced_) {
      // First shown in the middle of the screen; afterwards where the user left it.
      const QRect screen = w_.Main->screen()->geometry();
      thumb.move(screen.center() - QPoint(thumb.width() / 2, thumb.height() / 2));
      thumbPlaced_ = true;
    }
    thumb.show();
    thumb.raise();
    thumb.activateWindow();
  }
  // The glass is refreshed whether the thumbnail was shown or hidden.
  w_.Host->RefreshGlass();
}

}  // namespace orvik
