// The magnifying glass's window (TF_Glass): a lens-shaped, always-on-top window that never
// takes the focus, with the lens picture and its own rubber band above, and the arm below it
// that moves the glass, resizes the lens by its grip, switches the zoom and closes the glass.
// What the lens shows and what its mouse does come from the program (the glass controller).
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

#include "board/windows/lens.h"
#include "game/skin.h"

namespace orvik {

// The lens's rim over its picture: light on the upper left, dark on the lower right.
void DrawLensRim(QImage& picture, const Lens& lens);

class TF_Glass : public QWidget {
  Q_OBJECT
 public:
  TF_Glass(const Skin& skin, QWidget* parent);

  const Lens& LensState() const { return lens_; }
  LensPicture& Picture() { return picture_; }
  QWidget& LensImage() { return *I_Glass; }
  QWidget& Arm() { return *P_Arm; }
  QLabel& Button(int tag) { return *buttons_[tag]; }
  // The lens picture's origin on screen.
  QPoint LensOrigin() const;
  void SetLensSize(int32_t w, int32_t h);
  void SetZoom(int zoom);
  // The lens's own band, in lens coordinates; an empty one hides it.
  void SetBand(const Rect& band);
  const Rect& Band() const { return band_; }
  // The light and dark rim over the lens picture, and the picture shown.
  void FinishPicture();
  // The arm's buttons shown only under the pointer go (the current zoom's stays).
  void HideHoverMarks();

  // Mouse on the lens, in lens coordinates.
  std::function<void(uint8_t button, uint8_t shift, QPoint at)> OnLensPress;
  std::function<void(uint8_t button, uint8_t shift, QPoint at)> OnLensRelease;
  std::function<void(QPoint at)> OnLensMove;
  std::function<void(bool up, QPoint at)> OnLensWheel;
  // The glass moved, or the lens changed size or zoom: the lens picture is due.
  std::function<void()> OnChanged;
  std::function<void()> OnCloseClicked;
  std::function<void()> OnHover;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ArmEvent(QEvent* event);
  bool LensEvent(QEvent* event);
  int ButtonAt(const QPoint& armPoint) const;
  void ShowButton(int tag, bool pressed);

  const Skin& skin_;
  Lens lens_;
  LensPicture picture_;
  Rect band_;
  QWidget* I_Glass;
  QWidget* P_Arm;
  QLabel* I_Arm;
  QLabel* buttons_[3];  // BI_Close, BI_Zoom2, BI_Zoom3
  int armMode_ = 0;     // 0 idle, 1 moving the glass, 2 resizing the lens
  int pressedButton_ = -1;
  QPoint pressScreen_;
  QPoint lastScreen_;
  QPoint pressPos_;
  Lens pressLens_;
};

}  // namespace orvik
