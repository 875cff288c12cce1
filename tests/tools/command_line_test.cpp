// The game and every tool answer --help and --version without doing anything else, refuse an
// unknown option with status 2, and their manual pages list exactly the options they answer
// with.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/file_names.h"
#include "support/run_tool.h"

namespace orvik {
namespace {

std::set<std::string> LongOptions(const std::string& text, const std::regex& option) {
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    found.insert("--" + (*it)[1].str());
  }
  return found;
}

std::string ReadPage(const std::string& page) {
  std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/data/man/" + page);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CommandLine, EveryProgramAnswersHelpAndVersionAndItsPageListsItsOptions) {
  struct Program {
    const char* Name;
    const char* Path;
    const char* Page;
  };
  const Program programs[] = {
      {"orvik-kesu", ORVIK_GAME_PATH, "orvik-kesu.6"},
      {"orvik-cut", ORVIK_CUT_PATH, "orvik-cut.1"},
      {"orvik-pack", ORVIK_PACK_PATH, "orvik-pack.1"},
      {"orvik-fetch", ORVIK_FETCH_PATH, "orvik-fetch.1"},
      {"orvik-site", ORVIK_SITE_PATH, "orvik-site.1"},
      {"orvik-shapes", ORVIK_SHAPES_PATH, "orvik-shapes.1"},
  };
  // In the help: "--name" after a space or a comma; in a page: "\-\-name", as troff writes it.
  const std::regex inHelp(R"re((?:^|[\s,])--([a-z][a-z-]*))re");
  const std::regex inPage(R"re(\\-\\-([a-z][a-z\\-]*[a-z]))re");
  for (const Program& p : programs) {
    SCOPED_TRACE(p.Name);
    // No display: the answers come before any window would.
    const auto help =
        test::RunTool("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(p.Path), "--help");
    ASSERT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind("Usage: ", 0), 0u) << help.Out;
    const auto version = test::RunTool(p.Path, "--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string(p.Name) + " " + kVersion + "\n");
    const auto unknown = test::RunTool(p.Path, "--no-such-option", true);
    EXPECT_EQ(unknown.Status, 2) << unknown.Out;

    std::set<std::string> page;
    for (std::string o : LongOptions(ReadPage(p.Page), inPage)) {
      std::erase(o, '\\');
      page.insert(o);
    }
    const std::set<std::string> answered = LongOptions(help.Out, inHelp);
    EXPECT_TRUE(answered.count("--help") && answered.count("--version"));
    EXPECT_EQ(page, answered) << "the manual page and --help name other options";
  }
  // The game's --help-all answers too, and the toolkit's own options pass through to it.
  const std::string game = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(ORVIK_GAME_PATH);
  const auto all = test::RunTool(game, "--help-all");
  EXPECT_EQ(all.Status, 0);
  EXPECT_EQ(all.Out.rfind("Usage: ", 0), 0u) << all.Out;
  const auto toolkit = test::RunTool(game, "-platform offscreen -reverse --version");
  EXPECT_EQ(toolkit.Status, 0);
  EXPECT_EQ(toolkit.Out, std::string("orvik-kesu ") + kVersion + "\n");
  // A tool's option value is never taken for a request.
  const auto value = test::RunTool(ORVIK_PACK_PATH, "in.png out.ast --info -v", true);
  EXPECT_EQ(value.Status, 2) << value.Out;
}

}  // namespace
}  // namespace orvik
