// Only plain files are read: a folder, a pipe or a device given as a picture, jigsaw, saved
// game, settings or language file is refused at once with words that say what it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/file_bytes.h"
#include "formats/blocks.h"
#include "image/picture_file.h"
#include "lang/language.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

TEST(PlainFiles, FoldersPipesAndDevicesAreRefusedByEveryReader) {
  const fs::path dir = fs::temp_directory_path() / ("orvik_plain_" + std::to_string(getpid()));
  fs::create_directories(dir / "folder.jpg");
  const std::string pipe = (dir / "pipe.ast").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string plain = (dir / "plain.sv1").string();
  ASSERT_TRUE(WriteFileBytes(plain, Bytes{1, 2, 3}));

  struct Reader {
    const char* Name;
    std::function<std::string(const std::string&)> Error;  // "" when it read the file
  };
  const Reader readers[] = {
      {"whole file",
       [](const std::string& p) {
         auto r = ReadFileBytes(p);
         return r ? std::string() : r.error().Message;
       }},
      {"picture",
       [](const std::string& p) {
         auto r = ReadPictureFile(p);
         return r ? std::string() : r.error().Message;
       }},
      {"jigsaw or saved game",
       [](const std::string& p) {
         auto r = FileReader::Open(p);
         return r ? std::string() : r.error().Message;
       }},
      {"language",
       [](const std::string& p) {
         std::string message;
         return LoadLanguage(p, &message) ? std::string() : std::string("refused");
       }},
  };
  struct Target {
    std::string Path;
    const char* Says;  // part of the message, for the readers that give one
  };
  const Target targets[] = {{(dir / "folder.jpg").string(), "is a folder, not a file"},
                            {pipe, "is not a regular file"},
                            {"/dev/null", "is not a regular file"}};
  for (const Reader& r : readers) {
    for (const Target& t : targets) {
      const std::string error = r.Error(t.Path);  // a pipe must not block here
      EXPECT_FALSE(error.empty()) << r.Name << " read " << t.Path;
      if (std::string(r.Name) != "language") {
        EXPECT_NE(error.find(t.Says), std::string::npos) << r.Name << ": " << error;
      }
    }
  }
  EXPECT_TRUE(ReadFileBytes(plain).ok());
  EXPECT_TRUE(FileReader::Open(plain).ok());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orvik
