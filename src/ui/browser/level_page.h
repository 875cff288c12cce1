// The level page of the browser: the new game's piece size, shape style, border, mix,
// rotation and fit to screen, shown as pictures with a live piece count and a sample piece.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QWidget>
#include <array>

#include "core/jigsaw_state.h"
#include "image/image_buffer.h"

namespace orvik {

// What the browser has selected.
enum class SelectedFile { kNothing, kJigsaw, kSavedGame };
// Whether the page tells that the selected file cannot be read.
enum class Notice { kNone, kUnreadable };
// A jigsaw's choices can be changed; a saved game's are shown greyed.
enum class Choices { kEditable, kGreyed };

// The browser's records of the selection: what the open flow takes over.
struct BrowserRecords {
  JigsawState BrowserSelection;
  JigsawState NewGameDefaults;  // the user's last new-game choices
  SelectedFile SelectionKind = SelectedFile::kNothing;
  BrowserRecords() { NewGameDefaults.Level = 5; }
};

// A picture that can be clicked, with a normal and a greyed look (shown while disabled) and a
// dotted frame that marks it as chosen or on.
class PictureControl : public QWidget {
  Q_OBJECT
 public:
  PictureControl(QColor frameColor, bool rounded, QWidget* parent);
  void SetPixmaps(const QPixmap& normal, const QPixmap& greyed);
  void SetMarked(bool marked);
  bool Marked() const { return marked_; }

 signals:
  void Clicked();

 protected:
  const QPixmap& Look() const { return isEnabled() ? normal_ : greyed_; }
  void DrawFrameIfMarked(QPainter& p) const;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor frameColor_;
  bool rounded_;
  bool marked_ = false;
  QPixmap normal_;
  QPixmap greyed_;
};

// One value of a choice; its frame stands 4 pixels outside the picture.
class ChoicePicture : public PictureControl {
  Q_OBJECT
 public:
  static constexpr int kFrameGap = 4;

  ChoicePicture(int tag, QColor frameColor, bool rounded, QWidget* parent);
  void SetPixmaps(const QPixmap& normal, const QPixmap& greyed);
  // Places the picture itself at (x, y) of the parent.
  void PlacePicture(int x, int y);
  void SetChosen(bool chosen) { SetMarked(chosen); }
  bool Chosen() const { return Marked(); }
  int Tag() const { return tag_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int tag_;
};

// An on/off option: a picture and a label, framed while on; a click anywhere flips it.
class TogglePanel : public PictureControl {
  Q_OBJECT
 public:
  explicit TogglePanel(QWidget* parent);
  void SetText(const QString& text);
  QString Text() const { return text_; }
  void SetOn(bool on) { SetMarked(on); }
  bool On() const { return Marked(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

// The page's parts carry their names (P_Thumb, I_Thumb, L_Comment, GB_PieceSize, SB_PieceSize,
// GB_Shapes, GB_Borders, GB_Mix, P_Rotation, P_FitToScreen, I_Shape0..3, I_Border0..1,
// I_Mix0..1) as object names.
class LevelPage : public QWidget {
  Q_OBJECT
 public:
  LevelPage(BrowserRecords& records, ColorValue face, QWidget* parent);

  // The selected file's preview under its name.
  void ShowPreview(const QPixmap& preview, const QString& title);
  // No preview, no piece count, no choices; with the notice when the file cannot be read.
  void ShowNothing(Notice notice);
  // The best times of the jigsaw shown, over the foot of the preview (none: hidden).
  void ShowBestTimes(const QStringList& lines);
  // The choices of a record, editable (a jigsaw) or greyed (a saved game), with the piece
  // count and the sample piece; true when the game may be started.
  bool ShowChoices(const JigsawState& record, Choices choices);
  // The piece count of the game in play, with its preview and greyed choices (the save mode).
  void ShowGameInPlay(int32_t pieceCount, const QPixmap* preview);
  // Texts of section "Load/Save Form".
  void ApplyLanguage();
  // The name of shape style s.
  static QString ShapeStyleName(ShapeKind style);

  ShapeKind ChosenShape() const { return shape_; }

 signals:
  // A choice changed whether the game may be started.
  void OkAllowed(bool allowed);

 private:
  void ApplyChoicesToControls(const JigsawState& record);
  // The grid of the new game into the selection (for a jigsaw), the piece count in the caption
  // and the sample piece redrawn; true when the game may be started.
  bool UpdatePieceCount();
  void EnableChoices(bool on);
  void SetPieceCountCaption(int32_t count);
  void LayOut();
  void MakeChoicePictures();
  void ShowShape(ShapeKind style);
  void ShowBorder(int border);
  void ShowMix(int mix);
  void DrawSamplePiece();
  template <typename Apply>
  void WriteChoice(Apply apply);

  void OnSliderMoved(int position);
  void OnShapeClicked(int style);
  void OnBorderClicked(int border);
  void OnMixClicked(int mix);
  void OnRotationToggled();
  void OnFitToggled();

  QGroupBox* P_Thumb;
  QLabel* I_Thumb;
  QLabel* L_Comment;
  QLabel* L_BestTimes;
  QGroupBox* GB_PieceSize;
  QLabel* I_PieceSize;
  QSlider* SB_PieceSize;
  QGroupBox* GB_Shapes;
  QGroupBox* GB_Borders;
  QGroupBox* GB_Mix;
  TogglePanel* P_Rotation;
  TogglePanel* P_FitToScreen;
  std::array<ChoicePicture*, 4> ShapePictures{};
  std::array<ChoicePicture*, 2> BorderPictures{};
  std::array<ChoicePicture*, 2> MixPictures{};

  BrowserRecords& records_;
  ColorValue face_;
  ImageBuffer sample_;
  ShapeKind shape_ = ShapeKind::kClassic;
  int border_ = 0;
  int mix_ = 0;
};

}  // namespace orvik
