// What the game adds to play: undo and redo, sorting out the edge pieces, the hint of where a
// piece belongs, and the clock of the time played with its best times.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cstdio>

#include "board/draw.h"
#include "board/play.h"
#include "board/play_aids.h"
#include "board/selection.h"
#include "board/windows/pockets.h"
#include "browser/browser.h"
#include "core/file_bytes.h"
#include "game/board_image.h"
#include "game/glass_window.h"
#include "game/magnifying_glass.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/pocket_window.h"
#include "game/progress_window.h"
#include "game/thumbnail_window.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "platform/qt_image.h"
#include "program/program.h"

namespace orvik {

namespace {

// How long a hint's outline stays on the board.
constexpr int kOutlineMilliseconds = 2000;

// The outline in bright yellow over a dark shadow, so that it shows on any picture.
QImage OutlineImage(const PieceOutline& o) {
  // The image is two pixels wider and taller than the outline: each edge pixel at (u, v) is drawn
  // in yellow at (u+1, v+1), and its shadow falls one pixel right, down and diagonally, at (u+2,
  // v+2), (u+1, v+2) and (u+2, v+1). A 10 by 8 outline thus gives a 12 by 10 image.
  QImage img(o.W + 2, o.H + 2, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  const QRgb shadow = qRgba(0, 0, 0, 255), line = qRgba(255, 214, 0, 255);
  // All shadows are drawn in the first pass and all yellow in the second, so a neighbour's shadow
  // never covers a line pixel.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t v = 0; v < o.H; ++v) {
      for (int32_t u = 0; u < o.W; ++u) {
        // Edge is read row by row, W entries per row; the size_t cast keeps the product v * W from
        // overflowing int32_t.
        if (!o.Edge[static_cast<size_t>(v) * o.W + u]) continue;
        if (pass == 0) {
          img.setPixel(u + 2, v + 2, shadow);
          img.setPixel(u + 1, v + 2, shadow);
          img.setPixel(u + 2, v + 1, shadow);
        } else {
          img.setPixel(u + 1, v + 1, line);
        }
      }
    }
  }
  return img;
}

}  // namespace

void Program::SetUpPlayAids() {
  // Connects a main-window action, found by its name, to a handler run on this object.
  auto on = [this](const char* name, auto handler) {
    connect(main_->Action(name), &QAction::triggered, this, handler);
  };
  on("MI_GameUndo", [this] { StepHistory(false); });
  on("MI_GameRedo", [this] { StepHistory(true); });
  // Shift is read when the command fires; with Shift held the edge pieces are only selected, not
  // moved.
  const auto shiftHeld = [] {
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
  };
  // Pocket -1 leaves the choice of pocket to SortEdgePieces.
  on("MI_GameSortEdges", [this, shiftHeld] { SortEdgePieces(-1, shiftHeld()); });
  on("MI_ContextSortEdges", [this, shiftHeld] { SortEdgePieces(-1, shiftHeld()); });
  // Each pocket's own context command sorts into that pocket and always moves the pieces.
  for (int k = 0; k < kPocketCount; ++k) {
    connect(pockets_->Pocket(k).Action("MI_ContextSortEdges"), &QAction::triggered, this,
            [this, k] { SortEdgePieces(k, false); });
  }
  // The piece remembered when the menu opened is checked against the current piece count before it
  // is used.
  on("MI_ContextHint", [this] {
    if (menuPiece_ >= 0 && menuPiece_ < game_.Model.PieceCount()) ShowHint(menuPiece_);
  });
  // Hovering the Game menu records the pending changes, so Undo and Redo are up to date when the
  // menu opens.
  connect(main_->Action("MI_Game"), &QAction::hovered, this, [this] { RecordPlay(); });
  // Remembers the piece for the hint command and opens the piece menu at the board point (x, y) of
  // that window, mapped to the screen.
  host_->OnPieceMenu = [this](int window, int x, int y, int32_t piece) {
    menuPiece_ = piece;
    BoardImage& image = pockets_->PlayImage(window);
    main_->PieceMenu().popup(image.mapToGlobal(image.WidgetPoint({x, y})));
  };
  // Ticks once a second; ClockTick tells the clock whether the time is paused.
  T_Clock = new QTimer(this);
  T_Clock->setInterval(1000);
  connect(T_Clock, &QTimer::timeout, this, [this] { ClockTick(); });
  T_Clock->start();
  // Single-shot: ShowHint starts it and HideHintOutline stops it.
  T_Outline = new QTimer(this);
  T_Outline->setSingleShot(true);
  connect(T_Outline, &QTimer::timeout, this, [this] { HideHintOutline(); });
  // The browser gets one line per best time of a jigsaw, each holding the piece count and the
  // formatted time.
  browser_->BestTimes = [this](const std::string& jigsaw) {
    QStringList lines;
    for (const auto& [pieces, seconds] : times_.BestTimes(jigsaw)) {
      lines << QString::fromStdString(
          FormatLangText(GetLangText(LangSection::kAll, "T_PiecesIn"),
                         {std::to_string(pieces), PlayTimeText(seconds)}));
    }
    return lines;
  };
  // Only a successful read sets timesRead_, and SaveTimes writes nothing without it.
  if (auto loaded = PlayTimes::Load(names_.TimesFile)) {
    times_ = std::move(*loaded);
    timesRead_ = true;
  } else {
    // Left as it is: saving the times of this run over it would lose the ones kept there.
    std::fprintf(stderr, "orvik: %s\n", loaded.error().Message.c_str());
  }
  // An application-wide filter sees the events of every window, both for the clock's activity and
  // for the H and Menu keys.
  qApp->installEventFilter(this);
}

bool Program::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      // A pointer move only counts as activity; it schedules no record.
      playClock_.Activity(Clock());
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
      // A click, wheel turn or key release counts as activity and also records whatever it changed
      // as a step.
      playClock_.Activity(Clock());
      // Once the event has been handled: whatever it changed becomes a step.
      if (!recordPending_) {
        // Several such events before the queued call runs give one RecordPlay, not one each.
        recordPending_ = true;
        QTimer::singleShot(0, this, [this] {
          recordPending_ = false;
          RecordPlay();
        });
      }
      break;
    case QEvent::KeyPress: {
      playClock_.Activity(Clock());
      const auto* key = static_cast<QKeyEvent*>(event);
      // Auto-repeats and any modifier other than the keypad are ignored, so Shift+H or Ctrl+H pass
      // through untouched.
      if (key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) break;
      // Only in the game's own windows: an H typed into the help's search box is a letter.
      const QWidget* active = QApplication::activeWindow();
      bool playWindow = active == main_ || active == thumb_ || active == &glass_->Window();
      for (int k = 0; k < kPocketCount; ++k) playWindow |= active == &pockets_->Pocket(k);
      if (!playWindow) break;
      // H is consumed only when a hint was shown; otherwise it goes on to its window.
      if (key->key() == Qt::Key_H && HintUnderPointer()) return true;
      if (key->key() == Qt::Key_Menu) {
        PieceMenuUnderPointer();
        // The Menu key is consumed only when a piece menu actually opened.
        if (menuPiece_ >= 0) return true;
      }
      break;
    }
    default:
      break;
  }
  // The filter lets the event go on to its target.
  return QObject::eventFilter(watched, event);
}

void Program::RecordPlay() {
  // Without a game, while busy or during a drag nothing is recorded; a later event's record takes
  // those changes.
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag || game_.Pointer.Dragging()) return;
  history_.Record(game_.Model);
  UpdateHistoryCommands();
}

void Program::UpdateHistoryCommands() {
  // Without a game both commands are off, whatever the history holds.
  const bool on = game_.Flags.JigLoaded;
  main_->EnableCommand("MI_GameUndo", on && history_.CanUndo());
  main_->EnableCommand("MI_GameRedo", on && history_.CanRedo());
}

void Program::StepHistory(bool forward) {
  // A step is also refused while a modal dialog is open.
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag || game_.Pointer.Dragging() ||
      QApplication::activeModalWidget() != nullptr) {
    return;
  }
  // While busy, RecordPlay returns at once, so the step's own changes are not recorded as a new
  // step.
  BusyScope busy(game_.Flags);
  // Groups per pocket before the step; a hidden pocket with 0 groups before and 3 after is opened.
  std::array<int32_t, kPocketCount> before{};
  for (int k = 0; k < kPocketCount; ++k) before[k] = GroupsInWindow(game_.Model, PocketWindow(k));
  if (StepPlayHistory(game_, *host_, history_, forward)) {
    // Pieces put back into a closed pocket open it, as when they were put there; a pocket the
    // step did not fill stays as the user left it.
    for (int k = 0; k < kPocketCount; ++k) {
      if (!pockets_->Pocket(k).isVisible() &&
          GroupsInWindow(game_.Model, PocketWindow(k)) > before[k]) {
        pockets_->Toggle(k);
      }
    }
  }
  UpdateHistoryCommands();
}

void Program::SortEdgePieces(int pocket, bool selectOnly) {
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag || game_.Pointer.Dragging()) return;
  BusyScope busy(game_.Flags);
  GameModel& m = game_.Model;
  // Selecting takes the board shown; moving takes both boards.
  const int shown = main_->ShownBoard();
  // The filter takes only the shown board when selecting, and any board window when moving.
  const std::vector<int32_t> list = LooseEdgePieces(
      m, game_.View, [&](int w) { return selectOnly ? w == shown : IsBoardWindow(w); });
  // With no loose edge pieces the user gets a message and nothing changes.
  if (list.empty()) {
    host_->ShowLangMessage(LangSection::kMainForm, "MS_NoEdgePieces");
    return;
  }
  if (selectOnly) {
    // No pocket stays active and the shown board becomes the current window, so the selection is
    // made there.
    pockets_->SetActive(kNoWindow);
    game_.Pointer.CurrentWindow = shown;
    SelectPieces(game_, *host_, list);
    return;
  }
  // Moving starts from a cleared selection.
  ClearSelectionIfAny();
  if (pocket < 0) {
    // An empty pocket, or the one holding fewest groups.
    int32_t fewest = INT32_MAX;
    for (int k = 0; k < kPocketCount; ++k) {
      const int32_t groups = GroupsInWindow(m, PocketWindow(k));
      // The strict comparison keeps the lowest index on a tie, so with counts {3, 0, 0, 5} pocket
      // 1 is chosen.
      if (groups < fewest) {
        fewest = groups;
        pocket = k;
      }
    }
  }
  TF_Pocket& target = pockets_->Pocket(pocket);
  // A hidden target pocket is opened.
  if (!target.isVisible()) pockets_->Toggle(pocket);
  const int w = PocketWindow(pocket);
  if (game_.View.WindowBuffer[w].Width == 0) return;  // no memory for its picture
  // The rows fit what the pocket shows beside a scroll bar, which a long column brings.
  const int bar = target.ScrollBox().style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const Rect used = LayOutInRows(game_, list, w, target.View().W - ToPixels(bar));
  for (int v : {0, 1, w}) RedrawWindow(game_, *host_, v);
  host_->PocketContentChanged(w);
  // Scrolls to 8 units above the first row, never below 0: with used.Y = 40 the top is 32, with
  // used.Y = 5 it is 0.
  target.SetScrollPositions(0, std::max(0, used.Y - 8));
  pockets_->Activate(pocket);
  // The sort counts as a change of the game, and the magnifying glass is redrawn.
  MarkModified(game_.Flags);
  host_->RefreshGlass();
}

void Program::ShowHint(int32_t piece) {
  // Without a game or with a piece out of range nothing is shown.
  if (!game_.Flags.JigLoaded || piece < 0 || piece >= game_.Model.PieceCount()) return;
  const HintSpot spot = FindHintSpot(game_.Model, piece);
  // The thumbnail is opened if hidden and flashes the place even when no board outline follows.
  if (!thumb_->isVisible()) ToggleThumbnail();
  thumb_->FlashPlace(spot.InPicture);
  // Any earlier outline goes first, so only one shows at a time.
  HideHintOutline();
  // A negative window means the place is shown on the thumbnail only.
  if (spot.Window < 0) return;
  // The outline is drawn only where it can be seen: on the board shown, or in a pocket that is
  // open.
  const bool shown = IsBoardWindow(spot.Window)
                         ? spot.Window == main_->ShownBoard()
                         : pockets_->Pocket(PocketOf(spot.Window)).isVisible();
  if (!shown) return;
  const PieceOutline outline = OutlineOf(game_.Model, game_.View, piece, spot.Rotation);
  // An empty outline draws nothing.
  if (outline.W == 0) return;
  const Rect& b = spot.OnBoard;
  BoardImage& image = pockets_->PlayImage(spot.Window);
  // The rectangle is grown by one pixel on every side to match the image's margin: {100, 50, 20,
  // 30} becomes {99, 49, 22, 32}.
  image.ShowOutline({b.X - 1, b.Y - 1, b.W + 2, b.H + 2}, OutlineImage(outline));
  // The spot scrolled into view.
  const QPoint centre = image.WidgetPoint({b.X + b.W / 2, b.Y + b.H / 2});
  QScrollArea& scroll = IsBoardWindow(spot.Window)
                            ? main_->ScrollBox()
                            : pockets_->Pocket(PocketOf(spot.Window)).ScrollBox();
  // The margins of the spot's own size keep the whole spot, not just its centre, in view.
  scroll.ensureVisible(centre.x(), centre.y(), ToUnits(b.W), ToUnits(b.H));
  // Restarting the timer gives a new hint its full two seconds.
  T_Outline->start(kOutlineMilliseconds);
}

namespace {

// The play window under the pointer and the point of its board there.
BoardImage* ImageUnderPointer(Point& at) {
  const QPoint global = QCursor::pos();
  // Over any widget that is not a board image, or with a modal dialog open, there is no play
  // window and at is left unset.
  auto* image = qobject_cast<BoardImage*>(QApplication::widgetAt(global));
  if (image == nullptr || QApplication::activeModalWidget() != nullptr) return nullptr;
  at = image->BoardPoint(image->mapFromGlobal(global));
  return image;
}

}  // namespace

void Program::HideHintOutline() {
  T_Outline->stop();
  // Every window's outline is hidden, since which one showed it is not kept.
  for (int w = 0; w < kWindowCount; ++w) pockets_->PlayImage(w).HideOutline();
}

bool Program::HintUnderPointer() {
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag) return false;
  Point at;
  BoardImage* image = ImageUnderPointer(at);
  if (image == nullptr) return false;
  // HitTest gives a negative number when no piece lies under the point.
  const int32_t piece = HitTest(game_.Model, game_.View, image->Window(), at.X, at.Y);
  if (piece < 0) return false;
  ShowHint(piece);
  return true;
}

void Program::PieceMenuUnderPointer() {
  // Reset first, so that menuPiece_ >= 0 afterwards means a menu opened on this call.
  menuPiece_ = -1;
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag) return;
  Point at;
  BoardImage* image = ImageUnderPointer(at);
  if (image == nullptr) return;
  menuPiece_ = HitTest(game_.Model, game_.View, image->Window(), at.X, at.Y);
  if (menuPiece_ >= 0) main_->PieceMenu().popup(QCursor::pos());
}

// ---- The time played

bool Program::ClockPaused() const {
  // The time stands still without a game, once solved, while minimized, or behind a modal dialog
  // or the progress window.
  return !game_.Flags.JigLoaded || game_.Flags.Solved || main_->isMinimized() ||
         QApplication::activeModalWidget() != nullptr || host_->ProgressShowing();
}

void Program::ClockTick() {
  playClock_.Tick(Clock(), ClockPaused());
}

std::string Program::PlayTimeText(double seconds) const {
  const DurationTexts texts{GetLangText(LangSection::kAll, "T_HoursMinutes"),
                            GetLangText(LangSection::kAll, "T_Minutes"),
                            GetLangText(LangSection::kAll, "T_UnderMinute")};
  return FormatDuration(seconds, texts);
}

void Program::StartPlayClock() {
  // A game listed under sSolve resumes from its kept seconds; otherwise the count starts at 0.
  playClock_.Start(Clock(), names_.sSolve.empty() ? 0 : times_.GameSeconds(names_.sSolve));
}

void Program::KeepPlayTime(const std::string& path) {
  // Ticks first, so the kept seconds include the time up to now.
  ClockTick();
  times_.SetGameSeconds(path, playClock_.Seconds());
  SaveTimes();
}

void Program::SaveTimes() {
  // Without a successful read, saving could overwrite times this run never loaded.
  if (!timesRead_) return;
  // Entries for games whose files no longer exist are dropped before saving.
  times_.ForgetMissingGames([](const std::string& path) { return FileExists(path); });
  // The times are a convenience: a read-only folder must not stop a game from being saved.
  if (auto saved = times_.Save(names_.TimesFile); !saved) {
    std::fprintf(stderr, "orvik: %s\n", saved.error().Message.c_str());
  }
}

std::vector<QString> Program::FinishTimeLines() {
  // Counted as the jigsaw's page counts them: the frame is no piece to place.
  const int32_t pieces = game_.Model.State.TotalTileNum - (game_.Model.HasFrame() ? 1 : 0);
  const double seconds = playClock_.Seconds();
  // True when this time is a new best, which adds the L_NewBest line below.
  const bool best = times_.RecordFinish(names_.sJigName, pieces, seconds);
  // The finished game's final time is also kept under sSolve.
  if (!names_.sSolve.empty()) times_.SetGameSeconds(names_.sSolve, seconds);
  SaveTimes();
  std::vector<QString> lines{
      QString::fromStdString(FormatLangText(GetLangText(LangSection::kAll, "T_PiecesIn"),
                                            {std::to_string(pieces), PlayTimeText(seconds)}))};
  if (best) lines.push_back(QString::fromStdString(GetLangText(LangSection::kFinish, "L_NewBest")));
  return lines;
}

}  // namespace orvik
