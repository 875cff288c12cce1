#include "jigsaws/unpack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/file_bytes.h"
#include "jigsaws/rar_store.h"
#include "jigsaws/test_site.h"
#include "support/test_images.h"

namespace orvik {
namespace {
namespace fs = std::filesystem;

class Unpack : public ::testing::Test {
 protected:
  Unpack() : dir_(test::MakeTempDir()) {
    folder_ = dir_ + "/jigsaws/";
    fs::create_directories(folder_);
  }
  ~Unpack() override { fs::remove_all(dir_); }

  UnpackResult UnpackBytes(const Bytes& archive) {
    const std::string path = dir_ + "/x.exe";
    EXPECT_TRUE(WriteFileBytes(path, archive));
    return UnpackArchive(path, folder_);
  }
  // Every file now under the test's folder, outside the jigsaws folder's own included.
  std::vector<std::string> FilesUnder(const std::string& dir) const {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_directory()) files.push_back(fs::relative(e.path(), dir).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  std::string dir_;
  std::string folder_;
};

RarEntry Entry(const std::string& name, Bytes data, uint32_t mode = 0100644) {
  RarEntry e;
  e.Name = name;
  e.Data = std::move(data);
  e.Mode = mode;
  return e;
}

TEST_F(Unpack, StoredFilesLandUnderTheirRelativePaths) {
  const Bytes jigsaw = test::TestSite::JigsawBytes();
  const Bytes note = {'h', 'i'};
  const UnpackResult r =
      UnpackBytes(WriteStoredRar({Entry("Fig.ast", jigsaw), Entry("more/readme.txt", note)}));
  EXPECT_EQ(r.Message, "");
  ASSERT_EQ(r.Accepted.size(), 2u);
  EXPECT_EQ(*ReadFileBytes(folder_ + "Fig.ast"), jigsaw);
  EXPECT_EQ(*ReadFileBytes(folder_ + "more/readme.txt"), note);
  // The staging folder went away with the unpacking.
  EXPECT_EQ(FilesUnder(folder_), (std::vector<std::string>{"Fig.ast", "more/readme.txt"}));
}

TEST_F(Unpack, HostileOrBrokenArchivesLeaveNothingAnywhere) {
  const Bytes jigsaw = test::TestSite::JigsawBytes();
  Bytes good = WriteStoredRar({Entry("fig.ast", jigsaw)});
  Bytes brokenHeader = good;
  brokenHeader[7 + 13 + 10] ^= 0x55;  // inside the file header: its CRC no longer matches
  Bytes cutShort(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  Bytes badJigsaw = jigsaw;
  badJigsaw.resize(jigsaw.size() - 100);  // its picture block ends early
  const Bytes noise = {'n', 'o', 't', ' ', 'r', 'a', 'r'};
  Bytes changedData = WriteStoredRar({Entry("note.txt", Bytes{'h', 'i', '!'})});
  changedData[changedData.size() - 7 - 1] ^= 1;  // the last data byte, before the end block
  struct Case {
    const char* what;
    Bytes archive;
    std::string message;
  } cases[] = {
      {"climbs out", WriteStoredRar({Entry("fig.ast", jigsaw), Entry("../evil.ast", jigsaw)}),
       "RARProcessFile error - 16"},
      {"absolute", WriteStoredRar({Entry(dir_ + "/evil.ast", jigsaw)}),
       "RARProcessFile error - 16"},
      {"backslashes climbing", WriteStoredRar({Entry("a\\..\\..\\evil.ast", jigsaw)}),
       "RARProcessFile error - 16"},
      {"symbolic link", WriteStoredRar({Entry("link.ast", Bytes{'/', 'e', 't', 'c'}, 0120777)}),
       "RARProcessFile error - 16"},
      {"broken header", brokenHeader, "RARReadHeader error - File header broken"},
      {"cut short", cutShort, "RARProcessFile error - 12"},
      {"not a jigsaw", WriteStoredRar({Entry("fig.ast", badJigsaw)}), "RARProcessFile error - 12"},
      {"data changed", changedData, "RARProcessFile error - 12"},
      {"a file where a folder goes", WriteStoredRar({Entry("a", jigsaw), Entry("a/b.txt", jigsaw)}),
       "RARProcessFile error - 16"},
      {"not an archive", noise, "RAROpenArchive error - 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UnpackResult r = UnpackBytes(c.archive);
    EXPECT_EQ(r.Message, c.message);
    EXPECT_TRUE(r.Accepted.empty());
    EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"x.exe"}));
  }
  EXPECT_EQ(UnpackArchive(dir_ + "/missing.exe", folder_).Message, "RAROpenArchive error - 15");
}

TEST(SafeRelativePath, KeepsOnlyPathsInsideTheFolder) {
  EXPECT_EQ(SafeRelativePath("fig.ast"), "fig.ast");
  EXPECT_EQ(SafeRelativePath("./a//b\\c.ast"), "a/b/c.ast");
  EXPECT_EQ(SafeRelativePath("/etc/passwd"), "");
  EXPECT_EQ(SafeRelativePath("C:\\x.ast"), "");
  EXPECT_EQ(SafeRelativePath("a/../b"), "");
  EXPECT_EQ(SafeRelativePath("./"), "");
}

}  // namespace
}  // namespace orvik
