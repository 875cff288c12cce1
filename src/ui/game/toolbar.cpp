/*
 * Builds the toolbar from one label per ToolId over a background label, and routes all mouse
 * handling through an event filter on those labels. hot_ holds the single button drawn hot.
 * MoveOver, Press and Release move that mark and redraw the buttons: a press shifts the button one
 * pixel down and right, and a release over it shifts it back before running its Action.
 * LayoutToolbar places the buttons left to right with gaps chosen by the window's width, and puts
 * minimise and close at the right end, shown only in full screen. Events on the background go to
 * the widget's own handlers, where the close corner acts as the close button.
 */
#include "game/toolbar.h"

#include <QMouseEvent>

#include "platform/object_names.h"

namespace orvik {
namespace {

// Pairs each button's object name with its column in the skin atlas.
struct ButtonSpec {
  const char* Name;
  int Column;
};

// In the order of ToolId.
constexpr ButtonSpec kSpecs[kToolCount] = {
    {"BI_Open", kSkinColOpen},           {"BI_Save", kSkinColSave},
    {"BI_Download", kSkinColDownload},   {"BI_Bkg", kSkinColBackground},
    {"BI_Win1", kSkinColBoard1},         {"BI_Win2", kSkinColBoard2},
    {"BI_Thumb", kSkinColThumbnail},     {"BI_Info", kSkinColImageInfo},
    {"BI_Pocket1", kSkinColPocketEmpty}, {"BI_Pocket2", kSkinColPocketEmpty},
    {"BI_Pocket3", kSkinColPocketEmpty}, {"BI_Pocket4", kSkinColPocketEmpty},
    {"BI_Arrange", kSkinColArrange},     {"BI_Glass", kSkinColGlass},
    {"BI_Help", kSkinColHelp},           {"BI_App", kSkinColMainMenu},
    {"BI_Min", kSkinColMinimise},        {"BI_FullScreen", kSkinColFullScreen},
    {"BI_Close", kSkinColClose},
};

// Only minimise and close use the narrow width.
bool Narrow(int index) {
  return index == static_cast<int>(ToolId::kMinimise) || index == static_cast<int>(ToolId::kClose);
}

int WidthOf(int index) {
  return Narrow(index) ? kSkinNarrowButtonW : kSkinButtonSize;
}

}  // namespace

Toolbar::Toolbar(const Skin& skin, QWidget* parent) : QWidget(parent), skin_(skin) {
  setObjectName("P_Toolbar");
  setFixedHeight(kToolbarH);
  setMouseTracking(true);
  background_ = Named(new QLabel(this), "I_Toolbar");
  background_->setMouseTracking(true);
  background_->installEventFilter(this);
  for (int i = 0; i < kToolCount; ++i) {
    ToolButton& b = buttons_[i];
    b.Column = kSpecs[i].Column;
    b.Image = Named(new QLabel(this), kSpecs[i].Name);
    b.Image->setFixedSize(WidthOf(i), kSkinButtonSize);
    b.Image->setMouseTracking(true);
    b.Image->installEventFilter(this);
    // Each button starts drawn normal: enabled and not down.
    DrawButton(i, false);
  }
  // Minimise and close stay hidden until LayoutToolbar shows them in full screen.
  Entry(ToolId::kMinimise).Image->hide();
  Entry(ToolId::kClose).Image->hide();
}

void Toolbar::DrawButton(int index, bool hot) {
  const ToolButton& b = buttons_[index];
  const SkinButtonRow look =
      !b.Enabled ? kSkinRowDisabled : ((hot || b.Down) ? kSkinRowHot : kSkinRowNormal);
  b.Image->setPixmap(skin_.Button(b.Column, look, WidthOf(index)));
}

void Toolbar::SetButtonEnabled(ToolId id, bool enabled) {
  const int index = static_cast<int>(id);
  buttons_[index].Enabled = enabled;
  // Changing the enabled state drops the hover mark, so a button disabled under the mouse is not
  // left hot.
  if (hot_ == index) hot_ = -1;
  DrawButton(index, false);
}

void Toolbar::SetButtonDown(ToolId id, bool down) {
  const int index = static_cast<int>(id);
  buttons_[index].Down = down;
  DrawButton(index, false);
}

void Toolbar::SetPocketFull(int pocket, bool full) {
  // pocket counts from 0, so 0 to 3 map to kPocket1 to kPocket4.
  const int index = static_cast<int>(ToolId::kPocket1) + pocket;
  buttons_[index].Column = full ? kSkinColPocketFull : kSkinColPocketEmpty;
  // The button keeps its hot look if the mouse is on it.
  DrawButton(index, hot_ == index);
}

void Toolbar::LayoutToolbar(int width, bool fullScreen) {
  fullScreen_ = fullScreen;
  // Above 640 pixels the gaps are 16 between groups and 2 within a group; otherwise they are 10
  // and 1.
  const int gap = width > 640 ? 16 : 10;
  const int small = width > 640 ? 2 : 1;
  using enum ToolId;
  struct Step {
    ToolId Id;
    int Gap;
  };
  const Step order[] = {
      {kOpen, gap},      {kSave, small},    {kDownload, gap},   {kBackground, gap},
      {kThumbnail, gap}, {kInfo, gap},      {kBoard1, gap},     {kBoard2, small},
      {kPocket1, gap},   {kPocket2, small}, {kPocket3, small},  {kPocket4, small},
      {kArrange, gap},   {kGlass, gap},     {kFullScreen, gap}, {kHelp, gap}};
  Entry(kApp).Image->move(4, kSkinToolbarButtonTop);
  int right = 4 + kSkinButtonSize;
  // Each button goes its gap past the previous one's right edge. At width 800, for example, open
  // sits 16 past the app button's right edge and save sits 2 past open's right edge.
  for (const Step& s : order) {
    QLabel* image = Entry(s.Id).Image;
    image->move(right + s.Gap, kSkinToolbarButtonTop);
    right = image->x() + image->width();
  }
  QLabel* close = Entry(kClose).Image;
  QLabel* minimise = Entry(kMinimise).Image;
  // Close sits 30 pixels from the right edge, and minimise sits to its left, the small gap apart.
  close->move(width - 30, kSkinToolbarButtonTop);
  minimise->move(close->x() - small - kSkinNarrowButtonW, kSkinToolbarButtonTop);
  close->setVisible(fullScreen);
  minimise->setVisible(fullScreen);
}

void Toolbar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  background_->setGeometry(0, 0, width(), height());
  // The background picture is rebuilt for the new width.
  background_->setPixmap(QPixmap::fromImage(skin_.ToolbarBackground(width())));
}

int Toolbar::IndexOf(const QObject* image) const {
  for (int i = 0; i < kToolCount; ++i) {
    if (buttons_[i].Image == image) return i;
  }
  return -1;
}

void Toolbar::HideHoverMarks() {
  // A down button keeps its pressed look.
  if (hot_ >= 0 && !buttons_[hot_].Down) DrawButton(hot_, false);
  hot_ = -1;
}

void Toolbar::MoveOver(int index) {
  if (hot_ >= 0 && hot_ != index && !buttons_[hot_].Down) DrawButton(hot_, false);
  if (hot_ != index) hot_ = -1;
  // A disabled button never becomes hot, so hot_ stays -1 for it.
  if (buttons_[index].Enabled) {
    hot_ = index;
    DrawButton(index, true);
  }
}

void Toolbar::Press(int index) {
  MoveOver(index);
  // A button that did not become hot, because it is disabled, is not shifted.
  if (hot_ != index) return;
  buttons_[index].Image->move(buttons_[index].Image->pos() + QPoint(1, 1));
}

void Toolbar::Release(int index) {
  // Only the hot button is released, so a disabled button neither shifts back nor runs an action.
  if (hot_ < 0 || hot_ != index) return;
  ToolButton& b = buttons_[index];
  if (!b.Down) DrawButton(index, false);
  b.Image->move(b.Image->pos() - QPoint(1, 1));
  // The action may open a modal window or change the toolbar; it runs last.
  if (b.Action) b.Action();
}

bool Toolbar::InCloseCorner(const QPoint& p) const {
  const QLabel* close = Entry(ToolId::kClose).Image;
  // The corner is the area at or right of the close button's left edge and no lower than its
  // bottom.
  return fullScreen_ && p.x() >= close->x() && p.y() <= close->y() + close->height();
}

bool Toolbar::eventFilter(QObject* watched, QEvent* event) {
  const int index = IndexOf(watched);
  const auto type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease) {
    return QWidget::eventFilter(watched, event);
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (index < 0) {
    // The background: the toolbar's own handlers.
    QMouseEvent mapped(type, mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(),
                       mouse->button(), mouse->buttons(), mouse->modifiers());
    if (type == QEvent::MouseMove) mouseMoveEvent(&mapped);
    if (type == QEvent::MouseButtonPress) mousePressEvent(&mapped);
    if (type == QEvent::MouseButtonRelease) mouseReleaseEvent(&mapped);
    return true;
  }
  // Presses and releases of buttons other than the left one are swallowed.
  if (mouse->button() != Qt::LeftButton && type != QEvent::MouseMove) return true;
  if (type == QEvent::MouseMove) {
    // While the button is held the hot button stays as it was, as the press found it.
    if (!(mouse->buttons() & Qt::LeftButton)) MoveOver(index);
  } else if (type == QEvent::MouseButtonPress) {
    Press(index);
  } else {
    // The release belongs to the button the press was on, wherever the mouse went since.
    const QPoint at = buttons_[index].Image->mapTo(this, mouse->position().toPoint());
    if (buttons_[index].Image->geometry().adjusted(-1, -1, 1, 1).contains(at)) {
      Release(index);
    } else {
      // Released off the button: the shift is undone and the hover mark dropped, without running
      // the action.
      if (hot_ == index) {
        buttons_[index].Image->move(buttons_[index].Image->pos() - QPoint(1, 1));
        HideHoverMarks();
      }
    }
  }
  return true;
}

void Toolbar::mouseMoveEvent(QMouseEvent* event) {
  // A move over the background with no button held clears the hover mark.
  if (!(event->buttons() & Qt::LeftButton)) HideHoverMarks();
}

void Toolbar::mousePressEvent(QMouseEvent* event) {
  // In full screen a press in the close corner counts as a press on the close button.
  if (event->button() == Qt::LeftButton && InCloseCorner(event->position().toPoint())) {
    Press(static_cast<int>(ToolId::kClose));
  }
}

void Toolbar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && InCloseCorner(event->position().toPoint())) {
    Release(static_cast<int>(ToolId::kClose));
  }
}

void Toolbar::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Leaving the toolbar clears the hover mark.
  HideHoverMarks();
}

}  // namespace orvik
