// The program's ways in for files from elsewhere: a file opened on the desktop, a picture made
// into a jigsaw, a file dropped on the main window.
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <filesystem>

#include "core/file_names.h"
#include "core/text.h"
#include "formats/jigsaw_file.h"
#include "game/main_window.h"
#include "jigsaws/browser_rules.h"
#include "jigsaws/new_jigsaw.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "program/program.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

// Texts from the main form's section of the current language.
QString MainText(const char* key) {
  return QString::fromStdString(GetLangText(LangSection::kMainForm, key));
}

// A load/save text with its one placeholder filled by argument, which is empty when no argument is
// given.
std::string LoadSaveText(const char* key, const std::string& argument = {}) {
  return FormatLangText(GetLangText(LangSection::kLoadSaveForm, key), {argument});
}

}  // namespace

// A path that is not a regular file is refused with a message. Saved games are recognised by their
// extension, compared without regard to case. Any other file must read as a jigsaw.
void Program::OpenStartFile(const std::string& path) {
  auto refuse = [this](const std::string& message) {
    ShowMessageBox(main_, message, MsgIcon::kExclamation);
  };
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    refuse(LoadSaveText("MS_CantFindFile", path));
    return;
  }
  if (SameIgnoringCase(ExtensionOf(path), names_.SaveExt)) {
    if (auto header = ReadSavedGameHeader(path); !header) {
      refuse(header.error().Message);
    } else if (QuerySaveChanges() && ReadSelection(path)) {
      StartGame(path);
    }
    return;
  }
  if (auto header = ReadJigsawHeader(path); !header) {
    refuse(header.error().Message);
    return;
  }
  // The browser chooses among the jigsaws folder's files: a jigsaw from elsewhere joins them.
  auto copied = AddToJigsawsFolder(path, names_.JigsawsDir);
  if (!copied) {
    refuse(copied.error().Message);
    return;
  }
  // The copy in the jigsaws folder is opened, not the path that was given.
  OpenFile(*copied, false);
}

void Program::NewJigsawFromPicture(std::string picture) {
  // Ignored while another command is busy.
  if (game_.Flags.BusyFlag) return;
  ClearSelectionIfAny();
  std::string target;
  {
    BusyScope busy(game_.Flags);
    // An empty picture means the user is asked for one. Cancelling that question ends the command
    // with nothing made.
    if (picture.empty()) {
      if (AskPicturePath) {
        picture = AskPicturePath();
      } else {
        picture = QFileDialog::getOpenFileName(main_, MainText("Cap_NewFromPicture"),
                                               QString::fromStdString(names_.PicturesDir),
                                               MainText("L_PictureFiles"))
                      .toStdString();
      }
      if (picture.empty()) return;
    }
    std::string name = FileStem(picture);
    // Asked again until the name is usable, the user agrees to replace a jigsaw, or cancels.
    for (;;) {
      std::optional<std::string> answer;
      if (AskJigsawName) {
        answer = AskJigsawName(name);
      } else {
        QInputDialog ask(main_);
        ask.setWindowTitle(MainText("Cap_NewFromPicture"));
        ask.setLabelText(MainText("L_NewJigsawName"));
        ask.setTextValue(QString::fromStdString(name));
        ask.setOkButtonText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Ok")));
        ask.setCancelButtonText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Cancel")));
        if (ask.exec() == QDialog::Accepted) answer = ask.textValue().toStdString();
      }
      if (!answer) return;
      // Control characters are trimmed before the name is checked, so a name of only such
      // characters counts as empty.
      name = std::string(TrimControls(*answer));
      if (name.empty()) {
        ShowMessageBox(main_, LoadSaveText("MS_EnterFileName"), MsgIcon::kExclamation);
        continue;
      }
      if (HasInvalidNameChar(name)) {
        ShowMessageBox(main_, LoadSaveText("MS_InvalidFileName"), MsgIcon::kExclamation);
        continue;
      }
      target = ResolveFileInFolder(names_.JigsawsDir + name + names_.JigExt);
      std::error_code ec;
      if (fs::exists(target, ec) &&
          ShowMessageBox(main_, LoadSaveText("Q_OverwriteFile", name), MsgIcon::kQuestion,
                         MsgButtons::kOkCancel) != MsgResult::kOk) {
        continue;
      }
      break;
    }
    // Larger pictures than the board can show are scaled down to it.
    const Size fit = main_->VisiblePixels();
    // The wait cursor is shown only while the picture is packed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status packed = PackPictureAsJigsaw(picture, target, fit.W, fit.H);
    QApplication::restoreOverrideCursor();
    if (!packed) {
      const std::string text = GetLangText(LangSection::kMainForm, "MS_CantMakeJigsaw");
      ShowMessageBox(main_, FormatLangText(text, {picture, packed.error().Message}),
                     MsgIcon::kExclamation);
      return;
    }
  }
  // The busy scope has ended before the new jigsaw is opened.
  OpenFile(target, false);
}

// Dropped files are ignored while busy. Picture names become new jigsaws, and any other file goes
// through the same checks as a start file.
void Program::OpenDroppedFile(const std::string& path) {
  if (game_.Flags.BusyFlag) return;
  if (IsPictureFileName(path)) {
    NewJigsawFromPicture(path);
  } else {
    OpenStartFile(path);
  }
}

}  // namespace orvik
