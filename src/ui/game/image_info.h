// The image info window: the jigsaw's picture and text, its name (with the saved game's), the
// piece count, how many pieces are still apart, and the game's choices.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "image/image_buffer.h"

namespace orvik {

struct ImageInfoContent {
  const ImageBuffer* Thumbnail = nullptr;  // the jigsaw's preview
  std::vector<std::string> InfoLines;
  std::string SavedGameName;  // the saved game's file name, "" when none
  std::string JigName;
  int32_t Pieces = 0;
  int32_t Unsolved = 0;  // groups minus one
  bool Rotate = false;
  QString ShapeName;   // the browser's name of the shape style
  QString BorderName;  // the caption of the browser's border choice
  bool Border = false;
  QString PlayTime;  // the time played so far
};

class TF_Info : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Info(QWidget* parent = nullptr);

  // Texts of section "Info" (the OK button from "All").
  void ApplyLanguage();
  // The thumbnail and the text of a new game.
  void SetGame(const ImageBuffer* thumbnail, const std::vector<std::string>& infoLines);
  // The figures of the game at the moment of showing.
  void ShowFigures(const ImageInfoContent& c);

 private:
  QWidget* P_Form;
  QLabel* I_Thumb;
  QPlainTextEdit* M_Info;
  QLabel* L_JigCap;
  QLabel* L_Jig;
  QLabel* L_Jig1;
  QLabel* L_PieceNumCap;
  QLabel* L_PieceNum;
  QLabel* L_UnsolvedPieceNumCap;
  QLabel* L_UnsolvedPieceNum;
  QLabel* L_PlayTimeCap;
  QLabel* L_PlayTime;
  QLabel* L_Shapes;
  QLabel* L_Borders;
  QLabel* L_Rotation;
  QPushButton* B_Ok;
};

}  // namespace orvik
