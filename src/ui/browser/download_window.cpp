/*
 * Lists the jigsaws named in a list file of the thumbnails folder, each with its thumbnail, ticks
 * those already in the jigsaws folder, previews the selected one and fetches the selected, the
 * missing or all of them through an HTTP client. The constructor wires the client's callbacks,
 * builds the widgets and fills the list once; each showing resets the window through Activate.
 * DownloadClicked drives DownloadItem for one or many rows, and DownloadItem calls FetchJigsaw,
 * then re-reads the item's tick and records FirstDownloaded. The client's wait callback processes
 * events, so Stop, closing and selection changes run in the middle of a fetch. The flags busy_,
 * keepGoing_ and closing_ carry their effect back to the loop, which checks them after each item.
 */
#include "browser/download_window.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "browser/artwork.h"
#include "core/file_bytes.h"
#include "core/text.h"
#include "image/picture_file.h"
#include "jigsaws/fetch_jigsaw.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "platform/object_names.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

// Holds 1 or 0; FillList starts every item at 0, and RefreshMarks and DownloadItem set it from the
// jigsaws folder. The delegate draws the tick only for 1.
constexpr int kPresentRole = Qt::UserRole;   // 1: the jigsaw file is in the jigsaws folder
// 0 means the empty cell; FillList stores the index of each thumbnail it appends to cells_.
constexpr int kCellRole = Qt::UserRole + 1;  // index into the drawn thumbnails
constexpr int kTickSize = 24;
// Pixel width beyond which a caption is cut with an ellipsis at its end.
constexpr int kCaptionMax = 176;
constexpr int kItemMargin = 8;
// The preview label's fixed size; larger thumbnails are scaled down into it with proportions kept,
// and smaller ones are shown at their own size.
constexpr int kPreviewW = 256;
constexpr int kPreviewH = 192;
// An untitled preview keeps its title's row, so the controls below it never move.
const QString kNoTitle = QStringLiteral(" ");

// Every text of this window comes from the language section of the download window.
std::string LangText(const char* key) {
  return GetLangText(LangSection::kDownload, key);
}
QString QLangText(const char* key) {
  return QString::fromStdString(LangText(key));
}

// The cell of a list line without a thumbnail: white, framed in black.
QImage EmptyCell() {
  // Becomes cells_[0], drawn for each item whose thumbnail is missing or unreadable and for any
  // out-of-range cell index.
  QImage cell(kThumbCellW, kThumbCellH, QImage::Format_RGB32);
  cell.fill(Qt::white);
  QPainter p(&cell);
  p.setPen(Qt::black);
  p.drawRect(0, 0, kThumbCellW - 1, kThumbCellH - 1);
  return cell;
}

// A thumbnail as the list draws it: at most 180 x 135, proportions kept.
QImage ThumbnailCell(const std::string& path) {
  // A null image tells FillList to leave the item on the empty cell.
  if (!FileExists(path)) return {};
  auto picture = ReadPictureFile(path);
  if (!picture) return {};
  QImage image = ToQImage(*picture);
  const CellSize size = ThumbnailCellSize(image.width(), image.height());
  // The size from ThumbnailCellSize already keeps the proportions, so the scaling below may ignore
  // them, and a picture already that size is returned unscaled.
  if (size.W == image.width() && size.H == image.height()) return image;
  return image.scaled(size.W, size.H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mark of a jigsaw already in the folder: a white tick on a green disc, outlined so it
// reads on light and dark thumbnails alike.
const QImage& TickPicture() {
  // Painted once, on the first call, and shared by every later paint.
  static const QImage tick = [] {
    QImage image(kTickSize, kTickSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(0x2E, 0x9E, 0x3E));
    p.drawEllipse(QRectF(1, 1, kTickSize - 2, kTickSize - 2));
    QPainterPath check;
    check.moveTo(6.5, 12.5);
    check.lineTo(10.5, 16.5);
    check.lineTo(17.5, 7.5);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
    return image;
  }();
  return tick;
}

// Draws each item: the thumbnail centred in its cell, the tick, the selection's frames and
// the caption in a box of its own.
class DownloadDelegate : public QAbstractItemDelegate {
 public:
  DownloadDelegate(const std::vector<QImage>& cells, QObject* parent)
      : QAbstractItemDelegate(parent), cells_(cells) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The width is the cell plus a margin on each side; the height is the cell, one text line and
    // 14 pixels for the offsets and padding of the caption box.
    return {kThumbCellW + 2 * kItemMargin, kThumbCellH + option.fontMetrics.height() + 14};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The cell is centred across the item and sits 2 pixels below its top.
    const QRect iconRect(option.rect.left() + (option.rect.width() - kThumbCellW) / 2,
                         option.rect.top() + 2, kThumbCellW, kThumbCellH);
    const int cell = index.data(kCellRole).toInt();
    // An index outside cells_ falls back to cell 0, the empty cell.
    const QImage& thumb = cells_[cell >= 0 && cell < static_cast<int>(cells_.size()) ? cell : 0];
    // The thumbnail is centred in the cell; one 40 pixels narrower than the cell starts 20 pixels
    // in.
    const QRect thumbRect(iconRect.left() + (kThumbCellW - thumb.width()) / 2,
                          iconRect.top() + (kThumbCellH - thumb.height()) / 2, thumb.width(),
                          thumb.height());
    p->drawImage(thumbRect.topLeft(), thumb);
    // The tick covers the thumbnail's top-left corner.
    if (index.data(kPresentRole).toInt() == 1) p->drawImage(thumbRect.topLeft(), TickPicture());

    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    const QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
    if (selected) {
      // The frame keeps 2 pixels from the picture, less where the cell leaves no room.
      const auto gap = [](int size, int full) {
        // With full the cell's size: a size of full or full - 1 gives 0, full - 2 or full - 3
        // gives 1, and anything smaller gives 2.
        return size > full - 2 ? 0 : size >= full - 3 ? 1 : 2;
      };
      const int gx = gap(thumb.width(), kThumbCellW);
      const int gy = gap(thumb.height(), kThumbCellH);
      // Two nested one-pixel rectangles in the highlight colour make a frame two pixels thick.
      const QRect outer = thumbRect.adjusted(-gx - 1, -gy - 1, gx, gy);
      p->setPen(highlight);
      p->setBrush(Qt::NoBrush);
      p->drawRect(outer);
      p->drawRect(outer.adjusted(1, 1, -1, -1));
    }

    p->setFont(option.font);
    const QFontMetrics fm(option.font);
    const QString text =
        fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, kCaptionMax);
    const int textW = fm.horizontalAdvance(text);
    // The caption box is centred under the cell, with 2 pixels of padding on each side, 3 pixels
    // below the cell.
    const QRect box(iconRect.left() + (kThumbCellW - textW) / 2 - 2, iconRect.bottom() + 3,
                    textW + 4, fm.height() + 4);
    // The fill and the pen are chosen together, so the text reads both selected and unselected.
    p->fillRect(box, selected ? highlight : option.palette.color(QPalette::Base));
    p->setPen(selected ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
                       : QColor(Qt::black));
    p->drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
    // The focus frame surrounds the caption box only, not the picture.
    if (focused) {
      QStyleOptionFocusRect focus;
      focus.rect = box;
      focus.state = option.state;
      focus.backgroundColor = highlight;
      QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p);
    }
  }

 private:
  // A reference to the window's vector, read at paint time, so the vector must outlive this
  // delegate.
  const std::vector<QImage>& cells_;
};

}  // namespace

TF_DownloadOrvik::TF_DownloadOrvik(const FileNames& names, QWidget* parent)
    : QDialog(parent), names_(names) {
  setObjectName("F_DownloadOrvik");
  // Modal to the game's windows only: the help it opens stays usable beside it.
  setWindowModality(Qt::WindowModal);
  // When the client is not ready, no callback is set; DownloadItem and StopClicked do nothing, and
  // Activate warns at each showing.
  client_ = std::make_unique<TMyHttp>();
  clientReady_ = client_->Ready();
  if (clientReady_) {
    client_->LocalProgram = kLocalProgram;
    client_->HeaderFile = names_.HeaderFile;
    client_->OnHostResolved = [this] { ShowStatus("ProcHostResolved"); };
    client_->OnConnect = [this] { ShowStatus("ProcConnect"); };
    client_->OnDisconnect = [this] { ShowStatus("ProcDisconnect"); };
    client_->OnSuccess = [this] { ShowStatus("ProcSuccess"); };
    // Expected sizes under 1 KB still give a maximum of 1, since a zero range would turn the bar
    // into a busy indicator.
    client_->OnPacketRecvd = [this](int64_t received, int64_t expected) {
      // The bar counts in kilobytes so that archives beyond 2 GB still fit its range.
      PB_DownProgress->setMaximum(static_cast<int>(std::max<int64_t>(expected / 1024, 1)));
      PB_DownProgress->setValue(static_cast<int>(received / 1024));
      ShowStatus("ProcReceivingData");
    };
    client_->OnConnectionFailed = [this] {
      ShowMessageBox(this, LangText("MS_ConnectionFailed"), MsgIcon::kExclamation);
      ShowStatus("ProcConnectionFailed");
    };
    client_->OnInvalidHost = [this] {
      ShowMessageBox(this, LangText("MS_CantConnectWithHost"), MsgIcon::kExclamation);
      ShowStatus("ProcInvalidHost");
    };
    // A transfer waits with the window alive: Stop and closing act between network steps.
    client_->WhileWaiting = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); };
  }

  LV_Downs = Named(new QListWidget, "LV_Downs");
  LV_Downs->setViewMode(QListView::IconMode);
  LV_Downs->setMovement(QListView::Static);
  LV_Downs->setResizeMode(QListView::Adjust);
  LV_Downs->setSelectionMode(QAbstractItemView::SingleSelection);
  LV_Downs->setUniformItemSizes(true);
  LV_Downs->setSpacing(4);
  LV_Downs->setItemDelegate(new DownloadDelegate(cells_, LV_Downs));
  // Two cells a row, and the scroll bar beside them.
  const int itemW = kThumbCellW + 2 * kItemMargin + 2 * 4;
  LV_Downs->setMinimumWidth(2 * itemW + 31);
  // Room for two rows, each a cell plus 40 pixels for the caption and the spacing.
  LV_Downs->setMinimumHeight(2 * (kThumbCellH + 40) + 16);

  GB_DownThumb = Named(new QGroupBox, "GB_DownThumb");
  I_DownThumb = Named(new QLabel, "I_DownThumb");
  I_DownThumb->setFixedSize(kPreviewW, kPreviewH);
  I_DownThumb->setAlignment(Qt::AlignCenter);
  auto* thumbLayout = new QVBoxLayout(GB_DownThumb);
  thumbLayout->addWidget(I_DownThumb, 0, Qt::AlignCenter);
  PB_DownProgress = Named(new QProgressBar, "PB_DownProgress");
  PB_DownProgress->setTextVisible(false);
  L_DownMode = Named(new QLabel, "L_DownMode");
  CB_DownMode = Named(new QComboBox, "CB_DownMode");
  B_Download = Named(new QPushButton(ButtonGlyph(Glyph::kDownload), QString()), "B_Download");
  B_Stop = Named(new QPushButton, "B_Stop");
  B_Ok = Named(new QPushButton(ButtonGlyph(Glyph::kOk), QString()), "B_Ok");
  // Enter starts a download.
  B_Download->setDefault(true);

  auto* right = new QVBoxLayout;
  right->addWidget(GB_DownThumb);
  right->addSpacing(8);
  right->addWidget(PB_DownProgress);
  right->addSpacing(8);
  right->addWidget(L_DownMode);
  right->addWidget(CB_DownMode);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(B_Download);
  buttons->addStretch(1);
  buttons->addWidget(B_Stop);
  right->addLayout(buttons);
  right->addStretch(1);
  right->addWidget(B_Ok, 0, Qt::AlignRight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 12, 14, 12);
  layout->setSpacing(16);
  layout->addWidget(LV_Downs, 1);
  layout->addLayout(right);

  connect(B_Download, &QPushButton::clicked, this, &TF_DownloadOrvik::DownloadClicked);
  connect(B_Stop, &QPushButton::clicked, this, &TF_DownloadOrvik::StopClicked);
  // Going through BeginClosing aborts any transfer and removes the scratch files, as closing or
  // Escape does.
  connect(B_Ok, &QPushButton::clicked, this, [this] {
    BeginClosing();
    accept();
  });
  // While busy the list is disabled, and selection changes made by DownloadItem are not acted on
  // here because DownloadItem shows the item itself.
  connect(LV_Downs, &QListWidget::itemSelectionChanged, this, [this] {
    if (LV_Downs->hasFocus() || !busy_) ShowSelectedItem();
  });

  // The combo box's items must exist before FillList and Activate use its index.
  ApplyLanguage();
  PB_DownProgress->setValue(0);
  FillList();
}

TF_DownloadOrvik::~TF_DownloadOrvik() = default;

void TF_DownloadOrvik::ApplyLanguage() {
  downloadCaption_ = QLangText("FormCaption");
  setWindowTitle(downloadCaption_);
  L_DownMode->setText(QLangText("L_DownMode"));
  // The chosen mode survives a language reload; max guards against the index of -1 of the
  // still-empty combo box at the first call.
  const int mode = std::max(CB_DownMode->currentIndex(), 0);
  CB_DownMode->clear();
  // The item order follows DownloadMode, because SetMode and DownloadClicked cast between the
  // index and the enum.
  for (int i = 0; i < 3; ++i) {
    CB_DownMode->addItem(QLangText(("CB_DownMode" + std::to_string(i)).c_str()));
  }
  CB_DownMode->setCurrentIndex(mode);
  B_Download->setText(QLangText("B_Download"));
  B_Stop->setText(QLangText("B_Stop"));
  B_Ok->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Close")));
}

void TF_DownloadOrvik::FillList() {
  // Resets cells_ to the single empty cell, so the indices stored below start at 1.
  cells_.assign(1, EmptyCell());
  auto text = ReadFileBytes(names_.ThumbDir + kJigListName, 1 << 20);
  // A missing list leaves the window empty and is reported once by Activate.
  listMissing_ = !text;
  if (!text) return;
  for (const std::string& name : ReadJigList(std::string(text->begin(), text->end()))) {
    // A name that could reach outside the folders it is used in is not offered.
    if (!IsPlainJigsawName(name)) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(name));
    item->setData(kPresentRole, 0);
    item->setData(kCellRole, 0);
    QImage cell = ThumbnailCell(names_.ThumbDir + name + ".jpg");
    if (!cell.isNull()) {
      item->setData(kCellRole, static_cast<int>(cells_.size()));
      cells_.push_back(std::move(cell));
    }
    LV_Downs->addItem(item);
  }
}

// i must be a valid row: QListWidget::item returns null otherwise.
bool TF_DownloadOrvik::ItemPresent(int i) const {
  return LV_Downs->item(i)->data(kPresentRole).toInt() == 1;
}

std::string TF_DownloadOrvik::ItemName(int i) const {
  return LV_Downs->item(i)->text().toStdString();
}

void TF_DownloadOrvik::SetMode(DownloadMode mode) {
  // Activate resets the index to 0 at each showing, so a mode set before the window is shown is
  // replaced.
  CB_DownMode->setCurrentIndex(static_cast<int>(mode));
}

void TF_DownloadOrvik::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Activate();
}

void TF_DownloadOrvik::Activate() {
  // Clears the closing state left by the last closing, so a reopened window can fetch again.
  closing_ = false;
  setWindowTitle(downloadCaption_);
  CB_DownMode->setCurrentIndex(0);
  I_DownThumb->clear();
  GB_DownThumb->setTitle(kNoTitle);
  FirstDownloaded.clear();
  PB_DownProgress->setValue(0);
  SetBusy(false);
  if (!clientReady_) {
    ShowMessageBox(this, LangText("MS_TcpNotInstalled"), MsgIcon::kExclamation);
  } else if (listMissing_ && !listMissingReported_) {
    // Once a run: the list ships with the game, so its absence is worth one word.
    listMissingReported_ = true;
    ShowMessageBox(this, LangText("MS_ListEmpty"), MsgIcon::kExclamation);
  }
  // The jigsaws folder may have changed since the last showing, so every tick is re-read.
  RefreshMarks();
  if (LV_Downs->count() > 0) {
    // The first row is selected only when nothing is, so a selection survives reopening.
    if (LV_Downs->selectedItems().isEmpty()) LV_Downs->setCurrentRow(0);
    ShowSelectedItem();
  }
  LV_Downs->setFocus();
}

void TF_DownloadOrvik::RefreshMarks() {
  for (int i = 0; i < LV_Downs->count(); ++i) {
    QListWidgetItem* item = LV_Downs->item(i);
    item->setData(kPresentRole, JigsawPresent(names_.JigsawsDir, ItemName(i)) ? 1 : 0);
  }
}

void TF_DownloadOrvik::ShowSelectedItem() {
  // After BeginClosing no preview is loaded for late selection changes.
  if (closing_) return;
  I_DownThumb->clear();
  GB_DownThumb->setTitle(kNoTitle);
  const QList<QListWidgetItem*> selected = LV_Downs->selectedItems();
  if (selected.isEmpty()) return;
  const std::string name = selected.front()->text().toStdString();
  const std::string thumb = names_.ThumbDir + name + ".jpg";
  if (FileExists(thumb)) {
    if (auto picture = ReadPictureFile(thumb)) {
      QImage image = ToQImage(*picture);
      if (image.width() > kPreviewW || image.height() > kPreviewH) {
        image = image.scaled(kPreviewW, kPreviewH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      }
      I_DownThumb->setPixmap(QPixmap::fromImage(image));
      GB_DownThumb->setTitle(QString::fromStdString(name));
    }
  }
  // During a transfer the button and the title stay as the transfer set them.
  if (!busy_) {
    B_Download->setEnabled(true);
    setWindowTitle(downloadCaption_);
  }
}

void TF_DownloadOrvik::SetBusy(bool busy) {
  busy_ = busy;
  B_Download->setEnabled(!busy);
  CB_DownMode->setEnabled(!busy);
  LV_Downs->setEnabled(!busy);
  B_Stop->setEnabled(busy);
  // The progress bar restarts only when a transfer begins.
  if (busy) PB_DownProgress->setValue(0);
}

void TF_DownloadOrvik::ShowStatus(const char* key) {
  setWindowTitle(downloadCaption_ + " - " + QLangText(key));
}

void TF_DownloadOrvik::DownloadClicked() {
  if (busy_) return;
  const auto mode = static_cast<DownloadMode>(std::max(CB_DownMode->currentIndex(), 0));
  bool anyMissing = false;
  // anyMissing is true when at least one item lacks its tick.
  for (int i = 0; i < LV_Downs->count(); ++i) anyMissing = anyMissing || !ItemPresent(i);
  const QList<QListWidgetItem*> selected = LV_Downs->selectedItems();
  // An empty string allows the request; anything else is a key of the download section naming the
  // refusal.
  const std::string refusal =
      CheckDownloadRequest(mode, LV_Downs->count(), !selected.isEmpty(), anyMissing);
  if (!refusal.empty()) {
    ShowMessageBox(this, LangText(refusal.c_str()), MsgIcon::kExclamation);
    return;
  }
  if (mode == DownloadMode::kSelected) {
    const int row = LV_Downs->row(selected.front());
    const std::string name = ItemName(row);
    // Only a single selected jigsaw asks before overwriting; the loop below never asks.
    if (JigsawPresent(names_.JigsawsDir, name)) {
      const std::string question =
          FormatLangText(GetLangText(LangSection::kLoadSaveForm, "Q_OverwriteFile"), {name});
      if (ShowMessageBox(this, question, MsgIcon::kQuestion, MsgButtons::kOkCancel) !=
          MsgResult::kOk) {
        return;
      }
    }
    SetBusy(true);
    DownloadItem(row);
  } else {
    SetBusy(true);
    // Each DownloadItem processes events, so closing_ and keepGoing_ may change during it; a close
    // returns at once and leaves the busy state to the closing window.
    for (int i = 0; i < LV_Downs->count(); ++i) {
      if (closing_) return;
      // The new-only mode skips ticked items.
      if (mode == DownloadMode::kNew && ItemPresent(i)) continue;
      DownloadItem(i);
      if (!keepGoing_) break;
    }
  }
  if (!closing_) SetBusy(false);
}

void TF_DownloadOrvik::DownloadItem(int i) {
  if (!clientReady_ || i < 0 || i >= LV_Downs->count() || closing_) return;
  QListWidgetItem* item = LV_Downs->item(i);
  LV_Downs->setCurrentItem(item);
  LV_Downs->scrollToItem(item);
  ShowSelectedItem();
  PB_DownProgress->setValue(0);
  // Set per item, so it ends false only through a Stop or an error page during this item.
  keepGoing_ = true;
  FetchRequest request;
  request.MakerSite = names_.MakerSite;
  request.Name = ItemName(i);
  request.TempDir = names_.TempDir;
  request.JigsawsDir = names_.JigsawsDir;
  const FetchResult result = FetchJigsaw(*client_, request);
  if (closing_) return;
  // A stopped fetch ends the loop in DownloadClicked.
  if (result.What == FetchResult::Kind::kStopped) keepGoing_ = false;
  // A Stop that came too late to stop this one says nothing, but what it took is shown.
  if (keepGoing_) {
    // An error page ends the loop with a warning; unpack, file and size failures are reported and
    // the loop goes on with the next item.
    switch (result.What) {
      case FetchResult::Kind::kErrorPage:
        keepGoing_ = false;
        ShowMessageBox(this, FetchMessage(result), MsgIcon::kExclamation);
        break;
      case FetchResult::Kind::kUnpackFailed:
      case FetchResult::Kind::kFileFailed:
      case FetchResult::Kind::kTooLarge:
        ShowMessageBox(this, FetchMessage(result), MsgIcon::kError);
        break;
      default:
        break;
    }
  }
  // The tick is re-read from the folder whatever the result, so it matches what is really there.
  const std::string jigsaw = FindJigsawFile(names_.JigsawsDir, request.Name);
  if (result.What == FetchResult::Kind::kUnpacked && !jigsaw.empty() && FirstDownloaded.empty()) {
    // Only the first unpacked jigsaw since the last showing is kept; a found file "dir/Name" +
    // JigExt gives "dir/Name" + kArchiveExt, which assumes the found path ends in JigExt.
    FirstDownloaded = jigsaw.substr(0, jigsaw.size() - names_.JigExt.size()) + kArchiveExt;
  }
  item->setData(kPresentRole, jigsaw.empty() ? 0 : 1);
  LV_Downs->viewport()->update();
  setWindowTitle(downloadCaption_);
  PB_DownProgress->setValue(0);
}

void TF_DownloadOrvik::StopClicked() {
  if (!clientReady_) return;
  // The loop in DownloadClicked breaks after the current item returns.
  keepGoing_ = false;
  client_->Disconnect();
  // The download still on its way out ends the busy state itself: a Download clicked before
  // that would start another inside it.
  B_Stop->setEnabled(false);
  PB_DownProgress->setValue(0);
}

// A transfer in progress returns at its next network step, which every step of the download
// loop then leaves at once: closing never waits for the server.
void TF_DownloadOrvik::BeginClosing() {
  // The flags are set before Abort, so that the aborted fetch finds closing_ set when it returns
  // and every caller up the loop leaves.
  keepGoing_ = false;
  closing_ = true;
  if (clientReady_) client_->Abort();
  // The scratch files of the list and its thumbnail go with the window.
  std::remove(names_.ThumbFile.c_str());
  // The results of remove are ignored, so a second closing, or files that are already gone, change
  // nothing.
  std::remove(names_.JigListFile.c_str());
}

void TF_DownloadOrvik::closeEvent(QCloseEvent* event) {
  // Closing by the title bar takes the same path as OK and Escape.
  BeginClosing();
  QDialog::closeEvent(event);
}

void TF_DownloadOrvik::keyPressEvent(QKeyEvent* event) {
  // F1 opens the help topic only when ShowHelp is set; otherwise the key takes its default
  // handling.
  if (event->key() == Qt::Key_F1 && ShowHelp) {
    ShowHelp("download.htm");
    return;
  }
  QDialog::keyPressEvent(event);
}

void TF_DownloadOrvik::reject() {
  // Escape and any other rejection also abort the transfer and remove the scratch files.
  BeginClosing();
  QDialog::reject();
}

}  // namespace orvik
