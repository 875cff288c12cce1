#include "jigsaws/unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "formats/jigsaw_file.h"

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
struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};

// A file descriptor, closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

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

Fd OpenFolderAt(int dir, const char* name) {
  return Fd(openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The folder `relative` below dir, a component at a time and never through a symbolic link;
// the missing ones are made when `made` is given (and listed there, outermost first).
Fd OpenFolderBelow(int dir, const std::string& relative, std::vector<std::string>* made) {
  Fd current(fcntl(dir, F_DUPFD_CLOEXEC, 0));
  std::string walked;
  for (const std::string& part : Components(relative)) {
    walked += (walked.empty() ? "" : "/") + part;
    Fd next = OpenFolderAt(current.Get(), part.c_str());
    if (!next.Valid() && errno == ENOENT && made != nullptr) {
      if (mkdirat(current.Get(), part.c_str(), 0755) != 0) return Fd();
      made->push_back(walked);
      next = OpenFolderAt(current.Get(), part.c_str());
    }
    if (!next.Valid()) return Fd();
    current = std::move(next);
  }
  return current;
}

// Whether a file may go to `relative` below dir: each folder on the way is missing (it will be
// made) or a real folder, and the place itself is free or holds a plain file it replaces.
bool PlaceFree(int dir, const std::string& relative) {
  const auto [parent, leaf] = SplitLeaf(relative);
  Fd current(fcntl(dir, F_DUPFD_CLOEXEC, 0));
  for (const std::string& part : Components(parent)) {
    Fd next = OpenFolderAt(current.Get(), part.c_str());
    if (!next.Valid()) return errno == ENOENT;
    current = std::move(next);
  }
  struct stat st {};
  if (fstatat(current.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// The unpacked files wait in a folder of their own beside the jigsaws, removed at the end
// whatever happened.
class Staging {
 public:
  explicit Staging(const fs::path& folder) {
    std::string pattern = (folder / ".unpack-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Staging() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A RAR number of the 5th version: 7 bits a byte, low first, the top bit saying more follow.
std::optional<uint64_t> ReadVint(const std::vector<uint8_t>& bytes, size_t& at) {
  uint64_t value = 0;
  for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
    const uint8_t byte = bytes[at++];
    value |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// The data CRC each file header of the archive states, in order (folders included), read from
// the headers one at a time beside the unpacking: the unpacker does not check stored data
// against it. A header at a time is all it holds in memory.
class StatedCrcs {
 public:
  StatedCrcs(const std::string& path, bool rar5) : file_(fopen(path.c_str(), "rb")), rar5_(rar5) {
    static constexpr uint8_t kMarker4[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    static constexpr uint8_t kMarker5[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
    const auto marker =
        rar5 ? std::span<const uint8_t>(kMarker5) : std::span<const uint8_t>(kMarker4);
    if (!file_) return;
    // A self-extracting archive has its program before the marker.
    std::vector<uint8_t> head(1 << 20);
    head.resize(fread(head.data(), 1, head.size(), file_.get()));
    const auto found = std::search(head.begin(), head.end(), marker.begin(), marker.end());
    if (found == head.end()) {
      file_.reset();
      return;
    }
    at_ = static_cast<uint64_t>(found - head.begin()) + marker.size();
  }

  // The next file header's data CRC; none when it states none, or when the headers end or do
  // not read cleanly (the unpacker reports those).
  std::optional<uint32_t> Next() {
    std::optional<uint32_t> crc;
    while (file_) {
      if (rar5_ ? Next5(crc) : Next4(crc)) return crc;
    }
    return std::nullopt;
  }

 private:
  // Each reads one header: true for a file's, whose CRC (when it states one) goes to crc, and
  // at the end, when it closes the file.
  bool Next4(std::optional<uint32_t>& crc) {
    uint8_t base[7];
    if (!ReadAt(at_, base, sizeof base)) return End();
    const uint8_t type = base[2];
    const uint16_t flags = GetU16(base, 3);
    const uint16_t size = GetU16(base, 5);
    if (size < 7 || (type == 0x74 && size < 32)) return End();
    std::vector<uint8_t> h(size);
    if (!ReadAt(at_, h.data(), size)) return End();
    uint64_t data = 0;
    if (type == 0x74 || ((flags & 0x8000) != 0 && size >= 11)) data = GetU32(h.data(), 7);
    if (type == 0x74 && (flags & 0x100) != 0 && size >= 40) {
      data |= uint64_t{GetU32(h.data(), 32)} << 32;
    }
    at_ += size + data;
    if (type == 0x7B) return End();
    if (type != 0x74) return false;
    crc = GetU32(h.data(), 16);
    return true;
  }

  bool Next5(std::optional<uint32_t>& crc) {
    constexpr uint64_t kFileHead = 2, kEndHead = 5, kMaxHeader = 2 << 20;
    std::vector<uint8_t> start(4 + 3);
    if (!ReadAt(at_, start.data(), start.size())) return End();
    size_t pos = 4;
    const std::optional<uint64_t> size = ReadVint(start, pos);
    if (!size || *size == 0 || *size > kMaxHeader) return End();
    std::vector<uint8_t> h(pos + *size);
    if (!ReadAt(at_, h.data(), h.size())) return End();
    const std::optional<uint64_t> type = ReadVint(h, pos);
    const std::optional<uint64_t> flags = ReadVint(h, pos);
    if (!type || !flags) return End();
    if ((*flags & 0x1) != 0 && !ReadVint(h, pos)) return End();  // the extra area's size
    const std::optional<uint64_t> data = (*flags & 0x2) != 0 ? ReadVint(h, pos) : 0;
    if (!data) return End();
    at_ += h.size() + *data;
    if (*type == kEndHead) return End();
    if (*type != kFileHead) return false;
    const std::optional<uint64_t> fileFlags = ReadVint(h, pos);
    if (!fileFlags || !ReadVint(h, pos) || !ReadVint(h, pos)) return End();  // sizes, attributes
    if ((*fileFlags & 0x2) != 0) pos += 4;                                   // a modification time
    if ((*fileFlags & 0x4) == 0) return true;
    if (pos + 4 > h.size()) return End();
    crc = GetU32(h.data(), pos);
    return true;
  }

  bool ReadAt(uint64_t at, uint8_t* out, size_t n) {
    return fseeko(file_.get(), static_cast<off_t>(at), SEEK_SET) == 0 &&
           fread(out, 1, n, file_.get()) == n;
  }
  bool End() {
    file_.reset();
    return true;
  }

  std::unique_ptr<FILE, FileCloser> file_;
  bool rar5_;
  uint64_t at_ = 0;
};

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

bool WriteAll(int fd, const char* data, size_t n) {
  for (size_t done = 0; done < n;) {
    const ssize_t w = write(fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

// Copies the entry's data into a new file; 0, kStopped or the RAR error number.
int WriteEntry(archive* a, const fs::path& path, int64_t& budget, uint32_t& crc,
               const UnpackOptions& options) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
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
  MoveIn(int folder, int staging, int aside) : folder_(folder), staging_(staging), aside_(aside) {}

  bool Move(const std::string& relative) {
    const auto [parent, leaf] = SplitLeaf(relative);
    const Fd from = OpenFolderBelow(staging_, parent, nullptr);
    const Fd to = OpenFolderBelow(folder_, parent, &made_);
    if (!from.Valid() || !to.Valid()) return false;
    struct stat st {};
    std::string asideName;
    if (fstatat(to.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (!S_ISREG(st.st_mode)) return false;
      asideName = std::to_string(moved_.size());
      if (renameat(to.Get(), leaf.c_str(), aside_, asideName.c_str()) != 0) return false;
    }
    if (renameat(from.Get(), leaf.c_str(), to.Get(), leaf.c_str()) != 0) {
      if (!asideName.empty()) renameat(aside_, asideName.c_str(), to.Get(), leaf.c_str());
      return false;
    }
    moved_.push_back({relative, asideName});
    return true;
  }

  // The folder as it was: the new files out, the replaced ones back, the made folders gone.
  void PutBack() {
    for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) {
      const auto [parent, leaf] = SplitLeaf(it->Relative);
      const Fd to = OpenFolderBelow(folder_, parent, nullptr);
      if (!to.Valid()) continue;
      unlinkat(to.Get(), leaf.c_str(), 0);
      if (!it->Aside.empty()) renameat(aside_, it->Aside.c_str(), to.Get(), leaf.c_str());
    }
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      unlinkat(folder_, it->c_str(), AT_REMOVEDIR);
    }
    moved_.clear();
    made_.clear();
  }

 private:
  struct Moved {
    std::string Relative;
    std::string Aside;  // the name of the file it replaced, in the aside folder
  };
  int folder_;
  int staging_;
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
    if (staging_.Path().empty()) return Failed(ProcessError(kCreateFailed));
    if (!ReadEntries(a.get())) return std::move(result_);
    for (const std::string& relative : files_) {
      if (IsJigsawName(relative) && !OpensAsJigsaw((staging_.Path() / relative).string())) {
        return Failed(ProcessError(kBadData));
      }
    }
    if (Stopping(options_)) {
      Stop();
      return std::move(result_);
    }
    MoveAll();
    return std::move(result_);
  }

 private:
  // The result with the failure's message; Fail and Stop only note it, Failed hands it over.
  void Fail(std::string message) { result_.Message = std::move(message); }
  void Stop() {
    result_.Stopped = true;
    Fail("stopped");
  }
  UnpackResult Failed(std::string message) {
    Fail(std::move(message));
    return std::move(result_);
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
      if (index == 0) {
        crcs_ =
            std::make_unique<StatedCrcs>(archivePath_, archive_format(a) == ARCHIVE_FORMAT_RAR_V5);
      }
      if (index >= options_.MaxEntries) {
        result_.TooManyEntries = true;
        Fail("The archive holds more than " + std::to_string(options_.MaxEntries) + " entries.");
        return false;
      }
      if (const int error = ReadEntry(a, entry); error != 0) {
        if (error == kStopped) {
          Stop();
        } else {
          Fail(ProcessError(error));
        }
        return false;
      }
    }
  }

  // One entry: 0, kStopped or the RAR error number.
  int ReadEntry(archive* a, archive_entry* entry) {
    if (Stopping(options_)) return kStopped;
    const std::optional<uint32_t> expected = crcs_ ? crcs_->Next() : std::nullopt;
    const char* stored = archive_entry_pathname_utf8(entry);
    if (stored == nullptr) stored = archive_entry_pathname(entry);
    const std::string relative = stored != nullptr ? SafeRelativePath(stored) : std::string();
    const mode_t type = archive_entry_filetype(entry);
    if (relative.empty() || archive_entry_hardlink(entry) != nullptr ||
        (type != AE_IFREG && type != AE_IFDIR)) {
      return kCreateFailed;
    }
    const fs::path target = staging_.Path() / relative;
    std::error_code ec;
    if (type == AE_IFDIR) {
      fs::create_directories(target, ec);
      return ec ? kCreateFailed : 0;
    }
    uint32_t crc = 0;
    if (const int error = WriteEntry(a, target, budget_, crc, options_); error != 0) return error;
    // Stored data is not checked by the unpacker: a changed byte would land silently.
    if (expected && *expected != crc) return kBadData;
    if (seen_.insert(relative).second) files_.push_back(relative);
    return 0;
  }

  void MoveAll() {
    const Fd folder(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Fd staging(open(staging_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string asideName = ".replaced";
    mkdirat(staging.Get(), asideName.c_str(), 0700);
    const Fd aside = OpenFolderAt(staging.Get(), asideName.c_str());
    if (!folder.Valid() || !staging.Valid() || !aside.Valid()) {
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
    MoveIn move(folder.Get(), staging.Get(), aside.Get());
    for (size_t i = 0; i < files_.size(); ++i) {
      if (options_.BeforeMove) options_.BeforeMove(i);
      if (!move.Move(files_[i])) {
        move.PutBack();
        result_.Accepted.clear();
        Fail(ProcessError(kCreateFailed));
        return;
      }
      result_.Accepted.push_back((folder_ / files_[i]).string());
    }
  }

  const std::string& archivePath_;
  const fs::path folder_;
  const UnpackOptions& options_;
  Staging staging_;
  UnpackResult result_;
  std::unique_ptr<StatedCrcs> crcs_;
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
  return Unpacker(archivePath, folder, options).Run();
}

}  // namespace orvik
