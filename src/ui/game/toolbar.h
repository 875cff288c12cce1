// The main window's toolbar: a strip of skinned picture buttons. A button lights up under the
// mouse when it is enabled, shifts one pixel while pressed, and runs its command when the
// button comes up over it; toggles (full screen, the board shown) stay pressed-looking.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

#include "game/skin.h"

namespace orvik {

// The entries of the button table, in its order.
enum class ToolId : int {
  kOpen = 0,
  kSave,
  kDownload,
  kBackground,
  kBoard1,
  kBoard2,
  kThumbnail,
  kInfo,
  kPocket1,
  kPocket2,
  kPocket3,
  kPocket4,
  kArrange,
  kGlass,
  kHelp,
  kApp,
  kMinimise,
  kFullScreen,
  kClose,
};
inline constexpr int kToolCount = 19;

// The toolbar's height.
inline constexpr int kToolbarH = kSkinToolbarH;

class Toolbar : public QWidget {
  Q_OBJECT
 public:
  explicit Toolbar(const Skin& skin, QWidget* parent = nullptr);

  struct ToolButton {
    QLabel* Image = nullptr;  // named after the button: BI_Open, BI_Save, ...
    int Column = 0;           // in the skin atlas
    bool Down = false;        // shown pressed (toggles)
    bool Enabled = true;
    std::function<void()> Action;
  };

  ToolButton& Entry(ToolId id) { return buttons_[static_cast<int>(id)]; }
  const ToolButton& Entry(ToolId id) const { return buttons_[static_cast<int>(id)]; }
  void SetAction(ToolId id, std::function<void()> action) { Entry(id).Action = std::move(action); }
  void SetButtonEnabled(ToolId id, bool enabled);
  void SetButtonDown(ToolId id, bool down);
  // A pocket button shows whether its pocket holds pieces.
  void SetPocketFull(int pocket, bool full);

  // Places the buttons for the window's width: wider gaps above 640 pixels; the minimise and
  // close buttons only in full-screen mode, at the right end.
  void LayoutToolbar(int width, bool fullScreen);
  // The button under the mouse, or -1.
  int HotIndex() const { return hot_; }
  // Draws the hot button normal again unless it is down (the mouse went elsewhere).
  void HideHoverMarks();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DrawButton(int index, bool hot);
  void MoveOver(int index);
  void Press(int index);
  void Release(int index);
  // Full-screen mode: the corner right of the close button counts as the close button.
  bool InCloseCorner(const QPoint& p) const;
  int IndexOf(const QObject* image) const;

  const Skin& skin_;
  QLabel* background_;
  std::array<ToolButton, kToolCount> buttons_{};
  int hot_ = -1;
  bool fullScreen_ = false;
};

}  // namespace orvik
