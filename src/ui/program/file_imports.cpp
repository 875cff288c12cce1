#include "program/file_imports.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <filesystem>

#include "board/selection.h"
#include "core/file_names.h"
#include "core/text.h"
#include "formats/jigsaw_file.h"
#include "formats/saved_game.h"
#include "game/main_window.h"
#include "jigsaws/browser_rules.h"
#include "jigsaws/new_jigsaw.h"
#include "lang/language.h"
#include "platform/message_box.h"
#include "program/app_host.h"
#include "program/game_session.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

QString MainText(const char* key) {
  return QString::fromStdString(GetLangText(LangSection::kMainForm, key));
}

std::string LoadSaveText(const char* key, const std::string& argument = {}) {
  return FormatLangText(GetLangText(LangSection::kLoadSaveForm, key), {argument});
}

}  // namespace

FileImports::FileImports(ProgramState& state, GameWindows& windows, GameSession& session)
    : state_(state), w_(windows), session_(session) {
  w_.Main->OnFileDropped = [this](const std::string& path) { OpenDroppedFile(path); };
}

void FileImports::OpenStartFile(const std::string& path) {
  auto refuse = [this](const std::string& message) {
    ShowMessageBox(w_.Main, message, MsgIcon::kExclamation);
  };
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    refuse(LoadSaveText("MS_CantFindFile", path));
    return;
  }
  if (SameIgnoringCase(ExtensionOf(path), state_.Names.SaveExt)) {
    if (auto header = ReadSavedGameHeader(path); !header) {
      refuse(header.error().Message);
    } else {
      session_.OpenSavedGame(path);
    }
    return;
  }
  if (auto header = ReadJigsawHeader(path); !header) {
    refuse(header.error().Message);
    return;
  }
  // The browser chooses among the jigsaws folder's files: a jigsaw from elsewhere joins them.
  auto copied = AddToJigsawsFolder(path, state_.Names.JigsawsDir);
  if (!copied) {
    refuse(copied.error().Message);
    return;
  }
  session_.OpenFile(*copied, false);
}

std::optional<std::string> FileImports::AskJigsawTarget(const std::string& picture) {
  std::string name = FileStem(picture);
  for (;;) {
    std::optional<std::string> answer;
    if (AskJigsawName) {
      answer = AskJigsawName(name);
    } else {
      QInputDialog ask(w_.Main);
      ask.setWindowTitle(MainText("Cap_NewFromPicture"));
      ask.setLabelText(MainText("L_NewJigsawName"));
      ask.setTextValue(QString::fromStdString(name));
      ask.setOkButtonText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Ok")));
      ask.setCancelButtonText(QString::fromStdString(GetLangText(LangSection::kAll, "B_Cancel")));
      if (ask.exec() == QDialog::Accepted) answer = ask.textValue().toStdString();
    }
    if (!answer) return std::nullopt;
    name = std::string(TrimControls(*answer));
    if (name.empty()) {
      ShowMessageBox(w_.Main, LoadSaveText("MS_EnterFileName"), MsgIcon::kExclamation);
      continue;
    }
    if (HasInvalidNameChar(name)) {
      ShowMessageBox(w_.Main, LoadSaveText("MS_InvalidFileName"), MsgIcon::kExclamation);
      continue;
    }
    const std::string target =
        ResolveFileInFolder(state_.Names.JigsawsDir + name + state_.Names.JigExt);
    std::error_code ec;
    if (fs::exists(target, ec) &&
        ShowMessageBox(w_.Main, LoadSaveText("Q_OverwriteFile", name), MsgIcon::kQuestion,
                       MsgButtons::kOkCancel) != MsgResult::kOk) {
      continue;
    }
    return target;
  }
}

void FileImports::NewJigsawFromPicture(std::string picture) {
  Game& game = state_.Play;
  if (game.Flags.BusyFlag) return;
  ClearSelectionIfAny(game, *w_.Host);
  std::string target;
  {
    BusyScope busy(game.Flags);
    if (picture.empty()) {
      if (AskPicturePath) {
        picture = AskPicturePath();
      } else {
        picture = QFileDialog::getOpenFileName(w_.Main, MainText("Cap_NewFromPicture"),
                                               QString::fromStdString(state_.Names.PicturesDir),
                                               MainText("L_PictureFiles"))
                      .toStdString();
      }
      if (picture.empty()) return;
    }
    const std::optional<std::string> chosen = AskJigsawTarget(picture);
    if (!chosen) return;
    target = *chosen;
    // Larger pictures than the board can show are scaled down to it.
    const Size fit = w_.Main->VisiblePixels();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status packed = PackPictureAsJigsaw(picture, target, fit.W, fit.H);
    QApplication::restoreOverrideCursor();
    if (!packed) {
      const std::string text = GetLangText(LangSection::kMainForm, "MS_CantMakeJigsaw");
      ShowMessageBox(w_.Main, FormatLangText(text, {picture, packed.error().Message}),
                     MsgIcon::kExclamation);
      return;
    }
  }
  session_.OpenFile(target, false);
}

void FileImports::OpenDroppedFile(const std::string& path) {
  if (state_.Play.Flags.BusyFlag) return;
  if (IsPictureFileName(path)) {
    NewJigsawFromPicture(path);
  } else {
    OpenStartFile(path);
  }
}

}  // namespace orvik
