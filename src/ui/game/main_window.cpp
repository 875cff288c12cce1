#include "game/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "core/file_names.h"
#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {

TF_Main::TF_Main(const Skin& skin, Game& game, QWidget* parent) : QWidget(parent), game_(game) {
  setObjectName("F_Main");
  setWindowTitle(QString::fromUtf8(kProductTitle));
  setMinimumWidth(400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolbar_ = new Toolbar(skin, this);
  layout->addWidget(toolbar_);
  ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setBackgroundRole(QPalette::Dark);
  ScrollBox1->setWidgetResizable(false);
  layout->addWidget(ScrollBox1, 1);
  boardArea_ = Named(new QWidget, "P_Board");
  I_Win1 = new BoardImage(kFirstBoard, game_.View.WindowBuffer[kFirstBoard], boardArea_);
  I_Win2 = new BoardImage(kSecondBoard, game_.View.WindowBuffer[kSecondBoard], boardArea_);
  I_Win2->hide();
  ScrollBox1->setWidget(boardArea_);
  BuildMenus();
  toolbar_->SetAction(ToolId::kApp, [this] {
    const QLabel* app = toolbar_->Entry(ToolId::kApp).Image;
    PM_Menu->popup(app->mapToGlobal(QPoint(0, app->height())));
  });
  toolbar_->SetAction(ToolId::kMinimise, [this] { showMinimized(); });
  toolbar_->SetAction(ToolId::kClose, [this] { close(); });
  ReadWorkArea();
  WatchScreens();
  setAcceptDrops(true);
}

void TF_Main::WatchScreens() {
  auto watch = [this](QScreen* s) {
    auto changed = [this, s] {
      if (s == screen()) ScreenChanged();
    };
    connect(s, &QScreen::geometryChanged, this, changed);
    connect(s, &QScreen::availableGeometryChanged, this, changed);
  };
  for (QScreen* s : QGuiApplication::screens()) watch(s);
  connect(qApp, &QGuiApplication::screenAdded, this, watch);
}

void TF_Main::ScreenChanged() {
  ReadWorkArea();
  if (fullScreen_) {
    // Asked anew for the whole (new) screen; the resize this causes lays the board out.
    if (QScreen* s = screen(); s != nullptr && (!isFullScreen() || geometry() != s->geometry())) {
      setWindowState(windowState() & ~Qt::WindowFullScreen);
      showFullScreen();
    }
    return;
  }
  if (isVisible() && OnResized) OnResized();
}

void TF_Main::BuildMenus() {
  PM_Menu = Named(new QMenu(this), "PM_Menu");
  PM_Context = Named(new QMenu(this), "PM_Context");
  PM_Piece = Named(new QMenu(this), "PM_Piece");
  std::array<QMenu*, kMenuCount> menus{};
  menus[static_cast<int>(MenuId::kMain)] = PM_Menu;
  menus[static_cast<int>(MenuId::kBoard)] = PM_Context;
  menus[static_cast<int>(MenuId::kPiece)] = PM_Piece;
  for (const CommandInfo& c : CommandTable()) {
    QMenu* menu = menus[static_cast<int>(c.Menu)];
    QAction* separator = c.SeparatorAbove ? menu->addSeparator() : nullptr;
    QAction* a = nullptr;
    if (c.Opens) {
      QMenu* sub = Named(new QMenu(menu), std::string(c.Item) + "_Menu");
      menus[static_cast<int>(*c.Opens)] = sub;
      a = menu->addMenu(sub);
    } else {
      a = menu->addAction(QString());
    }
    Named(a, c.Item);
    a->setData(0);
    a->setCheckable(c.Checkable);
    QList<QKeySequence> keys;
    for (QKeyCombination k : c.Keys) {
      if (k.key() != Qt::Key_unknown) keys.push_back(QKeySequence(k));
    }
    if (!keys.isEmpty()) {
      a->setShortcuts(keys);
      a->setShortcutContext(Qt::ApplicationShortcut);
      addAction(a);
    }
    actions_[static_cast<int>(c.Id)] = a;
    // The About box offers the credits; their Help item stays hidden.
    if (c.Id == Command::kHelpCredits) {
      a->setVisible(false);
      if (separator != nullptr) {
        separator->setObjectName("MI_HelpCreditsSep");
        separator->setVisible(false);
      }
    }
  }
  // The recent files close the File menu, tags 100 to 103, shown once there are any.
  QMenu* file = menus[static_cast<int>(MenuId::kFile)];
  recentSeparator_ = file->addSeparator();
  recentSeparator_->setObjectName("MI_FileLastSep");
  recentSeparator_->setVisible(false);
  for (int i = 0; i < 4; ++i) {
    recent_[i] = Named(file->addAction(QString()), "MI_FileLast" + std::to_string(i));
    recent_[i]->setData(100 + i);
    recent_[i]->setVisible(false);
    recent_[i]->setEnabled(false);
  }
  connect(Action(Command::kFullScreen), &QAction::triggered, this,
          [this] { SetFullScreen(!fullScreen_); });
  connect(Action(Command::kMin), &QAction::triggered, this, &QWidget::showMinimized);
  connect(Action(Command::kExit), &QAction::triggered, this, &QWidget::close);
  toolbar_->SetAction(ToolId::kFullScreen, [this] { SetFullScreen(!fullScreen_); });
}

void TF_Main::EnableCommand(Command command, bool enabled) {
  QAction* a = Action(command);
  // A submenu's item follows its menu's own state, which outlives the window being disabled
  // and enabled again (as it is behind the splash and the progress window).
  if (QMenu* sub = a->menu()) sub->setEnabled(enabled);
  a->setEnabled(enabled);
  if (const auto tool = InfoOf(command).Tool) toolbar_->SetButtonEnabled(*tool, enabled);
}

void TF_Main::SetGameCommands(bool on, bool singleMainWindow) {
  for (Command c : {Command::kFileSave, Command::kFileSaveAs, Command::kOptions, Command::kGame,
                    Command::kPockets, Command::kGameThumb, Command::kGameBkg, Command::kGameInfo,
                    Command::kPocketsPocket1, Command::kPocketsPocket2, Command::kPocketsPocket3,
                    Command::kPocketsPocket4, Command::kGameGlass, Command::kGameSortEdges}) {
    EnableCommand(c, on);
  }
  EnableCommand(Command::kGameWin1, on && !singleMainWindow);
  EnableCommand(Command::kGameWin2, on && !singleMainWindow);
}

void TF_Main::SetArrangeEnabled(bool enabled) {
  EnableCommand(Command::kGameArrange, enabled);
}

void TF_Main::ReadWorkArea() {
  QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  work_.Area = s != nullptr ? s->availableGeometry() : QRect(0, 0, 1280, 800);
  work_.Screen = s != nullptr ? s->size() : QSize(1280, 800);
  // The window manager's frame, once the window has one; a title bar's usual height before.
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  if (isVisible() && frame != client && !isFullScreen()) {
    // A maximised window has its title but often no side frame: the frame is read from a
    // window in its normal state only.
    const int side = std::max(0, client.left() - frame.left());
    if (!isMaximized()) work_.FrameW = side;
    work_.CaptionH = std::max(0, client.top() - frame.top() - side);
  } else if (work_.CaptionH == 0 && QGuiApplication::platformName() != "offscreen") {
    work_.CaptionH = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  }
}

Size TF_Main::VisibleArea() const {
  if (fullScreen_) return {width(), height() - kToolbarH};
  if (isMaximized()) {
    return {work_.Area.width(), work_.Area.height() - work_.CaptionH - kToolbarH};
  }
  return {work_.Area.width() - 2 * work_.FrameW,
          work_.Area.height() - 2 * work_.FrameW - work_.CaptionH - kToolbarH};
}

Size TF_Main::VisiblePixels() const {
  return ToPixels(VisibleArea());
}

Size TF_Main::BoardSizeFor(int32_t imageW, int32_t imageH) const {
  const Size visible = VisiblePixels();
  return {std::max(visible.W, imageW), std::max(visible.H, imageH)};
}

bool TF_Main::LayoutBoardArea() {
  GameView& view = game_.View;
  const JigsawState& s = game_.Model.State;
  const int imageW = game_.Flags.JigLoaded ? s.ImageW : 0;
  const int imageH = game_.Flags.JigLoaded ? s.ImageH : 0;
  const Size bitmap{std::max(ToPixels(work_.Screen.width()), imageW),
                    std::max(ToPixels(work_.Screen.height()), imageH)};
  const Size visible = VisibleArea();
  if (!fullScreen_ && !isMaximized() && (width() > visible.W || height() > visible.H + kToolbarH)) {
    // A window larger than what the screen leaves shrinks to it, without a layout of its own.
    shrinking_ = true;
    resize(std::min(width(), visible.W), std::min(height(), visible.H + kToolbarH));
    shrinking_ = false;
  }
  const Size board = BoardSizeFor(imageW, imageH);
  view.BoardW = board.W;
  view.BoardH = board.H;
  bool fresh = false;
  ImageBuffer& first = view.WindowBuffer[kFirstBoard];
  if (first.Width != bitmap.W || first.Height != bitmap.H) {
    for (const int w : {kFirstBoard, kSecondBoard}) {
      CreateBuffer(view.WindowBuffer[w], bitmap.W, bitmap.H);
      FillRect(view.WindowBuffer[w], view.Board(), view.DefaultBackground);
    }
    // Every use of the back buffer (a drag, a selection) first copies a whole window into it.
    CreateBuffer(view.BackBuffer, bitmap.W, bitmap.H);
    I_Win1->BufferResized();
    I_Win2->BufferResized();
    fresh = true;
  }
  // The scroll range is the board; the pictures are as large as the screen or the picture.
  boardArea_->resize(ToUnits(view.BoardW), ToUnits(view.BoardH));
  return fresh;
}

void TF_Main::ShowBoardImage(int w) {
  const bool first = w == kFirstBoard;
  I_Win1->setVisible(first);
  I_Win2->setVisible(!first);
  Action(Command::kGameWin1)->setChecked(first);
  Action(Command::kGameWin2)->setChecked(!first);
  toolbar_->SetButtonDown(ToolId::kBoard1, first);
  toolbar_->SetButtonDown(ToolId::kBoard2, !first);
}

void TF_Main::LayoutToolbar() {
  toolbar_->LayoutToolbar(fullScreen_ ? frameGeometry().width() : width(), fullScreen_);
}

void TF_Main::SetFullScreen(bool on) {
  fullScreen_ = on;
  Action(Command::kFullScreen)->setChecked(on);
  toolbar_->SetButtonDown(ToolId::kFullScreen, on);
  if (on) {
    // The whole screen without caption or frame; setting the geometry as well would make the
    // window manager drop the full-screen state again.
    if (!isFullScreen()) wasMaximized_ = isMaximized();
    showFullScreen();
  } else if (wasMaximized_) {
    // Back to the maximised window it was: a normal window the size of the work area would
    // only differ from it by the window manager's borders.
    showMaximized();
  } else {
    showNormal();
    ReadWorkArea();
    // Back inside the work area with its frame and title, whatever size the window had (the
    // frame is the one the window had before: it comes back only after this).
    const QRect area = work_.Area;
    const QMargins frame(work_.FrameW, work_.FrameW + work_.CaptionH, work_.FrameW, work_.FrameW);
    QRect r = geometry() + frame;
    r.setLeft(std::max(r.left(), area.left()));
    r.setTop(std::max(r.top(), area.top()));
    r.setRight(std::min(r.right(), area.right()));
    r.setBottom(std::min(r.bottom(), area.bottom()));
    setGeometry(r - frame);
  }
  LayoutToolbar();
}

void TF_Main::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutToolbar();
  if (shrinking_ || !isVisible()) return;
  if (OnResized) OnResized();
}

void TF_Main::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (OnMoved) OnMoved();
}

void TF_Main::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isVisible() && OnResized) OnResized();
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && OnActivated) OnActivated();
}

void TF_Main::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The native window exists from the first showing: follow it to another screen.
  if (!watchingWindow_ && windowHandle() != nullptr) {
    watchingWindow_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { ScreenChanged(); });
  }
}

namespace {

// The local files of a drag; none when it carries anything else.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files.push_back(url.toLocalFile().toStdString());
  }
  return files;
}

}  // namespace

void TF_Main::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).empty() && OnFilesDropped && isEnabled()) {
    event->acceptProposedAction();
  }
}

void TF_Main::dropEvent(QDropEvent* event) {
  std::vector<std::string> files = DroppedFiles(event->mimeData());
  if (files.empty() || !OnFilesDropped) return;
  event->acceptProposedAction();
  // Opened once the drop is over, so the source program is not kept waiting by our dialogs.
  QTimer::singleShot(0, this, [this, files = std::move(files)] { OnFilesDropped(files); });
}

void TF_Main::closeEvent(QCloseEvent* event) {
  if (OnCloseRequest && !OnCloseRequest()) {
    event->ignore();
    return;
  }
  event->accept();
}

void TF_Main::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && OnSpace) {
    OnSpace();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TF_Main::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && OnHelpKey) {
    OnHelpKey();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

}  // namespace orvik
