// What the game adds to play: undo and redo, sorting out the edge pieces, the hint of where a
// piece belongs (with the piece's own menu), and the clock of the time played with its best
// times.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <string>
#include <vector>

#include "board/undo.h"
#include "core/play_clock.h"
#include "program/program_parts.h"

class QEvent;

namespace orvik {

class WindowLinks;

class PlayHelps : public QObject {
  Q_OBJECT
 public:
  PlayHelps(ProgramState& state, GameWindows& windows, WindowLinks& links);

  // The changes of play since the last step become one step of the history.
  void RecordPlay();
  // One step back (forward false) or forward.
  void StepHistory(bool forward);
  // The history starts afresh from the pieces as they lie (a game opened or finished, pieces
  // brought back by a resize).
  void ResetHistory();
  // Undo and Redo follow the history.
  void UpdateHistoryCommands();

  // The loose edge pieces of both boards into a pocket (pocket -1: an empty one, else the one
  // holding fewest), or with selectOnly only selected on the board shown.
  void SortEdgePieces(int pocket, bool selectOnly);
  // Shows where a piece belongs: the thumbnail flashes, the board outlines a built spot.
  void ShowHint(int32_t piece);
  // The hint for the piece under the pointer; false when there is none.
  bool HintUnderPointer();
  // The hint for the piece whose menu was opened last.
  void HintForMenuPiece();

  // The time played counted up to now (paused or not), and its text.
  void ClockTick();
  bool ClockPaused() const;
  double PlayedSeconds() const { return playClock_.Seconds(); }
  std::string PlayTimeText(double seconds) const;
  // The time of the game just opened (a saved game goes on from its time), and the time kept
  // for a game saved to path.
  void StartPlayClock();
  void KeepPlayTime(const std::string& path);
  // The game is complete: the clock stops, the best time is recorded, and the texts of the
  // finish window about the time come back.
  std::vector<QString> FinishTimeLines();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PieceMenuUnderPointer();
  void HideHintOutline();
  void SaveTimes();

  ProgramState& state_;
  Game& game_;
  GameWindows& w_;
  WindowLinks& links_;
  PlayHistory history_;
  bool recordPending_ = false;
  PlayClock playClock_;
  PlayTimes times_;
  bool timesRead_ = false;  // the times file read (or absent): it may be written
  QTimer* T_Clock = nullptr;
  QTimer* T_Outline = nullptr;  // hides a hint's outline on the board
  int32_t menuPiece_ = -1;      // the piece whose menu is open
};

}  // namespace orvik
