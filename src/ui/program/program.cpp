#include "program/program.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <chrono>
#include <filesystem>

#include "board/arrange.h"
#include "board/board_bounds.h"
#include "board/draw.h"
#include "board/options_change.h"
#include "board/play.h"
#include "board/selection.h"
#include "browser/browser.h"
#include "browser/download_window.h"
#include "core/file_bytes.h"
#include "core/file_names.h"
#include "core/text.h"
#include "formats/jigsaw_file.h"
#include "game/about_window.h"
#include "game/finish_dialog.h"
#include "game/help_window.h"
#include "game/image_info.h"
#include "game/magnifying_glass.h"
#include "game/main_window.h"
#include "game/options_window.h"
#include "game/pocket_set.h"
#include "game/progress_window.h"
#include "game/quick_help.h"
#include "game/skin.h"
#include "game/solved_image.h"
#include "game/thumbnail_window.h"
#include "jigsaws/browser_rules.h"
#include "lang/language.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/object_names.h"
#include "platform/sound.h"
#include "session/open_game.h"
#include "session/system_report.h"

namespace orvik {
namespace fs = std::filesystem;

namespace {

// The help's contents page.
constexpr char kHelpContents[] = "cont-kesu.htm";

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Program::Program(ProgramOptions options) : options_(std::move(options)) {
  names_ = BuildFileNames(options_.ProgramDir, options_.PicturesDir, options_.DocumentsDir,
                          options_.TempDir);
  Clock = SteadySeconds;
  rng_.Randomize();
}

Program::~Program() {
  game_.Flags.Started = false;
  // The windows go before the game whose buffers they show; the main window takes the windows
  // it owns (the browser, the image info, the quick help) with it.
  delete main_;
  delete helpViewer_;
  delete progress_;
  delete splash_;
  CurrentLang().Free();
}

void Program::Start() {
  splash_ = new TF_AboutOrvikKesu(TF_AboutOrvikKesu::Use::kSplash, names_.ExeDir + "CREDITS");
  splash_->show();
  splash_->repaint();
  QApplication::processEvents();
  CreateWindows();
  // A save that stopped half-way is not a game.
  std::error_code ec;
  fs::remove(names_.SaveTempFile, ec);
  game_.Flags.Started = true;
  main_->showMaximized();
  main_->ReadWorkArea();
  Resized();
  LoadSettings();
  // The splash stays at least its time; meanwhile the windows paint but take no game.
  main_->setEnabled(false);
  const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - options_.StartedAt);
  const int remaining =
      std::max<int>(0, options_.SplashMilliseconds - static_cast<int>(shown.count()));
  QTimer::singleShot(remaining, this, &Program::FinishStart);
}

void Program::CreateWindows() {
  const Skin& skin = Skin::BuiltIn();
  main_ = new TF_Main(skin, game_);
  progress_ = new TF_Progress(skin);
  sounds_ = new SoundPlayer(names_.ExeDir, main_);
  host_ = std::make_unique<AppHost>(*main_, *progress_, *sounds_);
  host_->OnSolved = [this] { PuzzleSolved(); };
  thumb_ = Named(new TF_Small(skin, main_), "F_Small");
  pockets_ = new PocketSet(skin, game_, *host_, *main_);
  host_->SetPockets(pockets_);
  glass_ = new MagnifyingGlass(skin, game_, *host_, *main_, *pockets_, *thumb_);
  host_->SetGlass(glass_);
  browser_ = new TF_DirViewOrvik(names_, game_.Flags, main_);
  download_ = new TF_DownloadOrvik(names_, main_);
  optionsWindow_ = new TF_Options(names_.LanguageDir, main_);
  // A window of its own, not the main window's: the dialogs that open help are modal to the
  // main window and would otherwise block it.
  helpViewer_ = new TF_HelpViewer(nullptr);
  auto topic = [this](const std::string& name) { ShowHelpTopic(name); };
  optionsWindow_->ShowHelp = topic;
  download_->ShowHelp = topic;
  browser_->ShowHelp = topic;
  browser_->ShowDownload = [this] {
    download_->exec();
    return download_->FirstDownloaded;
  };
  info_ = new TF_Info(main_);
  quickHelp_ = new TF_Help(skin, main_);
  progress_->SetWindowsToDisable([this] {
    std::vector<QWidget*> windows{main_, quickHelp_, thumb_, &glass_->Window()};
    for (int k = 0; k < kPocketCount; ++k) windows.push_back(&pockets_->Pocket(k));
    return windows;
  });
  T_AutoSave = Named(new QTimer(this), "T_AutoSave");
  T_AutoSave->setInterval(5000);
  connect(T_AutoSave, &QTimer::timeout, this, &Program::AutoSaveTick);
  SetUpMainWindow();
  ConnectCommands();
  SetUpPlayAids();
  ConnectBoard();
  ConnectPockets();
  ConnectThumbnail();
  ConnectGlass();
}

void Program::SetUpMainWindow() {
  game_.Flags.BusyFlag = false;
  game_.Flags.JigLoaded = false;
  std::error_code ec;
  fs::create_directory(names_.JigsawsDir, ec);
  MakeStarSprite(game_.View.StarSprite);
  main_->ReadWorkArea();
  main_->setGeometry(main_->Work().Area);
  main_->LayoutBoardArea();
  main_->Board(0).hide();
  main_->Board(1).hide();
  ShowRecentFiles();
  main_->Action("MI_FileSaveImage")->setEnabled(false);
  main_->SetArrangeEnabled(false);
  main_->SetGameCommands(false, false);
  main_->EnableCommand("MI_Options", true);  // the settings can be changed without a game
  game_.Flags.ModifiedSinceSave = false;
  game_.Flags.ModifiedSinceAutoSave = false;
}

void Program::FinishStart() {
  splash_->hide();
  splash_->deleteLater();
  splash_ = nullptr;
  main_->setEnabled(true);
  if (!options_.OpenAtStart.empty()) {
    OpenStartFile(options_.OpenAtStart);
  } else {
    OpenFile(recent_.empty() ? std::string() : recent_.front(), false);
  }
  const QRect m = main_->frameGeometry();
  quickHelp_->move(m.left() + m.width() - quickHelp_->width() - 10,
                   m.top() + (m.height() - quickHelp_->height()) / 2);
  if (quickHelp_->ShowAtStart()) quickHelp_->show();
  finished_ = true;
  if (OnStarted) OnStarted();
}

bool Program::CloseRequested() {
  game_.Flags.BusyFlag = true;
  if (!QuerySaveChanges()) {
    game_.Flags.BusyFlag = false;
    return false;
  }
  SaveSettings();
  T_AutoSave->stop();
  quickHelp_->hide();
  // The program ends with its main window.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  return true;
}

bool Program::QuerySaveChanges() {
  if (!game_.Flags.ModifiedSinceSave) return true;
  BusyScope busy(game_.Flags);
  const MsgResult answer =
      ShowMessageBox(main_, GetLangText(LangSection::kMainForm, "Q_SaveChanges"),
                     MsgIcon::kQuestion, MsgButtons::kYesNoCancel);
  if (answer == MsgResult::kNo) return true;
  if (answer != MsgResult::kYes) return false;
  // Saving never goes to the automatic save's file: that is Save As.
  if (SameIgnoringCase(names_.sSolve, names_.AutoSaveFile)) names_.sSolve.clear();
  // A save that failed (its message shown) keeps the game: going on would lose the changes.
  if (!names_.sSolve.empty()) return SaveGameTo(names_.sSolve, SaveKind::kManual);
  return SaveAsCommand();
}

// ---- Settings and language

void Program::LoadSettings() {
  // Every window starts from the defaults; the file changes what it holds.
  settings_ = Settings{};
  names_.HelpFile = LangHelpPath(names_.LanguageDir, "english");
  LoadLanguageNamed("english");
  if (FileExists(names_.SettingsFile)) settings_ = orvik::LoadSettings(names_.SettingsFile);
  names_.MakerSite = settings_.MakerSite.empty() ? kMakerSite : settings_.MakerSite;
  NewGameDefaultsFromSettings(settings_, browser_->Records.NewGameDefaults);
  game_.Options.Emboss = settings_.Emboss;
  game_.Options.WoodColor = settings_.WoodColor;
  game_.Options.Sound = settings_.Sound;
  game_.Options.ShowConj = settings_.ShowConj;
  game_.Options.Controls = settings_.Controls;
  quickHelp_->ShowControls(settings_.Controls);
  if (settings_.FullScreen != main_->FullScreen()) {
    main_->SetFullScreen(settings_.FullScreen);
    Resized();
  }
  recent_ = settings_.RecentFiles;
  ShowRecentFiles();
  if (settings_.Lang != "english" && FileExists(LangFilePath(names_.LanguageDir, settings_.Lang))) {
    LoadLanguageNamed(settings_.Lang);
  }
  if (FileExists(LangHelpPath(names_.LanguageDir, settings_.Lang))) {
    names_.HelpFile = LangHelpPath(names_.LanguageDir, settings_.Lang);
  }
  quickHelp_->SetShowAtStart(settings_.QuickHelp);
}

void Program::SaveSettings() {
  StoreNewGameDefaults(browser_->Records.NewGameDefaults, settings_);
  settings_.Emboss = game_.Options.Emboss;
  settings_.WoodColor = game_.Options.WoodColor;
  settings_.Sound = game_.Options.Sound;
  settings_.ShowConj = game_.Options.ShowConj;
  settings_.Controls = game_.Options.Controls;
  settings_.FullScreen = main_->FullScreen();
  settings_.RecentFiles = recent_;
  settings_.QuickHelp = quickHelp_->ShowAtStart();
  if (auto saved = orvik::SaveSettings(names_.SettingsFile, settings_); !saved) {
    ShowMessageBox(main_, saved.error().Message, MsgIcon::kExclamation);
  }
}

bool Program::LoadLanguageNamed(const std::string& name) {
  std::string message;
  if (!LoadLanguage(LangFilePath(names_.LanguageDir, name), &message)) {
    ShowMessageBox(main_, message, MsgIcon::kExclamation);
    return false;
  }
  settings_.Lang = name;
  ApplyLanguage();
  return true;
}

void Program::ApplyLanguage() {
  // The toolkit's own texts (message box buttons, the colour dialog) in the same language.
  const std::string qtLanguage = GetLangText(LangSection::kAll, "QtLanguage");
  if (qtLanguage != qtLanguage_) {
    qtLanguage_ = qtLanguage;
    QCoreApplication::removeTranslator(&qtTexts_);
    if (!qtLanguage.empty() && qtLanguage != "en" &&
        qtTexts_.load(QString::fromStdString("qtbase_" + qtLanguage),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(&qtTexts_);
    }
  }
  auto mainText = [](const QString& key) {
    return QString::fromStdString(GetLangText(LangSection::kMainForm, key.toStdString()));
  };
  // The menus' items by their names; the recent files (tags from 100) keep their paths.
  for (QMenu* menu : {&main_->MainMenu(), &main_->ContextMenu(), &main_->PieceMenu()}) {
    for (QAction* a : menu->findChildren<QAction*>()) {
      if (a->isSeparator() || !a->objectName().startsWith("MI_") || a->data().toInt() >= 100) {
        continue;
      }
      a->setText(mainText(a->objectName()));
    }
  }
  Toolbar& toolbar = main_->ToolBar();
  for (QLabel* image : toolbar.findChildren<QLabel*>()) {
    if (image->objectName().startsWith("BI_") || image->objectName() == "I_Toolbar") {
      image->setToolTip(mainText(image->objectName()));
    }
  }
  saveImageTitle_ = mainText("SD_SaveImage");
  browser_->ApplyLanguage();
  download_->ApplyLanguage();
  optionsWindow_->ApplyLanguage();
  helpViewer_->ApplyLanguage();
  info_->ApplyLanguage();
  pockets_->ApplyLanguage();
  thumb_->SetCaption(QString::fromStdString(GetLangText(LangSection::kThumbnail, "FormCaption")));
  thumb_->setWindowTitle(thumb_->Caption());
  quickHelp_->ApplyLanguage();
}

// ---- Recent files

void Program::AddRecentFile(const std::string& path) {
  if (path.empty()) return;
  // Names that differ only in case are one file to the game; the latest spelling is kept.
  std::erase_if(recent_, [&](const std::string& r) { return SameIgnoringCase(r, path); });
  recent_.insert(recent_.begin(), path);
  if (recent_.size() > static_cast<size_t>(kMaxRecentFiles)) recent_.resize(kMaxRecentFiles);
  ShowRecentFiles();
}

void Program::ShowRecentFiles() {
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    QAction* item = main_->RecentItem(i);
    const bool used = i < static_cast<int>(recent_.size());
    item->setVisible(used);
    item->setEnabled(used);
    if (used) item->setText(QString("&%1. %2").arg(i + 1).arg(QString::fromStdString(recent_[i])));
  }
  Child<QAction>(main_, "MI_FileLastSep")->setVisible(!recent_.empty());
}

// ---- Commands

void Program::ConnectCommands() {
  auto on = [this](const char* name, auto handler) {
    connect(main_->Action(name), &QAction::triggered, this, handler);
  };
  Toolbar& bar = main_->ToolBar();
  auto openCommand = [this] {
    BusyScope busy(game_.Flags);
    ClearSelectionIfAny();
    OpenFile("", false);
  };
  on("MI_FileOpen", openCommand);
  bar.SetAction(ToolId::kOpen, openCommand);
  on("MI_FileNewFromPicture", [this] { NewJigsawFromPicture(); });
  on("MI_Options", [this] { OptionsCommand(); });
  on("MI_HelpReport", [this] { ReportCommand(); });
  auto contents = [this] { ShowHelpTopic(kHelpContents); };
  on("MI_HelpCont", contents);
  bar.SetAction(ToolId::kHelp, contents);
  main_->OnHelpKey = contents;
  quickHelp_->SetHelpCommands(contents, [this](const char* name) { ShowHelpTopic(name); });
  thumb_->OnHelpKey = contents;
  for (int k = 0; k < kPocketCount; ++k) pockets_->Pocket(k).OnHelpKey = contents;
  auto downloadCommand = [this] { DownloadCommand(); };
  on("MI_FileDownload", downloadCommand);
  bar.SetAction(ToolId::kDownload, downloadCommand);
  on("MI_FileSave", [this] { SaveCommand(); });
  bar.SetAction(ToolId::kSave, [this] { SaveCommand(); });
  on("MI_FileSaveAs", [this] {
    BusyScope busy(game_.Flags);
    ClearSelectionIfAny();
    SaveAsCommand();
    AddRecentFile(names_.sSolve);
  });
  on("MI_FileSaveImage", [this] { SaveSolvedImageCommand(); });
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    connect(main_->RecentItem(i), &QAction::triggered, this, [this, i] {
      if (i < static_cast<int>(recent_.size())) OpenFile(recent_[i], true);
    });
  }
  auto showBoard = [this](int w) {
    ClearSelectionIfAny();
    ShowBoardWindow(game_, *host_, w);
  };
  on("MI_GameWin1", [showBoard] { showBoard(0); });
  on("MI_GameWin2", [showBoard] { showBoard(1); });
  bar.SetAction(ToolId::kBoard1, [showBoard] { showBoard(0); });
  bar.SetAction(ToolId::kBoard2, [showBoard] { showBoard(1); });
  auto allColours = [this] {
    ClearSelectionIfAny();
    ChooseColour([this](ColorValue c) { SetAllWindowColors(game_, *host_, c); });
  };
  on("MI_GameBkg", allColours);
  bar.SetAction(ToolId::kBackground, allColours);
  on("MI_ContextBkg", [this] {
    ClearSelectionIfAny();
    const int w = main_->ShownBoard();
    ChooseColour([this, w](ColorValue c) { SetWindowColor(game_, *host_, w, c); });
  });
  on("MI_ContextSelectAll", [this] {
    game_.Pointer.CurrentWindow = main_->ShownBoard();
    SelectAll(game_, *host_);
  });
  on("MI_GameInfo", [this] { ShowImageInfo(); });
  bar.SetAction(ToolId::kInfo, [this] { ShowImageInfo(); });
  auto arrange = [this] { ArrangeSelection(game_, *host_, rng_); };
  on("MI_GameArrange", arrange);
  bar.SetAction(ToolId::kArrange, arrange);
  on("MI_GameFindLost", [this] {
    BusyScope busy(game_.Flags);
    for (int w = 0; w < kWindowCount; ++w) {
      if (game_.View.WindowBuffer[w].Width > 0) FindLost(game_, *host_, w, LostSearch::kThorough);
    }
    host_->RefreshGlass();
  });
  on("MI_HelpQuick", [this] {
    quickHelp_->show();
    quickHelp_->raise();
  });
  on("MI_HelpHomePage", [this] { OpenWithDefaultProgram(names_.MakerSite); });
  on("MI_HelpProductHomePage",
     [this] { OpenWithDefaultProgram(names_.MakerSite + "orvik-kesu.htm"); });
  on("MI_HelpAbout", [this] {
    BusyScope busy(game_.Flags);
    ShowAbout(main_, names_.ExeDir + "CREDITS");
  });
  main_->OnCloseRequest = [this] { return CloseRequested(); };
  main_->OnResized = [this] { Resized(); };
  main_->OnFileDropped = [this](const std::string& path) { OpenDroppedFile(path); };
  main_->OnSpace = [this] { KeySpace(game_, *host_, main_->Action("MI_Game")->isEnabled()); };
}

void Program::ConnectBoard() {
  for (int w = 0; w < kWindowCount; ++w) {
    BoardImage& image = pockets_->PlayImage(w);
    image.OnPress = [this](int window, uint8_t button, uint8_t shift, int x, int y) {
      // The window clicked is the active one from now on, before the window system says so;
      // a press during a drag belongs to the drag, wherever its pieces are.
      if (!game_.Pointer.Dragging()) {
        if (IsPocketWindow(window)) {
          pockets_->Activate(PocketOf(window));
        } else {
          pockets_->SetActive(kNoWindow);
        }
      }
      ButtonDown(game_, *host_, window, button, shift, x, y);
    };
    image.OnRelease = [this, &image](int window, uint8_t button, uint8_t shift, int x, int y) {
      ButtonUp(game_, *host_, window, button, shift, x, y);
      // Picked up by a click, the pieces follow the pointer with no button held: keep the
      // moves coming when it leaves the window, as a held button does.
      const bool carrying = game_.Pointer.Dragging() && QApplication::mouseButtons() == 0;
      if (carrying && QWidget::mouseGrabber() != &image) image.grabMouse();
      if (!carrying && QWidget::mouseGrabber() == &image) image.releaseMouse();
    };
    image.OnMove = [this, &image](int window, int x, int y) {
      HideHoverMarks();
      const bool outside = IsPocketWindow(window) && pockets_->OutsideView(PocketOf(window), x, y);
      PointerMove(game_, *host_, window, x, y, image.BoardSize(), outside);
    };
    image.OnWheel = [this](int window, bool up, QPoint global) {
      // Pieces carried into another window turn about the pointer there.
      const int w = game_.Pointer.Dragging() ? game_.Pointer.CurrentWindow : window;
      BoardImage& target = pockets_->PlayImage(w);
      const Point at = target.BoardPoint(target.mapFromGlobal(global));
      WheelRotate(game_, *host_, w, up, at.X, at.Y, target.BoardSize());
    };
  }
}

void Program::ConnectPockets() {
  Toolbar& bar = main_->ToolBar();
  for (int k = 0; k < kPocketCount; ++k) {
    pockets_->Pocket(k).OnHover = [this] { HideHoverMarks(); };
    auto toggle = [this, k] { pockets_->Toggle(k); };
    connect(main_->Action("MI_PocketsPocket" + std::to_string(k + 1)), &QAction::triggered, this,
            toggle);
    bar.SetAction(static_cast<ToolId>(static_cast<int>(ToolId::kPocket1) + k), toggle);
  }
  connect(main_->Action("MI_PocketsTile"), &QAction::triggered, this, [this] { pockets_->Tile(); });
  connect(main_->Action("MI_PocketsCascade"), &QAction::triggered, this,
          [this] { pockets_->Cascade(); });
  pockets_->OnCommand = [this] { ClearSelectionIfAny(); };
  pockets_->OnChooseBackground = [this](int w) {
    ClearSelectionIfAny();
    ChooseColour([this, w](ColorValue c) { SetWindowColor(game_, *host_, w, c); });
  };
  main_->OnActivated = [this] {
    if (!game_.Pointer.Dragging()) pockets_->SetActive(kNoWindow);
    host_->RefreshGlass();
  };
}

void Program::ConnectThumbnail() {
  connect(main_->Action("MI_GameThumb"), &QAction::triggered, this, [this] { ToggleThumbnail(); });
  main_->ToolBar().SetAction(ToolId::kThumbnail, [this] { ToggleThumbnail(); });
  thumb_->OnHover = [this] { HideHoverMarks(); };
  thumb_->OnActivation = [this](bool active) {
    if (active) {
      ActivateThumbnail();
      return;
    }
    thumb_->RenderThumbnailBuffer();
    thumb_->SetActiveLook(false);
    thumb_->HideCloseButton();
    host_->RefreshGlass();
  };
  thumb_->OnClosed = [this] { host_->RefreshGlass(); };
  thumb_->OnFrameReleased = [this] { host_->RefreshGlass(); };
  thumb_->OnSpace = [this] { KeySpace(game_, *host_, true); };
}

void Program::ConnectGlass() {
  auto toggle = [this] {
    if (game_.Flags.JigLoaded) glass_->ToggleGlass();
  };
  connect(main_->Action("MI_GameGlass"), &QAction::triggered, this, toggle);
  main_->ToolBar().SetAction(ToolId::kGlass, toggle);
  glass_->Window().OnHover = [this] { HideHoverMarks(); };
  auto refresh = [this] { glass_->RefreshGlass(); };
  main_->OnMoved = refresh;
  // What the lens shows moves with a scroll of the board or a pocket.
  for (QScrollArea* box :
       {&main_->ScrollBox(), &pockets_->Pocket(0).ScrollBox(), &pockets_->Pocket(1).ScrollBox(),
        &pockets_->Pocket(2).ScrollBox(), &pockets_->Pocket(3).ScrollBox()}) {
    connect(box->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    connect(box->verticalScrollBar(), &QScrollBar::valueChanged, this, refresh);
  }
  std::vector<ToolWindow*> tools{thumb_};
  for (int k = 0; k < kPocketCount; ++k) tools.push_back(&pockets_->Pocket(k));
  for (ToolWindow* tool : tools) {
    tool->MapScreenPoint = [this](QPoint& screen) { glass_->MapScreenPoint(screen); };
    tool->OnFrameChanged = refresh;
  }
  pockets_->OnActivated = [this] { glass_->GlassToTop(); };
  glass_->OnActivateThumbnail = [this] { ActivateThumbnail(); };
}

void Program::HideHoverMarks() {
  main_->ToolBar().HideHoverMarks();
  glass_->Window().HideHoverMarks();
  thumb_->HideCloseButton();
  for (int k = 0; k < kPocketCount; ++k) pockets_->Pocket(k).HideCloseButton();
}

void Program::ActivateThumbnail() {
  pockets_->Ranks().MoveToFront(kThumbnailWindow);
  if (!game_.Pointer.Dragging()) pockets_->SetActive(kThumbnailWindow);
  thumb_->RenderThumbnailBuffer();
  thumb_->SetActiveLook(true);
  if (thumb_->isVisible() && !thumb_->isActiveWindow()) thumb_->activateWindow();
  glass_->GlassToTop();
  host_->RefreshGlass();
}

void Program::ToggleThumbnail() {
  if (!game_.Flags.JigLoaded) return;
  if (thumb_->isVisible()) {
    thumb_->hide();
  } else {
    if (!thumbPlaced_) {
      // First shown in the middle of the screen; afterwards where the user left it.
      const QRect screen = main_->screen()->geometry();
      thumb_->move(screen.center() - QPoint(thumb_->width() / 2, thumb_->height() / 2));
      thumbPlaced_ = true;
    }
    thumb_->show();
    thumb_->raise();
    thumb_->activateWindow();
  }
  host_->RefreshGlass();
}

void Program::ClearSelectionIfAny() {
  if (!game_.Flags.JigLoaded || !game_.Model.SelectionExists) return;
  ClearSelection(game_, *host_);
  host_->RefreshGlass();
}

void Program::ChooseColour(const std::function<void(ColorValue)>& apply) {
  if (!game_.Flags.JigLoaded) return;
  BusyScope busy(game_.Flags);
  ColorValue colour = -1;
  if (AskColour) {
    colour = AskColour(game_.View.DefaultBackground);
  } else {
    QColorDialog::setCustomColor(0, QColor(0x98, 0x98, 0x98));
    const ColorValue c = game_.View.DefaultBackground;
    const QColor chosen = QColorDialog::getColor(QColor(c & 0xFF, (c >> 8) & 0xFF, c >> 16), main_);
    if (chosen.isValid()) colour = RGB(chosen.red(), chosen.green(), chosen.blue());
  }
  if (colour >= 0) apply(colour);
  host_->RefreshGlass();
}

void Program::ShowImageInfo() {
  if (!game_.Flags.JigLoaded) return;
  BusyScope busy(game_.Flags);
  const JigsawState& s = game_.Model.State;
  ImageInfoContent c;
  c.Pieces = s.TotalTileNum;
  // One group more than the joins still to make.
  int32_t changes = 0;
  const auto& z = game_.Model.ZOrder;
  for (size_t k = 1; k < z.size(); ++k) changes += z[k].Key != z[k - 1].Key;
  c.Unsolved = changes;
  c.Rotate = s.Rotate == 1;
  c.ShapeName = LevelPage::ShapeStyleName(s.ShapeStyle);
  c.BorderName = QString::fromStdString(GetLangText(LangSection::kLoadSaveForm, "CB_Borders1"));
  c.Border = s.BorderStyle == BorderKind::kFrame;
  if (!names_.sSolve.empty()) c.SavedGameName = FileNameOf(names_.sSolve);
  c.JigName = names_.sJigName;
  ClockTick();
  c.PlayTime = QString::fromStdString(PlayTimeText(PlayedSeconds()));
  info_->ShowFigures(c);
  info_->exec();
}

// ---- Opening

bool Program::ReadSelection(const std::string& path) {
  auto header = ReadSavedGameHeader(path);
  if (!header) return false;
  browser_->Records.BrowserSelection = header->State;
  browser_->SavedJigName = header->JigName;
  names_.SavedJigName = header->JigName;
  CopyFromBitmap(browser_->PreviewBuffer, ViewOf(header->Preview));
  return true;
}

ReportFacts Program::GatherReportFacts() const {
  ReportFacts f;
  f.Date =
      QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();
  const QString exe = QCoreApplication::applicationFilePath();
  f.ExePath = exe.toStdString();
  const QFileInfo exeInfo(exe);
  if (exeInfo.exists()) {
    f.ExeDate =
        QLocale::system().toString(exeInfo.lastModified(), QLocale::ShortFormat).toStdString();
  }
  if (game_.Flags.JigLoaded) {
    f.Jigsaw = game_.Model.State;
    f.sJig = names_.sJig;
    f.sSolve = names_.sSolve;
    f.sJigName = names_.sJigName;
  }
  if (const QScreen* screen = main_->screen()) {
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    f.ScreenW = pixels.width();
    f.ScreenH = pixels.height();
    f.BitsPerPixel = screen->depth();
  }
  ReadMachineFacts(f, names_.ExeDir);
  return f;
}

void Program::ReportCommand() {
  BusyScope busy(game_.Flags);
  const std::string text = ReportText(ReportLines(GatherReportFacts()));
  // A documents folder that does not exist yet is made, as a file manager would.
  std::error_code ec;
  fs::create_directories(fs::path(names_.ReportFile).parent_path(), ec);
  const auto mainText = [](const char* key) { return GetLangText(LangSection::kMainForm, key); };
  if (!WriteFileBytes(names_.ReportFile, Bytes(text.begin(), text.end()))) {
    ShowMessageBox(main_, FormatLangText(mainText("MS_CantWriteReport"), {names_.ReportFile}),
                   MsgIcon::kExclamation);
  }
  if (!OpenWithDefaultProgram(names_.ReportFile)) {
    ShowMessageBox(main_, FormatLangText(mainText("MS_CantOpenReport"), {names_.ReportFile}),
                   MsgIcon::kExclamation);
  }
}

void Program::ShowHelpTopic(const std::string& topic) {
  // Without a help file there is nothing to show, and nothing to say about it.
  if (!helpViewer_->ShowTopic(names_.HelpFile, topic)) return;
  // Once a menu that asked for it has closed, the help comes to the front.
  QTimer::singleShot(0, helpViewer_, [this] {
    helpViewer_->raise();
    helpViewer_->activateWindow();
  });
}

void Program::OptionsCommand() {
  BusyScope busy(game_.Flags);
  PlayControls& controls = game_.Options.Controls;
  OptionChoices preset;
  preset.AutoSaveEnabled = settings_.AutoSaveEnabled;
  preset.AutoSaveMinutes = settings_.AutoSaveMinutes;
  preset.Sound = game_.Options.Sound;
  preset.Emboss = game_.Options.Emboss;
  preset.WoodColor = game_.Options.WoodColor;
  preset.ShowConj = game_.Options.ShowConj;
  preset.Lang = settings_.Lang;
  optionsWindow_->Preset(preset);
  optionsWindow_->SetPlayControls(controls, true);
  if (optionsWindow_->exec() != QDialog::Accepted) return;
  const OptionChoices c = optionsWindow_->Chosen();

  ClearSelectionIfAny();
  settings_.AutoSaveMinutes = c.AutoSaveMinutes;
  settings_.AutoSaveEnabled = c.AutoSaveEnabled;
  game_.Options.Sound = c.Sound;
  game_.Options.ShowConj = c.ShowConj;
  bool redraw = false;
  if (c.SingleMainWindow != (controls.SingleMainWindow != 0)) {
    controls.SingleMainWindow = c.SingleMainWindow ? 1 : 0;
    if (c.SingleMainWindow && game_.Flags.JigLoaded) {
      ShowBoardWindow(game_, *host_, 0);
      BringPiecesToFirstBoard(game_);
      // Steps would put pieces back on the second board, which is gone now.
      history_.Reset(game_.Model);
      UpdateHistoryCommands();
      redraw = true;
    }
  }
  main_->SetGameCommands(game_.Flags.JigLoaded, controls.SingleMainWindow != 0);
  main_->EnableCommand("MI_Options", true);
  controls.ClickToDrag = c.ClickToDrag ? 1 : 0;
  if (c.RotCWChoice >= 0) controls.RotCW = kControlChoices[c.RotCWChoice];
  if (c.RotCCWChoice >= 0) controls.RotCCW = kControlChoices[c.RotCCWChoice];
  if (c.MoveOWChoice >= 0) controls.MoveOW = kControlChoices[c.MoveOWChoice];
  quickHelp_->ShowControls(controls);
  if (c.Emboss != game_.Options.Emboss) {
    const bool rotate = game_.Model.State.Rotate != 0;
    host_->ProgressStart(LangSection::kMainForm, "Prog_ChangeEmboss",
                         EmbossChangeSteps(c.Emboss, rotate));
    ChangeEmboss(game_, c.Emboss, [this] { host_->ProgressStep(); });
    host_->ProgressDone();
    redraw = true;
  }
  if (c.WoodColor != game_.Options.WoodColor) {
    game_.Options.WoodColor = c.WoodColor;
    redraw = true;
  }
  LoadLanguageNamed(c.Lang);
  const std::string help = LangHelpPath(names_.LanguageDir, c.Lang);
  names_.HelpFile = FileExists(help) ? help : LangHelpPath(names_.LanguageDir, "english");
  settings_.Lang = c.Lang;
  if (redraw && game_.Flags.JigLoaded) {
    RedrawAllWindows(game_, *host_);
    host_->RefreshGlass();
  }
}

void Program::DownloadCommand() {
  {
    BusyScope busy(game_.Flags);
    download_->exec();
  }
  const std::string& first = download_->FirstDownloaded;
  if (first.empty()) return;
  const std::string jigsaw = WithoutExtension(first) + names_.JigExt;
  if (!FileExists(jigsaw)) return;
  if (ShowMessageBox(main_, GetLangText(LangSection::kDownload, "Q_OpenFirstJigsaw"),
                     MsgIcon::kQuestion, MsgButtons::kYesNo) != MsgResult::kYes) {
    return;
  }
  BusyScope busy(game_.Flags);
  ClearSelectionIfAny();
  OpenFile(jigsaw, false);
}

void Program::OpenFile(const std::string& requested, bool direct) {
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
  browser_->BrowserMode = BrowserModes::kOpen;
  browser_->SelectedPath = selected;
  // Fit to screen fits the picture into what the main window shows of the board.
  const Size fit = main_->VisiblePixels();
  browser_->FitArea = QSize(fit.W, fit.H);
  BusyScope busy(game_.Flags);
  if (browser_->exec() == QDialog::Accepted) StartGame(browser_->SelectedPath);
}

bool Program::StartGame(const std::string& path) {
  // The progress steps let events run: no auto-save of the old game may start among them.
  BusyScope busy(game_.Flags);
  const bool savedGame = SameIgnoringCase(ExtensionOf(path), names_.SaveExt);
  const JigsawState& selection = browser_->Records.BrowserSelection;
  auto boardSize = [this](int32_t w, int32_t h) { return main_->BoardSizeFor(w, h); };
  Result<OpenedGame> opened = Error{ErrorCode::kOpenFailed, path};
  if (savedGame) {
    auto header = ReadSavedGameHeader(path);
    if (!header) {
      opened = header.error();
    } else {
      opened = LoadSavedGame(path, *header, game_.Options, boardSize, *host_);
    }
  } else {
    // The artistic style's picture shapes, read for this cut. A file of another kind is
    // reported and the cut goes on with ordinary pieces; without the file there are none.
    std::vector<PictureShape> shapes;
    if (selection.ShapeStyle == ShapeKind::kArtistic && FileExists(names_.ShapesFile)) {
      if (auto loaded = LoadPictureShapes(names_.ShapesFile)) {
        shapes = std::move(*loaded);
      } else {
        ShowMessageBox(main_, loaded.error().Message, MsgIcon::kExclamation);
      }
    }
    opened = CutJigsaw(path, selection, browser_->PreviewBuffer, game_.Options, boardSize, rng_,
                       *host_, &shapes);
  }
  if (!opened) {
    // The game in play, if any, stays as it was.
    ShowMessageBox(main_, opened.error().Message, MsgIcon::kExclamation);
    return false;
  }
  Game& next = *opened->Play;
  game_.Model = std::move(next.Model);
  game_.Options = next.Options;
  game_.Pointer = PointerState{};
  GameView& view = game_.View;
  for (int r = 0; r < 4; ++r) {
    view.PictureBuffer[r] = std::move(next.View.PictureBuffer[r]);
    view.MaskBuffer[r] = std::move(next.View.MaskBuffer[r]);
  }
  view.Sprites.clear();
  // A saved game brings its own colours; a new one keeps those of this run.
  if (savedGame) {
    view.DefaultBackground = next.View.DefaultBackground;
    view.WindowColor = next.View.WindowColor;
  }
  preview_ = std::move(opened->Preview);
  infoLines_ = std::move(opened->InfoLines);
  sourcePicture_ = std::move(opened->SourcePicture);
  game_.Flags.JigLoaded = true;
  game_.Flags.Solved = false;
  if (savedGame) {
    names_.sJig = opened->JigName;
    names_.sJigName = opened->JigName;
    names_.sSolve = path;
  } else {
    names_.sJig = path;
    names_.sJigName = opened->JigName;
    names_.sSolve.clear();
  }
  // The board for this picture on this screen, in fresh window buffers.
  for (ImageBuffer* buf : {&view.WindowBuffer[0], &view.WindowBuffer[1]}) FreeBuffer(*buf);
  main_->LayoutBoardArea();
  // The pockets start empty and closed; a saved game brings back its own.
  for (int k = 0; k < kPocketCount; ++k) pockets_->ResetPocket(k);
  if (savedGame) pockets_->Restore(opened->Stored.Pockets);
  const bool thumbShown = thumb_->isVisible();
  thumb_->hide();
  if (!thumb_->SetupThumbnail(sourcePicture_)) {
    ShowMessageBox(main_, path + ": not enough memory for the thumbnail", MsgIcon::kExclamation);
  }
  if (savedGame) {
    for (int w = 0; w < kWindowCount; ++w) {
      if (view.WindowBuffer[w].Width > 0) FindLost(game_, *host_, w, LostSearch::kThorough);
    }
  }
  AfterGameStarted(path);
  if (thumbShown) thumb_->show();
  host_->RefreshGlass();
  return true;
}

void Program::AfterGameStarted(const std::string& path) {
  AddRecentFile(path);
  ShowBoardWindow(game_, *host_, 0);
  for (int w = 0; w < kWindowCount; ++w) {
    SetWindowColor(game_, *host_, w, game_.View.WindowColor[w]);
  }
  game_.Pointer = PointerState{};
  game_.Flags.Solved = false;
  main_->Action("MI_FileSaveImage")->setEnabled(false);
  main_->SetArrangeEnabled(false);
  main_->SetGameCommands(true, game_.Options.Controls.SingleMainWindow != 0);
  info_->SetGame(&preview_, infoLines_);
  quickHelp_->ShowControls(game_.Options.Controls);
  game_.Flags.ModifiedSinceSave = false;
  game_.Flags.ModifiedSinceAutoSave = false;
  lastAutoSave_ = Clock();
  T_AutoSave->start();
  history_.Reset(game_.Model);
  UpdateHistoryCommands();
  StartPlayClock();
}

// ---- Saving

bool Program::SaveGameTo(const std::string& path, SaveKind kind) {
  BusyScope busy(game_.Flags);
  PlayState play;
  play.BoardW = game_.View.BoardW;
  play.BoardH = game_.View.BoardH;
  play.DefaultBackground = game_.View.DefaultBackground;
  play.WindowColor = game_.View.WindowColor;
  play.Controls = game_.Options.Controls;
  play.Pockets = pockets_->Records();
  const GameToSave what{
      game_.Model.State,        names_.sJigName, preview_, game_.View.PictureBuffer[0],
      game_.View.MaskBuffer[0], infoLines_,      play,     game_.Model.Pieces};
  const SaveLocations files{names_.SaveTempFile, names_.AutoSaveFile};
  auto saved = SaveGame(path, what, files, kind, *host_);
  if (!saved) {
    ShowMessageBox(main_, saved.error().Message, MsgIcon::kExclamation);
    return false;
  }
  game_.Flags.ModifiedSinceAutoSave = false;
  if (kind == SaveKind::kManual) game_.Flags.ModifiedSinceSave = false;
  KeepPlayTime(path);
  return true;
}

void Program::SaveCommand() {
  if (!game_.Flags.JigLoaded) return;
  BusyScope busy(game_.Flags);
  ClearSelectionIfAny();
  if (SameIgnoringCase(names_.sSolve, names_.AutoSaveFile)) names_.sSolve.clear();
  if (!names_.sSolve.empty()) {
    SaveGameTo(names_.sSolve, SaveKind::kManual);
  } else {
    SaveAsCommand();
  }
  AddRecentFile(names_.sSolve);
}

bool Program::SaveAsCommand() {
  if (!game_.Flags.JigLoaded) return false;
  browser_->BrowserMode = BrowserModes::kSave;
  browser_->SelectedPath = names_.sSolve;
  browser_->CurrentGame = {game_.Model.State.TotalTileNum, &preview_};
  const bool chosen = browser_->exec() == QDialog::Accepted;
  browser_->BrowserMode = BrowserModes::kOpen;
  if (!chosen) return false;
  names_.sSolve = browser_->SelectedPath;
  return SaveGameTo(names_.sSolve, SaveKind::kManual);
}

void Program::AutoSaveTick() {
  AutoSaveCheck c;
  c.JigLoaded = game_.Flags.JigLoaded;
  c.Enabled = settings_.AutoSaveEnabled;
  c.ModifiedSinceAutoSave = game_.Flags.ModifiedSinceAutoSave;
  c.BusyFlag = game_.Flags.BusyFlag;
  c.SecondsSinceLastAutoSave = Clock() - lastAutoSave_;
  c.IntervalSeconds = settings_.AutoSaveMinutes * 60.0;
  c.SaveTempFileExists = FileExists(names_.SaveTempFile);
  if (!AutoSaveDue(c)) return;
  lastAutoSave_ = Clock();
  SaveGameTo(names_.AutoSaveFile, SaveKind::kAuto);
}

// ---- The end of a puzzle

void Program::PuzzleSolved() {
  main_->Action("MI_FileSaveImage")->setEnabled(true);
  // The clock stops with the last join; a finished picture has nothing left to undo.
  ClockTick();
  const std::vector<QString> timeLines = FinishTimeLines();
  history_.Reset(game_.Model);
  UpdateHistoryCommands();
  // The dialog waits for the mouse handler that solved the puzzle to finish.
  QTimer::singleShot(0, this, [this, timeLines] {
    bool save = false;
    {
      BusyScope busy(game_.Flags);
      save = ShowFinish(main_, timeLines);
    }
    if (save) SaveSolvedImageCommand();
  });
}

void Program::SaveSolvedImageCommand() {
  if (!game_.Flags.JigLoaded || !game_.Flags.Solved) return;
  BusyScope busy(game_.Flags);
  const std::string suggested = names_.PicturesDir + names_.sJigName + ".bmp";
  std::string path;
  if (AskSolvedImagePath) {
    path = AskSolvedImagePath(suggested);
  } else {
    // The dialog adds ".bmp" itself, so that it asks before replacing the file really written.
    QFileDialog ask(main_, saveImageTitle_, QString::fromStdString(suggested), "Bitmap (*.bmp)");
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setDefaultSuffix("bmp");
    if (ask.exec() == QDialog::Accepted && !ask.selectedFiles().isEmpty()) {
      path = ask.selectedFiles().front().toStdString();
    }
  }
  if (path.empty()) return;
  SolvedImageFacts facts;
  facts.InfoLines = infoLines_;
  facts.Pieces = game_.Model.State.TotalTileNum;
  facts.Border = game_.Model.State.BorderStyle == BorderKind::kFrame;
  facts.Rotate = game_.Model.State.Rotate == 1;
  if (auto saved = SaveSolvedImage(path, game_.View.PictureBuffer[0], facts); !saved) {
    ShowMessageBox(main_, saved.error().Message, MsgIcon::kExclamation);
  }
}

// ---- The board follows the window

void Program::Resized() {
  if (!game_.Flags.Started || main_ == nullptr) return;
  const int32_t oldW = game_.View.BoardW, oldH = game_.View.BoardH;
  main_->ReadWorkArea();
  const bool fresh = main_->LayoutBoardArea();
  if (!game_.Flags.JigLoaded) return;
  if (oldW == game_.View.BoardW && oldH == game_.View.BoardH) {
    // New buffers (another screen) show the pieces again; otherwise nothing changed.
    if (fresh) {
      for (int w = 0; w < kBoardWindowCount; ++w) RedrawWindow(game_, *host_, w);
    }
    return;
  }
  for (int w = 0; w < kBoardWindowCount; ++w) RescaleBoardWindow(game_, w, oldW, oldH);
  pockets_->BoardResized();
  for (int w = 0; w < kWindowCount; ++w) {
    if (game_.View.WindowBuffer[w].Width == 0) continue;
    if (!FindLost(game_, *host_, w, LostSearch::kThorough)) RedrawWindow(game_, *host_, w);
  }
  // The steps' places belong to the old board size (groups moved apart by their middles, so
  // they cannot be scaled with them), and the pieces brought back are no step to undo.
  history_.Reset(game_.Model);
  UpdateHistoryCommands();
}

}  // namespace orvik
