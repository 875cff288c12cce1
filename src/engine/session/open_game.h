// Turning a jigsaw file or a saved game into a game ready to play, built beside the game in
// play: a file that cannot be read or a picture that cannot be cut leaves that game as it was.
#pragma once

#include "cutter/picture_shapes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/game.h"
#include "core/engine_host.h"
#include "core/file_names.h"
#include "core/random.h"
#include "core/result.h"
#include "formats/saved_game.h"

namespace orvik {

// What goes with a game besides its pieces and their pictures.
struct GameExtras {
  ImageBuffer Preview;  // the image info window's thumbnail, saved with the game
  std::vector<std::string> InfoLines;
};

// A game ready to play and what goes with it.
struct OpenedGame {
  std::unique_ptr<Game> Play = std::make_unique<Game>();
  GameExtras Extras;
  PlayState Stored;  // a saved game's colours, controls and pockets
  std::string JigName;
  std::string JigPath;    // the jigsaw file ("" for a saved game's)
  std::string SavedPath;  // the saved game ("" for a new game)
};

// The opened game takes the place of the game in play, whole, in one exchange: its pieces,
// options, pictures and masks, what goes with it, and its names (a saved game keeps its file
// as the one to save to; a new game has none yet). A saved game brings its window colours, a
// new one keeps those of this run. What belongs to the screen and the run stays: the window
// buffers, the star, the board's size, the board shown and the program's flags. The pointer
// starts afresh, the sprites are made again from the new pictures, and the game is loaded and
// not solved.
// The old game is freed at once (opened.Play is empty afterwards), before the new one's
// windows are made.
void ReplaceGame(Game& game, GameExtras& extras, FileNames& names, OpenedGame& opened);

// The board a game of a picture imageW x imageH gets on the screen in play.
using BoardSizeFor = std::function<Size(int32_t imageW, int32_t imageH)>;

// A new game of the jigsaw file with the browser's selection (its grid already chosen): the
// picture read and fitted, cut, turned, embossed and dealt. Progress steps go to host: 13, plus
// 6 with rotation, plus 1 (or 4 with rotation) with an emboss style. The artistic style takes
// its picture pieces from pictureShapes (none: ordinary pieces only).
Result<OpenedGame> CutJigsaw(const std::string& path, const JigsawState& selection,
                             const ImageBuffer& preview, const PlayOptions& options,
                             const BoardSizeFor& boardSize, RandomGenerator& rng, EngineHost& host,
                             const std::vector<PictureShape>* pictureShapes = nullptr);

// The saved game of the browser's selection (its header read by the browser). A rewrite that
// a crash interrupted is finished first. Progress: 5, plus 6 with rotation, plus 1 (or 4) with
// an emboss style.
Result<OpenedGame> LoadSavedGame(const std::string& path, const SavedGameHeader& header,
                                 const PlayOptions& options, const BoardSizeFor& boardSize,
                                 EngineHost& host);

// The number of progress steps of each.
int CutJigsawSteps(bool rotate, EmbossStyle emboss);
int LoadSavedGameSteps(bool rotate, EmbossStyle emboss);

}  // namespace orvik
