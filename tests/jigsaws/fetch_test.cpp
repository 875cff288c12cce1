/*
 * Runs FetchJigsaw end to end against a local test site. It covers a successful fetch and unpack,
 * error pages, broken, oversized and stalled transfers, a header file that cannot be written, and
 * a stop during unpacking. The fixture loads the English texts so FetchMessage gives readable
 * messages, and points the client at the site's header file. It also appends a word to events_
 * from each connection callback so their order can be compared as one string. Nearly every test
 * ends by checking that no files were left in the jigsaws folder or the temporary folder.
 */
#include "jigsaws/fetch_jigsaw.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/file_bytes.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/test_site.h"
#include "lang/language.h"
#include "site/site_server.h"

namespace orvik {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Fetch : public ::testing::Test {
 protected:
  Fetch() {
    std::string message;
    // The expected messages below are the English texts, so this file must load.
    EXPECT_TRUE(LoadLanguage(ORVIK_SOURCE_DIR "/data/language/english.lng", &message));
    client_.LocalProgram = kLocalProgram;
    client_.HeaderFile = site_.HeaderFile;
    // A short stall time keeps the tests with silent servers quick.
    client_.StallSeconds = 2;
    client_.OnConnect = [this] { events_ += "connect "; };
    client_.OnDisconnect = [this] { events_ += "disconnect "; };
    client_.OnSuccess = [this] { events_ += "success "; };
    client_.OnConnectionFailed = [this] { events_ += "failed "; };
  }
  // Archives land in the site's temporary folder, so an empty folder means the archive and any
  // unpacking leftovers were removed.
  bool TempFolderEmpty() const { return fs::is_empty(site_.TempDir); }

  test::TestSite site_;
  TMyHttp client_;
  std::string events_;
};

TEST_F(Fetch, OneJigsawIsFetchedUnpackedAndItsArchiveDeleted) {
  site_.AddJigsaw("yellow flower");
  int64_t lastReceived = 0, lastExpected = 0;
  // The last progress report must show every expected byte received.
  client_.OnPacketRecvd = [&](int64_t received, int64_t expected) {
    lastReceived = received;
    lastExpected = expected;
  };
  const FetchResult r = FetchJigsaw(client_, site_.Request("yellow flower"));
  EXPECT_EQ(r.What, FetchResult::Kind::kUnpacked) << r.PlainMessage;
  EXPECT_EQ(r.Accepted, std::vector<std::string>{site_.JigsawsDir + "yellow flower.ast"});
  EXPECT_TRUE(JigsawPresent(site_.JigsawsDir, "yellow flower"));
  EXPECT_TRUE(TempFolderEmpty());
  // Success is reported before the disconnect.
  EXPECT_EQ(events_, "connect success disconnect ");
  EXPECT_GT(lastReceived, 0);
  EXPECT_EQ(lastReceived, lastExpected);
  // The request as it goes on the wire, and the response header kept in its file.
  const std::vector<std::string> requests = site_.Server->Requests();
  ASSERT_EQ(requests.size(), 1u);
  // rfind at position 0 checks the prefix: HTTP/1.0 and the space escaped as "%20".
  EXPECT_EQ(requests[0].rfind("GET /orvik/jigsaws_kesu/yellow%20flower.exe HTTP/1.0\r\n", 0), 0u)
      << requests[0];
  EXPECT_NE(requests[0].find("\r\nFrom: zi601_vizevudi\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nHost: 127.0.0.1:"), std::string::npos);
  auto header = ReadFileBytes(site_.HeaderFile);
  ASSERT_TRUE(header);
  // The header file holds the raw status line of the response.
  EXPECT_EQ(std::string(header->begin(), header->begin() + 15), "HTTP/1.0 200 OK");
}

TEST_F(Fetch, ErrorAnswersAreReportedAndNothingIsUnpacked) {
  // Three answers: a page with status 200 and no title, a plain 500 body, and a titled 503 page.
  site::Answer noTitle;
  noTitle.Status = 200;
  noTitle.Body = "<html><body>maintenance</body></html>";
  site_.Answer(test::TestSite::ArchivePath("quiet"), noTitle);
  site::Answer plain500;
  plain500.Status = 500;
  plain500.Body = "oops";
  site_.Answer(test::TestSite::ArchivePath("broken"), plain500);
  site::Answer titled;
  titled.Status = 503;
  titled.Body = "<HTML><HEAD><TITLE>503 Come back later</TITLE></HEAD></HTML>";
  site_.Answer(test::TestSite::ArchivePath("busy"), titled);

  // No answer is set for "missing", and the expected message is the not-found text built from the
  // server address and archive path.
  FetchResult r = FetchJigsaw(client_, site_.Request("missing"));
  EXPECT_EQ(r.What, FetchResult::Kind::kErrorPage);
  EXPECT_EQ(FetchMessage(r), "The file \"" + site_.Server->Address() +
                                 "orvik/jigsaws_kesu/missing.exe\" was not found on the server.");
  r = FetchJigsaw(client_, site_.Request("busy"));
  EXPECT_EQ(FetchMessage(r), "503 Come back later");
  // An answer with an error status but no page still says what the server said.
  r = FetchJigsaw(client_, site_.Request("broken"));
  EXPECT_EQ(r.What, FetchResult::Kind::kErrorPage);
  // Without a page, the status code and its reason phrase make up the message.
  EXPECT_EQ(FetchMessage(r), "500 Internal Server Error");
  // A page without a title is neither unpacked nor reported.
  r = FetchJigsaw(client_, site_.Request("quiet"));
  // A page without a title yields an empty message, so nothing is shown to the user.
  EXPECT_EQ(r.What, FetchResult::Kind::kSilentPage);
  EXPECT_EQ(FetchMessage(r), "");
  EXPECT_TRUE(fs::is_empty(site_.JigsawsDir));
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(Fetch, BrokenTransfersFailWithoutLeavingFiles) {
  site_.AddJigsaw("fig");
  site::Answer cut;
  cut.How = site::Answer::Kind::kCutShort;
  cut.Body = std::string(100000, 'x');
  site_.Answer(test::TestSite::ArchivePath("cut"), cut);
  site::Answer silent;
  silent.How = site::Answer::Kind::kSilent;
  site_.Answer(test::TestSite::ArchivePath("silent"), silent);

  // A body cut short ends as a failed connection, not as a bad archive.
  FetchResult r = FetchJigsaw(client_, site_.Request("cut"));
  EXPECT_EQ(r.What, FetchResult::Kind::kNoConnection);
  EXPECT_EQ(FetchMessage(r), "The connection failed.");

  // A server that never answers fails after the stall time.
  auto start = Clock::now();
  r = FetchJigsaw(client_, site_.Request("silent"));
  EXPECT_EQ(r.What, FetchResult::Kind::kNoConnection);
  // With a 2-second stall time, the wait ends well under 10 seconds.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));

  // Stop cuts the wait at once.
  client_.StallSeconds = 60;
  start = Clock::now();
  client_.WhileWaiting = [&] {
    // WhileWaiting is called repeatedly during the wait; after 300 ms it stops the transfer.
    if (Clock::now() - start > std::chrono::milliseconds(300)) client_.Abort();
  };
  r = FetchJigsaw(client_, site_.Request("silent"));
  EXPECT_EQ(r.What, FetchResult::Kind::kStopped);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  // Cleared so that later fetches are not stopped.
  client_.WhileWaiting = nullptr;

  // Nobody listening, and a name that does not resolve.
  FetchRequest closed = site_.Request("fig");
  // Nothing listens on port 1 of the loopback address, so the connection is refused.
  closed.MakerSite = "http://127.0.0.1:1/";
  r = FetchJigsaw(client_, closed);
  EXPECT_EQ(FetchMessage(r), "The connection failed.");
  FetchRequest unknown = site_.Request("fig");
  // The ".invalid" top-level name is reserved and never resolves.
  unknown.MakerSite = "http://no-such-site.invalid/";
  r = FetchJigsaw(client_, unknown);
  // An unresolvable host has its own outcome and message, unlike a refused connection.
  EXPECT_EQ(r.Transfer, TMyHttp::Outcome::kInvalidHost);
  EXPECT_EQ(FetchMessage(r), "Cannot connect to the jigsaw site.");

  EXPECT_TRUE(fs::is_empty(site_.JigsawsDir));
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(Fetch, AnAnswerTooLargeOrTooSlowEndsWithNothingKept) {
  // The limit is 1 MB; "endless" passes it while streaming, and "declared" announces 2 MB though
  // its body is small.
  client_.MaxBodyBytes = 1 << 20;
  site::Answer endless;
  endless.How = site::Answer::Kind::kEndless;
  site_.Answer(test::TestSite::ArchivePath("endless"), endless);
  site::Answer declared;
  declared.Body = "small";
  declared.DeclaredLength = int64_t{2} << 20;
  site_.Answer(test::TestSite::ArchivePath("declared"), declared);
  site::Answer trickle;
  trickle.How = site::Answer::Kind::kEndless;
  trickle.BytesPerSecond = 5;
  site_.Answer(test::TestSite::ArchivePath("trickle"), trickle);

  for (const char* name : {"endless", "declared"}) {
    SCOPED_TRACE(name);
    const FetchResult r = FetchJigsaw(client_, site_.Request(name));
    EXPECT_EQ(r.What, FetchResult::Kind::kTooLarge);
    // The message quotes the URL that was fetched.
    EXPECT_EQ(FetchMessage(r), "The file \"" + r.Url +
                                   "\" is larger than 1 MB: no jigsaw is that large. It was not "
                                   "kept.");
    EXPECT_TRUE(TempFolderEmpty());
  }
  // A few bytes a second is as good as silence: it fails after the stall time, not hours.
  client_.StallSeconds = 1;
  const auto start = Clock::now();
  const FetchResult r = FetchJigsaw(client_, site_.Request("trickle"));
  EXPECT_EQ(r.What, FetchResult::Kind::kNoConnection);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(TempFolderEmpty());
  EXPECT_TRUE(fs::is_empty(site_.JigsawsDir));
}

TEST_F(Fetch, AHeaderFileThatCannotBeWrittenIsNamed) {
  site_.AddJigsaw("fig");
  // One that cannot be made, and one whose bytes land only when the transfer ends: a full disk,
  // through a link of the test's own so that nothing outside it is touched.
  const std::string full = site_.Root + "/full_header.txt";
  std::error_code ec;
  // Writes to /dev/full fail for lack of space; the error code is ignored, and that case is
  // skipped when the device is absent.
  fs::create_symlink("/dev/full", full, ec);
  // One header path lies in a folder that does not exist, and one fails only when its bytes are
  // written.
  for (const std::string& header : {site_.Root + "/no such folder/_header.txt", full}) {
    SCOPED_TRACE(header);
    if (header == full && !fs::exists("/dev/full")) continue;
    client_.HeaderFile = header;
    const FetchResult r = FetchJigsaw(client_, site_.Request("fig"));
    EXPECT_EQ(r.What, FetchResult::Kind::kFileFailed);
    // The message names the header path that failed.
    EXPECT_EQ(FetchMessage(r), "Cannot write " + header);
    EXPECT_TRUE(fs::is_empty(site_.JigsawsDir));
  }
}

TEST_F(Fetch, StopWhileTheArchiveUnpacksEndsItWithNothingMovedIn) {
  site_.AddArchive("big", test::TestSite::SlowArchive(40));
  // The long stall time keeps the slow answer from counting as a stall.
  client_.StallSeconds = 30;  // the test server reads the archive slowly before it answers
  bool transferred = false;
  // Replacing OnSuccess marks the point where the transfer is done and unpacking begins.
  client_.OnSuccess = [&] { transferred = true; };
  int waits = 0;
  client_.WhileWaiting = [&] {
    // The transfer is done: the unpacking runs now, and this is its waiting.
    if (transferred && ++waits == 2) client_.Abort();
  };
  const FetchResult r = FetchJigsaw(client_, site_.Request("big"));
  EXPECT_EQ(r.What, FetchResult::Kind::kStopped);
  // A stop gives an empty message.
  EXPECT_EQ(FetchMessage(r), "");
  EXPECT_GE(waits, 2);  // it goes on being called until the unpacking has seen the stop
  EXPECT_TRUE(fs::is_empty(site_.JigsawsDir));
  EXPECT_TRUE(TempFolderEmpty());
}

}  // namespace
}  // namespace orvik
