// The download window against a site served by the test.
#include "browser/download_window.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "browser/browser.h"
#include "browser/browser_fixture.h"
#include "core/file_bytes.h"
#include "jigsaws/test_site.h"
#include "lang/language.h"
#include "platform/message_box.h"

namespace orvik {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class DownloadWindow : public ::testing::Test {
 protected:
  DownloadWindow() {
    std::string message;
    EXPECT_TRUE(LoadLanguage(ORVIK_SOURCE_DIR "/data/language/english.lng", &message));
    SetMessageBoxHandler([this](const std::string& text, MsgIcon, MsgButtons) {
      Messages.push_back(text);
      return Answer;
    });
    names_.JigsawsDir = site_.JigsawsDir;
    names_.TempDir = site_.TempDir;
    names_.ThumbDir = site_.ThumbDir;
    names_.HeaderFile = site_.HeaderFile;
    names_.ThumbFile = site_.Root + "/_thumb.jpg";
    names_.JigListFile = site_.Root + "/_jigsaws.txt";
    names_.MakerSite = site_.Server->Address();
  }
  ~DownloadWindow() override { SetMessageBoxHandler({}); }

  // Opens a fresh window on the current FileNames, so any change to names_ must come before this
  // call. StallSeconds is set to 5 here; the stop and close tests expect a return within 3
  // seconds, under this limit.
  std::unique_ptr<TF_DownloadOrvik> Open() {
    auto window = std::make_unique<TF_DownloadOrvik>(names_);
    window->Client()->StallSeconds = 5;
    window->show();
    return window;
  }
  // One flag per listed item, in list order, read from ItemPresent.
  std::vector<bool> Marks(const TF_DownloadOrvik& w) const {
    std::vector<bool> marks;
    for (int i = 0; i < w.ItemCount(); ++i) marks.push_back(w.ItemPresent(i));
    return marks;
  }
  // Puts a jigsaw straight into the jigsaws folder as "<name>.ast", as if already fetched. The
  // name is appended without a separator, so JigsawsDir must end in one.
  void AddPresent(const std::string& name) {
    ASSERT_TRUE(WriteFileBytes(site_.JigsawsDir + name + ".ast", test::TestSite::JigsawBytes()));
  }

  test::TestSite site_;
  FileNames names_;
  // Every text passed to the message box, in the order shown.
  std::vector<std::string> Messages;
  // The reply the fake message box gives. A test can change it between clicks to steer the
  // window's next question.
  MsgResult Answer = MsgResult::kOk;
};

// Five list lines become three items. "  Yellow Flower \r\n" is trimmed and lower-cased to "yellow
// flower", the empty line is dropped, "NUTHATCH" becomes item 1, and "../evil" is not listed.
TEST_F(DownloadWindow, ListsTheNamesAndTicksThosePresent) {
  site_.WriteList("  Yellow Flower \r\n\r\nNUTHATCH\nwater drop\n../evil\n");
  AddPresent("Nuthatch");  // letter case aside, the jigsaw is there
  auto window = Open();
  ASSERT_EQ(window->ItemCount(), 3);
  EXPECT_EQ(window->ItemName(0), "yellow flower");
  EXPECT_EQ(window->ItemName(2), "water drop");
  EXPECT_EQ(Marks(*window), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(Messages.empty());

  // Nothing new when everything is present.
  AddPresent("yellow flower");
  AddPresent("water drop");
  window->hide();
  window->show();  // the marks are refreshed at every showing
  window->SetMode(DownloadMode::kNew);
  // With all three present, the New mode only reports and sends no request.
  window->DownloadClicked();
  EXPECT_EQ(Messages, std::vector<std::string>{"You already have every jigsaw of the list."});
  // The selected jigsaw is present: Cancel on the question fetches nothing.
  Messages.clear();
  Answer = MsgResult::kCancel;
  window->SetMode(DownloadMode::kSelected);
  window->DownloadClicked();
  ASSERT_EQ(Messages.size(), 1u);
  // rfind at position 0 checks only that the text starts with this; the rest of the question is
  // not compared.
  EXPECT_EQ(Messages[0].rfind("\"yellow flower\" already exists.", 0), 0u) << Messages[0];
  // No request was sent at any point in this test.
  EXPECT_TRUE(site_.Server->Requests().empty());
}

// In All mode a 404 ends the loop. "last" exists on the server but is never asked for, while
// "first" stays fetched.
TEST_F(DownloadWindow, A404InTheMiddleOfAllJigsawsStopsTheLoop) {
  site_.WriteList("first\nmissing\nlast\n");
  site_.AddJigsaw("first");
  site_.AddJigsaw("last");
  auto window = Open();
  window->SetMode(DownloadMode::kAll);
  window->DownloadClicked();
  EXPECT_EQ(Messages, std::vector<std::string>{"The file \"" + site_.Server->Address() +
                                               "orvik/jigsaws_kesu/missing.exe\" was not found "
                                               "on the server."});
  EXPECT_EQ(Marks(*window), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(site_.RequestedPaths(), (std::vector<std::string>{"/orvik/jigsaws_kesu/first.exe",
                                                              "/orvik/jigsaws_kesu/missing.exe"}));
  EXPECT_EQ(window->FirstDownloaded, site_.JigsawsDir + "first.exe");
  // The failed transfer leaves nothing behind in the temp folder.
  EXPECT_TRUE(fs::is_empty(site_.TempDir));
  // New jigsaws then fetches only the last one.
  site_.WriteList("first\nlast\n");
  Messages.clear();
  // A new window reads the rewritten list, so only "first" and "last" are listed.
  auto again = Open();
  again->SetMode(DownloadMode::kNew);
  again->DownloadClicked();
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(Marks(*again), (std::vector<bool>{true, true}));
  // The earlier requests remain in the log, so only the last entry shows what this run fetched.
  EXPECT_EQ(site_.RequestedPaths().back(), "/orvik/jigsaws_kesu/last.exe");
}

// Port 1 refuses the connection. Unlike a 404, a failed connection does not end All mode, so each
// of the two jigsaws gets its own message.
TEST_F(DownloadWindow, NoSiteSaysSoForEachJigsawAndWritesNothing) {
  site_.WriteList("one\ntwo\n");
  names_.MakerSite = "http://127.0.0.1:1/";
  auto window = Open();
  window->SetMode(DownloadMode::kAll);
  window->DownloadClicked();
  EXPECT_EQ(Messages,
            (std::vector<std::string>{"The connection failed.", "The connection failed."}));
  EXPECT_TRUE(fs::is_empty(site_.JigsawsDir));
  EXPECT_TRUE(fs::is_empty(site_.TempDir));
  EXPECT_TRUE(window->FirstDownloaded.empty());
}

// The server never answers, so DownloadClicked waits in its own event loop. The 300 ms timers can
// only fire inside that wait.
TEST_F(DownloadWindow, StopAndCloseCutATransferTheServerNeverAnswers) {
  site_.WriteList("silent\n");
  site::Answer silent;
  silent.How = site::Answer::Kind::kSilent;
  site_.Answer(test::TestSite::ArchivePath("silent"), silent);
  auto window = Open();
  auto* stop = window->findChild<QPushButton*>("B_Stop");
  auto* download = window->findChild<QPushButton*>("B_Download");
  QTimer::singleShot(300, window.get(), [&] {
    EXPECT_TRUE(stop->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    // Until the stopped download has left, another cannot start inside it.
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(download->isEnabled());
    // A second click while the stop is pending must not send another request; the count stays at
    // one.
    window->DownloadClicked();
    EXPECT_EQ(site_.Server->Requests().size(), 1u);
  });
  auto start = Clock::now();
  window->DownloadClicked();
  // Under 3 seconds, against a StallSeconds of 5, the return comes from the Stop click and not
  // from the stall limit.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_TRUE(download->isEnabled());

  // The same transfer again, cut this time by closing the window.
  QTimer::singleShot(300, window.get(), [&] { window->close(); });
  start = Clock::now();
  window->DownloadClicked();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(Messages.empty());
  EXPECT_TRUE(fs::is_empty(site_.TempDir));
}

// Forty units of slow archive keep the unpacking going long enough for the close to land in the
// middle of it.
TEST_F(DownloadWindow, ClosingWhileAnArchiveUnpacksStopsItWithNothingMovedIn) {
  site_.WriteList("big\n");
  site_.AddArchive("big", test::TestSite::SlowArchive(40));
  auto window = Open();
  // Raised so the slow reads do not hit the stall limit before the unpacking starts.
  window->Client()->StallSeconds = 30;  // the test server reads the archive slowly
  // The window closes as soon as the unpacking's own folder appears beside the jigsaws.
  QTimer watch;
  Clock::time_point closed;
  // With a zero interval the timer runs on each pass of the download's event loop, scanning the
  // jigsaws folder for an entry named ".unpack-...".
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (const auto& e : fs::directory_iterator(site_.JigsawsDir)) {
      // The visibility check makes the window close once, and stamps closed only at that first
      // close.
      if (e.path().filename().string().rfind(".unpack-", 0) == 0 && window->isVisible()) {
        closed = Clock::now();
        window->close();
      }
    }
  });
  watch.start(0);
  window->DownloadClicked();
  watch.stop();
  // closed stays at its default value if no unpack folder was ever seen; then the rest of the test
  // proves nothing.
  ASSERT_NE(closed, Clock::time_point());
  EXPECT_LT(Clock::now() - closed, std::chrono::seconds(3));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(Messages.empty());
  // Both the unpack folder and any jigsaw it held are gone from the jigsaws folder.
  EXPECT_TRUE(fs::is_empty(site_.JigsawsDir));
  EXPECT_TRUE(fs::is_empty(site_.TempDir));
}

TEST_F(DownloadWindow, AnAnswerTooLargeIsReportedAndTheNextJigsawStillComes) {
  site_.WriteList("huge\nfig\n");
  site::Answer huge;
  // 300 << 20 is 314,572,800 bytes, that is 300 MB, above the 256 MB limit named in the message.
  huge.DeclaredLength = int64_t{300} << 20;
  site_.Answer(test::TestSite::ArchivePath("huge"), huge);
  site_.AddJigsaw("fig");
  auto window = Open();
  window->SetMode(DownloadMode::kAll);
  window->DownloadClicked();
  EXPECT_EQ(
      Messages,
      (std::vector<std::string>{"The file \"" + site_.Server->Address() +
                                "orvik/jigsaws_kesu/huge.exe\" is larger than 256 MB: no jigsaw is "
                                "that large. It was not kept."}));
  // Unlike a 404, the oversized answer does not end the loop, so "fig" is still fetched.
  EXPECT_EQ(Marks(*window), (std::vector<bool>{false, true}));
  EXPECT_TRUE(fs::is_empty(site_.TempDir));
}

// "aardvark.ast" is already present before the download. Even so, the browser selects "alpha", the
// first jigsaw fetched.
TEST_F(DownloadWindow, TheBrowserPreselectsTheFirstJigsawFetched) {
  site_.WriteList("alpha\nbeta\n");
  site_.AddJigsaw("alpha");
  site_.AddJigsaw("beta");
  AddPresent("aardvark");
  auto window = Open();
  window->hide();
  ProgramFlags flags;
  TF_DirViewOrvik browser(names_, flags);
  // Stands in for the download dialog. It runs a whole All download and hands back the path of the
  // first file fetched.
  browser.ShowDownload = [&] {
    window->show();
    window->SetMode(DownloadMode::kAll);
    window->DownloadClicked();
    window->close();
    return window->FirstDownloaded;
  };
  browser.BrowserMode = BrowserModes::kOpen;
  browser.show();
  // In Open mode the extra button is shown, and it is the one that calls ShowDownload.
  auto* extra = test::Part<QPushButton>(browser, "B_Extra");
  ASSERT_TRUE(extra->isVisible());
  QTest::mouseClick(extra, Qt::LeftButton);
  auto* list = test::Part<QListWidget>(browser, "LV_Jigs");
  ASSERT_NE(list->currentItem(), nullptr);
  EXPECT_EQ(list->currentItem()->text(), "alpha");
  // The name field shows the selected jigsaw with the .ast suffix, and OK is enabled for it.
  EXPECT_EQ(test::Part<QLineEdit>(browser, "E_FileName")->text(), "alpha.ast");
  EXPECT_TRUE(test::Part<QPushButton>(browser, "B_Ok")->isEnabled());
}

}  // namespace
}  // namespace orvik
