/*
 * Gathers the play aids that sit around the board: undo and redo history, sorting loose edge
 * pieces into a pocket or selecting them, and hints that flash a piece's place on the thumbnail
 * and outline it on the board. It also covers a piece menu under the pointer and a play clock with
 * best and per-game times. An application-wide event filter drives both the history and the clock:
 * each pointer, wheel or key event counts as activity, and an event that ends a play step
 * schedules one RecordPlay after it has been handled. The H and Menu keys are taken in the game's
 * own windows. Times are read once at construction, and SaveTimes writes them only if that read
 * succeeded.
 */
#include "program/play_helps.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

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
#include "game/thumbnail_window.h"
#include "lang/language.h"
#include "platform/qt_image.h"
#include "program/app_host.h"
#include "program/window_links.h"

namespace orvik {

namespace {

// How long a hint's outline stays on the board.
constexpr int kOutlineMilliseconds = 2000;

// The outline in bright yellow over a dark shadow, so that it shows on any picture.
QImage OutlineImage(const PieceOutline& o) {
  // The image is two pixels larger than the outline. For an edge pixel at (0,0), the line goes at
  // (1,1) and the shadow at (2,2), (1,2) and (2,1), so the shadow falls right and below.
  QImage img(o.W + 2, o.H + 2, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  const QRgb shadow = qRgba(0, 0, 0, 255), line = qRgba(255, 214, 0, 255);
  // The shadow pass finishes over every edge pixel before the line pass starts, so yellow always
  // wins where the two overlap.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t v = 0; v < o.H; ++v) {
      for (int32_t u = 0; u < o.W; ++u) {
        // Edge holds one flag per pixel, W to a row. The row is widened to size_t before
        // multiplying.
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

// The play window under the pointer and the point of its board there.
BoardImage* ImageUnderPointer(Point& at) {
  const QPoint global = QCursor::pos();
  // qobject_cast yields null unless the topmost widget at the cursor is itself a BoardImage.
  auto* image = qobject_cast<BoardImage*>(QApplication::widgetAt(global));
  // While a modal dialog is up, no board point is given, so keys typed there never act on pieces.
  if (image == nullptr || QApplication::activeModalWidget() != nullptr) return nullptr;
  at = image->BoardPoint(image->mapFromGlobal(global));
  return image;
}

// What the history hears of an event; none for the events play does not consist of.
std::optional<PlayInput> InputOf(const QEvent& event) {
  // Only these six event types are play input. The filter passes every other event on without
  // looking further.
  switch (event.type()) {
    case QEvent::MouseMove:
      return PlayInput::kPointerMove;
    case QEvent::MouseButtonPress:
      return PlayInput::kButtonPress;
    case QEvent::MouseButtonRelease:
      return PlayInput::kButtonRelease;
    case QEvent::Wheel:
      return PlayInput::kWheel;
    case QEvent::KeyPress:
      return PlayInput::kKeyPress;
    case QEvent::KeyRelease:
      return PlayInput::kKeyRelease;
    default:
      return std::nullopt;
  }
}

}  // namespace

PlayHelps::PlayHelps(ProgramState& state, GameWindows& windows, WindowLinks& links)
    : state_(state), game_(state.Play), w_(windows), links_(links) {
  // Opening the Game menu can end a step. Recording it at once lets the menu's Undo and Redo
  // reflect what was just done.
  connect(w_.Main->Action(Command::kGame), &QAction::hovered, this, [this] {
    if (EndsPlayStep(PlayInput::kMenuOpened)) RecordPlay();
  });
  // The piece is remembered for HintForMenuPiece, and the menu pops up at the board point mapped
  // to the screen.
  w_.Host->OnPieceMenu = [this](int window, int x, int y, int32_t piece) {
    menuPiece_ = piece;
    BoardImage& image = w_.Pockets->PlayImage(window);
    w_.Main->PieceMenu().popup(image.mapToGlobal(image.WidgetPoint({x, y})));
  };
  // The one-second clock runs for the object's whole life. Each tick, ClockPaused decides whether
  // the time counts.
  T_Clock = new QTimer(this);
  T_Clock->setInterval(1000);
  connect(T_Clock, &QTimer::timeout, this, [this] { ClockTick(); });
  T_Clock->start();
  // The timer is single-shot and restarted by each hint, so only the latest outline is hidden, 2
  // seconds after it appeared.
  T_Outline = new QTimer(this);
  T_Outline->setSingleShot(true);
  connect(T_Outline, &QTimer::timeout, this, [this] { HideHintOutline(); });
  // The browser asks for a jigsaw's best times here. Each pieces-and-seconds entry becomes one
  // localised line.
  w_.Browser->BestTimes = [this](const std::string& jigsaw) {
    QStringList lines;
    for (const auto& [pieces, seconds] : times_.BestTimes(jigsaw)) {
      lines << QString::fromStdString(
          FormatLangText(GetLangText(LangSection::kAll, "T_PiecesIn"),
                         {std::to_string(pieces), PlayTimeText(seconds)}));
    }
    return lines;
  };
  // timesRead_ stays false when loading fails, which turns SaveTimes into a no-op for the rest of
  // the run.
  if (auto loaded = PlayTimes::Load(state_.Names.TimesFile)) {
    times_ = std::move(*loaded);
    timesRead_ = true;
  } else {
    // Left as it is: saving the times of this run over it would lose the ones kept there.
    std::fprintf(stderr, "orvik: %s\n", loaded.error().Message.c_str());
  }
  // An application-level filter sees the events of every window, pockets and dialogs included.
  qApp->installEventFilter(this);
}

bool PlayHelps::eventFilter(QObject* watched, QEvent* event) {
  const std::optional<PlayInput> input = InputOf(*event);
  if (!input) return QObject::eventFilter(watched, event);
  // Any play input counts as activity for the clock, whether or not it ends a step.
  playClock_.Activity(state_.Clock());
  // Once the event has been handled: whatever it changed becomes a step.
  if (EndsPlayStep(*input) && !recordPending_) {
    recordPending_ = true;
    QTimer::singleShot(0, this, [this] {
      recordPending_ = false;
      RecordPlay();
    });
  }
  // From here on only key presses matter. Auto-repeats and keys held with any modifier other than
  // the keypad one, such as Ctrl+H, pass through.
  if (*input != PlayInput::kKeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return QObject::eventFilter(watched, event);
  }
  // Only in the game's own windows: an H typed into the help's search box is a letter.
  const QWidget* active = QApplication::activeWindow();
  bool playWindow = active == w_.Main || active == w_.Thumbnail || active == &w_.Glass->Window();
  for (int k = 0; k < kPocketCount; ++k) playWindow |= active == &w_.Pockets->Pocket(k);
  // The key is swallowed only when a hint was actually shown; otherwise it reaches its window as
  // usual.
  if (playWindow && key->key() == Qt::Key_H && HintUnderPointer()) return true;
  if (playWindow && key->key() == Qt::Key_Menu) {
    PieceMenuUnderPointer();
    if (menuPiece_ >= 0) return true;
  }
  return QObject::eventFilter(watched, event);
}

void PlayHelps::RecordPlay() {
  // Nothing is recorded while play is not settled. A later step-ending event records instead.
  if (!PlaySettled(game_)) return;
  history_.Record(game_.Model);
  UpdateHistoryCommands();
}

void PlayHelps::ResetHistory() {
  // The history restarts from the model as it is now, so nothing earlier can be undone.
  history_.Reset(game_.Model);
  UpdateHistoryCommands();
}

void PlayHelps::UpdateHistoryCommands() {
  // While no jigsaw is loaded, both commands are off whatever the history holds.
  const bool on = game_.Flags.JigLoaded;
  w_.Main->EnableCommand(Command::kGameUndo, on && history_.CanUndo());
  w_.Main->EnableCommand(Command::kGameRedo, on && history_.CanRedo());
}

void PlayHelps::StepHistory(bool forward) {
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag || game_.Pointer.Dragging() ||
      QApplication::activeModalWidget() != nullptr) {
    return;
  }
  BusyScope busy(game_.Flags);
  // Counting groups per pocket before and after the step tells which pockets it added to.
  const std::array<int32_t, kPocketCount> before = GroupsInPockets(game_.Model);
  if (StepPlayHistory(game_, *w_.Host, history_, forward)) {
    // Pieces put back into a closed pocket open it, as when they were put there; a pocket the
    // step did not fill stays as the user left it.
    const std::array<int32_t, kPocketCount> after = GroupsInPockets(game_.Model);
    for (int k = 0; k < kPocketCount; ++k) {
      if (!w_.Pockets->Pocket(k).isVisible() && after[k] > before[k]) w_.Pockets->Toggle(k);
    }
  }
  UpdateHistoryCommands();
}

void PlayHelps::SortEdgePieces(int pocket, bool selectOnly) {
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag || game_.Pointer.Dragging()) return;
  BusyScope busy(game_.Flags);
  // Selecting takes the board shown; moving takes both boards.
  const int shown = w_.Main->ShownBoard();
  const std::vector<int32_t> list = LooseEdgePieces(
      game_.Model, game_.View, [&](int w) { return selectOnly ? w == shown : IsBoardWindow(w); });
  if (list.empty()) {
    w_.Host->ShowLangMessage(LangSection::kMainForm, "MS_NoEdgePieces");
    return;
  }
  if (selectOnly) {
    w_.Pockets->SetActive(kNoWindow);
    SelectPieces(game_, *w_.Host, shown, list);
    return;
  }
  ClearSelectionIfAny(game_, *w_.Host);
  // A negative pocket leaves the choice to PocketForSortedPieces.
  if (pocket < 0) pocket = PocketForSortedPieces(game_.Model);
  TF_Pocket& target = w_.Pockets->Pocket(pocket);
  if (!target.isVisible()) w_.Pockets->Toggle(pocket);
  const int w = PocketWindow(pocket);
  if (game_.View.WindowBuffer[w].Width == 0) return;  // no memory for its picture
  // The rows fit what the pocket shows beside a scroll bar, which a long column brings.
  const int bar = target.ScrollBox().style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The pocket is scrolled so the laid-out rows start 8 units below the top, clamped at 0. For
  // example, used.Y of 30 scrolls to 22, and 5 scrolls to 0.
  const Rect used = LayOutInRows(game_, list, w, target.View().W - ToPixels(bar));
  // Pieces left the boards for the pocket, so all three windows are redrawn.
  for (int v : {kFirstBoard, kSecondBoard, w}) RedrawWindow(game_, *w_.Host, v);
  w_.Host->PocketContentChanged(w);
  target.SetScrollPositions(0, std::max(0, used.Y - 8));
  w_.Pockets->Activate(pocket);
  MarkModified(game_.Flags);
  w_.Host->RefreshGlass();
}

void PlayHelps::ShowHint(int32_t piece) {
  // A piece index outside 0 to PieceCount() - 1 is ignored.
  if (!game_.Flags.JigLoaded || piece < 0 || piece >= game_.Model.PieceCount()) return;
  const HintSpot spot = FindHintSpot(game_.Model, piece);
  // The place flashes on the thumbnail even when the piece lies in no visible window, so the
  // thumbnail is opened first.
  if (!w_.Thumbnail->isVisible()) links_.ToggleThumbnail();
  w_.Thumbnail->FlashPlace(spot.InPicture);
  // An earlier outline is cleared first, so at most one shows at a time.
  HideHintOutline();
  // A negative window means the piece lies in no play window, and only the thumbnail flash is
  // given.
  if (spot.Window < 0) return;
  const bool shown = IsBoardWindow(spot.Window)
                         ? spot.Window == w_.Main->ShownBoard()
                         : w_.Pockets->Pocket(PocketOf(spot.Window)).isVisible();
  if (!shown) return;
  const PieceOutline outline = OutlineOf(game_.Model, game_.View, piece, spot.Rotation);
  // An outline of width 0 has nothing to draw.
  if (outline.W == 0) return;
  const Rect& b = spot.OnBoard;
  BoardImage& image = w_.Pockets->PlayImage(spot.Window);
  // The rectangle grows by one on each side to match OutlineImage's W+2 by H+2 image, whose line
  // starts one pixel in.
  image.ShowOutline({b.X - 1, b.Y - 1, b.W + 2, b.H + 2}, OutlineImage(outline));
  // The spot scrolled into view.
  const QPoint centre = image.WidgetPoint({b.X + b.W / 2, b.Y + b.H / 2});
  QScrollArea& scroll = IsBoardWindow(spot.Window)
                            ? w_.Main->ScrollBox()
                            : w_.Pockets->Pocket(PocketOf(spot.Window)).ScrollBox();
  // The margins are the piece's size converted to widget units, so the whole piece comes into view
  // around its centre.
  scroll.ensureVisible(centre.x(), centre.y(), ToUnits(b.W), ToUnits(b.H));
  T_Outline->start(kOutlineMilliseconds);
}

void PlayHelps::HintForMenuPiece() {
  if (menuPiece_ >= 0 && menuPiece_ < game_.Model.PieceCount()) ShowHint(menuPiece_);
}

void PlayHelps::HideHintOutline() {
  T_Outline->stop();
  for (int w = 0; w < kWindowCount; ++w) w_.Pockets->PlayImage(w).HideOutline();
}

bool PlayHelps::HintUnderPointer() {
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag) return false;
  Point at;
  BoardImage* image = ImageUnderPointer(at);
  if (image == nullptr) return false;
  // HitTest works on the window's board coordinates; a negative result means no piece is there.
  const int32_t piece = HitTest(game_.Model, game_.View, image->Window(), at.X, at.Y);
  if (piece < 0) return false;
  ShowHint(piece);
  return true;
}

void PlayHelps::PieceMenuUnderPointer() {
  // Reset first, so that the event filter sees -1 and lets the Menu key through when no piece is
  // hit.
  menuPiece_ = -1;
  if (!game_.Flags.JigLoaded || game_.Flags.BusyFlag) return;
  Point at;
  BoardImage* image = ImageUnderPointer(at);
  if (image == nullptr) return;
  menuPiece_ = HitTest(game_.Model, game_.View, image->Window(), at.X, at.Y);
  if (menuPiece_ >= 0) w_.Main->PieceMenu().popup(QCursor::pos());
}

// ---- The time played

bool PlayHelps::ClockPaused() const {
  return !game_.Flags.JigLoaded || game_.Flags.Solved || w_.Main->isMinimized() ||
         QApplication::activeModalWidget() != nullptr || w_.Host->ProgressShowing();
}

void PlayHelps::ClockTick() {
  playClock_.Tick(state_.Clock(), ClockPaused());
}

std::string PlayHelps::PlayTimeText(double seconds) const {
  const DurationTexts texts{GetLangText(LangSection::kAll, "T_HoursMinutes"),
                            GetLangText(LangSection::kAll, "T_Minutes"),
                            GetLangText(LangSection::kAll, "T_UnderMinute")};
  return FormatDuration(seconds, texts);
}

void PlayHelps::StartPlayClock() {
  const std::string& saved = state_.Names.sSolve;
  // A game with a saved file resumes the seconds kept for it; a game without one starts at 0.
  playClock_.Start(state_.Clock(), saved.empty() ? 0 : times_.GameSeconds(saved));
}

void PlayHelps::KeepPlayTime(const std::string& path) {
  // A tick first brings the clock up to the present, so the kept seconds include the latest play.
  ClockTick();
  times_.SetGameSeconds(path, playClock_.Seconds());
  SaveTimes();
}

void PlayHelps::SaveTimes() {
  if (!timesRead_) return;
  // Before writing, entries are dropped for saved games whose files no longer exist.
  times_.ForgetMissingGames([](const std::string& path) { return FileExists(path); });
  // The times are a convenience: a read-only folder must not stop a game from being saved.
  if (auto saved = times_.Save(state_.Names.TimesFile); !saved) {
    std::fprintf(stderr, "orvik: %s\n", saved.error().Message.c_str());
  }
}

std::vector<QString> PlayHelps::FinishTimeLines() {
  ClockTick();
  // Counted as the jigsaw's page counts them: the frame is no piece to place.
  const int32_t pieces = game_.Model.State.TotalTileNum - (game_.Model.HasFrame() ? 1 : 0);
  const double seconds = playClock_.Seconds();
  // RecordFinish reports a new best for this jigsaw and piece count, which adds the best-time
  // line.
  const bool best = times_.RecordFinish(state_.Names.sJigName, pieces, seconds);
  // A game never saved to a file has no per-game time to keep.
  if (!state_.Names.sSolve.empty()) times_.SetGameSeconds(state_.Names.sSolve, seconds);
  SaveTimes();
  std::vector<QString> lines{
      QString::fromStdString(FormatLangText(GetLangText(LangSection::kAll, "T_PiecesIn"),
                                            {std::to_string(pieces), PlayTimeText(seconds)}))};
  if (best) lines.push_back(QString::fromStdString(GetLangText(LangSection::kFinish, "L_NewBest")));
  return lines;
}

}  // namespace orvik
