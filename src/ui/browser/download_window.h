// The download window: the jigsaws of the site's list as large thumbnails, ticked when already
// in the jigsaws folder, fetched one, all new, or all at a time.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/http_client.h"

namespace orvik {

// The window's parts carry their names as object names: LV_Downs, GB_DownThumb, I_DownThumb,
// PB_DownProgress, L_DownMode, CB_DownMode, B_Download, B_Stop and B_Ok.
class TF_DownloadOrvik : public QDialog {
  Q_OBJECT
 public:
  TF_DownloadOrvik(const FileNames& names, QWidget* parent = nullptr);
  ~TF_DownloadOrvik() override;

  // The first jigsaw fetched while the window was open, as "JigsawsDir/NAME.exe" (its jigsaw
  // file has the jigsaw extension instead); empty when none was.
  std::string FirstDownloaded;

  // Texts of section "Download"; the language module calls this after loading.
  void ApplyLanguage();

  // The list's items, for the window's users and tests.
  int ItemCount() const { return LV_Downs->count(); }
  bool ItemPresent(int i) const;
  std::string ItemName(int i) const;
  void SetMode(DownloadMode mode);
  void DownloadClicked();
  void StopClicked();
  // Shows a help topic (F1).
  std::function<void(const std::string& topic)> ShowHelp;
  // The client, whose time limits tests may shorten.
  TMyHttp* Client() { return client_.get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillList();
  void Activate();
  void RefreshMarks();
  void ShowSelectedItem();
  void SetBusy(bool busy);
  void DownloadItem(int i);
  void ShowStatus(const char* key);
  void BeginClosing();

  QListWidget* LV_Downs;
  QGroupBox* GB_DownThumb;
  QLabel* I_DownThumb;
  QProgressBar* PB_DownProgress;
  QLabel* L_DownMode;
  QComboBox* CB_DownMode;
  QPushButton* B_Download;
  QPushButton* B_Stop;
  QPushButton* B_Ok;

  const FileNames& names_;
  std::unique_ptr<TMyHttp> client_;
  bool clientReady_ = false;
  bool keepGoing_ = false;
  bool closing_ = false;
  bool busy_ = false;
  bool listMissingReported_ = false;
  bool listMissing_ = false;
  QString downloadCaption_;
  std::vector<QImage> cells_;  // each item's drawn thumbnail; the framed white cell for none
};

}  // namespace orvik
