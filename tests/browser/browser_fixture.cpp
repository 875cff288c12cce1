/*
 * Builds a throwaway jigsaws folder for the browser tests and opens the browser on it. The
 * constructor makes a temporary directory, points the folder and automatic-save names into it, and
 * loads the English texts. It also installs a message-box handler that records each text and
 * replies with Answer. The writers make files with the program's own encoders, so the browser
 * reads real formats. Open applies the mode and preselection before showing the dialog. The free
 * helpers find and click list items by caption and drain the thumbnail queue.
 */
#include "browser/browser_fixture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "formats/saved_game.h"
#include "image/bmp_codec.h"
#include "jigsaws/jigsaw_pack.h"
#include "lang/language.h"
#include "support/test_images.h"

namespace orvik::test {

BrowserFolder::BrowserFolder() : dir_(MakeTempDir()) {
  Names.JigsawsDir = AsFolder(dir_);
  Names.AutoSaveFile = Names.JigsawsDir + "autosaved" + Names.SaveExt;
  std::string message;
  EXPECT_TRUE(LoadLanguage(ORVIK_SOURCE_DIR "/data/language/english.lng", &message));
  // The handler captures this, so the folder must outlive every browser that may show a message; a
  // test can change Answer between steps to choose the reply.
  SetMessageBoxHandler([this](const std::string& text, MsgIcon, MsgButtons) {
    Messages.push_back(text);
    return Answer;
  });
}

BrowserFolder::~BrowserFolder() {
  // The handler is cleared before the directory goes, so no later message box calls into a
  // destroyed folder.
  SetMessageBoxHandler({});
  std::filesystem::remove_all(dir_);
}

void BrowserFolder::WriteJigsaw(const std::string& name, int w, int h, ColorValue color) {
  // The picture is small; the preview colour tells the files apart.
  JigsawFileParts parts;
  parts.Width = w;
  parts.Height = h;
  parts.Tag = "TEST";
  // The preview is capped at 200 x 150 and the stored picture is always 4 x 4; only the declared
  // Width and Height carry the w x h size.
  parts.PreviewBmp = EncodeBmp24(MakeFilled(std::min(w, 200), std::min(h, 150), color));
  parts.Picture = EncodeBmp24(MakeFilled(4, 4, color));
  ASSERT_TRUE(WriteFileBytes(Names.JigsawsDir + name, EncodeJigsawFile(parts)));
}

void BrowserFolder::WriteSavedGame(const std::string& name, const JigsawState& state,
                                   ColorValue color) {
  const std::string jigName = "fig";
  const ImageBuffer preview = MakeFilled(120, 90, color);
  const ImageBuffer picture = MakeFilled(8, 8, color);
  const ImageBuffer mask = MakeFilled(8, 8, 0);
  const std::vector<std::string> info = {"saved"};
  const PlayState play;
  // One default piece per tile of the state; a negative TotalTileNum gives an empty list.
  const std::vector<Piece> pieces(static_cast<size_t>(std::max(state.TotalTileNum, 0)));
  const GameToSave game{state, jigName, preview, picture, mask, info, play, pieces};
  ASSERT_TRUE(WriteFileBytes(Names.JigsawsDir + name, EncodeSavedGame(game)));
}

void BrowserFolder::WriteBytes(const std::string& name, const std::string& bytes) {
  // Raw bytes for files that are not valid jigsaws; whether the write succeeded is not checked.
  std::ofstream(Names.JigsawsDir + name, std::ios::binary) << bytes;
}

bool BrowserFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(Names.JigsawsDir + name);
}

void BrowserFolder::Remove(const std::string& name) {
  std::filesystem::remove(Names.JigsawsDir + name);
}

std::unique_ptr<TF_DirViewOrvik> BrowserFolder::Open(BrowserModes mode,
                                                     const std::string& selected) {
  // Mode and SelectedPath are set before show(), because showing is what applies them to the lists
  // and pages.
  auto browser = std::make_unique<TF_DirViewOrvik>(Names, Flags);
  browser->BrowserMode = mode;
  browser->SelectedPath = selected;
  browser->show();
  return browser;
}

QListWidgetItem* FindItem(QListWidget* list, const std::string& caption) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text().toStdString() == caption) return list->item(i);
  }
  return nullptr;
}

void ClickItem(QListWidget* list, const std::string& caption) {
  QListWidgetItem* item = FindItem(list, caption);
  ASSERT_NE(item, nullptr) << caption;
  // Scrolled first, so the item's rectangle is on screen and the click lands on it; the assertion
  // then proves the click selected it.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  ASSERT_TRUE(item->isSelected()) << caption;
}

void FillThumbnails(TF_DirViewOrvik& browser) {
  // AddNextThumbnail returns false once none is left, so the empty loop fills every thumbnail at
  // once without waiting for the timer.
  while (browser.AddNextThumbnail()) {
  }
}

}  // namespace orvik::test
