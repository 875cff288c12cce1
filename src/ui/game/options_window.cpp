/*
 * The options dialog: five tabbed pages for auto-save, sound, play controls, the piece look and
 * the language, filled from an OptionChoices by Preset and read back by Chosen once accepted. The
 * caller presets before showing; showEvent then draws the emboss preview, names the matching play
 * scheme, fills the language list from the language folder and selects the preset language there.
 * The detecting_ flag keeps PlayControlChanged quiet while code itself changes the key lists and
 * boxes, so scheme detection runs once afterwards. OkClicked accepts only when the three key
 * choices differ and the chosen language's file exists; help goes through the ShowHelp callback
 * with the current page's topic.
 */
#include "game/options_window.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <filesystem>

#include "browser/artwork.h"
#include "core/file_bytes.h"
#include "core/text.h"
#include "cutter/emboss.h"
#include "image/picture_file.h"
#include "jigsaws/browser_rules.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

// The preview label is 24 larger in each direction, leaving a 12 pixel margin around the 73 x 86
// sample.
constexpr int kSampleW = 73;
constexpr int kSampleH = 86;
// The same grey as the preview label's style sheet, so the area the emboss leaves around the piece
// blends into the label.
constexpr ColorValue kBackdrop = RGB(152, 152, 152);
constexpr int kFlagW = 31;
constexpr int kFlagH = 22;
// The two custom colours of the wood colour dialog: the default wood and a light one.
constexpr ColorValue kWoodA = kDefaultWoodColor;
constexpr ColorValue kWoodB = 9612734;
constexpr const char* kPageTopics[] = {"save.htm", "sound.htm", "play-mode.htm", "effects.htm",
                                       "language.htm"};

// Dialog texts come from the Options section; the three buttons take theirs from the shared
// section in ApplyLanguage.
std::string LangText(const char* key) {
  return GetLangText(LangSection::kOptions, key);
}
QString QLangText(const char* key) {
  return QString::fromStdString(LangText(key));
}
// ColorValue holds red in its lowest byte, then green, then blue: 0x0000FF gives pure red,
// 0xFF0000 pure blue.
QColor ToQColor(ColorValue c) {
  return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255);
}

// The built-in flag of a language without its own: a plain grey card.
QPixmap DefaultFlag() {
  QPixmap flag(kFlagW, kFlagH);
  flag.fill(QColor(0xD8, 0xD8, 0xD8));
  QPainter p(&flag);
  p.setPen(QColor(0x90, 0x90, 0x90));
  p.drawRect(0, 0, kFlagW - 1, kFlagH - 1);
  return flag;
}

// A language's flag picture, magenta shown as transparent; empty when it cannot be read.
QPixmap FlagPicture(const std::string& path) {
  // A null pixmap tells FillLanguageList to use the grey default card instead.
  if (!FileExists(path)) return {};
  auto picture = ReadPictureFile(path);
  if (!picture) return {};
  QImage image = ToQImage(*picture).convertToFormat(QImage::Format_ARGB32);
  // The 0xFFFFFF mask ignores the alpha byte, so any pixel whose colour is magenta becomes fully
  // transparent, whatever its alpha.
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((row[x] & 0xFFFFFF) == 0xFF00FF) row[x] = 0;
    }
  }
  // Keeping the aspect ratio means a flag of other proportions comes out smaller than 31 x 22 on
  // one side, inside the list's 31 x 22 icon size.
  return QPixmap::fromImage(
      image.scaled(kFlagW, kFlagH, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The sample piece of the look page: the classic shape of the browser's sample pieces, scaled
// to 73 x 86, over the colours of its sample picture.
void MakeSample(ImageBuffer& mask, ImageBuffer& picture) {
  const BuiltInPictures& art = BuiltIn();
  const QImage shapes = ToQImage(art.ShapeMasks);
  // Nearest-pixel scaling adds no in-between greys, so the threshold below gives a hard piece
  // edge.
  const QImage cell =
      shapes.copy(1, 0, 164, 168)
          .scaled(kSampleW, kSampleH, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  CreateBuffer(mask, kSampleW, kSampleH);
  for (int y = 0; y < kSampleH; ++y) {
    for (int x = 0; x < kSampleW; ++x) {
      // Inside the piece the id is 0, the rest lies outside it.
      const uint8_t id = qGray(cell.pixel(x, y)) > 127 ? 0 : 255;
      uint8_t* p = PixelPtr(mask, x, y);
      p[0] = p[1] = p[2] = id;
    }
  }
  const QImage colours =
      ToQImage(art.SampleBackground)
          .scaled(kSampleW, kSampleH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The picture is scaled to the mask's 73 x 86, so the two line up pixel for pixel for
  // EmbossPreview.
  FromQImage(picture, colours);
}

}  // namespace

TF_Options::TF_Options(std::string languageDir, QWidget* parent)
    : QDialog(parent), languageDir_(std::move(languageDir)) {
  setObjectName("F_Options");
  // Modal to the game's windows only: the help it opens stays usable beside it.
  setWindowModality(Qt::WindowModal);
  // Built once; every later preview reuses this mask and picture and only changes style and wood
  // colour.
  MakeSample(sampleMask_, samplePicture_);

  PC_Pages = Named(new QTabWidget, "PC_Pages");
  TS_AutoSave = Named(new QWidget, "TS_AutoSave");
  TS_Sound = Named(new QWidget, "TS_Sound");
  TS_Play = Named(new QWidget, "TS_Play");
  TS_Visual = Named(new QWidget, "TS_Visual");
  TS_Lang = Named(new QWidget, "TS_Lang");
  // Tabs start without text; ApplyLanguage names them by index 0 to 4, and kPageTopics follows
  // this same order.
  for (QWidget* page : {TS_AutoSave, TS_Sound, TS_Play, TS_Visual, TS_Lang}) {
    PC_Pages->addTab(page, QString());
  }

  // Auto-save.
  CB_AutoSave = Named(new QCheckBox, "CB_AutoSave");
  L_AutoIntervalCap = Named(new QLabel, "L_AutoIntervalCap");
  SB_AutoChange = Named(new QSlider(Qt::Horizontal), "SB_AutoChange");
  // Minutes between auto-saves, 1 to 60, as Chosen stores the value in AutoSaveMinutes.
  SB_AutoChange->setRange(1, 60);
  SB_AutoChange->setPageStep(5);
  SB_AutoChange->setTickPosition(QSlider::TicksBelow);
  SB_AutoChange->setTickInterval(5);
  L_AutoInterval = Named(new QLabel, "L_AutoInterval");
  L_AutoInterval->setMinimumWidth(24);
  auto* autoLayout = new QVBoxLayout(TS_AutoSave);
  autoLayout->addWidget(CB_AutoSave);
  autoLayout->addSpacing(12);
  autoLayout->addWidget(L_AutoIntervalCap);
  auto* sliderRow = new QHBoxLayout;
  sliderRow->addWidget(SB_AutoChange, 1);
  sliderRow->addWidget(L_AutoInterval);
  autoLayout->addLayout(sliderRow);
  autoLayout->addStretch(1);
  connect(SB_AutoChange, &QSlider::valueChanged, this,
          [this](int v) { L_AutoInterval->setText(QString::number(v)); });
  // toggled fires for setChecked from code as well, so Preset's change of the box also updates
  // these.
  connect(CB_AutoSave, &QCheckBox::toggled, this, [this](bool on) {
    SB_AutoChange->setEnabled(on);
    L_AutoInterval->setEnabled(on);
  });

  // Sound.
  CB_SoundPlay = Named(new QCheckBox, "CB_SoundPlay");
  auto* soundLayout = new QVBoxLayout(TS_Sound);
  soundLayout->addWidget(CB_SoundPlay);
  soundLayout->addStretch(1);

  // Play.
  L_PlayModes = Named(new QLabel, "L_PlayModes");
  CB_PlayModes = Named(new QComboBox, "CB_PlayModes");
  L_PlayRotCW = Named(new QLabel, "L_PlayRotCW");
  L_PlayRotCCW = Named(new QLabel, "L_PlayRotCCW");
  L_PlayMoveOW = Named(new QLabel, "L_PlayMoveOW");
  CB_PlayRotCW = Named(new QComboBox, "CB_PlayRotCW");
  CB_PlayRotCCW = Named(new QComboBox, "CB_PlayRotCCW");
  CB_PlayMoveOW = Named(new QComboBox, "CB_PlayMoveOW");
  CB_PlaySingleWin = Named(new QCheckBox, "CB_PlaySingleWin");
  CB_PlayClickToDrag = Named(new QCheckBox, "CB_PlayClickToDrag");
  auto* playLayout = new QVBoxLayout(TS_Play);
  auto* schemeRow = new QHBoxLayout;
  schemeRow->addWidget(L_PlayModes);
  schemeRow->addWidget(CB_PlayModes, 1);
  playLayout->addLayout(schemeRow);
  playLayout->addSpacing(8);
  auto* keys = new QGridLayout;
  keys->addWidget(L_PlayRotCW, 0, 0);
  keys->addWidget(CB_PlayRotCW, 0, 1);
  keys->addWidget(L_PlayRotCCW, 1, 0);
  keys->addWidget(CB_PlayRotCCW, 1, 1);
  keys->addWidget(L_PlayMoveOW, 2, 0);
  keys->addWidget(CB_PlayMoveOW, 2, 1);
  keys->setColumnStretch(1, 1);
  playLayout->addLayout(keys);
  playLayout->addSpacing(8);
  playLayout->addWidget(CB_PlaySingleWin);
  playLayout->addWidget(CB_PlayClickToDrag);
  playLayout->addStretch(1);
  for (QComboBox* list : {CB_PlayRotCW, CB_PlayRotCCW, CB_PlayMoveOW}) {
    // currentIndexChanged fires for changes from code too; detecting_ turns those calls into
    // no-ops.
    connect(list, &QComboBox::currentIndexChanged, this, [this] { PlayControlChanged(); });
  }
  for (QCheckBox* box : {CB_PlaySingleWin, CB_PlayClickToDrag}) {
    // clicked fires for user clicks only, not for setChecked, so Preset and SetPlayControls call
    // PlayControlChanged themselves.
    connect(box, &QCheckBox::clicked, this, [this] { PlayControlChanged(); });
  }
  // activated fires only on a user's choice, so DetectPlayScheme setting this list's index never
  // re-enters SchemeChosen.
  connect(CB_PlayModes, &QComboBox::activated, this, &TF_Options::SchemeChosen);

  // Look.
  auto* emboss = new QGroupBox;
  GB_VisualEmboss = Named(emboss, "GB_VisualEmboss");
  auto* embossLayout = new QVBoxLayout(emboss);
  for (int k = 0; k < kEmbossStyleCount; ++k) {
    RB_VisualEmboss[k] = Named(new QRadioButton, "RB_VisualEmboss" + std::to_string(k));
    embossLayout->addWidget(RB_VisualEmboss[k]);
    connect(RB_VisualEmboss[k], &QRadioButton::clicked, this, [this] { RefreshEmbossPreview(); });
  }
  embossLayout->addStretch(1);
  I_ViewEmboss = Named(new QLabel, "I_ViewEmboss");
  I_ViewEmboss->setFixedSize(kSampleW + 24, kSampleH + 24);
  I_ViewEmboss->setAlignment(Qt::AlignCenter);
  I_ViewEmboss->setStyleSheet("background: rgb(152, 152, 152);");
  auto* wood = new QGroupBox;
  GB_VisualWoodColor = Named(wood, "GB_VisualWoodColor");
  S_ViewEmbossWoodColor = Named(new QLabel, "S_ViewEmbossWoodColor");
  S_ViewEmbossWoodColor->setFixedSize(64, 24);
  S_ViewEmbossWoodColor->setCursor(Qt::PointingHandCursor);
  // The swatch is a plain label; eventFilter turns a press on it into the colour dialog.
  S_ViewEmbossWoodColor->installEventFilter(this);
  auto* woodLayout = new QHBoxLayout(wood);
  woodLayout->addWidget(S_ViewEmbossWoodColor);
  woodLayout->addStretch(1);
  CB_VisualShowJoin = Named(new QCheckBox, "CB_VisualShowJoin");
  auto* visualLayout = new QGridLayout(TS_Visual);
  visualLayout->addWidget(emboss, 0, 0, 2, 1);
  visualLayout->addWidget(I_ViewEmboss, 0, 1, Qt::AlignCenter);
  visualLayout->addWidget(wood, 1, 1);
  visualLayout->addWidget(CB_VisualShowJoin, 2, 0, 1, 2);
  visualLayout->setRowStretch(3, 1);

  // Language.
  L_LangListCap = Named(new QLabel, "L_LangListCap");
  LV_LangList = Named(new QListWidget, "LV_LangList");
  LV_LangList->setIconSize(QSize(kFlagW, kFlagH));
  LV_LangList->setSelectionMode(QAbstractItemView::SingleSelection);
  L_LangNoHelp = Named(new QLabel, "L_LangNoHelp");
  L_LangNoHelp->setWordWrap(true);
  L_LangNoHelp->setStyleSheet("color: #0000C0;");
  auto* langLayout = new QVBoxLayout(TS_Lang);
  langLayout->addWidget(L_LangListCap);
  langLayout->addWidget(LV_LangList, 1);
  langLayout->addWidget(L_LangNoHelp);
  // Fires whenever the selection changes, including the rows selected from code in
  // FillLanguageList and showEvent.
  connect(LV_LangList, &QListWidget::itemSelectionChanged, this, &TF_Options::LanguageChosen);

  B_Ok = Named(new QPushButton(ButtonGlyph(Glyph::kOk), QString()), "B_Ok");
  B_Cancel = Named(new QPushButton(ButtonGlyph(Glyph::kCancel), QString()), "B_Cancel");
  B_Help = Named(new QPushButton(ButtonGlyph(Glyph::kHelp), QString()), "B_Help");
  B_Ok->setDefault(true);
  connect(B_Ok, &QPushButton::clicked, this, &TF_Options::OkClicked);
  connect(B_Cancel, &QPushButton::clicked, this, &TF_Options::reject);
  connect(B_Help, &QPushButton::clicked, this, [this] {
    if (ShowHelp) ShowHelp(HelpTopic());
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(B_Help);
  buttons->addStretch(1);
  buttons->addWidget(B_Ok);
  buttons->addWidget(B_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PC_Pages, 1);
  layout->addLayout(buttons);
  resize(480, 400);

  // The default chooser, kept in a member the caller may replace; both custom colour slots are set
  // before each dialog, and a cancelled dialog returns false with color untouched.
  ChooseColor = [this](ColorValue& color) {
    QColorDialog::setCustomColor(0, ToQColor(kWoodA));
    QColorDialog::setCustomColor(1, ToQColor(kWoodB));
    const QColor chosen = QColorDialog::getColor(ToQColor(color), this);
    if (!chosen.isValid()) return false;
    color = ToColorValue(chosen);
    return true;
  };
  // Texts are set once here; calling ApplyLanguage again after a language change relabels
  // everything in place.
  ApplyLanguage();
  PC_Pages->setCurrentIndex(0);
}

void TF_Options::ApplyLanguage() {
  setWindowTitle(QLangText("FormCaption"));
  const char* tabs[] = {"TS_AutoSave", "TS_Sound", "TS_Play", "TS_Visual", "TS_Lang"};
  for (int i = 0; i < 5; ++i) PC_Pages->setTabText(i, QLangText(tabs[i]));
  CB_AutoSave->setText(QLangText("CB_AutoSave"));
  L_AutoIntervalCap->setText(QLangText("L_AutoIntervalCap"));
  CB_SoundPlay->setText(QLangText("CB_SoundPlay"));
  L_PlayModes->setText(QLangText("L_PlayModes"));
  L_PlayRotCW->setText(QLangText("L_PlayRotCW"));
  L_PlayRotCCW->setText(QLangText("L_PlayRotCCW"));
  L_PlayMoveOW->setText(QLangText("L_PlayMoveOW"));
  CB_PlaySingleWin->setText(QLangText("CB_PlaySingleWin"));
  CB_PlayClickToDrag->setText(QLangText("CB_PlayClickToDrag"));
  // The lists keep their selections while their texts change.
  detecting_ = true;
  // clear() drops the selection and the first addItem selects row 0, so each list's index is saved
  // and restored; detecting_ stops those changes from re-detecting the scheme midway.
  const int scheme = CB_PlayModes->currentIndex();
  CB_PlayModes->clear();
  for (int i = 0; i < 3; ++i) {
    CB_PlayModes->addItem(QLangText(("CB_PlayModes" + std::to_string(i)).c_str()));
  }
  CB_PlayModes->setCurrentIndex(scheme);
  for (QComboBox* list : {CB_PlayRotCW, CB_PlayRotCCW, CB_PlayMoveOW}) {
    const int chosen = list->currentIndex();
    list->clear();
    // Every key list offers the same seven choices, and Chosen stores their indices.
    for (int i = 0; i < 7; ++i) list->addItem(QLangText(("Key" + std::to_string(i)).c_str()));
    list->setCurrentIndex(chosen);
  }
  detecting_ = false;
  // The group box was created as a QGroupBox in the constructor, which makes this downcast valid.
  static_cast<QGroupBox*>(GB_VisualEmboss)->setTitle(QLangText("GB_VisualEmboss"));
  for (int k = 0; k < kEmbossStyleCount; ++k) {
    RB_VisualEmboss[k]->setText(QLangText(("RB_VisualEmboss" + std::to_string(k)).c_str()));
  }
  static_cast<QGroupBox*>(GB_VisualWoodColor)->setTitle(QLangText("GB_VisualWoodColor"));
  CB_VisualShowJoin->setText(QLangText("CB_VisualShowJoin"));
  L_LangListCap->setText(QLangText("L_LangListCap"));
  L_LangNoHelp->setText(QLangText("L_LangNoHelp"));
  B_Ok->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Ok")));
  B_Cancel->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Cancel")));
  B_Help->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Help")));
}

void TF_Options::Preset(const OptionChoices& c) {
  SB_AutoChange->setValue(c.AutoSaveMinutes);
  // setValue emits valueChanged only when the value changes, so the label is set here explicitly.
  L_AutoInterval->setText(QString::number(SB_AutoChange->value()));
  CB_AutoSave->setChecked(c.AutoSaveEnabled);
  SB_AutoChange->setEnabled(c.AutoSaveEnabled);
  CB_SoundPlay->setChecked(c.Sound);
  // The five changes below run with detection off; the single PlayControlChanged after them
  // enables the other-window list and names the scheme once.
  detecting_ = true;
  CB_PlayRotCW->setCurrentIndex(c.RotCWChoice);
  CB_PlayRotCCW->setCurrentIndex(c.RotCCWChoice);
  CB_PlayMoveOW->setCurrentIndex(c.MoveOWChoice);
  CB_PlaySingleWin->setChecked(c.SingleMainWindow);
  CB_PlayClickToDrag->setChecked(c.ClickToDrag);
  detecting_ = false;
  PlayControlChanged();
  // A stored style outside the radio buttons' range is clamped to the nearest one.
  const int kind = std::clamp(static_cast<int>(c.Emboss), 0, kEmbossStyleCount - 1);
  RB_VisualEmboss[kind]->setChecked(true);
  woodColor_ = c.WoodColor;
  ShowSwatch();
  CB_VisualShowJoin->setChecked(c.ShowConj);
  // Only remembered here: the list is filled, and the matching row selected, in showEvent.
  currentLanguage_ = c.Lang;
}

OptionChoices TF_Options::Chosen() const {
  OptionChoices c;
  c.AutoSaveEnabled = CB_AutoSave->isChecked();
  c.AutoSaveMinutes = SB_AutoChange->value();
  c.Sound = CB_SoundPlay->isChecked();
  c.RotCWChoice = CB_PlayRotCW->currentIndex();
  c.RotCCWChoice = CB_PlayRotCCW->currentIndex();
  c.MoveOWChoice = CB_PlayMoveOW->currentIndex();
  c.SingleMainWindow = CB_PlaySingleWin->isChecked();
  c.ClickToDrag = CB_PlayClickToDrag->isChecked();
  // With no radio button checked this is style 0.
  c.Emboss = static_cast<EmbossStyle>(EmbossKind());
  c.WoodColor = woodColor_;
  c.ShowConj = CB_VisualShowJoin->isChecked();
  c.Lang = chosenLanguage_;
  return c;
}

void TF_Options::SetPlayControls(const PlayControls& controls, bool clearFirst) {
  detecting_ = true;
  const std::pair<QComboBox*, ButtonAndShift> lists[] = {{CB_PlayRotCW, controls.RotCW},
                                                         {CB_PlayRotCCW, controls.RotCCW},
                                                         {CB_PlayMoveOW, controls.MoveOW}};
  for (const auto& [list, pair] : lists) {
    // Clearing first leaves a list blank when ControlChoiceIndex finds no choice for its pair (a
    // negative index); without it the old choice stays.
    if (clearFirst) list->setCurrentIndex(-1);
    const int index = ControlChoiceIndex(pair);
    if (index >= 0) list->setCurrentIndex(index);
  }
  CB_PlaySingleWin->setChecked(controls.SingleMainWindow != 0);
  CB_PlayClickToDrag->setChecked(controls.ClickToDrag != 0);
  detecting_ = false;
  PlayControlChanged();
}

void TF_Options::DetectPlayScheme() {
  // The qualifier reaches the free function that this member's own name hides.
  CB_PlayModes->setCurrentIndex(orvik::DetectPlayScheme(
      CB_PlayRotCW->currentIndex(), CB_PlayRotCCW->currentIndex(), CB_PlayMoveOW->currentIndex(),
      CB_PlaySingleWin->isChecked(), CB_PlayClickToDrag->isChecked()));
}

void TF_Options::PlayControlChanged() {
  if (detecting_) return;
  // Moving to the other window needs two boards, so its choice is disabled with a single main
  // window.
  const bool twoBoards = !CB_PlaySingleWin->isChecked();
  L_PlayMoveOW->setEnabled(twoBoards);
  CB_PlayMoveOW->setEnabled(twoBoards);
  DetectPlayScheme();
}

void TF_Options::SchemeChosen(int index) {
  // Index 0 is the standard scheme, 1 the simple one; any other index changes nothing.
  if (index == 0) SetPlayControls(kStandardScheme, false);
  if (index == 1) SetPlayControls(kSimpleScheme, false);
}

void TF_Options::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RefreshEmbossPreview();
  DetectPlayScheme();
  FillLanguageList();
  // The list's names were lower-cased when read, so the preset name is matched ignoring case.
  for (int i = 0; i < LV_LangList->count(); ++i) {
    if (SameIgnoringCase(LV_LangList->item(i)->text().toStdString(), currentLanguage_)) {
      LV_LangList->setCurrentRow(i);
      break;
    }
  }
  // Reset to the preset name even when no row matched, undoing whatever the selections above put
  // in chosenLanguage_.
  chosenLanguage_ = currentLanguage_;
}

void TF_Options::FillLanguageList() {
  LV_LangList->clear();
  std::error_code ec;
  // A missing language folder is created; if that fails the message is shown and the list stays
  // empty.
  if (!std::filesystem::is_directory(languageDir_, ec) &&
      !std::filesystem::create_directory(languageDir_, ec)) {
    ShowMessageBox(this, FormatLangText(LangText("MS_CantCreateLangFolder"), {languageDir_}),
                   MsgIcon::kExclamation);
    return;
  }
  const QPixmap fallback = DefaultFlag();
  for (const std::string& file : ListFilesWithExtension(languageDir_, ".lng")) {
    const std::string name = LowerAscii(WithoutExtension(file));
    QPixmap flag = FlagPicture(LangFlagPath(languageDir_, name));
    auto* item = new QListWidgetItem(flag.isNull() ? fallback : flag, QString::fromStdString(name));
    LV_LangList->addItem(item);
  }
  // Selecting the first row fires LanguageChosen, so a non-empty list always has a chosen name.
  if (LV_LangList->count() > 0) LV_LangList->setCurrentRow(0);
}

void TF_Options::LanguageChosen() {
  const QList<QListWidgetItem*> selected = LV_LangList->selectedItems();
  if (selected.isEmpty()) return;
  chosenLanguage_ = selected.front()->text().toStdString();
  // The note is visible only when the chosen language has no help file.
  L_LangNoHelp->setVisible(!FileExists(LangHelpPath(languageDir_, chosenLanguage_)));
}

int TF_Options::EmbossKind() const {
  for (int k = 0; k < kEmbossStyleCount; ++k) {
    if (RB_VisualEmboss[k]->isChecked()) return k;
  }
  return 0;
}

void TF_Options::RefreshEmbossPreview() {
  EmbossPreview(sample_, sampleMask_, samplePicture_, woodColor_,
                static_cast<EmbossStyle>(EmbossKind()), kBackdrop);
  I_ViewEmboss->setPixmap(QPixmap::fromImage(ToQImage(sample_)));
}

void TF_Options::ShowSwatch() {
  QPixmap swatch(S_ViewEmbossWoodColor->size());
  swatch.fill(ToQColor(woodColor_));
  QPainter p(&swatch);
  p.setPen(Qt::black);
  p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  S_ViewEmbossWoodColor->setPixmap(swatch);
}

void TF_Options::PickWoodColor() {
  ColorValue color = woodColor_;
  // Without a chooser, or when it is cancelled, colour, swatch and preview stay as they were.
  if (!ChooseColor || !ChooseColor(color)) return;
  woodColor_ = color;
  ShowSwatch();
  RefreshEmbossPreview();
}

bool TF_Options::eventFilter(QObject* watched, QEvent* event) {
  if (watched == S_ViewEmbossWoodColor && event->type() == QEvent::MouseButtonPress) {
    PickWoodColor();
    // The press is consumed so the label does nothing else with it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

std::string TF_Options::HelpTopic() const {
  const int page = PC_Pages->currentIndex();
  // With no current page (index -1) or one past the five, the general options topic is used.
  return page >= 0 && page < 5 ? kPageTopics[page] : "options.htm";
}

void TF_Options::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && ShowHelp) {
    ShowHelp(HelpTopic());
    return;
  }
  QDialog::keyPressEvent(event);
}

void TF_Options::OkClicked() {
  // The three actions need different key choices; otherwise the dialog stays open on the Play
  // page.
  if (!ControlChoicesDiffer(CB_PlayRotCW->currentIndex(), CB_PlayRotCCW->currentIndex(),
                            CB_PlayMoveOW->currentIndex())) {
    ShowMessageBox(this, LangText("MS_KeysMustBeDiff"), MsgIcon::kExclamation);
    PC_Pages->setCurrentWidget(TS_Play);
    return;
  }
  // The language file is checked again at this point, since it may have gone since the list was
  // filled; the dialog stays open without it.
  const std::string file = LangFilePath(languageDir_, chosenLanguage_);
  if (!FileExists(file)) {
    ShowMessageBox(this, FormatLangText(LangText("L_LangNotSupport"), {file}),
                   MsgIcon::kExclamation);
    return;
  }
  accept();
}

}  // namespace orvik
