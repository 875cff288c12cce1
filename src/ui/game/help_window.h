// The game's help: one help file per language in Qt's help format, shown in a window of our
// own with its contents, index and full-text search beside the page.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

class QHelpEngine;

namespace orvik {

class HelpBrowser;

// The window's parts carry their names as object names: TS_HelpContents, TS_HelpIndex,
// TS_HelpSearch, E_HelpIndex, E_HelpSearch, LV_HelpFound and W_HelpPage.
class TF_HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit TF_HelpViewer(QWidget* parent = nullptr);
  ~TF_HelpViewer() override;

  // Texts of section "Main Form"; the language module calls this after loading.
  void ApplyLanguage();

  // Shows the topic (a page name such as "open.htm") of the help file and brings the window
  // up; false, and nothing shown, when the file cannot be read as a help file.
  bool ShowTopic(const std::string& helpFile, const std::string& topic);
  // The page on show, and its text (for tests).
  QUrl CurrentPage() const;
  QString PageText() const;
  // Searches the help's text; the number of pages found.
  int Search(const QString& words);

 private:
  bool UseHelpFile(const std::string& helpFile);
  void ShowUrl(const QUrl& url);
  void IndexPages();

  QSplitter* splitter_;
  QTabWidget* tabs_;
  QWidget* TS_HelpContents;
  QWidget* TS_HelpIndex;
  QWidget* TS_HelpSearch;
  QLineEdit* E_HelpIndex;
  QLineEdit* E_HelpSearch;
  QListWidget* LV_HelpFound;
  HelpBrowser* W_HelpPage;
  // The collection the engine keeps its registrations and search index in: the game's own,
  // for this run only.
  std::unique_ptr<QTemporaryDir> store_;
  std::unique_ptr<QHelpEngine> engine_;
  std::string helpFile_;
  QString namespace_;
  struct Page {
    QUrl Url;
    QString Title;
    QString Text;
  };
  std::vector<Page> pages_;
};

}  // namespace orvik
