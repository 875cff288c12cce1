// The site tool builds a site that orvik-fetch downloads from; orvik-fetch says what failed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "image/bmp_codec.h"
#include "jigsaws/rar_store.h"
#include "jigsaws/test_site.h"
#include "support/run_tool.h"
#include "support/test_images.h"

namespace orvik {
namespace {
namespace fs = std::filesystem;

// RunTool's command goes through a shell; the quotes keep names with spaces, such as "wide one",
// as one argument.
std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

TEST(OrvikSite, BuildsASiteThatOrvikFetchDownloadsFrom) {
  test::TestSite fetchSite;  // only its folders: the site below is served by a server of its own
  const std::string dir = fetchSite.Root;
  ASSERT_TRUE(WriteFileBytes(dir + "/wide.bmp", EncodeBmp24(test::MakeGradient(900, 300))));
  // The second entry names a picture that does not exist, so only the first is built and listed in
  // jiglist.txt.
  std::ofstream(dir + "/list.txt") << "# a comment\n"
                                   << "wide one|" << dir << "/wide.bmp|A wide picture|Me, CC0\n"
                                   << "gone|" << dir << "/missing.bmp|Missing|Me\n";
  const std::string siteDir = dir + "/built";
  const auto built =
      test::RunTool(ORVIK_SITE_PATH, "build " + Quoted(dir + "/list.txt") + " " + Quoted(siteDir));
  ASSERT_EQ(built.Status, 0) << built.Out;
  // The list names only what was built; the thumbnail fits its cell.
  auto list = ReadFileBytes(siteDir + "/thumb/jiglist.txt");
  ASSERT_TRUE(list);
  EXPECT_EQ(std::string(list->begin(), list->end()), "wide one\n");
  EXPECT_TRUE(fs::exists(siteDir + "/thumb/wide one.jpg"));

  site::Server server(siteDir);
  ASSERT_TRUE(server.Start());
  // The requested name has spaces around it and other capitals, yet it finds "wide one" and is
  // saved under the site's spelling of it.
  const auto fetched = test::RunTool(
      ORVIK_FETCH_PATH, server.Address() + " ' Wide ONE ' " + Quoted(dir + "/mine"), true);
  ASSERT_EQ(fetched.Status, 0) << fetched.Out;
  EXPECT_EQ(fetched.Out, dir + "/mine/wide one.ast\n");
  auto header = ReadJigsawHeader(dir + "/mine/wide one.ast");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Width, 900);
  server.Stop();
}

// A pid no process has: one of a child that ended.
int DeadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(OrvikFetch, FailuresExitWithTheWindowsMessageAndLeaveNothing) {
  test::TestSite site;
  const std::string folder = Quoted(site.Root + "/out");
  const std::string address = site.Server->Address();
  const auto url = [&](const std::string& name) {
    return address + "orvik/jigsaws_kesu/" + name + ".exe";
  };
  RarEntry evil;
  // A name that climbs one folder up; the run must fail, and the last check makes sure no evil.ast
  // appeared beside the out folder.
  evil.Name = "../evil.ast";
  evil.Data = test::TestSite::JigsawBytes();
  site.AddArchive("evil", WriteStoredRar({evil}));
  // Starts like a RAR signature but the header after it is broken.
  site.AddArchive("garbage", Bytes{'R', 'a', 'r', '!', 0x1A, 7, 0, 1, 2, 3});
  // 300 entries, past the 256-file limit the expected message names.
  std::vector<RarEntry> crowd(300);
  for (size_t i = 0; i < crowd.size(); ++i) crowd[i].Name = "e" + std::to_string(i);
  site.AddArchive("crowd", WriteStoredRar(crowd));
  site::Answer silent;
  silent.How = site::Answer::Kind::kSilent;
  site.Answer(test::TestSite::ArchivePath("silent"), silent);
  site::Answer trickle;
  trickle.How = site::Answer::Kind::kEndless;
  trickle.BytesPerSecond = 5;
  site.Answer(test::TestSite::ArchivePath("trickle"), trickle);
  site::Answer huge;
  // 300 << 20 bytes is 300 MB declared, past the 256 MB limit.
  huge.DeclaredLength = int64_t{300} << 20;
  site.Answer(test::TestSite::ArchivePath("huge"), huge);
  // What a killed run left in the temporary folder.
  setenv("TMPDIR", site.TempDir.c_str(), 1);
  // A file and a folder named as a download of that dead pid would have named them; the final
  // emptiness check expects the fetch runs to remove both.
  const std::string stale = site.TempDir + "orvik-download-" + std::to_string(DeadPid());
  ASSERT_TRUE(WriteFileBytes(stale + "-fig.exe", Bytes{1}));
  fs::create_directories(stale + "-Ab12Cd");
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {address + " missing " + folder,
       "orvik-fetch: The file \"" + url("missing") + "\" was not found on the server.\n"},
      {address + " evil " + folder, "orvik-fetch: RARProcessFile error - 16\n"},
      {address + " garbage " + folder, "orvik-fetch: RARReadHeader error - File header broken\n"},
      {address + " crowd " + folder,
       "orvik-fetch: The archive holds more than 256 files: no jigsaw needs that many. Nothing "
       "was unpacked.\n"},
      {"http://127.0.0.1:1/ fig " + folder, "orvik-fetch: The connection failed.\n"},
      {address + " silent " + folder + " --timeout 2", "orvik-fetch: The connection failed.\n"},
      {address + " trickle " + folder + " --timeout 2", "orvik-fetch: The connection failed.\n"},
      {address + " silent " + folder + " --deadline 2 --timeout 60",
       "orvik-fetch: " + url("silent") + ": not fetched within the deadline of 2 seconds\n"},
      {address + " huge " + folder,
       "orvik-fetch: The file \"" + url("huge") +
           "\" is larger than 256 MB: no jigsaw is that large. It was not kept.\n"},
      {address + " fig " + folder + " --deadline 0",
       "orvik-fetch: not a number of seconds for --deadline\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto start = std::chrono::steady_clock::now();
    const auto r = test::RunTool(ORVIK_FETCH_PATH, c.args, true);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, c.message);
    // Each failure must come within 20 seconds, so --timeout and --deadline really bound a silent
    // or trickling server.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The folder this run made for the jigsaws goes again.
    EXPECT_FALSE(fs::exists(site.Root + "/out"));
  }
  // TMPDIR is restored before checking, so later tests do not use the test site's temporary
  // folder.
  unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(site.TempDir));
  EXPECT_FALSE(fs::exists(site.Root + "/evil.ast"));
}

}  // namespace
}  // namespace orvik
