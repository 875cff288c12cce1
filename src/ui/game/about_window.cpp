/*
 * Builds the product window in two uses: a frameless, always-on-top splash and the modal About
 * box. Both show the background picture with shadowed product, version and date labels at fixed
 * places. The splash keeps a 1-pixel border frame; the About box hides it, takes a translated
 * caption and adds a credits button. A mouse press on the window or on a label closes the About
 * box, as do Return, Enter and Escape, while the splash ignores all of them. The credits file is
 * read into a read-only text view in a separate modal dialog.
 */
#include "game/about_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/file_names.h"
#include "lang/language.h"
#include "platform/object_names.h"

namespace orvik {
namespace {

// The font size is set in pixels and the colour through the palette. adjustSize runs before move
// so the label is exactly the size of its text.
QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                  int pixelSize, bool bold, const QColor& colour) {
  auto* label = Named(new QLabel(text, parent), name);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->adjustSize();
  label->move(x, y);
  // The label keeps receiving mouse presses, so they reach the dialog's event filter.
  label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  return label;
}

// A label and its shadow one pixel right and `down` lower, drawn first.
void ShadowedLabel(QWidget* parent, const char* name, const char* shadowName, const QString& text,
                   int x, int y, int down, int pixelSize, bool bold, const QColor& colour) {
  // The shadow is created first, so the later sibling label stacks above it. Its colour is black
  // at alpha 60.
  TextLabel(parent, shadowName, text, x + 1, y + down, pixelSize, bold, QColor(0, 0, 0, 60));
  TextLabel(parent, name, text, x, y, pixelSize, bold, colour);
}

}  // namespace

TF_AboutOrvikKesu::TF_AboutOrvikKesu(Use use, std::string creditsFile, QWidget* parent)
    : QDialog(parent, use == Use::kSplash
                          ? Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          : Qt::Dialog),
      use_(use),
      creditsFile_(std::move(creditsFile)) {
  setObjectName("F_AboutOrvikKesu");
  setWindowTitle(QString::fromUtf8(kProductTitle));
  const QPixmap background(":/art/splash.png");
  I_Bkg = Named(new QLabel(this), "I_Bkg");
  I_Bkg->setPixmap(background);
  I_Bkg->setGeometry(0, 0, background.width(), background.height());
  // The window takes the size of its picture.
  setFixedSize(background.size());
  ShadowedLabel(this, "L_Product", "L_ProductShadow", "Orvik Jigsaw", 30, 58, 2, 36, true,
                QColor(255, 82, 43));
  ShadowedLabel(this, "L_Sub", "L_SubShadow", "Kesu", 33, 106, 2, 26, true, QColor(186, 82, 43));
  ShadowedLabel(this, "L_Version", "L_VersionShadow", kVersionText, 33, 232, 1, 12, false,
                QColor(52, 73, 94));
  ShadowedLabel(this, "L_Date", "L_DateShadow", kReleaseDateText, 33, 252, 1, 12, false,
                QColor(52, 73, 94));
  B_Frame = Named(new QLabel(this), "B_Frame");
  B_Frame->setGeometry(rect());
  B_Frame->setStyleSheet("border: 1px solid #34495e; background: transparent;");
  // The frame overlays the whole window yet passes mouse presses through to what lies beneath.
  B_Frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (use_ == Use::kAbout) {
    B_Frame->hide();
    setWindowTitle(QString::fromStdString(GetLangText(LangSection::kAbout, "FormCaption")));
    B_Credits =
        Named(new QPushButton(
                  QString::fromStdString(GetLangText(LangSection::kMainForm, "MI_HelpCredits"))
                      .remove('&'),
                  this),
              "B_Credits");
    B_Credits->adjustSize();
    // The button sits in the bottom-right corner with a 16-pixel margin.
    B_Credits->move(width() - B_Credits->width() - 16, height() - B_Credits->height() - 16);
    connect(B_Credits, &QPushButton::clicked, this, &TF_AboutOrvikKesu::ShowCredits);
  }
  // A click on the picture or on any label closes the About box, never the splash.
  for (QLabel* label : findChildren<QLabel*>()) label->installEventFilter(this);
}

void TF_AboutOrvikKesu::mousePressEvent(QMouseEvent* event) {
  // This handles presses that land on the dialog itself rather than on a label.
  if (use_ == Use::kAbout && event->button() == Qt::LeftButton) accept();
}

bool TF_AboutOrvikKesu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && use_ == Use::kAbout) {
    accept();
    // Returning true keeps the label from handling the press. In the splash the event passes on
    // unchanged.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TF_AboutOrvikKesu::keyPressEvent(QKeyEvent* event) {
  // The splash ignores every key, including the Escape that QDialog would otherwise treat as
  // reject.
  if (use_ == Use::kSplash) return;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
  } else if (event->key() == Qt::Key_Escape) {
    reject();
  }
}

void TF_AboutOrvikKesu::ShowCredits() {
  QDialog credits(this);
  credits.setObjectName("F_Credits");
  credits.setWindowTitle(QString::fromUtf8(kProductTitle));
  auto* layout = new QVBoxLayout(&credits);
  auto* text = Named(new QPlainTextEdit(&credits), "M_Credits");
  text->setReadOnly(true);
  QFile file(QString::fromStdString(creditsFile_));
  // If the file cannot be opened, the view shows the "cannot find file" message naming the path.
  text->setPlainText(
      file.open(QIODevice::ReadOnly | QIODevice::Text)
          ? QString::fromUtf8(file.readAll())
          : QString::fromStdString(FormatLangText(
                GetLangText(LangSection::kLoadSaveForm, "MS_CantFindFile"), {creditsFile_})));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &credits);
  buttons->button(QDialogButtonBox::Close)
      ->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Close")));
  // The box's Close button emits rejected, which closes the credits dialog.
  connect(buttons, &QDialogButtonBox::rejected, &credits, &QDialog::reject);
  layout->addWidget(buttons);
  credits.resize(640, 480);
  // The dialog lives on the stack, so exec's modal loop must end before it goes out of scope.
  credits.exec();
}

void ShowAbout(QWidget* parent, const std::string& creditsFile) {
  // The About box is made, shown modally and destroyed within this call.
  TF_AboutOrvikKesu about(TF_AboutOrvikKesu::Use::kAbout, creditsFile, parent);
  about.exec();
}

}  // namespace orvik
