// orvik-fetch: downloads one jigsaw from the jigsaw site into a folder, as the download window
// does, without a window.
//
//   orvik-fetch SITE NAME FOLDER [--timeout SECONDS] [--deadline SECONDS]
//
// Fetches SITE + "orvik/jigsaws_kesu/" + NAME + ".exe" (NAME trimmed and lower-cased as the
// site's list names it), unpacks it into FOLDER (made when missing) and prints each file it
// accepted. Any failure (an error page, no connection, a server that stays silent or slower
// than 1 KB/s for the timeout, a fetch not done by the deadline, a broken or hostile archive)
// prints the message the window would show and exits with status 2; nothing is left in FOLDER
// then, and FOLDER itself is gone again when this run made it.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/fetch_jigsaw.h"
#include "lang/language.h"
#include "tool_files.h"
#include "tool_usage.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
  std::fprintf(stderr, "orvik-fetch: %s\n", message.c_str());
  return 2;
}

const ToolUsage kUsage{
    "orvik-fetch",
    {"SITE NAME FOLDER [--timeout SECONDS] [--deadline SECONDS]"},
    "Downloads one jigsaw from the jigsaw site SITE into FOLDER as the game's download window\n"
    "does, and prints each file it took. On any failure (an error page, no connection, a server\n"
    "that stops answering, a broken or hostile archive) it prints the window's message and exits\n"
    "with status 2, leaving no file in FOLDER.",
    {{"--timeout SECONDS",
      "how long the server may stay silent or slower than 1 KB/s, 1 to 3600; 30 by default"},
     {"--deadline SECONDS", "how long the whole fetch may take, 1 to 86400; 600 by default"}}};

// The messages come from the game's English language file; without it, from the fetch's own
// English texts.
void LoadMessages() {
  std::string ignored;
  LoadLanguage(FindProgramFile("language/english.lng"), &ignored);
}

// A folder of its own for the archive and the response header: two fetches at once do not
// share a file. Named as the game names its downloads, so that what a killed run left is
// removed by the next run or the next game.
class TempFolder {
 public:
  TempFolder() {
    const std::string temp = AsFolder(fs::temp_directory_path().string());
    RemoveStaleDownloads(temp);
    std::string pattern = temp + kDownloadPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = AsFolder(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The folders this run made for FOLDER, removed again (innermost first, only while empty)
// unless Keep is called.
class MadeFolders {
 public:
  explicit MadeFolders(const fs::path& folder) {
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      made_.push_back(p);
      if (p == p.parent_path()) break;
    }
  }
  ~MadeFolders() {
    std::error_code ec;
    for (const fs::path& p : made_) {
      if (!fs::is_directory(p, ec) || !fs::is_empty(p, ec) || !fs::remove(p, ec)) break;
    }
  }
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  void Keep() { made_.clear(); }

 private:
  std::vector<fs::path> made_;
};

struct Limits {
  int Timeout = 30;
  int Deadline = 600;
};

int Fetch(const std::string& site, const std::string& name, const std::string& folder,
          const Limits& limits) {
  const std::vector<std::string> names = ReadJigList(name);
  if (names.size() != 1 || !IsPlainJigsawName(names[0])) return Fail("not a jigsaw name: " + name);
  if (site.rfind("http://", 0) != 0 && site.rfind("https://", 0) != 0) {
    return Fail("not an http:// or https:// address: " + site);
  }
  std::error_code ec;
  const fs::path target = fs::absolute(folder, ec).lexically_normal();
  MadeFolders made(target);
  fs::create_directories(target, ec);
  if (ec || !fs::is_directory(target)) return Fail("cannot make the folder " + folder);
  TempFolder temp;
  if (temp.Path().empty()) return Fail("cannot make a temporary folder");
  LoadMessages();

  TMyHttp client;
  if (!client.Ready()) return Fail(GetLangText(LangSection::kDownload, "MS_TcpNotInstalled"));
  client.LocalProgram = kLocalProgram;
  client.HeaderFile = temp.Path() + "_header.txt";
  client.StallSeconds = limits.Timeout;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.Deadline);
  bool late = false;
  client.WhileWaiting = [&] {
    if (std::chrono::steady_clock::now() < deadline) return;
    late = true;
    client.Abort();
  };
  FetchRequest request;
  request.MakerSite = AsFolder(site);
  request.Name = names[0];
  request.TempDir = temp.Path();
  request.JigsawsDir = AsFolder(target.string());
  const FetchResult result = FetchJigsaw(client, request);
  if (result.What != FetchResult::Kind::kUnpacked) {
    std::string message = FetchMessage(result);
    if (message.empty() && result.What == FetchResult::Kind::kSilentPage) {
      message = result.Url + ": the site sent a web page, not the jigsaw";
    }
    if (late) {
      message = result.Url + ": not fetched within the deadline of " +
                std::to_string(limits.Deadline) + " seconds";
    }
    if (message.empty()) message = result.Url + ": " + client.FailureText();
    return Fail(WithLineBreaks(message));
  }
  made.Keep();
  for (const std::string& file : result.Accepted) std::printf("%s\n", file.c_str());
  return 0;
}

// A whole number of seconds from lowest to highest, or none.
std::optional<int> Seconds(const std::string& text, long lowest, long highest) {
  char* end = nullptr;
  errno = 0;
  const long t = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || *end != '\0' || t < lowest || t > highest) return {};
  return static_cast<int>(t);
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  if (orvik::AnsweredHelpOrVersion(argc, argv, orvik::kUsage)) return 0;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> positional;
  orvik::Limits limits;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool timeout = args[i] == "--timeout";
    if (!timeout && args[i] != "--deadline") {
      positional.push_back(args[i]);
      continue;
    }
    const std::optional<int> seconds =
        i + 1 < args.size() ? orvik::Seconds(args[i + 1], 1, timeout ? 3600 : 86400) : std::nullopt;
    if (!seconds) return orvik::Fail("not a number of seconds for " + args[i]);
    (timeout ? limits.Timeout : limits.Deadline) = *seconds;
    ++i;
  }
  if (positional.size() != 3) {
    return orvik::Fail(
        "usage: orvik-fetch SITE NAME FOLDER [--timeout SECONDS] [--deadline SECONDS]");
  }
  return orvik::Fetch(positional[0], positional[1], positional[2], limits);
}
