// The length-prefixed, byte-scrambled blocks that jigsaw files and saved games embed their
// pictures and texts in, and a bounded reader for the files that hold them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_bytes.h"
#include "core/result.h"
#include "image/bmp_codec.h"
#include "image/image_buffer.h"

namespace orvik {

// Each block role has its own key byte. A rotating key turns right by one bit after every
// byte; a fixed key stays the same. The values are part of the file formats.
struct BlockKey {
  uint8_t Value;
  bool Rotating;
};
inline constexpr BlockKey KeyThumb{0x5A, false};
inline constexpr BlockKey KeyJigInfo{0xC3, true};
inline constexpr BlockKey KeyJigPicture{0x96, true};
inline constexpr BlockKey KeySavePicture{0x3C, false};
inline constexpr BlockKey KeySaveMask{0xA5, false};
inline constexpr BlockKey KeySaveInfo{0x69, false};

// XORs bytes with the running key; the key carries on from one call to the next, so a block
// scrambled in pieces equals one scrambled whole.
class BlockScrambler {
 public:
  explicit BlockScrambler(BlockKey key) : key_(key.Value), rotating_(key.Rotating) {}
  void Apply(std::span<uint8_t> bytes);

 private:
  uint8_t key_;
  bool rotating_;
};

// A block written to a sink a piece at a time: its length first, then its data, scrambled as
// it goes (the same bytes as EmbedBlock).
class BlockWriter {
 public:
  BlockWriter(const ByteSink& sink, BlockKey key, int32_t length);
  bool Put(std::span<const uint8_t> data);
  bool Ok() const { return ok_; }

 private:
  const ByteSink& sink_;
  BlockScrambler scrambler_;
  std::vector<uint8_t> scratch_;
  bool ok_;
};

// A file opened for reading, with its size known, so that no length field can send a read
// past its end.
class FileReader {
 public:
  static Result<FileReader> Open(const std::string& path);

  int64_t Size() const { return size_; }
  int64_t Tell() const { return pos_; }
  int64_t Remaining() const { return size_ - pos_; }
  bool Seek(int64_t offset);
  // Reads exactly n bytes; false (position unchanged) when fewer are left.
  bool Read(void* out, size_t n);
  bool ReadI32(int32_t& v);

 private:
  FilePtr file_;
  std::string path_;
  int64_t size_ = 0;
  int64_t pos_ = 0;
};

struct Block {
  Bytes Data;          // the decoded bytes; fewer than Length when the file ends inside the block
  int32_t Length = 0;  // the length the block announces
  int64_t Next = 0;    // offset just after the block: after its length field plus Length

  bool Complete() const { return static_cast<int64_t>(Data.size()) == Length; }
};

// Reads the block at the reader's position. A length field cut short or negative is an error;
// a block that runs past the end of the file gives the bytes that are there.
Result<Block> ExtractBlock(FileReader& reader, BlockKey key);

// The preview block (a BMP) at the reader's position, and the offset just after it. A preview
// that runs past the end of the file is refused: nothing of the game can follow it. Format
// failures are described by invalid(path, reason), each file kind in its own words.
struct PreviewBlock {
  ImageBuffer Picture;
  int32_t Next = 0;
};
using InvalidFileError = Error (*)(const std::string& path, const std::string& why);
Result<PreviewBlock> ReadPreviewBlock(FileReader& reader, const std::string& path,
                                      InvalidFileError invalid);

// Appends data to out as one block.
void EmbedBlock(Bytes& out, std::span<const uint8_t> data, BlockKey key);

// Text blocks: lines ended by CR LF (a bare LF also ends a line).
Bytes JoinTextLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitTextLines(std::span<const uint8_t> text);

// The extension of a path (from its last dot, after its last "/"), in lower case.
std::string LowerExtension(std::string_view path);

}  // namespace orvik
