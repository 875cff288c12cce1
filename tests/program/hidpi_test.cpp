// The game on a screen scaled twice: its own CTest entry runs these with QT_SCALE_FACTOR=2;
// at scale 1 they are skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app_fixture.h"
#include "board/play.h"
#include "board/windows/pockets.h"
#include "game/board_image.h"
#include "game/glass_window.h"
#include "game/magnifying_glass.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/pocket_window.h"
#include "game/thumbnail_window.h"
#include "platform/qt_image.h"
#include "program/program.h"

namespace orvik {
namespace {

using test::MessageAnswers;
using test::ProgramFolder;
using test::StartedProgram;

struct ScaledGame {
  explicit ScaledGame(const std::string& name) {
    folder.WriteSavedGame(name);
    s.Start();
    s.P->Session().OpenFile(folder.Jigsaws() + name + ".sv1", true);
  }
  Game& G() { return s.P->GameInPlay(); }
  TF_Main& Main() { return s.P->Main(); }
  ProgramFolder folder;
  StartedProgram s{folder};
};

// Pixels of a grabbed widget area that differ from the buffer it shows, from (bx, by) on.
int64_t DiffFromBuffer(const QImage& shot, const ImageBuffer& buffer, int32_t bx, int32_t by) {
  const QImage img = shot.convertToFormat(QImage::Format_RGB32);
  int64_t diff = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const uint8_t* b = PixelPtr(buffer, bx + x, by + y);
      const QRgb p = img.pixel(x, y);
      diff += qBlue(p) != b[0] || qGreen(p) != b[1] || qRed(p) != b[2];
    }
  }
  return diff;
}

// A point of the board widget where a click finds piece i: its board pixel (twice the
// widget's point) lies on the piece's face, as near the middle of its box as can be.
QPoint WidgetFacePoint(const Game& g, const BoardImage& board, int32_t i) {
  const Piece& p = g.Model.Pieces[i];
  QPoint best(-1, -1);
  int64_t bestD = -1;
  for (int32_t v = 0; v < p.RotH; ++v) {
    for (int32_t u = 0; u < p.RotW; ++u) {
      const QPoint at = board.WidgetPoint({p.X + u, p.Y + v});
      const Point back = board.BoardPoint(at);
      if (HitTest(g.Model, g.View, p.Window, back.X, back.Y) != i) continue;
      const int64_t d =
          int64_t{2 * u - p.RotW} * (2 * u - p.RotW) + int64_t{2 * v - p.RotH} * (2 * v - p.RotH);
      if (bestD < 0 || d < bestD) {
        bestD = d;
        best = at;
      }
    }
  }
  return best;
}

TEST(HiDpi, TheBoardShowsEveryBufferPixelOnOneScreenPixelAndTakesPointsInPixels) {
  if (ScreenPixelRatio() < 2) GTEST_SKIP() << "run with QT_SCALE_FACTOR=2";
  ScaledGame t("Sharp");
  Game& g = t.G();
  BoardImage& board = t.Main().Board(0);
  const QWidget& viewport = *t.Main().ScrollBox().viewport();
  // The board fills the window's screen pixels, and the widget is half its size in units.
  EXPECT_GE(g.View.BoardW, ToPixels(viewport.width()));
  EXPECT_EQ(board.BoardSize().W, g.View.WindowBuffer[0].Width);
  EXPECT_EQ(board.width(), ToUnits(g.View.WindowBuffer[0].Width));
  const QImage shot = board.grab(QRect(0, 0, 200, 150)).toImage();
  ASSERT_EQ(shot.width(), 400);
  ASSERT_EQ(shot.height(), 300);
  EXPECT_EQ(DiffFromBuffer(shot, g.View.WindowBuffer[0], 0, 0), 0) << "not one pixel blurred";

  // A drag of 30 x 20 units moves the piece 60 x 40 board pixels.
  const QPoint at = WidgetFacePoint(g, board, 3);
  ASSERT_GE(at.x(), 0);
  const int32_t x0 = g.Model.Pieces[3].X, y0 = g.Model.Pieces[3].Y;
  QTest::mousePress(&board, Qt::LeftButton, {}, at);
  QTest::mouseMove(&board, at + QPoint(15, 10));
  QTest::mouseMove(&board, at + QPoint(30, 20));
  QTest::mouseRelease(&board, Qt::LeftButton, {}, at + QPoint(30, 20));
  QApplication::processEvents();
  EXPECT_NEAR(g.Model.Pieces[3].X - x0, 60, 1);
  EXPECT_NEAR(g.Model.Pieces[3].Y - y0, 40, 1);
  EXPECT_EQ(
      DiffFromBuffer(board.grab(QRect(0, 0, 300, 200)).toImage(), g.View.WindowBuffer[0], 0, 0), 0);
}

TEST(HiDpi, PocketsTheThumbnailAndTheGlassCountScreenPixelsToo) {
  if (ScreenPixelRatio() < 2) GTEST_SKIP() << "run with QT_SCALE_FACTOR=2";
  ScaledGame t("Pixels");
  Game& g = t.G();
  t.s.P->Helps().SortEdgePieces(0, false);
  TF_Pocket& pocket = t.s.P->Pockets().Pocket(0);
  ASSERT_TRUE(pocket.isVisible());
  const QWidget& view = *pocket.ScrollBox().viewport();
  EXPECT_EQ(pocket.View().W, ToPixels(view.width()));
  EXPECT_EQ(pocket.View().H, ToPixels(view.height()));
  // The rows lie on the pocket's picture, which is the board's size in pixels.
  int32_t sorted = 0;
  for (const Piece& p : g.Model.Pieces) {
    if (p.Window != kBoardWindowCount) continue;
    ++sorted;
    EXPECT_TRUE(Inside({p.X, p.Y, p.RotW, p.RotH}, g.View.Board()));
  }
  EXPECT_GT(sorted, 0);
  const QImage inPocket = pocket.Image().grab(QRect(0, 0, 60, 60)).toImage();
  ASSERT_EQ(inPocket.width(), 120);
  EXPECT_EQ(DiffFromBuffer(inPocket, g.View.WindowBuffer[kBoardWindowCount], 0, 0), 0);

  TF_Small& thumb = t.s.P->Thumbnail();
  t.Main().Action(Command::kGameThumb)->trigger();
  ASSERT_TRUE(thumb.isVisible());
  EXPECT_EQ(thumb.PicturePixels().W, 2 * thumb.PictureSize().W);
  const Size px = thumb.PicturePixels();
  const QImage small = thumb.grab(QRect(kToolBorder, kToolCaption, px.W / 2, px.H / 2)).toImage();
  EXPECT_EQ(DiffFromBuffer(small, thumb.Prepared(), 0, 0), 0);

  // A point through the lens maps in pixels: the lens over the board's corner shows, at its
  // middle, the board point at its middle.
  MagnifyingGlass& glass = t.s.P->Glass();
  glass.ToggleGlass();
  ASSERT_TRUE(glass.Shown());
  BoardImage& board = t.Main().Board(0);
  const QPoint lensMiddle = glass.Window().LensOrigin() + QPoint(glass.Window().LensState().W / 2,
                                                                 glass.Window().LensState().H / 2);
  const QPoint underIt = board.mapFromGlobal(lensMiddle);
  Point shown = board.BoardPoint(underIt);
  int32_t x = shown.X, y = shown.Y;
  ASSERT_TRUE(glass.MapThroughGlass(0, x, y));
  EXPECT_NEAR(x, shown.X, 2);
  EXPECT_NEAR(y, shown.Y, 2);
  // A point a little off the middle is pulled toward it by the zoom, in board pixels.
  x = shown.X + 40;
  y = shown.Y;
  ASSERT_TRUE(glass.MapThroughGlass(0, x, y));
  EXPECT_NEAR(x, shown.X + 40 / glass.Window().LensState().Zoom, 2);
}

}  // namespace
}  // namespace orvik
