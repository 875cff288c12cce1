// The game session: opening a jigsaw or a saved game in place of the one in play, saving it
// (by command, before it is replaced, and automatically), its completion with the solved
// picture, and the board following the main window's size.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

#include "formats/game_save.h"
#include "program/program_parts.h"

namespace orvik {

class ProgramSettings;
class PlayHelps;

class GameSession : public QObject {
  Q_OBJECT
 public:
  GameSession(ProgramState& state, GameWindows& windows, ProgramSettings& settings,
              PlayHelps& helps);

  // The one entry for opening a jigsaw or a saved game (direct: a saved game opens without the
  // browser).
  void OpenFile(const std::string& path, bool direct);
  // A saved game named on the command line or dropped: opened straight into play.
  bool OpenSavedGame(const std::string& path);

  // The save prompt before a game is replaced and before the end: false keeps things as they
  // are (Cancel, or a Save As left without a file).
  bool QuerySaveChanges();
  void SaveCommand();
  // True when the user chose a file and the game was saved there.
  bool SaveAsCommand();
  void AutoSaveTick();
  QTimer& AutoSaveTimer() { return *T_AutoSave; }
  void SaveSolvedImageCommand();
  // Asks for the solved picture's file; tests answer it.
  std::function<std::string(const std::string& suggested)> AskSolvedImagePath;

  // The engine found the picture complete.
  void PuzzleSolved();
  // The main window changed size or screen: the board follows it.
  void Resized();

 private:
  bool StartGame(const std::string& path);
  void AfterGameStarted(const std::string& path);
  // The browser's selection from a saved game's header; false when it cannot be read.
  bool ReadSelection(const std::string& path);
  // Saves the game in play; a failure is shown and gives false.
  bool SaveGameTo(const std::string& path, SaveKind kind);

  ProgramState& state_;
  Game& game_;
  FileNames& names_;
  GameWindows& w_;
  ProgramSettings& settings_;
  PlayHelps& helps_;
  QTimer* T_AutoSave = nullptr;
  double lastAutoSave_ = 0;
};

}  // namespace orvik
