#include "jigsaws/unpack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "core/byte_io.h"
#include "core/crc32.h"
#include "core/file_bytes.h"
#include "jigsaws/rar5_store.h"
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

  UnpackResult UnpackBytes(const Bytes& archive, const UnpackOptions& options = {}) {
    const std::string path = dir_ + "/x.exe";
    EXPECT_TRUE(WriteFileBytes(path, archive));
    return UnpackArchive(path, folder_, options);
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
      // The next start would take it for the folder of a killed unpacking and act on its list.
      {"named like an unpacking's own folder",
       WriteStoredRar({Entry(".unpack-999999999-abc/moving", Bytes{'f', 'i', 'g', 0})}),
       "RARProcessFile error - 16"},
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

std::vector<RarEntry> ManyEntries(size_t count) {
  std::vector<RarEntry> entries;
  for (size_t i = 0; i < count; ++i) entries.push_back(Entry("e" + std::to_string(i), {}));
  return entries;
}

TEST_F(Unpack, AnArchiveOfMoreEntriesThanAJigsawNeedsIsRefusedWhole) {
  UnpackResult r = UnpackBytes(WriteStoredRar(ManyEntries(kMaxArchiveEntries)));
  EXPECT_EQ(r.Message, "");
  EXPECT_EQ(r.Accepted.size(), kMaxArchiveEntries);
  fs::remove_all(folder_);
  fs::create_directories(folder_);

  r = UnpackBytes(WriteStoredRar(ManyEntries(kMaxArchiveEntries + 1)));
  EXPECT_TRUE(r.TooManyEntries);
  EXPECT_NE(r.Message, "");
  EXPECT_TRUE(r.Accepted.empty());
  EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"x.exe"}));
  // The same names many times over count as many entries.
  std::vector<RarEntry> twoNames;
  for (int i = 0; i < 1000; ++i) twoNames.push_back(Entry(i % 2 ? "a.txt" : "b.txt", {'x'}));
  r = UnpackBytes(WriteStoredRar(twoNames));
  EXPECT_TRUE(r.TooManyEntries) << r.Message;
  EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"x.exe"}));
}

// A RAR 4 block of the given type and flags with nothing in it but its base, its CRC right.
Bytes EmptyRar4Block(uint8_t type, uint16_t flags = 0) {
  Bytes block(7, 0);
  block[2] = type;
  PutU16(block.data(), 3, flags);
  PutU16(block.data(), 5, 7);
  PutU16(block.data(), 0, static_cast<uint16_t>(Crc32(std::span<const uint8_t>(block).subspan(2))));
  return block;
}

// Headers the unpacker would read otherwise than their sizes say refuse the archive: its count
// of headers, made first, would not hold for what it then reads.
TEST_F(Unpack, HeadersTheUnpackerWouldMisreadRefuseTheArchive) {
  const std::vector<RarEntry> entries = {Entry("a.txt", {'a'})};
  const auto rar4With = [&](const Bytes& block) {
    Bytes archive = WriteStoredRar(entries);
    archive.insert(archive.begin() + 7 + 13, block.begin(), block.end());
    return archive;
  };
  // Data follows, which the unpacker reads as part of the block.
  const Bytes comment = EmptyRar4Block(0x75, 0x8000);
  const Bytes rar5 = test::WriteStoredRar5(entries);
  const size_t main5 = test::Rar5AfterMain(rar5);
  // A RAR 5 header below is its type, its flags and the rest.
  const auto rar5With = [&](const Bytes& header, bool replaceMain) {
    Bytes archive(rar5.begin(), rar5.begin() + 8);
    archive.insert(archive.end(), header.begin(), header.end());
    archive.insert(archive.end(), rar5.begin() + (replaceMain ? main5 : 8), rar5.end());
    return archive;
  };
  const struct {
    const char* what;
    Bytes archive;
  } cases[] = {
      {"a second RAR 4 marker", rar4With({'R', 'a', 'r', '!', 0x1A, 0x07, 0x00})},
      {"a RAR 4 comment block with data", rar4With(comment)},
      {"a RAR 4 block of an unknown kind", rar4With(EmptyRar4Block(0x6F))},
      {"a RAR 5 header of an unknown kind, to be skipped",
       rar5With(test::Rar5Header({9, 0x4}), false)},
      {"a RAR 5 main header longer than its fields",
       rar5With(test::Rar5Header({1, 0, 0, 0, 0}), true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UnpackResult r = UnpackBytes(c.archive);
    EXPECT_EQ(r.Message, "RARReadHeader error - File header broken");
    EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"x.exe"}));
  }
  // The main header as it should be reads.
  EXPECT_EQ(UnpackBytes(rar5With(test::Rar5Header({1, 0, 0}), true)).Message, "");
}

// Headers that are no file's still cost the unpacker time and memory: a long run of them is
// refused before it reads one.
TEST_F(Unpack, AnArchiveOfManyHeadersOfOtherKindsIsRefused) {
  for (const size_t count : {size_t{16}, 3 * kMaxArchiveEntries}) {
    SCOPED_TRACE(count);
    Bytes archive = WriteStoredRar({Entry("a.txt", {'a'})});
    const Bytes block = EmptyRar4Block(0x79);  // an authenticity block, which nothing reads
    for (size_t i = 0; i < count; ++i) {
      archive.insert(archive.end() - 7, block.begin(), block.end());
    }
    const UnpackResult r = UnpackBytes(archive);
    EXPECT_EQ(r.TooManyEntries, count > kMaxArchiveEntries) << r.Message;
    EXPECT_EQ(r.Accepted.size(), count > kMaxArchiveEntries ? 0u : 1u);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
}

// A self-extracting archive begins with its program, whose bytes may hold the marker too.
TEST_F(Unpack, ASelfExtractingArchiveIsReadPastItsProgram) {
  const Bytes jigsaw = test::TestSite::JigsawBytes();
  Bytes program = {'M', 'Z'};
  program.resize(3001, 0x90);
  const Bytes fake = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00, 0x12, 0x34, 0x73, 0, 0, 9, 0};
  program.insert(program.end(), fake.begin(), fake.end());
  program.resize(0x11000, 0);
  for (const bool rar5 : {false, true}) {
    SCOPED_TRACE(rar5 ? "RAR 5" : "RAR 4");
    const std::vector<RarEntry> entries = {Entry("fig.ast", jigsaw)};
    const Bytes rar = rar5 ? test::WriteStoredRar5(entries) : WriteStoredRar(entries);
    Bytes sfx = program;
    sfx.insert(sfx.end(), rar.begin(), rar.end());
    UnpackResult r = UnpackBytes(sfx);
    EXPECT_EQ(r.Message, "");
    EXPECT_EQ(*ReadFileBytes(folder_ + "fig.ast"), jigsaw);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Its data is checked as an archive's alone is.
    sfx[sfx.size() - (rar5 ? 8 : 7) - 1] ^= 1;
    r = UnpackBytes(sfx);
    EXPECT_EQ(r.Message, "RARProcessFile error - 12");
    EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"x.exe"}));
  }
}

TEST_F(Unpack, AStopOrATooLargeSumLeavesTheFolderAsItWas) {
  const Bytes archive = WriteStoredRar({Entry("a.txt", Bytes(1000, 'a')), Entry("b.txt", {})});
  std::atomic<bool> stop = true;
  UnpackOptions stopped;
  stopped.Stop = &stop;
  UnpackResult r = UnpackBytes(archive, stopped);
  EXPECT_TRUE(r.Stopped);
  EXPECT_TRUE(r.Accepted.empty());
  EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"x.exe"}));

  UnpackOptions small;
  small.MaxBytes = 999;
  r = UnpackBytes(archive, small);
  EXPECT_EQ(r.Message, "RARProcessFile error - 19");
  EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"x.exe"}));
}

// A folder or file the user linked elsewhere is never written through, wherever the link is.
TEST_F(Unpack, NothingIsWrittenThroughASymbolicLinkInTheFolder) {
  const std::string outside = dir_ + "/outside";
  fs::create_directories(outside);
  ASSERT_TRUE(WriteFileBytes(outside + "/fig.ast", Bytes{'m', 'i', 'n', 'e'}));
  fs::create_directory_symlink(outside, folder_ + "sub");
  fs::create_directories(folder_ + "deep/er");
  fs::create_directory_symlink(outside, folder_ + "deep/er/link");
  fs::create_symlink(outside + "/fig.ast", folder_ + "fig.ast");
  const Bytes jigsaw = test::TestSite::JigsawBytes();
  ASSERT_TRUE(WriteFileBytes(dir_ + "/x.exe", Bytes{}));
  const std::vector<std::string> before = FilesUnder(dir_);
  for (const char* name : {"sub/x.txt", "sub/fig.ast", "deep/er/link/x.txt", "fig.ast"}) {
    SCOPED_TRACE(name);
    const UnpackResult r =
        UnpackBytes(WriteStoredRar({Entry("ok.txt", {'o'}), Entry(name, jigsaw)}));
    EXPECT_EQ(r.Message, "RARProcessFile error - 16");
    EXPECT_EQ(FilesUnder(dir_), before);
    EXPECT_EQ(*ReadFileBytes(outside + "/fig.ast"), (Bytes{'m', 'i', 'n', 'e'}));
  }
}

TEST_F(Unpack, AMoveThatFailsPartWayPutsBackWhatWasThere) {
  ASSERT_TRUE(WriteFileBytes(folder_ + "a.txt", Bytes{'o', 'l', 'd'}));
  // Entries named like the places the unpacking keeps its own files are the archive's files.
  const Bytes archive = WriteStoredRar({Entry("a.txt", {'n', 'e', 'w'}), Entry("made/c.txt", {'c'}),
                                        Entry("aside/a.txt", {'x'}), Entry("files/a.txt", {'y'}),
                                        Entry("b.txt", {'b'})});
  UnpackOptions options;
  // Something takes b.txt's place after the check and before its move.
  options.BeforeMove = [&](size_t index) {
    if (index == 4) fs::create_directory(folder_ + "b.txt");
  };
  const UnpackResult r = UnpackBytes(archive, options);
  EXPECT_EQ(r.Message, "RARProcessFile error - 16");
  EXPECT_TRUE(r.Accepted.empty());
  EXPECT_EQ(*ReadFileBytes(folder_ + "a.txt"), (Bytes{'o', 'l', 'd'}));
  EXPECT_FALSE(fs::exists(folder_ + "made"));
  EXPECT_FALSE(fs::exists(folder_ + "aside"));
  EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"jigsaws/a.txt", "x.exe"}));

  // Without the intruder the same archive replaces a.txt.
  fs::remove(folder_ + "b.txt");
  EXPECT_EQ(UnpackBytes(archive).Message, "");
  EXPECT_EQ(*ReadFileBytes(folder_ + "a.txt"), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(*ReadFileBytes(folder_ + "aside/a.txt"), (Bytes{'x'}));
}

// A file's identity as the list of moves records it.
std::string IdOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// What a process killed while it moved files in left: the list of its moves, a replaced file
// aside, files moved in and one not yet.
TEST_F(Unpack, AKilledUnpackingIsRolledBackAtTheNextStart) {
  const std::string dead = folder_ + ".unpack-4242-Ab12Cd/";
  for (const char* sub : {"files/later", "aside"}) fs::create_directories(dead + sub);
  ASSERT_TRUE(WriteFileBytes(dead + "aside/a.txt", Bytes{'o', 'l', 'd'}));
  ASSERT_TRUE(WriteFileBytes(folder_ + "a.txt", Bytes{'n', 'e', 'w'}));
  fs::create_directories(folder_ + "new");
  ASSERT_TRUE(WriteFileBytes(folder_ + "new/b.txt", Bytes{'b'}));
  ASSERT_TRUE(WriteFileBytes(dead + "files/later/c.txt", Bytes{'c'}));
  fs::create_directories(folder_ + "later");
  ASSERT_TRUE(WriteFileBytes(folder_ + "later/c.txt", Bytes{'m', 'i', 'n', 'e'}));
  // A later download replaced what the killed one moved in: the later file stays.
  ASSERT_TRUE(WriteFileBytes(dead + "aside/d.txt", Bytes{'o', 'l', 'd'}));
  ASSERT_TRUE(WriteFileBytes(folder_ + "d.txt", Bytes{'l', 'a', 't', 'e', 'r'}));
  // A list that names a file outside the folder is not followed there.
  ASSERT_TRUE(WriteFileBytes(dir_ + "/x.exe", Bytes{'x'}));
  const std::pair<std::string, std::string> moves[] = {
      {"a.txt", IdOf(folder_ + "a.txt")},
      {"new/b.txt", IdOf(folder_ + "new/b.txt")},
      {"later/c.txt", IdOf(dead + "files/later/c.txt")},
      {"d.txt", IdOf(dead + "aside/d.txt")},
      {"../x.exe", IdOf(dir_ + "/x.exe")}};
  Bytes journal;
  for (const auto& [name, id] : moves) {
    for (const std::string& part : {name, id}) {
      journal.insert(journal.end(), part.begin(), part.end());
      journal.push_back(0);
    }
  }
  ASSERT_TRUE(WriteFileBytes(dead + "moving", journal));
  // An earlier version's folder goes; one an unpacking holds (whatever its number), and the
  // user's own files and folders that only begin like one, stay.
  fs::create_directories(folder_ + ".unpack-Xy34Zw/files");
  const std::string held = folder_ + ".unpack-4243-Ef56Gh";
  fs::create_directories(held + "/files");
  const int lock = open(held.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  fs::create_directories(folder_ + ".unpack-notes");
  ASSERT_TRUE(WriteFileBytes(folder_ + ".unpack-1-Ab12Cd.txt", Bytes{'n'}));

  RecoverUnpacks(folder_);
  close(lock);
  EXPECT_EQ(*ReadFileBytes(folder_ + "a.txt"), (Bytes{'o', 'l', 'd'}));
  EXPECT_FALSE(fs::exists(folder_ + "new/b.txt"));
  EXPECT_EQ(*ReadFileBytes(folder_ + "later/c.txt"), (Bytes{'m', 'i', 'n', 'e'}));
  EXPECT_EQ(*ReadFileBytes(folder_ + "d.txt"), (Bytes{'l', 'a', 't', 'e', 'r'}));
  EXPECT_TRUE(fs::exists(dir_ + "/x.exe"));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(folder_ + ".unpack-Xy34Zw"));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(folder_ + ".unpack-notes"));
  EXPECT_TRUE(fs::exists(folder_ + ".unpack-1-Ab12Cd.txt"));
}

TEST_F(Unpack, ARar5ArchiveIsCheckedByItsOwnRulesOnly) {
  // A RAR 4 archive stored inside a RAR 5 one is data like any other.
  const Bytes inner = WriteStoredRar({Entry("fig.ast", test::TestSite::JigsawBytes())});
  const Bytes jigsaw = test::TestSite::JigsawBytes();
  UnpackResult r =
      UnpackBytes(test::WriteStoredRar5({Entry("inner.exe", inner), Entry("Fig.ast", jigsaw)}));
  EXPECT_EQ(r.Message, "");
  EXPECT_EQ(*ReadFileBytes(folder_ + "inner.exe"), inner);
  EXPECT_EQ(*ReadFileBytes(folder_ + "Fig.ast"), jigsaw);
  // Its data is still checked against its CRC.
  Bytes changed = test::WriteStoredRar5({Entry("note.txt", {'h', 'i', '!'})});
  changed[changed.size() - 9] ^= 1;  // the last data byte, before the 8-byte end header
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  r = UnpackBytes(changed);
  EXPECT_NE(r.Message, "");
  EXPECT_EQ(FilesUnder(dir_), (std::vector<std::string>{"x.exe"}));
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
