// The program's settings as one record, read from and written to the settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/play_controls.h"
#include "core/result.h"
#include "core/styles.h"
#include "formats/settings_file.h"

namespace orvik {

inline constexpr int kMaxRecentFiles = 4;

// The site jigsaws are downloaded from: "[Site]" with the subsection line "<MakerSite> URL".
// The game only reads it (a site set up by hand, or by the site tool, may move); without it
// the built-in address is used.
inline constexpr char kSiteSection[] = "Site";
inline constexpr char kMakerSiteKey[] = "MakerSite";

struct Settings {
  // The user's last new-game choices (Main/DefJigP).
  uint8_t Rotate = 0;
  BorderKind BorderStyle = BorderKind::kNone;
  ShapeKind ShapeStyle = ShapeKind::kArtistic;
  int32_t Level = 6;
  uint8_t SpreadOut = 0;
  uint8_t FitToScreen = 1;
  bool AutoSaveEnabled = true;
  int32_t AutoSaveMinutes = 10;
  bool Sound = true;
  EmbossStyle Emboss = EmbossStyle::kPaper;
  int32_t WoodColor = kDefaultWoodColor;
  bool ShowConj = false;
  bool FullScreen = false;
  PlayControls Controls;
  std::vector<std::string> RecentFiles;  // most recent first, at most four
  std::string Lang = "english";
  bool QuickHelp = true;
  std::string MakerSite;  // an http:// or https:// address ending in "/"; empty: the built-in one

  bool operator==(const Settings&) const = default;
};

// Every setting the file holds, the defaults for the rest. A value that does not read as its
// type, or lies outside the values the game knows (an emboss style of 9, a level of 20), gives
// the default.
Settings ReadSettings(const SettingsLines& lines);
// Writes every setting into the lines, keeping the lines the program does not know.
void WriteSettings(SettingsLines& lines, const Settings& settings);

// The whole file: a missing or unreadable file gives the defaults.
Settings LoadSettings(const std::string& path);
// Reads the file's lines anew, writes the settings into them and saves them.
Status SaveSettings(const std::string& path, const Settings& settings);

}  // namespace orvik
