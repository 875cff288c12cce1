/*
 * TF_Pocket is a tool window holding a scroll area whose child BoardImage shows the pocket's
 * picture buffer, plus a context menu with one action per pocket menu command. Sizes come in two
 * scales: `board_` and the scroll box are in units, while `range_`, View and scroll positions are
 * in pixels, converted with ToUnits, ToPixels and the screen pixel ratio. SetBoardSize must
 * precede FitPocket, SizeImage and DragBounds, which all cap against `board_`. Every resize
 * through FitPocket or PlacePocket lays out the scroll box again and resizes the picture through
 * SizeImage.
 */
#include "game/pocket_window.h"

#include <QScrollBar>
#include <QStyle>
#include <cmath>

#include "board/windows/pockets.h"
#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {

TF_Pocket::TF_Pocket(const Skin& skin, int tag, const ImageBuffer& buffer, QWidget* parent)
    : ToolWindow(skin, parent), tag_(tag) {
  // Tag 0 gives "F_Pocket1".
  setObjectName(QString("F_Pocket%1").arg(tag + 1));
  ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  // With resizing off, the picture keeps the size SizeImage gives it rather than following the
  // viewport.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setAutoFillBackground(true);
  I_Pocket = new BoardImage(Window(), buffer, nullptr);
  I_Pocket->setObjectName("I_Pocket");
  ScrollBox1->setWidget(I_Pocket);
  PM_Context = Named(new QMenu(this), "PM_Context");
  for (int c = 0; c < kPocketMenuCommandCount; ++c) {
    actions_[c] =
        Named(PM_Context->addAction(QString()), PocketMenuItem(static_cast<PocketMenuCommand>(c)));
  }
  FitPocket(kPocketMinView, kPocketMinView);
}

void TF_Pocket::SetBoardSize(Size board) {
  board_ = {ToUnits(board.W), ToUnits(board.H)};
}

void TF_Pocket::FitPocket(int32_t w, int32_t h) {
  // Capped at the board size and at least 1: a 1200-unit request on an 800-unit board gives 800.
  w = std::min(w, std::max(board_.W, 1));
  h = std::min(h, std::max(board_.H, 1));
  resize(w + kToolExtraW, h + kToolExtraH);
  LayoutContent();
}

void TF_Pocket::PlacePocket(const Rect& bounds) {
  SetBounds(bounds);
  LayoutContent();
}

void TF_Pocket::SetRange(Size range) {
  range_ = range;
  SizeImage();
}

void TF_Pocket::SizeImage() {
  // The picture is as large as the pieces reach, and at least fills the scroll box: the pocket's
  // colour everywhere, scroll bars only when pieces lie beyond the view.
  // A scroll bar one way takes room from the view the other way, which may then need its own.
  const QSize full = ScrollBox1->maximumViewportSize();
  const int bar = ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox1);
  int viewW = full.width(), viewH = full.height();
  const int rangeW = ToUnits(range_.W), rangeH = ToUnits(range_.H);
  bool across = rangeW > viewW, down = rangeH > viewH;
  if (across) viewH -= bar;
  if (down) viewW -= bar;
  // Example with a 400 x 300 viewport, 15-pixel bars and a 500 x 290 range: across takes viewH to
  // 285, 290 > 285 forces down, and viewW drops to 385, so the picture becomes 500 x 290 when the
  // board allows.
  if (!down && across && rangeH > viewH) {
    down = true;
    viewW -= bar;
  }
  if (!across && down && rangeW > viewW) viewH -= bar;
  const int w = std::min(std::max(rangeW, viewW), std::max(board_.W, 1));
  const int h = std::min(std::max(rangeH, viewH), std::max(board_.H, 1));
  I_Pocket->resize(std::max(w, 1), std::max(h, 1));
}

Rect TF_Pocket::ViewUnits() const {
  const QSize client = ScrollBox1->viewport()->size();
  return {ScrollBox1->horizontalScrollBar()->value(), ScrollBox1->verticalScrollBar()->value(),
          client.width(), client.height()};
}

Rect TF_Pocket::View() const {
  const Rect u = ViewUnits();
  return ToPixels(QRect(u.X, u.Y, u.W, u.H));
}

QPoint TF_Pocket::ImageOrigin() const {
  return I_Pocket->mapToGlobal(QPoint(0, 0));
}

Rect TF_Pocket::Area() const {
  const Rect view = ViewUnits();
  const QPoint visible = ImageOrigin() + QPoint(view.X, view.Y);
  const QRect window = geometry();
  // The area runs from the picture's visible top-left on screen to the window frame's inclusive
  // bottom-right corner.
  return RectFromCorners(visible.x(), visible.y(), window.x() + window.width() - 1,
                         window.y() + window.height() - 1);
}

void TF_Pocket::SetScrollPositions(int32_t x, int32_t y) {
  const double ratio = ScreenPixelRatio();
  // Pixels become scroll units: ratio 2 and x = 301 give lround(150.5) = 151.
  ScrollBox1->horizontalScrollBar()->setValue(static_cast<int>(std::lround(x / ratio)));
  ScrollBox1->verticalScrollBar()->setValue(static_cast<int>(std::lround(y / ratio)));
}

void TF_Pocket::SetBackground(ColorValue colour) {
  QPalette pal = ScrollBox1->palette();
  // The colour value holds red in its low byte, then green, then blue.
  const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  pal.setColor(QPalette::Window, c);
  ScrollBox1->setPalette(pal);
}

Rect TF_Pocket::DragBounds(FrameZone zone, const Rect& window, const FrameDrag& drag) {
  return DragPocketFrame(zone, window, drag, board_);
}

void TF_Pocket::LayoutContent() {
  ScrollBox1->setGeometry(kToolBorder, kToolCaption, std::max(width() - kToolExtraW, 1),
                          std::max(height() - kToolExtraH, 1));
  SizeImage();
}

}  // namespace orvik
