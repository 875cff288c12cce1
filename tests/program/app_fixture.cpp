#include "app_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "board/game.h"
#include "board/play.h"
#include "browser/browser.h"
#include "core/file_bytes.h"
#include "core/random.h"
#include "cutter/cutter.h"
#include "cutter/piece_grid.h"
#include "formats/jigsaw_file.h"
#include "formats/saved_game.h"
#include "image/bmp_codec.h"
#include "platform/object_names.h"
#include "support/test_images.h"

namespace orvik::test {
namespace fs = std::filesystem;

// Copies the English language file from the source tree, since the program is pointed at this
// folder for its language files.
ProgramFolder::ProgramFolder() : dir_(MakeTempDir()) {
  fs::create_directories(dir_ + "/language");
  fs::create_directories(dir_ + "/jigsaws");
  fs::copy_file(ORVIK_SOURCE_DIR "/data/language/english.lng", dir_ + "/language/english.lng");
}

// The error_code form of remove_all keeps a failed removal from throwing in the destructor.
ProgramFolder::~ProgramFolder() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void ProgramFolder::WriteJigsaw(const std::string& name, int w, int h) {
  JigsawFileParts parts;
  parts.Width = w;
  parts.Height = h;
  parts.Tag = "TEST";
  // The preview is capped at 240 x 180, so 320 x 240 gives 240 x 180 and 240 x 180 stays as it is.
  // The different seeds (3 and 11) keep the preview's noise unlike the picture's.
  parts.PreviewBmp = EncodeBmp24(MakeNoise(std::min(w, 240), std::min(h, 180), 3));
  parts.InfoLines = {"A test picture", "made of noise"};
  parts.Picture = EncodeBmp24(MakeNoise(w, h, 11));
  ASSERT_TRUE(WriteFileBytes(Jigsaws() + name + ".ast", EncodeJigsawFile(parts)));
}

// One generator, seeded with seed, drives both the cut and the deal, so the same seed writes the
// same game each time. The test picture is 240 x 180 at level 8.
int32_t ProgramFolder::WriteSavedGame(const std::string& name, uint32_t seed) {
  Game g;
  JigsawState& s = g.Model.State;
  s.Level = 8;
  s.ImageW = 240;
  s.ImageH = 180;
  ChooseGrid(s, s.ImageW, s.ImageH);
  RandomGenerator rng(seed);
  s.GameSeed = static_cast<int32_t>(seed);
  EngineHost quiet;
  g.View.PictureBuffer[0] = MakeNoise(s.ImageW, s.ImageH, seed);
  EXPECT_TRUE(CutPicture(s, g.Model.Pieces, g.View.MaskBuffer[0], EmbossStyle::kPaper, rng, quiet));
  // Deals onto an 800 x 600 board.
  EXPECT_TRUE(SetUpBoard(g.View, 800, 600));
  DealPieces(g, rng);
  const std::string jigName = "noise";
  const ImageBuffer preview = MakeNoise(120, 90, seed);
  const std::vector<std::string> info = {"A saved test game"};
  PlayState play;
  // game_test expects this colour back when the game is reloaded.
  play.WindowColor[0] = RGB(40, 60, 80);
  const GameToSave what{s,    jigName, preview,       g.View.PictureBuffer[0], g.View.MaskBuffer[0],
                        info, play,    g.Model.Pieces};
  EXPECT_TRUE(WriteFileBytes(Jigsaws() + name + ".sv1", EncodeSavedGame(what)).ok());
  // The piece count the grid chose for the picture.
  return s.TotalTileNum;
}

// Each line that starts with '<' and has a '>' keeps its tag, and its text loses its leading
// spaces and gets prefix in front. For example, "<Open>  File" with prefix "X " becomes "<Open> X
// File". Other lines are copied as they are.
void ProgramFolder::WriteLanguage(const std::string& name, const std::string& prefix) {
  std::ifstream in(ORVIK_SOURCE_DIR "/data/language/english.lng");
  std::ofstream out(dir_ + "/language/" + name + ".lng");
  std::string line;
  while (std::getline(in, line)) {
    const size_t close = line.find('>');
    if (!line.empty() && line[0] == '<' && close != std::string::npos) {
      std::string text = line.substr(close + 1);
      const size_t start = text.find_first_not_of(' ');
      text = start == std::string::npos ? "" : text.substr(start);
      line = line.substr(0, close + 1) + " " + prefix + text;
    }
    out << line << "\n";
  }
}

// done is checked before the clock, so a condition already true returns at once. Each round
// processes events for at most 20 ms.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 5000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Scans the piece's rotated box in the mask for its rotation and keeps the pixels that carry its
// own mask id. It returns the first such pixel on the board where the hit test finds this piece
// and no piece above it.
QPoint FacePoint(const Game& g, int32_t i) {
  const Piece& p = g.Model.Pieces[i];
  // The low two bits of Rotation pick one of the four masks.
  const ImageBuffer& mask = g.View.MaskBuffer[p.Rotation & 3];
  for (int32_t v = 0; v < p.RotH; ++v) {
    for (int32_t u = 0; u < p.RotW; ++u) {
      if (MaskIdAt(mask, p.RotX + u, p.RotY + v) != p.MaskId) continue;
      // Only where the window shows it: a piece may hang over the board's edge.
      const int32_t x = p.X + u, y = p.Y + v;
      if (x < 0 || y < 0 || x >= g.View.BoardW || y >= g.View.BoardH) continue;
      if (HitTest(g.Model, g.View, p.Window, x, y) == i) return {x, y};
    }
  }
  return {-1, -1};
}

// Records each text and answers with the answer at the same index, or the last one once the list
// runs out. For example, {kYes, kNo} answers kYes, then kNo for every later box.
MessageAnswers::MessageAnswers(std::vector<MsgResult> answers) : answers_(std::move(answers)) {
  SetMessageBoxHandler([this](const std::string& text, MsgIcon, MsgButtons) {
    Texts.push_back(text);
    const size_t i = std::min(Texts.size() - 1, answers_.size() - 1);
    return answers_[i];
  });
}

MessageAnswers::~MessageAnswers() {
  // The handler captures this, so it is removed before the object goes away.
  SetMessageBoxHandler({});
}

// The program, picture, document and temporary directories all point into the folder, and the
// splash takes no time. The pictures folder is created before the Program is built.
StartedProgram::StartedProgram(const ProgramFolder& folder, const std::string& openAtStart) {
  ProgramOptions options;
  options.OpenAtStart = openAtStart;
  options.ProgramDir = folder.Dir();
  options.PicturesDir = folder.Dir() + "/pictures";
  options.DocumentsDir = folder.Dir();
  options.TempDir = folder.Dir();
  options.SplashMilliseconds = 0;
  fs::create_directories(options.PicturesDir);
  P = std::make_unique<Program>(options);
}

void StartedProgram::Start(bool cancelBrowser) {
  // Registered before P->Start, because the start opens the browser as a modal dialog.
  if (cancelBrowser) WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  P->Start();
  ASSERT_TRUE(WaitFor([this] { return P->FinishedStarting(); }));
}

// Types the file name into the browser, shows that selection, goes to page 2 and sets the
// piece-size slider to level before pressing OK. The result is true only when a game is loaded and
// the jigsaw name changed, so a failed open that leaves the earlier game in play returns false.
bool StartedProgram::OpenJigsaw(const std::string& name, int level) {
  WhenModal([name, level](QWidget* w) {
    auto* browser = static_cast<TF_DirViewOrvik*>(w);
    browser->SelectedPath.clear();
    Child<QLineEdit>(browser, "E_FileName")->setText(QString::fromStdString(name + ".ast"));
    browser->ShowSelection();
    Child<QTabWidget>(browser, "PC_Pages")->setCurrentIndex(2);
    Child<QSlider>(browser, "SB_PieceSize")->setValue(level);
    Child<QPushButton>(browser, "B_Ok")->click();
  });
  const std::string before = P->Names().sJig;
  P->Session().OpenFile("", false);
  return P->GameInPlay().Flags.JigLoaded && P->Names().sJig != before;
}

}  // namespace orvik::test
