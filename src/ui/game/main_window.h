// The main window: the skinned toolbar, the board in a scroll box (two board pictures, one
// shown at a time), the main menu popped from the toolbar's first button, the board's context
// menu, full-screen mode, and the layout of the board area for the screen.
#pragma once

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "board/game.h"
#include "game/board_image.h"
#include "game/commands.h"
#include "game/toolbar.h"

namespace orvik {

// What the desktop leaves for windows, and how large a window's frame is there.
struct WorkArea {
  QRect Area;        // the screen less panels and docks
  QSize Screen;      // the whole screen
  int CaptionH = 0;  // the title bar a window manager adds
  int FrameW = 0;    // the frame on each side
};

class TF_Main : public QWidget {
  Q_OBJECT
 public:
  TF_Main(const Skin& skin, Game& game, QWidget* parent = nullptr);

  Toolbar& ToolBar() { return *toolbar_; }
  QScrollArea& ScrollBox() { return *ScrollBox1; }
  BoardImage& Board(int w) { return w == kFirstBoard ? *I_Win1 : *I_Win2; }
  // The menu item of a command (never null: the menus are built from the command table).
  QAction* Action(Command command) const { return actions_[static_cast<int>(command)]; }
  QMenu& MainMenu() { return *PM_Menu; }
  QMenu& ContextMenu() { return *PM_Context; }
  // A piece's own menu (the hint).
  QMenu& PieceMenu() { return *PM_Piece; }
  // The four recent-file items, tags 100 to 103, and the separator above them.
  QAction* RecentItem(int i) const { return recent_[i]; }
  QAction* RecentSeparator() const { return recentSeparator_; }

  // Game commands on or off (the no-game and game-loaded states).
  void SetGameCommands(bool on, bool singleMainWindow);
  // A menu item and its toolbar button on or off together.
  void EnableCommand(Command command, bool enabled);
  void SetArrangeEnabled(bool enabled);

  void SetFullScreen(bool on);
  bool FullScreen() const { return fullScreen_; }

  const WorkArea& Work() const { return work_; }
  void ReadWorkArea();
  // The screen's size or work area changed (or the window went to another screen): a
  // full-screen window takes the whole screen again, any other is laid out anew.
  void ScreenChanged();

  // The part of the board the window can show: the screen in full-screen mode, else the work
  // area less the window's frame, title and toolbar.
  Size VisibleArea() const;
  // The same in screen pixels: the board's unit.
  Size VisiblePixels() const;
  // The board a picture of imageW x imageH gets: the visible area, or the picture if larger.
  Size BoardSizeFor(int32_t imageW, int32_t imageH) const;
  // Bitmaps and board size for the screen and the game's picture; the scroll range follows.
  // True when the window buffers were made anew (empty: the caller draws them).
  bool LayoutBoardArea();
  // The board picture w shown, the other hidden; the menu's check marks and the toolbar's
  // toggles follow.
  void ShowBoardImage(int w);
  int ShownBoard() const { return I_Win2->isVisible() ? kSecondBoard : kFirstBoard; }

  // Called when the window changed size or screen: the program lays out the board again.
  std::function<void()> OnResized;
  // A close request: true lets the window close.
  std::function<bool()> OnCloseRequest;
  std::function<void()> OnSpace;
  std::function<void()> OnHelpKey;
  std::function<void()> OnMoved;
  // The window system made this the active window.
  std::function<void()> OnActivated;
  // Local files dropped on the window, one or several.
  std::function<void(const std::vector<std::string>& paths)> OnFilesDropped;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void LayoutToolbar();
  void WatchScreens();

  Game& game_;
  Toolbar* toolbar_;
  QScrollArea* ScrollBox1;
  QWidget* boardArea_;
  BoardImage* I_Win1;
  BoardImage* I_Win2;
  QMenu* PM_Menu;
  QMenu* PM_Context;
  QMenu* PM_Piece;
  std::array<QAction*, kCommandCount> actions_{};
  std::array<QAction*, 4> recent_{};
  QAction* recentSeparator_ = nullptr;
  bool fullScreen_ = false;
  bool shrinking_ = false;  // the layout itself resizes the window
  bool watchingWindow_ = false;
  bool wasMaximized_ = false;  // before full-screen mode
  WorkArea work_;
};

}  // namespace orvik
