/*
 * Checks that BuildFileNames builds every program path from the program folder and the user
 * folders. Folders end in "/", separators become "/", and an empty user folder falls back to
 * another location. It also checks FileNameOf and FileStem on edge paths, and that MarkModified
 * raises only the two modified flags.
 */
#include "core/file_names.h"

#include <gtest/gtest.h>

#include "core/program_state.h"

namespace orvik {
namespace {

TEST(FileNames, LocationsAreBuiltFromTheProgramFolder) {
  const FileNames f =
      BuildFileNames("/opt/orvik", "/home/u/Pictures/", "/home/u/Documents", "/var/tmp");
  EXPECT_EQ(f.ExeDir, "/opt/orvik/");
  EXPECT_EQ(f.WorkFile, "/opt/orvik/~ajtemp.bmp");
  EXPECT_EQ(f.SettingsFile, "/opt/orvik/orvik.ini");
  EXPECT_EQ(f.SaveTempFile, "/opt/orvik/orvik.svt");
  EXPECT_EQ(f.JigsawsDir, "/opt/orvik/jigsaws/");
  EXPECT_EQ(f.AutoSaveFile, "/opt/orvik/jigsaws/autosaved.sv1");
  EXPECT_EQ(f.PicturesDir, "/home/u/Pictures/");
  EXPECT_EQ(f.TempDir, "/var/tmp/");
  EXPECT_EQ(f.JigListFile, "/opt/orvik/_jigsaws.txt");
  EXPECT_EQ(f.ThumbFile, "/opt/orvik/_thumb.jpg");
  EXPECT_EQ(f.HeaderFile, "/opt/orvik/_header.txt");
  EXPECT_EQ(f.ThumbDir, "/opt/orvik/thumb/");
  EXPECT_EQ(f.ShapesFile, "/opt/orvik/pic_orvik.dat");
  EXPECT_EQ(f.LanguageDir, "/opt/orvik/language/");
  EXPECT_EQ(f.ReportFile, "/home/u/Documents/orvik-report.txt");
  EXPECT_EQ(f.JigExt, ".ast");
  EXPECT_EQ(f.SaveExt, ".sv1");
  // The per-game names start empty; only locations are filled in.
  EXPECT_TRUE(f.sJig.empty() && f.sSolve.empty() && f.sJigName.empty() && f.SavedJigName.empty());
}

TEST(FileNames, MissingUserFoldersFallBack) {
  // Each empty user folder has its own fallback. An empty pictures folder gives the program
  // folder, an empty documents folder puts the report in the program folder, and an empty temp
  // folder gives "/tmp/".
  const FileNames f = BuildFileNames("C:\\Games\\Orvik", "", "", "");
  EXPECT_EQ(f.ExeDir, "C:/Games/Orvik/");  // separators become "/"
  EXPECT_EQ(f.PicturesDir, f.ExeDir);
  EXPECT_EQ(f.ReportFile, f.ExeDir + "orvik-report.txt");
  EXPECT_EQ(f.TempDir, "/tmp/");
}

TEST(FileNames, NameAndStemOfAPath) {
  struct Case {
    const char* Path;
    const char* Name;
    const char* Stem;
  };
  // The cases cover a space in the name and a stem that loses only the last dot ("x.tar.gz" gives
  // "x.tar"). They also cover a dot in a folder but not in the name, a leading-dot name that keeps
  // its dot, and the empty path.
  for (const Case c : {Case{"/a/b/Beach Day.jpeg", "Beach Day.jpeg", "Beach Day"},
                       Case{"x.tar.gz", "x.tar.gz", "x.tar"}, Case{"/a.b/c", "c", "c"},
                       Case{"/p/.hidden", ".hidden", ".hidden"}, Case{"", "", ""}}) {
    EXPECT_EQ(FileNameOf(c.Path), c.Name) << c.Path;
    EXPECT_EQ(FileStem(c.Path), c.Stem) << c.Path;
  }
}

TEST(ProgramFlags, MarkModifiedSetsBothFlagsOnly) {
  ProgramFlags flags;
  MarkModified(flags);
  EXPECT_TRUE(flags.ModifiedSinceSave);
  EXPECT_TRUE(flags.ModifiedSinceAutoSave);
  EXPECT_FALSE(flags.BusyFlag || flags.JigLoaded || flags.Started || flags.Solved);
}

}  // namespace
}  // namespace orvik
