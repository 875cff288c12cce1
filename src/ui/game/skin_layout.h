// Where every picture of the skin atlas lies. The atlas is one 24-bit 510 x 200 picture; the
// program cuts its toolbar buttons, toolbar background, tool-window frames, close buttons,
// progress window and magnifying-glass arm from these rectangles, and the generator draws into
// exactly the same ones, so both sides read this file.
//
// Plain C++ on purpose: the generator and the program both read it.
#pragma once

#include "image/rect.h"

namespace orvik {

inline constexpr int kSkinW = 510;
inline constexpr int kSkinH = 200;
inline constexpr Rect kSkinBounds{0, 0, kSkinW, kSkinH};

// ---- Toolbar buttons: 17 columns, three rows of 29 x 29 pictures on a 30-pixel grid.

inline constexpr int kSkinButtonSize = 29;
inline constexpr int kSkinButtonPitch = 30;
inline constexpr int kSkinButtonColumns = 17;

enum SkinButtonColumn : int {
  kSkinColOpen = 0,
  kSkinColSave = 1,
  kSkinColDownload = 2,
  kSkinColBackground = 3,
  kSkinColBoard1 = 4,
  kSkinColBoard2 = 5,
  kSkinColThumbnail = 6,
  kSkinColImageInfo = 7,
  kSkinColPocketEmpty = 8,  // a pocket holding no piece
  kSkinColPocketFull = 9,   // a pocket holding pieces
  kSkinColArrange = 10,
  kSkinColGlass = 11,
  kSkinColHelp = 12,
  kSkinColMainMenu = 13,
  kSkinColMinimise = 14,
  kSkinColClose = 15,
  kSkinColFullScreen = 16,
};

enum SkinButtonRow : int {
  kSkinRowNormal = 0,  // enabled
  kSkinRowHot = 1,     // enabled and under the mouse, or held down
  kSkinRowDisabled = 2,
};

constexpr Rect SkinButton(int column, int row) {
  return {column * kSkinButtonPitch + 1, row * kSkinButtonPitch + 1, kSkinButtonSize,
          kSkinButtonSize};
}

// The minimise and close buttons are shown 25 pixels wide; their pictures keep their face in
// the left 25 columns of the 29, so a plain copy of that part shows the whole button.
inline constexpr int kSkinNarrowButtonW = 25;

// ---- Toolbar background: 35 high. The tile repeats every 50 pixels from x = 0; the ends are
// laid over the first and the last 10 pixels. Buttons sit on it at top 2.

inline constexpr int kSkinToolbarH = 35;
inline constexpr int kSkinToolbarButtonTop = 2;
inline constexpr Rect kSkinToolbarLeft{102, 163, 10, kSkinToolbarH};
inline constexpr Rect kSkinToolbarTile{112, 163, 50, kSkinToolbarH};
inline constexpr Rect kSkinToolbarRight{162, 163, 10, kSkinToolbarH};

// ---- Tool-window frames: set A is the active look, set B the inactive one. Each set is a
// 100 x 100 frame whose pieces are cut as below; the middle pieces are stretched.

inline constexpr int kSkinCaptionH = 22;
inline constexpr int kSkinFrameSide = 4;    // left and right borders
inline constexpr int kSkinFrameBottom = 4;  // bottom border
inline constexpr int kSkinFrameSetAX = 0;
inline constexpr int kSkinFrameSetBX = 330;
inline constexpr int kSkinFrameTop = 94;
inline constexpr int kSkinFrameSize = 100;

struct SkinFrameSet {
  Rect CaptionLeft;
  Rect CaptionMiddle;  // stretched across
  Rect CaptionRight;   // the close button sits on it
  Rect LeftSideTop;
  Rect LeftSide;  // stretched down
  Rect RightSideTop;
  Rect RightSide;  // stretched down
  Rect BottomLeft;
  Rect BottomMiddle;  // stretched across
  Rect BottomRight;
};

constexpr SkinFrameSet SkinFrame(int x0) {
  return {{x0, 94, 10, kSkinCaptionH},          {x0 + 10, 94, 50, kSkinCaptionH},
          {x0 + 80, 94, 20, kSkinCaptionH},     {x0, 116, kSkinFrameSide, 5},
          {x0, 124, kSkinFrameSide, 50},        {x0 + 96, 116, kSkinFrameSide, 5},
          {x0 + 96, 124, kSkinFrameSide, 50},   {x0, 190, 10, kSkinFrameBottom},
          {x0 + 10, 190, 50, kSkinFrameBottom}, {x0 + 90, 190, 10, kSkinFrameBottom}};
}

inline constexpr SkinFrameSet kSkinFrameA = SkinFrame(kSkinFrameSetAX);
inline constexpr SkinFrameSet kSkinFrameB = SkinFrame(kSkinFrameSetBX);

// The whole area a frame set is drawn in.
constexpr Rect SkinFrameArea(int x0) {
  return {x0, kSkinFrameTop, kSkinFrameSize, kSkinFrameSize};
}

// Close buttons of the tool windows, shown at (window width - 20, 3) over the caption's
// right end while the mouse is on them.
inline constexpr Rect kSkinCloseA{15, 137, 17, 17};
inline constexpr Rect kSkinCloseB{345, 137, 17, 17};
inline constexpr int kSkinCloseFromRight = 20;
inline constexpr int kSkinCloseTop = 3;

// Where the caption text starts, and its clip: the right end stays clear for the close button.
inline constexpr int kSkinCaptionTextX = 8;
inline constexpr int kSkinCaptionTextY = 6;

// ---- Progress window: a 100-high background of ends and 10-pixel tiles, and a 20-high bar of
// ends and 10-pixel tiles, full and empty.

inline constexpr int kSkinProgressH = 100;
inline constexpr Rect kSkinProgressLeft{266, 94, 10, kSkinProgressH};
inline constexpr Rect kSkinProgressTile{276, 94, 10, kSkinProgressH};
inline constexpr Rect kSkinProgressRight{286, 94, 10, kSkinProgressH};

inline constexpr int kSkinBarH = 20;
inline constexpr Rect kSkinBarFullLeft{298, 94, 10, kSkinBarH};
inline constexpr Rect kSkinBarFullTile{308, 94, 10, kSkinBarH};
inline constexpr Rect kSkinBarFullRight{318, 94, 10, kSkinBarH};
inline constexpr Rect kSkinBarEmptyLeft{298, 115, 10, kSkinBarH};
inline constexpr Rect kSkinBarEmptyTile{308, 115, 10, kSkinBarH};
inline constexpr Rect kSkinBarEmptyRight{318, 115, 10, kSkinBarH};

// The progress panel and where its bar lies on it.
inline constexpr int kSkinProgressPanelW = 300;
inline constexpr int kSkinProgressBarX = 35;
inline constexpr int kSkinProgressBarY = 56;

// ---- Magnifying glass. The arm picture is cut at (101, 94); its buttons are cut from a second
// copy of the arm 34 pixels lower that shows them lit: (button left + 101, button top + 128).

inline constexpr int kSkinGlassArmW = 160;
inline constexpr int kSkinGlassArmH = 32;
inline constexpr Rect kSkinGlassArm{101, 94, kSkinGlassArmW, kSkinGlassArmH};
inline constexpr int kSkinGlassButtonDx = 101;
inline constexpr int kSkinGlassButtonDy = 128;
inline constexpr Rect kSkinGlassArmLit{kSkinGlassButtonDx, kSkinGlassButtonDy, kSkinGlassArmW,
                                       kSkinGlassArmH};
// The arm window's region rounds its corners with 12 x 12 ellipses.
inline constexpr int kSkinGlassArmCorner = 12;

// Button places on the arm, in arm coordinates.
inline constexpr Rect kSkinGlassZoom2OnArm{9, 7, 20, 18};
inline constexpr Rect kSkinGlassZoom3OnArm{33, 7, 20, 18};
inline constexpr Rect kSkinGlassCloseOnArm{113, 7, 20, 18};

constexpr Rect SkinGlassButtonPicture(const Rect& onArm) {
  return onArm.Moved(kSkinGlassButtonDx, kSkinGlassButtonDy);
}

inline constexpr Rect kSkinGlassClose = SkinGlassButtonPicture(kSkinGlassCloseOnArm);
inline constexpr Rect kSkinGlassZoom2 = SkinGlassButtonPicture(kSkinGlassZoom2OnArm);
inline constexpr Rect kSkinGlassZoom3 = SkinGlassButtonPicture(kSkinGlassZoom3OnArm);

// The resize grip: the part of this square of the arm where x + y >= kSkinGlassGripSum.
inline constexpr Rect kSkinGlassGripSquare{142, 15, 14, 14};  // (142, 15) to (155, 28)
inline constexpr int kSkinGlassGripSum = 170;

constexpr bool SkinPointOnGlassGrip(int x, int y) {
  return kSkinGlassGripSquare.Contains(x, y) && x + y >= kSkinGlassGripSum;
}

// ---- The layout holds together: every region inside the atlas, no two regions drawn
// differently overlapping.

namespace skin_layout_check {

constexpr Rect kButtonBlock{1, 1, kSkinButtonColumns* kSkinButtonPitch - 1,
                            3 * kSkinButtonPitch - 1};
constexpr Rect kToolbarStrip{kSkinToolbarLeft.X, kSkinToolbarLeft.Y,
                             kSkinToolbarRight.Right() - kSkinToolbarLeft.X, kSkinToolbarH};
constexpr Rect kProgressStrip{kSkinProgressLeft.X, kSkinProgressLeft.Y,
                              kSkinProgressRight.Right() - kSkinProgressLeft.X, kSkinProgressH};
constexpr Rect kBarBlock{kSkinBarFullLeft.X, kSkinBarFullLeft.Y,
                         kSkinBarFullRight.Right() - kSkinBarFullLeft.X,
                         kSkinBarEmptyLeft.Bottom() - kSkinBarFullLeft.Y};
constexpr Rect kRegions[] = {kButtonBlock,  kToolbarStrip,    kProgressStrip,
                             kBarBlock,     SkinFrameArea(0), SkinFrameArea(330),
                             kSkinGlassArm, kSkinGlassArmLit};

constexpr bool AllApart() {
  constexpr int n = sizeof(kRegions) / sizeof(kRegions[0]);
  for (int i = 0; i < n; ++i) {
    if (!Inside(kRegions[i], kSkinBounds)) return false;
    for (int j = i + 1; j < n; ++j) {
      if (!Intersect(kRegions[i], kRegions[j]).IsEmpty()) return false;
    }
  }
  return true;
}

constexpr bool GlassButtonsApart() {
  const Rect buttons[] = {kSkinGlassZoom2OnArm, kSkinGlassZoom3OnArm, kSkinGlassCloseOnArm,
                          kSkinGlassGripSquare};
  const Rect arm{0, 0, kSkinGlassArmW, kSkinGlassArmH};
  for (int i = 0; i < 4; ++i) {
    if (!Inside(buttons[i], arm)) return false;
    for (int j = i + 1; j < 4; ++j) {
      if (!Intersect(buttons[i], buttons[j]).IsEmpty()) return false;
    }
  }
  return true;
}

static_assert(AllApart(), "skin regions overlap or leave the atlas");
static_assert(GlassButtonsApart(), "glass buttons overlap or leave the arm");
static_assert(Inside(kSkinCloseA, SkinFrameArea(kSkinFrameSetAX)));
static_assert(Inside(kSkinCloseB, SkinFrameArea(kSkinFrameSetBX)));
static_assert(Intersect(kSkinCloseA, kSkinFrameA.LeftSide).IsEmpty() &&
              Intersect(kSkinCloseA, kSkinFrameA.RightSide).IsEmpty());
static_assert(SkinPointOnGlassGrip(155, 28) && SkinPointOnGlassGrip(142, 28) &&
              !SkinPointOnGlassGrip(142, 27) && !SkinPointOnGlassGrip(141, 28));

}  // namespace skin_layout_check

}  // namespace orvik
