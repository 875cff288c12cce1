// Files from outside the jigsaws folder: given at the start, made from a picture, dropped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <optional>

#include "app_fixture.h"
#include "browser/browser.h"
#include "browser/download_window.h"
#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "game/main_window.h"
#include "game/progress_window.h"
#include "image/bmp_codec.h"
#include "jigsaws/test_site.h"
#include "platform/object_names.h"
#include "program/program.h"
#include "support/run_tool.h"
#include "support/sample_pictures.h"
#include "support/test_images.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using test::MessageAnswers;
using test::ProgramFolder;
using test::StartedProgram;
using test::WaitFor;
using test::WhenModal;

// The name the browser offers when it comes up; the browser is then cancelled.
struct BrowserSeen {
  // Registers a callback for the next modal window: it marks the browser as seen, keeps the text
  // of its E_FileName line edit and rejects the dialog. The callback holds this, so the object
  // must live until that window comes up, which is why the download test makes one on the heap.
  BrowserSeen() {
    WhenModal([this](QWidget* w) {
      Shown = true;
      Name = Child<QLineEdit>(w, "E_FileName")->text().toStdString();
      static_cast<QDialog*>(w)->reject();
    });
  }
  // Tests poll Shown through WaitFor; Name is empty until the callback has run.
  bool Shown = false;
  std::string Name;
};

// Each block starts a fresh program on the same folder, so the blocks depend on their order: the
// third expects the copy that the second one made.
TEST(Imports, AFileGivenAtTheStartOpensAsTheDesktopAsked) {
  ProgramFolder folder;
  folder.WriteSavedGame("Kept");
  const std::string elsewhere = folder.Dir() + "/elsewhere/";
  fs::create_directories(elsewhere);
  folder.WriteJigsaw("Away");
  // Moved out so that the start file lies outside the jigsaws folder and must be brought back in.
  fs::rename(folder.Jigsaws() + "Away.ast", elsewhere + "Away.ast");
  // Three hundred bytes of value 7 make a file that exists but is not a readable saved game.
  ASSERT_TRUE(WriteFileBytes(elsewhere + "Broken.sv1", Bytes(300, 7)));

  {  // A saved game goes straight into play, no browser.
    StartedProgram s(folder, folder.Jigsaws() + "Kept.sv1");
    // Made before Start so that it catches any message raised while starting; an empty Texts means
    // nothing was reported.
    MessageAnswers answers;
    s.Start(false);
    EXPECT_TRUE(s.P->GameInPlay().Flags.JigLoaded);
    EXPECT_EQ(s.P->Names().sSolve, folder.Jigsaws() + "Kept.sv1");
    EXPECT_TRUE(answers.Texts.empty());
  }
  {  // A jigsaw from another folder joins the jigsaws and is offered chosen in the browser.
    StartedProgram s(folder, elsewhere + "Away.ast");
    BrowserSeen browser;
    s.Start(false);
    ASSERT_TRUE(WaitFor([&] { return browser.Shown; }));
    EXPECT_EQ(browser.Name, "Away.ast");
    EXPECT_TRUE(fs::exists(folder.Jigsaws() + "Away.ast"));
    // The browser was rejected, so no game is in play even though the jigsaw was copied in.
    EXPECT_FALSE(s.P->GameInPlay().Flags.JigLoaded);
  }
  {  // Opened again: the copy already there is used, no second one.
    // Away.ast is already in the jigsaws folder from the block above, so a numbered copy would
    // mean a duplicate had been made.
    StartedProgram s(folder, elsewhere + "Away.ast");
    BrowserSeen browser;
    s.Start(false);
    ASSERT_TRUE(WaitFor([&] { return browser.Shown; }));
    EXPECT_FALSE(fs::exists(folder.Jigsaws() + "Away (2).ast"));
  }
  // A missing file and a broken one are reported; the program goes on with no game.
  for (const std::string& bad : {elsewhere + "Gone.sv1", elsewhere + "Broken.sv1", elsewhere}) {
    SCOPED_TRACE(bad);
    StartedProgram s(folder, bad);
    MessageAnswers answers;
    s.Start(false);
    ASSERT_EQ(answers.Texts.size(), 1u);
    // Only the broken file exists, so only its message is not checked for "Cannot find".
    if (bad != elsewhere + "Broken.sv1") {
      EXPECT_NE(answers.Texts[0].find("Cannot find"), std::string::npos);
    }
    EXPECT_FALSE(s.P->GameInPlay().Flags.JigLoaded);
    EXPECT_FALSE(s.P->Main().Action(Command::kFileSave)->isEnabled());
  }
}

TEST(Imports, AGameCutOnTheCommandLineOpensAndPlays) {
  ProgramFolder folder;
  const std::string picture = folder.Dir() + "/Cut.bmp";
  ASSERT_TRUE(WriteFileBytes(picture, EncodeBmp24(test::MakeNoise(300, 200, 5))));
  const std::string game = folder.Jigsaws() + "Cut.sv1";
  // Runs the cut tool as its own process on a 300 x 200 noise picture, at level 8, saving straight
  // into the jigsaws folder.
  const test::RunResult cut =
      test::RunTool(ORVIK_CUT_PATH, "'" + picture + "' --level 8 --save '" + game + "'");
  ASSERT_EQ(cut.Status, 0) << cut.Out;
  StartedProgram s(folder, game);
  MessageAnswers answers;
  s.Start(false);
  // The streamed front() is only evaluated on failure, when Texts is not empty.
  ASSERT_TRUE(answers.Texts.empty()) << answers.Texts.front();
  const Game& g = s.P->GameInPlay();
  ASSERT_TRUE(g.Flags.JigLoaded);
  EXPECT_EQ(g.Model.State.ImageW, 300);
  EXPECT_EQ(s.P->Names().sJigName, "Cut");
  for (const Piece& p : g.Model.Pieces) {
    // Each piece's box must overlap the board by at least one pixel: with RotW 40, X = -39 passes
    // and X = -40 fails.
    EXPECT_TRUE(p.X > -p.RotW && p.X < g.View.BoardW && p.Y > -p.RotH && p.Y < g.View.BoardH);
  }
}

TEST(Imports, APictureBecomesAJigsawOfTheNameChosen) {
  ProgramFolder folder;
  StartedProgram s(folder);
  s.Start();
  const std::string picture = folder.Dir() + "/pictures/Beach Day.bmp";
  // Larger than any board the window shows: it is scaled down to fit.
  ASSERT_TRUE(WriteFileBytes(picture, EncodeBmp24(test::MakeNoise(3000, 1500, 3))));
  std::vector<std::string> offered;
  // One name is used per call: "bad?name" and the blank "  " must each be refused with a message
  // and asked again, so "Holiday" is the third offer.
  std::vector<std::optional<std::string>> names = {"bad?name", "  ", "Holiday"};
  // Replacing the chooser lets the menu command get the picture without a file dialog.
  s.P->Imports().AskPicturePaths = [&] { return std::vector<std::string>{picture}; };
  s.P->Imports().AskJigsawDetails =
      [&](const PreparedPicture&, const JigsawDetails& suggested) -> std::optional<JigsawDetails> {
    offered.push_back(suggested.Name);
    // A nullopt entry or an empty list returns nullopt, which the later steps use to cancel the
    // dialog.
    if (names.empty() || !names.front()) return std::nullopt;
    JigsawDetails answer = suggested;
    answer.Name = *names.front();
    names.erase(names.begin());
    return answer;
  };
  MessageAnswers answers;
  BrowserSeen browser;
  s.P->Main().Action(Command::kFileNewFromPicture)->trigger();
  ASSERT_TRUE(WaitFor([&] { return browser.Shown; }));
  EXPECT_EQ(browser.Name, "Holiday.ast");
  ASSERT_EQ(offered.size(), 3u);
  // The first suggestion is the picture's file name without its extension.
  EXPECT_EQ(offered[0], "Beach Day");
  ASSERT_EQ(answers.Texts.size(), 2u) << "the bad name and the empty one were refused";
  const std::string made = folder.Jigsaws() + "Holiday.ast";
  auto header = ReadJigsawHeader(made);
  ASSERT_TRUE(header) << header.error().Message;
  const Size visible = s.P->Main().VisibleArea();
  // Scaled to fit: one side fills the visible area and neither side is larger than it.
  EXPECT_TRUE(header->Width == visible.W || header->Height == visible.H);
  EXPECT_LE(header->Width, visible.W);
  EXPECT_LE(header->Height, visible.H);
  auto content = ReadJigsawContent(made, header->DataOffset, header->Width, header->Height);
  ASSERT_TRUE(content);
  // The suggested details were passed on with only the name changed, so the picture's own name is
  // the one info line.
  EXPECT_EQ(content->InfoLines, std::vector<std::string>{"Beach Day"});

  // The same name again: declining to replace it asks again; cancelling then writes nothing.
  const auto before = fs::last_write_time(made);
  // A single lowercase name: once the replace question is declined, the next call finds the list
  // empty, returns nullopt and so cancels, leaving the file's write time as it was.
  names = {"holiday"};
  answers.Texts.clear();
  MessageAnswers decline({MsgResult::kCancel});
  s.P->Imports().NewJigsawsFromPictures({picture});
  ASSERT_EQ(decline.Texts.size(), 1u);
  EXPECT_EQ(fs::last_write_time(made), before);

  // What is not a picture is reported and leaves no file behind.
  const std::string text = folder.Dir() + "/pictures/notes.png";
  // The name says PNG but the bytes are plain text; the message must name the file, and no
  // finished or .part file may remain.
  ASSERT_TRUE(WriteFileBytes(text, Bytes(500, 'x')));
  names = {"Notes"};
  MessageAnswers refused;
  s.P->Imports().NewJigsawsFromPictures({text});
  ASSERT_EQ(refused.Texts.size(), 1u);
  EXPECT_NE(refused.Texts[0].find("notes.png"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.Jigsaws() + "Notes.ast"));
  EXPECT_FALSE(fs::exists(folder.Jigsaws() + "Notes.ast.part"));
}

// The details callback accepts every suggestion unchanged, so the jigsaw takes its name from the
// file, Drop.
TEST(Imports, APictureDroppedOnTheWindowBecomesAJigsaw) {
  ProgramFolder folder;
  StartedProgram s(folder);
  s.Start();
  const std::string picture = folder.Dir() + "/pictures/Drop.bmp";
  ASSERT_TRUE(WriteFileBytes(picture, EncodeBmp24(test::MakeNoise(200, 150, 4))));
  s.P->Imports().AskJigsawDetails = [](const PreparedPicture&, const JigsawDetails& suggested) {
    return std::optional<JigsawDetails>(suggested);
  };
  BrowserSeen browser;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(picture))});
  TF_Main& main = s.P->Main();
  // The drag enter is sent before the drop, as in a real drag, and its acceptance shows that the
  // main window takes file URLs.
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&main, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&main, &drop);
  ASSERT_TRUE(WaitFor([&] { return browser.Shown; }));
  EXPECT_EQ(browser.Name, "Drop.ast");
  EXPECT_TRUE(fs::exists(folder.Jigsaws() + "Drop.ast"));
}

TEST(Imports, TheNewJigsawDialogShowsThePictureAsItWillBeStored) {
  ProgramFolder folder;
  StartedProgram s(folder);
  s.Start();
  // A portrait phone photo, stored sideways in a HEIC and larger than the board.
  const Size visible = s.P->Main().VisiblePixels();
  // The picture is as wide as the visible area is high and twice as tall, so it has to be halved
  // to fit.
  const ImageBuffer portrait = test::MakeGradient(visible.H, visible.H * 2);
  test::SampleOptions turned;
  // EXIF orientation 6 records the picture as stored turned a quarter; the preview and the stored
  // jigsaw must stand upright.
  turned.Orientation = 6;
  const std::string picture = folder.Dir() + "/pictures/IMG_0042.HEIC";
  ASSERT_TRUE(
      WriteFileBytes(picture, EncodeSample(test::SampleFormat::kHeic, portrait, turned)).ok());
  std::string sizeText, piecesText, nameText;
  QSize shown;
  // Reads the dialog's labels before filling in its fields, then accepts it. An ASSERT in this
  // lambda leaves only the lambda, not the test.
  WhenModal([&](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), "NewJigsawDialog");
    shown = Child<QLabel>(dialog, "Preview")->pixmap().size();
    sizeText = Child<QLabel>(dialog, "StoredSize")->text().toStdString();
    piecesText = Child<QLabel>(dialog, "PieceCounts")->text().toStdString();
    nameText = Child<QLineEdit>(dialog, "Name")->text().toStdString();
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    // A screenshot of the dialog is saved only when ORVIK_SHOT_DIR is set.
    if (const char* dir = std::getenv("ORVIK_SHOT_DIR")) {
      dialog->grab().save(QString(dir) + "/new_jigsaw_dialog.png");
    }
    Child<QLineEdit>(dialog, "Name")->setText("Lighthouse");
    Child<QLineEdit>(dialog, "Title")->setText("The lighthouse at dusk");
    Child<QLineEdit>(dialog, "Author")->setText("A. Walker");
    Child<QLineEdit>(dialog, "Comment")->setText("Taken on the pier");
    static_cast<QDialog*>(dialog)->accept();
  });
  BrowserSeen browser;
  s.P->Imports().NewJigsawsFromPictures({picture});
  ASSERT_TRUE(WaitFor([&] { return browser.Shown; }));
  EXPECT_EQ(nameText, "IMG_0042");
  EXPECT_GT(shown.height(), shown.width()) << "the preview stands upright";
  const std::string made = folder.Jigsaws() + "Lighthouse.ast";
  auto header = ReadJigsawHeader(made);
  ASSERT_TRUE(header) << header.error().Message;
  EXPECT_EQ(header->Height, visible.H);
  // With a visible height of 600 the picture is 600 x 1200 and is stored at 300 x 600, which
  // sizeText must state as "Stored at 300 x 600 pixels (the picture is 600 x 1200)."
  EXPECT_EQ(header->Width, visible.H / 2);
  EXPECT_EQ(sizeText, "Stored at " + std::to_string(header->Width) + " x " +
                          std::to_string(header->Height) + " pixels (the picture is " +
                          std::to_string(visible.H) + " x " + std::to_string(visible.H * 2) + ").");
  const Size stored{header->Width, header->Height};
  EXPECT_EQ(piecesText, std::to_string(PiecesAtLevel(stored, 0)) +
                            " pieces at the smallest piece size, " +
                            std::to_string(PiecesAtLevel(stored, 13)) + " at the largest.");
  // Level 0 is the smallest piece size, so the same picture must give more pieces there than at
  // level 13.
  EXPECT_GT(PiecesAtLevel(stored, 0), PiecesAtLevel(stored, 13));
  auto content = ReadJigsawContent(made, header->DataOffset, header->Width, header->Height);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->InfoLines,
            (std::vector<std::string>{"The lighthouse at dusk", "A. Walker", "Taken on the pier"}));
}

TEST(Imports, SeveralPicturesDroppedAtOnceBecomeJigsawsWithOneSummary) {
  ProgramFolder folder;
  // A jigsaw named harbour exists already, so the dropped harbour picture must not replace it.
  folder.WriteJigsaw("harbour");
  StartedProgram s(folder);
  s.Start();
  const std::string dir = folder.Dir() + "/pictures/";
  test::SampleOptions turned;
  turned.Orientation = 8;
  // A jigsaw from elsewhere comes along too.
  folder.WriteJigsaw("Away");
  fs::rename(folder.Jigsaws() + "Away.ast", dir + "Away.ast");
  const std::vector<std::string> files = {dir + "harbour.jpg", dir + "notes.png",
                                          dir + "meadow.webp", dir + "Away.ast"};
  // Written with orientation 8, yet the stored jigsaw must come out with the gradient's own 150 x
  // 200.
  ASSERT_TRUE(WriteFileBytes(files[0], EncodeSample(test::SampleFormat::kJpeg,
                                                    test::MakeGradient(150, 200), turned))
                  .ok());
  ASSERT_TRUE(WriteFileBytes(files[1], Bytes(64, 'x')).ok());
  ASSERT_TRUE(WriteFileBytes(files[2],
                             EncodeSample(test::SampleFormat::kWebp, test::MakeNoise(240, 160, 5)))
                  .ok());
  MessageAnswers answers;
  BrowserSeen browser;
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&s.P->Main(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&s.P->Main(), &drop);
  ASSERT_TRUE(WaitFor([&] { return browser.Shown; })) << answers.Texts.size();
  // Of the four files, only the two pictures count toward "2 of 2"; the jigsaw is copied in, and
  // the text file appears once in the single summary.
  ASSERT_EQ(answers.Texts.size(), 1u) << "one summary, no dialog per picture";
  EXPECT_EQ(answers.Texts[0], "2 of 2 pictures were made into jigsaws.\n" + files[1] +
                                  ": neither a jigsaw nor a picture this program reads (it reads "
                                  "JPEG, PNG, BMP, GIF, TIFF, WebP, HEIC and AVIF)");
  // The first file dropped is the one offered, under a name with " (2)" added because harbour.ast
  // exists.
  EXPECT_EQ(browser.Name, "harbour (2).ast") << "the jigsaw already there is kept";
  auto turnedHeader = ReadJigsawHeader(folder.Jigsaws() + "harbour (2).ast");
  ASSERT_TRUE(turnedHeader);
  EXPECT_EQ(turnedHeader->Width, 150);
  EXPECT_EQ(turnedHeader->Height, 200);
  EXPECT_TRUE(ReadJigsawHeader(folder.Jigsaws() + "meadow.ast"));
  EXPECT_TRUE(ReadJigsawHeader(folder.Jigsaws() + "Away.ast")) << "the jigsaw joined the folder";
  EXPECT_FALSE(s.P->Progress().Showing());

  // One file that is neither a jigsaw, a saved game nor a picture says what is read.
  MessageAnswers single;
  // Dropped on its own, an unreadable file gets its own message, worded differently from the
  // summary line.
  s.P->Imports().OpenDroppedFiles({files[1]});
  ASSERT_EQ(single.Texts.size(), 1u);
  EXPECT_EQ(single.Texts[0], files[1] +
                                 ": not a jigsaw, a saved game or a picture this program reads "
                                 "(it reads pictures of the kinds JPEG, PNG, BMP, GIF, TIFF, "
                                 "WebP, HEIC and AVIF)");
}

// Both the site and the jiglist list beta before alpha, so beta is the first new jigsaw that is
// offered.
TEST(Imports, TheDownloadCommandOffersTheFirstJigsawFetched) {
  ProgramFolder folder;
  test::TestSite site;
  site.AddJigsaw("beta");
  site.AddJigsaw("alpha");
  fs::create_directories(folder.Dir() + "/thumb");
  ASSERT_TRUE(WriteFileBytes(folder.Dir() + "/thumb/jiglist.txt",
                             Bytes{'b', 'e', 't', 'a', '\n', 'a', 'l', 'p', 'h', 'a'}));
  // The settings file names the site to download from.
  const std::string ini = "[Site]\n   <MakerSite> " + site.Server->Address() + "\n";
  // The settings file names the local test site as the download source.
  ASSERT_TRUE(WriteFileBytes(folder.Dir() + "/orvik.ini", Bytes(ini.begin(), ini.end())));
  StartedProgram s(folder);
  s.Start();
  // The single Yes answers the question asked after the download, to open the first new jigsaw.
  MessageAnswers answers({MsgResult::kYes});
  BrowserSeen* browser = nullptr;
  // In the download window, all jigsaws are chosen, downloaded and the window is closed. A
  // BrowserSeen is then made on the heap so that it outlives this callback and catches the browser
  // that follows.
  WhenModal([&](QWidget* w) {
    ASSERT_EQ(w->objectName(), "F_DownloadOrvik");
    auto* window = static_cast<TF_DownloadOrvik*>(w);
    window->SetMode(DownloadMode::kAll);
    window->DownloadClicked();
    window->close();
    browser = new BrowserSeen;
  });
  s.P->Main().Action(Command::kFileDownload)->trigger();
  ASSERT_TRUE(WaitFor([&] { return browser != nullptr && browser->Shown; }));
  EXPECT_EQ(answers.Texts, std::vector<std::string>{"The download is complete.\n"
                                                    "Do you want to open the first new jigsaw?"});
  EXPECT_EQ(browser->Name, "beta.ast");
  EXPECT_TRUE(fs::exists(folder.Jigsaws() + "alpha.ast"));
  // Freed here, once the test has done with its fields.
  delete browser;
}

}  // namespace
}  // namespace orvik
