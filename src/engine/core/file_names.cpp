/*
 * Pure string work on "/"-separated paths: splitting the name off a path, and building every fixed
 * location the program uses from its own folder and the user's folders.
 */
#include "core/file_names.h"

#include <algorithm>

namespace orvik {

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileStem(const std::string& path) {
  std::string name = FileNameOf(path);
  const size_t dot = name.find_last_of('.');
  // A leading dot is not treated as an extension: "a/b.c.ast" gives "b.c", while ".ini" stays
  // ".ini".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string AsFolder(std::string path) {
  // Backslashes are converted before the trailing-slash check, so "C:\x\" becomes "C:/x/" with no
  // second slash.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

FileNames BuildFileNames(const std::string& programDir, const std::string& picturesDir,
                         const std::string& documentsDir, const std::string& tempDir) {
  FileNames f;
  f.ExeDir = AsFolder(programDir);
  // Every name built on ExeDir relies on AsFolder having ended it with "/".
  f.WorkFile = f.ExeDir + "~ajtemp.bmp";
  f.SettingsFile = f.ExeDir + "orvik.ini";
  f.TimesFile = f.ExeDir + "orvik-times.txt";
  f.SaveTempFile = f.ExeDir + "orvik.svt";
  f.JigsawsDir = f.ExeDir + "jigsaws/";
  // SaveExt holds its default ".sv1" here, so the autosave is "…jigsaws/autosaved.sv1".
  f.AutoSaveFile = f.JigsawsDir + "autosaved" + f.SaveExt;
  f.PicturesDir = picturesDir.empty() ? f.ExeDir : AsFolder(picturesDir);
  f.TempDir = tempDir.empty() ? std::string("/tmp/") : AsFolder(tempDir);
  f.JigListFile = f.ExeDir + "_jigsaws.txt";
  f.ThumbFile = f.ExeDir + "_thumb.jpg";
  f.HeaderFile = f.ExeDir + "_header.txt";
  f.ThumbDir = f.ExeDir + "thumb/";
  f.ShapesFile = f.ExeDir + "pic_orvik.dat";
  f.LanguageDir = f.ExeDir + "language/";
  f.ReportFile = (documentsDir.empty() ? f.ExeDir : AsFolder(documentsDir)) + "orvik-report.txt";
  return f;
}

}  // namespace orvik
