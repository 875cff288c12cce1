// The program's ways in for files from elsewhere: a file opened on the desktop, a picture made
// into a jigsaw, a file dropped on the main window.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program/new_jigsaw_dialog.h"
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
  // Makes new jigsaws of pictures (asked for when none are given) and offers the first in the
  // browser. One picture goes through the New Jigsaw dialog; several at once are named after
  // their files, made under one progress window and reported in one summary.
  void NewJigsawsFromPictures(std::vector<std::string> pictures = {});
  // Files dropped on the main window: pictures become new jigsaws (what a file is, is read
  // from its bytes), a jigsaw or saved game opens as one opened on the desktop.
  void OpenDroppedFiles(const std::vector<std::string>& paths);

  // Ask for the pictures of new jigsaws (none: cancelled) and for a jigsaw's name and info
  // text (none: cancelled); tests answer them.
  std::function<std::vector<std::string>()> AskPicturePaths;
  std::function<std::optional<JigsawDetails>(const PreparedPicture& prepared,
                                             const JigsawDetails& suggested)>
      AskJigsawDetails;

 private:
  void NewJigsawFromPicture(const std::string& picture);
  // Pictures made into jigsaws under one progress window; the refused files (neither pictures
  // nor jigsaws) are named in the summary with them, and the first jigsaw made (or else added
  // to the folder) is offered in the browser.
  void NewJigsawsInOneGo(const std::vector<std::string>& pictures,
                         const std::vector<std::string>& refused,
                         const std::vector<std::string>& added);
  // The details and file of the new jigsaw chosen by the user, asked again until the name is
  // usable or the user agrees to replace a jigsaw; none when cancelled.
  std::optional<std::pair<JigsawDetails, std::string>> AskJigsawTarget(
      const PreparedPicture& prepared, const std::string& picture);

  ProgramState& state_;
  GameWindows& w_;
  GameSession& session_;
};

}  // namespace orvik
