/*
 * PocketSet builds one TF_Pocket per pocket index, wires each pocket's close, activation, space
 * key, frame release and context menu actions back into itself, and keeps `active_` and `ranks_`
 * in step with which pocket was raised last. A pocket's picture is the buffer in
 * `game_.View.WindowBuffer` at `PocketWindow(k)`. A buffer Width of 0 means the pocket has no
 * picture, and OpenPocketImage creates one, checking the memory budget first when none exists.
 * Captions and scroll ranges are worked out again from the model's group counts after pieces move
 * or a picture is remade. TransferDragged uses the ranks and screen geometry to pick the window a
 * dragged piece belongs in, then leaves the move to MoveDraggedInto.
 */
#include "game/pocket_set.h"

#include <QScreen>

#include "board/draw.h"
#include "board/memory_need.h"
#include "board/play.h"
#include "board/selection.h"
#include "core/text.h"
#include "game/main_window.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "platform/qt_image.h"

namespace orvik {

PocketSet::PocketSet(const Skin& skin, Game& game, BoardHost& host, TF_Main& main)
    : QObject(&main), game_(game), host_(host), main_(main) {
  for (int k = 0; k < kPocketCount; ++k) {
    auto* pocket = new TF_Pocket(skin, k, game_.View.WindowBuffer[PocketWindow(k)], &main_);
    pockets_[k] = pocket;
    // Each lambda captures k by value, so every callback knows its own pocket index.
    pocket->OnClosed = [this, k] { Closed(k); };
    pocket->OnActivation = [this, k](bool active) {
      TF_Pocket& p = *pockets_[k];
      p.SetActiveLook(active);
      // The window system's word comes late; during a drag the pieces already went where the
      // pointer is, and the ranks with them.
      if (active && !game_.Pointer.Dragging()) Activate(k);
      if (!active) {
        p.HideCloseButton();
        host_.RefreshGlass();  // the lens shows the frame's look too
      }
    };
    pocket->OnSpace = [this] { KeySpace(game_, host_, true); };
    pocket->OnFrameReleased = [this] { host_.RefreshGlass(); };
    connect(pocket->Action(PocketMenuCommand::kBackground), &QAction::triggered, this, [this, k] {
      if (OnChooseBackground) OnChooseBackground(PocketWindow(k));
    });
    connect(pocket->Action(PocketMenuCommand::kSelectAll), &QAction::triggered, this,
            [this, k] { SelectAll(game_, host_, PocketWindow(k)); });
    connect(pocket->Action(PocketMenuCommand::kTile), &QAction::triggered, this,
            [this] { Tile(); });
    connect(pocket->Action(PocketMenuCommand::kCascade), &QAction::triggered, this,
            [this] { Cascade(); });
    // Each pocket starts hidden, with no picture and an unpressed button, as after a new game.
    ResetPocket(k);
  }
}

BoardImage& PocketSet::PlayImage(int w) {
  // Board windows map to the main window's board pictures; any other window number is taken as a
  // pocket window and mapped to its index by PocketOf.
  return IsBoardWindow(w) ? main_.Board(w) : pockets_[PocketOf(w)]->Image();
}

void PocketSet::Toggle(int k) {
  // Nothing opens or closes until `JigLoaded` is set.
  if (!game_.Flags.JigLoaded) return;
  BusyScope busy(game_.Flags);
  if (OnCommand) OnCommand();
  TF_Pocket& p = *pockets_[k];
  if (p.isVisible()) {
    p.hide();
    Closed(k);
    return;
  }
  // Only a pocket without a picture is placed anew; one that still has a picture reopens where it
  // was.
  if (game_.View.WindowBuffer[PocketWindow(k)].Width == 0) {
    UpdatePocketCaption(k);
    // A quarter of the board each way, in units: a 4000 x 3000 pixel board gives a 1000 x 750
    // pixel view before conversion.
    const Size view{ToUnits(game_.View.BoardW / 4), ToUnits(game_.View.BoardH / 4)};
    std::array<std::optional<Rect>, kPocketCount> shown;
    for (int j = 0; j < kPocketCount; ++j) {
      if (pockets_[j]->isVisible()) shown[j] = pockets_[j]->Bounds();
    }
    const QSize screen = main_.screen()->geometry().size();
    const Point at = NewPocketPlace(
        shown, view, ToRect(ScreenRectOf(*main_.ScrollBox().viewport())),
        ToUnits(game_.View.BoardW), ToUnits(game_.View.BoardH), {screen.width(), screen.height()});
    p.SetBoardSize({game_.View.BoardW, game_.View.BoardH});
    p.PlacePocket({at.X, at.Y, view.W + kToolExtraW, view.H + kToolExtraH});
    // When memory runs short, the pocket stays hidden and its button and menu item stay unchecked.
    if (!OpenPocketImage(k, game_.View.BoardW, game_.View.BoardH, true)) return;
    // Pieces can wait in a pocket without a picture only after memory ran out: show them now.
    if (GroupsInWindow(game_.Model, PocketWindow(k)) > 0)
      RedrawWindow(game_, host_, PocketWindow(k));
  }
  p.show();
  Activate(k);
}

void PocketSet::Activate(int k) {
  // The ranks change first, so PocketAt sees this pocket on top during the rest of the drag.
  ranks_.Activate(k);
  active_ = PocketWindow(k);
  TF_Pocket& p = *pockets_[k];
  main_.ToolBar().SetButtonDown(PocketTool(k), true);
  main_.Action(PocketCommand(k))->setChecked(true);
  // A hidden pocket is still made active in the ranks and in `active_`; only a shown one is
  // raised.
  if (p.isVisible()) {
    p.raise();
    if (p.isEnabled()) p.activateWindow();
  }
  p.SetActiveLook(true);
  if (OnActivated) OnActivated();
  host_.RefreshGlass();
}

void PocketSet::ActivateMain() {
  // The ranks are left alone, so the pockets keep their order for the next drag.
  active_ = kNoWindow;
  if (main_.isEnabled()) main_.activateWindow();
}

void PocketSet::Closed(int k) {
  main_.ToolBar().SetButtonDown(PocketTool(k), false);
  main_.Action(PocketCommand(k))->setChecked(false);
  host_.RefreshGlass();
  if (active_ == PocketWindow(k)) active_ = kNoWindow;
  // An empty pocket gives its picture back; the next opening sets it up anew.
  if (UpdatePocketCaption(k) == 0) {
    FreeBuffer(game_.View.WindowBuffer[PocketWindow(k)]);
    pockets_[k]->SetRange({});
  }
}

void PocketSet::Tile() {
  PlaceShown([this](int n) {
    return TilePlaces(n, BoardAreaOnScreen(), ToUnits(game_.View.BoardW),
                      ToUnits(game_.View.BoardH));
  });
}

void PocketSet::Cascade() {
  PlaceShown(
      [this](int n) { return CascadePlaces(n, BoardAreaOnScreen(), ToUnits(game_.View.BoardW)); });
}

void PocketSet::PlaceShown(const std::function<std::vector<Rect>(int count)>& places) {
  // The places come from `places` by the count of shown pockets, and each is read by index, so the
  // function must return at least that many rectangles.
  if (OnCommand) OnCommand();
  std::vector<int> shown;
  for (int k = 0; k < kPocketCount; ++k) {
    if (!pockets_[k]->isVisible()) continue;
    // Only the minimized flag is cleared; a maximized pocket keeps that state.
    pockets_[k]->setWindowState(pockets_[k]->windowState() & ~Qt::WindowMinimized);
    shown.push_back(k);
  }
  const std::vector<Rect> bounds = places(static_cast<int>(shown.size()));
  for (size_t i = 0; i < shown.size(); ++i) {
    TF_Pocket& p = *pockets_[shown[i]];
    p.PlacePocket(bounds[i]);
    // Raised in turn, the last on top: the ranks say the same, so that a piece dragged over two
    // of them goes into the one seen.
    p.raise();
    ranks_.Activate(shown[i]);
    // The new bounds change the view size, and with it the scroll range the picture needs.
    UpdatePocketRange(shown[i]);
  }
  host_.RefreshGlass();
}

Rect PocketSet::BoardAreaOnScreen() const {
  // The part of the first board that the main window shows.
  return ToRect(ScreenRectOf(main_.Board(kFirstBoard)) &
                ScreenRectOf(*main_.ScrollBox().viewport()));
}

// The budget check counts the other pockets with a picture; this one is not counted, since its
// Width is 0 there.
bool PocketSet::OpenPocketImage(int k, int32_t w, int32_t h, bool reset) {
  TF_Pocket& p = *pockets_[k];
  const int window = PocketWindow(k);
  if (reset) {
    // A pocket's picture is as large as a board: the game must still fit in its budget.
    if (game_.View.WindowBuffer[window].Width == 0) {
      int open = 0;
      for (int j = 0; j < kPocketCount; ++j)
        open += game_.View.WindowBuffer[PocketWindow(j)].Width > 0;
      const std::string problem = PocketMemoryProblem(game_.Model.State, game_.View.BoardW,
                                                      game_.View.BoardH, open, GameMemoryBudget());
      if (!problem.empty()) {
        ShowMessageBox(&main_, problem, MsgIcon::kExclamation);
        return false;
      }
    }
    // Made beside the old picture: when memory runs out, the pieces keep the one they have.
    ImageBuffer fresh;
    if (!CreateBuffer(fresh, game_.View.BoardW, game_.View.BoardH)) return false;
    FillRect(fresh, WholeOf(fresh), game_.View.WindowColor[window]);
    ImageBuffer& buf = game_.View.WindowBuffer[window];
    // The move assignment drops the old picture only after the new one exists.
    buf = std::move(fresh);
    p.SetBackground(game_.View.WindowColor[window]);
    p.SetRange({});
    p.SetScrollPositions(0, 0);
    p.Image().update();
  }
  // Runs on every call, so the scroll box is fitted again to the window's client size, capped by
  // FitPocket at the board size.
  p.SetBoardSize({w, h});
  p.FitPocket(p.width() - kToolExtraW, p.height() - kToolExtraH);
  return true;
}

int32_t PocketSet::UpdatePocketCaption(int k) {
  const int32_t groups = GroupsInWindow(game_.Model, PocketWindow(k));
  main_.ToolBar().SetPocketFull(k, groups > 0);
  // Arguments are the 1-based pocket number and the group count: pocket k = 2 holding 5 groups
  // gives "3" and "5".
  const std::string text = FormatLangText(GetLangText(LangSection::kPocket, "PocketCaption"),
                                          {std::to_string(k + 1), std::to_string(groups)});
  pockets_[k]->SetCaption(QString::fromStdString(text));
  // Both the drawn caption and the system window title get the same text.
  pockets_[k]->setWindowTitle(QString::fromStdString(text));
  return groups;
}

void PocketSet::UpdatePocketRange(int k) {
  pockets_[k]->SetRange(
      PocketRange(game_.Model, PocketWindow(k), game_.View.BoardW, game_.View.BoardH));
}

void PocketSet::ResetPocket(int k) {
  TF_Pocket& p = *pockets_[k];
  p.hide();
  p.SetScrollPositions(0, 0);
  FreeBuffer(game_.View.WindowBuffer[PocketWindow(k)]);
  p.SetRange({});
  main_.ToolBar().SetPocketFull(k, false);
  main_.ToolBar().SetButtonDown(PocketTool(k), false);
  main_.Action(PocketCommand(k))->setChecked(false);
  if (active_ == PocketWindow(k)) active_ = kNoWindow;
  UpdatePocketCaption(k);
}

int PocketSet::PocketAt(QPoint screen, int excluded) const {
  std::array<PocketSpot, kPocketCount> spots;
  for (int k = 0; k < kPocketCount; ++k) {
    const TF_Pocket& p = *pockets_[k];
    // Hidden or minimized pockets are left out, and their Area is never read.
    spots[k].Usable = p.isVisible() && !p.isMinimized();
    if (spots[k].Usable) spots[k].Area = p.Area();
  }
  return orvik::PocketAt(spots, ranks_, {screen.x(), screen.y()}, excluded);
}

bool PocketSet::OutsideView(int k, int x, int y) const {
  return OutsidePocketView(pockets_[k]->View(), x, y);
}

bool PocketSet::TransferDragged(int home, int x, int y, bool outside) {
  // -1 when the drag started on a board, so no pocket is excluded from the search.
  const int homePocket = IsPocketWindow(home) ? PocketOf(home) : -1;
  const QPoint screen = PlayImage(home).mapToGlobal(PlayImage(home).WidgetPoint({x, y}));
  int target = -1;
  // From a board, or once the pointer leaves the home pocket's view, the window under the pointer
  // wins: a pocket, or else the shown board.
  if (homePocket < 0 || outside) {
    const int p = PocketAt(screen, homePocket);
    if (p < 0) {
      // An active window that is already the target means the pieces are there already, so nothing
      // moves.
      if (active_ == kNoWindow) return false;
      ActivateMain();
      target = game_.View.ShownBoard;
    } else {
      if (active_ == PocketWindow(p)) return false;
      Activate(p);
      target = PocketWindow(p);
    }
  } else {
    // Inside the home pocket's view, nothing happens while the top pocket is active and under the
    // pointer; otherwise the home pocket comes back on top.
    const int top = ranks_.Order()[0];
    if (active_ == PocketWindow(top) && pockets_[top]->isVisible() &&
        pockets_[top]->Area().Contains(screen.x(), screen.y())) {
      return false;
    }
    Activate(homePocket);
    target = PocketWindow(ranks_.Order()[0]);
  }
  const int source = game_.Pointer.CurrentWindow;
  // Already there (the window system told of an activation late): nothing to move.
  if (target == source) return false;
  Point homeToTarget;
  const bool bothBoards = IsBoardWindow(home) && IsBoardWindow(target);
  // When a pocket is involved, the offset is the difference of the two pictures' screen origins:
  // home at (100, 200) and target at (400, 250) give (-300, -50) before ToPixels. Between two
  // boards the offset stays zero.
  if (target != home && !bothBoards) {
    const QPoint d =
        PlayImage(home).mapToGlobal(QPoint(0, 0)) - PlayImage(target).mapToGlobal(QPoint(0, 0));
    homeToTarget = ToPixels(d);
  }
  MoveDraggedInto(game_, host_, target, x, y, homeToTarget);
  if (IsPocketWindow(target)) UpdatePocketCaption(PocketOf(target));
  // The source pocket lost pieces, so its count and reachable range shrink.
  if (IsPocketWindow(source)) {
    UpdatePocketCaption(PocketOf(source));
    UpdatePocketRange(PocketOf(source));
  }
  return true;
}

std::array<PocketRecord, kPocketCount> PocketSet::Records() const {
  std::array<PocketRecord, kPocketCount> records;
  for (int k = 0; k < kPocketCount; ++k) {
    const TF_Pocket& p = *pockets_[k];
    PocketRecord& r = records[k];
    // Empty is 1 exactly when the pocket has no picture, whatever its window shows.
    r.Empty = game_.View.WindowBuffer[PocketWindow(k)].Width == 0 ? 1 : 0;
    r.Visible = p.isVisible() ? 1 : 0;
    const Rect b = p.Bounds();
    r.Left = b.X;
    r.Top = b.Y;
    // Right and Bottom are one past the last pixel: bounds {10, 20, 300, 200} give Right 310 and
    // Bottom 220.
    r.Right = b.X + b.W;
    r.Bottom = b.Y + b.H;
    const Rect view = p.View();
    // The scroll offsets are stored in pixels, as View returns them; SetScrollPositions divides
    // them by the screen ratio again on restore.
    r.ScrollX = view.X;
    r.ScrollY = view.Y;
  }
  return records;
}

void PocketSet::Restore(const std::array<PocketRecord, kPocketCount>& records) {
  const Size board{game_.View.BoardW, game_.View.BoardH};
  for (int k = 0; k < kPocketCount; ++k) {
    const PocketRecord& r = records[k];
    TF_Pocket& p = *pockets_[k];
    // Every pocket learns the board size, even one left without a picture, so a later Toggle caps
    // it right.
    p.SetBoardSize(board);
    // A file from a larger screen, or a damaged one: the window stays reachable and in size.
    const QRect d = main_.screen()->virtualGeometry();
    p.PlacePocket(RestoredPocketBounds({r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top},
                                       {d.x(), d.y(), d.width(), d.height()},
                                       {ToUnits(board.W), ToUnits(board.H)}));
    // Pieces in a pocket that the file calls empty would be out of reach: it gets its picture.
    const bool holdsPieces = GroupsInWindow(game_.Model, PocketWindow(k)) > 0;
    // An empty pocket holding no pieces stays as ResetPocket left it: hidden and without a
    // picture.
    if (r.Empty != 0 && !holdsPieces) continue;
    if (!OpenPocketImage(k, board.W, board.H, true)) continue;
    UpdatePocketCaption(k);
    UpdatePocketRange(k);
    // Scrolling comes after the range is set, so the enlarged picture lets the scroll bars reach
    // the saved offsets instead of clamping them.
    p.SetScrollPositions(r.ScrollX, r.ScrollY);
    if (r.Visible != 0) {
      p.show();
      main_.ToolBar().SetButtonDown(PocketTool(k), true);
      main_.Action(PocketCommand(k))->setChecked(true);
    }
  }
}

void PocketSet::BoardResized() {
  const Size board{game_.View.BoardW, game_.View.BoardH};
  for (int k = 0; k < kPocketCount; ++k) {
    TF_Pocket& p = *pockets_[k];
    p.SetBoardSize(board);
    if (game_.View.WindowBuffer[PocketWindow(k)].Width == 0) continue;
    // The view is read before OpenPocketImage scrolls home, so the pocket returns to the spot it
    // showed.
    const Rect view = p.View();
    if (!OpenPocketImage(k, board.W, board.H, true)) continue;
    UpdatePocketRange(k);
    p.SetScrollPositions(view.X, view.Y);
  }
}

void PocketSet::ApplyLanguage() {
  for (int k = 0; k < kPocketCount; ++k) {
    TF_Pocket& p = *pockets_[k];
    for (QAction* a : p.ContextMenu().actions()) {
      // Each menu action's object name is its key in the Pocket section of the language file.
      a->setText(
          QString::fromStdString(GetLangText(LangSection::kPocket, a->objectName().toStdString())));
    }
    // The caption may have the same count and a new wording.
    p.SetCaption(QString());
    UpdatePocketCaption(k);
  }
}

}  // namespace orvik
