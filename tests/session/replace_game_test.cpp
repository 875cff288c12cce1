// The game in play replaced by an opened one, in one exchange.
#include <gtest/gtest.h>

#include "session/open_game.h"

namespace orvik {
namespace {

ImageBuffer Filled(int32_t w, int32_t h, ColorValue c) {
  ImageBuffer b;
  // A failed allocation is reported but still returns the buffer, so the test goes on and fails on
  // the values.
  EXPECT_TRUE(CreateBuffer(b, w, h));
  FillRect(b, WholeOf(b), c);
  return b;
}

// A game in play as a run leaves it: its own pieces, pictures, sprites and colours, a drag in
// the hand, and window buffers of the screen.
void FillGameInPlay(Game& g) {
  // Every value here differs from the opened game's, so each check below shows which side a field
  // came from.
  g.Model.State.ImageW = 40;
  g.Model.Pieces.resize(3);
  g.Model.SelectionExists = true;
  g.Options.Emboss = EmbossStyle::kWood;
  g.View.PictureBuffer[0] = Filled(40, 30, RGB(1, 2, 3));
  g.View.MaskBuffer[0] = Filled(43, 33, RGB(4, 5, 6));
  g.View.Sprites.resize(3);
  g.View.WindowBuffer[0] = Filled(64, 48, RGB(7, 8, 9));
  g.View.BackBuffer = Filled(64, 48, RGB(7, 8, 9));
  g.View.StarSprite = Filled(120, 23, RGB(255, 255, 255));
  g.View.BoardW = 64;
  g.View.BoardH = 48;
  g.View.ShownBoard = 1;
  g.View.DefaultBackground = RGB(10, 20, 30);
  g.View.WindowColor.fill(RGB(10, 20, 30));
  g.Pointer.Mode = PointerMode::kDraggingGroup;
  g.Pointer.CurrentWindow = 3;
  g.Flags.JigLoaded = true;
  g.Flags.Solved = true;
  g.Flags.Started = true;
  g.Flags.BusyFlag = true;
}

OpenedGame Opened(bool saved) {
  OpenedGame o;
  Game& g = *o.Play;
  g.Model.State.ImageW = 80;
  g.Model.Pieces.resize(12);
  g.Options.Emboss = EmbossStyle::kPaper;
  g.View.PictureBuffer[0] = Filled(80, 60, RGB(50, 50, 50));
  g.View.MaskBuffer[0] = Filled(83, 63, RGB(60, 60, 60));
  g.View.DefaultBackground = RGB(200, 100, 0);
  g.View.WindowColor.fill(RGB(200, 100, 0));
  g.View.BoardW = 800;  // the size the opening asked for; the screen lays the board out
  o.Extras.InfoLines = {"the new picture"};
  o.Extras.Preview = Filled(24, 18, RGB(70, 70, 70));
  o.JigName = "Lake";
  // A saved game carries the path it was saved at; a new game carries the jigsaw it was made from.
  if (saved) {
    o.SavedPath = "/games/Lake.sv1";
  } else {
    o.JigPath = "/jigsaws/Lake.ast";
  }
  return o;
}

TEST(ReplaceGame, TheOpenedGameTakesThePlaceOfTheGameInPlayWhole) {
  struct Case {
    bool Saved;
    std::string Jig, Solve;
    ColorValue Colour;
  };
  const Case cases[] = {
      {false, "/jigsaws/Lake.ast", "", RGB(10, 20, 30)},    // a new game keeps this run's
      {true, "Lake", "/games/Lake.sv1", RGB(200, 100, 0)},  // a saved game brings its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Saved ? "saved game" : "new game");
    Game g;
    FillGameInPlay(g);
    GameExtras extras;
    extras.InfoLines = {"the old picture"};
    FileNames names;
    names.sSolve = "/games/Old.sv1";
    // The raw pixel pointers are kept so the checks can tell buffers that were taken over from
    // buffers that were copied.
    const uint8_t* windowPixels = g.View.WindowBuffer[0].Bits;
    const uint8_t* backPixels = g.View.BackBuffer.Bits;
    OpenedGame opened = Opened(c.Saved);
    const uint8_t* newPicture = opened.Play->View.PictureBuffer[0].Bits;

    // ReplaceGame moves the opened game's model, options and pictures into g, and its extras and
    // names into the run's. It keeps the screen's buffers, the board layout and the run's flags.
    ReplaceGame(g, extras, names, opened);

    EXPECT_EQ(g.Model.PieceCount(), 12);
    EXPECT_EQ(g.Model.State.ImageW, 80);
    EXPECT_FALSE(g.Model.SelectionExists);
    EXPECT_EQ(g.Options.Emboss, EmbossStyle::kPaper);
    EXPECT_EQ(g.View.PictureBuffer[0].Bits, newPicture) << "taken over, not copied";
    EXPECT_EQ(g.View.MaskBuffer[0].Width, 83);
    EXPECT_TRUE(g.View.Sprites.empty()) << "made again from the new pictures";
    EXPECT_EQ(g.View.WindowBuffer[0].Bits, windowPixels) << "the screen's buffers stay";
    EXPECT_EQ(g.View.BackBuffer.Bits, backPixels);
    EXPECT_EQ(g.View.StarSprite.Width, 120);
    // The board stays 64 by 48 even though the opened game asked for 800.
    EXPECT_EQ(g.View.BoardW, 64);
    EXPECT_EQ(g.View.BoardH, 48);
    EXPECT_EQ(g.View.ShownBoard, 1);
    EXPECT_EQ(g.View.DefaultBackground, c.Colour);
    EXPECT_EQ(g.View.WindowColor[5], c.Colour);
    // The drag in hand is dropped, and the pointer goes back to the first window.
    EXPECT_EQ(g.Pointer.Mode, PointerMode::kIdle);
    EXPECT_EQ(g.Pointer.CurrentWindow, 0);
    EXPECT_TRUE(g.Flags.JigLoaded);
    EXPECT_FALSE(g.Flags.Solved);
    EXPECT_TRUE(g.Flags.Started) << "the run's flags stay";
    EXPECT_TRUE(g.Flags.BusyFlag);
    EXPECT_EQ(extras.InfoLines, std::vector<std::string>{"the new picture"});
    EXPECT_EQ(extras.Preview.Width, 24);
    EXPECT_EQ(names.sJigName, "Lake");
    // A new game records its jigsaw path and clears sSolve. A saved game records the jigsaw's name
    // and its own saved path.
    EXPECT_EQ(names.sJig, c.Jig);
    EXPECT_EQ(names.sSolve, c.Solve);
    EXPECT_EQ(opened.Play, nullptr) << "the old game is freed at once";
    // The extras were moved out, leaving the opened game's empty.
    EXPECT_TRUE(opened.Extras.InfoLines.empty());
  }
}

}  // namespace
}  // namespace orvik
