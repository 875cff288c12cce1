#include "program/game_session.h"

#include <QFileDialog>
#include <future>

#include "board/board_bounds.h"
#include "board/draw.h"
#include "board/play.h"
#include "board/selection.h"
#include "browser/browser.h"
#include "core/file_bytes.h"
#include "core/text.h"
#include "cutter/picture_shapes.h"
#include "formats/saved_game.h"
#include "game/finish_dialog.h"
#include "game/image_info.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/quick_help.h"
#include "game/solved_image.h"
#include "game/thumbnail_window.h"
#include "jigsaws/browser_rules.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "program/app_host.h"
#include "program/play_helps.h"
#include "program/program_settings.h"

namespace orvik {

GameSession::GameSession(ProgramState& state, GameWindows& windows, ProgramSettings& settings,
                         PlayHelps& helps)
    : state_(state),
      game_(state.Play),
      names_(state.Names),
      w_(windows),
      settings_(settings),
      helps_(helps) {
  T_AutoSave = new QTimer(this);
  T_AutoSave->setObjectName("T_AutoSave");
  T_AutoSave->setInterval(5000);
  connect(T_AutoSave, &QTimer::timeout, this, &GameSession::AutoSaveTick);
  w_.Host->OnSolved = [this] { PuzzleSolved(); };
  w_.Main->OnResized = [this] { Resized(); };
}

bool GameSession::QuerySaveChanges() {
  if (!game_.Flags.ModifiedSinceSave) return true;
  BusyScope busy(game_.Flags);
  const MsgResult answer =
      ShowMessageBox(w_.Main, GetLangText(LangSection::kMainForm, "Q_SaveChanges"),
                     MsgIcon::kQuestion, MsgButtons::kYesNoCancel);
  if (answer == MsgResult::kNo) return true;
  if (answer != MsgResult::kYes) return false;
  // Saving never goes to the automatic save's file: that is Save As.
  if (SameIgnoringCase(names_.sSolve, names_.AutoSaveFile)) names_.sSolve.clear();
  // A save that failed (its message shown) keeps the game: going on would lose the changes.
  if (!names_.sSolve.empty()) return SaveGameTo(names_.sSolve, SaveKind::kManual);
  return SaveAsCommand();
}

// ---- Opening

void GameSession::OpenFile(const std::string& requested, bool direct) {
  if (!QuerySaveChanges()) return;
  // A name that differs from the file's only in case still finds it, as it always has.
  const std::string path = requested.empty() ? requested : ResolveFileInFolder(requested);
  if (direct && FileExists(path) && SameIgnoringCase(ExtensionOf(path), names_.SaveExt) &&
      ReadSelection(path)) {
    StartGame(path);
    return;
  }
  std::string selected = path;
  if (selected.empty()) selected = names_.sSolve.empty() ? names_.sJig : names_.sSolve;
  TF_DirViewOrvik& browser = *w_.Browser;
  browser.BrowserMode = BrowserModes::kOpen;
  browser.SelectedPath = selected;
  // Fit to screen fits the picture into what the main window shows of the board.
  const Size fit = w_.Main->VisiblePixels();
  browser.FitArea = QSize(fit.W, fit.H);
  BusyScope busy(game_.Flags);
  if (browser.exec() == QDialog::Accepted) StartGame(browser.SelectedPath);
}

bool GameSession::OpenSavedGame(const std::string& path) {
  return QuerySaveChanges() && ReadSelection(path) && StartGame(path);
}

bool GameSession::ReadSelection(const std::string& path) {
  auto header = ReadSavedGameHeader(path);
  if (!header) return false;
  TF_DirViewOrvik& browser = *w_.Browser;
  browser.Records.BrowserSelection = header->State;
  browser.SavedJigName = header->JigName;
  names_.SavedJigName = header->JigName;
  CopyFromBitmap(browser.PreviewBuffer, ViewOf(header->Preview));
  return true;
}

bool GameSession::StartGame(const std::string& path) {
  // The progress steps let events run: no auto-save of the old game may start among them.
  BusyScope busy(game_.Flags);
  const bool savedGame = SameIgnoringCase(ExtensionOf(path), names_.SaveExt);
  const TF_DirViewOrvik& browser = *w_.Browser;
  const JigsawState& selection = browser.Records.BrowserSelection;
  auto boardSize = [this](int32_t w, int32_t h) { return w_.Main->BoardSizeFor(w, h); };
  Result<OpenedGame> opened = Error{ErrorCode::kOpenFailed, path};
  if (savedGame) {
    auto header = ReadSavedGameHeader(path);
    if (!header) {
      opened = header.error();
    } else {
      opened = LoadSavedGame(path, *header, game_.Options, boardSize, *w_.Host);
    }
  } else {
    // The artistic style's picture shapes, read for this cut. A file of another kind is
    // reported and the cut goes on with ordinary pieces; without the file there are none.
    std::vector<PictureShape> shapes;
    if (selection.ShapeStyle == ShapeKind::kArtistic && FileExists(names_.ShapesFile)) {
      if (auto loaded = LoadPictureShapes(names_.ShapesFile)) {
        shapes = std::move(*loaded);
      } else {
        ShowMessageBox(w_.Main, loaded.error().Message, MsgIcon::kExclamation);
      }
    }
    opened = CutJigsaw(path, selection, browser.PreviewBuffer, game_.Options, boardSize, state_.Rng,
                       *w_.Host, &shapes);
  }
  if (!opened) {
    // The game in play, if any, stays as it was.
    ShowMessageBox(w_.Main, opened.error().Message, MsgIcon::kExclamation);
    return false;
  }
  ReplaceGame(game_, state_.Extras, names_, *opened);
  // The board for this picture on this screen. The board windows' buffers of the last game are
  // kept when they have the size this one needs (the redraw below covers them): fresh ones
  // would cost the system a pass over every page.
  GameView& view = game_.View;
  // A new back buffer's pages are made on the other core while this one draws the game: the
  // first drag then does not wait for the system to clear them.
  std::future<void> backReady;
  if (w_.Main->LayoutBoardArea()) {
    backReady = std::async(std::launch::async,
                           [&back = view.BackBuffer] { FillRect(back, WholeOf(back), 0); });
  }
  // The pockets start empty and closed; a saved game brings back its own.
  for (int k = 0; k < kPocketCount; ++k) w_.Pockets->ResetPocket(k);
  if (savedGame) w_.Pockets->Restore(opened->Stored.Pockets);
  TF_Small& thumb = *w_.Thumbnail;
  const bool thumbShown = thumb.isVisible();
  thumb.hide();
  if (!thumb.SetupThumbnail(view.PictureBuffer[0])) {
    ShowMessageBox(w_.Main, path + ": not enough memory for the thumbnail", MsgIcon::kExclamation);
  }
  if (savedGame) {
    for (int w = 0; w < kWindowCount; ++w) {
      if (view.WindowBuffer[w].Width > 0) FindLost(game_, *w_.Host, w, LostSearch::kThorough);
    }
  }
  AfterGameStarted(path);
  if (thumbShown) thumb.show();
  w_.Host->RefreshGlass();
  if (backReady.valid()) backReady.get();
  return true;
}

void GameSession::AfterGameStarted(const std::string& path) {
  settings_.AddRecentFile(path);
  ShowBoardWindow(game_, *w_.Host, kFirstBoard);
  for (int w = 0; w < kWindowCount; ++w) {
    SetWindowColor(game_, *w_.Host, w, game_.View.WindowColor[w]);
  }
  game_.Pointer = PointerState{};
  game_.Flags.Solved = false;
  w_.Main->Action(Command::kFileSaveImage)->setEnabled(false);
  w_.Main->SetArrangeEnabled(false);
  w_.Main->SetGameCommands(true, game_.Options.Controls.SingleMainWindow != 0);
  w_.Info->SetGame(&state_.Extras.Preview, state_.Extras.InfoLines);
  w_.QuickHelp->ShowControls(game_.Options.Controls);
  game_.Flags.ModifiedSinceSave = false;
  game_.Flags.ModifiedSinceAutoSave = false;
  lastAutoSave_ = state_.Clock();
  T_AutoSave->start();
  helps_.ResetHistory();
  helps_.StartPlayClock();
}

// ---- Saving

bool GameSession::SaveGameTo(const std::string& path, SaveKind kind) {
  BusyScope busy(game_.Flags);
  PlayState play;
  play.BoardW = game_.View.BoardW;
  play.BoardH = game_.View.BoardH;
  play.DefaultBackground = game_.View.DefaultBackground;
  play.WindowColor = game_.View.WindowColor;
  play.Controls = game_.Options.Controls;
  play.Pockets = w_.Pockets->Records();
  const GameToSave what{game_.Model.State,
                        names_.sJigName,
                        state_.Extras.Preview,
                        game_.View.PictureBuffer[0],
                        game_.View.MaskBuffer[0],
                        state_.Extras.InfoLines,
                        play,
                        game_.Model.Pieces};
  const SaveLocations files{names_.SaveTempFile, names_.AutoSaveFile};
  auto saved = SaveGame(path, what, files, kind, *w_.Host);
  if (!saved) {
    ShowMessageBox(w_.Main, saved.error().Message, MsgIcon::kExclamation);
    return false;
  }
  game_.Flags.ModifiedSinceAutoSave = false;
  if (kind == SaveKind::kManual) game_.Flags.ModifiedSinceSave = false;
  helps_.KeepPlayTime(path);
  return true;
}

void GameSession::SaveCommand() {
  if (!game_.Flags.JigLoaded) return;
  BusyScope busy(game_.Flags);
  ClearSelectionIfAny(game_, *w_.Host);
  if (SameIgnoringCase(names_.sSolve, names_.AutoSaveFile)) names_.sSolve.clear();
  if (!names_.sSolve.empty()) {
    SaveGameTo(names_.sSolve, SaveKind::kManual);
  } else {
    SaveAsCommand();
  }
  settings_.AddRecentFile(names_.sSolve);
}

bool GameSession::SaveAsCommand() {
  if (!game_.Flags.JigLoaded) return false;
  TF_DirViewOrvik& browser = *w_.Browser;
  browser.BrowserMode = BrowserModes::kSave;
  browser.SelectedPath = names_.sSolve;
  browser.CurrentGame = {game_.Model.State.TotalTileNum, &state_.Extras.Preview};
  const bool chosen = browser.exec() == QDialog::Accepted;
  browser.BrowserMode = BrowserModes::kOpen;
  if (!chosen) return false;
  names_.sSolve = browser.SelectedPath;
  return SaveGameTo(names_.sSolve, SaveKind::kManual);
}

void GameSession::AutoSaveTick() {
  const Settings& settings = state_.Current;
  AutoSaveCheck c;
  c.JigLoaded = game_.Flags.JigLoaded;
  c.Enabled = settings.AutoSaveEnabled;
  c.ModifiedSinceAutoSave = game_.Flags.ModifiedSinceAutoSave;
  c.BusyFlag = game_.Flags.BusyFlag;
  c.SecondsSinceLastAutoSave = state_.Clock() - lastAutoSave_;
  c.IntervalSeconds = settings.AutoSaveMinutes * 60.0;
  c.SaveTempFileExists = FileExists(names_.SaveTempFile);
  if (!AutoSaveDue(c)) return;
  lastAutoSave_ = state_.Clock();
  SaveGameTo(names_.AutoSaveFile, SaveKind::kAuto);
}

// ---- The end of a puzzle

void GameSession::PuzzleSolved() {
  w_.Main->Action(Command::kFileSaveImage)->setEnabled(true);
  // The clock stops with the last join; a finished picture has nothing left to undo.
  const std::vector<QString> timeLines = helps_.FinishTimeLines();
  helps_.ResetHistory();
  // The dialog waits for the mouse handler that solved the puzzle to finish.
  QTimer::singleShot(0, this, [this, timeLines] {
    bool save = false;
    {
      BusyScope busy(game_.Flags);
      save = ShowFinish(w_.Main, timeLines);
    }
    if (save) SaveSolvedImageCommand();
  });
}

void GameSession::SaveSolvedImageCommand() {
  if (!game_.Flags.JigLoaded || !game_.Flags.Solved) return;
  BusyScope busy(game_.Flags);
  const std::string suggested = names_.PicturesDir + names_.sJigName + ".bmp";
  std::string path;
  if (AskSolvedImagePath) {
    path = AskSolvedImagePath(suggested);
  } else {
    // The dialog adds ".bmp" itself, so that it asks before replacing the file really written.
    const QString title =
        QString::fromStdString(GetLangText(LangSection::kMainForm, "SD_SaveImage"));
    QFileDialog ask(w_.Main, title, QString::fromStdString(suggested), "Bitmap (*.bmp)");
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setDefaultSuffix("bmp");
    if (ask.exec() == QDialog::Accepted && !ask.selectedFiles().isEmpty()) {
      path = ask.selectedFiles().front().toStdString();
    }
  }
  if (path.empty()) return;
  SolvedImageFacts facts;
  facts.InfoLines = state_.Extras.InfoLines;
  facts.Pieces = game_.Model.State.TotalTileNum;
  facts.Border = game_.Model.State.BorderStyle == BorderKind::kFrame;
  facts.Rotate = game_.Model.State.Rotate == 1;
  if (auto saved = SaveSolvedImage(path, game_.View.PictureBuffer[0], facts); !saved) {
    ShowMessageBox(w_.Main, saved.error().Message, MsgIcon::kExclamation);
  }
}

// ---- The board follows the window

void GameSession::Resized() {
  if (!game_.Flags.Started || w_.Main == nullptr) return;
  const int32_t oldW = game_.View.BoardW, oldH = game_.View.BoardH;
  w_.Main->ReadWorkArea();
  const bool fresh = w_.Main->LayoutBoardArea();
  if (!game_.Flags.JigLoaded) return;
  if (oldW == game_.View.BoardW && oldH == game_.View.BoardH) {
    // New buffers (another screen) show the pieces again; otherwise nothing changed.
    if (fresh) {
      for (int w = 0; w < kBoardWindowCount; ++w) RedrawWindow(game_, *w_.Host, w);
    }
    return;
  }
  for (int w = 0; w < kBoardWindowCount; ++w) RescaleBoardWindow(game_, w, oldW, oldH);
  w_.Pockets->BoardResized();
  for (int w = 0; w < kWindowCount; ++w) {
    if (game_.View.WindowBuffer[w].Width == 0) continue;
    if (!FindLost(game_, *w_.Host, w, LostSearch::kThorough)) RedrawWindow(game_, *w_.Host, w);
  }
  // The steps' places belong to the old board size (groups moved apart by their middles, so
  // they cannot be scaled with them), and the pieces brought back are no step to undo.
  helps_.ResetHistory();
}

}  // namespace orvik
