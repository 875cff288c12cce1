// The site tool builds a site that orvik-fetch downloads from; orvik-fetch says what failed.
#include <gtest/gtest.h>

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

std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

TEST(OrvikSite, BuildsASiteThatOrvikFetchDownloadsFrom) {
  test::TestSite fetchSite;  // only its folders: the site below is served by a server of its own
  const std::string dir = fetchSite.Root;
  ASSERT_TRUE(WriteFileBytes(dir + "/wide.bmp", EncodeBmp24(test::MakeGradient(900, 300))));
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
  const auto fetched = test::RunTool(
      ORVIK_FETCH_PATH, server.Address() + " ' Wide ONE ' " + Quoted(dir + "/mine"), true);
  ASSERT_EQ(fetched.Status, 0) << fetched.Out;
  EXPECT_EQ(fetched.Out, dir + "/mine/wide one.ast\n");
  auto header = ReadJigsawHeader(dir + "/mine/wide one.ast");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Width, 900);
  server.Stop();
}

TEST(OrvikFetch, FailuresExitWithTheWindowsMessage) {
  test::TestSite site;
  const std::string folder = Quoted(site.Root + "/out");
  RarEntry evil;
  evil.Name = "../evil.ast";
  evil.Data = test::TestSite::JigsawBytes();
  site.AddArchive("evil", WriteStoredRar({evil}));
  site.AddArchive("garbage", Bytes{'R', 'a', 'r', '!', 0x1A, 7, 0, 1, 2, 3});
  site::Answer silent;
  silent.How = site::Answer::Kind::kSilent;
  site.Answer(test::TestSite::ArchivePath("silent"), silent);
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {site.Server->Address() + " missing " + folder,
       "orvik-fetch: The file \"" + site.Server->Address() +
           "orvik/jigsaws_kesu/missing.exe\" was not found on the server.\n"},
      {site.Server->Address() + " evil " + folder, "orvik-fetch: RARProcessFile error - 16\n"},
      {site.Server->Address() + " garbage " + folder,
       "orvik-fetch: RARReadHeader error - File header broken\n"},
      {"http://127.0.0.1:1/ fig " + folder, "orvik-fetch: The connection failed.\n"},
      {site.Server->Address() + " silent " + folder + " --timeout 2",
       "orvik-fetch: The connection failed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto start = std::chrono::steady_clock::now();
    const auto r = test::RunTool(ORVIK_FETCH_PATH, c.args, true);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, c.message);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
  EXPECT_TRUE(fs::is_empty(site.Root + "/out"));
  EXPECT_FALSE(fs::exists(site.Root + "/evil.ast"));
}

}  // namespace
}  // namespace orvik
