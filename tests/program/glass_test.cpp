// The magnifying glass as the user meets it: shown from the menu and the toolbar, showing the
// board and the floating windows enlarged, and played through.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app_fixture.h"
#include "board/draw.h"
#include "board/play.h"
#include "game/magnifying_glass.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/thumbnail_window.h"
#include "program/program.h"

namespace orvik {
namespace {

using test::FacePoint;
using test::ProgramFolder;
using test::StartedProgram;

struct GlassGame {
  explicit GlassGame(const std::string& name) {
    folder.WriteSavedGame(name);
    s.Start();
    s.P->Session().OpenFile(folder.Jigsaws() + name + ".sv1", true);
  }
  Game& G() { return s.P->GameInPlay(); }
  MagnifyingGlass& Glass() { return s.P->Glass(); }
  TF_Main& Main() { return s.P->Main(); }
  ProgramFolder folder;
  StartedProgram s{folder};
};

TEST(Glass, ShownFromTheToolbarItShowsTheBoardEnlarged) {
  GlassGame t("Show");
  Game& g = t.G();
  TF_Glass& glass = t.Glass().Window();
  EXPECT_FALSE(glass.isVisible());
  ASSERT_TRUE(t.Main().ToolBar().Entry(ToolId::kGlass).Enabled);
  t.Main().ToolBar().Entry(ToolId::kGlass).Action();
  ASSERT_TRUE(glass.isVisible());
  EXPECT_TRUE(t.Main().Action(Command::kGameGlass)->isChecked());
  EXPECT_TRUE(t.Main().ToolBar().Entry(ToolId::kGlass).Down);
  EXPECT_EQ(glass.LensState().W, 200);
  EXPECT_EQ(glass.LensState().Zoom, 2);
  // The lens centre shows the board pixel under it; a lens pixel 2 to the right the same board
  // pixel's neighbour, enlarged twice.
  const QPoint centre = glass.LensOrigin() + QPoint(100, 100);
  const QPoint onBoard = t.Main().Board(0).mapFromGlobal(centre);
  ASSERT_TRUE(QRect(0, 0, g.View.BoardW, g.View.BoardH).contains(onBoard));
  for (int d : {0, 2, -4}) {
    const ColorValue c = GetPixel(g.View.WindowBuffer[0], onBoard.x() + d / 2, onBoard.y());
    const uint32_t expected = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    EXPECT_EQ(glass.Picture().At(100 + d, 100), expected) << d;
  }
  t.Main().Action(Command::kGameGlass)->trigger();
  EXPECT_FALSE(glass.isVisible());
  EXPECT_FALSE(t.Main().ToolBar().Entry(ToolId::kGlass).Down);
}

// The glass placed so that its lens centre lies over a screen point.
void CentreLensOn(TF_Glass& glass, QPoint screen) {
  glass.move(screen - QPoint(glass.LensState().W / 2, glass.LensState().H / 2));
}

TEST(Glass, ALensPointActsOnThePointItShows) {
  GlassGame t("Through");
  Game& g = t.G();
  MagnifyingGlass& glass = t.Glass();
  TF_Glass& w = glass.Window();
  t.Main().Action(Command::kGameGlass)->trigger();
  BoardImage& board = t.Main().Board(0);
  // A piece well inside the board, so that the whole lens lies over the board.
  int32_t piece = -1;
  QPoint face;
  for (int32_t i = 0; i < g.Model.PieceCount() && piece < 0; ++i) {
    face = FacePoint(g, i);
    if (QRect(110, 110, g.View.BoardW - 220, g.View.BoardH - 220).contains(face)) piece = i;
  }
  ASSERT_GE(piece, 0);
  CentreLensOn(w, board.mapToGlobal(face));
  const QPoint lens = w.LensOrigin();
  // A corner point passes through; the top middle shows 50 pixels above the centre.
  MagnifyingGlass::Under u = glass.WhatIsUnderLens({2, 2}, MagnifyingGlass::Event::kMove);
  EXPECT_EQ(u.Window, 0);
  EXPECT_EQ(u.At, board.mapFromGlobal(lens + QPoint(2, 2)));
  u = glass.WhatIsUnderLens({100, 0}, MagnifyingGlass::Event::kMove);
  EXPECT_EQ(u.At, face - QPoint(0, 50));
  // Picked through the lens and dragged there: it moves by what the lens shows, half the way.
  const int32_t x0 = g.Model.Pieces[piece].X, y0 = g.Model.Pieces[piece].Y;
  QWidget& image = w.LensImage();
  QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(100, 100));
  ASSERT_EQ(g.Pointer.Mode, PointerMode::kDraggingGroup);
  QTest::mouseMove(&image, QPoint(110, 120));
  QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(110, 120));
  EXPECT_EQ(g.Pointer.Mode, PointerMode::kIdle);
  EXPECT_EQ(g.Model.Pieces[piece].X, x0 + 5);
  EXPECT_EQ(g.Model.Pieces[piece].Y, y0 + 10);
  // A drag begun on the board that comes over the lens lands on the board point the lens shows.
  const QPoint at = FacePoint(g, piece);
  ASSERT_GE(at.x(), 0);
  const QPoint grab = QPoint(g.Model.Pieces[piece].X, g.Model.Pieces[piece].Y) - at;
  QTest::mousePress(&board, Qt::LeftButton, {}, at);
  const QPoint overLens = board.mapFromGlobal(lens + QPoint(100, 40));
  QTest::mouseMove(&board, overLens);
  const QPoint shown = board.mapFromGlobal(lens + QPoint(100, 70));
  EXPECT_EQ(QPoint(g.Model.Pieces[piece].X, g.Model.Pieces[piece].Y), shown + grab);
  QTest::mouseRelease(&board, Qt::LeftButton, {}, overLens);
  EXPECT_EQ(QPoint(g.Model.Pieces[piece].X, g.Model.Pieces[piece].Y), shown + grab);
}

TEST(Glass, ARubberBandDrawnThroughTheLensShowsOnTheBoardAndInTheLens) {
  GlassGame t("Band");
  Game& g = t.G();
  MagnifyingGlass& glass = t.Glass();
  TF_Glass& w = glass.Window();
  t.Main().Action(Command::kGameGlass)->trigger();
  BoardImage& board = t.Main().Board(0);
  // An empty stretch of board well inside it, and a piece that a band from there can take.
  const ImageBuffer& buf = g.View.WindowBuffer[0];
  auto empty = [&](int x0, int y0) {
    for (int y = y0; y < y0 + 24; y += 4) {
      for (int x = x0; x < x0 + 24; x += 4) {
        if (GetPixel(buf, x, y) != g.View.WindowColor[0]) return false;
      }
    }
    return true;
  };
  QPoint start(-1, -1);
  for (int y = 110; y < g.View.BoardH - 130 && start.x() < 0; y += 8) {
    for (int x = 110; x < g.View.BoardW - 130 && start.x() < 0; x += 8) {
      if (empty(x, y)) start = QPoint(x + 4, y + 4);
    }
  }
  ASSERT_GE(start.x(), 0);
  CentreLensOn(w, board.mapToGlobal(start));
  QWidget& image = w.LensImage();
  QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(100, 100));
  ASSERT_EQ(g.Pointer.Mode, PointerMode::kRubberBand);
  QTest::mouseMove(&image, QPoint(140, 160));
  // On the board the band reaches what the lens shows: half the pointer's way.
  EXPECT_EQ(board.Band(), (Rect{start.x(), start.y(), 21, 31}));
  EXPECT_EQ(w.Band(), (Rect{100, 100, 41, 61}));
  QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(140, 160));
  EXPECT_EQ(g.Pointer.Mode, PointerMode::kIdle);
  EXPECT_TRUE(board.Band().IsEmpty());
  EXPECT_TRUE(w.Band().IsEmpty());
}

TEST(Glass, APocketsCaptionSeenThroughTheLensMovesThePocket) {
  GlassGame t("Caption");
  Game& g = t.G();
  MagnifyingGlass& glass = t.Glass();
  TF_Glass& w = glass.Window();
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  TF_Pocket& pocket = t.s.P->Pockets().Pocket(0);
  pocket.PlacePocket({300, 200, 308, 226});
  t.Main().Action(Command::kGameGlass)->trigger();
  CentreLensOn(w, QPoint(360, 210));  // over the pocket's caption
  const std::vector<Piece> before = g.Model.Pieces;
  QWidget& image = w.LensImage();
  QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&image, QPoint(120, 110));
  EXPECT_EQ(pocket.pos(), QPoint(310, 205)) << "moved by what the lens shows: half the way";
  QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(120, 110));
  QTest::mouseMove(&image, QPoint(150, 150));
  EXPECT_EQ(pocket.pos(), QPoint(310, 205)) << "the capture ended with the button";
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(g.Model.Pieces[i].X, before[i].X);
    EXPECT_EQ(g.Model.Pieces[i].Window, before[i].Window);
  }
  // With the main window minimised the lens still shows the pocket, and black for the board.
  SetWindowColor(g, t.s.P->Host(), 2, RGB(200, 30, 30));
  CentreLensOn(w, pocket.ScrollBox().viewport()->mapToGlobal(QPoint(20, 50)));
  t.Main().showMinimized();
  QApplication::processEvents();
  glass.RefreshGlass();
  const ColorValue c = g.View.WindowColor[2];
  const uint32_t pocketColour =
      0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  EXPECT_EQ(w.Picture().At(100, 100), pocketColour);
  ASSERT_TRUE(t.Main().isMinimized());
  EXPECT_EQ(w.Picture().At(6, 100), 0xFF000000u) << "left of the pocket: the board, not shown";
}

TEST(Glass, TheArmSwitchesTheZoomAndResizesTheLensInItsSteps) {
  GlassGame t("Arm");
  TF_Glass& w = t.Glass().Window();
  t.Main().Action(Command::kGameGlass)->trigger();
  QWidget& arm = w.Arm();
  QTest::mousePress(&arm, Qt::LeftButton, {}, QPoint(40, 15));  // the 3x button
  QTest::mouseRelease(&arm, Qt::LeftButton, {}, QPoint(40, 15));
  EXPECT_EQ(w.LensState().Zoom, 3);
  EXPECT_TRUE(w.Button(2).isVisible());
  EXPECT_FALSE(w.Button(1).isVisible());
  // The grip: the lens grows twice the pointer's way across (it stays centred over the arm).
  const QPoint grip(152, 27);
  QTest::mousePress(&arm, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&arm, grip + QPoint(31, 10));
  QTest::mouseRelease(&arm, Qt::LeftButton, {}, grip + QPoint(31, 10));
  EXPECT_EQ(w.LensState().W, 261);
  EXPECT_EQ(w.LensState().H, 210);
  struct Case {
    QPoint Move;
    int W, H;
  };
  for (const Case& c : {Case{{-400, -400}, 162, 162}, Case{{900, 900}, 639, 480}}) {
    QTest::mousePress(&arm, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&arm, grip + c.Move);
    QTest::mouseRelease(&arm, Qt::LeftButton, {}, grip + c.Move);
    EXPECT_EQ(w.LensState().W, c.W);
    EXPECT_EQ(w.LensState().H, c.H);
  }
  EXPECT_EQ(w.height(), 480 + 1 + 32);
  // Its close button hides it.
  QTest::mousePress(&arm, Qt::LeftButton, {}, QPoint(120, 15));
  QTest::mouseRelease(&arm, Qt::LeftButton, {}, QPoint(120, 15));
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(t.Main().Action(Command::kGameGlass)->isChecked());
}

}  // namespace
}  // namespace orvik
