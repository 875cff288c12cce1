/*
 * Builds a frameless, always-on-top panel from stacked labels: a skinned background, a caption, an
 * empty bar track, and a filled bar label over the track whose width shows the progress.
 * ProgressStart resets the counts; on a first start it also centres and shows the panel and
 * disables the windows that the callback returns. ProgressStep widens the filled label, and
 * ProgressDone hides the panel and enables those windows again. Start and step both run pending
 * events, so the panel repaints during long work. Mouse press, move and release drag the panel by
 * any point.
 */
#include "game/progress_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "platform/object_names.h"

namespace orvik {
namespace {

constexpr int kPanelW = kSkinProgressPanelW;
constexpr int kPanelH = kSkinProgressH;
// 300 - 70 = 230 pixels: both bar pictures are made this wide, and the fill width is scaled to it.
constexpr int kTrackW = kPanelW - 70;

}  // namespace

TF_Progress::TF_Progress(const Skin& skin, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("F_Progress");
  setFixedSize(kPanelW, kPanelH);
  I_ProgressBkg = Named(new QLabel(this), "I_ProgressBkg");
  I_ProgressBkg->setGeometry(0, 0, kPanelW, kPanelH);
  I_ProgressBkg->setPixmap(QPixmap::fromImage(skin.ProgressBackground(kPanelW)));
  // A thin outline around the panel.
  I_ProgressBkg->setStyleSheet("border: 1px solid #34495e;");
  L_Progress = Named(new QLabel(this), "L_Progress");
  L_Progress->setGeometry(36, 14, 230, 33);
  L_Progress->setAlignment(Qt::AlignCenter);
  L_Progress->setWordWrap(true);
  L_Progress->setStyleSheet("background: transparent; color: #34495e;");
  I_ProgressBarEmpty = Named(new QLabel(this), "I_ProgressBarEmpty");
  I_ProgressBarEmpty->setGeometry(kSkinProgressBarX, kSkinProgressBarY, kTrackW, kSkinBarH);
  I_ProgressBarEmpty->setPixmap(QPixmap::fromImage(skin.ProgressBar(kTrackW, false)));
  I_ProgressBar = Named(new QLabel(this), "I_ProgressBar");
  full_ = QPixmap::fromImage(skin.ProgressBar(kTrackW, true));
  // The label starts zero wide; with left and top alignment it shows only as much of the full
  // picture, from its left, as its width allows.
  I_ProgressBar->setGeometry(kSkinProgressBarX, kSkinProgressBarY, 0, kSkinBarH);
  I_ProgressBar->setPixmap(full_);
  I_ProgressBar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int TF_Progress::FillWidth() const {
  return I_ProgressBar->width();
}

void TF_Progress::ProgressStart(const QString& caption, int total) {
  position_ = 0;
  // A total of zero or below becomes 1, so ProgressStep never divides by zero.
  total_ = std::max(total, 1);
  L_Progress->setText(caption);
  I_ProgressBar->resize(0, kSkinBarH);
  dragging_ = false;
  // Only a start while hidden centres the panel and disables the others, so a restart keeps the
  // place the user dragged it to.
  if (!isVisible()) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) move(screen->geometry().center() - rect().center());
    EnableOthers(false);
    show();
    raise();
  }
  QApplication::processEvents();
}

void TF_Progress::ProgressStep(int position) {
  position_ = std::clamp(position, 0, total_);
  // Integer scaling: with total 40, position 10 gives 10 * 230 / 40 = 57 pixels; positions outside
  // 0..total were clamped first.
  I_ProgressBar->resize(position_ * kTrackW / total_, kSkinBarH);
  QApplication::processEvents();
}

void TF_Progress::ProgressDone() {
  // Hidden means nothing was disabled, so there is nothing to enable again.
  if (!isVisible()) return;
  hide();
  EnableOthers(true);
}

void TF_Progress::EnableOthers(bool on) {
  // Without a callback nothing is disabled or enabled; null entries in its list are skipped.
  if (!windows_) return;
  for (QWidget* w : windows_()) {
    if (w != nullptr) w->setEnabled(on);
  }
}

void TF_Progress::mousePressEvent(QMouseEvent* event) {
  dragging_ = true;
  // The press point is in panel coordinates; each move adds the mouse's offset from it, which
  // keeps the grabbed point under the cursor.
  pressPoint_ = event->position().toPoint();
}

void TF_Progress::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) move(pos() + event->position().toPoint() - pressPoint_);
}

void TF_Progress::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
}

}  // namespace orvik
