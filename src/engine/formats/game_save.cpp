#include "formats/game_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/byte_io.h"
#include "core/crc32.h"
#include "core/text.h"
#include "core/unique_fd.h"

namespace orvik {
namespace {

// The journal of a play-state rewrite:
//   0   "ORVIKJNL"
//   8   int32 GameSeed of the game it belongs to
//   12  int32 offset of the play state in the file, int32 its length
//   20  int64 size of the file
//   28  uint32 CRC-32 of the play state
//   32  the play state
constexpr char kJournalMagic[8] = {'O', 'R', 'V', 'I', 'K', 'J', 'N', 'L'};
constexpr size_t kJournalHeaderSize = 32;

Error SystemError(ErrorCode code, const std::string& path) {
  return MakeError(code, path + ": " + std::strerror(errno));
}

// Runs a pread or pwrite to its end, going on after short or interrupted calls.
template <typename Byte, typename Call>
bool WholeTransfer(Byte* data, size_t size, off_t at, Call call) {
  while (size > 0) {
    const ssize_t n = call(data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    at += n;
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size, off_t at) {
  return WholeTransfer(data, size, at,
                       [fd](const uint8_t* d, size_t n, off_t o) { return ::pwrite(fd, d, n, o); });
}

bool ReadAll(int fd, uint8_t* data, size_t size, off_t at) {
  return WholeTransfer(data, size, at,
                       [fd](uint8_t* d, size_t n, off_t o) { return ::pread(fd, d, n, o); });
}

// A new name in a folder lasts a crash only once the folder itself is synced.
void SyncFolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

// Writes the bytes as a new file and makes sure they reached the disk before the caller
// renames the file.
Status WriteSynced(const std::string& path, std::span<const uint8_t> data) {
  UniqueFd f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!f.Valid()) return SystemError(ErrorCode::kOpenFailed, path);
  if (!WriteAll(f.Get(), data.data(), data.size(), 0) || ::fsync(f.Get()) != 0 || !f.Close()) {
    return SystemError(ErrorCode::kWriteFailed, path);
  }
  return Ok{};
}

// Replaces target by source in one step: a reader sees either the old or the new file.
Status RenameOver(const std::string& source, const std::string& target) {
  std::error_code ec;
  std::filesystem::rename(source, target, ec);
  if (ec) return MakeError(ErrorCode::kWriteFailed, target + ": " + ec.message());
  SyncFolderOf(target);
  return Ok{};
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// What the start of an open saved game says; nothing for another kind of file or when it cannot
// be read.
std::optional<SavedGameStart> ReadStart(int fd) {
  uint8_t head[kSavedHeaderFixedSize];
  if (!ReadAll(fd, head, sizeof head, 0)) return std::nullopt;
  auto start = ParseSavedGameStart(head);
  if (!start) return std::nullopt;
  return start.value();
}

int64_t FileSize(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

struct Journal {
  int32_t GameSeed = 0;
  int32_t Offset = 0;
  int64_t FileSize = 0;
  Bytes PlayState;
};

Bytes EncodeJournal(const Journal& j) {
  Bytes out(kJournalHeaderSize + j.PlayState.size(), 0);
  uint8_t* p = out.data();
  std::memcpy(p, kJournalMagic, sizeof kJournalMagic);
  PutI32(p, 8, j.GameSeed);
  PutI32(p, 12, j.Offset);
  PutI32(p, 16, static_cast<int32_t>(j.PlayState.size()));
  PutU32(p, 20, static_cast<uint32_t>(j.FileSize));
  PutU32(p, 24, static_cast<uint32_t>(static_cast<uint64_t>(j.FileSize) >> 32));
  PutU32(p, 28, Crc32(j.PlayState));
  std::copy(j.PlayState.begin(), j.PlayState.end(), out.begin() + kJournalHeaderSize);
  return out;
}

// Nothing when the journal is incomplete or damaged: it was cut off before the file it
// belongs to was touched.
std::optional<Journal> DecodeJournal(std::span<const uint8_t> bytes) {
  if (bytes.size() < kJournalHeaderSize ||
      std::memcmp(bytes.data(), kJournalMagic, sizeof kJournalMagic) != 0) {
    return std::nullopt;
  }
  const uint8_t* p = bytes.data();
  Journal j;
  j.GameSeed = GetI32(p, 8);
  j.Offset = GetI32(p, 12);
  const int32_t length = GetI32(p, 16);
  j.FileSize = static_cast<int64_t>(GetU32(p, 20) | (uint64_t{GetU32(p, 24)} << 32));
  if (j.Offset < 0 || length < 0 || bytes.size() != kJournalHeaderSize + size_t(length)) {
    return std::nullopt;
  }
  j.PlayState.assign(bytes.begin() + kJournalHeaderSize, bytes.end());
  if (Crc32(j.PlayState) != GetU32(p, 28)) return std::nullopt;
  return j;
}

// Writes a complete journal into the file it was written for; a file that is gone or that
// holds something else since (a whole save replaced it) is left alone. An error (the journal is
// kept then) when the file is there but cannot be read or written now.
Status ApplyJournal(const std::string& path, const Journal& j) {
  UniqueFd f(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!f.Valid()) {
    if (errno == ENOENT) return Ok{};
    return SystemError(ErrorCode::kOpenFailed, path);
  }
  const int64_t size = FileSize(f.Get());
  uint8_t head[kSavedHeaderFixedSize];
  if (size < static_cast<int64_t>(sizeof head)) return Ok{};
  if (!ReadAll(f.Get(), head, sizeof head, 0)) return SystemError(ErrorCode::kReadFailed, path);
  auto start = ParseSavedGameStart(head);
  if (!start || start->GameSeed != j.GameSeed || start->PlayStateOffset != j.Offset ||
      size != j.FileSize || j.Offset + static_cast<int64_t>(j.PlayState.size()) != size) {
    return Ok{};
  }
  if (!WriteAll(f.Get(), j.PlayState.data(), j.PlayState.size(), j.Offset) ||
      ::fsync(f.Get()) != 0 || !f.Close()) {
    return SystemError(ErrorCode::kWriteFailed, path);
  }
  return Ok{};
}

}  // namespace

std::string JournalPathFor(const std::string& path) {
  return path + ".journal";
}

Status RecoverInterruptedSave(const std::string& path) {
  const std::string journalPath = JournalPathFor(path);
  std::error_code ec;
  if (!std::filesystem::exists(journalPath, ec)) return Ok{};
  auto bytes = ReadFileBytes(journalPath);
  if (!bytes) return bytes.error();
  // An incomplete journal was cut off before the file was touched: the file is whole.
  const std::optional<Journal> j = DecodeJournal(bytes.value());
  if (j) {
    if (auto applied = ApplyJournal(path, *j); !applied) return applied;
  }
  RemoveQuietly(journalPath);
  return Ok{};
}

Result<bool> RewritePlayState(const std::string& path, const GameToSave& game) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  if (auto recovered = RecoverInterruptedSave(path); !recovered) return recovered.error();
  UniqueFd f(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!f.Valid()) return SystemError(ErrorCode::kOpenFailed, path);
  const std::optional<SavedGameStart> start = ReadStart(f.Get());
  if (!start || start->GameSeed != game.State.GameSeed) return false;
  // The section must end the file exactly: a file whose play state has another size (another
  // piece count under the same seed, or a damaged file) is written whole instead.
  Journal j;
  j.GameSeed = start->GameSeed;
  j.Offset = start->PlayStateOffset;
  j.FileSize = FileSize(f.Get());
  j.PlayState = WritePlayState(game.Play, game.Pieces);
  if (j.Offset < 0 || j.FileSize < 0 ||
      j.Offset + static_cast<int64_t>(j.PlayState.size()) != j.FileSize) {
    return false;
  }
  // The journal reaches the disk before the file is touched: whatever stops the rewrite, the
  // file holds the old play state or the journal the whole new one.
  const std::string journalPath = JournalPathFor(path);
  if (auto written = WriteSynced(journalPath, EncodeJournal(j)); !written) {
    RemoveQuietly(journalPath);
    return written.error();
  }
  SyncFolderOf(journalPath);
  if (!WriteAll(f.Get(), j.PlayState.data(), j.PlayState.size(), j.Offset) ||
      ::fsync(f.Get()) != 0 || !f.Close()) {
    // The journal stays: the next load or save of the file finishes the rewrite.
    return SystemError(ErrorCode::kWriteFailed, path);
  }
  RemoveQuietly(journalPath);
  return true;
}

namespace {

// Puts the scratch file, written and synced, in place of path.
Status MoveInPlace(const std::string& scratch, const std::string& path) {
  // A rewrite that failed on the way left the file torn and its journal: the file is made
  // whole first, so that it stays whole should the rename fail too.
  if (auto recovered = RecoverInterruptedSave(path); !recovered) {
    RemoveQuietly(scratch);
    return recovered;
  }
  auto moved = RenameOver(scratch, path);
  if (!moved) RemoveQuietly(scratch);
  return moved;
}

// The whole saved game written as a new file, through a buffer of its own: the file's bytes
// are never all in memory, and reach the disk before the caller renames the file.
Status WriteScratch(const std::string& scratch, const GameToSave& game) {
  UniqueFd f(::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!f.Valid()) return SystemError(ErrorCode::kOpenFailed, scratch);
  constexpr size_t kBufferBytes = size_t{1} << 20;
  std::vector<uint8_t> buffer;
  buffer.reserve(kBufferBytes);
  off_t at = 0;
  const auto write = [&](std::span<const uint8_t> bytes) {
    const bool ok = WriteAll(f.Get(), bytes.data(), bytes.size(), at);
    at += static_cast<off_t>(bytes.size());
    return ok;
  };
  const auto flush = [&] {
    const bool ok = write(buffer);
    buffer.clear();
    return ok;
  };
  const bool written = WriteSavedGame(game, [&](std::span<const uint8_t> bytes) {
    if (buffer.size() + bytes.size() > kBufferBytes && !flush()) return false;
    if (bytes.size() >= kBufferBytes) return write(bytes);
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    return true;
  });
  if (!written || !flush() || ::fsync(f.Get()) != 0 || !f.Close()) {
    Status failed = SystemError(ErrorCode::kWriteFailed, scratch);
    RemoveQuietly(scratch);
    return failed;
  }
  return Ok{};
}

}  // namespace

Result<SaveOutcome> SaveGame(const std::string& path, const GameToSave& game,
                             const SaveLocations& files, SaveKind kind, EngineHost& host) {
  const bool isAuto = kind == SaveKind::kAuto;
  host.ProgressStart(LangSection::kMainForm, isAuto ? "Prog_AutoSaveSolve" : "Prog_SaveSolve", 1);
  auto inPlace = RewritePlayState(path, game);
  if (inPlace && inPlace.value()) {
    host.ProgressStep();
    host.ProgressDone();
    return SaveOutcome::kRewritten;
  }
  if (!inPlace) host.ShowError(inPlace.error().Message);

  host.ProgressStart(LangSection::kMainForm, "Prog_SaveSolve", 4);
  for (int step = 0; step < 3; ++step) host.ProgressStep();
  if (auto written = WriteScratch(files.SaveTempFile, game); !written) {
    host.ProgressDone();
    return written.error();
  }
  host.ProgressStep();
  if (!isAuto && !SameIgnoringCase(path, files.AutoSaveFile)) {
    // The auto-save file follows the game in play.
    auto refreshed = RewritePlayState(files.AutoSaveFile, game);
    const std::string part = files.AutoSaveFile + ".part";
    if ((!refreshed || !refreshed.value()) && WriteScratch(part, game).ok()) {
      (void)MoveInPlace(part, files.AutoSaveFile);
    }
  }
  auto moved = MoveInPlace(files.SaveTempFile, path);
  host.ProgressDone();
  if (!moved) return moved.error();
  return SaveOutcome::kWrittenWhole;
}

bool AutoSaveDue(const AutoSaveCheck& c) {
  return c.JigLoaded && c.Enabled && c.ModifiedSinceAutoSave && !c.BusyFlag &&
         c.SecondsSinceLastAutoSave >= c.IntervalSeconds && !c.SaveTempFileExists;
}

}  // namespace orvik
