// Where the program keeps its files, and the names of the current jigsaw and saved game.
// Every folder ends in "/"; every other location is built by appending to one of them.
#pragma once

#include <string>

namespace orvik {

inline constexpr const char* kProductTitle = "Orvik Jigsaw Kesu";
// The fixed version and release date texts of the About box and the system report.
inline constexpr const char* kVersion = ORVIK_VERSION;  // set by the build, "1.0.0"
inline constexpr const char* kVersionText = "Version " ORVIK_VERSION;
inline constexpr const char* kReleaseDateText = ORVIK_RELEASE_DATE_TEXT;  // by the build
// The site jigsaws are downloaded from, unless the settings file names another.
inline constexpr const char* kMakerSite = "http://jigsaws.orvik-kesu.example/";

struct FileNames {
  std::string sJig;          // jigsaw file of the current game ("" if none)
  std::string sSolve;        // saved game the current game came from or went to ("" if none)
  std::string sJigName;      // jigsaw file name without folder and extension
  std::string SavedJigName;  // jigsaw name read from the saved game selected in the browser
  std::string JigExt = ".ast";
  std::string SaveExt = ".sv1";
  std::string ExeDir;    // the program folder
  std::string WorkFile;  // scratch file for embedded pictures and texts
  std::string SettingsFile;
  std::string SaveTempFile;  // a save is written here first, then renamed over its target
  std::string JigsawsDir;
  std::string AutoSaveFile;
  std::string PicturesDir;
  std::string TempDir;
  std::string JigListFile;
  std::string ThumbFile;
  std::string HeaderFile;
  std::string ThumbDir;
  std::string MakerSite = kMakerSite;
  std::string ShapesFile;
  std::string LanguageDir;
  std::string ReportFile;
  std::string TimesFile;  // the time played of saved games and the best times
  std::string HelpFile;   // set when a language is loaded
};

// The name after the last "/", and that name without its extension.
std::string FileNameOf(const std::string& path);
std::string FileStem(const std::string& path);

// Appends "/" unless the text already ends in one; turns "\" into "/". Empty stays empty.
std::string AsFolder(std::string path);

// Fills every location from the program folder and the user's folders. An empty pictures or
// documents folder falls back to the program folder; an empty temporary folder to "/tmp/".
FileNames BuildFileNames(const std::string& programDir, const std::string& picturesDir,
                         const std::string& documentsDir, const std::string& tempDir);

}  // namespace orvik
