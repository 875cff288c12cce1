/*
 * Builds a fixed-size dialog for a new jigsaw. It shows the prepared picture scaled into a 400 by
 * 300 preview, its stored and original sizes, the piece counts at the lowest and highest level,
 * and four editable fields filled from the suggested details. The constructor builds everything
 * once. Details reads the four fields back in the order JigsawDetails declares them, and works as
 * long as the dialog exists.
 */
#include "program/new_jigsaw_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "cutter/piece_grid.h"
#include "lang/language.h"
#include "platform/qt_image.h"

namespace orvik {

namespace {

// The preview's largest size on screen, in pixels.
constexpr int kPreviewW = 400;
constexpr int kPreviewH = 300;

// Every caption in this dialog comes from the main form's language section through here, with the
// arguments filled into the text in the order given.
QString Text(const char* key, const std::vector<std::string>& arguments = {}) {
  return QString::fromStdString(
      FormatLangText(GetLangText(LangSection::kMainForm, key), arguments));
}

// Fields are at least 320 pixels wide so that long names and comments fit. The parent owns each
// one through Qt's object tree.
QLineEdit* Field(const std::string& text, QWidget* parent) {
  auto* field = new QLineEdit(QString::fromStdString(text), parent);
  field->setMinimumWidth(320);
  return field;
}

}  // namespace

NewJigsawDialog::NewJigsawDialog(const PreparedPicture& prepared, const JigsawDetails& suggested,
                                 QWidget* parent)
    : QDialog(parent) {
  setObjectName("NewJigsawDialog");
  setWindowTitle(Text("Cap_NewFromPicture"));
  // A fixed dialog: no maximise or minimise box, no resizing.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);

  // The picture exactly as the jigsaw will hold it: upright, in sRGB, at its stored size.
  auto* preview = new QLabel(this);
  preview->setObjectName("Preview");
  preview->setAlignment(Qt::AlignCenter);
  preview->setMinimumSize(kPreviewW, kPreviewH);
  // The preview scales by aspect ratio in both directions: a 1600x900 picture shows as 400x225,
  // and a 200x100 one is enlarged to 400x200.
  const QPixmap picture = QPixmap::fromImage(ToQImage(prepared.Picture));
  preview->setPixmap(
      picture.scaled(kPreviewW, kPreviewH, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  layout->addWidget(preview);

  // The stored size can differ from prepared.Original, so both pairs go into the size line.
  const Size stored{prepared.Picture.Width, prepared.Picture.Height};
  auto* size =
      new QLabel(Text("L_NewJigsawSize",
                      {std::to_string(stored.W), std::to_string(stored.H),
                       std::to_string(prepared.Original.W), std::to_string(prepared.Original.H)}),
                 this);
  size->setObjectName("StoredSize");
  layout->addWidget(size);
  // Both counts come from the stored size, for level 0 and the last level, kLevelCount - 1, rather
  // than from the original.
  auto* pieces = new QLabel(
      Text("L_NewJigsawPieces", {std::to_string(PiecesAtLevel(stored, 0)),
                                 std::to_string(PiecesAtLevel(stored, kLevelCount - 1))}),
      this);
  pieces->setObjectName("PieceCounts");
  layout->addWidget(pieces);

  auto* form = new QFormLayout();
  name_ = Field(suggested.Name, this);
  name_->setObjectName("Name");
  title_ = Field(suggested.Title, this);
  title_->setObjectName("Title");
  author_ = Field(suggested.Author, this);
  author_->setObjectName("Author");
  comment_ = Field(suggested.Comment, this);
  comment_->setObjectName("Comment");
  form->addRow(Text("L_NewJigsawName"), name_);
  form->addRow(Text("L_NewJigsawTitle"), title_);
  form->addRow(Text("L_NewJigsawAuthor"), author_);
  form->addRow(Text("L_NewJigsawComment"), comment_);
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The standard buttons take their captions from the language's shared section rather than from
  // Qt's own translations.
  buttons->button(QDialogButtonBox::Ok)
      ->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Ok")));
  buttons->button(QDialogButtonBox::Cancel)
      ->setText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Cancel")));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // SetFixedSize pins the dialog to its contents' size hint, which together with the fixed-size
  // window hint keeps it from being resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // With the name focused and selected, typing replaces the suggested name at once.
  name_->setFocus();
  name_->selectAll();
}

// Reads the fields as typed, in the order Name, Title, Author, Comment.
JigsawDetails NewJigsawDialog::Details() const {
  return {name_->text().toStdString(), title_->text().toStdString(), author_->text().toStdString(),
          comment_->text().toStdString()};
}

}  // namespace orvik
