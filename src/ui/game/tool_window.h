// A floating tool window (a pocket, the thumbnail): borderless and above the main window, with
// the skin's caption bar and borders in an active and an inactive look, a close button that
// shows while the pointer is on it, and edges and corners that resize it under the pointer.
// What a resize does to the content is the window's own (DragBounds, LayoutContent).
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

#include "board/windows/tool_frame.h"
#include "game/skin.h"
#include "image/image_buffer.h"

namespace orvik {

class ToolWindow : public QWidget {
  Q_OBJECT
 public:
  ToolWindow(const Skin& skin, QWidget* parent);

  // The caption drawn on the skin's caption bar; repainted only when it changed.
  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }
  // The active or inactive look of the frame.
  void SetActiveLook(bool active);
  bool ActiveLook() const { return active_; }
  // The close button goes until the pointer comes back to it.
  void HideCloseButton();
  QLabel& CloseButton() { return *I_Close; }
  Rect Bounds() const;
  void SetBounds(const Rect& r);
  // The frame's pictures in the active or inactive look, as the magnifying glass reads them.
  enum FramePicture { kCaptionPicture, kBottomPicture, kLeftPicture, kRightPicture };
  const std::array<ImageBuffer, 4>& FramePictures(bool active) const {
    return active ? framesA_ : framesB_;
  }
  // A screen point the pointer is at becomes the one a lens over it shows.
  std::function<void(QPoint& screen)> MapScreenPoint;
  // The window moved or changed size by its frame.
  std::function<void()> OnFrameChanged;

  // The pointer moved over the window with no button held (the toolbar drops its hover mark).
  std::function<void()> OnHover;
  // The window became the active window, or stopped being it.
  std::function<void(bool active)> OnActivation;
  // The close button was clicked: the window is hidden already.
  std::function<void()> OnClosed;
  // A button came up on the window, after a move or resize.
  std::function<void()> OnFrameReleased;
  std::function<void()> OnSpace;
  std::function<void()> OnHelpKey;

 protected:
  // The bounds the window takes while `zone` is dragged.
  virtual Rect DragBounds(FrameZone zone, const Rect& window, const FrameDrag& drag) = 0;
  // Places the content (and the close button) for the window's size.
  virtual void LayoutContent() {}
  // Called after a drag on the frame changed the window's size (not after a move).
  virtual void AfterFrameResize() {}

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowCloseButton(bool pressed);
  void PaintFrames(bool captionOnly);

  const Skin& skin_;
  QLabel* I_Close;
  FrameSets sets_;
  std::array<ImageBuffer, 4> framesA_;
  std::array<ImageBuffer, 4> framesB_;
  QString caption_;
  bool active_ = false;
  FrameZone zone_ = FrameZone::kNone;
  bool dragging_ = false;
  bool closePressed_ = false;
  QPoint press_;
  QPoint last_;
  QPoint lastScreen_;
};

}  // namespace orvik
