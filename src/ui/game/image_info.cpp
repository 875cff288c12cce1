/*
 * Builds the image info dialog at fixed pixel positions: the thumbnail in a framed box with the
 * jigsaw's text below it on the left, a panel of captions and bold values on the right, and OK at
 * the lower right. ApplyLanguage sets the captions, SetGame puts in the picture and text of a new
 * game, and ShowFigures fills in the figures each time the dialog is shown.
 */
#include "game/image_info.h"

#include <QGroupBox>

#include "lang/language.h"
#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

// The dialog's fixed size and the thumbnail area's size, in pixels; every other widget is placed
// from these.
constexpr int kPanelW = 593;
constexpr int kPanelH = 465;
constexpr int kThumbW = 256;
constexpr int kThumbH = 192;

// A named label at a fixed place in its parent, 22 pixels high unless told otherwise.
QLabel* Label(QWidget* parent, const char* name, int x, int y, int w, int h = 22) {
  auto* label = Named(new QLabel(parent), name);
  label->setGeometry(x, y, w, h);
  return label;
}

}  // namespace

TF_Info::TF_Info(QWidget* parent) : QDialog(parent) {
  setObjectName("F_Info");
  setFixedSize(kPanelW, kPanelH);
  P_Form = Named(new QWidget(this), "P_Form");
  P_Form->setGeometry(0, 0, kPanelW, kPanelH);
  auto* thumbBox = Named(new QGroupBox(P_Form), "P_Thumb");
  // The box is the thumbnail area plus 8 pixels on each side, and the picture label sits 8 pixels
  // inside it.
  thumbBox->setGeometry(12, 12, kThumbW + 16, kThumbH + 16);
  I_Thumb = Named(new QLabel(thumbBox), "I_Thumb");
  I_Thumb->setGeometry(8, 8, kThumbW, kThumbH);
  I_Thumb->setAlignment(Qt::AlignCenter);
  M_Info = Named(new QPlainTextEdit(P_Form), "M_Info");
  // The text box runs from 40 below the thumbnail area's height to 16 pixels above the dialog's
  // bottom: y is 232 and the height is 465 − 192 − 56 = 217.
  M_Info->setGeometry(12, kThumbH + 40, kThumbW + 16, kPanelH - kThumbH - 56);
  M_Info->setReadOnly(true);
  M_Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* panel = Named(new QWidget(P_Form), "P_Panel");
  // The panel fills the right of the dialog, starting 48 past the thumbnail width: x is 304, the
  // width is 593 − 256 − 60 = 277, and the height is 395.
  panel->setGeometry(kThumbW + 48, 12, kPanelW - kThumbW - 60, kPanelH - 70);
  const int capW = 130;
  const int valueX = capW + 8;
  // Values start 8 pixels after the 130-pixel captions and take the rest of the panel: 277 − 138 =
  // 139 pixels.
  const int valueW = panel->width() - valueX;
  L_JigCap = Label(panel, "L_JigCap", 0, 8, capW);
  L_Jig = Label(panel, "L_Jig", valueX, 8, valueW);
  // A second line under the name, used only when a saved game's name stands above it; it stays
  // hidden until ShowFigures needs it.
  L_Jig1 = Label(panel, "L_Jig1", valueX, 30, valueW);
  L_Jig1->hide();
  L_PieceNumCap = Label(panel, "L_PieceNumCap", 0, 64, capW);
  L_PieceNum = Label(panel, "L_PieceNum", valueX, 64, valueW);
  L_UnsolvedPieceNumCap = Label(panel, "L_UnsolvedPieceNumCap", 0, 90, capW);
  L_UnsolvedPieceNum = Label(panel, "L_UnsolvedPieceNum", valueX, 90, valueW);
  L_PlayTimeCap = Label(panel, "L_PlayTimeCap", 0, 116, capW);
  L_PlayTime = Label(panel, "L_PlayTime", valueX, 116, valueW);
  // The shape, border and rotation lines take the panel's whole width.
  L_Shapes = Label(panel, "L_Shapes", 0, 152, panel->width());
  L_Borders = Label(panel, "L_Borders", 0, 178, panel->width());
  L_Rotation = Label(panel, "L_Rotation", 0, 204, panel->width());
  for (QLabel* value : {L_Jig, L_Jig1, L_PieceNum, L_UnsolvedPieceNum, L_PlayTime}) {
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
  }
  B_Ok = Named(new QPushButton(P_Form), "B_Ok");
  B_Ok->setGeometry(kPanelW - 108, kPanelH - 44, 96, 30);
  B_Ok->setDefault(true);
  connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_Info::ApplyLanguage() {
  auto text = [](const char* key) {
    return QString::fromStdString(GetLangText(LangSection::kInfo, key));
  };
  // The OK text comes from section "All" and the rest from "Info". The shape and border lines get
  // no text here; ShowFigures fills them.
  B_Ok->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Ok")));
  setWindowTitle(text("FormCaption"));
  L_PieceNumCap->setText(text("L_PieceNumCap"));
  L_UnsolvedPieceNumCap->setText(text("L_UnsolvedPieceNumCap"));
  L_PlayTimeCap->setText(text("L_PlayTimeCap"));
  L_Rotation->setText(text("L_Rotation"));
  L_JigCap->setText(text("L_JigCap"));
}

void TF_Info::SetGame(const ImageBuffer* thumbnail, const std::vector<std::string>& infoLines) {
  QPixmap picture;
  // A missing thumbnail, or one of zero width, leaves an empty pixmap, which clears any earlier
  // picture.
  if (thumbnail != nullptr && thumbnail->Width > 0) {
    picture = QPixmap::fromImage(ToQImage(*thumbnail));
    // A larger picture is scaled down; a smaller one keeps its size, centred.
    if (picture.width() > kThumbW || picture.height() > kThumbH) {
      picture = picture.scaled(kThumbW, kThumbH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
  }
  I_Thumb->setPixmap(picture);
  QString text;
  // Each line ends in a newline, and trimming takes off the last one along with any blank space at
  // either end.
  for (const std::string& line : infoLines) text += QString::fromStdString(line) + "\n";
  M_Info->setPlainText(text.trimmed());
}

void TF_Info::ShowFigures(const ImageInfoContent& c) {
  L_PieceNum->setText(QString::number(c.Pieces));
  // Rotation and border are greyed when off rather than hidden.
  L_Rotation->setEnabled(c.Rotate);
  L_Shapes->setText(c.ShapeName);
  L_Borders->setText(c.BorderName);
  L_Borders->setEnabled(c.Border);
  // With a saved game, its name heads the panel and the jigsaw's name follows in brackets on the
  // second line; otherwise the jigsaw's name stands alone.
  if (!c.SavedGameName.empty()) {
    L_Jig->setText(QString::fromStdString(c.SavedGameName));
    L_Jig1->setText("(" + QString::fromStdString(c.JigName) + ")");
    L_Jig1->show();
  } else {
    L_Jig->setText(QString::fromStdString(c.JigName));
    L_Jig1->hide();
  }
  L_UnsolvedPieceNum->setText(QString::number(c.Unsolved));
  L_PlayTime->setText(c.PlayTime);
  // Focus goes to OK, the default button, each time the figures are shown.
  B_Ok->setFocus();
}

}  // namespace orvik
