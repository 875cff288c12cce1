/*
 * ProgramCommands connects, when it is built, each command of the main window's menus and toolbar,
 * the recent-file items, the help keys and the pocket menus to handlers. After that, Run sends
 * each command to the handler for its menu. The handlers work on the shared ProgramState and its
 * Game, on the windows in GameWindows, and on the session, imports, settings, helps and links
 * units. Most steps that open a dialog or change the board hold a BusyScope on the game flags and
 * clear any selection first. The commands that are dialogs of their own are also here: options,
 * download, colours, image info, the system report and help topics.
 */
#include "program/program_commands.h"

#include <QColorDialog>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <filesystem>

#include "board/arrange.h"
#include "board/board_bounds.h"
#include "board/draw.h"
#include "board/options_change.h"
#include "board/play.h"
#include "board/selection.h"
#include "browser/browser.h"
#include "browser/download_window.h"
#include "browser/level_page.h"
#include "core/file_bytes.h"
#include "core/text.h"
#include "game/about_window.h"
#include "game/help_window.h"
#include "game/image_info.h"
#include "game/magnifying_glass.h"
#include "game/main_window.h"
#include "game/options_window.h"
#include "game/pocket_set.h"
#include "game/quick_help.h"
#include "game/thumbnail_window.h"
#include "jigsaws/browser_rules.h"
#include "lang/language.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "program/app_host.h"
#include "program/file_imports.h"
#include "program/game_session.h"
#include "program/play_helps.h"
#include "program/program_settings.h"
#include "program/window_links.h"

namespace orvik {
namespace fs = std::filesystem;

namespace {

// The help's contents page.
constexpr char kHelpContents[] = "cont-kesu.htm";

// Reads the keyboard at the moment the command runs. The two sort-edges commands pass this as the
// second argument of SortEdgePieces.
bool ShiftHeld() {
  return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

}  // namespace

// game_ refers to state.Play, so both reach the same game. The std::function callbacks set on the
// windows below keep this pointer, so this object must outlive those windows.
ProgramCommands::ProgramCommands(ProgramState& state, GameWindows& windows, ProgramUnits units)
    : state_(state), game_(state.Play), w_(windows), units_(units) {
  ConnectMenus();
  ConnectPocketMenus();
}

void ProgramCommands::ConnectMenus() {
  TF_Main& main = *w_.Main;
  // For each entry in the table, its menu action and its toolbar button (when the entry has one)
  // both lead to Run with the same command.
  for (const CommandInfo& c : CommandTable()) {
    // The submenus, the hidden credits and the main window's own commands (full screen,
    // minimise, exit) do nothing here.
    if (c.Opens || c.Id == Command::kHelpCredits || c.Id == Command::kFullScreen ||
        c.Id == Command::kMin || c.Id == Command::kExit) {
      continue;
    }
    // The id is copied out of the table entry, so each lambda holds its own command rather than a
    // reference to the loop variable.
    const Command id = c.Id;
    connect(main.Action(id), &QAction::triggered, this, [this, id] { Run(id); });
    if (c.Tool) main.ToolBar().SetAction(*c.Tool, [this, id] { Run(id); });
  }
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    // The recent list is read when the item is clicked, not when it is connected, so the item
    // opens the path now shown in that place. An index past the end of the list does nothing.
    connect(main.RecentItem(i), &QAction::triggered, this, [this, i] {
      const std::vector<std::string>& recent = units_.Settings.RecentFiles();
      if (i < static_cast<int>(recent.size())) units_.Session.OpenFile(recent[i], true);
    });
  }
  // One help-contents callback serves the help key of the main window, the quick help, the
  // thumbnail and every pocket.
  auto contents = [this] { ShowHelpTopic(kHelpContents); };
  main.OnHelpKey = contents;
  w_.QuickHelp->SetHelpCommands(contents, [this](const char* name) { ShowHelpTopic(name); });
  w_.Thumbnail->OnHelpKey = contents;
  for (int k = 0; k < kPocketCount; ++k) w_.Pockets->Pocket(k).OnHelpKey = contents;
  auto topic = [this](const std::string& name) { ShowHelpTopic(name); };
  w_.Options->ShowHelp = topic;
  w_.Download->ShowHelp = topic;
  w_.Browser->ShowHelp = topic;
  // Runs the download window modally and returns its FirstDownloaded path to the browser.
  w_.Browser->ShowDownload = [this] {
    w_.Download->exec();
    return w_.Download->FirstDownloaded;
  };
  // Space is told whether the Game command is enabled at the moment the key is pressed.
  main.OnSpace = [this] {
    KeySpace(game_, *w_.Host, w_.Main->Action(Command::kGame)->isEnabled());
  };
}

void ProgramCommands::ConnectPocketMenus() {
  PocketSet& pockets = *w_.Pockets;
  for (int k = 0; k < kPocketCount; ++k) {
    // A pocket's own menu sorts only that pocket k and never looks at Shift, unlike the Game and
    // context menu commands.
    connect(pockets.Pocket(k).Action(PocketMenuCommand::kSortEdges), &QAction::triggered, this,
            [this, k] { units_.Helps.SortEdgePieces(k, false); });
  }
  // The background is applied only to window w, the window whose menu asked for it.
  pockets.OnChooseBackground = [this](int w) {
    ClearSelectionIfAny(game_, *w_.Host);
    ChooseColour([this, w](ColorValue c) { SetWindowColor(game_, *w_.Host, w, c); });
  };
}

// The command's menu in the table picks the handler. The main, board and piece menus all share
// RunMenuCommand.
void ProgramCommands::Run(Command command) {
  switch (InfoOf(command).Menu) {
    case MenuId::kFile:
      RunFileCommand(command);
      break;
    case MenuId::kGame:
      RunGameCommand(command);
      break;
    case MenuId::kPockets:
      RunPocketsCommand(command);
      break;
    case MenuId::kHelp:
      RunHelpCommand(command);
      break;
    case MenuId::kMain:
    case MenuId::kBoard:
    case MenuId::kPiece:
      RunMenuCommand(command);
      break;
  }
}

void ProgramCommands::RunFileCommand(Command command) {
  switch (command) {
    case Command::kFileOpen: {
      BusyScope busy(game_.Flags);
      // The selection is cleared before another game can replace the board.
      ClearSelectionIfAny(game_, *w_.Host);
      units_.Session.OpenFile("", false);
      break;
    }
    case Command::kFileNewFromPicture:
      units_.Imports.NewJigsawsFromPictures();
      break;
    case Command::kFileSave:
      units_.Session.SaveCommand();
      break;
    case Command::kFileSaveAs: {
      BusyScope busy(game_.Flags);
      ClearSelectionIfAny(game_, *w_.Host);
      units_.Session.SaveAsCommand();
      // The recent list reads sSolve after the save, so a newly chosen name goes to the top. An
      // empty name is ignored by AddRecentFile.
      units_.Settings.AddRecentFile(state_.Names.sSolve);
      break;
    }
    case Command::kFileSaveImage:
      units_.Session.SaveSolvedImageCommand();
      break;
    case Command::kFileDownload:
      DownloadCommand();
      break;
    default:
      break;
  }
}

void ProgramCommands::RunGameCommand(Command command) {
  switch (command) {
    case Command::kGameUndo:
    case Command::kGameRedo:
      // Undo and redo share one entry point: true steps forward through the history, false steps
      // back.
      units_.Helps.StepHistory(command == Command::kGameRedo);
      break;
    case Command::kGameWin1:
    case Command::kGameWin2:
      ShowBoard(command == Command::kGameWin1 ? kFirstBoard : kSecondBoard);
      break;
    case Command::kGameThumb:
      units_.Links.ToggleThumbnail();
      break;
    case Command::kGameBkg:
      ClearSelectionIfAny(game_, *w_.Host);
      // Unlike the context and pocket background commands, this colour goes to every window.
      ChooseColour([this](ColorValue c) { SetAllWindowColors(game_, *w_.Host, c); });
      break;
    case Command::kGameInfo:
      ShowImageInfo();
      break;
    case Command::kGameArrange:
      ArrangeSelection(game_, *w_.Host, state_.Rng);
      break;
    case Command::kGameFindLost:
      FindAllLost();
      break;
    case Command::kGameSortEdges:
      // Passes -1 in place of a pocket index, where a pocket menu passes its own k.
      units_.Helps.SortEdgePieces(-1, ShiftHeld());
      break;
    case Command::kGameGlass:
      // The glass toggles only while a jigsaw is loaded.
      if (game_.Flags.JigLoaded) w_.Glass->ToggleGlass();
      break;
    default:
      break;
  }
}

void ProgramCommands::RunPocketsCommand(Command command) {
  for (int k = 0; k < kPocketCount; ++k) {
    // Each pocket's command is compared in turn, and only the matching pocket is shown or hidden.
    if (command == PocketCommand(k)) w_.Pockets->Toggle(k);
  }
  if (command == Command::kPocketsTile) w_.Pockets->Tile();
  if (command == Command::kPocketsCascade) w_.Pockets->Cascade();
}

void ProgramCommands::RunHelpCommand(Command command) {
  switch (command) {
    case Command::kHelpCont:
      ShowHelpTopic(kHelpContents);
      break;
    case Command::kHelpQuick:
      w_.QuickHelp->show();
      w_.QuickHelp->raise();
      break;
    case Command::kHelpHomePage:
      OpenWithDefaultProgram(state_.Names.MakerSite);
      break;
    case Command::kHelpProductHomePage:
      OpenWithDefaultProgram(state_.Names.MakerSite + "orvik-kesu.htm");
      break;
    case Command::kHelpReport:
      ReportCommand();
      break;
    case Command::kHelpAbout: {
      BusyScope busy(game_.Flags);
      // ExeDir is joined with no separator added, so it must already end in one.
      ShowAbout(w_.Main, state_.Names.ExeDir + "CREDITS");
      break;
    }
    default:  // the credits stay hidden: the About box offers them
      break;
  }
}

void ProgramCommands::RunMenuCommand(Command command) {
  switch (command) {
    case Command::kOptions:
      OptionsCommand();
      break;
    case Command::kContextBkg: {
      ClearSelectionIfAny(game_, *w_.Host);
      const int w = w_.Main->ShownBoard();
      ChooseColour([this, w](ColorValue c) { SetWindowColor(game_, *w_.Host, w, c); });
      break;
    }
    case Command::kContextSelectAll:
      SelectAll(game_, *w_.Host, w_.Main->ShownBoard());
      break;
    case Command::kContextSortEdges:
      units_.Helps.SortEdgePieces(-1, ShiftHeld());
      break;
    case Command::kContextHint:
      units_.Helps.HintForMenuPiece();
      break;
    default:  // the submenus, and full screen, minimise and exit, which the window answers
      break;
  }
}

void ProgramCommands::ShowBoard(int window) {
  ClearSelectionIfAny(game_, *w_.Host);
  ShowBoardWindow(game_, *w_.Host, window);
}

void ProgramCommands::FindAllLost() {
  BusyScope busy(game_.Flags);
  for (int w = 0; w < kWindowCount; ++w) {
    // Only windows whose buffer has a positive width are searched. The thorough search is used for
    // each of them.
    if (game_.View.WindowBuffer[w].Width > 0) FindLost(game_, *w_.Host, w, LostSearch::kThorough);
  }
  w_.Host->RefreshGlass();
}

// The colour dialog opens only while a jigsaw is loaded. The answer is -1 when cancelled, and
// apply runs only for a colour of 0 or more.
void ProgramCommands::ChooseColour(const std::function<void(ColorValue)>& apply) {
  if (!game_.Flags.JigLoaded) return;
  BusyScope busy(game_.Flags);
  ColorValue colour = -1;
  if (AskColour) {
    colour = AskColour(game_.View.DefaultBackground);
  } else {
    QColorDialog::setCustomColor(0, QColor(0x98, 0x98, 0x98));
    const ColorValue c = game_.View.DefaultBackground;
    // A ColorValue keeps red in its low byte, green in the next byte and blue from bit 16. For
    // example, 0x302010 gives red 0x10, green 0x20 and blue 0x30.
    const QColor chosen =
        QColorDialog::getColor(QColor(c & 0xFF, (c >> 8) & 0xFF, c >> 16), w_.Main);
    if (chosen.isValid()) colour = RGB(chosen.red(), chosen.green(), chosen.blue());
  }
  if (colour >= 0) apply(colour);
  // The glass is refreshed even when the dialog was cancelled.
  w_.Host->RefreshGlass();
}

void ProgramCommands::ShowImageInfo() {
  if (!game_.Flags.JigLoaded) return;
  BusyScope busy(game_.Flags);
  const JigsawState& s = game_.Model.State;
  ImageInfoContent c;
  c.Pieces = s.TotalTileNum;
  // One group more than the joins still to make.
  int32_t changes = 0;
  const auto& z = game_.Model.ZOrder;
  // Counts the places where neighbouring ZOrder entries have different keys. Keys 4,4,7,7,9 give
  // 2; an empty list or a list of one entry gives 0.
  for (size_t k = 1; k < z.size(); ++k) changes += z[k].Key != z[k - 1].Key;
  c.Unsolved = changes;
  c.Rotate = s.Rotate == 1;
  c.ShapeName = LevelPage::ShapeStyleName(s.ShapeStyle);
  c.BorderName = QString::fromStdString(GetLangText(LangSection::kLoadSaveForm, "CB_Borders1"));
  c.Border = s.BorderStyle == BorderKind::kFrame;
  const FileNames& names = state_.Names;
  if (!names.sSolve.empty()) c.SavedGameName = FileNameOf(names.sSolve);
  c.JigName = names.sJigName;
  // The helps' clock is ticked before the played seconds are read and turned into text.
  units_.Helps.ClockTick();
  c.PlayTime = QString::fromStdString(units_.Helps.PlayTimeText(units_.Helps.PlayedSeconds()));
  w_.Info->ShowFigures(c);
  // The figures are set before the modal dialog opens.
  w_.Info->exec();
}

ReportFacts ProgramCommands::GatherReportFacts() const {
  ReportFacts f;
  f.Date =
      QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();
  const QString exe = QCoreApplication::applicationFilePath();
  f.ExePath = exe.toStdString();
  const QFileInfo exeInfo(exe);
  if (exeInfo.exists()) {
    // The program file's date is left unset when the file cannot be found.
    f.ExeDate =
        QLocale::system().toString(exeInfo.lastModified(), QLocale::ShortFormat).toStdString();
  }
  // Jigsaw facts and file names go in only while a jigsaw is loaded.
  if (game_.Flags.JigLoaded) {
    const FileNames& names = state_.Names;
    f.Jigsaw = game_.Model.State;
    f.sJig = names.sJig;
    f.sSolve = names.sSolve;
    f.sJigName = names.sJigName;
  }
  if (const QScreen* screen = w_.Main->screen()) {
    // The logical size times the pixel ratio gives device pixels. For example, 1280 by 720 at a
    // ratio of 1.5 reports 1920 by 1080.
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    f.ScreenW = pixels.width();
    f.ScreenH = pixels.height();
    f.BitsPerPixel = screen->depth();
  }
  ReadMachineFacts(f, state_.Names.ExeDir);
  return f;
}

void ProgramCommands::ReportCommand() {
  BusyScope busy(game_.Flags);
  const std::string& file = state_.Names.ReportFile;
  const std::string text = ReportText(ReportLines(GatherReportFacts()));
  // A documents folder that does not exist yet is made, as a file manager would.
  std::error_code ec;
  // A failure here is ignored through ec, because the write that follows reports its own failure.
  fs::create_directories(fs::path(file).parent_path(), ec);
  const auto mainText = [](const char* key) { return GetLangText(LangSection::kMainForm, key); };
  if (!WriteFileBytes(file, Bytes(text.begin(), text.end()))) {
    ShowMessageBox(w_.Main, FormatLangText(mainText("MS_CantWriteReport"), {file}),
                   MsgIcon::kExclamation);
  }
  // The open is tried even when the write failed. In that case both messages can appear, one after
  // the other.
  if (!OpenWithDefaultProgram(file)) {
    ShowMessageBox(w_.Main, FormatLangText(mainText("MS_CantOpenReport"), {file}),
                   MsgIcon::kExclamation);
  }
}

void ProgramCommands::ShowHelpTopic(const std::string& topic) {
  // Without a help file there is nothing to show, and nothing to say about it.
  if (!w_.HelpViewer->ShowTopic(state_.Names.HelpFile, topic)) return;
  // Once a menu that asked for it has closed, the help comes to the front.
  QTimer::singleShot(0, w_.HelpViewer, [this] {
    w_.HelpViewer->raise();
    w_.HelpViewer->activateWindow();
  });
}

// The dialog is filled from the current settings and options. When it is cancelled, nothing is
// changed.
void ProgramCommands::OptionsCommand() {
  BusyScope busy(game_.Flags);
  Settings& settings = state_.Current;
  PlayOptions& options = game_.Options;
  PlayControls& controls = options.Controls;
  OptionChoices preset;
  preset.AutoSaveEnabled = settings.AutoSaveEnabled;
  preset.AutoSaveMinutes = settings.AutoSaveMinutes;
  preset.Sound = options.Sound;
  preset.Emboss = options.Emboss;
  preset.WoodColor = options.WoodColor;
  preset.ShowConj = options.ShowConj;
  preset.Lang = settings.Lang;
  w_.Options->Preset(preset);
  w_.Options->SetPlayControls(controls, true);
  if (w_.Options->exec() != QDialog::Accepted) return;
  const OptionChoices c = w_.Options->Chosen();

  ClearSelectionIfAny(game_, *w_.Host);
  settings.AutoSaveMinutes = c.AutoSaveMinutes;
  settings.AutoSaveEnabled = c.AutoSaveEnabled;
  options.Sound = c.Sound;
  options.ShowConj = c.ShowConj;
  bool redraw = false;
  // SingleMainWindow is an int flag in the controls but a bool in the dialog's choices, so the two
  // are compared as bools.
  if (c.SingleMainWindow != (controls.SingleMainWindow != 0)) {
    controls.SingleMainWindow = c.SingleMainWindow ? 1 : 0;
    if (c.SingleMainWindow && game_.Flags.JigLoaded) {
      ShowBoardWindow(game_, *w_.Host, kFirstBoard);
      BringPiecesToFirstBoard(game_);
      // Steps would put pieces back on the second board, which is gone now.
      units_.Helps.ResetHistory();
      redraw = true;
    }
  }
  // SetGameCommands may set any command's state, so Options is enabled again afterwards to keep
  // this dialog reachable.
  w_.Main->SetGameCommands(game_.Flags.JigLoaded, controls.SingleMainWindow != 0);
  w_.Main->EnableCommand(Command::kOptions, true);
  controls.ClickToDrag = c.ClickToDrag ? 1 : 0;
  // A negative choice leaves that control as it was. Any other choice indexes kControlChoices.
  if (c.RotCWChoice >= 0) controls.RotCW = kControlChoices[c.RotCWChoice];
  if (c.RotCCWChoice >= 0) controls.RotCCW = kControlChoices[c.RotCCWChoice];
  if (c.MoveOWChoice >= 0) controls.MoveOW = kControlChoices[c.MoveOWChoice];
  w_.QuickHelp->ShowControls(controls);
  if (c.Emboss != options.Emboss) {
    const bool rotate = game_.Model.State.Rotate == 1;
    // The progress steps depend on the new emboss and on whether pieces rotate. Progress opens
    // before ChangeEmboss and closes after it.
    w_.Host->ProgressStart(LangSection::kMainForm, "Prog_ChangeEmboss",
                           EmbossChangeSteps(c.Emboss, rotate));
    ChangeEmboss(game_, c.Emboss, *w_.Host);
    w_.Host->ProgressDone();
    redraw = true;
  }
  if (c.WoodColor != options.WoodColor) {
    options.WoodColor = c.WoodColor;
    redraw = true;
  }
  // The language is loaded and the help file is chosen every time the dialog is accepted, even
  // when the language did not change.
  units_.Settings.LoadLanguageNamed(c.Lang);
  units_.Settings.ChooseHelpFile(c.Lang);
  settings.Lang = c.Lang;
  // The windows are drawn only once, after all the changes, and only with a jigsaw loaded.
  if (redraw && game_.Flags.JigLoaded) {
    RedrawAllWindows(game_, *w_.Host);
    w_.Host->RefreshGlass();
  }
}

void ProgramCommands::DownloadCommand() {
  {
    // The busy scope covers only the download window, not the question that follows it.
    BusyScope busy(game_.Flags);
    w_.Download->exec();
  }
  const std::string& first = w_.Download->FirstDownloaded;
  if (first.empty()) return;
  // The first file's extension is replaced by JigExt. For example, "a/b.tmp" becomes "a/b"
  // followed by JigExt. Nothing is offered unless that file exists.
  const std::string jigsaw = WithoutExtension(first) + state_.Names.JigExt;
  if (!FileExists(jigsaw)) return;
  if (ShowMessageBox(w_.Main, GetLangText(LangSection::kDownload, "Q_OpenFirstJigsaw"),
                     MsgIcon::kQuestion, MsgButtons::kYesNo) != MsgResult::kYes) {
    return;
  }
  BusyScope busy(game_.Flags);
  ClearSelectionIfAny(game_, *w_.Host);
  units_.Session.OpenFile(jigsaw, false);
}

}  // namespace orvik
