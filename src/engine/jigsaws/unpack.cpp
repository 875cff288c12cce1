#include "jigsaws/unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/byte_io.h"
#include "core/crc32.h"
#include "core/file_bytes.h"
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

// The data CRC of every file header of a RAR 4 archive, in order (directories included), read
// from the headers themselves: the unpacker does not check stored data against it. Empty for
// another kind of archive, or one whose headers do not read cleanly (the unpacker reports it).
std::vector<uint32_t> Rar4DataCrcs(const std::string& path) {
  auto bytes = ReadFileBytes(path, int64_t{1} << 31);
  if (!bytes) return {};
  const Bytes& b = *bytes;
  static constexpr uint8_t kMarker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
  // A self-extracting archive has its program before the marker.
  const size_t scan = std::min<size_t>(b.size(), 1 << 20);
  auto marker = std::search(b.begin(), b.begin() + static_cast<long>(scan), std::begin(kMarker),
                            std::end(kMarker));
  if (marker == b.begin() + static_cast<long>(scan)) return {};
  std::vector<uint32_t> crcs;
  size_t at = static_cast<size_t>(marker - b.begin()) + sizeof kMarker;
  while (at + 7 <= b.size()) {
    const uint8_t type = b[at + 2];
    const uint16_t flags = GetU16(b.data(), at + 3);
    const uint16_t size = GetU16(b.data(), at + 5);
    if (size < 7 || at + size > b.size()) return {};
    uint64_t data = 0;
    if (type == 0x74) {
      if (size < 32) return {};
      data = GetU32(b.data(), at + 7);
      if ((flags & 0x100) != 0 && size >= 40) data |= uint64_t{GetU32(b.data(), at + 32)} << 32;
      crcs.push_back(GetU32(b.data(), at + 16));
    } else if ((flags & 0x8000) != 0 && size >= 11) {
      data = GetU32(b.data(), at + 7);
    }
    if (type == 0x7B) break;
    at += size + data;
  }
  return crcs;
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

// Copies the entry's data into a new file; 0 or the RAR error number.
int WriteEntry(archive* a, const fs::path& path, int64_t& budget, uint32_t& crc) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return kCreateFailed;
  int result = 0;
  char buffer[1 << 16];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      result = kBadData;
      break;
    }
    crc = Crc32(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(n)),
        crc);
    budget -= n;
    if (budget < 0) {
      result = kWriteFailed;
      break;
    }
    for (la_ssize_t done = 0; done < n;) {
      const ssize_t w = write(fd, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        result = kWriteFailed;
        break;
      }
      done += w;
    }
    if (result != 0) break;
  }
  if (close(fd) != 0 && result == 0) result = kWriteFailed;
  return result;
}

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
                           int64_t maxBytes) {
  UnpackResult result;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::path(folderPath), ec);
  if (ec || !folder.is_absolute() || !fs::is_directory(folder, ec)) {
    result.Message = ProcessError(kCreateFailed);
    return result;
  }
  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  if (archive_read_open_filename(a.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK) {
    result.Message = OpenError(fs::exists(archivePath, ec) ? kBadArchive : kOpenFailed);
    return result;
  }
  Staging staging(folder);
  if (staging.Path().empty()) {
    result.Message = ProcessError(kCreateFailed);
    return result;
  }
  std::vector<std::string> files;
  int64_t budget = maxBytes;
  const std::vector<uint32_t> crcs = Rar4DataCrcs(archivePath);
  size_t entryIndex = 0;
  for (bool first = true;; first = false) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) {
      // Not a RAR archive at all reads as a failed open, as the RAR library reports it.
      result.Message = first && archive_format(a.get()) == 0 ? OpenError(kBadArchive)
                                                             : std::string(kHeaderBroken);
      return result;
    }
    const char* stored = archive_entry_pathname_utf8(entry);
    if (stored == nullptr) stored = archive_entry_pathname(entry);
    const std::string relative = stored != nullptr ? SafeRelativePath(stored) : std::string();
    const mode_t type = archive_entry_filetype(entry);
    if (relative.empty() || archive_entry_hardlink(entry) != nullptr ||
        (type != AE_IFREG && type != AE_IFDIR)) {
      result.Message = ProcessError(kCreateFailed);
      return result;
    }
    const fs::path target = staging.Path() / relative;
    const size_t index = entryIndex++;
    if (type == AE_IFDIR) {
      fs::create_directories(target, ec);
      if (ec) {
        result.Message = ProcessError(kCreateFailed);
        return result;
      }
      continue;
    }
    uint32_t crc = 0;
    if (const int error = WriteEntry(a.get(), target, budget, crc); error != 0) {
      result.Message = ProcessError(error);
      return result;
    }
    // Stored data is not checked by the unpacker: a changed byte would land silently.
    if (index < crcs.size() && crcs[index] != crc) {
      result.Message = ProcessError(kBadData);
      return result;
    }
    if (std::find(files.begin(), files.end(), relative) == files.end()) files.push_back(relative);
  }
  for (const std::string& relative : files) {
    if (IsJigsawName(relative) && !OpensAsJigsaw((staging.Path() / relative).string())) {
      result.Message = ProcessError(kBadData);
      return result;
    }
  }
  // Nothing moves in when any file could not: a folder or a file standing where another
  // needs to go.
  for (const std::string& relative : files) {
    const fs::path target = folder / relative;
    for (fs::path part = target.parent_path(); part != folder && part.has_relative_path();
         part = part.parent_path()) {
      if (fs::exists(part, ec) && !fs::is_directory(part, ec)) {
        result.Message = ProcessError(kCreateFailed);
        return result;
      }
    }
    if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) {
      result.Message = ProcessError(kCreateFailed);
      return result;
    }
  }
  for (const std::string& relative : files) {
    const fs::path target = folder / relative;
    fs::create_directories(target.parent_path(), ec);
    fs::rename(staging.Path() / relative, target, ec);
    if (ec) {
      result.Message = ProcessError(kCreateFailed);
      break;
    }
    result.Accepted.push_back(target.string());
  }
  return result;
}

}  // namespace orvik
