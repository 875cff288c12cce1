// The options dialog: auto-save, sound, the mouse controls of play, the pieces' edge look and
// wood colour, joins shown, and the language.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <array>
#include <functional>
#include <string>

#include "core/play_controls.h"
#include "core/styles.h"
#include "image/image_buffer.h"

namespace orvik {

// What the dialog edits; the options command fills it in and takes it back on OK.
struct OptionChoices {
  bool AutoSaveEnabled = true;
  int AutoSaveMinutes = 10;
  bool Sound = true;
  // The entries of kControlChoices chosen for the three actions; -1 for none.
  int RotCWChoice = -1;
  int RotCCWChoice = -1;
  int MoveOWChoice = -1;
  bool SingleMainWindow = false;
  bool ClickToDrag = false;
  EmbossStyle Emboss = EmbossStyle::kPaper;
  ColorValue WoodColor = kDefaultWoodColor;
  bool ShowConj = false;
  std::string Lang = "english";
};

// The window's parts carry their names as object names: PC_Pages, TS_AutoSave, TS_Sound,
// TS_Play, TS_Visual, TS_Lang, CB_AutoSave, SB_AutoChange, L_AutoInterval, CB_SoundPlay,
// CB_PlayModes, CB_PlayRotCW, CB_PlayRotCCW, CB_PlayMoveOW, L_PlayMoveOW, CB_PlaySingleWin,
// CB_PlayClickToDrag, RB_VisualEmboss0..4, I_ViewEmboss, S_ViewEmbossWoodColor,
// CB_VisualShowJoin, LV_LangList, L_LangNoHelp, B_Ok, B_Cancel, B_Help.
class TF_Options : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Options(std::string languageDir, QWidget* parent = nullptr);

  // Texts of section "Options"; the language module calls this after loading.
  void ApplyLanguage();

  // Puts the choices into the controls before showing; the language is the one in use.
  void Preset(const OptionChoices& choices);
  // The choices as the controls show them.
  OptionChoices Chosen() const;

  // The key lists select the entries of the controls (cleared first when asked); a pair in no
  // entry leaves its list as it was.
  void SetPlayControls(const PlayControls& controls, bool clearFirst);
  // The scheme list follows the key lists and the two play modes.
  void DetectPlayScheme();
  void FillLanguageList();
  void RefreshEmbossPreview();
  // The help topic of the page on top.
  std::string HelpTopic() const;
  // Shows a help topic; help is offered when set.
  std::function<void(const std::string& topic)> ShowHelp;
  // The wood colour dialog; tests answer it themselves.
  std::function<bool(ColorValue& color)> ChooseColor;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OkClicked();
  void PlayControlChanged();
  void SchemeChosen(int index);
  void LanguageChosen();
  void PickWoodColor();
  void ShowSwatch();
  int EmbossKind() const;

  QTabWidget* PC_Pages;
  QWidget* TS_AutoSave;
  QWidget* TS_Sound;
  QWidget* TS_Play;
  QWidget* TS_Visual;
  QWidget* TS_Lang;
  QCheckBox* CB_AutoSave;
  QLabel* L_AutoIntervalCap;
  QSlider* SB_AutoChange;
  QLabel* L_AutoInterval;
  QCheckBox* CB_SoundPlay;
  QLabel* L_PlayModes;
  QComboBox* CB_PlayModes;
  QLabel* L_PlayRotCW;
  QLabel* L_PlayRotCCW;
  QLabel* L_PlayMoveOW;
  QComboBox* CB_PlayRotCW;
  QComboBox* CB_PlayRotCCW;
  QComboBox* CB_PlayMoveOW;
  QCheckBox* CB_PlaySingleWin;
  QCheckBox* CB_PlayClickToDrag;
  QWidget* GB_VisualEmboss;
  std::array<QRadioButton*, kEmbossStyleCount> RB_VisualEmboss;
  QLabel* I_ViewEmboss;
  QWidget* GB_VisualWoodColor;
  QLabel* S_ViewEmbossWoodColor;
  QCheckBox* CB_VisualShowJoin;
  QLabel* L_LangListCap;
  QListWidget* LV_LangList;
  QLabel* L_LangNoHelp;
  QPushButton* B_Ok;
  QPushButton* B_Cancel;
  QPushButton* B_Help;

  std::string languageDir_;
  std::string currentLanguage_ = "english";
  std::string chosenLanguage_ = "english";
  ColorValue woodColor_ = kDefaultWoodColor;
  ImageBuffer sampleMask_;
  ImageBuffer samplePicture_;
  ImageBuffer sample_;
  bool detecting_ = false;
};

}  // namespace orvik
