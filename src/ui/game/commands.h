// Every command of the main window's menus as one value, and one table from a command to its
// menu item (whose object name is also its language key), the menu it sits in, its toolbar
// button and its keys. The main window builds its menus from the table; the program connects
// each command once.
#pragma once

#include <QKeyCombination>
#include <array>
#include <optional>

#include "game/toolbar.h"

namespace orvik {

enum class Command : int {
  // The main menu and its submenus, in their order.
  kFile,
  kFileOpen,
  kFileNewFromPicture,
  kFileSave,
  kFileSaveAs,
  kFileSaveImage,
  kFileDownload,
  kGame,
  kGameUndo,
  kGameRedo,
  kGameWin1,
  kGameWin2,
  kGameThumb,
  kGameBkg,
  kGameInfo,
  kGameArrange,
  kGameFindLost,
  kGameSortEdges,
  kGameGlass,
  kPockets,
  kPocketsPocket1,
  kPocketsPocket2,
  kPocketsPocket3,
  kPocketsPocket4,
  kPocketsTile,
  kPocketsCascade,
  kOptions,
  kHelp,
  kHelpCont,
  kHelpQuick,
  kHelpHomePage,
  kHelpProductHomePage,
  kHelpReport,
  kHelpCredits,
  kHelpAbout,
  kFullScreen,
  kMin,
  kExit,
  // The board's context menu.
  kContextBkg,
  kContextSelectAll,
  kContextSortEdges,
  // A piece's own menu.
  kContextHint,
};
inline constexpr int kCommandCount = static_cast<int>(Command::kContextHint) + 1;

// The menus of the main window.
enum class MenuId : int { kMain, kFile, kGame, kPockets, kHelp, kBoard, kPiece };
inline constexpr int kMenuCount = 7;

struct CommandInfo {
  Command Id;
  const char* Item;             // the menu item's object name and language key
  MenuId Menu;                  // the menu it sits in
  std::optional<MenuId> Opens;  // the submenu it opens
  bool SeparatorAbove = false;
  bool Checkable = false;
  std::optional<ToolId> Tool;             // the toolbar button that runs it too
  std::array<QKeyCombination, 2> Keys{};  // Key_unknown: none
};

// The table, one entry per command in the order of Command: walking it in order lays out
// every menu.
const std::array<CommandInfo, kCommandCount>& CommandTable();
inline const CommandInfo& InfoOf(Command c) {
  return CommandTable()[static_cast<size_t>(c)];
}

// The pocket of number k (0..3) in the Pockets menu, and its toolbar button.
Command PocketCommand(int k);
ToolId PocketTool(int k);

// The commands of a pocket's own context menu, with their items' names.
enum class PocketMenuCommand : int { kBackground, kSelectAll, kTile, kCascade, kSortEdges };
inline constexpr int kPocketMenuCommandCount = 5;
const char* PocketMenuItem(PocketMenuCommand c);

}  // namespace orvik
