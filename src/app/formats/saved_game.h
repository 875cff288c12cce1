// Saved games (".sv1"): the game's parameters, the picture and piece mask as cut, the info
// text and the play state, so that a game resumes without cutting again.
//
//   0        "ORVIKSLV1.0" (no zero byte)
//   11       int32 GameSeed, int32 PlayStateOffset, int32 n (name length + 1, at most 256)
//   23       the jigsaw name and a zero byte (n bytes), then the 120-byte JigsawState
//   143 + n  blocks: preview (BMP), picture (BMP), piece mask (BMP), info text
//   PlayStateOffset: board size, colours, play controls, the pieces, the four pockets
//
// Saving the same game (same GameSeed) to the same file again rewrites only the play state,
// whose size is fixed for a game.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/formats/blocks.h"
#include "core/engine_host.h"
#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "core/play_controls.h"
#include "core/program_state.h"
#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {

inline constexpr char kSavedGameMagic[11] = {'O', 'R', 'V', 'I', 'K', 'S', 'L', 'V', '1', '.', '0'};
inline constexpr char kSaveExt[] = ".sv1";
inline constexpr int32_t kMaxJigNameLength = 255;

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
Bytes WritePlayState(const PlayState& play, std::span<const Piece> pieces);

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

// The in-place save: when path holds a saved game of the same GameSeed whose play state has
// the size this game's has, rewrites that section and gives true. False when the file is
// missing or holds another game; an error when it could not be read or written.
Result<bool> RewritePlayState(const std::string& path, const GameToSave& game);

struct SaveLocations {
  std::string SaveTempFile;  // a whole save is written here, then renamed over its target
  std::string AutoSaveFile;
};

enum class SaveOutcome { kRewritten, kWrittenWhole };

// Saves the game to path: in place when possible, else as a whole new file written beside it
// and renamed over it, so that the target holds either its old or its new content at every
// moment. A manual save to another file also brings the auto-save file up to date. Progress
// goes to host; an error of the in-place rewrite is shown there and the whole file written.
Result<SaveOutcome> SaveGame(const std::string& path, const GameToSave& game,
                             const SaveLocations& files, bool isAuto, EngineHost& host);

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

// Whether the auto-save timer should save now.
struct AutoSaveCheck {
  bool JigLoaded = false;
  bool Enabled = true;
  bool ModifiedSinceAutoSave = false;
  bool BusyFlag = false;
  double SecondsSinceLastAutoSave = 0;
  double IntervalSeconds = 600;
  bool SaveTempFileExists = false;  // a whole save is running or one failed
};
bool AutoSaveDue(const AutoSaveCheck& c);

// Names compared as the game always has: without regard to letter case.
bool SamePathIgnoringCase(const std::string& a, const std::string& b);

}  // namespace orvik
