/*
 * Answers the play engine's BoardHost requests by forwarding them to the main window, the progress
 * window and the sound player. It also uses the pocket set and magnifying glass, which are
 * attached later with SetPockets and SetGlass. The window number picks the target: board windows
 * resolve to the main window's boards, and any other number resolves to a pocket. Calls that need
 * pockets or the glass do nothing, or return false or null, until those are attached.
 */
#include "program/app_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "game/magnifying_glass.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/progress_window.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "platform/sound.h"

namespace orvik {

void AppHost::ProgressStart(LangSection section, const std::string& key, int steps) {
  // The caption is looked up in the current language when the progress starts.
  progress_.ProgressStart(QString::fromStdString(GetLangText(section, key)), steps);
}

void AppHost::ProgressDone() {
  progress_.ProgressDone();
}

void AppHost::ProgressStep() {
  // A step counts on from the current position, so it continues from wherever SetProgressPosition
  // last left the bar.
  progress_.ProgressStep(progress_.Position() + 1);
}

int AppHost::ProgressPosition() const {
  return progress_.Position();
}

void AppHost::SetProgressPosition(int position) {
  progress_.ProgressStep(position);
}

void AppHost::ShowPlainMessage(const std::string& text) {
  // Every message is parented to the main window.
  ShowMessageBox(&main_, text, MsgIcon::kExclamation);
}

void AppHost::ShowLangMessage(LangSection section, const std::string& key) {
  ShowMessageBox(&main_, GetLangText(section, key), MsgIcon::kExclamation);
}

void AppHost::ShowError(const std::string& text) {
  ShowMessageBox(&main_, text, MsgIcon::kError);
}

BoardImage* AppHost::ImageOf(int window) {
  // A number that is not a board is taken as a pocket's picture; the result is null while there
  // are no pockets.
  if (IsBoardWindow(window)) return &main_.Board(window);
  return pockets_ != nullptr ? &pockets_->PlayImage(window) : nullptr;
}

void AppHost::Repaint(int window, const Rect& rect) {
  BoardImage* image = ImageOf(window);
  if (image != nullptr) image->UpdateBoard(rect);
}

void AppHost::Wait(int milliseconds) {
  // The join star's frames: the window repaints between them.
  QElapsedTimer timer;
  timer.start();
  // Events are handled once before the loop, so even a zero wait repaints. User input stays
  // queued, so clicks do not reach the engine in the middle of a wait.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  while (timer.elapsed() < milliseconds) {
    // A short sleep between rounds keeps the wait from spinning the processor.
    QThread::msleep(2);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void AppHost::PopupContextMenu(int window, int x, int y) {
  if (IsBoardWindow(window)) {
    BoardImage& board = main_.Board(window);
    // x and y are in board-picture coordinates: WidgetPoint turns them into widget coordinates,
    // and mapToGlobal turns those into the screen position where the menu opens.
    main_.ContextMenu().popup(board.mapToGlobal(board.WidgetPoint({x, y})));
  } else if (pockets_ != nullptr) {
    TF_Pocket& pocket = pockets_->Pocket(PocketOf(window));
    pocket.ContextMenu().popup(pocket.Image().mapToGlobal(pocket.Image().WidgetPoint({x, y})));
  }
}

void AppHost::ShowBand(int window, const Rect& rect) {
  if (BoardImage* image = ImageOf(window)) image->SetBand(rect);
}

void AppHost::HideBand(int window) {
  // An empty rectangle is how a band is hidden.
  if (BoardImage* image = ImageOf(window)) image->SetBand({});
}

bool AppHost::TransferDragged(int sourceWindow, int x, int y, bool outside) {
  return pockets_ != nullptr && pockets_->TransferDragged(sourceWindow, x, y, outside);
}

bool AppHost::MapThroughGlass(int window, int& x, int& y) {
  // The glass works on int32_t, so it gets copies; x and y are only written when the mapping
  // succeeds and are unchanged otherwise.
  int32_t mx = x, my = y;
  if (glass_ == nullptr || !glass_->MapThroughGlass(window, mx, my)) return false;
  x = mx;
  y = my;
  return true;
}

void AppHost::RefreshGlass() {
  if (glass_ != nullptr) glass_->RefreshGlass();
}

void AppHost::WindowColorChanged(int window, ColorValue colour) {
  // Colour changes of board windows are ignored here; only pockets take the new background.
  if (IsPocketWindow(window) && pockets_ != nullptr) {
    pockets_->Pocket(PocketOf(window)).SetBackground(colour);
  }
}

void AppHost::PocketContentChanged(int window) {
  if (!IsPocketWindow(window) || pockets_ == nullptr) return;
  // Joins in the pocket change its count of groups as well as its extent.
  pockets_->UpdatePocketRange(PocketOf(window));
  pockets_->UpdatePocketCaption(PocketOf(window));
}

void AppHost::ShowBoardImage(int window) {
  main_.ShowBoardImage(window);
}

void AppHost::SetArrangeEnabled(bool enabled) {
  main_.SetArrangeEnabled(enabled);
}

bool AppHost::ProgressShowing() const {
  return progress_.Showing();
}

void AppHost::PlaySound(const std::string& name) {
  sounds_.Play(name);
}

}  // namespace orvik
