// The commands: every command of the main window's menus, its toolbar buttons and keys, and
// of the pockets' menus, connected once to what it does; and the commands that are a dialog
// of their own (options, download, help, the system report, colours, image info).
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "game/commands.h"
#include "program/program_parts.h"
#include "session/system_report.h"

namespace orvik {

class GameSession;
class FileImports;
class ProgramSettings;
class PlayHelps;
class WindowLinks;

struct ProgramUnits {
  GameSession& Session;
  FileImports& Imports;
  ProgramSettings& Settings;
  PlayHelps& Helps;
  WindowLinks& Links;
};

class ProgramCommands : public QObject {
  Q_OBJECT
 public:
  ProgramCommands(ProgramState& state, GameWindows& windows, ProgramUnits units);

  // What the command does when its menu item, button or key is used.
  void Run(Command command);

  // The options dialog, and every change it makes applied to the running game.
  void OptionsCommand();
  // The download window, then the offer to open the first jigsaw it fetched.
  void DownloadCommand();
  // Shows a topic of the help file of the language in use.
  void ShowHelpTopic(const std::string& topic);
  // The system report, written to the documents folder and opened.
  void ReportCommand();
  ReportFacts GatherReportFacts() const;
  void ShowImageInfo();

  // Asks for a background colour (-1: cancelled); tests answer it.
  std::function<ColorValue(ColorValue current)> AskColour;

 private:
  void ConnectMenus();
  // The commands of each menu.
  void RunFileCommand(Command command);
  void RunGameCommand(Command command);
  void RunPocketsCommand(Command command);
  void RunHelpCommand(Command command);
  void RunMenuCommand(Command command);
  void ConnectPocketMenus();
  void ShowBoard(int window);
  void ChooseColour(const std::function<void(ColorValue)>& apply);
  void FindAllLost();

  ProgramState& state_;
  Game& game_;
  GameWindows& w_;
  ProgramUnits units_;
};

}  // namespace orvik
