#include "session/open_game.h"

#include "board/groups.h"
#include "board/memory_need.h"
#include "core/file_names.h"
#include "cutter/cutter.h"
#include "formats/game_save.h"
#include "formats/jigsaw_file.h"

namespace orvik {
namespace {

int EmbossSteps(bool rotate, EmbossStyle emboss) {
  if (emboss == EmbossStyle::kNone) return 0;
  return rotate ? 4 : 1;
}

// Closes the progress window on every way out, a failure included.
class ProgressScope {
 public:
  ProgressScope(EngineHost& host, int steps) : host_(host) {
    host_.ProgressStart(LangSection::kMainForm, "Prog_OpenJig", steps);
  }
  ~ProgressScope() { host_.ProgressDone(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  EngineHost& host_;
};

Error OutOfMemory(const std::string& path) {
  return MakeError(ErrorCode::kTooLarge, path + ": not enough memory for this game");
}

}  // namespace

int CutJigsawSteps(bool rotate, EmbossStyle emboss) {
  return 13 + (rotate ? 6 : 0) + EmbossSteps(rotate, emboss);
}

int LoadSavedGameSteps(bool rotate, EmbossStyle emboss) {
  return 5 + (rotate ? 6 : 0) + EmbossSteps(rotate, emboss);
}

Result<OpenedGame> CutJigsaw(const std::string& path, const JigsawState& selection,
                             const ImageBuffer& preview, const PlayOptions& options,
                             const BoardSizeFor& boardSize, RandomGenerator& rng, EngineHost& host,
                             const std::vector<PictureShape>* pictureShapes) {
  ProgressScope progress(host, CutJigsawSteps(selection.Rotate == 1, options.Emboss));
  OpenedGame g;
  Game& game = *g.Play;
  game.Options = options;
  JigsawState& s = game.Model.State;
  s = selection;
  CopyFromBitmap(g.Extras.Preview, ViewOf(preview));
  // A picture fitted to the screen is decoded no larger than needed for that.
  const bool fit = s.FitToScreen == 1 && (s.FitW != s.ImageW || s.FitH != s.ImageH);
  auto content = ReadJigsawContent(path, s.DataOffset, s.ImageW, s.ImageH,
                                   fit ? Size{s.FitW, s.FitH} : Size{});
  if (!content) return content.error();
  g.Extras.InfoLines = std::move(content->InfoLines);
  // The game's picture is never drawn on: the thumbnail and the solved picture take it as it is.
  ImageBuffer& picture = game.View.PictureBuffer[0];
  picture = std::move(content->Picture);
  host.ProgressStep();
  // Fitted to the screen when the user asked for it and the picture is larger.
  if (fit) {
    ImageBuffer fitted;
    if (!CreateBuffer(fitted, s.FitW, s.FitH)) return OutOfMemory(path);
    ScaleBilinear(fitted, picture);
    picture = std::move(fitted);
    s.ImageW = s.FitW;
    s.ImageH = s.FitH;
  }
  const Size board = boardSize(s.ImageW, s.ImageH);
  game.View.BoardW = board.W;
  game.View.BoardH = board.H;
  if (auto problem = MemoryProblem(s, board.W, board.H, GameMemoryBudget()); !problem.empty()) {
    return MakeError(ErrorCode::kTooLarge, path + ": " + problem);
  }
  host.ProgressStep();
  host.ProgressStep();  // the thumbnail window takes the picture when the game starts
  s.GameSeed = static_cast<int32_t>(rng.State());
  host.ProgressStep();
  if (!CutPicture(s, game.Model.Pieces, game.View.MaskBuffer[0], options.Emboss, rng, host, nullptr,
                  ThirdSiteSearch::kSpatialIndex, pictureShapes)) {
    return MakeError(ErrorCode::kBadFormat,
                     path + ": the picture cannot be cut with these choices");
  }
  if (!PrepareRotations(game, host)) return OutOfMemory(path);
  DealPieces(game, rng);
  g.JigPath = path;
  g.JigName = FileStem(path);
  return g;
}

Result<OpenedGame> LoadSavedGame(const std::string& path, const SavedGameHeader& header,
                                 const PlayOptions& options, const BoardSizeFor& boardSize,
                                 EngineHost& host) {
  ProgressScope progress(host, LoadSavedGameSteps(header.State.Rotate == 1, options.Emboss));
  if (auto recovered = RecoverInterruptedSave(path); !recovered) return recovered.error();
  auto content = ReadSavedGameContent(path, header);
  if (!content) return content.error();
  host.ProgressStep();
  OpenedGame g;
  Game& game = *g.Play;
  game.Options = options;
  // The controls travel with the game.
  game.Options.Controls = content->Play.Controls;
  game.Model.State = header.State;
  CopyFromBitmap(g.Extras.Preview, ViewOf(header.Preview));
  g.Extras.InfoLines = std::move(content->InfoLines);
  game.View.PictureBuffer[0] = std::move(content->Picture);
  game.View.MaskBuffer[0] = std::move(content->Mask);
  host.ProgressStep();
  host.ProgressStep();
  game.Model.Pieces = std::move(content->Pieces);
  SortZOrder(game.Model);
  game.Model.SelectionExists = false;
  for (Piece& p : game.Model.Pieces) p.Selected = 0;
  g.Stored = content->Play;
  game.View.DefaultBackground = g.Stored.DefaultBackground;
  game.View.WindowColor = g.Stored.WindowColor;
  // The board takes the size of this screen, whatever the file was saved on.
  const Size board = boardSize(header.State.ImageW, header.State.ImageH);
  game.View.BoardW = board.W;
  game.View.BoardH = board.H;
  if (auto problem = MemoryProblem(header.State, board.W, board.H, GameMemoryBudget());
      !problem.empty()) {
    return MakeError(ErrorCode::kTooLarge, path + ": " + problem);
  }
  host.ProgressStep();
  if (!PrepareRotations(game, host)) return OutOfMemory(path);
  host.ProgressStep();
  g.JigName = header.JigName;
  g.SavedPath = path;
  return g;
}

void ReplaceGame(Game& game, GameExtras& extras, FileNames& names, OpenedGame& opened) {
  Game& next = *opened.Play;
  const bool saved = !opened.SavedPath.empty();
  // The opened game is finished first with what belongs to the screen and to this run: the
  // windows' buffers, the star, the board as laid out, the program's flags, and for a new game
  // the colours.
  GameView& view = next.View;
  std::swap(view.WindowBuffer, game.View.WindowBuffer);
  std::swap(view.BackBuffer, game.View.BackBuffer);
  std::swap(view.StarSprite, game.View.StarSprite);
  view.BoardW = game.View.BoardW;
  view.BoardH = game.View.BoardH;
  view.ShownBoard = game.View.ShownBoard;
  view.Sprites.clear();
  if (!saved) {
    view.DefaultBackground = game.View.DefaultBackground;
    view.WindowColor = game.View.WindowColor;
  }
  next.Pointer = PointerState{};
  next.Flags = game.Flags;
  next.Flags.JigLoaded = true;
  next.Flags.Solved = false;
  // Then it takes the place of the game in play at once.
  std::swap(game, next);
  std::swap(extras, opened.Extras);
  names.sJigName = opened.JigName;
  names.sJig = saved ? opened.JigName : opened.JigPath;
  names.sSolve = opened.SavedPath;
  opened.Play.reset();
  opened.Extras = GameExtras{};
}

}  // namespace orvik
