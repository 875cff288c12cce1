/*
 * Reads and writes length-prefixed blocks whose bytes are XOR-scrambled with a key byte.
 * FileReader knows the file's size and its own position, so every read is checked against what is
 * left before it happens. ExtractBlock reads a block's int32 length, takes at most the bytes that
 * remain, and unscrambles them. EmbedBlock and BlockWriter build the same layout, whole or piece
 * by piece. The text helpers and ReadPreviewBlock sit on top of these blocks.
 */
#include "formats/blocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/byte_io.h"
#include "image/bmp_codec.h"

namespace orvik {

void BlockScrambler::Apply(std::span<uint8_t> bytes) {
  if (!rotating_) {
    for (uint8_t& b : bytes) b ^= key_;
    return;
  }
  // A rotating key turns right by one bit after each byte, so the bit that falls off the bottom
  // comes back at the top: 0x01 becomes 0x80.
  for (uint8_t& b : bytes) {
    b ^= key_;
    key_ = static_cast<uint8_t>((key_ >> 1) | (key_ << 7));
  }
}

// The length goes out first; if the sink refuses it, ok_ stays false and every later Put returns
// false without writing.
BlockWriter::BlockWriter(const ByteSink& sink, BlockKey key, int32_t length)
    : sink_(sink), scrambler_(key) {
  uint8_t head[4];
  PutI32(head, 0, length);
  ok_ = sink_(head);
}

bool BlockWriter::Put(std::span<const uint8_t> data) {
  if (!ok_) return false;
  // The input is const and scrambling works in place, so each piece is copied first; the
  // scrambler's key carries on from one Put to the next.
  scratch_.assign(data.begin(), data.end());
  scrambler_.Apply(scratch_);
  ok_ = sink_(scratch_);
  return ok_;
}

Result<FileReader> FileReader::Open(const std::string& path) {
  FileReader r;
  r.path_ = path;
  auto opened = OpenRegularFile(path);
  if (!opened) return opened.error();
  r.file_ = std::move(opened.value());
  // The size comes from seeking to the end; the rewind then puts the stream back at 0, where pos_
  // already is.
  if (std::fseek(r.file_.get(), 0, SEEK_END) != 0) {
    return MakeError(ErrorCode::kReadFailed, path + ": cannot seek");
  }
  const long size = std::ftell(r.file_.get());
  if (size < 0) return MakeError(ErrorCode::kReadFailed, path + ": cannot tell its size");
  r.size_ = size;
  std::rewind(r.file_.get());
  return r;
}

bool FileReader::Seek(int64_t offset) {
  // An offset equal to the size is allowed and leaves nothing to read.
  if (offset < 0 || offset > size_) return false;
  if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
  pos_ = offset;
  return true;
}

bool FileReader::Read(void* out, size_t n) {
  // This check runs before fread, so a length field can never ask for bytes past the end; n of 0
  // succeeds without reading.
  if (static_cast<int64_t>(n) > Remaining()) return false;
  if (n > 0 && std::fread(out, 1, n, file_.get()) != n) {
    Seek(pos_);  // the stream position is unknown after a failed read
    return false;
  }
  pos_ += static_cast<int64_t>(n);
  return true;
}

bool FileReader::ReadI32(int32_t& v) {
  uint8_t b[4];
  if (!Read(b, 4)) return false;
  v = GetI32(b, 0);
  return true;
}

Result<Block> ExtractBlock(FileReader& reader, BlockKey key) {
  Block block;
  if (!reader.ReadI32(block.Length)) {
    return MakeError(ErrorCode::kTruncated, "the file ends inside a block's length");
  }
  if (block.Length < 0) return MakeError(ErrorCode::kBadFormat, "a block has a negative length");
  // Next may lie past the end of the file: a block at offset 10 announcing 100 bytes in a 60-byte
  // file gives Next 114 but only 46 bytes of Data.
  block.Next = reader.Tell() + block.Length;
  const int64_t available = std::min<int64_t>(block.Length, reader.Remaining());
  block.Data.resize(static_cast<size_t>(available));
  if (!reader.Read(block.Data.data(), block.Data.size())) {
    return MakeError(ErrorCode::kReadFailed, "a block could not be read");
  }
  // Each block gets a fresh scrambler, so a rotating key restarts from its first value.
  BlockScrambler(key).Apply(block.Data);
  return block;
}

void EmbedBlock(Bytes& out, std::span<const uint8_t> data, BlockKey key) {
  const size_t at = out.size();
  out.resize(at + 4 + data.size());
  PutI32(out.data(), at, static_cast<int32_t>(data.size()));
  std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 4));
  BlockScrambler(key).Apply(std::span(out).subspan(at + 4));
}

Bytes JoinTextLines(const std::vector<std::string>& lines) {
  Bytes out;
  for (const std::string& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

std::vector<std::string> SplitTextLines(std::span<const uint8_t> text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = static_cast<char>(text[i]);
    if (c == '\n' || c == '\r') {
      lines.push_back(std::move(line));
      line.clear();
      // CR LF counts as one line end, but a bare CR or a bare LF each end a line on their own.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  // Text after the last line end is kept, but no empty line is added, so "a\r\n" gives one line.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string LowerExtension(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "dir.x/file" gives "". The result keeps
  // its dot: "Pic.BMP" gives ".bmp".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  std::string ext(path.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

Result<PreviewBlock> ReadPreviewBlock(FileReader& reader, const std::string& path,
                                      InvalidFileError invalid) {
  auto thumb = ExtractBlock(reader, KeyThumb);
  if (!thumb) return thumb.error();
  if (!thumb->Complete()) return invalid(path, "the file ends inside the preview");
  auto picture = DecodeBmp(thumb->Data);
  if (!picture) return invalid(path, "the preview is not a picture");
  // Next is held as int32, so it is capped at INT32_MAX.
  return PreviewBlock{std::move(picture.value()),
                      static_cast<int32_t>(std::min<int64_t>(thumb->Next, INT32_MAX))};
}

}  // namespace orvik
