#include "game/commands.h"

namespace orvik {

namespace {

using C = Command;
using M = MenuId;
using T = ToolId;

constexpr QKeyCombination kNoKey{};

// Undo and redo answer their keys in every window of the game, pockets included.
constexpr std::array<CommandInfo, kCommandCount> kTable{{
    {C::kFile, "MI_File", M::kMain, M::kFile},
    {C::kFileOpen, "MI_FileOpen", M::kFile, {}, false, false, T::kOpen},
    {C::kFileNewFromPicture, "MI_FileNewFromPicture", M::kFile},
    {C::kFileSave, "MI_FileSave", M::kFile, {}, false, false, T::kSave},
    {C::kFileSaveAs, "MI_FileSaveAs", M::kFile},
    {C::kFileSaveImage, "MI_FileSaveImage", M::kFile},
    {C::kFileDownload, "MI_FileDownload", M::kFile, {}, false, false, T::kDownload},
    {C::kGame, "MI_Game", M::kMain, M::kGame},
    {C::kGameUndo,
     "MI_GameUndo",
     M::kGame,
     {},
     false,
     false,
     {},
     {QKeyCombination(Qt::CTRL | Qt::Key_Z), kNoKey}},
    {C::kGameRedo,
     "MI_GameRedo",
     M::kGame,
     {},
     false,
     false,
     {},
     {QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeyCombination(Qt::CTRL | Qt::Key_Y)}},
    {C::kGameWin1, "MI_GameWin1", M::kGame, {}, true, true, T::kBoard1},
    {C::kGameWin2, "MI_GameWin2", M::kGame, {}, false, true, T::kBoard2},
    {C::kGameThumb, "MI_GameThumb", M::kGame, {}, true, true, T::kThumbnail},
    {C::kGameBkg, "MI_GameBkg", M::kGame, {}, false, false, T::kBackground},
    {C::kGameInfo, "MI_GameInfo", M::kGame, {}, false, false, T::kInfo},
    {C::kGameArrange, "MI_GameArrange", M::kGame, {}, true, false, T::kArrange},
    {C::kGameFindLost, "MI_GameFindLost", M::kGame},
    {C::kGameSortEdges, "MI_GameSortEdges", M::kGame},
    {C::kGameGlass, "MI_GameGlass", M::kGame, {}, true, true, T::kGlass},
    {C::kPockets, "MI_Pockets", M::kMain, M::kPockets},
    {C::kPocketsPocket1, "MI_PocketsPocket1", M::kPockets, {}, false, true, T::kPocket1},
    {C::kPocketsPocket2, "MI_PocketsPocket2", M::kPockets, {}, false, true, T::kPocket2},
    {C::kPocketsPocket3, "MI_PocketsPocket3", M::kPockets, {}, false, true, T::kPocket3},
    {C::kPocketsPocket4, "MI_PocketsPocket4", M::kPockets, {}, false, true, T::kPocket4},
    {C::kPocketsTile, "MI_PocketsTile", M::kPockets, {}, true},
    {C::kPocketsCascade, "MI_PocketsCascade", M::kPockets},
    {C::kOptions, "MI_Options", M::kMain},
    {C::kHelp, "MI_Help", M::kMain, M::kHelp},
    {C::kHelpCont, "MI_HelpCont", M::kHelp, {}, false, false, T::kHelp},
    {C::kHelpQuick, "MI_HelpQuick", M::kHelp},
    {C::kHelpHomePage, "MI_HelpHomePage", M::kHelp, {}, true},
    {C::kHelpProductHomePage, "MI_HelpProductHomePage", M::kHelp},
    {C::kHelpReport, "MI_HelpReport", M::kHelp},
    {C::kHelpCredits, "MI_HelpCredits", M::kHelp, {}, true},
    {C::kHelpAbout, "MI_HelpAbout", M::kHelp},
    {C::kFullScreen, "MI_FullScreen", M::kMain, {}, true, true},
    {C::kMin, "MI_Min", M::kMain},
    {C::kExit, "MI_Exit", M::kMain},
    {C::kContextBkg, "MI_ContextBkg", M::kBoard},
    {C::kContextSelectAll, "MI_ContextSelectAll", M::kBoard},
    {C::kContextSortEdges, "MI_ContextSortEdges", M::kBoard, {}, true},
    {C::kContextHint, "MI_ContextHint", M::kPiece},
}};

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
  return static_cast<Command>(static_cast<int>(Command::kPocketsPocket1) + k);
}

ToolId PocketTool(int k) {
  return static_cast<ToolId>(static_cast<int>(ToolId::kPocket1) + k);
}

const char* PocketMenuItem(PocketMenuCommand c) {
  static constexpr const char* kItems[kPocketMenuCommandCount] = {
      "MI_ContextBkg", "MI_ContextSelectAll", "MI_ContextTile", "MI_ContextCascade",
      "MI_ContextSortEdges"};
  return kItems[static_cast<int>(c)];
}

}  // namespace orvik
