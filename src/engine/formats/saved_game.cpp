/*
 * Converts saved games to bytes and back. WriteSavedGame streams the fixed header, the name, the
 * JigsawState, four blocks each with its length, and then the play state to a sink; it works out
 * beforehand where the play state will land so the header can point at it. EncodeSavedGame
 * collects that stream into one buffer. Reading goes in two steps: ReadSavedGameHeader takes the
 * header and the preview and records where the preview ends. ReadSavedGameContent then seeks there
 * for the picture, mask and info blocks, checks that it has arrived at the announced play-state
 * offset, and decodes and checks the play state and its pieces.
 */
#include "formats/saved_game.h"

#include <algorithm>
#include <cstring>

#include "core/byte_io.h"
#include "image/bmp_codec.h"

namespace orvik {
namespace {

// The play state, from its start.
constexpr size_t kPlayBoardW = 0;
constexpr size_t kPlayBoardH = 4;
constexpr size_t kPlayBackground = 8;
constexpr size_t kPlayWindowColors = 12;  // one int32 per window
// The controls take 8 bytes after the window colours: button and shift for each of the three
// controls, then the two flags, in the order PutControls writes them.
constexpr size_t kPlayControls = kPlayWindowColors + 4 * kWindowCount;
constexpr size_t kPlayPieces = kPlayControls + 8;  // then the pockets after the pieces

Error Invalid(const std::string& path, const std::string& why) {
  return MakeError(ErrorCode::kBadFormat, path + ": not a valid saved game (" + why + ")");
}

Error Truncated(const std::string& path, const std::string& why) {
  return MakeError(ErrorCode::kTruncated, path + ": not a valid saved game (" + why + ")");
}

void PutControls(uint8_t* p, const PlayControls& c) {
  const uint8_t bytes[8] = {c.RotCW.Button,  c.RotCW.Shift,  c.RotCCW.Button,    c.RotCCW.Shift,
                            c.MoveOW.Button, c.MoveOW.Shift, c.SingleMainWindow, c.ClickToDrag};
  std::memcpy(p, bytes, 8);
}

PlayControls GetControls(const uint8_t* p) {
  PlayControls c;
  c.RotCW = {p[0], p[1]};
  c.RotCCW = {p[2], p[3]};
  c.MoveOW = {p[4], p[5]};
  c.SingleMainWindow = p[6];
  c.ClickToDrag = p[7];
  return c;
}

// A pocket takes 26 bytes: two flag bytes, then six int32 at offsets 2 to 22.
void PutPocket(uint8_t* p, const PocketRecord& r) {
  p[0] = r.Empty;
  p[1] = r.Visible;
  PutI32(p, 2, r.Left);
  PutI32(p, 6, r.Top);
  PutI32(p, 10, r.Right);
  PutI32(p, 14, r.Bottom);
  PutI32(p, 18, r.ScrollX);
  PutI32(p, 22, r.ScrollY);
}

PocketRecord GetPocket(const uint8_t* p) {
  PocketRecord r;
  r.Empty = p[0];
  r.Visible = p[1];
  r.Left = GetI32(p, 2);
  r.Top = GetI32(p, 6);
  r.Right = GetI32(p, 10);
  r.Bottom = GetI32(p, 14);
  r.ScrollX = GetI32(p, 18);
  r.ScrollY = GetI32(p, 22);
  return r;
}

// Cut to kMaxJigNameLength bytes so that, with its zero byte, the name length stays within what
// ParseSavedGameStart accepts.
std::string TruncatedName(const std::string& name) {
  return name.substr(0, std::min<size_t>(name.size(), kMaxJigNameLength));
}

}  // namespace

int64_t PlayStateSize(int32_t totalTileNum) {
  // Computed in 64 bits so a large count cannot overflow; a negative count counts as no pieces,
  // leaving the fixed fields and the pockets.
  return int64_t{kPlayPieces} + int64_t{kPieceSize} * std::max(totalTileNum, 0) +
         int64_t{kPocketRecordSize} * kPocketCount;
}

Bytes WritePlayState(const PlayState& play, std::span<const Piece> pieces) {
  // Sized by the same formula the reader checks, so the pieces fill from kPlayPieces on and the
  // pockets follow straight after the last piece.
  Bytes out(static_cast<size_t>(PlayStateSize(static_cast<int32_t>(pieces.size()))), 0);
  uint8_t* p = out.data();
  PutI32(p, kPlayBoardW, play.BoardW);
  PutI32(p, kPlayBoardH, play.BoardH);
  PutI32(p, kPlayBackground, play.DefaultBackground);
  for (int w = 0; w < kWindowCount; ++w) PutI32(p, kPlayWindowColors + 4 * w, play.WindowColor[w]);
  PutControls(p + kPlayControls, play.Controls);
  size_t at = kPlayPieces;
  for (const Piece& piece : pieces) {
    WritePiece(piece, p + at);
    at += kPieceSize;
  }
  for (const PocketRecord& pocket : play.Pockets) {
    PutPocket(p + at, pocket);
    at += kPocketRecordSize;
  }
  return out;
}

Result<PlayStateRecord> ReadPlayState(std::span<const uint8_t> bytes, int32_t pieceCount) {
  // The length is checked before any field is read, so every offset below stays inside the bytes;
  // a negative count is refused rather than treated as zero.
  if (pieceCount < 0 || static_cast<int64_t>(bytes.size()) < PlayStateSize(pieceCount)) {
    return MakeError(ErrorCode::kTruncated, "the play state is cut short");
  }
  const uint8_t* p = bytes.data();
  PlayStateRecord r;
  r.Play.BoardW = GetI32(p, kPlayBoardW);
  r.Play.BoardH = GetI32(p, kPlayBoardH);
  r.Play.DefaultBackground = GetI32(p, kPlayBackground);
  for (int w = 0; w < kWindowCount; ++w) {
    r.Play.WindowColor[w] = GetI32(p, kPlayWindowColors + 4 * w);
  }
  r.Play.Controls = GetControls(p + kPlayControls);
  size_t at = kPlayPieces;
  r.Pieces.reserve(static_cast<size_t>(pieceCount) + 1);
  for (int32_t i = 0; i < pieceCount; ++i, at += kPieceSize) r.Pieces.push_back(ReadPiece(p + at));
  for (PocketRecord& pocket : r.Play.Pockets) {
    pocket = GetPocket(p + at);
    at += kPocketRecordSize;
  }
  return r;
}

bool WriteSavedGame(const GameToSave& g, const ByteSink& sink) {
  const std::string name = TruncatedName(g.JigName);
  // The stored length counts the zero byte after the name: "Cat" gives n = 4.
  const int32_t n = static_cast<int32_t>(name.size()) + 1;
  const Bytes info = JoinTextLines(g.InfoLines);
  // Zero-filled, so the byte after the name is its zero terminator. Each of the four blocks adds a
  // 4-byte length to its data. With n = 4 and the 120-byte state the head is 147 bytes, so the
  // play state starts at 163 plus the three BMP sizes and the info size.
  Bytes head(kSavedHeaderFixedSize + n + kJigsawStateSize, 0);
  // The play state follows the blocks, each a length and its data.
  const int64_t playAt = static_cast<int64_t>(head.size()) + 4 * 4 + Bmp24Size(g.Preview) +
                         Bmp24Size(g.Picture) + Bmp24Size(g.Mask) +
                         static_cast<int64_t>(info.size());
  std::memcpy(head.data(), kSavedGameMagic, sizeof kSavedGameMagic);
  PutI32(head.data(), kSeedOffset, g.State.GameSeed);
  PutI32(head.data(), kNameLengthOffset, n);
  // Stored as int32; the reader requires its position after the info block to equal this value.
  PutI32(head.data(), kPlayStateOffsetOffset, static_cast<int32_t>(playAt));
  std::memcpy(head.data() + kSavedHeaderFixedSize, name.data(), name.size());
  const JigsawStateBytes state = WriteJigsawState(g.State);
  std::copy(state.begin(), state.end(), head.begin() + kSavedHeaderFixedSize + n);
  if (!sink(head)) return false;
  // Each bitmap is written as a block declared with its BMP size and filled by WriteBmp24 a piece
  // at a time through block.Put; the lambda gives false as soon as the block or a piece fails.
  const auto bitmap = [&sink](const ImageBuffer& image, BlockKey key) {
    BlockWriter block(sink, key, static_cast<int32_t>(Bmp24Size(image)));
    return block.Ok() &&
           WriteBmp24(image, [&block](std::span<const uint8_t> b) { return block.Put(b); });
  };
  // The || stops at the first failure, so nothing after a failed block reaches the sink.
  if (!bitmap(g.Preview, KeyThumb) || !bitmap(g.Picture, KeySavePicture) ||
      !bitmap(g.Mask, KeySaveMask)) {
    return false;
  }
  BlockWriter infoBlock(sink, KeySaveInfo, static_cast<int32_t>(info.size()));
  return infoBlock.Put(info) && sink(WritePlayState(g.Play, g.Pieces));
}

Bytes EncodeSavedGame(const GameToSave& g) {
  Bytes out;
  WriteSavedGame(g, AppendingTo(out));
  return out;
}

Result<SavedGameStart> ParseSavedGameStart(std::span<const uint8_t> head) {
  if (head.size() < kSavedHeaderFixedSize) {
    return MakeError(ErrorCode::kTruncated, "the header is cut short");
  }
  if (std::memcmp(head.data(), kSavedGameMagic, sizeof kSavedGameMagic) != 0) {
    return MakeError(ErrorCode::kBadFormat, "wrong magic");
  }
  SavedGameStart start;
  start.GameSeed = GetI32(head.data(), kSeedOffset);
  start.PlayStateOffset = GetI32(head.data(), kPlayStateOffsetOffset);
  start.NameLength = GetI32(head.data(), kNameLengthOffset);
  // The range is 1 to 256: the zero byte alone, up to a 255-byte name with its zero byte.
  if (start.NameLength < 1 || start.NameLength > kMaxJigNameLength + 1) {
    return MakeError(ErrorCode::kBadFormat, "bad name length");
  }
  return start;
}

Result<SavedGameHeader> ReadSavedGameHeader(const std::string& path) {
  auto reader = FileReader::Open(path);
  if (!reader) return reader.error();
  uint8_t head[kSavedHeaderFixedSize];
  if (!reader->Read(head, sizeof head)) return Truncated(path, "the header is cut short");
  auto start = ParseSavedGameStart(head);
  // The parse error's text is rewrapped with the path; all the fixed bytes were read above, so
  // this is a wrong magic or a bad name length.
  if (!start) return Invalid(path, start.error().Message);
  SavedGameHeader h;
  h.GameSeed = start->GameSeed;
  h.PlayStateOffset = start->PlayStateOffset;
  std::string name(static_cast<size_t>(start->NameLength), '\0');
  uint8_t state[kJigsawStateSize];
  if (!reader->Read(name.data(), name.size()) || !reader->Read(state, sizeof state)) {
    return Truncated(path, "the header is cut short");
  }
  // The name ends at its first zero byte; without one, all n bytes are kept.
  h.JigName = name.substr(0, name.find('\0'));
  h.State = ReadJigsawState(state);
  auto preview = ReadPreviewBlock(*reader, path, Invalid);
  if (!preview) return preview.error();
  // The content reader seeks here, the start of the picture block, since the preview has already
  // been read.
  h.State.DataOffset = preview->Next;
  h.State.SideNum = 1;
  h.Preview = std::move(preview->Picture);
  return h;
}

namespace {

// The checks that keep the play engine inside its buffers and arrays.
std::string CheckPieces(const JigsawState& s, const std::vector<Piece>& pieces) {
  const int32_t total = static_cast<int32_t>(pieces.size());
  for (int32_t i = 0; i < total; ++i) {
    const Piece& p = pieces[i];
    if (p.Window >= kWindowCount) return "a piece lies in no window";
    // Rotations run 0 to 3, and a game without rotation allows only 0.
    if (p.Rotation > 3 || (s.Rotate == 0 && p.Rotation != 0)) return "a piece has a bad rotation";
    if (p.Group < 0 || p.Group >= total) return "a piece has a bad group";
    // The sums are taken in 64 bits so that a box near INT32_MAX cannot wrap round and pass.
    if (p.SrcX < 0 || p.SrcY < 0 || p.SrcW <= 0 || p.SrcH <= 0 ||
        int64_t{p.SrcX} + p.SrcW > s.ImageW || int64_t{p.SrcY} + p.SrcH > s.ImageH) {
      return "a piece's box lies outside the picture";
    }
    for (int16_t n : p.Neighbours) {
      // Each neighbour is -1 or the index of a piece in this game.
      if (n < -1 || n >= total) return "a piece has a bad neighbour";
    }
  }
  // An empty string means every piece passed; the caller treats that as success.
  return "";
}

}  // namespace

Result<SavedGameContent> ReadSavedGameContent(const std::string& path,
                                              const SavedGameHeader& header) {
  const JigsawState& s = header.State;
  // Checked before anything is read, since the count sizes the play-state read.
  if (s.TotalTileNum < 1 || s.TotalTileNum > kMaxPieces + 1) {
    return Invalid(path, "bad piece count");
  }
  // The mask is kMaskMargin larger than the picture in each direction, so that larger size is what
  // must fit a buffer.
  if (!BufferSizeAllowed(int64_t{s.ImageW} + kMaskMargin, int64_t{s.ImageH} + kMaskMargin)) {
    return Invalid(path, "bad picture size");
  }
  auto reader = FileReader::Open(path);
  if (!reader) return reader.error();
  // ReadSavedGameHeader set DataOffset to just after the preview, so the next block is the
  // picture.
  if (!reader->Seek(s.DataOffset)) return Invalid(path, "the data offset lies outside the file");
  SavedGameContent c;
  auto picture = ExtractBlock(*reader, KeySavePicture);
  if (!picture) return picture.error();
  auto decoded = DecodeBmp(picture->Data);
  if (!decoded) return decoded.error();
  if (decoded->Width != s.ImageW || decoded->Height != s.ImageH) {
    return Invalid(path, "the picture's size differs from the game's");
  }
  c.Picture = std::move(decoded.value());
  auto mask = ExtractBlock(*reader, KeySaveMask);
  if (!mask) return mask.error();
  auto maskPicture = DecodeBmp(mask->Data);
  if (!maskPicture) return maskPicture.error();
  if (maskPicture->Width != s.ImageW + kMaskMargin ||
      maskPicture->Height != s.ImageH + kMaskMargin) {
    return Invalid(path, "the mask's size differs from the game's");
  }
  c.Mask = std::move(maskPicture.value());
  auto info = ExtractBlock(*reader, KeySaveInfo);
  if (!info) return info.error();
  c.InfoLines = SplitTextLines(info->Data);

  // Arriving exactly at the header's PlayStateOffset confirms that the header and the block sizes
  // agree.
  if (reader->Tell() != header.PlayStateOffset) {
    return Invalid(path, "the play state is not where the header says");
  }
  Bytes play(static_cast<size_t>(PlayStateSize(s.TotalTileNum)));
  if (!reader->Read(play.data(), play.size())) {
    return Truncated(path, "the play state is cut short");
  }
  auto record = ReadPlayState(play, s.TotalTileNum);
  if (!record) return Truncated(path, record.error().Message);
  c.Play = record->Play;
  c.Pieces = std::move(record->Pieces);
  if (const std::string why = CheckPieces(s, c.Pieces); !why.empty()) return Invalid(path, why);
  return c;
}

}  // namespace orvik
