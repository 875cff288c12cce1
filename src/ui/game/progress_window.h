// The progress window shown while a game is cut, loaded or saved: a skinned panel with a
// caption and a bar, always on top, draggable, with the other windows disabled meanwhile.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

#include "game/skin.h"

namespace orvik {

class TF_Progress : public QWidget {
  Q_OBJECT
 public:
  explicit TF_Progress(const Skin& skin, QWidget* parent = nullptr);

  // The windows disabled while the progress shows (the main window and the tool windows).
  void SetWindowsToDisable(std::function<std::vector<QWidget*>()> windows) {
    windows_ = std::move(windows);
  }

  // A second start while showing restarts it with the new caption and total.
  void ProgressStart(const QString& caption, int total);
  // The bar shows position / total; pending events run so that the window repaints.
  void ProgressStep(int position);
  void ProgressDone();

  int Position() const { return position_; }
  int Total() const { return total_; }
  // The width of the bar's filled part.
  int FillWidth() const;
  bool Showing() const { return isVisible(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void EnableOthers(bool on);

  QLabel* I_ProgressBkg;
  QLabel* L_Progress;
  QLabel* I_ProgressBarEmpty;
  QLabel* I_ProgressBar;
  QPixmap full_;
  int position_ = 0;
  int total_ = 100;
  bool dragging_ = false;
  QPoint pressPoint_;
  std::function<std::vector<QWidget*>()> windows_;
};

}  // namespace orvik
