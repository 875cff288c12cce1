// The program's ways in for files from elsewhere: a file opened on the desktop, a picture made
// into a jigsaw, a file dropped on the main window.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "program/program_parts.h"

namespace orvik {

class GameSession;

class FileImports : public QObject {
  Q_OBJECT
 public:
  FileImports(ProgramState& state, GameWindows& windows, GameSession& session);

  // A saved game opens straight into play; a jigsaw joins the jigsaws folder and is offered in
  // the browser. A file that is neither says so.
  void OpenStartFile(const std::string& path);
  // Packs a picture (asked for when none is given) into a new jigsaw of a name the user
  // chooses and offers it in the browser.
  void NewJigsawFromPicture(std::string picture = {});
  // A file dropped on the main window: a picture becomes a new jigsaw, a jigsaw or saved game
  // opens as one opened on the desktop.
  void OpenDroppedFile(const std::string& path);

  // Ask for the picture of a new jigsaw ("": cancelled) and for its name (none: cancelled);
  // tests answer them.
  std::function<std::string()> AskPicturePath;
  std::function<std::optional<std::string>(const std::string& suggested)> AskJigsawName;

 private:
  // The file of the new jigsaw named by the user, asked again until the name is usable or the
  // user agrees to replace a jigsaw; none when cancelled.
  std::optional<std::string> AskJigsawTarget(const std::string& picture);

  ProgramState& state_;
  GameWindows& w_;
  GameSession& session_;
};

}  // namespace orvik
