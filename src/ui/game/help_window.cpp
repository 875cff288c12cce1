/*
 * Shows the pages of a Qt help file in a window with tabs for contents, index and search beside a
 * page browser. ShowTopic has UseHelpFile set up a help engine for the file once, registering it
 * in a collection kept in a temporary folder, then shows the topic's qthelp URL. The engine's
 * contents and index widgets go into their tabs, and each leads back to ShowUrl. The page browser
 * reads qthelp URLs from the same engine, so its pages and pictures come straight from the help
 * file. IndexPages keeps every page's plain text, and Search ranks the pages that hold all the
 * words.
 */
#include "game/help_window.h"

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "core/file_bytes.h"
#include "lang/language.h"
#include "platform/object_names.h"

namespace orvik {

// A text browser that reads the pages and pictures of the help file itself.
class HelpBrowser : public QTextBrowser {
 public:
  explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}
  // The engine the pages are read from: null until UseHelpFile sets it to the engine the viewer
  // owns.
  QHelpEngine* Engine = nullptr;

  // qthelp URLs are answered from the engine's file data: raw bytes for a picture, and text read
  // as UTF-8 for anything else. Any other scheme, or no engine yet, goes to the browser's usual
  // lookup.
  QVariant loadResource(int type, const QUrl& name) override {
    if (Engine != nullptr && name.scheme() == "qthelp") {
      const QByteArray data = Engine->fileData(name);
      if (type == QTextDocument::ImageResource) return data;
      return QString::fromUtf8(data);
    }
    return QTextBrowser::loadResource(type, name);
  }
};

namespace {

// Texts of section "Main Form" as Qt strings.
QString QLangText(const char* key) {
  return QString::fromStdString(GetLangText(LangSection::kMainForm, key));
}

}  // namespace

TF_HelpViewer::TF_HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("F_HelpViewer");
  tabs_ = new QTabWidget;
  TS_HelpContents = Named(new QWidget, "TS_HelpContents");
  TS_HelpIndex = Named(new QWidget, "TS_HelpIndex");
  TS_HelpSearch = Named(new QWidget, "TS_HelpSearch");
  // Each tab page gets a vertical layout with 4-pixel margins; the tab captions come later from
  // ApplyLanguage.
  for (QWidget* page : {TS_HelpContents, TS_HelpIndex, TS_HelpSearch}) {
    new QVBoxLayout(page);
    page->layout()->setContentsMargins(4, 4, 4, 4);
    tabs_->addTab(page, QString());
  }
  E_HelpIndex = Named(new QLineEdit, "E_HelpIndex");
  TS_HelpIndex->layout()->addWidget(E_HelpIndex);
  E_HelpSearch = Named(new QLineEdit, "E_HelpSearch");
  LV_HelpFound = Named(new QListWidget, "LV_HelpFound");
  TS_HelpSearch->layout()->addWidget(E_HelpSearch);
  TS_HelpSearch->layout()->addWidget(LV_HelpFound);
  // Enter in the search box runs Search. A found item keeps its page URL in its user-role data,
  // and activating it shows that page.
  connect(E_HelpSearch, &QLineEdit::returnPressed, this, [this] { Search(E_HelpSearch->text()); });
  connect(LV_HelpFound, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowUrl(item->data(Qt::UserRole).toUrl()); });
  // A single click opens the page too, as it does in the contents and index.
  connect(LV_HelpFound, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowUrl(item->data(Qt::UserRole).toUrl()); });
  W_HelpPage = Named(new HelpBrowser(this), "W_HelpPage");
  W_HelpPage->setOpenExternalLinks(true);
  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->addWidget(tabs_);
  splitter_->addWidget(W_HelpPage);
  // Only the page side grows when the window widens; the sizes below give the tabs 240 of the 900
  // pixels at first.
  splitter_->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  resize(900, 640);
  splitter_->setSizes({240, 660});
  ApplyLanguage();
}

TF_HelpViewer::~TF_HelpViewer() = default;

void TF_HelpViewer::ApplyLanguage() {
  setWindowTitle(QLangText("HelpCaption"));
  tabs_->setTabText(0, QLangText("TS_HelpContents"));
  tabs_->setTabText(1, QLangText("TS_HelpIndex"));
  tabs_->setTabText(2, QLangText("TS_HelpSearch"));
  E_HelpIndex->setPlaceholderText(QLangText("E_HelpIndex"));
  E_HelpSearch->setPlaceholderText(QLangText("E_HelpSearch"));
}

bool TF_HelpViewer::UseHelpFile(const std::string& helpFile) {
  // The same file with an engine already set up succeeds at once, so repeated topics keep the
  // engine, its widgets and the page index.
  if (engine_ && helpFile == helpFile_) return true;
  if (!FileExists(helpFile)) return false;
  const QString file = QString::fromStdString(helpFile);
  // A file that is not a help file yields an empty namespace and is refused before the current
  // engine is touched.
  const QString ns = QHelpEngineCore::namespaceName(file);
  if (ns.isEmpty()) return false;
  // The temporary folder is made once and kept for later help files; if it cannot be made, the
  // file is refused and a later call tries again.
  if (!store_) {
    store_ = std::make_unique<QTemporaryDir>();
    if (!store_->isValid()) {
      store_.reset();
      return false;
    }
  }
  // A new engine for each help file: its contents, index and search show that file alone.
  engine_.reset();
  // The old engine's contents and index widgets go too; the index page keeps our filter box.
  for (QWidget* page : {TS_HelpContents, TS_HelpIndex}) {
    QLayout* layout = page->layout();
    // own is the number of our own widgets at the layout's front: 1 for the index page's filter
    // box, 0 for contents. Items are taken from that position until only ours remain.
    const int own = page == TS_HelpIndex ? 1 : 0;
    while (layout->count() > own) delete layout->takeAt(own)->widget();
  }
  // One collection file per namespace, with its dots turned to dashes: a namespace "a.b.c" gives
  // help-a-b-c.qhc in the temporary folder.
  const QString collection =
      store_->filePath(QString("help-%1.qhc").arg(QString(ns).replace('.', '-')));
  auto engine = std::make_unique<QHelpEngine>(collection);
  engine->setReadOnly(false);  // the collection is ours to register the help file in
  if (!engine->setupData()) return false;
  // A collection that already lists the namespace, as when the same file is set up again, skips
  // registering.
  if (!engine->registeredDocumentations().contains(ns) && !engine->registerDocumentation(file)) {
    return false;
  }
  engine_ = std::move(engine);
  helpFile_ = helpFile;
  namespace_ = ns;
  // From here the browser reads its pages through this engine.
  W_HelpPage->Engine = engine_.get();

  QHelpContentWidget* contents = engine_->contentWidget();
  TS_HelpContents->layout()->addWidget(contents);
  connect(contents, &QHelpContentWidget::linkActivated, this, &TF_HelpViewer::ShowUrl);
  // One click opens a page, as links do.
  connect(contents, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    if (QHelpContentItem* item = engine_->contentModel()->contentItemAt(index))
      ShowUrl(item->url());
  });
  // The pages show at once, not folded under the help's title.
  connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, contents,
          [contents] { contents->expandToDepth(0); });
  // Expanded now as well as on contentsCreated, so the tree opens whichever way the model comes to
  // be built.
  contents->expandToDepth(0);
  QHelpIndexWidget* index = engine_->indexWidget();
  TS_HelpIndex->layout()->addWidget(index);
  connect(E_HelpIndex, &QLineEdit::textChanged, index,
          [index](const QString& text) { index->filterIndices(text); });
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink& link, const QString&) { ShowUrl(link.url); });
  // A single click in the index opens its entry, as activation does.
  connect(index, &QListView::clicked, index, &QHelpIndexWidget::activateCurrentItem);
  // The search's page texts are rebuilt for the new file.
  IndexPages();
  return true;
}

bool TF_HelpViewer::ShowTopic(const std::string& helpFile, const std::string& topic) {
  if (!UseHelpFile(helpFile)) return false;
  ShowUrl(QUrl(QString("qthelp://%1/doc/%2").arg(namespace_, QString::fromStdString(topic))));
  show();
  raise();
  activateWindow();
  return true;
}

void TF_HelpViewer::ShowUrl(const QUrl& url) {
  W_HelpPage->setSource(url);
  if (!engine_) return;
  QHelpContentWidget* contents = engine_->contentWidget();
  // The contents tree follows the page shown when it has an entry for that URL; a page without one
  // leaves the selection as it was.
  const QModelIndex item = contents->indexOf(url);
  if (item.isValid()) contents->setCurrentIndex(item);
}

QUrl TF_HelpViewer::CurrentPage() const {
  return W_HelpPage->source();
}

QString TF_HelpViewer::PageText() const {
  return W_HelpPage->toPlainText();
}

// The help's pages as plain text, read once per help file: a search looks through all of them.
void TF_HelpViewer::IndexPages() {
  pages_.clear();
  // Only files with the htm extension are read. Each is parsed as HTML just to take its title and
  // plain text, and a page without a title is listed by its file name.
  for (const QUrl& url : engine_->files(namespace_, QString(), "htm")) {
    QTextDocument document;
    document.setHtml(QString::fromUtf8(engine_->fileData(url)));
    QString title = document.metaInformation(QTextDocument::DocumentTitle);
    if (title.isEmpty()) title = url.fileName();
    pages_.push_back({url, title, document.toPlainText()});
  }
}

int TF_HelpViewer::Search(const QString& words) {
  LV_HelpFound->clear();
  // Whitespace is squeezed and then split on spaces, so "  map   edge " gives the terms map and
  // edge. With no words, the list stays cleared and 0 is returned.
  const QStringList terms = words.simplified().split(' ', Qt::SkipEmptyParts);
  if (terms.isEmpty()) return 0;
  // Pages holding every word, those that use them most first.
  std::vector<std::pair<int, const Page*>> found;
  for (const Page& page : pages_) {
    int hits = 0;
    bool all = true;
    for (const QString& term : terms) {
      // Each term is counted as a substring with case ignored, so "edge" also counts inside
      // "edges".
      const int n = static_cast<int>(page.Text.count(term, Qt::CaseInsensitive));
      all = all && n > 0;
      hits += n;
    }
    if (all) found.emplace_back(hits, &page);
  }
  // A stable sort by hits, most first, so pages with equal counts keep the order the engine listed
  // them in.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [hits, page] : found) {
    auto* item = new QListWidgetItem(page->Title, LV_HelpFound);
    item->setData(Qt::UserRole, page->Url);
  }
  return static_cast<int>(found.size());
}

}  // namespace orvik
