// Saving a game to disk so that nothing is ever lost: a whole save goes to a scratch file that
// is then renamed over its target; a later save of the same game to the same file rewrites
// only its play state, through a journal, so that a crash or a full disk at any moment leaves
// the old game or the new one; the auto-save file follows manual saves; and the auto-save
// timer's rule.
#pragma once

#include <string>

#include "core/engine_host.h"
#include "core/result.h"
#include "formats/saved_game.h"

namespace orvik {

struct SaveLocations {
  std::string SaveTempFile;  // a whole save is written here, then renamed over its target
  std::string AutoSaveFile;
};

enum class SaveKind { kManual, kAuto };
enum class SaveOutcome { kRewritten, kWrittenWhole };

// Saves the game to path: its play state alone when path holds the same game, else the whole
// file. A manual save to another file also brings the auto-save file up to date. Progress goes
// to host; an error of the play-state rewrite is shown there and the whole file written.
Result<SaveOutcome> SaveGame(const std::string& path, const GameToSave& game,
                             const SaveLocations& files, SaveKind kind, EngineHost& host);

// The play-state rewrite: when path holds a saved game of the same GameSeed whose play state has
// the size this game's has, the new play state is written to a journal beside the file, then
// into the file, and the journal removed; true. False when the file is missing or holds another
// game; an error when it could not be read or written.
Result<bool> RewritePlayState(const std::string& path, const GameToSave& game);

// The journal a rewrite of path keeps while it runs.
std::string JournalPathFor(const std::string& path);

// Finishes a rewrite of path that a crash interrupted: a complete journal is written into the
// file it belongs to; an incomplete one (the file was not touched yet) or one of another file
// is dropped. Nothing happens without a journal. Run before a saved game is loaded.
Status RecoverInterruptedSave(const std::string& path);

// Whether the auto-save timer should save now.
struct AutoSaveCheck {
  bool JigLoaded = false;
  bool Enabled = true;
  bool ModifiedSinceAutoSave = false;
  bool BusyFlag = false;
  double SecondsSinceLastAutoSave = 0;
  double IntervalSeconds = 600;
  bool SaveTempFileExists = false;  // a whole save is running or one failed
};
bool AutoSaveDue(const AutoSaveCheck& c);

}  // namespace orvik
