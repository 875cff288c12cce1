// Saved games (".sv1"), as bytes: the game's parameters, the picture and piece mask as cut,
// the info text and the play state, so that a game resumes without cutting again.
//
//   0        "ORVIKSLV1.0" (no zero byte)
//   11       int32 GameSeed, int32 PlayStateOffset, int32 n (name length + 1, at most 256)
//   23       the jigsaw name and a zero byte (n bytes), then the 120-byte JigsawState
//   143 + n  blocks: preview (BMP), picture (BMP), piece mask (BMP), info text
//   PlayStateOffset: board size, colours, play controls, the pieces, the four pockets
//
// The play state's size is fixed for a game, which lets a later save of the same game rewrite
// it alone (see game_save.h). This unit only turns records into bytes and back.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "core/play_controls.h"
#include "core/program_state.h"
#include "core/result.h"
#include "formats/blocks.h"
#include "image/image_buffer.h"

namespace orvik {

inline constexpr char kSavedGameMagic[11] = {'O', 'R', 'V', 'I', 'K', 'S', 'L', 'V', '1', '.', '0'};
inline constexpr char kSaveExt[] = ".sv1";
inline constexpr int32_t kMaxJigNameLength = 255;

// The fixed start of the file.
inline constexpr size_t kSeedOffset = 11;
inline constexpr size_t kPlayStateOffsetOffset = 15;
inline constexpr size_t kNameLengthOffset = 19;
inline constexpr size_t kSavedHeaderFixedSize = 23;

// A pocket window as the play state keeps it.
struct PocketRecord {
  uint8_t Empty = 1;  // the pocket holds no picture
  uint8_t Visible = 0;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // right = left + width
  int32_t ScrollX = 0, ScrollY = 0;

  bool operator==(const PocketRecord&) const = default;
};
inline constexpr int kPocketRecordSize = 26;

struct PlayState {
  int32_t BoardW = 0;  // at save time; a loaded game keeps the current board size
  int32_t BoardH = 0;
  int32_t DefaultBackground = kDefaultBackground;
  std::array<int32_t, kWindowCount> WindowColor{kDefaultBackground, kDefaultBackground,
                                                kDefaultBackground, kDefaultBackground,
                                                kDefaultBackground, kDefaultBackground};
  PlayControls Controls;
  std::array<PocketRecord, kPocketCount> Pockets{};

  bool operator==(const PlayState&) const = default;
};

// Bytes of the play-state section of a game with this many pieces.
int64_t PlayStateSize(int32_t totalTileNum);

// The play state and the pieces it carries, and back. The bytes must be exactly
// PlayStateSize(pieceCount) long; a shorter run gives kTruncated.
Bytes WritePlayState(const PlayState& play, std::span<const Piece> pieces);
struct PlayStateRecord {
  PlayState Play;
  std::vector<Piece> Pieces;
};
Result<PlayStateRecord> ReadPlayState(std::span<const uint8_t> bytes, int32_t pieceCount);

// Everything a save writes, borrowed from the game in play.
struct GameToSave {
  const JigsawState& State;
  const std::string& JigName;
  const ImageBuffer& Preview;  // the image info thumbnail
  const ImageBuffer& Picture;  // rotation 0, as cut
  const ImageBuffer& Mask;     // rotation 0, with its margin
  const std::vector<std::string>& InfoLines;
  const PlayState& Play;
  std::span<const Piece> Pieces;  // TotalTileNum of them
};

Bytes EncodeSavedGame(const GameToSave& game);
// The same bytes to a sink, in order, a piece at a time: the picture and the mask are never
// copied whole. False when the sink failed.
bool WriteSavedGame(const GameToSave& game, const ByteSink& sink);

// What the fixed start of a saved game says: whose game it is and where its play state lies.
struct SavedGameStart {
  int32_t GameSeed = 0;
  int32_t PlayStateOffset = 0;
  int32_t NameLength = 0;  // with its zero byte
};
// From the first kSavedHeaderFixedSize bytes; an error for another kind of file.
Result<SavedGameStart> ParseSavedGameStart(std::span<const uint8_t> head);

struct SavedGameHeader {
  int32_t GameSeed = 0;
  int32_t PlayStateOffset = 0;
  std::string JigName;
  JigsawState State;  // DataOffset: just after the preview block; SideNum 1
  ImageBuffer Preview;
};

// The header and the preview (the browser's select and thumbnail reads).
Result<SavedGameHeader> ReadSavedGameHeader(const std::string& path);

struct SavedGameContent {
  ImageBuffer Picture;
  ImageBuffer Mask;
  std::vector<std::string> InfoLines;
  PlayState Play;
  std::vector<Piece> Pieces;
};

// The rest of the game, for the header read from the same file. Every value the play engine
// relies on is checked (sizes of picture and mask, piece windows, rotations, groups, boxes and
// neighbours), so a damaged file gives an error instead of a broken game.
Result<SavedGameContent> ReadSavedGameContent(const std::string& path,
                                              const SavedGameHeader& header);

}  // namespace orvik
