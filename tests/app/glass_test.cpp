// The magnifying glass as the user meets it: shown from the menu and the toolbar, showing the
// board and the floating windows enlarged, and played through.
#include <gtest/gtest.h>

#include <QTest>

#include "app/glass.h"
#include "app/main_window.h"
#include "app/pocket_set.h"
#include "app/program.h"
#include "app/thumbnail_window.h"
#include "app_fixture.h"
#include "board/play.h"

namespace orvik {
namespace {

using test::FacePoint;
using test::ProgramFolder;
using test::StartedProgram;

struct GlassGame {
  explicit GlassGame(const std::string& name) {
    folder.WriteSavedGame(name);
    s.Start();
    s.P->OpenFile(folder.Jigsaws() + name + ".sv1", true);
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
  EXPECT_TRUE(t.Main().Action("MI_GameGlass")->isChecked());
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
    const uint32_t expected =
        0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    EXPECT_EQ(glass.Picture().At(100 + d, 100), expected) << d;
  }
  t.Main().Action("MI_GameGlass")->trigger();
  EXPECT_FALSE(glass.isVisible());
  EXPECT_FALSE(t.Main().ToolBar().Entry(ToolId::kGlass).Down);
}

}  // namespace
}  // namespace orvik
