/*
 * A frameless tool window made of an elliptic lens and an arm under it carrying the close and two
 * zoom buttons. The lens widget paints picture_, which the controller composes and FinishPicture
 * completes with the rim. Mouse events on the lens go straight to the lens callbacks, while those
 * on the arm are handled here: a drag moves the window, a drag on the grip resizes the lens, and a
 * click on a button closes or changes the zoom. SetLensSize keeps the child widgets and the
 * window's mask matched to the lens, and OnChanged tells the caller after a move, a resize or a
 * zoom change.
 */
#include "game/glass_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWheelEvent>

#include "game/board_image.h"
#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

// A button's tag is its index here, in kButtonNames and in buttons_: 0 close, 1 zoom 2, 2 zoom 3.
constexpr Rect kButtonOnArm[3] = {kSkinGlassCloseOnArm, kSkinGlassZoom2OnArm, kSkinGlassZoom3OnArm};
constexpr const char* kButtonNames[3] = {"BI_Close", "BI_Zoom2", "BI_Zoom3"};

// The lens picture: paints what the controller composed, and the lens's band.
class LensView : public QWidget {
 public:
  LensView(TF_Glass& glass, QWidget* parent) : QWidget(parent), glass_(glass) {
    setObjectName("I_Glass");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  Rect Band;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    LensPicture& pic = glass_.Picture();
    // Nothing is painted until the picture has a width.
    if (pic.W <= 0) return;
    // The picture is in screen pixels, as the boards it enlarges.
    DrawScreenPixels(p,
                     QImage(reinterpret_cast<const uchar*>(pic.Pixels.data()), pic.W, pic.H,
                            pic.W * 4, QImage::Format_RGB32),
                     event->rect());
    if (!Band.IsEmpty()) {
      // A 2-pixel pen, wider than the board's band frame.
      QPen pen(QColor(128, 0, 0), 2, Qt::DotLine);
      p.setPen(pen);
      p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
      p.drawRect(Band.X, Band.Y, Band.W - 1, Band.H - 1);
    }
  }

 private:
  TF_Glass& glass_;
};

}  // namespace

TF_Glass::TF_Glass(const Skin& skin, QWidget* parent)
    // Above the game's windows (it is raised again whenever a pocket or the thumbnail comes
    // up), but not above the rest of the desktop nor the game's own dialogs.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      skin_(skin) {
  setObjectName("F_Glass");
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Allocated once at the largest lens size in pixels; SetLensSize does not touch it.
  picture_.Resize(ToPixels(kLensMaxW), ToPixels(kLensMaxH));
  I_Glass = new LensView(*this, this);
  // The filter routes the lens's and the arm's events to LensEvent and ArmEvent.
  I_Glass->installEventFilter(this);
  P_Arm = Named(new QWidget(this), "P_Arm");
  P_Arm->resize(kSkinGlassArmW, kSkinGlassArmH);
  P_Arm->setMouseTracking(true);
  P_Arm->installEventFilter(this);
  I_Arm = Named(new QLabel(P_Arm), "I_Arm");
  I_Arm->setPixmap(QPixmap::fromImage(skin.Cut(kSkinGlassArm)));
  I_Arm->setGeometry(0, 0, kSkinGlassArmW, kSkinGlassArmH);
  // The labels let the mouse through, so every press reaches P_Arm and its filter.
  I_Arm->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (int tag = 0; tag < 3; ++tag) {
    buttons_[tag] = Named(new QLabel(P_Arm), kButtonNames[tag]);
    buttons_[tag]->setAttribute(Qt::WA_TransparentForMouseEvents);
    buttons_[tag]->setScaledContents(true);
    buttons_[tag]->setPixmap(
        QPixmap::fromImage(skin.Cut(SkinGlassButtonPicture(kButtonOnArm[tag]))));
    // Placed at its unpressed rectangle, then hidden until the pointer or the zoom shows it.
    ShowButton(tag, false);
    buttons_[tag]->hide();
  }
  SetLensSize(kLensStartSize, kLensStartSize);
  // After the buttons exist, since SetZoom shows one of them.
  SetZoom(2);
}

QPoint TF_Glass::LensOrigin() const {
  return I_Glass->mapToGlobal(QPoint(0, 0));
}

void TF_Glass::SetLensSize(int32_t w, int32_t h) {
  lens_.W = w;
  lens_.H = h;
  I_Glass->setGeometry(0, 0, w, h);
  // The arm sits one pixel under the lens and centred: lens width 200 puts it at (200 -
  // kSkinGlassArmW) / 2.
  P_Arm->move((w - kSkinGlassArmW) / 2, h + 1);
  resize(w, h + 1 + kSkinGlassArmH);
  // The window is the lens's ellipse and the arm with rounded corners.
  QRegion region(0, 0, w + 1, h + 1, QRegion::Ellipse);
  QPainterPath arm;
  arm.addRoundedRect(QRectF(P_Arm->geometry()), kSkinGlassArmCorner / 2.0,
                     kSkinGlassArmCorner / 2.0);
  region += QRegion(arm.toFillPolygon().toPolygon());
  setMask(region);
}

void TF_Glass::SetZoom(int zoom) {
  lens_.Zoom = zoom;
  // The button of the zoom in use stays lit; the other shows only under the pointer.
  buttons_[1]->setVisible(zoom == 2);
  buttons_[2]->setVisible(zoom == 3);
}

void TF_Glass::SetBand(const Rect& band) {
  band_ = band;
  // The cast holds because the constructor always creates I_Glass as a LensView.
  auto* image = static_cast<LensView*>(I_Glass);
  image->Band = band;
  image->update();
}

void DrawLensRim(QImage& picture, const Lens& lens) {
  QPainter p(&picture);
  // Just inside the window's elliptic edge, so that the edge does not cut the rim into dots.
  p.setRenderHint(QPainter::Antialiasing);
  // A 2-pixel pen centred 1.5 in spans from 0.5 to 2.5 inside the lens's edge.
  const QRectF rim(1.5, 1.5, lens.W - 3.0, lens.H - 3.0);
  p.setPen(QPen(QColor::fromRgb(kLensRimLight), 2));
  // Angles count in sixteenths of a degree from three o'clock, anticlockwise: the light arc runs
  // from 45° through 225°, the upper left, and the dark arc covers the other half.
  p.drawArc(rim, 45 * 16, 180 * 16);
  p.setPen(QPen(QColor::fromRgb(kLensRimDark), 2));
  p.drawArc(rim, 225 * 16, 180 * 16);
}

void TF_Glass::FinishPicture() {
  QImage view(reinterpret_cast<uchar*>(picture_.Pixels.data()), picture_.W, picture_.H,
              picture_.W * 4, QImage::Format_RGB32);
  // The ratio lets the rim be drawn in the lens's units while landing on the picture's pixels.
  view.setDevicePixelRatio(ScreenPixelRatio());
  DrawLensRim(view, lens_);
  I_Glass->update();
}

void TF_Glass::HideHoverMarks() {
  // While a button is held, its pressed look stays.
  if (pressedButton_ >= 0) return;
  // Close shows only under the pointer; the zoom buttons return to what the zoom in use lights.
  buttons_[0]->hide();
  buttons_[1]->setVisible(lens_.Zoom == 2);
  buttons_[2]->setVisible(lens_.Zoom == 3);
}

int TF_Glass::ButtonAt(const QPoint& p) const {
  for (int tag = 0; tag < 3; ++tag) {
    // Coordinates are the arm's own; the first rectangle that holds the point wins.
    if (kButtonOnArm[tag].Contains(p.x(), p.y())) return tag;
  }
  return -1;
}

void TF_Glass::ShowButton(int tag, bool pressed) {
  // Pressed, a button sinks one pixel and shrinks by two.
  const Rect r = kButtonOnArm[tag];
  QLabel* b = buttons_[tag];
  if (pressed) {
    b->setGeometry(r.X + 1, r.Y + 1, r.W - 2, r.H - 2);
  } else {
    b->setGeometry(r.X, r.Y, r.W, r.H);
  }
  b->show();
}

bool TF_Glass::eventFilter(QObject* watched, QEvent* event) {
  if (watched == P_Arm) return ArmEvent(event);
  if (watched == I_Glass) return LensEvent(event);
  return QWidget::eventFilter(watched, event);
}

bool TF_Glass::LensEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const int button = EngineButton(e->button());
      // Other buttons are swallowed, not passed to the lens.
      if (button < 0) return true;
      // A double click counts as a press, with the double-click flag in its shift state, as on the
      // board.
      const bool press = event->type() != QEvent::MouseButtonRelease;
      const uint8_t shift =
          ShiftStateOf(e->modifiers(), e->buttons(), event->type() == QEvent::MouseButtonDblClick);
      const auto& handler = press ? OnLensPress : OnLensRelease;
      if (handler) handler(static_cast<uint8_t>(button), shift, e->position().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      // OnHover runs before OnLensMove on every move.
      if (OnHover) OnHover();
      if (OnLensMove) OnLensMove(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::Wheel: {
      auto* e = static_cast<QWheelEvent*>(event);
      const int delta = e->angleDelta().y();
      if (delta != 0 && OnLensWheel) OnLensWheel(delta > 0, e->position().toPoint());
      return true;
    }
    default:
      // Other events, such as paints, go on to the lens.
      return false;
  }
}

bool TF_Glass::ArmEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Leave) {
    HideHoverMarks();
    // The pointer left the arm: hover marks go, and the event still reaches the arm.
    return false;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  auto* e = static_cast<QMouseEvent*>(event);
  const QPoint at = e->position().toPoint();
  const QPoint screen = e->globalPosition().toPoint();
  // A move with the left button up is hovering: the cursor shows the resize arrows over the grip,
  // and the button under the pointer appears.
  if (type == QEvent::MouseMove && !(e->buttons() & Qt::LeftButton)) {
    if (OnHover) OnHover();
    HideHoverMarks();
    P_Arm->setCursor(SkinPointOnGlassGrip(at.x(), at.y()) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    if (const int tag = ButtonAt(at); tag >= 0) ShowButton(tag, false);
    return true;
  }
  if (type == QEvent::MouseButtonPress) {
    if (e->button() != Qt::LeftButton) return true;
    // Everything a drag needs is taken at the press; each later move is measured from it, so steps
    // do not add up rounding.
    pressScreen_ = lastScreen_ = screen;
    pressPos_ = pos();
    pressLens_ = lens_;
    pressedButton_ = ButtonAt(at);
    if (pressedButton_ >= 0) {
      ShowButton(pressedButton_, true);
      // armMode_: 0 a button is held and there is no drag, 1 the window moves, 2 the grip resizes
      // the lens.
      armMode_ = 0;
    } else {
      armMode_ = SkinPointOnGlassGrip(at.x(), at.y()) ? 2 : 1;
    }
    return true;
  }
  if (type == QEvent::MouseMove) {
    // A move to the same screen point, or with no drag under way, does nothing.
    if (screen == lastScreen_ || armMode_ == 0) return true;
    lastScreen_ = screen;
    const QPoint d = screen - pressScreen_;
    if (armMode_ == 1) {
      // The arm's middle stays on the screen across, the whole arm down.
      const QRect s = this->screen()->virtualGeometry();
      const int x =
          std::clamp(pressPos_.x() + d.x(), s.left() - lens_.W / 2, s.right() + 1 - lens_.W / 2);
      const int armTop = lens_.H + 1;
      const int y =
          std::clamp(pressPos_.y() + d.y(), s.top() - armTop,
                     std::max(s.top() - armTop, s.bottom() + 1 - armTop - kSkinGlassArmH));
      move(x, y);
    } else {
      // The arm stays centred under the lens: the grip follows the pointer when the lens
      // grows twice as much across as the pointer moved.
      const Size s = ResizedLens(pressLens_, {0, 0}, {2 * d.x(), d.y()});
      // Only a real change of size resizes the window and rebuilds its mask.
      if (s.W != lens_.W || s.H != lens_.H) SetLensSize(s.W, s.H);
    }
    if (OnChanged) OnChanged();
    return true;
  }
  // Button up.
  if (e->button() != Qt::LeftButton) return true;
  const int pressed = pressedButton_;
  // Cleared before HideHoverMarks below, which does nothing while a button is pressed.
  pressedButton_ = -1;
  armMode_ = 0;
  if (pressed < 0) return true;
  ShowButton(pressed, false);
  HideHoverMarks();
  // Released outside the pressed button, the click is cancelled.
  if (ButtonAt(at) != pressed) return true;
  if (pressed == 0) {
    if (OnCloseClicked) OnCloseClicked();
  } else {
    // Tag 1 sets zoom 2 and tag 2 sets zoom 3.
    SetZoom(pressed == 1 ? 2 : 3);
    if (OnChanged) OnChanged();
  }
  return true;
}

}  // namespace orvik
