#include "program/program.h"

#include <QApplication>
#include <QTimer>
#include <filesystem>

#include "browser/browser.h"
#include "browser/download_window.h"
#include "game/about_window.h"
#include "game/help_window.h"
#include "game/image_info.h"
#include "game/magnifying_glass.h"
#include "game/main_window.h"
#include "game/options_window.h"
#include "game/pocket_set.h"
#include "game/progress_window.h"
#include "game/quick_help.h"
#include "game/skin.h"
#include "game/thumbnail_window.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/unpack.h"
#include "lang/language.h"
#include "platform/object_names.h"
#include "platform/sound.h"
#include "program/app_host.h"
#include "program/file_imports.h"
#include "program/game_session.h"
#include "program/play_helps.h"
#include "program/program_commands.h"
#include "program/program_settings.h"
#include "program/window_links.h"

namespace orvik {
namespace fs = std::filesystem;

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Program::Program(ProgramOptions options) : options_(std::move(options)) {
  state_.Names = BuildFileNames(options_.ProgramDir, options_.PicturesDir, options_.DocumentsDir,
                                options_.TempDir);
  state_.Clock = SteadySeconds;
  state_.Rng.Randomize();
}

Program::~Program() {
  state_.Play.Flags.Started = false;
  // The windows go before the game whose buffers they show; the main window takes the windows
  // it owns (the browser, the image info, the quick help) with it.
  delete windows_.Main;
  delete windows_.HelpViewer;
  delete windows_.Progress;
  delete splash_;
  CurrentLang().Free();
}

void Program::Start() {
  splash_ = new TF_AboutOrvikKesu(TF_AboutOrvikKesu::Use::kSplash, state_.Names.ExeDir + "CREDITS");
  splash_->show();
  splash_->repaint();
  QApplication::processEvents();
  CreateWindows();
  // A save that stopped half-way is not a game.
  std::error_code ec;
  fs::remove(state_.Names.SaveTempFile, ec);
  // Nor is a download a killed game left half-way.
  RemoveStaleDownloads(state_.Names.TempDir);
  // And an unpacking it killed while moving files in leaves the jigsaws as they were before.
  RecoverUnpacks(state_.Names.JigsawsDir);
  state_.Play.Flags.Started = true;
  TF_Main& main = *windows_.Main;
  main.showMaximized();
  main.ReadWorkArea();
  session_->Resized();
  settings_->LoadSettings();
  // The splash stays at least its time; meanwhile the windows paint but take no game.
  main.setEnabled(false);
  const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - options_.StartedAt);
  const int remaining =
      std::max<int>(0, options_.SplashMilliseconds - static_cast<int>(shown.count()));
  QTimer::singleShot(remaining, this, &Program::FinishStart);
}

void Program::CreateWindows() {
  const Skin& skin = Skin::BuiltIn();
  Game& game = state_.Play;
  const FileNames& names = state_.Names;
  GameWindows& w = windows_;
  w.Main = new TF_Main(skin, game);
  w.Progress = new TF_Progress(skin);
  w.Sounds = new SoundPlayer(names.ExeDir, w.Main);
  host_ = std::make_unique<AppHost>(*w.Main, *w.Progress, *w.Sounds);
  host_->Clock = [this] { return state_.Clock(); };
  w.Host = host_.get();
  w.Thumbnail = Named(new TF_Small(skin, w.Main), "F_Small");
  w.Pockets = new PocketSet(skin, game, *host_, *w.Main);
  host_->SetPockets(w.Pockets);
  w.Glass = new MagnifyingGlass(skin, game, *host_, *w.Main, *w.Pockets, *w.Thumbnail);
  host_->SetGlass(w.Glass);
  w.Browser = new TF_DirViewOrvik(names, game.Flags, w.Main);
  w.Download = new TF_DownloadOrvik(names, w.Main);
  w.Options = new TF_Options(names.LanguageDir, w.Main);
  // A window of its own, not the main window's: the dialogs that open help are modal to the
  // main window and would otherwise block it.
  w.HelpViewer = new TF_HelpViewer(nullptr);
  w.Info = new TF_Info(w.Main);
  w.QuickHelp = new TF_Help(skin, w.Main);
  w.Progress->SetWindowsToDisable([this] {
    const GameWindows& w = windows_;
    std::vector<QWidget*> windows{w.Main, w.QuickHelp, w.Thumbnail, &w.Glass->Window()};
    for (int k = 0; k < kPocketCount; ++k) windows.push_back(&w.Pockets->Pocket(k));
    return windows;
  });
  SetUpMainWindow();
  settings_ = std::make_unique<ProgramSettings>(state_, windows_);
  links_ = std::make_unique<WindowLinks>(state_, windows_);
  helps_ = std::make_unique<PlayHelps>(state_, windows_, *links_);
  session_ = std::make_unique<GameSession>(state_, windows_, *settings_, *helps_);
  imports_ = std::make_unique<FileImports>(state_, windows_, *session_);
  commands_ = std::make_unique<ProgramCommands>(
      state_, windows_, ProgramUnits{*session_, *imports_, *settings_, *helps_, *links_});
  w.Main->OnCloseRequest = [this] { return CloseRequested(); };
}

void Program::SetUpMainWindow() {
  Game& game = state_.Play;
  TF_Main& main = *windows_.Main;
  game.Flags.BusyFlag = false;
  game.Flags.JigLoaded = false;
  std::error_code ec;
  fs::create_directory(state_.Names.JigsawsDir, ec);
  MakeStarSprite(game.View.StarSprite);
  main.ReadWorkArea();
  main.setGeometry(main.Work().Area);
  main.LayoutBoardArea();
  main.Board(kFirstBoard).hide();
  main.Board(kSecondBoard).hide();
  main.Action(Command::kFileSaveImage)->setEnabled(false);
  main.SetArrangeEnabled(false);
  main.SetGameCommands(false, false);
  main.EnableCommand(Command::kOptions, true);  // the settings can be changed without a game
  game.Flags.ModifiedSinceSave = false;
  game.Flags.ModifiedSinceAutoSave = false;
}

void Program::FinishStart() {
  splash_->hide();
  splash_->deleteLater();
  splash_ = nullptr;
  TF_Main& main = *windows_.Main;
  main.setEnabled(true);
  if (!options_.OpenAtStart.empty()) {
    imports_->OpenStartFile(options_.OpenAtStart);
  } else {
    const std::vector<std::string>& recent = settings_->RecentFiles();
    session_->OpenFile(recent.empty() ? std::string() : recent.front(), false);
  }
  TF_Help& quickHelp = *windows_.QuickHelp;
  const QRect m = main.frameGeometry();
  quickHelp.move(m.left() + m.width() - quickHelp.width() - 10,
                 m.top() + (m.height() - quickHelp.height()) / 2);
  if (quickHelp.ShowAtStart()) quickHelp.show();
  finished_ = true;
  if (OnStarted) OnStarted();
}

bool Program::CloseRequested() {
  Game& game = state_.Play;
  game.Flags.BusyFlag = true;
  if (!session_->QuerySaveChanges()) {
    game.Flags.BusyFlag = false;
    return false;
  }
  settings_->SaveSettings();
  session_->AutoSaveTimer().stop();
  windows_.QuickHelp->hide();
  // The program ends with its main window.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  return true;
}

}  // namespace orvik
