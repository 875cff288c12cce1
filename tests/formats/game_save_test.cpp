#include "formats/game_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "core/byte_io.h"
#include "core/crc32.h"
#include "saved_game_fixture.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::SaveDir;
using test::SmallGame;

TEST(SavedGame, SavingTheSameGameAgainRewritesOnlyThePlayState) {
  SaveDir dir;
  SmallGame g(7);
  EngineHost host;
  const std::string path = dir.File("mine.sv1");
  auto first = SaveGame(path, g.View(), dir.files, SaveKind::kManual, host);
  ASSERT_TRUE(first.ok()) << first.error().Message;
  EXPECT_EQ(*first, SaveOutcome::kWrittenWhole);
  EXPECT_FALSE(fs::exists(dir.files.SaveTempFile));
  EXPECT_EQ(FileBytes(dir.files.AutoSaveFile), FileBytes(path)) << "the auto-save follows";
  const Bytes before = FileBytes(path);
  EXPECT_EQ(before, EncodeSavedGame(g.View())) << "written a piece at a time, the same bytes";
  const int32_t playAt = GetI32(before.data(), 15);

  g.Pieces[3].X += 40;
  g.Play.WindowColor[0] = 0x00FF00;
  auto second = SaveGame(path, g.View(), dir.files, SaveKind::kManual, host);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, SaveOutcome::kRewritten);
  const Bytes after = FileBytes(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + playAt, after.begin()));
  EXPECT_FALSE(std::equal(before.begin() + playAt, before.end(), after.begin() + playAt));
  auto h = ReadSavedGameHeader(path);
  auto c = ReadSavedGameContent(path, *h);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->Pieces[3].X, g.Pieces[3].X);

  // Another game of the same picture (another seed) replaces the file whole.
  SmallGame other(8);
  auto third = SaveGame(path, other.View(), dir.files, SaveKind::kManual, host);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(*third, SaveOutcome::kWrittenWhole);
  EXPECT_EQ(GetI32(FileBytes(path).data(), 11), 8);
}

TEST(SavedGame, FailedSaveLeavesTheTargetAsItWas) {
  SaveDir dir;
  SmallGame g(9);
  EngineHost host;
  const std::string path = dir.File("keep.sv1");
  ASSERT_TRUE(SaveGame(path, g.View(), dir.files, SaveKind::kAuto, host).ok());
  const Bytes before = FileBytes(path);
  SmallGame other(10);
  SaveLocations broken = dir.files;
  broken.SaveTempFile = dir.File("no/such/folder/orvik.svt");
  EXPECT_FALSE(SaveGame(path, other.View(), broken, SaveKind::kAuto, host).ok());
  EXPECT_EQ(FileBytes(path), before);
  // A target that cannot be replaced (its folder is gone) keeps nothing half-written behind.
  EXPECT_FALSE(
      SaveGame(dir.File("gone/x.sv1"), other.View(), dir.files, SaveKind::kAuto, host).ok());
  EXPECT_FALSE(fs::exists(dir.files.SaveTempFile));
}

// The file is written through a buffer; a play state larger than the buffer goes past it.
TEST(SavedGame, AWholeSaveIsTheEncodedGameAndAFullDiskKeepsTheOldFile) {
  SaveDir dir;
  SmallGame g(11);
  const std::vector<Piece> many(12000, g.Pieces[0]);
  const GameToSave large{g.State, g.JigName, g.Preview, g.Picture, g.Mask, g.Info, g.Play, many};
  ASSERT_GT(WritePlayState(g.Play, many).size(), size_t{1} << 20);
  EngineHost host;
  const std::string path = dir.File("large.sv1");
  ASSERT_TRUE(SaveGame(path, large, dir.files, SaveKind::kAuto, host).ok());
  EXPECT_EQ(FileBytes(path), EncodeSavedGame(large));

  // A disk that fills up half-way: the save says so and the old file stays whole.
  if (!fs::exists("/dev/full")) return;
  SaveLocations full = dir.files;
  full.SaveTempFile = dir.File("full.svt");
  fs::create_symlink("/dev/full", full.SaveTempFile);
  const Bytes before = FileBytes(path);
  auto failed = SaveGame(path, g.View(), full, SaveKind::kAuto, host);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().Message.find("full.svt"), std::string::npos) << failed.error().Message;
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_FALSE(fs::exists(fs::symlink_status(full.SaveTempFile)));
}

// The journal a rewrite writes before it touches the file, at its documented offsets.
Bytes JournalOf(const Bytes& file, const Bytes& newPlayState) {
  Bytes j(32, 0);
  std::memcpy(j.data(), "ORVIKJNL", 8);
  PutI32(j.data(), 8, GetI32(file.data(), 11));   // the game's seed
  PutI32(j.data(), 12, GetI32(file.data(), 15));  // where its play state lies
  PutI32(j.data(), 16, static_cast<int32_t>(newPlayState.size()));
  PutU32(j.data(), 20, static_cast<uint32_t>(file.size()));
  PutU32(j.data(), 24, 0);
  PutU32(j.data(), 28, Crc32(newPlayState));
  j.insert(j.end(), newPlayState.begin(), newPlayState.end());
  return j;
}

// A rewrite cut off at any moment leaves, once recovered, the old play state or the new one.
TEST(SavedGame, AnInterruptedRewriteIsFinishedOrUndoneNeverTorn) {
  SaveDir dir;
  SmallGame g(21);
  EngineHost host;
  const std::string path = dir.File("long.sv1");
  ASSERT_TRUE(SaveGame(path, g.View(), dir.files, SaveKind::kAuto, host).ok());
  const Bytes before = FileBytes(path);
  const int32_t playAt = GetI32(before.data(), 15);
  g.Pieces[2].X += 13;
  g.Play.WindowColor[1] = 0x0000FF;
  ASSERT_TRUE(RewritePlayState(path, g.View()).value());
  const Bytes after = FileBytes(path);
  EXPECT_FALSE(fs::exists(JournalPathFor(path))) << "a finished rewrite keeps no journal";
  ASSERT_EQ(after.size(), before.size());
  const Bytes newPlay(after.begin() + playAt, after.end());
  const Bytes journal = JournalOf(before, newPlay);

  struct Case {
    const char* Name;
    size_t JournalBytes;  // how much of the journal reached the disk
    size_t FileBytes;     // how much of the new play state reached the file
    bool WantNew;
  };
  const size_t n = newPlay.size();
  const Case cases[] = {
      {"journal cut short", journal.size() / 2, 0, false},
      {"journal cut at its last byte", journal.size() - 1, 0, false},
      {"journal whole, file untouched", journal.size(), 0, true},
      {"journal whole, file half written", journal.size(), n / 2, true},
      {"journal whole, file written", journal.size(), n, true},
  };
  for (const Case& c : cases) {
    Bytes file = before;
    std::copy(newPlay.begin(), newPlay.begin() + static_cast<ptrdiff_t>(c.FileBytes),
              file.begin() + playAt);
    ASSERT_TRUE(WriteFileBytes(path, file).ok());
    ASSERT_TRUE(WriteFileBytes(JournalPathFor(path), {journal.data(), c.JournalBytes}).ok());
    ASSERT_TRUE(RecoverInterruptedSave(path).ok()) << c.Name;
    EXPECT_EQ(FileBytes(path), c.WantNew ? after : before) << c.Name;
    EXPECT_FALSE(fs::exists(JournalPathFor(path))) << c.Name;
  }
  // The next save finishes a rewrite that a crash left unfinished before it starts its own.
  Bytes torn = before;
  std::copy(newPlay.begin(), newPlay.begin() + static_cast<ptrdiff_t>(n / 3),
            torn.begin() + playAt);
  ASSERT_TRUE(WriteFileBytes(path, torn).ok());
  ASSERT_TRUE(WriteFileBytes(JournalPathFor(path), journal).ok());
  ASSERT_TRUE(RewritePlayState(path, g.View()).value());
  EXPECT_EQ(FileBytes(path), after);
  // A journal of another game (the file was saved whole since) is dropped unapplied.
  SmallGame other(22);
  ASSERT_TRUE(SaveGame(path, other.View(), dir.files, SaveKind::kAuto, host).ok());
  const Bytes replaced = FileBytes(path);
  ASSERT_TRUE(WriteFileBytes(JournalPathFor(path), journal).ok());
  ASSERT_TRUE(RecoverInterruptedSave(path).ok());
  EXPECT_EQ(FileBytes(path), replaced);
  EXPECT_FALSE(fs::exists(JournalPathFor(path)));
}

// A rewrite that stopped half-way, then a save of another game whose file cannot be moved into
// place: the old file is whole (finished from its journal) rather than torn.
TEST(SavedGame, ASaveOverATornFileFinishesItEvenWhenTheNewFileCannotMoveIn) {
  SaveDir dir;
  SmallGame g(31);
  EngineHost host;
  const std::string path = dir.File("twice.sv1");
  ASSERT_TRUE(SaveGame(path, g.View(), dir.files, SaveKind::kAuto, host).ok());
  const Bytes before = FileBytes(path);
  const int32_t playAt = GetI32(before.data(), 15);
  g.Pieces[1].X += 9;
  ASSERT_TRUE(RewritePlayState(path, g.View()).value());
  const Bytes after = FileBytes(path);
  const Bytes newPlay(after.begin() + playAt, after.end());
  Bytes torn = before;
  std::copy(newPlay.begin(), newPlay.begin() + static_cast<ptrdiff_t>(newPlay.size() / 2),
            torn.begin() + playAt);
  ASSERT_TRUE(WriteFileBytes(path, torn).ok());
  ASSERT_TRUE(WriteFileBytes(JournalPathFor(path), JournalOf(before, newPlay)).ok());
  // A scratch file on another file system cannot be renamed over the target.
  SaveLocations elsewhere = dir.files;
  elsewhere.SaveTempFile = "/dev/shm/orvik-game-save-test.svt";
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system here";
  SmallGame other(32);
  const auto saved = SaveGame(path, other.View(), elsewhere, SaveKind::kAuto, host);
  if (saved.ok()) GTEST_SKIP() << "/dev/shm is on the same file system here";
  EXPECT_EQ(FileBytes(path), after) << "finished from the journal, not torn";
  EXPECT_FALSE(fs::exists(JournalPathFor(path)));
  EXPECT_FALSE(fs::exists(elsewhere.SaveTempFile));
}

TEST(SavedGame, AutoSaveRunsOnlyWhenEverythingAllows) {
  AutoSaveCheck ready;
  ready.JigLoaded = true;
  ready.ModifiedSinceAutoSave = true;
  ready.SecondsSinceLastAutoSave = 600;
  EXPECT_TRUE(AutoSaveDue(ready));
  const std::vector<std::pair<const char*, std::function<void(AutoSaveCheck&)>>> blockers = {
      {"no game", [](AutoSaveCheck& c) { c.JigLoaded = false; }},
      {"disabled", [](AutoSaveCheck& c) { c.Enabled = false; }},
      {"nothing changed", [](AutoSaveCheck& c) { c.ModifiedSinceAutoSave = false; }},
      {"busy", [](AutoSaveCheck& c) { c.BusyFlag = true; }},
      {"too soon", [](AutoSaveCheck& c) { c.SecondsSinceLastAutoSave = 599.9; }},
      {"save running", [](AutoSaveCheck& c) { c.SaveTempFileExists = true; }},
  };
  for (const auto& [name, block] : blockers) {
    AutoSaveCheck c = ready;
    block(c);
    EXPECT_FALSE(AutoSaveDue(c)) << name;
  }
}

}  // namespace
}  // namespace orvik
