// orvik-fetch: downloads one jigsaw from the jigsaw site into a folder, as the download window
// does, without a window.
//
//   orvik-fetch SITE NAME FOLDER [--timeout SECONDS]
//
// Fetches SITE + "orvik/jigsaws_kesu/" + NAME + ".exe" (NAME trimmed and lower-cased as the
// site's list names it), unpacks it into FOLDER (made when missing) and prints each file it
// accepted. Any failure (an error page, no connection, a server that stops answering for
// SECONDS, 30 by default, a broken or hostile archive) prints the message the window would
// show and exits with status 2; nothing is left in FOLDER then.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    {"SITE NAME FOLDER [--timeout SECONDS]"},
    "Downloads one jigsaw from the jigsaw site SITE into FOLDER as the game's download window\n"
    "does, and prints each file it took. On any failure (an error page, no connection, a server\n"
    "that stops answering, a broken or hostile archive) it prints the window's message and exits\n"
    "with status 2, leaving no file in FOLDER.",
    {{"--timeout SECONDS", "how long the server may stay silent, 1 to 3600; 30 by default"}}};

// The messages come from the game's English language file; without it, from the fetch's own
// English texts.
void LoadMessages() {
  std::string ignored;
  LoadLanguage(FindProgramFile("language/english.lng"), &ignored);
}

// A folder of its own for the archive and the response header: two fetches at once do not
// share a file.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvik-fetch-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = AsFolder(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

int Fetch(const std::string& site, const std::string& name, const std::string& folder,
          int timeout) {
  const std::vector<std::string> names = ReadJigList(name);
  if (names.size() != 1 || !IsPlainJigsawName(names[0])) return Fail("not a jigsaw name: " + name);
  if (site.rfind("http://", 0) != 0 && site.rfind("https://", 0) != 0) {
    return Fail("not an http:// or https:// address: " + site);
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path target = fs::absolute(folder, ec);
  if (ec || !fs::is_directory(target)) return Fail("cannot make the folder " + folder);
  TempFolder temp;
  if (temp.Path().empty()) return Fail("cannot make a temporary folder");
  LoadMessages();

  TMyHttp client;
  if (!client.Ready()) return Fail(GetLangText(LangSection::kDownload, "MS_TcpNotInstalled"));
  client.LocalProgram = kLocalProgram;
  client.HeaderFile = temp.Path() + "_header.txt";
  client.StallSeconds = timeout;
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
    if (message.empty()) message = result.Url + ": " + client.FailureText();
    return Fail(WithLineBreaks(message));
  }
  for (const std::string& file : result.Accepted) std::printf("%s\n", file.c_str());
  return 0;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  if (orvik::AnsweredHelpOrVersion(argc, argv, orvik::kUsage)) return 0;
  const std::vector<std::string> args(argv + 1, argv + argc);
  int timeout = 30;
  if (args.size() == 5 && args[3] == "--timeout") {
    char* end = nullptr;
    errno = 0;
    const long t = std::strtol(args[4].c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || t < 1 || t > 3600)
      return orvik::Fail("not a timeout: " + args[4]);
    timeout = static_cast<int>(t);
  } else if (args.size() != 3) {
    return orvik::Fail("usage: orvik-fetch SITE NAME FOLDER [--timeout SECONDS]");
  }
  return orvik::Fetch(args[0], args[1], args[2], timeout);
}
