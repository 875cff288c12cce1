// The splash window shown while the program starts, which is also the About box: our own
// picture with the product's name, edition, version and date. As the About box it has a dialog
// border, closes on a click, Enter or Escape, and offers the credits of the pictures and icons
// the program ships.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "core/file_names.h"

namespace orvik {

class TF_AboutOrvikKesu : public QDialog {
  Q_OBJECT
 public:
  enum class Use { kSplash, kAbout };
  // creditsFile: the CREDITS file of the program folder, offered by the About box.
  TF_AboutOrvikKesu(Use use, std::string creditsFile, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowCredits();

  Use use_;
  std::string creditsFile_;
  QLabel* I_Bkg;
  QLabel* B_Frame;
  QPushButton* B_Credits = nullptr;
};

// The About box, shown modally.
void ShowAbout(QWidget* parent, const std::string& creditsFile);

}  // namespace orvik
