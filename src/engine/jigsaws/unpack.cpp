#include "jigsaws/unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "core/byte_io.h"
#include "core/crc32.h"
#include "core/text.h"
#include "core/unique_fd.h"
#include "formats/jigsaw_file.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/rar_headers.h"

namespace orvik {
namespace fs = std::filesystem;
namespace {

// The RAR library's error numbers, which the messages keep.
constexpr int kBadData = 12;
constexpr int kBadArchive = 13;
constexpr int kOpenFailed = 15;
constexpr int kCreateFailed = 16;
constexpr int kWriteFailed = 19;
// Not the library's: the unpacking was told to stop.
constexpr int kStopped = -1;

std::string OpenError(int code) {
  return "RAROpenArchive error - " + std::to_string(code);
}
std::string ProcessError(int code) {
  return "RARProcessFile error - " + std::to_string(code);
}
constexpr char kHeaderBroken[] = "RARReadHeader error - File header broken";

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
bool WriteAll(int fd, const char* data, size_t n) {
  for (size_t done = 0; done < n;) {
    const ssize_t w = write(fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

std::vector<std::string> Components(const std::string& relative) {
  std::vector<std::string> parts;
  for (size_t start = 0; start < relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (end > start) parts.push_back(relative.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::pair<std::string, std::string> SplitLeaf(const std::string& relative) {
  const size_t slash = relative.rfind('/');
  if (slash == std::string::npos) return {"", relative};
  return {relative.substr(0, slash), relative.substr(slash + 1)};
}

UniqueFd OpenFolderAt(int dir, const char* name) {
  return UniqueFd(openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The folder `relative` below dir, a component at a time and never through a symbolic link;
// the missing ones are made when `made` is given (and listed there, outermost first).
UniqueFd OpenFolderBelow(int dir, const std::string& relative, std::vector<std::string>* made) {
  UniqueFd current(fcntl(dir, F_DUPFD_CLOEXEC, 0));
  std::string walked;
  for (const std::string& part : Components(relative)) {
    walked += (walked.empty() ? "" : "/") + part;
    UniqueFd next = OpenFolderAt(current.Get(), part.c_str());
    if (!next.Valid() && errno == ENOENT && made != nullptr) {
      if (mkdirat(current.Get(), part.c_str(), 0755) != 0) return UniqueFd();
      made->push_back(walked);
      next = OpenFolderAt(current.Get(), part.c_str());
    }
    if (!next.Valid()) return UniqueFd();
    current = std::move(next);
  }
  return current;
}

// Whether a file may go to `relative` below dir: each folder on the way is missing (it will be
// made) or a real folder, and the place itself is free or holds a plain file it replaces.
bool PlaceFree(int dir, const std::string& relative) {
  const auto [parent, leaf] = SplitLeaf(relative);
  UniqueFd current(fcntl(dir, F_DUPFD_CLOEXEC, 0));
  for (const std::string& part : Components(parent)) {
    UniqueFd next = OpenFolderAt(current.Get(), part.c_str());
    if (!next.Valid()) return errno == ENOENT;
    current = std::move(next);
  }
  struct stat st {};
  if (fstatat(current.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// The unpacked files wait beside the jigsaws in a folder of the unpacking's own,
// ".unpack-PID-XXXXXX": the files in "files", the jigsaws' files they replace in "aside" (under
// their own paths), and while they move in, the list of them in "moving". It goes at the end,
// unless putting the folder back failed: the next start's recovery then finishes it.
constexpr char kStagingPrefix[] = ".unpack-";
constexpr char kFilesName[] = "files";
constexpr char kAsideName[] = "aside";
constexpr char kJournalName[] = "moving";

class Staging {
 public:
  explicit Staging(const fs::path& folder) {
    std::string pattern =
        (folder / (kStagingPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    // Held while it lives: a recovery (of this process or another sharing the folder) leaves
    // a locked folder alone, whatever became of the process number in its name.
    lock_ = UniqueFd(open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock_.Valid() || flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0 ||
        mkdir((path_ / kFilesName).c_str(), 0700) != 0 ||
        mkdir((path_ / kAsideName).c_str(), 0700) != 0) {
      Remove();
    }
  }
  ~Staging() {
    if (!keep_) Remove();
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  bool Made() const { return !path_.empty(); }
  fs::path Files() const { return path_ / kFilesName; }
  fs::path Aside() const { return path_ / kAsideName; }
  fs::path Journal() const { return path_ / kJournalName; }
  void Keep() { keep_ = true; }

 private:
  void Remove() {
    std::error_code ec;
    fs::remove_all(path_, ec);
    path_.clear();
  }
  fs::path path_;
  UniqueFd lock_;
  bool keep_ = false;
};

// The list of files being moved in, each with the identity of its staged file (a move keeps
// it), so that a roll-back touches only what this unpacking put there; '\0' after each part,
// a byte no path holds.
struct JournalEntry {
  std::string Relative;
  std::string Id;  // "device:inode"
};

std::string FileId(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool WriteJournal(const fs::path& path, int files, const std::vector<std::string>& relatives) {
  std::string text;
  for (const std::string& relative : relatives) {
    const auto [parent, leaf] = SplitLeaf(relative);
    const UniqueFd at = OpenFolderBelow(files, parent, nullptr);
    struct stat st {};
    if (!at.Valid() || fstatat(at.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return false;
    }
    text.append(relative).push_back('\0');
    text.append(FileId(st)).push_back('\0');
  }
  const UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  return fd.Valid() && WriteAll(fd.Get(), text.data(), text.size()) && fsync(fd.Get()) == 0;
}

std::vector<JournalEntry> ReadJournal(int staging) {
  const UniqueFd fd(openat(staging, kJournalName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  std::vector<JournalEntry> entries;
  if (!fd.Valid()) return entries;
  std::string text(size_t{2} << 20, '\0');  // far more than the entries allowed
  const ssize_t n = read(fd.Get(), text.data(), text.size());
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  std::vector<std::string> parts;
  for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos;
       start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string& relative = parts[i];
    if (!relative.empty() && SafeRelativePath(relative) == relative) {
      entries.push_back({relative, parts[i + 1]});
    }
  }
  return entries;
}

bool Exists(int dir, const std::string& relative) {
  const auto [parent, leaf] = SplitLeaf(relative);
  const UniqueFd at = OpenFolderBelow(dir, parent, nullptr);
  struct stat st {};
  return at.Valid() && fstatat(at.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The folder as it was before a killed unpacking began to move its files in: where the file
// it moved in still stands, it goes and the file it replaced comes back; a file it replaced
// but had not yet moved over comes back too. Anything else at those places (the user's, a
// later download's) stays.
void RollBack(int folder, int staging) {
  const UniqueFd aside = OpenFolderAt(staging, kAsideName);
  for (const JournalEntry& entry : ReadJournal(staging)) {
    const auto [parent, leaf] = SplitLeaf(entry.Relative);
    const UniqueFd to = OpenFolderBelow(folder, parent, nullptr);
    if (!to.Valid()) continue;
    struct stat st {};
    const bool present = fstatat(to.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (present && !(S_ISREG(st.st_mode) && FileId(st) == entry.Id)) continue;
    if (present) unlinkat(to.Get(), leaf.c_str(), 0);
    if (aside.Valid() && Exists(aside.Get(), entry.Relative)) {
      const UniqueFd from = OpenFolderBelow(aside.Get(), parent, nullptr);
      renameat(from.Get(), leaf.c_str(), to.Get(), leaf.c_str());
    }
  }
}

// Whether a name is one an unpacking gives its folder: ".unpack-PID-XXXXXX", or
// ".unpack-XXXXXX" as earlier versions named it. A file or folder of the user's that only
// begins so is not.
bool IsStagingName(const std::string& name) {
  if (name.rfind(kStagingPrefix, 0) != 0) return false;
  const std::string rest = name.substr(sizeof kStagingPrefix - 1);
  const auto isSuffix = [](std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
             return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
  };
  const size_t dash = rest.find('-');
  if (dash == std::string::npos) return isSuffix(rest);
  return PidBeforeDash(rest) != 0 && isSuffix(std::string_view(rest).substr(dash + 1));
}

bool IsJigsawName(const std::string& relative) {
  const std::string lower = LowerAscii(relative);
  return lower.size() > 4 && lower.compare(lower.size() - 4, 4, kJigExt) == 0;
}

// A jigsaw is taken only when the game could open it: its header, text and whole picture.
bool OpensAsJigsaw(const std::string& path) {
  auto header = ReadJigsawHeader(path);
  if (!header) return false;
  auto content = ReadJigsawContent(path, header->DataOffset, header->Width, header->Height);
  return static_cast<bool>(content);
}

bool Stopping(const UnpackOptions& options) {
  return options.Stop != nullptr && options.Stop->load(std::memory_order_relaxed);
}

// Copies the entry's data into a new file; 0, kStopped or the RAR error number.
int WriteEntry(archive* a, const fs::path& path, int64_t& budget, uint32_t& crc,
               const UnpackOptions& options) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const UniqueFd fd(
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.Valid()) return kCreateFailed;
  char buffer[1 << 16];
  for (;;) {
    if (Stopping(options)) return kStopped;
    const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) return kBadData;
    crc = Crc32(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(n)),
        crc);
    budget -= n;
    if (budget < 0 || !WriteAll(fd.Get(), buffer, static_cast<size_t>(n))) return kWriteFailed;
  }
  return 0;
}

// Moving the staged files into the folder, all or none: a file it replaces is kept aside until
// every file is in, and a failure part way takes the new files out and puts the old ones back.
class MoveIn {
 public:
  MoveIn(int folder, int files, int aside) : folder_(folder), files_(files), aside_(aside) {}

  bool Move(const std::string& relative) {
    const auto [parent, leaf] = SplitLeaf(relative);
    const UniqueFd from = OpenFolderBelow(files_, parent, nullptr);
    const UniqueFd to = OpenFolderBelow(folder_, parent, &made_);
    if (!from.Valid() || !to.Valid()) return false;
    struct stat st {};
    bool replaces = false;
    if (fstatat(to.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      std::vector<std::string> ignored;
      const UniqueFd aside = OpenFolderBelow(aside_, parent, &ignored);
      if (!S_ISREG(st.st_mode) || !aside.Valid() ||
          renameat(to.Get(), leaf.c_str(), aside.Get(), leaf.c_str()) != 0) {
        return false;
      }
      replaces = true;
    }
    moved_.push_back({relative, replaces});
    return renameat(from.Get(), leaf.c_str(), to.Get(), leaf.c_str()) == 0;
  }

  // The folder as it was: the new files out, the replaced ones back, the made folders gone.
  // False when a file could not be put back (it is still aside).
  bool PutBack() {
    bool whole = true;
    for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) {
      const auto [parent, leaf] = SplitLeaf(it->Relative);
      const UniqueFd to = OpenFolderBelow(folder_, parent, nullptr);
      const UniqueFd aside = OpenFolderBelow(aside_, parent, nullptr);
      if (!to.Valid()) {
        whole = whole && !it->Replaces;
        continue;
      }
      // A file whose own move failed is still staged: what stands there is not the archive's.
      if (!Exists(files_, it->Relative)) unlinkat(to.Get(), leaf.c_str(), 0);
      if (it->Replaces &&
          (!aside.Valid() || renameat(aside.Get(), leaf.c_str(), to.Get(), leaf.c_str()) != 0)) {
        whole = false;
      }
    }
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      const auto [parent, leaf] = SplitLeaf(*it);
      const UniqueFd at = OpenFolderBelow(folder_, parent, nullptr);
      if (at.Valid()) unlinkat(at.Get(), leaf.c_str(), AT_REMOVEDIR);
    }
    moved_.clear();
    made_.clear();
    return whole;
  }

 private:
  struct Moved {
    std::string Relative;
    bool Replaces;  // the file it replaced waits in the aside folder
  };
  int folder_;
  int files_;
  int aside_;
  std::vector<Moved> moved_;
  std::vector<std::string> made_;
};

class Unpacker {
 public:
  Unpacker(const std::string& archivePath, const fs::path& folder, const UnpackOptions& options)
      : archivePath_(archivePath), folder_(folder), options_(options), staging_(folder) {}

  UnpackResult Run() {
    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    std::error_code ec;
    if (archive_read_open_filename(a.get(), archivePath_.c_str(), 1 << 16) != ARCHIVE_OK) {
      return Failed(OpenError(fs::exists(archivePath_, ec) ? kBadArchive : kOpenFailed));
    }
    if (!staging_.Made()) return Failed(ProcessError(kCreateFailed));
    // The headers are counted before the unpacker reads them: it holds on to some of them,
    // and a long run of them would take its time and memory.
    headers_ = ScanRarHeaders(archivePath_, 2 * options_.MaxEntries + 16, options_.Stop);
    if (headers_.Stopped) return Stopped();
    if (headers_.TooMany || headers_.FileCrcs.size() > options_.MaxEntries) {
      return TooManyEntries();
    }
    if (headers_.Broken) return Failed(kHeaderBroken);
    if (!ReadEntries(a.get())) return std::move(result_);
    for (const std::string& relative : files_) {
      if (IsJigsawName(relative) && !OpensAsJigsaw((staging_.Files() / relative).string())) {
        return Failed(ProcessError(kBadData));
      }
    }
    if (Stopping(options_)) return Stopped();
    MoveAll();
    return std::move(result_);
  }

 private:
  // Fail and Stop only note what ended the unpacking; Failed, Stopped and TooManyEntries also
  // hand the result over.
  void Fail(std::string message) { result_.Message = std::move(message); }
  void Stop() {
    result_.Stopped = true;
    Fail("stopped");
  }
  UnpackResult Failed(std::string message) {
    Fail(std::move(message));
    return std::move(result_);
  }
  UnpackResult Stopped() {
    Stop();
    return std::move(result_);
  }
  UnpackResult TooManyEntries() {
    result_.TooManyEntries = true;
    return Failed("The archive holds more than " + std::to_string(options_.MaxEntries) +
                  " entries.");
  }

  // Every entry into the staging folder; false (the result saying why) when one failed.
  bool ReadEntries(archive* a) {
    for (size_t index = 0;; ++index) {
      archive_entry* entry = nullptr;
      const int r = archive_read_next_header(a, &entry);
      if (r == ARCHIVE_EOF) return true;
      if (r < ARCHIVE_WARN) {
        // Not a RAR archive at all reads as a failed open, as the RAR library reports it.
        Fail(index == 0 && archive_format(a) == 0 ? OpenError(kBadArchive) : kHeaderBroken);
        return false;
      }
      if (index >= options_.MaxEntries) {
        TooManyEntries();
        return false;
      }
      if (const int error = ReadEntry(a, entry, index); error != 0) {
        if (error == kStopped) {
          Stop();
        } else {
          Fail(ProcessError(error));
        }
        return false;
      }
    }
  }

  // The CRC the index-th entry's header states, as the headers were read on their own; an
  // entry they did not show, or an archive read as another format, has no data to trust.
  bool StatedCrc(archive* a, size_t index, std::optional<uint32_t>& crc) const {
    const bool rar5 = archive_format(a) == ARCHIVE_FORMAT_RAR_V5;
    const auto format = rar5 ? RarHeaders::Format::kRar5 : RarHeaders::Format::kRar4;
    if (headers_.What != format || index >= headers_.FileCrcs.size()) return false;
    crc = headers_.FileCrcs[index];
    return true;
  }

  // One entry: 0, kStopped or the RAR error number.
  int ReadEntry(archive* a, archive_entry* entry, size_t index) {
    if (Stopping(options_)) return kStopped;
    std::optional<uint32_t> stated;
    if (!StatedCrc(a, index, stated)) return kBadData;
    const char* stored = archive_entry_pathname_utf8(entry);
    if (stored == nullptr) stored = archive_entry_pathname(entry);
    const std::string relative = stored != nullptr ? SafeRelativePath(stored) : std::string();
    const mode_t type = archive_entry_filetype(entry);
    // A folder named like an unpacking's own would be taken for a killed one's at the next
    // start, and its list of files acted on.
    if (relative.empty() || relative.rfind(kStagingPrefix, 0) == 0 ||
        archive_entry_hardlink(entry) != nullptr || (type != AE_IFREG && type != AE_IFDIR)) {
      return kCreateFailed;
    }
    const fs::path target = staging_.Files() / relative;
    std::error_code ec;
    if (type == AE_IFDIR) {
      fs::create_directories(target, ec);
      return ec ? kCreateFailed : 0;
    }
    uint32_t crc = 0;
    if (const int error = WriteEntry(a, target, budget_, crc, options_); error != 0) return error;
    // Stored data is not checked by the unpacker: a changed byte would land silently.
    if (stated && *stated != crc) return kBadData;
    if (seen_.insert(relative).second) files_.push_back(relative);
    return 0;
  }

  void MoveAll() {
    const UniqueFd folder(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd files(
        open(staging_.Files().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const UniqueFd aside(
        open(staging_.Aside().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.Valid() || !files.Valid() || !aside.Valid()) {
      Fail(ProcessError(kCreateFailed));
      return;
    }
    // Nothing moves in when any file could not: a folder, a file or a link standing where
    // another needs to go.
    for (const std::string& relative : files_) {
      if (!PlaceFree(folder.Get(), relative)) {
        Fail(ProcessError(kCreateFailed));
        return;
      }
    }
    // Should the process die while the files move, the next start puts the folder back.
    if (!WriteJournal(staging_.Journal(), files.Get(), files_)) {
      Fail(ProcessError(kWriteFailed));
      return;
    }
    MoveIn move(folder.Get(), files.Get(), aside.Get());
    for (size_t i = 0; i < files_.size(); ++i) {
      if (options_.BeforeMove) options_.BeforeMove(i);
      if (!move.Move(files_[i])) {
        if (!move.PutBack()) staging_.Keep();
        result_.Accepted.clear();
        Fail(ProcessError(kCreateFailed));
        return;
      }
      result_.Accepted.push_back((folder_ / files_[i]).string());
    }
    // Every file is in: a process killed from here on leaves the jigsaws as they now are.
    unlink(staging_.Journal().c_str());
  }

  const std::string& archivePath_;
  const fs::path folder_;
  const UnpackOptions& options_;
  Staging staging_;
  UnpackResult result_;
  RarHeaders headers_;
  int64_t budget_ = options_.MaxBytes;
  std::vector<std::string> files_;  // in the archive's order, each once
  std::unordered_set<std::string> seen_;
};

}  // namespace

std::string SafeRelativePath(std::string_view stored) {
  std::string path(stored);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || path.front() == '/') return {};
  if (path.size() >= 2 && path[1] == ':') return {};  // a drive letter
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part = std::string_view(path).substr(start, end - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  return out;
}

UnpackResult UnpackArchive(const std::string& archivePath, const std::string& folderPath,
                           const UnpackOptions& options) {
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::path(folderPath), ec);
  if (ec || !folder.is_absolute() || !fs::is_directory(folder, ec)) {
    UnpackResult result;
    result.Message = ProcessError(kCreateFailed);
    return result;
  }
  RecoverUnpacks(folder.string());
  return Unpacker(archivePath, folder, options).Run();
}

void RecoverUnpacks(const std::string& folderPath) {
  const UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) return;
  std::error_code ec;
  for (fs::directory_iterator it(folderPath, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsStagingName(name)) continue;
    // Unlocked, no unpacking holds it: its process was killed or gave it up.
    const UniqueFd staging(
        openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!staging.Valid() || flock(staging.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    RollBack(folder.Get(), staging.Get());
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace orvik
