/*
 * Builds the quick help card at fixed coordinates: skin button pictures beside their descriptions,
 * mouse pictures for rotating and for moving to the other board, and a close button with a
 * show-at-start check box. ApplyLanguage fills every text, using each label's object name as its
 * language key, then LayOutMouseRows moves the wheel pictures and rotation texts to fit the
 * measured width of the key labels. ShowControls swaps the mouse pictures to match the configured
 * buttons. Three labels act as links through the event filter and call the commands given to
 * SetHelpCommands; Escape hides the card and F1 opens the contents.
 */
#include "game/quick_help.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "lang/language.h"
#include "platform/object_names.h"

namespace orvik {
namespace {

constexpr int kPanelW = 289;
constexpr int kPanelH = 477;

// Labels default to 200 x 20 unless a width and height are given.
QLabel* Label(QWidget* parent, const char* name, int x, int y, int w = 200, int h = 20) {
  auto* label = Named(new QLabel(parent), name);
  label->setGeometry(x, y, w, h);
  return label;
}

QLabel* Picture(QWidget* parent, const char* name, const QPixmap& pixmap, int x, int y) {
  auto* label = Named(new QLabel(parent), name);
  label->setPixmap(pixmap);
  label->setGeometry(x, y, pixmap.width(), pixmap.height());
  return label;
}

QPixmap MousePicture(uint8_t button) {
  // Any button other than kLeftButton gets the right-button picture.
  return QPixmap(button == kLeftButton ? ":/art/mouse_left.png" : ":/art/mouse_right.png");
}

}  // namespace

TF_Help::TF_Help(const Skin& skin, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("F_Help");
  setFixedSize(kPanelW, kPanelH);
  P_Form = Named(new QWidget(this), "P_Form");
  P_Form->setGeometry(0, 0, kPanelW, kPanelH);
  Shape1 = Named(new QLabel(P_Form), "Shape1");
  // The outline is inset 6 pixels and ends 52 above the bottom (477 - 52 = 425 high), which leaves
  // the strip where the close button and check box sit.
  Shape1->setGeometry(6, 6, kPanelW - 12, kPanelH - 52);
  Shape1->setStyleSheet("border: 1px solid #b8c4d0; border-radius: 6px; background: #fbfbfa;");

  L_Click = Label(P_Form, "L_Click", 18, 14, 250);
  QFont bold = L_Click->font();
  bold.setBold(true);
  L_Click->setFont(bold);
  I_Menu = Picture(P_Form, "I_Menu", skin.Button(kSkinColMainMenu, kSkinRowNormal), 20, 40);
  L_Menu = Label(P_Form, "L_Menu", 58, 44, 210);
  I_Open = Picture(P_Form, "I_Open", skin.Button(kSkinColOpen, kSkinRowNormal), 20, 76);
  L_Open = Label(P_Form, "L_Open", 58, 80, 210);
  I_Download =
      Picture(P_Form, "I_Download", skin.Button(kSkinColDownload, kSkinRowNormal), 20, 112);
  L_Download = Label(P_Form, "L_Download", 58, 116, 210);
  L_Contents = Label(P_Form, "L_Contents", 20, 152, 250);

  // The mouse: rotating with a button and a key or with the wheel, moving to the other board.
  I_MouseCW = Picture(P_Form, "I_MouseCW", MousePicture(kRightButton), 20, 190);
  L_Ctrl = Label(P_Form, "L_Ctrl", 66, 208, 60);
  I_Wheel = Picture(P_Form, "I_Wheel", QPixmap(":/art/mouse_wheel.png"), 130, 190);
  L_RotateCW = Label(P_Form, "L_RotateCW", 188, 200, 80, 36);
  L_RotateCW->setWordWrap(true);
  I_MouseCCW = Picture(P_Form, "I_MouseCCW", MousePicture(kLeftButton), 20, 256);
  L_Ctrl1 = Label(P_Form, "L_Ctrl1", 66, 274, 60);
  I_Wheel1 = Picture(P_Form, "I_Wheel1", QPixmap(":/art/mouse_wheel.png"), 130, 256);
  L_RotateCCW = Label(P_Form, "L_RotateCCW", 188, 266, 80, 36);
  L_RotateCCW->setWordWrap(true);
  I_MouseMoveOW = Picture(P_Form, "I_MouseMoveOW", MousePicture(kRightButton), 20, 322);
  L_MoveOW = Label(P_Form, "L_MoveOW", 66, 340, 200);
  I_Side1 = Picture(P_Form, "I_Side1", skin.Button(kSkinColBoard1, kSkinRowNormal), 20, 390);
  I_Side2 = Picture(P_Form, "I_Side2", skin.Button(kSkinColBoard2, kSkinRowNormal), 52, 390);
  L_Switch = Label(P_Form, "L_Switch", 90, 386, 180);
  L_Spacebar = Label(P_Form, "L_Spacebar", 90, 404, 180);

  B_Close = Named(new QPushButton(P_Form), "B_Close");
  B_Close->setGeometry(kPanelW - 96, kPanelH - 38, 84, 28);
  CB_Show = Named(new QCheckBox(P_Form), "CB_Show");
  CB_Show->setGeometry(12, kPanelH - 36, kPanelW - 120, 24);
  // Ticked by default; SetShowAtStart can change it.
  CB_Show->setChecked(true);
  // Closing only hides the card, so it can be shown again as it is.
  connect(B_Close, &QPushButton::clicked, this, &QWidget::hide);

  // The help topics open from their labels, as links do, once there is a help to open.
  for (QLabel* link : {L_Contents, L_Open, L_Download}) link->installEventFilter(this);
}

void TF_Help::SetHelpCommands(std::function<void()> contents,
                              std::function<void(const char* topic)> topic) {
  OnContents = std::move(contents);
  OnTopic = std::move(topic);
  // Only the contents command decides the hand cursor; a topic command alone leaves the arrow.
  const bool links = OnContents != nullptr;
  for (QLabel* link : {L_Contents, L_Open, L_Download}) {
    link->setCursor(links ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

void TF_Help::ApplyLanguage() {
  auto text = [](const char* key) {
    return QString::fromStdString(GetLangText(LangSection::kQuickHelp, key));
  };
  setWindowTitle(text("FormCaption"));
  B_Close->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Close")));
  for (QLabel* label : {L_Click, L_Contents, L_Open, L_Download, L_Menu, L_RotateCW, L_RotateCCW,
                        L_Ctrl, L_MoveOW, L_Switch, L_Spacebar}) {
    // The object name is the language key, so renaming a label changes which text it gets.
    label->setText(text(label->objectName().toUtf8().constData()));
  }
  // The second key label takes the first one's text instead of a key of its own.
  L_Ctrl1->setText(L_Ctrl->text());
  CB_Show->setText(text("CB_Show"));
  // This runs after the texts, because the layout measures the key labels' new widths.
  LayOutMouseRows();
}

void TF_Help::LayOutMouseRows() {
  L_Ctrl->adjustSize();
  L_Ctrl1->adjustSize();
  // right() is the last pixel column, so + 1 gives the edge; a key label at x 66 and 30 wide ends
  // at 95, which puts the wheels at 101. Both rows use the first label's width, since they show
  // the same text.
  const int wheelLeft = L_Ctrl->geometry().right() + 1 + 5;
  I_Wheel->move(wheelLeft, I_Wheel->y());
  I_Wheel1->move(wheelLeft, I_Wheel1->y());
  const int textLeft = I_Wheel->geometry().right() + 1 + 18;
  // The rotation texts start 18 pixels after the wheel and end 10 pixels inside the outline's
  // right edge (6 + 277 = 283, so 273), and are never narrower than 20.
  const int textWidth = std::max(Shape1->geometry().right() + 1 - 10 - textLeft, 20);
  L_RotateCW->setGeometry(textLeft, L_RotateCW->y(), textWidth, L_RotateCW->height());
  L_RotateCCW->setGeometry(textLeft, L_RotateCCW->y(), textWidth, L_RotateCCW->height());
}

void TF_Help::ShowControls(const PlayControls& controls) {
  I_MouseCW->setPixmap(MousePicture(controls.RotCW.Button));
  I_MouseCCW->setPixmap(MousePicture(controls.RotCCW.Button));
  I_MouseMoveOW->setPixmap(MousePicture(controls.MoveOW.Button));
}

bool TF_Help::eventFilter(QObject* watched, QEvent* event) {
  // Only a button release acts; every other event goes to the base class.
  if (event->type() != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
  if (watched == L_Contents && OnContents) OnContents();
  if (watched == L_Open && OnTopic) OnTopic("open.htm");
  if (watched == L_Download && OnTopic) OnTopic("download.htm");
  // Every release on a watched label is consumed, even when no command is set.
  return true;
}

void TF_Help::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TF_Help::keyReleaseEvent(QKeyEvent* event) {
  // F1 acts on release and only when a contents command exists; otherwise the key goes to the base
  // class.
  if (event->key() == Qt::Key_F1 && OnContents) {
    OnContents();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

}  // namespace orvik
