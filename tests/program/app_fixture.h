// A program folder for the game's window tests: the English language file, a small jigsaw and
// a saved game of it, and the game started on it with its dialogs answered by the test.
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "program/app_host.h"
#include "program/file_imports.h"
#include "program/game_session.h"
#include "program/play_helps.h"
#include "program/program.h"
#include "program/program_commands.h"
#include "program/program_settings.h"
#include "support/when_modal.h"

namespace orvik::test {

class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  const std::string& Dir() const { return dir_; }
  std::string Jigsaws() const { return dir_ + "/jigsaws/"; }

  // A jigsaw of a w x h noisy picture, named name.ast.
  void WriteJigsaw(const std::string& name, int w = 320, int h = 240);
  // A saved game of a small real cut (with the seed), named name.sv1; its piece count.
  int32_t WriteSavedGame(const std::string& name, uint32_t seed = 5);
  // A copy of the English file in which every text starts with prefix.
  void WriteLanguage(const std::string& name, const std::string& prefix);

 private:
  std::string dir_;
};

// A point of piece i's face on the board where a click finds it (no other piece over it there);
// (-1, -1) when none shows.
QPoint FacePoint(const Game& g, int32_t i);

// Runs until done() holds or five seconds went by.
bool WaitFor(const std::function<bool()>& done);

// The message boxes of a test: every text shown, each answered with the next answer of the
// list (then with the last one).
class MessageAnswers {
 public:
  explicit MessageAnswers(std::vector<MsgResult> answers = {MsgResult::kOk});
  ~MessageAnswers();
  std::vector<std::string> Texts;

 private:
  std::vector<MsgResult> answers_;
};

struct StartedProgram {
  // openAtStart: the file the program is given to open, as from the desktop.
  explicit StartedProgram(const ProgramFolder& folder, const std::string& openAtStart = {});
  // Starts it; the browser the start offers is cancelled (unless told to leave it to the test).
  void Start(bool cancelBrowser = true);
  // Opens the jigsaw through the browser: the level page's OK twice with the choices as they
  // are (level given), as the user would.
  bool OpenJigsaw(const std::string& name, int level = 8);
  std::unique_ptr<Program> P;
};

}  // namespace orvik::test
