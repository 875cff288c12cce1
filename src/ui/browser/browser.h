// The jigsaw browser: the program's open and save dialog. It lists the jigsaws and saved games
// of the jigsaws folder with thumbnails, previews the selected file and, for a jigsaw, offers
// the new game's choices on its level page.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "browser/level_page.h"
#include "core/file_names.h"
#include "core/program_state.h"
#include "jigsaws/thumbnails.h"

namespace orvik {

enum class BrowserModes { kOpen = 1, kSave = 2 };

// What the save mode shows of the game in play.
struct CurrentGameInfo {
  int32_t TotalTileNum = 0;
  const ImageBuffer* Thumbnail = nullptr;  // the image info window's picture
};

// The window's parts carry their names as object names: PC_Pages, TS_Jigs, TS_Games,
// TS_Level, LV_Jigs, LV_Games, L_FileNameCap, E_FileName, B_Ok, B_Cancel, B_Extra, B_Help,
// PMI_JigsOpen, PMI_JigsDel, PMI_GamesOpen, PMI_GamesDel, PMI_GamesDelAll and T_AddItem.
class TF_DirViewOrvik : public QDialog {
  Q_OBJECT
 public:
  TF_DirViewOrvik(const FileNames& names, const ProgramFlags& flags, QWidget* parent = nullptr);
  ~TF_DirViewOrvik() override;

  // Set by the caller before showing.
  BrowserModes BrowserMode = BrowserModes::kOpen;
  std::string SelectedPath;  // on entry the file to preselect; on OK the chosen path
  CurrentGameInfo CurrentGame;
  // The area a picture is fitted into when fit to screen is chosen (the screen by default).
  QSize FitArea;
  // The jigsaw name stored in the selected saved game.
  std::string SavedJigName;

  // Shows the download window and gives the first jigsaw it fetched ("" when none); the
  // extra-jigsaws button is shown in open mode when it is set.
  std::function<std::string()> ShowDownload;
  // Shows a help topic; the help button is shown when it is set.
  std::function<void(const std::string& topic)> ShowHelp;
  // The best times of a jigsaw by its name, one text each, shown with its preview.
  std::function<QStringList(const std::string& jigsaw)> BestTimes;

  BrowserRecords Records;
  ImageBuffer PreviewBuffer;  // the selected file's preview at its natural size

  // Texts of section "Load/Save Form"; the language module calls this after loading.
  void ApplyLanguage();

  // The file-name box reduced to a bare name; returns the full path it stands for.
  std::string SelectedFilePath();
  // Shows the selected file (preview, choices); true when OK may be enabled.
  bool ShowSelection();
  void FillLists();
  // One list item given its thumbnail; false when no item is left.
  bool AddNextThumbnail();
  void OkClicked();
  void DeleteSelected();
  void DeleteAllGames();

  const ThumbCache& Thumbs() const { return cache_; }
  // The longest thumbnail tick so far, in milliseconds (for measuring).
  double LongestTickMs() const { return longestTickMs_; }
  // Enables the menu items for the list's state, as before the menu opens.
  void UpdateMenus();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Activate();
  void LayOut();
  void SetOkCaption();
  void PageChanged();
  void ThumbnailTick();
  void ItemChosen(QListWidget* list);
  void StopThumbnails();
  QListWidget* ActiveList() const;
  std::string ExtensionOfList(const QListWidget* list) const;
  QPixmap PreviewPixmap() const;
  void RefreshAutoSaveThumb();
  void ConfigureList(QListWidget* list);
  void ExtraClicked();
  void HelpRequested();

  QTabWidget* PC_Pages;
  QWidget* TS_Jigs;
  QWidget* TS_Games;
  LevelPage* TS_Level;
  QListWidget* LV_Jigs;
  QListWidget* LV_Games;
  QLabel* L_FileNameCap;
  QLineEdit* E_FileName;
  QPushButton* B_Ok;
  QPushButton* B_Cancel;
  QPushButton* B_Extra;
  QPushButton* B_Help;
  QMenu* JigsMenu;
  QMenu* GamesMenu;
  QAction* PMI_JigsOpen;
  QAction* PMI_JigsDel;
  QAction* PMI_GamesOpen;
  QAction* PMI_GamesDel;
  QAction* PMI_GamesDelAll;
  QTimer* T_AddItem;

  const FileNames& names_;
  const ProgramFlags& flags_;
  ThumbCache cache_;
  ImageBuffer savedMark_;
  ImageBuffer previewPicture_;  // the preview the level page shows, 240 x 180
  ColorValue face_;
  int itemCursor_ = -1;
  int listPhase_ = 0;
  double longestTickMs_ = 0;
};

}  // namespace orvik
