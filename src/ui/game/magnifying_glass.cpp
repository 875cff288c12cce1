/*
 * Drives the magnifying glass: it builds the glass window, answers its lens callbacks and maps
 * what lies under the lens back to the game's windows. RefreshGlass gathers layers for the shown
 * board, each visible pocket and the thumbnail window with their frames, and has ComposeLens draw
 * them at the lens's zoom. Mouse events on the lens go through WhatIsUnderLens, which picks the
 * window at the screen point the lens shows. A press either starts a game action there or captures
 * a window's frame, so that later moves drag that window. captured_ and frameCapture_ carry that
 * choice from press to release.
 */
#include "game/magnifying_glass.h"

#include <QElapsedTimer>
#include <cmath>
#include <cstdio>

#include "board/play.h"
#include "board/selection.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/thumbnail_window.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

// The lens measured in screen pixels: it composes its picture from the boards' buffers pixel
// for pixel.
Lens InPixels(const Lens& lens) {
  // Width and height go to screen pixels; the zoom factor stays as it is.
  return {ToPixels(lens.W), ToPixels(lens.H), lens.Zoom};
}

// A tool window's frame as the lens sees it: caption, bottom and sides in the window's look.
void AddFrame(std::vector<LensLayer>& layers, const ToolWindow& w) {
  const std::array<ImageBuffer, 4>& f = w.FramePictures(w.ActiveLook());
  const QRect r = w.geometry();
  const int x = r.x(), y = r.y(), width = r.width(), h = r.height();
  // The side strips run between the caption and the bottom border: the height less kToolExtraH.
  const int side = h - kToolExtraH;
  // Frame rectangles go from toolkit units to screen pixels, and each frame picture is read from
  // its own origin.
  layers.push_back(
      {ToPixels(QRect(x, y, width, kToolCaption)), &f[ToolWindow::kCaptionPicture], {0, 0}});
  layers.push_back({ToPixels(QRect(x, y + h - kToolBorder, width, kToolBorder)),
                    &f[ToolWindow::kBottomPicture],
                    {0, 0}});
  layers.push_back({ToPixels(QRect(x, y + kToolCaption, kToolBorder, side)),
                    &f[ToolWindow::kLeftPicture],
                    {0, 0}});
  layers.push_back({ToPixels(QRect(x + width - kToolBorder, y + kToolCaption, kToolBorder, side)),
                    &f[ToolWindow::kRightPicture],
                    {0, 0}});
}

// ORVIK_GLASS_TRACE=1 writes how long each lens picture took to standard error, in
// microseconds: how the glass's figures during a drag are taken.
bool TracingGlass() {
  // Only whether the variable is set counts; it is read once, on the first call.
  static const bool on = qEnvironmentVariableIsSet("ORVIK_GLASS_TRACE");
  return on;
}

}  // namespace

MagnifyingGlass::MagnifyingGlass(const Skin& skin, Game& game, BoardHost& host, TF_Main& main,
                                 PocketSet& pockets, TF_Small& thumb)
    : QObject(&main), game_(game), host_(host), main_(main), pockets_(pockets), thumb_(thumb) {
  F_Glass = new TF_Glass(skin, &main);
  F_Glass->OnLensPress = [this](uint8_t b, uint8_t s, QPoint at) { LensPress(b, s, at); };
  F_Glass->OnLensRelease = [this](uint8_t b, uint8_t s, QPoint at) { LensRelease(b, s, at); };
  F_Glass->OnLensMove = [this](QPoint at) { LensMove(at); };
  F_Glass->OnLensWheel = [this](bool up, QPoint at) { LensWheel(up, at); };
  // Every move, resize or zoom change of the glass redraws the lens, and its close button toggles
  // the glass off.
  F_Glass->OnChanged = [this] { RefreshGlass(); };
  F_Glass->OnCloseClicked = [this] { ToggleGlass(); };
}

bool MagnifyingGlass::Shown() const {
  return F_Glass->isVisible();
}

void MagnifyingGlass::ToggleGlass() {
  if (Shown()) {
    F_Glass->hide();
    // A capture through the lens ends with it.
    frameCapture_ = false;
    captured_ = kNoWindow;
    F_Glass->SetBand({});
  } else {
    if (!placed_) {
      // First shown in the middle of the main window.
      const QRect m = main_.geometry();
      F_Glass->move(m.x() + (m.width() - F_Glass->width()) / 2,
                    m.y() + (m.height() - F_Glass->height()) / 2);
      placed_ = true;
    }
    F_Glass->show();
    GlassToTop();
  }
  // The menu check and the toolbar button follow the new state. The lens is then drawn afresh,
  // which does nothing when the glass is now hidden.
  main_.Action(Command::kGameGlass)->setChecked(Shown());
  main_.ToolBar().SetButtonDown(ToolId::kGlass, Shown());
  RefreshGlass();
}

void MagnifyingGlass::GlassToTop() {
  if (Shown()) F_Glass->raise();
}

void MagnifyingGlass::RefreshGlass() {
  if (!Shown()) return;
  QElapsedTimer timer;
  if (TracingGlass()) timer.start();
  const Lens lens = InPixels(F_Glass->LensState());
  const Rect source = LensSource(lens, ToPixels(F_Glass->LensOrigin()));
  std::vector<LensLayer> layers;
  // The board is a layer only while the main window shows and a jigsaw is loaded. Its rectangle is
  // the board clipped to the scroll box's viewport, and at is that clipped area's offset into the
  // board, used as the buffer's start.
  if (main_.isVisible() && !main_.isMinimized() && game_.Flags.JigLoaded) {
    const int w = game_.View.ShownBoard;
    const QWidget& board = main_.Board(w);
    const QRect shown = ScreenRectOf(board) & ScreenRectOf(*main_.ScrollBox().viewport());
    const QPoint at = shown.topLeft() - board.mapToGlobal(QPoint(0, 0));
    layers.push_back({ToPixels(shown), &game_.View.WindowBuffer[w], ToPixels(at)});
  }
  const std::vector<int>& order = pockets_.Ranks().ActivationList();
  // The activation list is walked from its end, the reverse of the order in which WhatIsUnderLens
  // tests windows for hits.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (*it == kThumbnailWindow) {
      if (!thumb_.isVisible()) continue;
      AddFrame(layers, thumb_);
      const Size s = thumb_.PicturePixels();
      // The thumbnail's picture sits inside its frame: kToolBorder in from the left and below the
      // caption.
      const Point p = ToPixels(thumb_.pos() + QPoint(kToolBorder, kToolCaption));
      layers.push_back({{p.X, p.Y, s.W, s.H}, &thumb_.Prepared(), {0, 0}});
      continue;
    }
    TF_Pocket& pocket = pockets_.Pocket(PocketOf(*it));
    if (!pocket.isVisible() || pocket.isMinimized()) continue;
    AddFrame(layers, pocket);
    const Rect view = pocket.View();
    const QRect shown = ScreenRectOf(*pocket.ScrollBox().viewport());
    // A pocket's buffer is read from its view's top-left, the part scrolled into sight.
    layers.push_back(
        {ToPixels(shown), &game_.View.WindowBuffer[pocket.Window()], {view.X, view.Y}});
  }
  ComposeLens(F_Glass->Picture(), lens, source, layers);
  F_Glass->FinishPicture();
  // Writes the microseconds taken and the number of layers composed.
  if (TracingGlass()) {
    std::fprintf(stderr, "glass %lld %zu\n", static_cast<long long>(timer.nsecsElapsed() / 1000),
                 layers.size());
  }
}

bool MagnifyingGlass::MapThroughGlass(int w, int32_t& x, int32_t& y) {
  if (!Shown()) return false;
  // x and y are handed to MapThroughLens together with the lens, its origin and the play image's
  // screen origin, all in screen pixels.
  return MapThroughLens(InPixels(F_Glass->LensState()), ToPixels(F_Glass->LensOrigin()),
                        ToPixels(pockets_.PlayImage(w).mapToGlobal(QPoint(0, 0))), x, y);
}

bool MagnifyingGlass::MapScreenPoint(QPoint& screen) const {
  if (!Shown()) return false;
  // A point is mapped only when it lies inside both the lens's bounding box and its shape; it then
  // becomes the screen point the lens shows there.
  const QPoint rel = screen - F_Glass->LensOrigin();
  const Lens& lens = F_Glass->LensState();
  if (rel.x() < 0 || rel.y() < 0 || rel.x() >= lens.W || rel.y() >= lens.H ||
      !InsideLens(lens, rel.x(), rel.y())) {
    return false;
  }
  const Point shown = LensShows(lens, {rel.x(), rel.y()});
  screen = F_Glass->LensOrigin() + QPoint(shown.X, shown.Y);
  return true;
}

QRect MagnifyingGlass::LensPartShowing(const QRect& screen) const {
  const Lens& lens = F_Glass->LensState();
  const QPoint o = F_Glass->LensOrigin();
  const Rect source = LensSource(lens, {o.x(), o.y()});
  // The inverse of the zoom: the rectangle's offset from the lens source, times the zoom, clipped
  // to the lens. At zoom 2, a rectangle 10 right of the source's left starts at lens x 20.
  const int m = lens.Zoom;
  const QRect part((screen.x() - source.X) * m, (screen.y() - source.Y) * m, screen.width() * m,
                   screen.height() * m);
  return part & QRect(0, 0, lens.W, lens.H);
}

// The window a frame capture moves: the thumbnail or a pocket. It is null for the board or when
// nothing is captured.
QWidget* MagnifyingGlass::CapturedWindow() {
  if (captured_ == kThumbnailWindow) return &thumb_;
  if (IsPocketWindow(captured_)) return &pockets_.Pocket(PocketOf(captured_));
  return nullptr;
}

MagnifyingGlass::Under MagnifyingGlass::WhatIsUnderLens(QPoint lensPoint, Event event) {
  // The screen point the lens shows there, in screen pixels (for the play windows) and in the
  // toolkit's units (for the windows' frames).
  const Point p = LensShows(InPixels(F_Glass->LensState()), ToPixels(lensPoint));
  const Point o = ToPixels(F_Glass->LensOrigin());
  const QPoint sp(o.X + p.X, o.Y + p.Y);
  // s is sp back in toolkit units, with floor rounding toward the top-left: at ratio 1.5, pixel
  // 301 gives 200.
  const double ratio = ScreenPixelRatio();
  const QPoint s(static_cast<int>(std::floor(sp.x() / ratio)),
                 static_cast<int>(std::floor(sp.y() / ratio)));
  auto pixelsFrom = [&sp](QPoint origin) {
    const Point q = ToPixels(origin);
    return QPoint(sp.x() - q.X, sp.y() - q.Y);
  };
  const int shownBoard = game_.View.ShownBoard;
  const QPoint boardOrigin = main_.Board(shownBoard).mapToGlobal(QPoint(0, 0));
  if (game_.Pointer.Mode == PointerMode::kRubberBand) {
    // The band stays in the window it began in.
    if (!IsPocketWindow(captured_)) return {shownBoard, pixelsFrom(boardOrigin)};
    // A band begun in a pocket keeps reporting that pocket, even once the lens point has left it.
    TF_Pocket& pocket = pockets_.Pocket(PocketOf(captured_));
    return {pocket.Window(), pixelsFrom(pocket.ImageOrigin())};
  }
  // A press drops the previous capture and chooses anew; moves and releases keep what it chose.
  const bool down = event == Event::kDown;
  if (down) {
    captured_ = kNoWindow;
    frameCapture_ = false;
  }
  // Windows are tested in activation-list order and the first hit wins; the board is tried only
  // after them all.
  for (int window : pockets_.Ranks().ActivationList()) {
    if (window == kThumbnailWindow) {
      if (!thumb_.isVisible()) continue;
      const QPoint q = s - thumb_.pos();
      if (down) {
        // The thumbnail is hit anywhere in its rect and is always a frame capture, so pressing it
        // through the lens activates and moves it but never plays.
        if (!thumb_.rect().contains(q)) continue;
        frameCapture_ = true;
        captured_ = kThumbnailWindow;
        pressPoint_ = q;
        thumb_.raise();
        if (OnActivateThumbnail) OnActivateThumbnail();
        return {kThumbnailWindow, q};
      }
      if (captured_ == kThumbnailWindow) return {kThumbnailWindow, q};
      continue;
    }
    const int k = PocketOf(window);
    TF_Pocket& pocket = pockets_.Pocket(k);
    if (!pocket.isVisible() || pocket.isMinimized()) continue;
    const QPoint inImage = pixelsFrom(pocket.ImageOrigin());
    const Rect view = pocket.View();
    // inView means the point in the pocket's image falls within its scrolled-to view. A press
    // there plays in the pocket, while a press elsewhere in the pocket's rect grabs its frame.
    const bool inView = inImage.x() >= view.X && inImage.x() < view.X + view.W &&
                        inImage.y() >= view.Y && inImage.y() < view.Y + view.H;
    if (down) {
      if (inView) {
        captured_ = window;
        pockets_.Activate(k);
        GlassToTop();
        return {pocket.Window(), inImage};
      }
      const QPoint q = s - pocket.pos();
      if (pocket.rect().contains(q)) {
        frameCapture_ = true;
        captured_ = window;
        pressPoint_ = q;
        pockets_.Activate(k);
        GlassToTop();
        return {pocket.Window(), q};
      }
      continue;
    }
    // While a frame is held, only the captured pocket answers, in its own toolkit coordinates.
    if (frameCapture_) {
      if (captured_ == window) return {pocket.Window(), s - pocket.pos()};
      continue;
    }
    // Without a capture, a move over a pocket's view makes that pocket the captured window, which
    // LensMove then passes to GlassTransfer as the target.
    if (inView) {
      captured_ = window;
      return {pocket.Window(), inImage};
    }
  }
  const QPoint q = pixelsFrom(boardOrigin);
  const QWidget& view = *main_.ScrollBox().viewport();
  // The board counts only within the part visible in the scroll box's viewport, measured in pixels
  // from the board's origin.
  const Rect visible = ToPixels(QRect(view.mapToGlobal(QPoint(0, 0)) - boardOrigin, view.size()));
  if (main_.isVisible() && !main_.isMinimized() && visible.Contains(q.x(), q.y())) {
    return {shownBoard, q};
  }
  return {};
}

void MagnifyingGlass::LensPress(uint8_t button, uint8_t shift, QPoint at) {
  if (!game_.Flags.JigLoaded) return;
  const Under u = WhatIsUnderLens(at, Event::kDown);
  // A frame press starts no game action; it only captured the window for moving.
  if (u.Window < 0 || frameCapture_) return;
  ButtonDown(game_, host_, u.Window, button, shift, u.At.x(), u.At.y(), ContextMenu::kNone,
             PointSource::kGlass);
  // A press that began a rubber band starts the lens's own band as a 1×1 rectangle at the lens
  // point.
  if (game_.Pointer.Mode == PointerMode::kRubberBand) {
    bandOrigin_ = at;
    F_Glass->SetBand({at.x(), at.y(), 1, 1});
  }
}

void MagnifyingGlass::LensMove(QPoint at) {
  const Under u = WhatIsUnderLens(at, Event::kMove);
  if (u.Window < 0) return;
  if (frameCapture_) {
    // The window follows the pointer through the lens; it is never resized this way.
    if (QWidget* w = CapturedWindow()) {
      // u.At is in the captured window's coordinates, so the window moves by how far the pointer
      // now is from the press point. With press point (10,5) and the pointer at (14,5), it moves 4
      // to the right.
      w->move(w->pos() + u.At - pressPoint_);
      RefreshGlass();
    }
    return;
  }
  if (u.Window == kThumbnailWindow || !game_.Flags.JigLoaded) return;
  PointerState& ptr = game_.Pointer;
  BusyScope busy(game_.Flags);
  // A drag whose pointer crosses into another window hands the dragged pieces over: to the shown
  // board for the board, and otherwise to the captured pocket.
  if (ptr.Dragging() && u.Window != ptr.CurrentWindow) {
    GlassTransfer(IsBoardWindow(u.Window) ? game_.View.ShownBoard : captured_, u.At);
    RefreshGlass();
    return;
  }
  switch (ptr.Mode) {
    case PointerMode::kDraggingGroup:
      DragTo(game_, host_, u.At.x(), u.At.y());
      break;
    case PointerMode::kDraggingSelection:
      DragSelectionTo(game_, host_, u.At.x(), u.At.y());
      break;
    case PointerMode::kRubberBand: {
      BoardImage& image = pockets_.PlayImage(u.Window);
      PointerMove(game_, host_, u.Window, u.At.x(), u.At.y(), image.BoardSize());
      // The lens's band stays in the lens and, for a pocket, in what the lens shows of it.
      QRect limit(0, 0, F_Glass->LensState().W, F_Glass->LensState().H);
      if (IsPocketWindow(u.Window) && IsPocketWindow(captured_)) {
        limit &= LensPartShowing(
            ScreenRectOf(*pockets_.Pocket(PocketOf(captured_)).ScrollBox().viewport()));
      }
      // std::max keeps clamp's bounds in order when the limit is empty and its right edge falls
      // below its left.
      const QPoint end(std::clamp(at.x(), limit.left(), std::max(limit.left(), limit.right())),
                       std::clamp(at.y(), limit.top(), std::max(limit.top(), limit.bottom())));
      // The band runs from where it began to the clamped point, normalised so a drag up or left
      // still gives a positive width and height.
      const QRect band = QRect(bandOrigin_, end).normalized();
      F_Glass->SetBand({band.x(), band.y(), band.width(), band.height()});
      return;
    }
    case PointerMode::kIdle:
      return;
  }
  RefreshGlass();
}

void MagnifyingGlass::LensRelease(uint8_t button, uint8_t shift, QPoint at) {
  // A release after a frame capture only ends the capture; the game never sees that button.
  if (frameCapture_) {
    frameCapture_ = false;
    captured_ = kNoWindow;
    return;
  }
  if (!game_.Flags.JigLoaded) return;
  const Under u = WhatIsUnderLens(at, Event::kUp);
  if (u.Window < 0 || u.Window == kThumbnailWindow) return;
  F_Glass->SetBand({});
  ButtonUp(game_, host_, u.Window, button, shift, u.At.x(), u.At.y(), PointSource::kGlass);
}

void MagnifyingGlass::LensWheel(bool up, QPoint at) {
  // The wheel rotates only when the rotation state is 1, and not while a group is dragged or a
  // frame is held; up turns counter-clockwise.
  if (!game_.Flags.JigLoaded || game_.Model.State.Rotate != 1 ||
      game_.Pointer.Mode == PointerMode::kDraggingGroup || frameCapture_) {
    return;
  }
  const Under u = WhatIsUnderLens(at, Event::kMove);
  if (u.Window < 0 || u.Window == kThumbnailWindow || u.At.x() < 0 || u.At.y() < 0) return;
  const BoardImage& image = pockets_.PlayImage(u.Window);
  const Size size = image.BoardSize();
  // Points past the board's width or height are ignored, while the edge itself still counts.
  if (u.At.x() > size.W || u.At.y() > size.H) return;
  BusyScope busy(game_.Flags);
  RotateAt(game_, host_, u.Window, u.At.x(), u.At.y(),
           up ? Turn::kCounterClockwise : Turn::kClockwise);
}

// Passes the dragged pieces to target at a point already in its coordinates. A group dragged into
// an inactive pocket first activates that pocket and raises the glass above it again.
void MagnifyingGlass::GlassTransfer(int target, QPoint at) {
  const int source = game_.Pointer.CurrentWindow;
  if (IsPocketWindow(target) && game_.Pointer.Mode == PointerMode::kDraggingGroup &&
      pockets_.Active() != target) {
    pockets_.Activate(PocketOf(target));
    GlassToTop();
  }
  // The point is in the target's coordinates already: the offset of the pick-up holds as it is.
  MoveDraggedInto(game_, host_, target, at.x(), at.y(), {});
  // Captions and scroll ranges are redone for the pockets on both sides of the transfer; the board
  // needs neither.
  for (int w : {target, source}) {
    if (!IsPocketWindow(w)) continue;
    pockets_.UpdatePocketCaption(PocketOf(w));
    pockets_.UpdatePocketRange(PocketOf(w));
  }
}

}  // namespace orvik
