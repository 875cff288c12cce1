/*
 * Reduces the file-name box's text to a bare name and path, finds a file in its folder without
 * regard to letter case, lists a folder's files of one extension, and copies the new-game choices
 * between the settings and a jigsaw state. FileNamePart cuts only at "\" or ":", while
 * ExtensionStart also cuts at "/", so a dot in a folder name is never taken for an extension. The
 * folder functions take filesystem errors through error_code and fall back to the given path or an
 * empty list.
 */
#include "jigsaws/browser_rules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cutter/piece_grid.h"

namespace orvik {

std::string FileNamePart(const std::string& text) {
  // "C:\games\sunset.ast" gives "sunset.ast"; text ending in a separator gives an empty name.
  const size_t cut = text.find_last_of("\\:");
  return cut == std::string::npos ? text : text.substr(cut + 1);
}

namespace {
size_t ExtensionStart(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t sep = name.find_last_of("\\:/");
  // A dot before the last separator belongs to a folder: in "a.b/c" the start is the name's end,
  // so the extension is empty; in "a.b/c.SV1" the dot at 5 follows the slash at 3.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name.size();
  return dot;
}
}  // namespace

std::string ExtensionOf(const std::string& name) {
  return name.substr(ExtensionStart(name));
}

std::string WithoutExtension(const std::string& name) {
  return name.substr(0, ExtensionStart(name));
}

ReducedName ReduceFileName(const std::string& box, bool saveMode, const std::string& jigsawsDir,
                           const std::string& saveExt) {
  ReducedName r;
  r.BoxText = FileNamePart(std::string(TrimControls(box)));
  if (saveMode) {
    // Save mode drops any typed extension: "game.txt" shows as "game" and maps to jigsawsDir +
    // "game" + saveExt, with no separator added between folder and name.
    r.BoxText = WithoutExtension(r.BoxText);
    r.Path = jigsawsDir + r.BoxText + saveExt;
  } else {
    r.Path = jigsawsDir + r.BoxText;
  }
  return r;
}

std::string ResolveFileInFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return path;
  const fs::path wanted(path);
  const std::string name = wanted.filename().string();
  // A path ending in a separator has no name to match and comes back unchanged.
  if (name.empty()) return path;
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  fs::directory_iterator it(folder, ec);
  if (ec) return path;
  std::string best;
  for (const auto& entry : it) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    const std::string candidate = entry.path().filename().string();
    // Several files can differ only in case; the first in sorted order is taken every time.
    if (SameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  // The folder's own spelling of the name is returned; a bare name comes back with "./" before it.
  return best.empty() ? path : (folder / best).string();
}

bool HasInvalidNameChar(const std::string& name) {
  return name.find_first_of("\\/?") != std::string::npos;
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return names;
  for (const auto& entry : it) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    std::string name = entry.path().filename().string();
    // "*.ast" matches ".ast" itself too, as a pattern would.
    if (name.size() < ext.size()) continue;
    // The last ext.size() characters are compared, so ".ast" matches "Sunset.AST" but not
    // "Sunset.ast.bak".
    if (SameIgnoringCase(std::string_view(name).substr(name.size() - ext.size()), ext)) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

namespace {
// Calls f(record field, settings field) for each new-game choice.
template <typename Record, typename Store, typename F>
void ForEachChoice(Record& d, Store& s, F f) {
  // Loading and storing share this list, so a choice missing from it is neither read nor saved.
  f(d.Level, s.Level);
  f(d.Rotate, s.Rotate);
  f(d.BorderStyle, s.BorderStyle);
  f(d.ShapeStyle, s.ShapeStyle);
  f(d.SpreadOut, s.SpreadOut);
  f(d.FitToScreen, s.FitToScreen);
}
}  // namespace

void NewGameDefaultsFromSettings(const Settings& settings, JigsawState& defaults) {
  ForEachChoice(defaults, settings, [](auto& choice, const auto& stored) { choice = stored; });
}

void StoreNewGameDefaults(const JigsawState& defaults, Settings& settings) {
  ForEachChoice(defaults, settings, [](const auto& choice, auto& stored) { stored = choice; });
}

bool ChooseSelectionGrid(JigsawState& s) {
  if (s.FitToScreen) {
    ChooseGrid(s, s.FitW, s.FitH);
  } else {
    ChooseGrid(s, s.ImageW, s.ImageH);
  }
  // GridAcceptable judges the grid ChooseGrid has just set, so it must come after it.
  return GridAcceptable(s);
}

}  // namespace orvik
