/*
 * Reads and writes whole files, opening reads through a POSIX descriptor first so that only
 * regular files get as far as a stdio stream. OpenRegularFile checks the descriptor with fstat,
 * clears its non-blocking flag and wraps it with fdopen. ReadFileBytes sizes its buffer by seeking
 * to the end of that stream. ReplaceFileBytes writes through WriteFileBytes into a ".part" file
 * beside the target and renames it over the target. Each failure comes back as an error result
 * carrying the path and a reason.
 */
#include "core/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace orvik {

Result<FilePtr> OpenRegularFile(const std::string& path) {
  // Opened without waiting, so that a pipe with no writer cannot block before it is refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return MakeError(ErrorCode::kOpenFailed, path + ": " + std::strerror(errno));
  struct stat st {};
  // If fstat itself fails, st stays zeroed, so S_ISDIR is false and the message says "is not a
  // regular file".
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return MakeError(ErrorCode::kOpenFailed,
                     path + (folder ? ": is a folder, not a file" : ": is not a regular file"));
  }
  // Once the file is known to be regular, the non-blocking flag is cleared so the stream reads in
  // the usual blocking mode; if F_GETFL fails, the flag is simply left set.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FilePtr f(::fdopen(fd, "rb"));
  if (!f) {
    // errno is saved before close, which may change it; without a stream, the descriptor has no
    // other owner to close it.
    const int error = errno;
    ::close(fd);
    return MakeError(ErrorCode::kOpenFailed, path + ": " + std::strerror(error));
  }
  return f;
}

Result<Bytes> ReadFileBytes(const std::string& path, int64_t maxBytes) {
  auto opened = OpenRegularFile(path);
  if (!opened) return opened.error();
  FilePtr f = std::move(opened.value());
  if (std::fseek(f.get(), 0, SEEK_END) != 0) {
    return MakeError(ErrorCode::kReadFailed, path + ": cannot seek");
  }
  const long size = std::ftell(f.get());
  if (size < 0) return MakeError(ErrorCode::kReadFailed, path + ": cannot tell its size");
  // The limit is inclusive: with maxBytes 100, a 100-byte file is read and a 101-byte file is
  // refused.
  if (size > maxBytes) return MakeError(ErrorCode::kTooLarge, path + ": file too large");
  std::rewind(f.get());
  Bytes data(static_cast<size_t>(size));
  // An empty file skips fread and comes back as an empty Bytes.
  if (size > 0 && std::fread(data.data(), 1, data.size(), f.get()) != data.size()) {
    return MakeError(ErrorCode::kReadFailed, path + ": read failed");
  }
  return data;
}

Status WriteFileBytes(const std::string& path, std::span<const uint8_t> data) {
  FilePtr f(std::fopen(path.c_str(), "wb"));
  if (!f) return MakeError(ErrorCode::kOpenFailed, path + ": " + std::strerror(errno));
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f.get()) != data.size()) {
    return MakeError(ErrorCode::kWriteFailed, path + ": write failed");
  }
  // release() hands the FILE to fclose so the deleter does not close it a second time; fclose
  // flushes buffered data, so a failure here also means the bytes did not land.
  if (std::fclose(f.release()) != 0) {
    return MakeError(ErrorCode::kWriteFailed, path + ": write failed");
  }
  return Ok{};
}

Status ReplaceFileBytes(const std::string& path, std::span<const uint8_t> data) {
  const std::string part = path + ".part";
  std::error_code ec;
  if (auto written = WriteFileBytes(part, data); !written) {
    // A failed write can leave a partial ".part" file, so it is removed; errors from removing it
    // are ignored through ec.
    std::filesystem::remove(part, ec);
    return written;
  }
  // rename replaces an existing file at path, so the old contents last until the new file is
  // complete.
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return MakeError(ErrorCode::kWriteFailed, path + ": " + ec.message());
  }
  return Ok{};
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // With the error_code overload, a missing or unreadable path gives false instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace orvik
