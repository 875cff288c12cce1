/*
 * Brings files from outside into the game: a file opened at start, pictures chosen to become
 * jigsaws, and files dropped on the main window, whose drop callback is hooked up at construction.
 * Jigsaws from elsewhere are first copied into the jigsaws folder. Pictures are prepared to fit
 * the board's visible pixels and written as jigsaw files. A jigsaw or saved game that results is
 * handed to GameSession::OpenFile or OpenSavedGame. The game's busy flag stops any import from
 * starting, and AskPicturePaths and AskJigsawDetails replace the dialogs when they are set.
 */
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
#include "image/picture_file.h"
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

// The argument fills the text's first placeholder and is empty when the text needs none.
std::string LoadSaveText(const char* key, const std::string& argument = {}) {
  return FormatLangText(GetLangText(LangSection::kLoadSaveForm, key), {argument});
}

}  // namespace

FileImports::FileImports(ProgramState& state, GameWindows& windows, GameSession& session)
    : state_(state), w_(windows), session_(session) {
  // The main window calls back into this object, so the object must stay alive for as long as the
  // window can deliver drops.
  w_.Main->OnFilesDropped = [this](const std::vector<std::string>& paths) {
    OpenDroppedFiles(paths);
  };
}

void FileImports::OpenStartFile(const std::string& path) {
  auto refuse = [this](const std::string& message) {
    ShowMessageBox(w_.Main, message, MsgIcon::kExclamation);
  };
  std::error_code ec;
  // A missing path, or one that is not a regular file, is refused with its name.
  if (!fs::is_regular_file(path, ec)) {
    refuse(LoadSaveText("MS_CantFindFile", path));
    return;
  }
  // Saved games are recognised by their extension alone, ignoring case; the header is only read so
  // that a bad file is refused before the session takes it.
  if (SameIgnoringCase(ExtensionOf(path), state_.Names.SaveExt)) {
    if (auto header = ReadSavedGameHeader(path); !header) {
      refuse(header.error().Message);
    } else {
      session_.OpenSavedGame(path);
    }
    return;
  }
  // Any other file must have a jigsaw header, whatever its extension.
  if (auto header = ReadJigsawHeader(path); !header) {
    // A file named neither as a jigsaw nor a saved game, and no picture either, may have been
    // meant as a picture of a kind not read: say what is.
    const bool other = !SameIgnoringCase(ExtensionOf(path), state_.Names.JigExt) &&
                       PictureKindOfFile(path) == PictureKind::kNone;
    refuse(other ? path +
                       ": not a jigsaw, a saved game or a picture this program reads (it "
                       "reads pictures of the kinds " +
                       PictureKindsRead() + ")"
                 : header.error().Message);
    return;
  }
  // The browser chooses among the jigsaws folder's files: a jigsaw from elsewhere joins them.
  auto copied = AddToJigsawsFolder(path, state_.Names.JigsawsDir);
  if (!copied) {
    refuse(copied.error().Message);
    return;
  }
  // The session opens the copy in the jigsaws folder, not the original path.
  session_.OpenFile(*copied, false);
}

std::optional<std::pair<JigsawDetails, std::string>> FileImports::AskJigsawTarget(
    const PreparedPicture& prepared, const std::string& picture) {
  JigsawDetails details;
  details.Name = FileStem(picture);
  details.Title = details.Name;
  // Each round shows the details the user last entered, so a refused name can be corrected without
  // retyping the rest.
  for (;;) {
    std::optional<JigsawDetails> answer;
    if (AskJigsawDetails) {
      answer = AskJigsawDetails(prepared, details);
    } else {
      NewJigsawDialog ask(prepared, details, w_.Main);
      if (ask.exec() == QDialog::Accepted) answer = ask.Details();
    }
    if (!answer) return std::nullopt;
    details = *answer;
    // Control characters are trimmed before the checks, so a name made only of them counts as
    // empty.
    details.Name = std::string(TrimControls(details.Name));
    if (details.Name.empty()) {
      ShowMessageBox(w_.Main, LoadSaveText("MS_EnterFileName"), MsgIcon::kExclamation);
      continue;
    }
    if (HasInvalidNameChar(details.Name)) {
      ShowMessageBox(w_.Main, LoadSaveText("MS_InvalidFileName"), MsgIcon::kExclamation);
      continue;
    }
    const std::string target =
        ResolveFileInFolder(state_.Names.JigsawsDir + details.Name + state_.Names.JigExt);
    std::error_code ec;
    // A filesystem error counts as "no such file". Declining to replace a file goes back to the
    // dialog rather than cancelling.
    if (fs::exists(target, ec) &&
        ShowMessageBox(w_.Main, LoadSaveText("Q_OverwriteFile", details.Name), MsgIcon::kQuestion,
                       MsgButtons::kOkCancel) != MsgResult::kOk) {
      continue;
    }
    return std::make_pair(details, target);
  }
}

void FileImports::NewJigsawsFromPictures(std::vector<std::string> pictures) {
  Game& game = state_.Play;
  // While the game is busy the request is dropped without a message.
  if (game.Flags.BusyFlag) return;
  if (pictures.empty()) {
    if (AskPicturePaths) {
      pictures = AskPicturePaths();
    } else {
      for (const QString& file : QFileDialog::getOpenFileNames(
               w_.Main, MainText("Cap_NewFromPicture"),
               QString::fromStdString(state_.Names.PicturesDir), MainText("L_PictureFiles"))) {
        pictures.push_back(file.toStdString());
      }
    }
    // A cancelled file dialog returns before the selection or anything else changes.
    if (pictures.empty()) return;
  }
  ClearSelectionIfAny(game, *w_.Host);
  if (pictures.size() == 1) {
    NewJigsawFromPicture(pictures.front());
  } else {
    NewJigsawsInOneGo(pictures, {}, {});
  }
}

void FileImports::NewJigsawFromPicture(const std::string& picture) {
  Game& game = state_.Play;
  std::string target;
  {
    // The busy flag is held while the picture is prepared, the details asked for and the file
    // written. Its scope ends before OpenFile, so the flag is no longer held when the session
    // opens the file.
    BusyScope busy(game.Flags);
    // Larger pictures than the board can show are scaled down to it.
    const Size fit = w_.Main->VisiblePixels();
    // The wait cursor only covers PreparePicture, so it is gone before any message or dialog
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto prepared = PreparePicture(picture, fit.W, fit.H);
    QApplication::restoreOverrideCursor();
    auto refuse = [&](std::string why) {
      // The message names the picture already.
      if (why.rfind(picture + ": ", 0) == 0) why.erase(0, picture.size() + 2);
      const std::string text = GetLangText(LangSection::kMainForm, "MS_CantMakeJigsaw");
      ShowMessageBox(w_.Main, FormatLangText(text, {picture, why}), MsgIcon::kExclamation);
    };
    if (!prepared) {
      refuse(prepared.error().Message);
      return;
    }
    const auto chosen = AskJigsawTarget(*prepared, picture);
    if (!chosen) return;
    const auto& [details, file] = *chosen;
    target = file;
    // The info text holds the title, author and comment, in that order.
    const std::vector<std::string> info{details.Title, details.Author, details.Comment};
    if (const Status written = WriteJigsawOf(*prepared, info, target); !written) {
      refuse(written.error().Message);
      return;
    }
  }
  session_.OpenFile(target, false);
}

void FileImports::NewJigsawsInOneGo(const std::vector<std::string>& pictures,
                                    const std::vector<std::string>& refused,
                                    const std::vector<std::string>& added) {
  Game& game = state_.Play;
  std::vector<std::string> made;
  std::string failures;
  // Refused files are listed first, each on its own line.
  for (const std::string& path : refused) {
    failures += "\n" + path + ": neither a jigsaw nor a picture this program reads (it reads " +
                PictureKindsRead() + ")";
  }
  if (!pictures.empty()) {
    BusyScope busy(game.Flags);
    const Size fit = w_.Main->VisiblePixels();
    w_.Host->ProgressStart(LangSection::kMainForm, "Prog_NewJigsaws",
                           static_cast<int>(pictures.size()));
    for (const std::string& picture : pictures) {
      const std::string name = FileStem(picture);
      // Batch jigsaws take a free name instead of asking to replace a file, and their only info
      // text is the name, used as the title.
      const std::string target = FreeJigsawName(state_.Names.JigsawsDir, name, state_.Names.JigExt);
      auto prepared = PreparePicture(picture, fit.W, fit.H);
      // A failed preparation becomes a failed Status, so both kinds of failure end up in the same
      // list.
      const Status written =
          prepared ? WriteJigsawOf(*prepared, {name}, target) : Status(prepared.error());
      if (written) {
        made.push_back(target);
      } else {
        failures += "\n" + written.error().Message;
      }
      // The bar steps for every picture, failed or not, so it reaches the count given at the
      // start.
      w_.Host->ProgressStep();
    }
    // The summary comes once the progress window is gone, never under it.
    w_.Host->ProgressDone();
  }
  // Jigsaws that only joined the folder need no summary of their own.
  if (!pictures.empty() || !failures.empty()) {
    // For example, 3 pictures with 1 failing give "2 of 3" followed by the failure line, with the
    // exclamation icon.
    const std::string summary =
        FormatLangText(GetLangText(LangSection::kMainForm, "MS_NewJigsawsMade"),
                       {std::to_string(made.size()), std::to_string(pictures.size())});
    ShowMessageBox(w_.Main, summary + failures,
                   failures.empty() ? MsgIcon::kInformation : MsgIcon::kExclamation);
  }
  // Jigsaws made from pictures come before those only added to the folder, so the browser offers a
  // new one first.
  made.insert(made.end(), added.begin(), added.end());
  if (!made.empty()) session_.OpenFile(made.front(), false);
}

void FileImports::OpenDroppedFiles(const std::vector<std::string>& paths) {
  // Drops are ignored while the game is busy.
  if (state_.Play.Flags.BusyFlag || paths.empty()) return;
  std::vector<std::string> pictures;
  std::vector<std::string> others;
  for (const std::string& path : paths) {
    (PictureKindOfFile(path) != PictureKind::kNone ? pictures : others).push_back(path);
  }
  // A single file that is not a picture is handled as one opened at start: a saved game, a jigsaw,
  // or a message.
  if (paths.size() == 1 && pictures.empty()) {
    OpenStartFile(paths.front());
    return;
  }
  // When all the files are pictures, they go the same way as pictures the user chose, so a single
  // picture still gets the dialog.
  if (others.empty()) {
    NewJigsawsFromPictures(pictures);
    return;
  }
  // Of several files, jigsaws join the jigsaws folder and pictures become jigsaws; anything
  // else is named in the summary.
  std::vector<std::string> refused;
  std::vector<std::string> added;
  for (const std::string& path : others) {
    // A file without a readable jigsaw header, or whose copy fails, is refused; the error's empty
    // message is never shown, only the path is listed.
    auto copied = ReadJigsawHeader(path)
                      ? AddToJigsawsFolder(path, state_.Names.JigsawsDir)
                      : Result<std::string>(MakeError(ErrorCode::kBadFormat, ""));
    (copied ? added.push_back(*copied) : refused.push_back(path));
  }
  // The selection is cleared before the new jigsaws are made, as when pictures are chosen.
  ClearSelectionIfAny(state_.Play, *w_.Host);
  NewJigsawsInOneGo(pictures, refused, added);
}

}  // namespace orvik
