/*
 * Checks the toolbar and the skin it is cut from, using the built-in skin. LookOf compares the
 * pixmap a button shows with each row of the skin's button atlas, so normal, hot and disabled
 * looks are told apart by their pixels alone. ToolbarOnScreen lays out and shows a bar 1200 wide
 * outside full screen, so QTest pointer moves reach it and drive its hot-button tracking. The
 * tests cover hovering, disabled buttons, press and release, down toggles, the spacing rule at 640
 * pixels, and how backgrounds, frames and the progress bar are cut to size.
 */
#include "game/toolbar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "game/skin.h"
#include "platform/object_names.h"

namespace orvik {
namespace {

// The look a button shows, as the row of the atlas it was cut from.
SkinButtonRow LookOf(const Toolbar& bar, ToolId id) {
  const Toolbar::ToolButton& b = bar.Entry(id);
  // The atlas look is cut at the shown width and converted to the shown image's format, so a
  // difference of pixel format alone cannot fail the comparison.
  const QImage shown = b.Image->pixmap().toImage();
  for (SkinButtonRow row : {kSkinRowNormal, kSkinRowHot, kSkinRowDisabled}) {
    const QImage look = Skin::BuiltIn().Button(b.Column, row, shown.width()).toImage();
    if (look.convertToFormat(shown.format()) == shown) return row;
  }
  // A look that matches no row fails the test. Normal is still returned, so the caller's own check
  // runs as well.
  ADD_FAILURE() << "a look that is in no row of the atlas";
  return kSkinRowNormal;
}

QPoint Centre(const Toolbar& bar, ToolId id) {
  // The point is in the image's parent coordinates, the ones the tests pass to the bar when moving
  // the pointer.
  return bar.Entry(id).Image->geometry().center();
}

struct ToolbarOnScreen {
  ToolbarOnScreen() : bar(Skin::BuiltIn()) {
    // At 1200 pixels the bar uses the wide gaps. It must be shown, or pointer moves would not
    // reach it.
    bar.resize(1200, kToolbarH);
    bar.LayoutToolbar(1200, false);
    bar.show();
  }
  // A real pointer move to the centre of a button (or a point of the background).
  void MoveTo(const QPoint& at) { QTest::mouseMove(&bar, at); }
  Toolbar bar;
};

TEST(Toolbar, TheButtonUnderTheMouseLightsUpAndOnlyThatOne) {
  ToolbarOnScreen t;
  t.MoveTo(Centre(t.bar, ToolId::kOpen));
  // HotIndex holds the ToolId's number, or -1 when no button is hot.
  EXPECT_EQ(t.bar.HotIndex(), static_cast<int>(ToolId::kOpen));
  EXPECT_EQ(LookOf(t.bar, ToolId::kOpen), kSkinRowHot);
  t.MoveTo(Centre(t.bar, ToolId::kInfo));
  EXPECT_EQ(t.bar.HotIndex(), static_cast<int>(ToolId::kInfo));
  EXPECT_EQ(LookOf(t.bar, ToolId::kInfo), kSkinRowHot);
  EXPECT_EQ(LookOf(t.bar, ToolId::kOpen), kSkinRowNormal) << "one hot button at a time";
  // Over the background nothing is hot.
  t.MoveTo(QPoint(t.bar.width() - 5, 20));
  EXPECT_EQ(t.bar.HotIndex(), -1);
  EXPECT_EQ(LookOf(t.bar, ToolId::kInfo), kSkinRowNormal);
}

TEST(Toolbar, ADisabledButtonNeverLightsAndItsPressDoesNothing) {
  ToolbarOnScreen t;
  int runs = 0;
  t.bar.SetAction(ToolId::kSave, [&] { ++runs; });
  t.bar.SetButtonEnabled(ToolId::kSave, false);
  EXPECT_EQ(LookOf(t.bar, ToolId::kSave), kSkinRowDisabled);
  const QPoint at = t.bar.Entry(ToolId::kSave).Image->pos();
  t.MoveTo(Centre(t.bar, ToolId::kSave));
  // A disabled button under the pointer never becomes hot.
  EXPECT_EQ(t.bar.HotIndex(), -1);
  QTest::mouseClick(t.bar.Entry(ToolId::kSave).Image, Qt::LeftButton);
  EXPECT_EQ(runs, 0);
  // A disabled button is not shifted by a press.
  EXPECT_EQ(t.bar.Entry(ToolId::kSave).Image->pos(), at);
  EXPECT_EQ(LookOf(t.bar, ToolId::kSave), kSkinRowDisabled);
}

TEST(Toolbar, APressShiftsTheButtonAndTheReleaseRunsItsCommand) {
  ToolbarOnScreen t;
  int runs = 0;
  t.bar.SetAction(ToolId::kOpen, [&] { ++runs; });
  QLabel* image = t.bar.Entry(ToolId::kOpen).Image;
  const QPoint at = image->pos();
  t.MoveTo(Centre(t.bar, ToolId::kOpen));
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
  // The press moves the button one pixel right and one pixel down.
  EXPECT_EQ(image->pos(), at + QPoint(1, 1)) << "pressed: one pixel right and down";
  EXPECT_EQ(runs, 0) << "the command runs on the release";
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(image->pos(), at);
  EXPECT_EQ(runs, 1);
  // A press dragged off the button and let go elsewhere runs nothing.
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
  // The release at x 200 of the image falls outside the button, so the command does not run.
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(image->pos(), at);
  EXPECT_EQ(runs, 1);
}

TEST(Toolbar, ADownToggleStaysPressedWhenTheMouseLeaves) {
  ToolbarOnScreen t;
  // Being down shows the hot row whatever the pointer does. Board2, which is not down, is hot only
  // while the pointer is over it.
  t.bar.SetButtonDown(ToolId::kBoard1, true);
  EXPECT_EQ(LookOf(t.bar, ToolId::kBoard1), kSkinRowHot);
  t.MoveTo(Centre(t.bar, ToolId::kBoard1));
  t.MoveTo(Centre(t.bar, ToolId::kBoard2));
  EXPECT_EQ(LookOf(t.bar, ToolId::kBoard1), kSkinRowHot);
  EXPECT_EQ(LookOf(t.bar, ToolId::kBoard2), kSkinRowHot);
  t.MoveTo(QPoint(t.bar.width() - 5, 20));
  EXPECT_EQ(LookOf(t.bar, ToolId::kBoard1), kSkinRowHot);
  EXPECT_EQ(LookOf(t.bar, ToolId::kBoard2), kSkinRowNormal);
}

TEST(Toolbar, GapsWidenAbove640PixelsAndTheCloseButtonsShowOnlyInFullScreen) {
  const struct {
    int Width;
    int Gap, Small;
  } cases[] = {{640, 10, 1}, {641, 16, 2}};
  for (const auto& c : cases) {
    Toolbar bar(Skin::BuiltIn());
    bar.LayoutToolbar(c.Width, false);
    const int app = 4;
    EXPECT_EQ(bar.Entry(ToolId::kApp).Image->x(), app);
    // With the App button at 4 and the 640 gap of 10, Open sits at 4 + kSkinButtonSize + 10, and
    // Save one pixel further past Open's width.
    const int open = app + kSkinButtonSize + c.Gap;
    EXPECT_EQ(bar.Entry(ToolId::kOpen).Image->x(), open) << c.Width;
    EXPECT_EQ(bar.Entry(ToolId::kSave).Image->x(), open + kSkinButtonSize + c.Small) << c.Width;
    const int pocket1 = bar.Entry(ToolId::kPocket1).Image->x();
    EXPECT_EQ(bar.Entry(ToolId::kPocket2).Image->x(), pocket1 + kSkinButtonSize + c.Small);
    EXPECT_EQ(bar.Entry(ToolId::kHelp).Image->x(),
              bar.Entry(ToolId::kFullScreen).Image->x() + kSkinButtonSize + c.Gap);
    EXPECT_TRUE(bar.Entry(ToolId::kClose).Image->isHidden());
    bar.LayoutToolbar(c.Width, true);
    EXPECT_EQ(bar.Entry(ToolId::kClose).Image->x(), c.Width - 30);
    // At 640, Close is at 610 and Minimise at 610 - 1 - 25 = 584. At 641, Close is at 611 and
    // Minimise again at 611 - 2 - 25 = 584.
    EXPECT_EQ(bar.Entry(ToolId::kMinimise).Image->x(), c.Width - 30 - c.Small - 25);
    EXPECT_FALSE(bar.Entry(ToolId::kClose).Image->isHidden());
  }
}

TEST(Skin, FramesAndBackgroundsAreCutForTheirSizes) {
  const Skin& skin = Skin::BuiltIn();
  ASSERT_FALSE(skin.IsNull());
  const QImage bar = skin.ToolbarBackground(1024);
  EXPECT_EQ(bar.size(), QSize(1024, kToolbarH));
  // The right end lies over the last tile.
  EXPECT_EQ(bar.copy(1014, 0, 10, kToolbarH), skin.Cut(kSkinToolbarRight));
  // Pixels 50 to 99 equal one whole tile, so the tiles repeat every 50 pixels from the left edge.
  EXPECT_EQ(bar.copy(50, 0, 50, kToolbarH), skin.Cut(kSkinToolbarTile));
  // A tool window 120 wide: the caption's middle covers 10..99, its right end starts at 100.
  FrameSets sets;
  // The frame is cut for a window 120 by 90. The side pieces are 90 - 26 = 64 tall, and set A
  // differs from set B.
  PaintFrameImages(skin, sets, 120, 90, false, "Pocket 1");
  EXPECT_EQ(sets.A.Caption.size(), QSize(120, kSkinCaptionH));
  EXPECT_EQ(sets.A.Caption.copy(100, 0, 20, kSkinCaptionH).pixel(15, 10),
            skin.Cut(kSkinFrameA.CaptionRight).pixel(15, 10));
  EXPECT_EQ(sets.A.Left.size(), QSize(kSkinFrameSide, 90 - 26));
  EXPECT_EQ(sets.B.Bottom.size(), QSize(120, kSkinFrameBottom));
  EXPECT_NE(sets.A.Caption, sets.B.Caption) << "the active and the inactive look differ";
  const QImage progress = skin.ProgressBar(230, true);
  EXPECT_EQ(progress.size(), QSize(230, kSkinBarH));
  // The rectangle (5,5,1,1) holds only the point (5,5); x 6 is already outside it.
  EXPECT_TRUE(PointInRect(5, 5, {5, 5, 1, 1}));
  EXPECT_FALSE(PointInRect(6, 5, {5, 5, 1, 1}));
}

}  // namespace
}  // namespace orvik
