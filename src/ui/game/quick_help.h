// The quick help window: a small always-on-top card that explains the buttons and the mouse
// controls, shown at start unless the user unticked "Show this box at start".
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "core/play_controls.h"
#include "game/skin.h"

namespace orvik {

class TF_Help : public QWidget {
  Q_OBJECT
 public:
  explicit TF_Help(const Skin& skin, QWidget* parent = nullptr);

  // Texts of section "Quick Help", then the mouse rows laid out around their new widths.
  void ApplyLanguage();
  // The mouse pictures follow the buttons of the current controls.
  void ShowControls(const PlayControls& controls);

  bool ShowAtStart() const { return CB_Show->isChecked(); }
  void SetShowAtStart(bool on) { CB_Show->setChecked(on); }

  // Commands of the help (contents, a topic): the labels act as links only once they are set.
  void SetHelpCommands(std::function<void()> contents,
                       std::function<void(const char* topic)> topic);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOutMouseRows();

  QWidget* P_Form;
  QLabel* Shape1;
  QLabel* L_Click;
  std::function<void()> OnContents;
  std::function<void(const char* topic)> OnTopic;
  QLabel* L_Contents;
  QLabel* L_Open;
  QLabel* L_Download;
  QLabel* L_Menu;
  QLabel* I_Open;
  QLabel* I_Download;
  QLabel* I_Menu;
  QLabel* I_MouseCW;
  QLabel* I_MouseCCW;
  QLabel* I_MouseMoveOW;
  QLabel* L_Ctrl;
  QLabel* L_Ctrl1;
  QLabel* I_Wheel;
  QLabel* I_Wheel1;
  QLabel* L_RotateCW;
  QLabel* L_RotateCCW;
  QLabel* L_MoveOW;
  QLabel* L_Switch;
  QLabel* I_Side1;
  QLabel* I_Side2;
  QLabel* L_Spacebar;
  QPushButton* B_Close;
  QCheckBox* CB_Show;
};

}  // namespace orvik
