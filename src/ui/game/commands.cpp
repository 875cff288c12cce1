/*
 * Builds the command table at compile time: each E wraps one CommandInfo, its chained setters fill
 * the optional fields, and E's conversion turns each into an element of kTable. A static_assert
 * checks that the entries stand in the order of Command, which lets InfoOf index the table by a
 * command's value. Pocket numbers map to commands and toolbar buttons by an offset from the first
 * pocket, and a pocket's context-menu commands map to item names through a small array.
 */
#include "game/commands.h"

namespace orvik {

namespace {

using C = Command;
using M = MenuId;
using T = ToolId;

// An entry of the table, with what it has beyond its item and menu.
class E {
 public:
  // Fields left unset keep CommandInfo's defaults: no submenu, no separator, not checkable, no
  // toolbar button, no keys.
  constexpr E(Command id, const char* item, MenuId menu) {
    info_.Id = id;
    info_.Item = item;
    info_.Menu = menu;
  }
  // Each setter returns the entry itself, so calls chain, and stays constexpr so the whole table
  // is built at compile time.
  constexpr E& Opens(MenuId menu) {
    info_.Opens = menu;
    return *this;
  }
  constexpr E& Separated() {
    info_.SeparatorAbove = true;
    return *this;
  }
  constexpr E& Checkable() {
    info_.Checkable = true;
    return *this;
  }
  constexpr E& Tool(ToolId tool) {
    info_.Tool = tool;
    return *this;
  }
  // The second key defaults to the empty combination, so most commands get one key; redo gets both
  // Ctrl+Shift+Z and Ctrl+Y.
  constexpr E& Keys(QKeyCombination first, QKeyCombination second = {}) {
    info_.Keys = {first, second};
    return *this;
  }
  // The implicit conversion lets each E in the braced list become a CommandInfo of the array.
  constexpr operator CommandInfo() const { return info_; }

 private:
  CommandInfo info_;
};

// Undo and redo answer their keys in every window of the game, pockets included.
constexpr std::array<CommandInfo, kCommandCount> kTable{
    E(C::kFile, "MI_File", M::kMain).Opens(M::kFile),
    E(C::kFileOpen, "MI_FileOpen", M::kFile).Tool(T::kOpen),
    E(C::kFileNewFromPicture, "MI_FileNewFromPicture", M::kFile),
    E(C::kFileSave, "MI_FileSave", M::kFile).Tool(T::kSave),
    E(C::kFileSaveAs, "MI_FileSaveAs", M::kFile),
    E(C::kFileSaveImage, "MI_FileSaveImage", M::kFile),
    E(C::kFileDownload, "MI_FileDownload", M::kFile).Tool(T::kDownload),
    E(C::kGame, "MI_Game", M::kMain).Opens(M::kGame),
    E(C::kGameUndo, "MI_GameUndo", M::kGame).Keys(QKeyCombination(Qt::CTRL | Qt::Key_Z)),
    E(C::kGameRedo, "MI_GameRedo", M::kGame)
        .Keys(QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
              QKeyCombination(Qt::CTRL | Qt::Key_Y)),
    E(C::kGameWin1, "MI_GameWin1", M::kGame).Separated().Checkable().Tool(T::kBoard1),
    E(C::kGameWin2, "MI_GameWin2", M::kGame).Checkable().Tool(T::kBoard2),
    E(C::kGameThumb, "MI_GameThumb", M::kGame).Separated().Checkable().Tool(T::kThumbnail),
    E(C::kGameBkg, "MI_GameBkg", M::kGame).Tool(T::kBackground),
    E(C::kGameInfo, "MI_GameInfo", M::kGame).Tool(T::kInfo),
    E(C::kGameArrange, "MI_GameArrange", M::kGame).Separated().Tool(T::kArrange),
    E(C::kGameFindLost, "MI_GameFindLost", M::kGame),
    E(C::kGameSortEdges, "MI_GameSortEdges", M::kGame),
    E(C::kGameGlass, "MI_GameGlass", M::kGame).Separated().Checkable().Tool(T::kGlass),
    E(C::kPockets, "MI_Pockets", M::kMain).Opens(M::kPockets),
    E(C::kPocketsPocket1, "MI_PocketsPocket1", M::kPockets).Checkable().Tool(T::kPocket1),
    E(C::kPocketsPocket2, "MI_PocketsPocket2", M::kPockets).Checkable().Tool(T::kPocket2),
    E(C::kPocketsPocket3, "MI_PocketsPocket3", M::kPockets).Checkable().Tool(T::kPocket3),
    E(C::kPocketsPocket4, "MI_PocketsPocket4", M::kPockets).Checkable().Tool(T::kPocket4),
    E(C::kPocketsTile, "MI_PocketsTile", M::kPockets).Separated(),
    E(C::kPocketsCascade, "MI_PocketsCascade", M::kPockets),
    E(C::kOptions, "MI_Options", M::kMain),
    E(C::kHelp, "MI_Help", M::kMain).Opens(M::kHelp),
    E(C::kHelpCont, "MI_HelpCont", M::kHelp).Tool(T::kHelp),
    E(C::kHelpQuick, "MI_HelpQuick", M::kHelp),
    E(C::kHelpHomePage, "MI_HelpHomePage", M::kHelp).Separated(),
    E(C::kHelpProductHomePage, "MI_HelpProductHomePage", M::kHelp),
    E(C::kHelpReport, "MI_HelpReport", M::kHelp),
    E(C::kHelpCredits, "MI_HelpCredits", M::kHelp).Separated(),
    E(C::kHelpAbout, "MI_HelpAbout", M::kHelp),
    E(C::kFullScreen, "MI_FullScreen", M::kMain).Separated().Checkable(),
    E(C::kMin, "MI_Min", M::kMain),
    E(C::kExit, "MI_Exit", M::kMain),
    E(C::kContextBkg, "MI_ContextBkg", M::kBoard),
    E(C::kContextSelectAll, "MI_ContextSelectAll", M::kBoard),
    E(C::kContextSortEdges, "MI_ContextSortEdges", M::kBoard).Separated(),
    E(C::kContextHint, "MI_ContextHint", M::kPiece),
};

// Runs at compile time: if kGameUndo's entry stood before kGame, kTable[7].Id would be 8 and this
// returns false. An entry left out leaves a value-initialized element whose Id is kFile (0), which
// fails at any index past zero, so passing also means each command is listed exactly once.
constexpr bool InCommandOrder() {
  for (int i = 0; i < kCommandCount; ++i) {
    if (static_cast<int>(kTable[i].Id) != i) return false;
  }
  return true;
}
static_assert(InCommandOrder(), "the table lists the commands in their order");

}  // namespace

const std::array<CommandInfo, kCommandCount>& CommandTable() {
  return kTable;
}

Command PocketCommand(int k) {
  // k must be 0..3: 0 gives kPocketsPocket1 and 3 gives kPocketsPocket4, as the four stand next to
  // each other in Command.
  return static_cast<Command>(static_cast<int>(Command::kPocketsPocket1) + k);
}

ToolId PocketTool(int k) {
  // The same offset from ToolId::kPocket1.
  return static_cast<ToolId>(static_cast<int>(ToolId::kPocket1) + k);
}

const char* PocketMenuItem(PocketMenuCommand c) {
  static constexpr const char* kItems[kPocketMenuCommandCount] = {
      "MI_ContextBkg", "MI_ContextSelectAll", "MI_ContextTile", "MI_ContextCascade",
      "MI_ContextSortEdges"};
  // Indexed by the enum's value, so kItems follows PocketMenuCommand's order: kBackground 0 gives
  // "MI_ContextBkg", kSortEdges 4 gives "MI_ContextSortEdges".
  return kItems[static_cast<int>(c)];
}

}  // namespace orvik
