/*
 * Builds the browser's level page: clickable choice pictures whose normal and greyed looks are cut
 * from double-height strips, a piece-size slider with a sample piece, and captions from the
 * language module. The constructor creates and names the widgets, lays them out, makes the
 * pictures, applies the texts and shows NewGameDefaults. A user's choice goes through a handler
 * that ignores saved games, updates the control and writes the value into both records. The
 * slider, shape, border and fit handlers then recompute the piece count and emit OkAllowed. The
 * browser switches what the page shows through ShowChoices, ShowNothing, ShowPreview and
 * ShowGameInPlay.
 */
#include "browser/level_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <string>

#include "browser/artwork.h"
#include "cutter/piece_grid.h"
#include "jigsaws/browser_rules.h"
#include "jigsaws/choice_pictures.h"
#include "lang/language.h"
#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

// Page texts come from the Load/Save Form section of the language module.
QString LangText(const char* key) {
  return QString::fromStdString(GetLangText(LangSection::kLoadSaveForm, key));
}
// Used for keys built from a number, such as "CB_Borders" plus a border index.
QString LangText(const std::string& key) {
  return LangText(key.c_str());
}

// The normal and greyed halves of a double-height strip, cell by cell.
struct StripPixmaps {
  QPixmap Normal;
  QPixmap Greyed;
};
// Copies a column w pixels wide over the strip's full height into its own buffer, then turns the
// top half into the normal look and the bottom half into the greyed look, with key passed as the
// transparent key. For the 104-high shape strip, half is 52: rows 0 to 51 are normal and rows 52
// to 103 are greyed. An odd height would drop its last row.
StripPixmaps CellOf(const ImageBuffer& strip, int x, int w, ColorValue key) {
  const int half = strip.Height / 2;
  ImageBuffer cell;
  CreateBuffer(cell, w, strip.Height);
  CopyRect(cell, {0, 0}, strip, {x, 0, w, strip.Height});
  return {ToPixmap(cell, 0, half, key), ToPixmap(cell, half, half, key)};
}

// A strip of twice the picture's height holding cells of the picture side by side.
ImageBuffer StripFrom(const ImageBuffer& picture, int cells, int cellW, int cellH, int srcPitch) {
  // The strip starts as the white key everywhere, so the lower half stays key until the caller
  // passes the strip to MakeDisabledRow.
  ImageBuffer strip;
  CreateBuffer(strip, cells * cellW, 2 * cellH);
  FillRect(strip, WholeOf(strip), kWhiteKey);
  for (int i = 0; i < cells; ++i) {
    // Cell i is read from x = i * srcPitch. A pitch of 51 with 50-wide cells skips one column, so
    // cell 1 comes from x 51 to 100. A pitch of 0 with one cell copies a whole picture.
    CopyRect(strip, {i * cellW, 0}, picture, {i * srcPitch, 0, cellW, cellH});
  }
  return strip;
}

// Frame colours: blue marks the chosen shape and mix, orange the chosen border, and olive a toggle
// panel that is on.
const QColor kBlueFrame(0, 0, 255);
const QColor kOrangeFrame(255, 128, 0);
const QColor kOliveFrame(128, 128, 0);

// A shape cell is one sample piece drawn at level 5; border and mix cells are square.
constexpr int kShapeCellW = 51;
constexpr int kShapeCellH = 52;
constexpr int kChoiceCell = 50;

}  // namespace

PictureControl::PictureControl(QColor frameColor, bool rounded, QWidget* parent)
    : QWidget(parent), frameColor_(frameColor), rounded_(rounded) {
  setCursor(Qt::PointingHandCursor);
}

// Both looks are kept; Look() picks one by enabled state at each paint, so disabling a group needs
// no new pixmaps.
void PictureControl::SetPixmaps(const QPixmap& normal, const QPixmap& greyed) {
  normal_ = normal;
  greyed_ = greyed;
  update();
}

// Returning when nothing changed avoids a needless repaint.
void PictureControl::SetMarked(bool marked) {
  if (marked_ == marked) return;
  marked_ = marked;
  update();
}

void PictureControl::DrawFrameIfMarked(QPainter& p) const {
  if (!marked_) return;
  // The half-pixel inset puts the 1-pixel pen on whole pixels, and the size less one keeps the
  // right and bottom lines inside the widget.
  const QRectF r(0.5, 0.5, width() - 1, height() - 1);
  p.setPen(QPen(frameColor_, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  // The antialiasing hint belongs to this paint's painter only.
  if (rounded_) {
    p.setRenderHint(QPainter::Antialiasing);
    p.drawRoundedRect(r, 6, 6);
  } else {
    p.drawRect(r);
  }
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
  // The signal fires on the press itself, not on release, and only for the left button.
  if (event->button() == Qt::LeftButton) emit Clicked();
}

ChoicePicture::ChoicePicture(int tag, QColor frameColor, bool rounded, QWidget* parent)
    : PictureControl(frameColor, rounded, parent), tag_(tag) {}

void ChoicePicture::SetPixmaps(const QPixmap& normal, const QPixmap& greyed) {
  PictureControl::SetPixmaps(normal, greyed);
  // The widget grows by kFrameGap + 1 on each side, so the frame drawn on its edge stands 4 pixels
  // clear of the picture. A 50 x 50 picture gives a 60 x 60 widget.
  resize(normal.width() + 2 * (kFrameGap + 1), normal.height() + 2 * (kFrameGap + 1));
}

void ChoicePicture::PlacePicture(int x, int y) {
  // Moving by the same offset puts the picture, painted at (5, 5) inside the widget, at (x, y).
  // PlacePicture(12, 24) moves the widget to (7, 19).
  move(x - kFrameGap - 1, y - kFrameGap - 1);
}

void ChoicePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(kFrameGap + 1, kFrameGap + 1, Look());
  DrawFrameIfMarked(p);
}

TogglePanel::TogglePanel(QWidget* parent) : PictureControl(kOliveFrame, true, parent) {}

void TogglePanel::SetText(const QString& text) {
  text_ = text;
  update();
}

void TogglePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap& pix = Look();
  // The picture sits 10 pixels from the left, centred vertically.
  p.drawPixmap(10, (height() - pix.height()) / 2, pix);
  // The text colour follows the enabled state, so a disabled panel's label greys with its picture.
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  // The text starts 8 pixels past the picture. Its width leaves 26 pixels: the 10-pixel left
  // margin, the 8-pixel gap and 8 more on the right.
  const QRect textRect(10 + pix.width() + 8, 0, width() - pix.width() - 26, height());
  p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text_);
  DrawFrameIfMarked(p);
}

// The order of steps matters. sample_ must exist before DrawSamplePiece, and LayOut must run
// before MakeChoicePictures because that reads GB_Shapes->width(). ApplyLanguage sets the titles
// for the default choices, and ApplyChoicesToControls then replaces them with NewGameDefaults.
LevelPage::LevelPage(BrowserRecords& records, ColorValue face, QWidget* parent)
    : QWidget(parent), records_(records), face_(face) {
  P_Thumb = Named(new QGroupBox(this), "P_Thumb");
  I_Thumb = Named(new QLabel(P_Thumb), "I_Thumb");
  I_Thumb->setAlignment(Qt::AlignCenter);
  L_Comment = Named(new QLabel(P_Thumb), "L_Comment");
  L_Comment->setAlignment(Qt::AlignCenter);
  // Not a language text: the notice is the same in every language.
  L_Comment->setText("Invalid Jigsaw");
  L_Comment->hide();
  L_BestTimes = Named(new QLabel(P_Thumb), "L_BestTimes");
  L_BestTimes->setWordWrap(true);
  L_BestTimes->setStyleSheet(
      "color: white; background: rgba(0, 0, 0, 150); padding: 2px 5px; font-size: 11px;");
  L_BestTimes->hide();

  GB_PieceSize = Named(new QGroupBox(this), "GB_PieceSize");
  I_PieceSize = Named(new QLabel(GB_PieceSize), "I_PieceSize");
  SB_PieceSize = Named(new QSlider(Qt::Horizontal, GB_PieceSize), "SB_PieceSize");
  // One slider position per level. A page step of 1 makes a click on the groove move a single
  // level.
  SB_PieceSize->setRange(0, kLevelCount - 1);
  SB_PieceSize->setPageStep(1);
  SB_PieceSize->setTickPosition(QSlider::TicksBelow);
  // This runs before valueChanged is connected below, so it reaches no handler and writes no
  // record.
  SB_PieceSize->setValue(5);
  CreateBuffer(sample_, kSampleW, kSampleH);

  GB_Shapes = Named(new QGroupBox(this), "GB_Shapes");
  GB_Borders = Named(new QGroupBox(this), "GB_Borders");
  GB_Mix = Named(new QGroupBox(this), "GB_Mix");
  for (int s = 0; s < kShapeKindCount; ++s) {
    ShapePictures[s] =
        Named(new ChoicePicture(s, kBlueFrame, true, GB_Shapes), "I_Shape" + std::to_string(s));
    // Each lambda captures its index, which equals the picture's tag, so the handler knows which
    // style was clicked.
    connect(ShapePictures[s], &PictureControl::Clicked, this, [this, s] { OnShapeClicked(s); });
  }
  for (int i = 0; i < 2; ++i) {
    BorderPictures[i] = Named(new ChoicePicture(i, kOrangeFrame, false, GB_Borders),
                              "I_Border" + std::to_string(i));
    connect(BorderPictures[i], &PictureControl::Clicked, this, [this, i] { OnBorderClicked(i); });
    MixPictures[i] =
        Named(new ChoicePicture(i, kBlueFrame, false, GB_Mix), "I_Mix" + std::to_string(i));
    connect(MixPictures[i], &PictureControl::Clicked, this, [this, i] { OnMixClicked(i); });
  }
  P_Rotation = Named(new TogglePanel(this), "P_Rotation");
  P_FitToScreen = Named(new TogglePanel(this), "P_FitToScreen");
  connect(P_Rotation, &PictureControl::Clicked, this, &LevelPage::OnRotationToggled);
  connect(P_FitToScreen, &PictureControl::Clicked, this, &LevelPage::OnFitToggled);
  connect(SB_PieceSize, &QSlider::valueChanged, this, &LevelPage::OnSliderMoved);

  LayOut();
  MakeChoicePictures();
  ApplyLanguage();
  ApplyChoicesToControls(records_.NewGameDefaults);
}

void LevelPage::LayOut() {
  P_Thumb->setGeometry(8, 24, 256, 212);
  I_Thumb->setGeometry(8, 24, 240, 180);
  L_Comment->setGeometry(I_Thumb->geometry());
  L_BestTimes->setFixedWidth(I_Thumb->width());
  // With 52-pixel cells, shapeH is 268, the height of the three upper groups.
  const int shapeH = 4 * kShapeCellH + 60;
  // QRect::right() is the last pixel, so right() + 1 is the first pixel past a group, and the gap
  // is added from there.
  GB_PieceSize->setGeometry(P_Thumb->geometry().right() + 1 + 24, 24, kSampleW + 24, shapeH);
  I_PieceSize->setGeometry(12, 24, kSampleW, kSampleH);
  const int sliderH = SB_PieceSize->sizeHint().height();
  // The slider stands 16 pixels above the group's foot.
  SB_PieceSize->setGeometry(12, shapeH - 16 - sliderH, kSampleW, sliderH);
  GB_Shapes->setGeometry(GB_PieceSize->geometry().right() + 1 + 8, 24, 122, shapeH);
  // The lower row starts at 24 + 268 + 40 = 332.
  const int lowerTop = 24 + shapeH + 40;
  GB_Borders->setGeometry(8, lowerTop, 136, 86);
  GB_Mix->setGeometry(GB_Borders->geometry().right() + 1 + 32, lowerTop, 136, 86);
  P_Rotation->setGeometry(GB_Mix->geometry().right() + 1 + 32, lowerTop, 150, 86);
  P_FitToScreen->setGeometry(P_Rotation->geometry().right() + 1 + 32, lowerTop, 150, 86);
  // The minimum size reaches the last panel's right edge and the lower row's foot, each plus a
  // 16-pixel margin.
  setMinimumSize(P_FitToScreen->geometry().right() + 16, lowerTop + 86 + 16);
}

void LevelPage::MakeChoicePictures() {
  const BuiltInPictures& art = BuiltIn();
  // Shapes: sample pieces of level 5 (51 x 52) on the magenta key, which is shown transparent.
  ImageBuffer shapes;
  CreateBuffer(shapes, kShapeKindCount * kShapeCellW, 2 * kShapeCellH);
  ImageBuffer cell;
  CreateBuffer(cell, kShapeCellW, kShapeCellH);
  for (int s = 0; s < kShapeKindCount; ++s) {
    // Each style is drawn on the magenta key into the same cell buffer and copied at once into the
    // strip's top row.
    DrawPieceSizePreview(cell, 5, s, art.ShapeMasks, art.SampleBackground, kMagentaKey);
    CopyRect(shapes, {s * kShapeCellW, 0}, cell, {0, 0, kShapeCellW, kShapeCellH});
  }
  // The greyed row is made against the page's face colour.
  MakeDisabledRow(shapes, face_, kMagentaKey);
  for (int s = 0; s < kShapeKindCount; ++s) {
    const StripPixmaps px = CellOf(shapes, s * kShapeCellW, kShapeCellW, kMagentaKey);
    ShapePictures[s]->SetPixmaps(px.Normal, px.Greyed);
    // Even styles go in a left column at 16 and odd ones 16 pixels in from the group's right edge.
    // Rows step down 60 pixels, so style 1 lands at (55, 84) in the 122-wide group.
    const int left = s % 2 == 0 ? 16 : GB_Shapes->width() - kShapeCellW - 16;
    ShapePictures[s]->PlacePicture(left, 24 + 60 * s);
  }
  // Borders and mix: 50 x 50 cells taken 51 pixels apart from the built-in pictures.
  ImageBuffer borders = StripFrom(art.Borders, 2, kChoiceCell, kChoiceCell, 51);
  ImageBuffer mix = StripFrom(art.Mix, 2, kChoiceCell, kChoiceCell, 51);
  MakeDisabledRow(borders, face_, kWhiteKey);
  MakeDisabledRow(mix, face_, kWhiteKey);
  for (int i = 0; i < 2; ++i) {
    const StripPixmaps b = CellOf(borders, i * kChoiceCell, kChoiceCell, kWhiteKey);
    BorderPictures[i]->SetPixmaps(b.Normal, b.Greyed);
    BorderPictures[i]->PlacePicture(12 + 60 * i, 24);
    const StripPixmaps m = CellOf(mix, i * kChoiceCell, kChoiceCell, kWhiteKey);
    MixPictures[i]->SetPixmaps(m.Normal, m.Greyed);
    MixPictures[i]->PlacePicture(12 + 60 * i, 24);
  }
  // Rotation and fit to screen: the whole picture over its greyed copy.
  for (auto [panel, picture] :
       {std::pair{P_Rotation, &art.Rotation}, std::pair{P_FitToScreen, &art.FitToScreen}}) {
    // A pitch of 0 with one cell copies the whole picture as the strip's top half.
    ImageBuffer strip = StripFrom(*picture, 1, picture->Width, picture->Height, 0);
    MakeDisabledRow(strip, face_, kWhiteKey);
    const StripPixmaps px = CellOf(strip, 0, strip.Width, kWhiteKey);
    panel->SetPixmaps(px.Normal, px.Greyed);
  }
}

// The key is built from the style's number: style 2 reads "CB_Shapes2".
QString LevelPage::ShapeStyleName(ShapeKind style) {
  return LangText("CB_Shapes" + std::to_string(static_cast<int>(style)));
}

void LevelPage::ApplyLanguage() {
  for (int s = 0; s < kShapeKindCount; ++s) {
    ShapePictures[s]->setToolTip(ShapeStyleName(static_cast<ShapeKind>(s)));
  }
  for (int i = 0; i < 2; ++i) {
    BorderPictures[i]->setToolTip(LangText("CB_Borders" + std::to_string(i)));
  }
  MixPictures[0]->setToolTip(LangText("RG_Mix_Random"));
  MixPictures[1]->setToolTip(LangText("RG_Mix_Spreadout"));
  P_Rotation->SetText(LangText("CB_Rotation"));
  P_FitToScreen->SetText(LangText("CB_FitToScreen"));
  // Group captions name the current choice.
  ShowShape(shape_);
  ShowBorder(border_);
  ShowMix(mix_);
}

void LevelPage::ShowShape(ShapeKind style) {
  // A record from a file may name a style this program does not know.
  shape_ = static_cast<ShapeKind>(std::clamp(static_cast<int>(style), 0, kShapeKindCount - 1));
  // Exactly one shape picture is marked, the one whose tag matches.
  for (ChoicePicture* p : ShapePictures) p->SetChosen(p->Tag() == static_cast<int>(shape_));
  GB_Shapes->setTitle(ShapeStyleName(shape_));
}

void LevelPage::ShowBorder(int border) {
  // Any value other than 1, including one out of range from a file, shows as border 0.
  border_ = border == 1 ? 1 : 0;
  for (ChoicePicture* p : BorderPictures) p->SetChosen(p->Tag() == border_);
  GB_Borders->setTitle(LangText("CB_Borders" + std::to_string(border_)));
}

void LevelPage::ShowMix(int mix) {
  mix_ = mix == 1 ? 1 : 0;
  for (ChoicePicture* p : MixPictures) p->SetChosen(p->Tag() == mix_);
  GB_Mix->setTitle(LangText(mix_ == 1 ? "RG_Mix_Spreadout" : "RG_Mix_Random"));
}

void LevelPage::ApplyChoicesToControls(const JigsawState& record) {
  {
    // Showing a record is not a choice of the user's.
    const QSignalBlocker block(SB_PieceSize);
    SB_PieceSize->setValue(std::clamp(record.Level, 0, kLevelCount - 1));
  }
  P_Rotation->SetOn(record.Rotate != 0);
  P_FitToScreen->SetOn(record.FitToScreen != 0);
  ShowBorder(static_cast<int>(record.BorderStyle));
  // ShowShape runs before DrawSamplePiece below, because the sample uses shape_.
  ShowShape(record.ShapeStyle);
  ShowMix(record.SpreadOut);
  DrawSamplePiece();
}

void LevelPage::DrawSamplePiece() {
  const BuiltInPictures& art = BuiltIn();
  // The level comes from the slider, which already holds the clamped record level or the user's
  // move.
  DrawPieceSizePreview(sample_, SB_PieceSize->value(), static_cast<int>(shape_), art.ShapeMasks,
                       art.SampleBackground, face_);
  // Around the piece the page's own colour shows through.
  I_PieceSize->setPixmap(ToPixmap(sample_, 0, sample_.Height, face_));
}

// A jigsaw's answer comes from ChooseSelectionGrid. A saved game's comes from its stored piece
// count. With nothing selected the result stays false.
bool LevelPage::UpdatePieceCount() {
  JigsawState& s = records_.BrowserSelection;
  bool allowed = false;
  if (records_.SelectionKind == SelectedFile::kJigsaw) {
    allowed = ChooseSelectionGrid(s);
  } else if (records_.SelectionKind == SelectedFile::kSavedGame) {
    // A saved game is allowed at most kMaxPieces pieces.
    allowed = s.TotalTileNum < kMaxPieces + 1;
  }
  SetPieceCountCaption(s.TotalTileNum);
  // For a jigsaw with no pieces, this title replaces the piece-count caption set just above.
  if (records_.SelectionKind == SelectedFile::kJigsaw && s.TotalTileNum <= 0) {
    // Not one piece of this size: say which sizes would give some.
    const int largest = s.FitToScreen ? LargestLevelWithPieces(s.FitW, s.FitH, s.BorderStyle)
                                      : LargestLevelWithPieces(s.ImageW, s.ImageH, s.BorderStyle);
    // A negative result means no level gives a piece. Otherwise the level is shown counting from
    // 1: a largest of 3 reads "4".
    const std::string text =
        largest < 0 ? GetLangText(LangSection::kLoadSaveForm, "L_NoPieceFits")
                    : FormatLangText(GetLangText(LangSection::kLoadSaveForm, "L_TooSmall"),
                                     {std::to_string(largest + 1)});
    GB_PieceSize->setTitle(QString::fromStdString(text));
  }
  DrawSamplePiece();
  return allowed;
}

void LevelPage::ShowPreview(const QPixmap& preview, const QString& title) {
  // This hides the unreadable notice that ShowNothing may have shown.
  L_Comment->hide();
  I_Thumb->setPixmap(preview);
  I_Thumb->show();
  GB_PieceSize->show();
  P_Thumb->setTitle(title);
}

void LevelPage::ShowBestTimes(const QStringList& lines) {
  if (lines.isEmpty()) {
    L_BestTimes->hide();
    return;
  }
  // A heading line, then one line per entry.
  L_BestTimes->setText(
      QString::fromStdString(GetLangText(LangSection::kLoadSaveForm, "L_BestTimes")) + "\n" +
      lines.join("\n"));
  // The label is sized to its text first so its height is known for the bottom alignment.
  L_BestTimes->adjustSize();
  const QRect thumb = I_Thumb->geometry();
  // The label's bottom meets the thumbnail's. With the thumbnail at y 24 and 180 high, a 40-high
  // label goes to y 164.
  L_BestTimes->move(thumb.left(), thumb.bottom() + 1 - L_BestTimes->height());
  L_BestTimes->show();
  // Raised so it stays over I_Thumb, a sibling created earlier.
  L_BestTimes->raise();
}

void LevelPage::ShowNothing(Notice notice) {
  // Resetting the kind makes a later UpdatePieceCount return false until the browser shows
  // something new.
  records_.SelectionKind = SelectedFile::kNothing;
  P_Thumb->setTitle(QString());
  // The notice appears only for an unreadable file; otherwise the frame is left empty.
  L_Comment->setVisible(notice == Notice::kUnreadable);
  I_Thumb->hide();
  L_BestTimes->hide();
  GB_PieceSize->hide();
  EnableChoices(false);
}

bool LevelPage::ShowChoices(const JigsawState& record, Choices choices) {
  ApplyChoicesToControls(record);
  const bool allowed = UpdatePieceCount();
  // Controls are filled and the count computed before the choices are enabled or greyed.
  EnableChoices(choices == Choices::kEditable);
  return allowed;
}

void LevelPage::ShowGameInPlay(int32_t pieceCount, const QPixmap* preview) {
  L_Comment->hide();
  SetPieceCountCaption(pieceCount);
  // A null preview keeps the pixmap already shown.
  if (preview != nullptr) I_Thumb->setPixmap(*preview);
  I_Thumb->show();
  EnableChoices(false);
}

void LevelPage::SetPieceCountCaption(int32_t count) {
  GB_PieceSize->setTitle(QString::fromStdString(FormatLangText(
      GetLangText(LangSection::kLoadSaveForm, "L_PieceNum"), {std::to_string(count)})));
}

void LevelPage::EnableChoices(bool on) {
  // The slider is enabled on its own because its group box, GB_PieceSize, is not in the list
  // below.
  SB_PieceSize->setEnabled(on);
  // The pictures repaint themselves from their greyed row when their group is disabled.
  for (QWidget* w :
       std::initializer_list<QWidget*>{GB_Shapes, GB_Borders, GB_Mix, P_Rotation, P_FitToScreen}) {
    w->setEnabled(on);
  }
}

template <typename Apply>
void LevelPage::WriteChoice(Apply apply) {
  // Writing both records makes every change on a jigsaw the default for the next new game as well.
  apply(records_.BrowserSelection);
  apply(records_.NewGameDefaults);
}

void LevelPage::OnSliderMoved(int position) {
  // Each handler returns at once for a saved game, leaving both records untouched.
  if (records_.SelectionKind == SelectedFile::kSavedGame) return;
  WriteChoice([&](JigsawState& r) { r.Level = position; });
  emit OkAllowed(UpdatePieceCount());
}

void LevelPage::OnShapeClicked(int style) {
  if (records_.SelectionKind == SelectedFile::kSavedGame) return;
  ShowShape(static_cast<ShapeKind>(style));
  WriteChoice([&](JigsawState& r) { r.ShapeStyle = shape_; });
  emit OkAllowed(UpdatePieceCount());
}

void LevelPage::OnBorderClicked(int border) {
  if (records_.SelectionKind == SelectedFile::kSavedGame) return;
  ShowBorder(border);
  WriteChoice([&](JigsawState& r) { r.BorderStyle = static_cast<BorderKind>(border_); });
  emit OkAllowed(UpdatePieceCount());
}

void LevelPage::OnMixClicked(int mix) {
  if (records_.SelectionKind == SelectedFile::kSavedGame) return;
  ShowMix(mix);
  // No piece count is recomputed and no OkAllowed is emitted for the mix.
  WriteChoice([&](JigsawState& r) { r.SpreadOut = static_cast<uint8_t>(mix_); });
}

void LevelPage::OnRotationToggled() {
  if (records_.SelectionKind == SelectedFile::kSavedGame) return;
  // The panel is flipped first, and the record then takes the new state from it.
  P_Rotation->SetOn(!P_Rotation->On());
  WriteChoice([&](JigsawState& r) { r.Rotate = P_Rotation->On() ? 1 : 0; });
}

void LevelPage::OnFitToggled() {
  if (records_.SelectionKind == SelectedFile::kSavedGame) return;
  P_FitToScreen->SetOn(!P_FitToScreen->On());
  WriteChoice([&](JigsawState& r) { r.FitToScreen = P_FitToScreen->On() ? 1 : 0; });
  emit OkAllowed(UpdatePieceCount());
}

}  // namespace orvik
