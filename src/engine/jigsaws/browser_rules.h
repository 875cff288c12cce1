// Rules of the jigsaw browser that need no window: the file-name box, the folder listing and
// the grid of a new game.
#pragma once

#include <string>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/text.h"
#include "formats/settings.h"

namespace orvik {

// The text after the last "\" or ":" (a name typed with a drive letter and folders).
std::string FileNamePart(const std::string& text);
// ".sv1" of "a.b/c.SV1"; empty when the file name has no dot.
std::string ExtensionOf(const std::string& name);
std::string WithoutExtension(const std::string& name);

struct ReducedName {
  std::string BoxText;  // what the file-name box shows afterwards
  std::string Path;     // the full path it stands for
};
// The file-name box reduced to a bare name: trimmed and only its file-name part; in save mode
// the extension is dropped and the saved-game extension added to the path.
ReducedName ReduceFileName(const std::string& box, bool saveMode, const std::string& jigsawsDir,
                           const std::string& saveExt);

// The file a path names, found without regard to the letter case of its name when no file has
// exactly that name (names listed with their extension in lower case, or typed by the user,
// still open the file "Sunset.AST"). The path itself when nothing matches.
std::string ResolveFileInFolder(const std::string& path);

// A saved game's name may not hold "\", "/" or "?".
bool HasInvalidNameChar(const std::string& name);

// The names (with extension) of the files in folder whose extension matches ext without regard
// to letter case, sorted alphabetically without regard to letter case. A missing folder lists
// nothing.
std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext);

// The user's last new-game choices, kept in the settings between runs.
void NewGameDefaultsFromSettings(const Settings& settings, JigsawState& defaults);
void StoreNewGameDefaults(const JigsawState& defaults, Settings& settings);

// The new game's grid in the selection, on the fitted size when fit to screen is chosen.
// True when the game can be started: at least one piece and fewer than 32768.
bool ChooseSelectionGrid(JigsawState& selection);

}  // namespace orvik
