/*
 * Maps the settings record to the lines of the settings file. ReadSettings asks SettingsLines for
 * each value with the record's own default as fallback, and replaces any value outside its known
 * range with that default. WriteSettings writes each value back under the same section, subsection
 * and key names. LoadSettings and SaveSettings wrap these around the file; saving re-reads the
 * file first, so lines the record does not cover are kept.
 */
#include "formats/settings.h"

#include <algorithm>

namespace orvik {
namespace {

// A byte-sized setting that must lie in lo..hi.
uint8_t ReadByteIn(const SettingsLines& f, const char* section, const char* sub, const char* key,
                   uint8_t def, int lo, int hi) {
  const int32_t v = f.ReadInt(section, sub, key, def);
  // A value out of range gives the default, not the nearest bound: with 0..1, a stored 5 reads as
  // def.
  return v >= lo && v <= hi ? static_cast<uint8_t>(v) : def;
}

// A setting whose bytes name the values of an enum with count of them.
template <typename Kind>
Kind ReadKind(const SettingsLines& f, const char* section, const char* sub, const char* key,
              Kind def, int count) {
  // Values 0 to count - 1 pass: BorderStyle, with a count of 2, accepts 0 and 1.
  return static_cast<Kind>(
      ReadByteIn(f, section, sub, key, static_cast<uint8_t>(def), 0, count - 1));
}

ButtonAndShift ReadControl(const SettingsLines& f, const char* sub, ButtonAndShift def) {
  // Shift may go up to the highest value the three modifier bits can form, so every combination of
  // them is within range.
  return {ReadByteIn(f, "Play", sub, "Button", def.Button, kLeftButton, kMiddleButton),
          ReadByteIn(f, "Play", sub, "Shift", def.Shift, 0, kShiftKey | kAltKey | kCtrlKey)};
}

}  // namespace

Settings ReadSettings(const SettingsLines& f) {
  Settings s;
  const Settings d;
  s.Rotate = f.ReadBool("Main", "DefJigP", "Rotate", d.Rotate) ? 1 : 0;
  s.BorderStyle = ReadKind(f, "Main", "DefJigP", "BorderStyle", d.BorderStyle, 2);
  s.ShapeStyle = ReadKind(f, "Main", "DefJigP", "ShapeStyle", d.ShapeStyle, kShapeKindCount);
  s.Level = f.ReadInt("Main", "DefJigP", "Level", d.Level);
  if (s.Level < 0 || s.Level > 13) s.Level = d.Level;
  s.SpreadOut = ReadByteIn(f, "Main", "DefJigP", "SpreadOut", d.SpreadOut, 0, 1);
  s.FitToScreen = f.ReadBool("Main", "DefJigP", "FitToScreen", d.FitToScreen) ? 1 : 0;
  s.AutoSaveEnabled = f.ReadBool("Main", "AutoSave", "Enabled", d.AutoSaveEnabled);
  s.AutoSaveMinutes = f.ReadInt("Main", "AutoSave", "Interval", d.AutoSaveMinutes);
  // Minutes a timer can wait for: a day at most, and never none.
  if (s.AutoSaveMinutes < 1 || s.AutoSaveMinutes > 24 * 60) s.AutoSaveMinutes = d.AutoSaveMinutes;
  s.Sound = f.ReadBool("Main", "Sound", "", d.Sound);
  s.Emboss = ReadKind(f, "Main", "Embossing", "Style", d.Emboss, kEmbossStyleCount);
  s.WoodColor = f.ReadInt("Main", "Embossing", "WoodColor", d.WoodColor);
  // A colour is 0x00BBGGRR: anything beyond is not one.
  if (s.WoodColor < 0 || s.WoodColor > 0xFFFFFF) s.WoodColor = d.WoodColor;
  s.ShowConj = f.ReadBool("Main", "ShowConj", "", d.ShowConj);
  s.FullScreen = f.ReadBool("Main", "FullScreen", "", d.FullScreen);
  s.Controls.RotCW = ReadControl(f, "RotCW", d.Controls.RotCW);
  s.Controls.RotCCW = ReadControl(f, "RotCCW", d.Controls.RotCCW);
  s.Controls.MoveOW = ReadControl(f, "MoveOW", d.Controls.MoveOW);
  // These two read false when absent, not the record's defaults.
  s.Controls.SingleMainWindow = f.ReadBool("Play", "SingleMainWindow", "", false) ? 1 : 0;
  s.Controls.ClickToDrag = f.ReadBool("Play", "ClickToDrag", "", false) ? 1 : 0;
  // The count is held to 0..kMaxRecentFiles, so a huge or negative LastFileNum reads at most Last0
  // to Last3.
  const int32_t count = std::clamp(f.ReadInt("Files", "LastFileNum", "", 0), 0, kMaxRecentFiles);
  for (int32_t i = 0; i < count; ++i) {
    // A count larger than the entries written would give empty items that open nothing.
    std::string path = f.ReadString("Files", "Last" + std::to_string(i), "", "");
    if (!path.empty()) s.RecentFiles.push_back(std::move(path));
  }
  s.Lang = f.ReadString("Lang", "Lang", "", d.Lang);
  s.QuickHelp = f.ReadBool("Lang", "QuickHelp", "", d.QuickHelp);
  std::string site = f.ReadString(kSiteSection, kMakerSiteKey, "", "");
  if (site.rfind("http://", 0) == 0 || site.rfind("https://", 0) == 0) {
    if (site.back() != '/') site += '/';
    s.MakerSite = std::move(site);
  }
  return s;
}

void WriteSettings(SettingsLines& f, const Settings& s) {
  // MakerSite is not among the values written, so its line stays as the file had it.
  f.WriteBool("Main", "DefJigP", "Rotate", s.Rotate != 0);
  f.WriteInt("Main", "DefJigP", "BorderStyle", static_cast<int32_t>(s.BorderStyle));
  f.WriteInt("Main", "DefJigP", "ShapeStyle", static_cast<int32_t>(s.ShapeStyle));
  f.WriteInt("Main", "DefJigP", "Level", s.Level);
  f.WriteInt("Main", "DefJigP", "SpreadOut", s.SpreadOut);
  f.WriteBool("Main", "DefJigP", "FitToScreen", s.FitToScreen != 0);
  f.WriteBool("Main", "AutoSave", "Enabled", s.AutoSaveEnabled);
  f.WriteInt("Main", "AutoSave", "Interval", s.AutoSaveMinutes);
  f.WriteBool("Main", "Sound", "", s.Sound);
  f.WriteInt("Main", "Embossing", "Style", static_cast<int32_t>(s.Emboss));
  f.WriteInt("Main", "Embossing", "WoodColor", s.WoodColor);
  f.WriteBool("Main", "ShowConj", "", s.ShowConj);
  f.WriteBool("Main", "FullScreen", "", s.FullScreen);
  const PlayControls& c = s.Controls;
  // Each control gets Button and Shift keys under its own subsection of Play.
  for (const auto& [sub, control] : {std::pair{"RotCW", c.RotCW}, std::pair{"RotCCW", c.RotCCW},
                                     std::pair{"MoveOW", c.MoveOW}}) {
    f.WriteInt("Play", sub, "Button", control.Button);
    f.WriteInt("Play", sub, "Shift", control.Shift);
  }
  f.WriteBool("Play", "SingleMainWindow", "", c.SingleMainWindow != 0);
  f.WriteBool("Play", "ClickToDrag", "", c.ClickToDrag != 0);
  f.WriteString("Lang", "Lang", "", s.Lang);
  f.WriteBool("Lang", "QuickHelp", "", s.QuickHelp);
  // Entries from Last<count> up, left from an earlier save, stay in the lines, but ReadSettings
  // reads no further than LastFileNum.
  const int32_t count =
      std::min<int32_t>(static_cast<int32_t>(s.RecentFiles.size()), kMaxRecentFiles);
  f.WriteInt("Files", "LastFileNum", "", count);
  for (int32_t i = 0; i < count; ++i) {
    f.WriteString("Files", "Last" + std::to_string(i), "", s.RecentFiles[i]);
  }
}

Settings LoadSettings(const std::string& path) {
  auto lines = SettingsLines::Load(path);
  // A failed load gives the defaults; a missing file loads as empty lines, which also read as
  // defaults.
  return lines ? ReadSettings(lines.value()) : Settings{};
}

Status SaveSettings(const std::string& path, const Settings& settings) {
  auto lines = SettingsLines::Load(path);
  // When the file cannot be read, the settings are written into empty lines, so only what
  // WriteSettings writes is saved.
  SettingsLines f = lines ? std::move(lines.value()) : SettingsLines{};
  WriteSettings(f, settings);
  return f.Save(path);
}

}  // namespace orvik
