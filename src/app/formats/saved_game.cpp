/*
 * Reads and writes saved games: a fixed header (magic, seed, play-state offset, name length), the
 * name with its zero terminator, the packed jigsaw state, embedded blocks for preview, picture,
 * mask and info text, and last a play-state section holding board size, window colours, controls,
 * one record per piece and the pocket records. SaveGame first tries RewritePlayState, which
 * overwrites only that trailing section in place. Failing that, it encodes the whole file, writes
 * it synced to a temporary file, refreshes the auto-save copy and renames the temporary over the
 * target. Reading takes two calls: ReadSavedGameHeader yields the seed, name, state, preview and
 * the offset just past the preview, and ReadSavedGameContent seeks there to read picture, mask,
 * info and play state, then checks every piece.
 */
#include "app/formats/saved_game.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "core/byte_io.h"
#include "image/bmp_codec.h"

namespace orvik {
namespace {

// The magic fills the bytes before 11; the seed sits at 11, the play-state offset at 15 and the
// name length at 19, each four bytes, so 19 + 4 = 23.
constexpr int32_t kHeaderFixedSize = 23;  // magic, seed, play-state offset, name length
// Board width, board height and default background take 4 bytes each, then one colour per window,
// then the 8 control bytes that WritePlayState and ReadSavedGameContent place at byte 36.
constexpr int64_t kPlayStateFixedSize = 4 + 4 + 4 + 4 * kWindowCount + 8;

Error Invalid(const std::string& path, const std::string& why) {
  return MakeError(ErrorCode::kBadFormat, path + ": not a valid saved game (" + why + ")");
}

// GetControls reads these eight bytes back in the same order, so the two must change together.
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

// Fills bytes 0 to 25: two flag bytes, then six 4-byte values; GetPocket reads the same offsets.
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

// ReadSavedGameHeader accepts at most kMaxJigNameLength + 1 stored bytes, the extra one being the
// terminating zero added by EncodeSavedGame.
std::string TruncatedName(const std::string& name) {
  return name.substr(0, std::min<size_t>(name.size(), kMaxJigNameLength));
}

// Writes the bytes and makes sure they reached the disk before the caller renames the file.
Status WriteSynced(const std::string& path, std::span<const uint8_t> data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return MakeError(ErrorCode::kOpenFailed, path + ": " + std::strerror(errno));
  // Empty data skips fwrite, whose zero return would otherwise count as a failure.
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Each later step runs even after an earlier failure, so the file is still closed.
  ok = std::fflush(f) == 0 && ok;
  // fflush only hands the bytes to the kernel; fsync waits until they are on the disk.
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return MakeError(ErrorCode::kWriteFailed, path + ": " + std::strerror(errno));
  return Ok{};
}

// Replaces target by source in one step: a reader sees either the old or the new file.
Status RenameOver(const std::string& source, const std::string& target) {
  std::error_code ec;
  // The error_code form turns a failed rename into a Status instead of an exception.
  std::filesystem::rename(source, target, ec);
  if (ec) return MakeError(ErrorCode::kWriteFailed, target + ": " + ec.message());
  return Ok{};
}

// Used only for cleanup, where the file may already be gone, so errors are ignored.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

// A negative count is treated as zero; with 0 pieces the size is the fixed part plus the pocket
// records.
int64_t PlayStateSize(int32_t totalTileNum) {
  return kPlayStateFixedSize + int64_t{kPieceSize} * std::max(totalTileNum, 0) +
         int64_t{kPocketRecordSize} * kPocketCount;
}

Bytes WritePlayState(const PlayState& play, std::span<const Piece> pieces) {
  // The buffer starts zero-filled, so any byte not written below stays zero.
  Bytes out(static_cast<size_t>(PlayStateSize(static_cast<int32_t>(pieces.size()))), 0);
  uint8_t* p = out.data();
  PutI32(p, 0, play.BoardW);
  PutI32(p, 4, play.BoardH);
  PutI32(p, 8, play.DefaultBackground);
  for (int w = 0; w < kWindowCount; ++w) PutI32(p, 12 + 4 * w, play.WindowColor[w]);
  PutControls(p + 36, play.Controls);
  size_t at = kPlayStateFixedSize;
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

Bytes EncodeSavedGame(const GameToSave& g) {
  const std::string name = TruncatedName(g.JigName);
  const int32_t n = static_cast<int32_t>(name.size()) + 1;
  // Room for the fixed header, the name plus its zero terminator (already zero here) and the
  // jigsaw state; the blocks are appended after.
  Bytes out(kHeaderFixedSize + n + kJigsawStateSize, 0);
  std::memcpy(out.data(), kSavedGameMagic, sizeof kSavedGameMagic);
  PutI32(out.data(), 11, g.State.GameSeed);
  PutI32(out.data(), 19, n);
  std::memcpy(out.data() + kHeaderFixedSize, name.data(), name.size());
  const JigsawStateBytes state = WriteJigsawState(g.State);
  std::copy(state.begin(), state.end(), out.begin() + kHeaderFixedSize + n);
  EmbedBlock(out, EncodeBmp24(g.Preview), KeyThumb);
  EmbedBlock(out, EncodeBmp24(g.Picture), KeySavePicture);
  EmbedBlock(out, EncodeBmp24(g.Mask), KeySaveMask);
  EmbedBlock(out, JoinTextLines(g.InfoLines), KeySaveInfo);
  // The play-state offset is the file size once all blocks are appended, because the play state is
  // appended right after; e.g. 23 + 6 name bytes + state + blocks totalling 1000 gives offset
  // 1000.
  PutI32(out.data(), 15, static_cast<int32_t>(out.size()));
  const Bytes play = WritePlayState(g.Play, g.Pieces);
  out.insert(out.end(), play.begin(), play.end());
  return out;
}

// Returns false rather than an error whenever an in-place rewrite does not apply: no regular file,
// short head, other magic, other seed, or a section of another size; only open, seek and write
// failures are errors.
Result<bool> RewritePlayState(const std::string& path, const GameToSave& game) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (f == nullptr) return MakeError(ErrorCode::kOpenFailed, path + ": " + std::strerror(errno));
  auto fail = [&](ErrorCode code) -> Result<bool> {
    const std::string why = std::strerror(errno);
    std::fclose(f);
    return MakeError(code, path + ": " + why);
  };
  // Only magic, seed and offset are needed here, hence 19 bytes and not the 23-byte header.
  uint8_t head[19];
  if (std::fread(head, 1, sizeof head, f) != sizeof head ||
      std::memcmp(head, kSavedGameMagic, sizeof kSavedGameMagic) != 0 ||
      GetI32(head, 11) != game.State.GameSeed) {
    std::fclose(f);
    return false;
  }
  // The section must end the file exactly: a file whose play state has another size (another
  // piece count under the same seed, or a damaged file) is written whole instead.
  const int64_t offset = GetI32(head, 15);
  const Bytes play = WritePlayState(game.Play, game.Pieces);
  if (std::fseek(f, 0, SEEK_END) != 0) return fail(ErrorCode::kReadFailed);
  const long size = std::ftell(f);
  // Example: offset 1000 with a 500-byte play state requires a file of exactly 1500 bytes.
  if (offset < 0 || size < 0 || offset + static_cast<int64_t>(play.size()) != size) {
    std::fclose(f);
    return false;
  }
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fwrite(play.data(), 1, play.size(), f) != play.size() || std::fflush(f) != 0 ||
      fsync(fileno(f)) != 0) {
    return fail(ErrorCode::kWriteFailed);
  }
  if (std::fclose(f) != 0) return MakeError(ErrorCode::kWriteFailed, path + ": write failed");
  return true;
}

Result<SaveOutcome> SaveGame(const std::string& path, const GameToSave& game,
                             const SaveLocations& files, bool isAuto, EngineHost& host) {
  // A one-step progress for the in-place attempt; a later whole write restarts progress with four
  // steps.
  host.ProgressStart(1, isAuto ? "Prog_AutoSaveSolve" : "Prog_SaveSolve", 1);
  auto inPlace = RewritePlayState(path, game);
  if (inPlace && inPlace.value()) {
    host.ProgressStep();
    host.ProgressDone();
    return SaveOutcome::kRewritten;
  }
  // A failed rewrite is shown to the user but the save still goes on as a whole write.
  if (!inPlace) host.ShowError(inPlace.error().Message);

  host.ProgressStart(1, "Prog_SaveSolve", 4);
  const Bytes whole = EncodeSavedGame(game);
  // Three steps stand for the encoding and the fourth for the synced write.
  for (int step = 0; step < 3; ++step) host.ProgressStep();
  if (auto written = WriteSynced(files.SaveTempFile, whole); !written) {
    RemoveQuietly(files.SaveTempFile);
    host.ProgressDone();
    return written.error();
  }
  host.ProgressStep();
  // Only a manual save to a path other than the auto-save file refreshes that file, so an
  // auto-save never writes it twice.
  if (!isAuto && !SamePathIgnoringCase(path, files.AutoSaveFile)) {
    // The auto-save file follows the game in play.
    auto refreshed = RewritePlayState(files.AutoSaveFile, game);
    // The auto-save file is tried in place first; otherwise a whole copy goes through a .part file
    // and a rename, and failures there are dropped without failing the save.
    if (!refreshed || !refreshed.value()) {
      const std::string part = files.AutoSaveFile + ".part";
      if (WriteSynced(part, whole).ok()) {
        if (!RenameOver(part, files.AutoSaveFile).ok()) RemoveQuietly(part);
      } else {
        RemoveQuietly(part);
      }
    }
  }
  // The target changes only here, after the temporary file is complete on disk, so a failure
  // before this leaves the old save intact.
  auto moved = RenameOver(files.SaveTempFile, path);
  host.ProgressDone();
  if (!moved) {
    RemoveQuietly(files.SaveTempFile);
    return moved.error();
  }
  return SaveOutcome::kWrittenWhole;
}

Result<SavedGameHeader> ReadSavedGameHeader(const std::string& path) {
  auto reader = FileReader::Open(path);
  if (!reader) return reader.error();
  uint8_t head[kHeaderFixedSize];
  if (!reader->Read(head, sizeof head)) return Invalid(path, "the header is cut short");
  if (std::memcmp(head, kSavedGameMagic, sizeof kSavedGameMagic) != 0) {
    return Invalid(path, "wrong magic");
  }
  SavedGameHeader h;
  h.GameSeed = GetI32(head, 11);
  h.PlayStateOffset = GetI32(head, 15);
  const int32_t n = GetI32(head, 19);
  // n counts the terminating zero, so valid values run from 1 to kMaxJigNameLength + 1.
  if (n < 1 || n > kMaxJigNameLength + 1) return Invalid(path, "bad name length");
  std::string name(static_cast<size_t>(n), '\0');
  uint8_t state[kJigsawStateSize];
  if (!reader->Read(name.data(), name.size()) || !reader->Read(state, sizeof state)) {
    return Invalid(path, "the header is cut short");
  }
  // Anything after the first zero byte is dropped; with no zero the whole field is kept.
  h.JigName = name.substr(0, name.find('\0'));
  h.State = ReadJigsawState(state);
  auto preview = ReadPreviewBlock(*reader, path, Invalid);
  if (!preview) return preview.error();
  // ReadSavedGameContent seeks to this offset, so the picture block must follow the preview.
  h.State.DataOffset = preview->Next;
  h.State.SideNum = 1;
  h.Preview = std::move(preview->Picture);
  return h;
}

namespace {

// The checks that keep the play engine inside its buffers and arrays.
std::string CheckPieces(const JigsawState& s, const std::vector<Piece>& pieces) {
  // Returns the first reason found, or an empty string when every piece passes.
  const int32_t total = static_cast<int32_t>(pieces.size());
  for (int32_t i = 0; i < total; ++i) {
    const Piece& p = pieces[i];
    if (p.Window >= kWindowCount) return "a piece lies in no window";
    if (p.Rotation > 3 || (s.Rotate == 0 && p.Rotation != 0)) return "a piece has a bad rotation";
    // A group is the index of a piece, so it must lie within the piece count.
    if (p.Group < 0 || p.Group >= total) return "a piece has a bad group";
    // The sums are taken in 64 bits so a large offset plus width cannot overflow past the check.
    if (p.SrcX < 0 || p.SrcY < 0 || p.SrcW <= 0 || p.SrcH <= 0 ||
        int64_t{p.SrcX} + p.SrcW > s.ImageW || int64_t{p.SrcY} + p.SrcH > s.ImageH) {
      return "a piece's box lies outside the picture";
    }
    for (int16_t n : p.Neighbours) {
      // -1 stands for no neighbour; any other value must be a piece index.
      if (n < -1 || n >= total) return "a piece has a bad neighbour";
    }
  }
  return "";
}

}  // namespace

Result<SavedGameContent> ReadSavedGameContent(const std::string& path,
                                              const SavedGameHeader& header) {
  const JigsawState& s = header.State;
  if (s.TotalTileNum < 1 || s.TotalTileNum > kMaxPieces + 1) {
    return Invalid(path, "bad piece count");
  }
  // The +3 matches the mask, which is checked below to be 3 pixels wider and taller than the
  // picture.
  if (!BufferSizeAllowed(int64_t{s.ImageW} + 3, int64_t{s.ImageH} + 3)) {
    return Invalid(path, "bad picture size");
  }
  auto reader = FileReader::Open(path);
  if (!reader) return reader.error();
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
  if (maskPicture->Width != s.ImageW + 3 || maskPicture->Height != s.ImageH + 3) {
    return Invalid(path, "the mask's size differs from the game's");
  }
  c.Mask = std::move(maskPicture.value());
  auto info = ExtractBlock(*reader, KeySaveInfo);
  if (!info) return info.error();
  c.InfoLines = SplitTextLines(info->Data);

  // The blocks must be contiguous: the play state has to start exactly where the info block ended.
  if (reader->Tell() != header.PlayStateOffset) {
    return Invalid(path, "the play state is not where the header says");
  }
  Bytes play(static_cast<size_t>(PlayStateSize(s.TotalTileNum)));
  if (!reader->Read(play.data(), play.size())) return Invalid(path, "the play state is cut short");
  const uint8_t* p = play.data();
  c.Play.BoardW = GetI32(p, 0);
  c.Play.BoardH = GetI32(p, 4);
  c.Play.DefaultBackground = GetI32(p, 8);
  for (int w = 0; w < kWindowCount; ++w) c.Play.WindowColor[w] = GetI32(p, 12 + 4 * w);
  c.Play.Controls = GetControls(p + 36);
  size_t at = kPlayStateFixedSize;
  c.Pieces.reserve(static_cast<size_t>(s.TotalTileNum) + 1);
  for (int32_t i = 0; i < s.TotalTileNum; ++i, at += kPieceSize) {
    c.Pieces.push_back(ReadPiece(p + at));
  }
  for (int k = 0; k < kPocketCount; ++k, at += kPocketRecordSize) {
    c.Play.Pockets[k] = GetPocket(p + at);
  }
  // The pieces are checked only after all are read, since group and neighbour bounds depend on the
  // total count.
  if (const std::string why = CheckPieces(s, c.Pieces); !why.empty()) return Invalid(path, why);
  return c;
}

bool AutoSaveDue(const AutoSaveCheck& c) {
  // Every condition must hold; a leftover save temporary file alone blocks an auto-save.
  return c.JigLoaded && c.Enabled && c.ModifiedSinceAutoSave && !c.BusyFlag &&
         c.SecondsSinceLastAutoSave >= c.IntervalSeconds && !c.SaveTempFileExists;
}

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  // Only ASCII letters are folded, and paths of different byte lengths never match.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace orvik
