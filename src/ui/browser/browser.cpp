/*
 * Runs the dialog for opening a jigsaw or saved game and for saving one. It has two icon lists of
 * the jigsaws folder's files, a name box, and a level page for the chosen file's preview, choices
 * and best times. Activate sets up the pages on each showing, and FillLists fills the lists with
 * bare captions. A 100 ms timer then walks the lists, jigsaws first, storing each thumbnail's
 * cache index for ThumbDelegate to paint. Choosing an item writes its name into the box,
 * ShowSelection reads that file's header, and OkClicked leaves the chosen path in SelectedPath.
 */
#include "browser/browser.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>
#include <system_error>

#include "browser/artwork.h"
#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "formats/saved_game.h"
#include "jigsaws/browser_rules.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

constexpr int kPreviewW = 240;
constexpr int kPreviewH = 180;
constexpr int kButtonW = 112;
constexpr int kButtonH = 34;
constexpr int kIconSpacing = 8;
// The item data role that holds the thumbnail's index in cache_.
constexpr int kCacheIndexRole = Qt::UserRole;
// 80 ms of work for each timer tick.
constexpr qint64 kTickBudgetNs = 80'000'000;
// Base name of the automatic save; names_.SaveExt is appended where it is looked up.
const char kAutoSaveName[] = "autosaved";

std::string LangText(const char* key) {
  return GetLangText(LangSection::kLoadSaveForm, key);
}
QString QLangText(const char* key) {
  return QString::fromStdString(LangText(key));
}
std::string Formatted(const char* key, const std::string& argument) {
  return FormatLangText(LangText(key), {argument});
}

// The name after the last folder separator of any kind.
std::string BaseName(const std::string& path) {
  // Slash, backslash and colon all count: "C:\games\a.jig" gives "a.jig", and a name without any
  // separator comes back whole.
  const size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Caption(const QListWidgetItem* item) {
  return item->text().toStdString();
}

// Paints each list item's thumbnail straight from the cache (the item holds only the cache
// index), so a thumbnail is held once in memory, and frames it in the highlight colour when
// the item is selected instead of the style's tint, which hides the picture.
class ThumbDelegate : public QStyledItemDelegate {
 public:
  ThumbDelegate(const ThumbCache& cache, QObject* parent)
      : QStyledItemDelegate(parent), cache_(cache) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The style draws the item first; the frame is added on top only for selected items.
    QStyledItemDelegate::paint(painter, option, index);
    if (!(option.state & QStyle::State_Selected)) return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The icon rectangle is taken from the options that initStyleOption just filled, so the frame
    // lies over the thumbnail actually drawn.
    const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
    painter->save();
    painter->setPen(QPen(opt.palette.color(QPalette::Active, QPalette::Highlight), 4));
    painter->setBrush(Qt::NoBrush);
    // Inset by 2 so the 4-pixel pen stays inside the thumbnail's rectangle.
    painter->drawRect(QRectF(icon).adjusted(2, 2, -2, -2));
    painter->restore();
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    int entry = index.data(kCacheIndexRole).toInt();
    // FillLists gives new items index 0, and AddNextThumbnail replaces it once their own thumbnail
    // is cached, so until then they show the cache's first entry.
    if (entry < 0 || entry >= cache_.Count()) entry = 0;
    const ImageBuffer& thumb = cache_.Picture(entry);
    // The cache's pixels, wrapped without copying; the pixmap is made for this paint only.
    const QImage image(thumb.Bits, thumb.Width, thumb.Height, thumb.Stride, QImage::Format_BGR888);
    const QPixmap pixmap = QPixmap::fromImage(image);
    option->icon = QIcon(pixmap);
    // The same pixmap in Selected mode keeps the style from drawing a selected variant of the
    // icon.
    option->icon.addPixmap(pixmap, QIcon::Selected);
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(kThumbW, kThumbH);
  }

 private:
  const ThumbCache& cache_;
};

}  // namespace

TF_DirViewOrvik::TF_DirViewOrvik(const FileNames& names, const ProgramFlags& flags, QWidget* parent)
    : QDialog(parent), names_(names), flags_(flags) {
  setObjectName("F_DirViewOrvik");
  // Modal to the game's windows only: the help it opens stays usable beside it.
  setWindowModality(Qt::WindowModal);
  // The button colour, used as the background of the preview and its margins.
  face_ = ToColorValue(palette().color(QPalette::Button));
  // Kept here so saved-game thumbnails and previews can be overlaid with it.
  CopyFromBitmap(savedMark_, ViewOf(BuiltIn().SavedMark));
  // The preview is always drawn into this one 240 x 180 buffer.
  CreateBuffer(previewPicture_, kPreviewW, kPreviewH);

  PC_Pages = Named(new QTabWidget(this), "PC_Pages");
  TS_Jigs = Named(new QWidget, "TS_Jigs");
  TS_Games = Named(new QWidget, "TS_Games");
  TS_Level = Named(new LevelPage(Records, face_, nullptr), "TS_Level");
  PC_Pages->addTab(TS_Jigs, QString());
  PC_Pages->addTab(TS_Games, QString());
  PC_Pages->addTab(TS_Level, QString());

  LV_Jigs = Named(new QListWidget, "LV_Jigs");
  LV_Games = Named(new QListWidget, "LV_Games");
  ConfigureList(LV_Jigs);
  ConfigureList(LV_Games);
  auto* jigsLayout = new QVBoxLayout(TS_Jigs);
  jigsLayout->setContentsMargins(10, 8, 10, 8);
  jigsLayout->addWidget(LV_Jigs);
  L_FileNameCap = Named(new QLabel, "L_FileNameCap");
  E_FileName = Named(new QLineEdit, "E_FileName");
  auto* gamesLayout = new QVBoxLayout(TS_Games);
  gamesLayout->setContentsMargins(10, 8, 10, 10);
  gamesLayout->addWidget(LV_Games);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(L_FileNameCap);
  nameRow->addWidget(E_FileName, 1);
  gamesLayout->addLayout(nameRow);

  B_Ok = Named(new QPushButton(ButtonGlyph(Glyph::kOk), QString(), this), "B_Ok");
  B_Ok->setDefault(true);
  B_Cancel = Named(new QPushButton(ButtonGlyph(Glyph::kCancel), QString(), this), "B_Cancel");
  B_Extra = Named(new QPushButton(ButtonGlyph(Glyph::kDownload), QString(), this), "B_Extra");
  B_Help = Named(new QPushButton(ButtonGlyph(Glyph::kHelp), QString(), this), "B_Help");
  // A button that would do nothing is not shown.
  B_Extra->hide();
  B_Help->hide();

  JigsMenu = Named(new QMenu(this), "JigsMenu");
  PMI_JigsOpen = Named(JigsMenu->addAction(QString()), "PMI_JigsOpen");
  PMI_JigsDel = Named(JigsMenu->addAction(QString()), "PMI_JigsDel");
  GamesMenu = Named(new QMenu(this), "GamesMenu");
  PMI_GamesOpen = Named(GamesMenu->addAction(QString()), "PMI_GamesOpen");
  PMI_GamesDel = Named(GamesMenu->addAction(QString()), "PMI_GamesDel");
  GamesMenu->addSeparator();
  PMI_GamesDelAll = Named(GamesMenu->addAction(QString()), "PMI_GamesDelAll");

  T_AddItem = Named(new QTimer(this), "T_AddItem");
  // 100 ms between the end of one thumbnail tick and the next.
  T_AddItem->setInterval(100);

  connect(B_Ok, &QPushButton::clicked, this, &TF_DirViewOrvik::OkClicked);
  connect(B_Cancel, &QPushButton::clicked, this, &TF_DirViewOrvik::reject);
  connect(B_Extra, &QPushButton::clicked, this, &TF_DirViewOrvik::ExtraClicked);
  connect(B_Help, &QPushButton::clicked, this, &TF_DirViewOrvik::HelpRequested);
  connect(PC_Pages, &QTabWidget::currentChanged, this, &TF_DirViewOrvik::PageChanged);
  connect(T_AddItem, &QTimer::timeout, this, &TF_DirViewOrvik::ThumbnailTick);
  // The level page decides, from the choices made on it, whether OK may be pressed.
  connect(TS_Level, &LevelPage::OkAllowed, B_Ok, &QPushButton::setEnabled);
  for (QListWidget* list : {LV_Jigs, LV_Games}) {
    connect(list, &QListWidget::itemClicked, this, [this, list] { ItemChosen(list); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list] {
      ItemChosen(list);
      // A double click chooses the item and then acts as OK, so on the jigsaws page it moves on to
      // the level page.
      OkClicked();
    });
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
      // The menu acts on the file under the mouse, for Open as for Delete.
      if (QListWidgetItem* item = list->itemAt(at)) {
        list->setCurrentItem(item);
        ItemChosen(list);
      }
      UpdateMenus();
      (list == LV_Jigs ? JigsMenu : GamesMenu)->popup(list->viewport()->mapToGlobal(at));
    });
  }
  connect(PMI_JigsOpen, &QAction::triggered, this, &TF_DirViewOrvik::OkClicked);
  connect(PMI_GamesOpen, &QAction::triggered, this, &TF_DirViewOrvik::OkClicked);
  connect(PMI_JigsDel, &QAction::triggered, this, &TF_DirViewOrvik::DeleteSelected);
  connect(PMI_GamesDel, &QAction::triggered, this, &TF_DirViewOrvik::DeleteSelected);
  connect(PMI_GamesDelAll, &QAction::triggered, this, &TF_DirViewOrvik::DeleteAllGames);

  // Room for three thumbnails a row.
  const int listMinW = 3 * (kThumbW + 2 * kIconSpacing) + 22 + 40;
  LV_Jigs->setMinimumWidth(listMinW);
  LV_Games->setMinimumWidth(listMinW);

  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  // The whole screen, not the work area: ShowSelection fits a chosen jigsaw to this size.
  FitArea = screen ? screen->size() : QSize(1280, 800);
  const QSize full = screen ? screen->size() : work.size();
  QSize size(1024, 768);
  // 1024 x 768 by default; on a screen 1024 wide, 768 high or smaller, the screen size less 34
  // pixels of height. A 1366 x 768 screen gives 1366 x 734, then clamped to the work area.
  if (full.width() <= 1024 || full.height() <= 768) size = QSize(full.width(), full.height() - 34);
  // Within the work area, with room for the window frame.
  resize(std::min(size.width(), work.width()), std::min(size.height(), work.height() - 34));
  // Centred in the work area, and never left of or above it.
  move(work.left() + std::max(0, (work.width() - width()) / 2),
       work.top() + std::max(0, (work.height() - height()) / 2));

  ApplyLanguage();
  // The level page starts empty, with no notice.
  TS_Level->ShowNothing(Notice::kNone);
}

TF_DirViewOrvik::~TF_DirViewOrvik() {
  T_AddItem->stop();
}

void TF_DirViewOrvik::ConfigureList(QListWidget* list) {
  list->setViewMode(QListView::IconMode);
  list->setIconSize(QSize(kThumbW, kThumbH));
  // Each grid cell is 16 pixels wider than a thumbnail and 40 taller, leaving room for the wrapped
  // caption.
  list->setGridSize(QSize(kThumbW + 2 * kIconSpacing, kThumbH + 40));
  list->setSpacing(0);
  list->setMovement(QListView::Static);
  list->setResizeMode(QListView::Adjust);
  list->setWordWrap(true);
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // The selection stays visible while another control has the focus.
  QPalette pal = list->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight,
               pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  list->setPalette(pal);
  // The delegate is parented to the list and reads cache_ by reference on every paint.
  list->setItemDelegate(new ThumbDelegate(cache_, list));
  // eventFilter handles Delete and Enter inside the lists.
  list->installEventFilter(this);
}

void TF_DirViewOrvik::ApplyLanguage() {
  B_Cancel->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Cancel")));
  // The text may break over two lines; LayOut makes this button 16 pixels taller than the others.
  B_Extra->setText(QString::fromStdString(WithLineBreaks(LangText("B_Extra"))));
  PC_Pages->setTabText(0, QLangText("TS_Jigs"));
  PC_Pages->setTabText(1, QLangText("TS_Games"));
  PC_Pages->setTabText(2, QLangText("TS_Level"));
  L_FileNameCap->setText(QLangText("L_FileNameCap"));
  PMI_JigsOpen->setText(QLangText("PMI_JigsOpen"));
  PMI_JigsDel->setText(QLangText("PMI_JigsDel"));
  PMI_GamesOpen->setText(QLangText("PMI_GamesOpen"));
  PMI_GamesDel->setText(QLangText("PMI_GamesDel"));
  PMI_GamesDelAll->setText(QLangText("PMI_GamesDelAll"));
  TS_Level->ApplyLanguage();
  SetOkCaption();
  setWindowTitle(QLangText(BrowserMode == BrowserModes::kSave ? "Cap_Save" : "Cap_Load"));
}

void TF_DirViewOrvik::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void TF_DirViewOrvik::LayOut() {
  // Window width less an 8-pixel margin, a 16-pixel gap, the button column and 16 pixels on the
  // right: 1024 wide gives 872.
  const int pageW = width() - 8 - 16 - kButtonW - 16;
  const int pageH = height() - 16;
  PC_Pages->setGeometry(8, 8, pageW, pageH);
  // Buttons stand down the right-hand side, bottom-aligned with the pages, 24 pixels apart.
  int bottom = 8 + pageH - 32;
  const int left = PC_Pages->geometry().right() + 1 + 16;
  for (QPushButton* b : {B_Help, B_Extra, B_Cancel, B_Ok}) {
    if (b->isHidden()) continue;
    const int h = b == B_Extra ? kButtonH + 16 : kButtonH;
    b->setGeometry(left, bottom - h, kButtonW, h);
    bottom -= h + 24;
  }
}

void TF_DirViewOrvik::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Activate runs on each showing, because the mode, SelectedPath and the game in play may have
  // changed since the last one.
  Activate();
}

void TF_DirViewOrvik::Activate() {
  Records.SelectionKind = SelectedFile::kNothing;
  const bool open = BrowserMode == BrowserModes::kOpen;
  // Saving shows only the games page; opening shows all three.
  PC_Pages->setTabVisible(0, open);
  PC_Pages->setTabVisible(1, true);
  PC_Pages->setTabVisible(2, open);
  if (open) {
    const bool existing = !SelectedPath.empty() && FileExists(SelectedPath);
    const bool savedGame = SameIgnoringCase(ExtensionOf(SelectedPath), names_.SaveExt);
    // An existing non-saved-game file while a jigsaw is loaded opens on the level page. A
    // saved-game extension opens on the games page, whether or not the file exists; anything else
    // opens on the jigsaws page.
    if (existing && !savedGame && flags_.JigLoaded) {
      PC_Pages->setCurrentIndex(2);
    } else if (savedGame) {
      PC_Pages->setCurrentIndex(1);
    } else {
      PC_Pages->setCurrentIndex(0);
    }
    // Nothing to preselect: no name from an earlier showing may stand for a selection.
    E_FileName->setText(SelectedPath.empty() ? QString()
                                             : QString::fromStdString(BaseName(SelectedPath)));
  } else {
    PC_Pages->setCurrentIndex(1);
  }
  SetOkCaption();
  // Runs before FillLists, so a cached thumbnail of the automatic save is already new when the
  // walk reuses it.
  RefreshAutoSaveThumb();
  B_Extra->setVisible(open && ShowDownload);
  B_Help->setVisible(static_cast<bool>(ShowHelp));
  // Run again because LayOut skips hidden buttons and their visibility was just set.
  LayOut();

  if (open) {
    setWindowTitle(QLangText("Cap_Load"));
    // FillLists may preselect the file named by SelectedPath or the first jigsaw, so the box is
    // read after it.
    FillLists();
    // Shows or hides the preview and the choices, whether a game is loaded or not.
    B_Ok->setEnabled(ShowSelection());
    // The name box is hidden when opening, but SelectedFilePath still reads the selection from it.
    L_FileNameCap->hide();
    E_FileName->hide();
  } else {
    setWindowTitle(QLangText("Cap_Save"));
    FillLists();
    // Offered name: the saved game's name if there is one, else the jigsaw's, both without
    // extension.
    const std::string& current = names_.sSolve.empty() ? names_.sJig : names_.sSolve;
    E_FileName->setText(QString::fromStdString(WithoutExtension(BaseName(current))));
    if (CurrentGame.Thumbnail && CurrentGame.Thumbnail->Width > 0) {
      DrawPreview(previewPicture_, &savedMark_, face_, *CurrentGame.Thumbnail);
      CopyFromBitmap(PreviewBuffer, ViewOf(*CurrentGame.Thumbnail));
      const QPixmap preview = PreviewPixmap();
      TS_Level->ShowGameInPlay(CurrentGame.TotalTileNum, &preview);
    } else {
      TS_Level->ShowGameInPlay(CurrentGame.TotalTileNum, nullptr);
    }
    B_Ok->setEnabled(true);
    L_FileNameCap->show();
    E_FileName->show();
    // The whole name is selected so typing replaces it.
    E_FileName->setFocus();
    E_FileName->selectAll();
  }
}

void TF_DirViewOrvik::RefreshAutoSaveThumb() {
  // The automatic save changes during play; its thumbnail is the one made again.
  const int index = cache_.Find(std::string(kAutoSaveName) + names_.SaveExt);
  // Not cached yet: AddNextThumbnail will build it from the file anyway.
  if (index < 0) return;
  auto header = ReadSavedGameHeader(names_.AutoSaveFile);
  if (!header) return;
  cache_.Replace(index, BuildThumbnail(header->Preview, &savedMark_));
  // Both lists repaint, since the delegate reads the cache only when painting.
  LV_Jigs->viewport()->update();
  LV_Games->viewport()->update();
}

void TF_DirViewOrvik::SetOkCaption() {
  // Save when saving, Next on the jigsaws page when opening because that leads to the level page,
  // Open otherwise.
  const char* key = "B_Open";
  if (BrowserMode == BrowserModes::kSave) {
    key = "B_Save";
  } else if (PC_Pages->currentIndex() == 0) {
    key = "B_Next";
  }
  B_Ok->setText(QLangText(key));
}

void TF_DirViewOrvik::PageChanged() {
  SetOkCaption();
}

QPixmap TF_DirViewOrvik::PreviewPixmap() const {
  // The face-coloured margins are left transparent, so the page's own colour shows there.
  return ToPixmap(previewPicture_, 0, kPreviewH, face_);
}

void TF_DirViewOrvik::StopThumbnails() {
  T_AddItem->stop();
}

void TF_DirViewOrvik::FillLists() {
  // The walk is stopped before the lists are cleared so no tick reaches an item that is gone.
  StopThumbnails();
  LV_Jigs->clear();
  LV_Games->clear();
  const std::string target = BaseName(SelectedPath);
  bool found = false;
  auto fill = [&](QListWidget* list, const std::string& ext) {
    for (const std::string& name : ListFilesWithExtension(names_.JigsawsDir, ext)) {
      auto* item = new QListWidgetItem(QString::fromStdString(WithoutExtension(name)));
      item->setData(kCacheIndexRole, 0);
      list->addItem(item);
      // Names are matched without regard to case; only the first match counts.
      if (!found && SameIgnoringCase(name, target)) found = true;
    }
  };
  // The jigsaw list is filled only when opening; when saving it stays empty and the walk goes
  // straight to the games.
  if (BrowserMode == BrowserModes::kOpen) fill(LV_Jigs, names_.JigExt);
  fill(LV_Games, names_.SaveExt);
  if (found) {
    const bool savedGame = SameIgnoringCase(ExtensionOf(target), names_.SaveExt);
    QListWidget* list = savedGame ? LV_Games : LV_Jigs;
    const QString caption = QString::fromStdString(WithoutExtension(target));
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      if (item->text() != caption) continue;
      list->setCurrentItem(item);
      // Focus moves to the list only when its page is the one shown.
      if (PC_Pages->currentWidget() == list->parentWidget()) list->setFocus();
      list->scrollToItem(item);
      break;
    }
    // SelectedPath only preselects once; it is set again by OkClicked.
    SelectedPath.clear();
  }
  // -1 because AddNextThumbnail advances before it reads; phase 0 walks the jigsaws, phase 1 the
  // games.
  itemCursor_ = -1;
  listPhase_ = 0;
  // Opening without a match selects the first jigsaw and puts its name, with extension, into the
  // box.
  if (BrowserMode == BrowserModes::kOpen && !found) {
    PC_Pages->setCurrentIndex(0);
    if (LV_Jigs->count() > 0) {
      LV_Jigs->setCurrentRow(0);
      E_FileName->setText(LV_Jigs->item(0)->text() + QString::fromStdString(names_.JigExt));
    }
    B_Ok->setEnabled(ShowSelection());
  }
  T_AddItem->start();
}

void TF_DirViewOrvik::ThumbnailTick() {
  // Stopped during the tick and started again only if items remain, so ticks never pile up.
  T_AddItem->stop();
  QElapsedTimer clock;
  clock.start();
  bool more = true;
  // The tick stops short of a tenth of a second, so that with the one thumbnail that may
  // still be under way and the list's repaint the window never stalls longer than that.
  while (more && clock.nsecsElapsed() <= kTickBudgetNs) more = AddNextThumbnail();
  // Longest tick so far, in milliseconds.
  longestTickMs_ = std::max(longestTickMs_, clock.nsecsElapsed() / 1e6);
  if (more) T_AddItem->start();
}

bool TF_DirViewOrvik::AddNextThumbnail() {
  ++itemCursor_;
  // With 3 jigsaws and 2 games the cursor goes 0 to 2 in phase 0, then 0 and 1 in phase 1, and the
  // next call returns false. An empty jigsaw list moves straight to the games.
  if (listPhase_ == 0 && itemCursor_ >= LV_Jigs->count()) {
    listPhase_ = 1;
    itemCursor_ = 0;
  }
  if (listPhase_ == 1 && itemCursor_ >= LV_Games->count()) return false;
  const bool game = listPhase_ == 1;
  QListWidgetItem* item = (game ? LV_Games : LV_Jigs)->item(itemCursor_);
  const std::string name = Caption(item) + (game ? names_.SaveExt : names_.JigExt);
  const int cached = cache_.Find(name);
  // A thumbnail already cached under this file name is reused without reading the file.
  if (cached >= 0) {
    item->setData(kCacheIndexRole, cached);
    return true;
  }
  const std::string path = ResolveFileInFolder(names_.JigsawsDir + name);
  ImageBuffer thumb;
  if (game) {
    auto header = ReadSavedGameHeader(path);
    // An unreadable file keeps index 0, and true still lets the walk go on to the next item.
    if (!header) return true;
    thumb = BuildThumbnail(header->Preview, &savedMark_);
  } else {
    auto header = ReadJigsawHeader(path);
    if (!header) return true;
    thumb = BuildThumbnail(header->Preview, nullptr);
  }
  // An empty thumbnail is not cached, so the item keeps index 0.
  if (thumb.Width == 0) return true;
  item->setData(kCacheIndexRole, cache_.Add(name, std::move(thumb)));
  return true;
}

std::string TF_DirViewOrvik::SelectedFilePath() {
  const bool save = BrowserMode == BrowserModes::kSave;
  // The box is rewritten with the reduced name, so the user sees the name that is checked.
  const ReducedName r =
      ReduceFileName(E_FileName->text().toStdString(), save, names_.JigsawsDir, names_.SaveExt);
  E_FileName->setText(QString::fromStdString(r.BoxText));
  return ResolveFileInFolder(r.Path);
}

bool TF_DirViewOrvik::ShowSelection() {
  LevelPage& page = *TS_Level;
  const std::string path = SelectedFilePath();
  // Nothing valid selected: no preview, no choices; the notice tells a file that is there but
  // cannot be read from one that is missing.
  if (!FileExists(path)) {
    page.ShowNothing(Notice::kNone);
    return false;
  }
  const bool levelActive = PC_Pages->currentIndex() == 2;
  const bool open = BrowserMode == BrowserModes::kOpen;
  const std::string ext = ExtensionOf(path);
  // Stays empty when the extension is neither kind or the header cannot be read; that case shows
  // the unreadable notice.
  std::optional<bool> allowed;  // set when the file was read
  if (SameIgnoringCase(ext, names_.JigExt)) {
    // Starts from the new-game defaults each time, and the header's values are then fitted to the
    // screen size in FitArea.
    Records.BrowserSelection = Records.NewGameDefaults;
    auto header = ReadJigsawHeader(path);
    if (header) {
      ApplyJigsawHeader(*header, FitArea.width(), FitArea.height(), Records.BrowserSelection);
      DrawPreview(previewPicture_, nullptr, face_, header->Preview);
      PreviewBuffer = std::move(header->Preview);
      Records.SelectionKind = SelectedFile::kJigsaw;
      // The level page's answer about the editable choices decides whether OK is allowed.
      allowed = page.ShowChoices(Records.NewGameDefaults, Choices::kEditable);
      if (open && !levelActive) B_Ok->setText(QLangText("B_Next"));
    }
  } else if (SameIgnoringCase(ext, names_.SaveExt)) {
    auto header = ReadSavedGameHeader(path);
    if (header) {
      Records.BrowserSelection = header->State;
      SavedJigName = header->JigName;
      DrawPreview(previewPicture_, &savedMark_, face_, header->Preview);
      PreviewBuffer = std::move(header->Preview);
      Records.SelectionKind = SelectedFile::kSavedGame;
      // A saved game's choices are shown greyed and it may always be opened.
      page.ShowChoices(Records.BrowserSelection, Choices::kGreyed);
      allowed = true;
      if (open && !levelActive) B_Ok->setText(QLangText("B_Open"));
    }
  }
  if (!allowed) {
    page.ShowNothing(Notice::kUnreadable);
    return false;
  }
  const std::string title = WithoutExtension(BaseName(path));
  page.ShowPreview(PreviewPixmap(), QString::fromStdString(title));
  const std::string jigsaw =
      Records.SelectionKind == SelectedFile::kSavedGame ? SavedJigName : title;
  // With no BestTimes callback the list is empty.
  page.ShowBestTimes(BestTimes ? BestTimes(jigsaw) : QStringList());
  return *allowed;
}

QListWidget* TF_DirViewOrvik::ActiveList() const {
  // Page 1 is the games list; both other pages count as the jigsaw list.
  return PC_Pages->currentIndex() == 1 ? LV_Games : LV_Jigs;
}

std::string TF_DirViewOrvik::ExtensionOfList(const QListWidget* list) const {
  return list == LV_Games ? names_.SaveExt : names_.JigExt;
}

void TF_DirViewOrvik::ItemChosen(QListWidget* list) {
  QListWidgetItem* item = list->currentItem();
  // The current item may exist without being selected; then nothing is chosen.
  if (!item || !item->isSelected()) return;
  E_FileName->setText(item->text() + QString::fromStdString(ExtensionOfList(list)));
  QListWidget* other = list == LV_Jigs ? LV_Games : LV_Jigs;
  // Only one file is chosen at a time; UpdateMenus also goes by whether each list's current item
  // is selected.
  other->clearSelection();
  const bool ok = ShowSelection();
  // A save may always go ahead: its name is checked when OK is pressed.
  B_Ok->setEnabled(BrowserMode == BrowserModes::kSave || ok);
}

void TF_DirViewOrvik::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && ShowHelp) {
    HelpRequested();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TF_DirViewOrvik::eventFilter(QObject* watched, QEvent* event) {
  auto* list = qobject_cast<QListWidget*>(watched);
  if (!list || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
    return QDialog::eventFilter(watched, event);
  }
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (event->type() == QEvent::KeyPress) {
    if (key == Qt::Key_Delete) {
      // Delete acts on the shown page's list and is not passed on.
      DeleteSelected();
      return true;
    }
    if (enter) {
      ItemChosen(list);
      OkClicked();
      return true;  // not again as the dialog's default button
    }
    return false;
  }
  // Other keys are acted on when released. The list has already moved its current item on the
  // press, so ItemChosen sees the item the arrow keys reached.
  if (!enter && key != Qt::Key_Delete) ItemChosen(list);
  return false;
}

void TF_DirViewOrvik::HelpRequested() {
  if (ShowHelp) ShowHelp(BrowserMode == BrowserModes::kSave ? "save.htm" : "open.htm");
}

void TF_DirViewOrvik::ExtraClicked() {
  if (!ShowDownload) return;
  // The callback gives the path of the first fetched file, or an empty string when nothing was
  // fetched; the jigsaw beside it is looked for.
  const std::string first = ShowDownload();
  if (first.empty()) return;
  const std::string jigsaw = WithoutExtension(first) + names_.JigExt;
  if (!FileExists(jigsaw)) return;
  // The list is filled anew with the fetched jigsaw chosen, as if it had been preselected.
  PC_Pages->setCurrentIndex(0);
  SelectedPath = jigsaw;
  FillLists();
  E_FileName->setText(QString::fromStdString(BaseName(jigsaw)));
  B_Ok->setEnabled(ShowSelection());
}

void TF_DirViewOrvik::OkClicked() {
  const bool open = BrowserMode == BrowserModes::kOpen;
  const std::string boxText(TrimControls(E_FileName->text().toStdString()));
  // When opening from a list page, a name not ending exactly in the saved-game extension only
  // moves to the level page. A jigsaw thus takes two presses, Next and then Open.
  if (open && PC_Pages->currentIndex() != 2) {
    if (ExtensionOf(boxText) != names_.SaveExt) {
      PC_Pages->setCurrentIndex(2);
      SetOkCaption();
      return;
    }
  }
  if (E_FileName->text().isEmpty()) return;
  // The box is reduced to the bare name (in save mode without extension) before it is checked.
  const std::string path = SelectedFilePath();
  const std::string shownName = E_FileName->text().toStdString();
  if (!open) {
    // The reduced name can be empty even when the box was not.
    if (shownName.empty()) {
      ShowMessageBox(this, LangText("MS_EnterFileName"), MsgIcon::kExclamation);
      return;
    }
    if (HasInvalidNameChar(shownName)) {
      ShowMessageBox(this, LangText("MS_InvalidFileName"), MsgIcon::kExclamation);
      return;
    }
  }
  // The caller reads the chosen path from SelectedPath after the dialog is accepted.
  SelectedPath = path;
  if (open) {
    // The file is read again, since it may have changed since it was chosen; OK follows the
    // result.
    const bool ok = ShowSelection();
    B_Ok->setEnabled(ok);
    if (!FileExists(path)) {
      ShowMessageBox(this, Formatted("MS_CantFindFile", shownName), MsgIcon::kExclamation);
      return;
    }
    // An existing but unreadable file or disallowed choices keep the dialog open without a
    // message.
    if (!ok) return;
    StopThumbnails();
    accept();
    return;
  }
  // Overwriting an existing file must be confirmed; Cancel returns to the dialog.
  if (FileExists(path) &&
      ShowMessageBox(this, Formatted("Q_OverwriteFile", shownName), MsgIcon::kQuestion,
                     MsgButtons::kOkCancel) != MsgResult::kOk) {
    return;
  }
  StopThumbnails();
  accept();
}

void TF_DirViewOrvik::reject() {
  // The thumbnail walk stops however the dialog is closed.
  StopThumbnails();
  QDialog::reject();
}

void TF_DirViewOrvik::UpdateMenus() {
  const bool jig = LV_Jigs->currentItem() && LV_Jigs->currentItem()->isSelected();
  PMI_JigsOpen->setEnabled(jig);
  PMI_JigsDel->setEnabled(jig);
  const bool game = LV_Games->currentItem() && LV_Games->currentItem()->isSelected();
  PMI_GamesOpen->setEnabled(game);
  PMI_GamesDel->setEnabled(game);
  // Delete all is offered whenever the games list has items, selected or not.
  PMI_GamesDelAll->setEnabled(LV_Games->count() > 0);
}

void TF_DirViewOrvik::DeleteSelected() {
  QListWidget* list = ActiveList();
  QListWidgetItem* item = list->currentItem();
  if (!item || !item->isSelected()) return;
  const std::string caption = Caption(item);
  const std::string ext = ExtensionOfList(list);
  const std::string path = ResolveFileInFolder(names_.JigsawsDir + caption + ext);
  if (!FileExists(path)) return;
  if (ShowMessageBox(this, Formatted("Q_DeleteFile", caption), MsgIcon::kQuestion,
                     MsgButtons::kOkCancel) != MsgResult::kOk) {
    return;
  }
  std::error_code ec;
  // remove returns false when nothing was removed, and ec reports an error without throwing.
  if (!std::filesystem::remove(path, ec) || ec) {
    ShowMessageBox(this, Formatted("MS_CantDeleteFile", caption), MsgIcon::kExclamation);
    return;
  }
  const int row = list->row(item);
  delete list->takeItem(row);
  // Items behind the removed one moved up; the thumbnail walk must not skip one.
  if (listPhase_ == (list == LV_Games ? 1 : 0) && row <= itemCursor_) --itemCursor_;
  // When saving, the name box and OK are left as they are.
  if (BrowserMode != BrowserModes::kOpen) return;
  if (list->count() == 0) {
    E_FileName->clear();
  } else {
    // The next item is the one that took the removed row, or the new last one.
    const int next = std::min(row, list->count() - 1);
    list->setCurrentRow(next);
    E_FileName->setText(list->item(next)->text() + QString::fromStdString(ext));
  }
  // With the list empty this hides the preview of the file that is gone.
  B_Ok->setEnabled(ShowSelection());
}

void TF_DirViewOrvik::DeleteAllGames() {
  if (ShowMessageBox(this, LangText("Q_DelAllGames"), MsgIcon::kQuestion, MsgButtons::kYesNo) !=
      MsgResult::kYes) {
    return;
  }
  // Each saved game in the folder is removed; a failed removal is passed over.
  for (const std::string& name : ListFilesWithExtension(names_.JigsawsDir, names_.SaveExt)) {
    std::error_code ec;
    std::filesystem::remove(names_.JigsawsDir + name, ec);
  }
  LV_Games->clear();
  // The games walk starts over on the empty list, so its next step ends it.
  if (listPhase_ == 1) itemCursor_ = -1;
  // With the games gone, the name box may point at a removed file; ShowSelection then clears the
  // preview and disables OK.
  if (BrowserMode == BrowserModes::kOpen) B_Ok->setEnabled(ShowSelection());
}

}  // namespace orvik
