// The whole round a player makes, through the windows only: choose a jigsaw, play it to the
// end, save, quit, start again and carry on from the recent list.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "app_fixture.h"
#include "board/play.h"
#include "browser/browser.h"
#include "game/board_image.h"
#include "game/main_window.h"
#include "platform/object_names.h"
#include "program/program.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using test::FacePoint;
using test::MessageAnswers;
using test::ProgramFolder;
using test::StartedProgram;
using test::WaitFor;
using test::WhenModal;

void ClickTool(TF_Main& main, ToolId id) {
  QLabel* image = main.ToolBar().Entry(id).Image;
  QTest::mouseMove(&main.ToolBar(), image->geometry().center());
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(10, 10));
}

// In the browser as it comes up: click the jigsaw, go on to the level page, slide to the
// size that makes the pieces asked for and open it.
void ChooseJigsaw(const QString& caption, int pieces, bool* chosen) {
  WhenModal([caption, pieces, chosen](QWidget* w) {
    auto* list = Child<QListWidget>(w, "LV_Jigs");
    const auto found = list->findItems(caption, Qt::MatchExactly);
    if (found.size() != 1) return;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found[0]).center());
    Child<QPushButton>(w, "B_Ok")->click();
    if (Child<QTabWidget>(w, "PC_Pages")->currentIndex() != 2) return;
    auto* slider = Child<QSlider>(w, "SB_PieceSize");
    const QString wanted = QString("%1 pieces").arg(pieces);
    for (int v = slider->minimum(); v <= slider->maximum(); ++v) {
      slider->setValue(v);
      if (Child<QGroupBox>(w, "GB_PieceSize")->title() != wanted) continue;
      *chosen = true;
      Child<QPushButton>(w, "B_Ok")->click();
      return;
    }
  });
}

// A drag with the left button from a point of the piece to where it belongs.
void DragPieceTo(BoardImage& board, const Game& g, int32_t i, QPoint from, int32_t x, int32_t y) {
  const Piece& p = g.Model.Pieces[i];
  const QPoint to = from + QPoint(x - p.X, y - p.Y);
  QTest::mousePress(&board, Qt::LeftButton, {}, from);
  QTest::mouseMove(&board, (from + to) / 2);
  QTest::mouseMove(&board, to);
  QTest::mouseRelease(&board, Qt::LeftButton, {}, to);
}

struct Place {
  int32_t X, Y, Group;
  uint8_t Rotation, Window;
  bool operator==(const Place&) const = default;
};

std::vector<Place> PlacesOf(const Game& g) {
  std::vector<Place> out;
  for (const Piece& p : g.Model.Pieces) out.push_back({p.X, p.Y, p.Group, p.Rotation, p.Window});
  return out;
}

TEST(EndToEnd, AJigsawChosenPlayedToTheEndSavedAndReopenedFromTheRecentList) {
  ProgramFolder folder;
  folder.WriteJigsaw("Small", 240, 180);
  const std::string savedGame = folder.Jigsaws() + "Mine.sv1";
  const std::string solvedImage = folder.Dir() + "/pictures/Mine.bmp";
  std::vector<Place> played;
  {
    StartedProgram s(folder);
    bool chosen = false;
    ChooseJigsaw("Small", 12, &chosen);
    s.Start(false);
    ASSERT_TRUE(WaitFor([&] { return s.P->GameInPlay().Flags.JigLoaded; }));
    ASSERT_TRUE(chosen);
    Game& g = s.P->GameInPlay();
    ASSERT_EQ(g.Model.State.TotalTileNum, 12);
    TF_Main& main = s.P->Main();
    BoardImage& board = main.Board(0);
    s.P->Session().AskSolvedImagePath = [&](const std::string&) { return solvedImage; };
    bool finishOffered = false;
    WhenModal([&](QWidget* w) {
      finishOffered = true;
      Child<QPushButton>(w, "B_Save")->click();
    });

    // The picture is built around piece 0, moved first to where the solved picture will lie.
    const Piece& anchor = g.Model.Pieces[0];
    const int32_t ox = (g.View.BoardW - g.Model.State.ImageW) / 2;
    const int32_t oy = (g.View.BoardH - g.Model.State.ImageH) / 2;
    const Rect picture{ox, oy, g.Model.State.ImageW, g.Model.State.ImageH};
    const QPoint face = FacePoint(g, 0);
    ASSERT_GE(face.x(), 0);
    DragPieceTo(board, g, 0, face, ox + anchor.SrcX, oy + anchor.SrcY);
    for (int round = 0; round < 100 && !g.Flags.Solved; ++round) {
      // A piece joins a neighbour; pieces lying where the picture grows go first, before it
      // covers them.
      int32_t next = -1;
      QPoint at;
      for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
        const Piece& p = g.Model.Pieces[i];
        if (p.Group == anchor.Group) continue;
        const bool touches = std::any_of(p.Neighbours.begin(), p.Neighbours.end(), [&](int16_t n) {
          return n >= 0 && g.Model.Pieces[n].Group == anchor.Group;
        });
        if (!touches) continue;
        const QPoint f = FacePoint(g, i);
        if (f.x() < 0) continue;
        const bool underPicture = picture.Contains(f.x(), f.y());
        if (next < 0 || underPicture) {
          next = i;
          at = f;
        }
        if (underPicture) break;
      }
      ASSERT_GE(next, 0) << "no piece beside the picture shows";
      const Piece& p = g.Model.Pieces[next];
      DragPieceTo(board, g, next, at, anchor.X - anchor.SrcX + p.SrcX,
                  anchor.Y - anchor.SrcY + p.SrcY);
    }
    ASSERT_TRUE(g.Flags.Solved);
    ASSERT_TRUE(WaitFor([&] { return finishOffered; }));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(solvedImage); }));

    // Saved through the toolbar: the browser's save mode asks the name.
    WhenModal([](QWidget* w) {
      Child<QLineEdit>(w, "E_FileName")->setText("Mine");
      Child<QPushButton>(w, "B_Ok")->click();
    });
    ClickTool(main, ToolId::kSave);
    ASSERT_TRUE(fs::exists(savedGame));
    EXPECT_FALSE(g.Flags.ModifiedSinceSave);
    played = PlacesOf(g);
    MessageAnswers none;
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(none.Texts.empty()) << "nothing left to save";
  }
  StartedProgram again(folder);
  again.Start();
  TF_Main& main = again.P->Main();
  ASSERT_TRUE(main.RecentItem(0)->isVisible());
  EXPECT_EQ(main.RecentItem(0)->text().toStdString(), "&1. " + savedGame);
  main.RecentItem(0)->trigger();
  const Game& g = again.P->GameInPlay();
  ASSERT_TRUE(g.Flags.JigLoaded);
  EXPECT_EQ(again.P->Names().sSolve, savedGame);
  EXPECT_EQ(PlacesOf(g), played);
}

}  // namespace
}  // namespace orvik
