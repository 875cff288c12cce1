// orvik-cut: cuts a picture file from the command line and reports the cut as JSON.
//
//   orvik-cut PICTURE [--level L] [--style S] [--border 0|1] [--emboss K] [--rotate 0|1]
//             [--seed N] [--mask OUT.bmp] [--outline OUT.bmp] [--save OUT.sv1 [--board WxH]]
//             [--shapes FILE] [--lines OUT.bmp]
//
// The artistic style (--style 3) takes its picture pieces from the shapes file: FILE, or
// pic_orvik.dat beside the tool or in the program folder of its build. --lines writes the
// last attempt's outlines and drawings as they were before the pieces were filled.
// --save writes the cut as a saved game in the state a new game has when it starts, dealt on
// a board of W x H (1280 x 800 unless given), for the game to open and play.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "board/game.h"
#include "core/file_bytes.h"
#include "core/file_names.h"
#include "core/random.h"
#include "cutter/cutter.h"
#include "cutter/emboss.h"
#include "cutter/picture_pieces.h"
#include "cutter/piece_grid.h"
#include "formats/game_save.h"
#include "formats/saved_game.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "image/picture_file.h"
#include "jigsaws/browser_rules.h"
#include "jigsaws/jigsaw_pack.h"
#include "tool_files.h"
#include "tool_usage.h"

namespace orvik {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "orvik-cut: %s\n", message.c_str());
  return 2;
}

bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// "WxH", each side 1 to the largest picture side.
bool ParseBoard(const std::string& text, Size& out) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  if (!ParseInt(text.substr(0, x).c_str(), 1, kMaxImageDimension, w) ||
      !ParseInt(text.substr(x + 1).c_str(), 1, kMaxImageDimension, h)) {
    return false;
  }
  out = {static_cast<int32_t>(w), static_cast<int32_t>(h)};
  return true;
}

// Messages of the cutter are counted, not shown.
class ToolHost : public EngineHost {
 public:
  void ShowPlainMessage(const std::string& text) override { Messages.push_back(text); }
  void ShowLangMessage(LangSection, const std::string& key) override { Messages.push_back(key); }
  std::vector<std::string> Messages;
};

// The picture with every piece's outline drawn in a colour that stands out from it.
ImageBuffer OutlinePicture(const ImageBuffer& picture, const ImageBuffer& mask) {
  ImageBuffer out;
  CopyFromBitmap(out, ViewOf(picture));
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < picture.Width; ++x) {
      const uint8_t id = PixelPtr(mask, x, y)[0];
      const bool edge = (x + 1 < picture.Width && PixelPtr(mask, x + 1, y)[0] != id) ||
                        (y + 1 < picture.Height && PixelPtr(mask, x, y + 1)[0] != id);
      if (!edge) continue;
      const uint8_t* p = PixelPtr(picture, x, y);
      const int light = p[0] + 2 * p[1] + p[2];
      SetPixel(out, x, y, light > 2 * 255 ? RGB(200, 0, 120) : RGB(255, 240, 0));
    }
  }
  return out;
}

// The cut as a new game right after it starts: each piece in a group of its own on board 1,
// dealt over a board of the screen's size (never smaller than the picture, as in the game),
// the frame piece centred; nothing in the pockets; the default colours and controls; the
// picture's preview as the thumbnail and its file name as the game's name and info text.
Status SaveNewGame(const std::string& path, const std::string& picturePath,
                   const ImageBuffer& picture, const JigsawState& state,
                   const std::vector<Piece>& pieces, const ImageBuffer& mask, Size screen,
                   RandomGenerator& rng) {
  Game game;
  JigsawState& s = game.Model.State;
  s = state;
  const Size fit = FitSize({s.ImageW, s.ImageH}, screen);
  s.FitW = fit.W;
  s.FitH = fit.H;
  game.Model.Pieces = pieces;
  game.View.BoardW = std::max(screen.W, s.ImageW);
  game.View.BoardH = std::max(screen.H, s.ImageH);
  DealPieces(game, rng);
  PlayState play;
  play.BoardW = game.View.BoardW;
  play.BoardH = game.View.BoardH;
  const ImageBuffer preview = ScaleToFit(picture, kPackPreviewW, kPackPreviewH);
  const std::string name = FileStem(picturePath);
  const std::vector<std::string> info{name};
  const Bytes bytes =
      EncodeSavedGame({s, name, preview, picture, mask, info, play, game.Model.Pieces});
  // Not through SaveGame: a file holding a game of the same seed would get only its play state
  // rewritten, and a rerun with the same --seed on another picture would keep the old picture.
  if (auto written = ReplaceFileBytes(path, bytes); !written) return written;
  std::error_code ec;
  // A journal left by an interrupted save of the old file must not be applied to the new one.
  std::filesystem::remove(JournalPathFor(path), ec);
  return Ok{};
}

const ToolUsage kUsage{
    "orvik-cut",
    {"PICTURE [options]"},
    "Cuts a picture (JPEG, PNG, BMP, GIF, TIFF, WebP, HEIC or AVIF) into jigsaw pieces as a new\n"
    "game would and prints the cut as one JSON object. Bad input gives a one-line error and exit\n"
    "status 2.",
    {{"--level L", "piece size, 0 (smallest pieces, the most) to 13 (largest); 6 by default"},
     {"--style S", "piece shapes: 0 classic, 1 modern, 2 curl, 3 artistic; 0 by default"},
     {"--border 0|1", "1 cuts a frame around the picture as one more piece"},
     {"--emboss K", "edge look: 0 none, 1 paper, 2 cardboard, 3 fat card, 4 wood"},
     {"--rotate 0|1", "1 deals the pieces turned and makes the four turned pictures"},
     {"--seed N", "the random seed of the cut, 0 to 4294967295; a new one by default"},
     {"--mask OUT.bmp", "writes the piece mask"},
     {"--outline OUT.bmp", "writes the picture with every piece's outline drawn on it"},
     {"--save OUT.sv1", "writes the cut as a saved game, dealt as a new game starts"},
     {"--board WxH", "with --save: the board the pieces are dealt on, 1280x800 by default"},
     {"--shapes FILE",
      "the artistic style's picture shapes; pic_orvik.dat of the program folder "
      "by default"},
     {"--lines OUT.bmp",
      "writes the outlines and drawings as they were before the pieces were "
      "filled"}}};

int Run(int argc, char** argv) {
  if (AnsweredHelpOrVersion(argc, argv, kUsage)) return 0;
  std::string picturePath, maskPath, outlinePath, savePath, shapesPath, linesPath;
  Size screen{1280, 800};
  bool boardGiven = false;
  long long level = 6, style = 0, border = 0, emboss = 0, rotate = 0, seed = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](long long lo, long long hi, long long& out) {
      if (i + 1 >= argc || !ParseInt(argv[++i], lo, hi, out)) {
        std::exit(Fail("bad or missing value for " + arg));
      }
    };
    if (arg == "--level") {
      value(0, kLevelCount - 1, level);
    } else if (arg == "--style") {
      value(0, 3, style);
    } else if (arg == "--border") {
      value(0, 1, border);
    } else if (arg == "--emboss") {
      value(0, 4, emboss);
    } else if (arg == "--rotate") {
      value(0, 1, rotate);
    } else if (arg == "--seed") {
      value(0, 0xFFFFFFFFll, seed);
    } else if (arg == "--lines") {
      if (i + 1 >= argc) return Fail("missing file name for --lines");
      linesPath = argv[++i];
    } else if (arg == "--shapes") {
      if (i + 1 >= argc) return Fail("missing file name for --shapes");
      shapesPath = argv[++i];
    } else if (arg == "--mask" || arg == "--outline" || arg == "--save") {
      if (i + 1 >= argc) return Fail("missing file name for " + arg);
      (arg == "--mask" ? maskPath : arg == "--outline" ? outlinePath : savePath) = argv[++i];
    } else if (arg == "--board") {
      if (i + 1 >= argc || !ParseBoard(argv[++i], screen)) {
        return Fail("--board needs a size WxH, each side 1 to 65535");
      }
      boardGiven = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option " + arg);
    } else if (picturePath.empty()) {
      picturePath = arg;
    } else {
      return Fail("more than one picture given");
    }
  }
  if (picturePath.empty()) return Fail("no picture given");
  if (boardGiven && savePath.empty()) return Fail("--board goes with --save");

  auto picture = ReadPictureFile(picturePath);
  if (!picture) return Fail(picture.error().Message);

  JigsawState s;
  s.Level = static_cast<int32_t>(level);
  s.BorderStyle = static_cast<BorderKind>(border);
  s.ShapeStyle = static_cast<ShapeKind>(style);
  s.Rotate = static_cast<uint8_t>(rotate);
  s.ImageW = picture->Width;
  s.ImageH = picture->Height;
  ChooseGrid(s, s.ImageW, s.ImageH);
  if (!GridAcceptable(s)) return Fail(GridProblem(s, s.ImageW, s.ImageH));
  RandomGenerator rng(static_cast<uint32_t>(seed));
  if (seed < 0) rng.Randomize();
  s.GameSeed = static_cast<int32_t>(rng.State());

  std::vector<PictureShape> shapes;
  if (s.ShapeStyle == ShapeKind::kArtistic) {
    if (shapesPath.empty()) shapesPath = FindProgramFile(kShapesFileName);
    auto loaded = LoadPictureShapes(shapesPath);
    if (!loaded) {
      const std::string& why = loaded.error().Message;
      return Fail(why == kInvalidShapesFile ? shapesPath + ": " + why : why);
    }
    shapes = std::move(*loaded);
  }
  ToolHost host;
  std::vector<Piece> pieces;
  MaskSet masks;
  CutReport report;
  ImageBuffer lines;
  if (!linesPath.empty()) report.Lines = &lines;
  const auto style4 = static_cast<EmbossStyle>(emboss);
  if (!CutPicture(s, pieces, masks[0], style4, rng, host, &report, ThirdSiteSearch::kSpatialIndex,
                  &shapes)) {
    return Fail("the picture cannot be cut with these choices");
  }
  const auto t0 = std::chrono::steady_clock::now();
  BuildRotatedMasks(masks, s.Rotate == 1);
  const double rotateMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const auto t1 = std::chrono::steady_clock::now();
  if (style4 != EmbossStyle::kNone) {
    for (int r = 0; r < (s.Rotate ? 4 : 1); ++r) Emboss(masks[r], r, s, pieces, style4);
  }
  const double embossMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();

  int64_t white = 0;
  for (int32_t y = 0; y < s.ImageH; ++y) {
    for (int32_t x = 0; x < s.ImageW; ++x) {
      const uint8_t* p = PixelPtr(masks[0], x, y);
      white += p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
    }
  }
  if (!maskPath.empty()) {
    auto st = WriteFileBytes(maskPath, EncodeBmp24(masks[0]));
    if (!st) return Fail(st.error().Message);
  }
  if (!linesPath.empty()) {
    auto st = WriteFileBytes(linesPath, EncodeBmp24(lines));
    if (!st) return Fail(st.error().Message);
  }
  if (!outlinePath.empty()) {
    auto st = WriteFileBytes(outlinePath, EncodeBmp24(OutlinePicture(*picture, masks[0])));
    if (!st) return Fail(st.error().Message);
  }
  if (!savePath.empty()) {
    // The deal draws from the generator where the cut left it, as a new game's does.
    auto st = SaveNewGame(savePath, picturePath, *picture, s, pieces, masks[0], screen, rng);
    if (!st) return Fail(st.error().Message);
  }
  std::printf(
      "{\"ImageW\": %d, \"ImageH\": %d, \"TilePX\": %d, \"TilePY\": %d, \"TileNum\": %d, "
      "\"TotalTileNum\": %d, \"MaskS\": %d, \"TileS\": %d, \"Margin\": %d, \"SnapTolerance\": %d, "
      "\"JigsL\": %d, \"JigsT\": %d, \"JigsR\": %d, \"JigsB\": %d, \"GameSeed\": %u, "
      "\"attempts\": %d, \"paintErrors\": %d, \"whitePixels\": %lld, \"messages\": %zu, "
      "\"picturePieces\": %d, \"paintAt\": [%d, %d, %d], "
      "\"ms\": {\"cells\": %.1f, \"outline\": %.1f, \"fill\": %.1f, \"finish\": %.1f, "
      "\"rotate\": %.1f, \"emboss\": %.1f}}\n",
      s.ImageW, s.ImageH, s.TilePX, s.TilePY, s.TileNum, s.TotalTileNum, s.MaskS, s.TileS, s.Margin,
      s.SnapTolerance, s.JigsL, s.JigsT, s.JigsR, s.JigsB, static_cast<uint32_t>(s.GameSeed),
      report.Attempts, report.PaintError ? 1 : 0, static_cast<long long>(white),
      host.Messages.size(), CountPicturePieces(pieces), report.PaintIndex, report.PaintX,
      report.PaintY, report.Ms.Cells, report.Ms.Outline, report.Ms.Fill, report.Ms.Finish, rotateMs,
      embossMs);
  return 0;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  // Whatever escapes (memory running out, say) ends the tool in one line, as bad input does.
  try {
    return orvik::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", "orvik-cut", e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: an unexpected failure\n", "orvik-cut");
  }
  return 2;
}
