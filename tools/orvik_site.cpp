// orvik-site: builds the jigsaw site that the download window fetches from, and serves it.
//
//   orvik-site build LIST SITE_DIR
//   orvik-site serve SITE_DIR [--port N] [--ini ORVIK_INI] [--rate KB]
//
// LIST has one jigsaw a line, "name|photograph|title|author and licence" ('#' starts a
// comment). build packs each photograph into a jigsaw file (at most 1600 x 1200), wraps it in
// a stored RAR archive SITE_DIR/orvik/jigsaws_kesu/NAME.exe, and writes its 180 x 135
// thumbnail and the list file into SITE_DIR/thumb/ (the folder the game ships as its own
// thumb/). A photograph that is missing is left out with a warning.
//
// serve answers GET requests for the folder's files on 127.0.0.1 (the port the system picks
// unless given), prints the site's address and, with --ini, writes it into the game's settings
// file as the site to download from. --rate sends at about KB kilobytes a second, to watch a
// download on one machine. It serves until it is stopped.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "formats/settings.h"
#include "image/jpeg_codec.h"
#include "image/picture_file.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/jigsaw_pack.h"
#include "jigsaws/rar_store.h"
#include "site/site_server.h"
#include "tool_usage.h"

namespace orvik {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "orvik-site: %s\n", message.c_str());
  return 2;
}

const ToolUsage kUsage{
    "orvik-site",
    {"build LIST SITE_DIR", "serve SITE_DIR [--port N] [--ini ORVIK_INI] [--rate KB]"},
    "build makes a jigsaw site from LIST (one jigsaw a line: name|photograph|title|author and\n"
    "licence): a stored RAR archive per jigsaw, its thumbnail and the site's list. serve answers\n"
    "the site's files on 127.0.0.1 until it is stopped.",
    {{"--port N", "the port to serve on; one the system picks by default"},
     {"--ini ORVIK_INI", "sets the game's settings file to download from this site"},
     {"--rate KB", "sends at about KB kilobytes a second, to watch a download"}}};

std::vector<std::string> SplitBars(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
  return fields;
}

int Build(const std::string& listPath, const std::string& siteDir) {
  std::ifstream list(listPath);
  if (!list) return Fail("cannot read " + listPath);
  namespace fs = std::filesystem;
  const std::string archives = siteDir + "/" + kArchiveFolder;
  const std::string thumbs = siteDir + "/thumb/";
  std::error_code ec;
  fs::create_directories(archives, ec);
  fs::create_directories(thumbs, ec);
  if (ec) return Fail("cannot make " + siteDir + ": " + ec.message());
  std::string names;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = SplitBars(line);
    if (f.size() != 4 || !IsPlainJigsawName(f[0]) || ReadJigList(f[0]) != std::vector{f[0]}) {
      return Fail("not a list line: " + line);
    }
    const std::string& name = f[0];
    const std::string archive = archives + name + kArchiveExt;
    const std::string thumb = thumbs + name + ".jpg";
    names += name + "\n";
    if (fs::exists(archive) && fs::exists(thumb) &&
        fs::last_write_time(archive) > fs::last_write_time(f[1], ec) && !ec) {
      continue;  // built before from the same photograph
    }
    auto picture = ReadPictureFile(f[1]);
    if (!picture) {
      std::fprintf(stderr, "orvik-site: %s is missing; %s is left out\n", f[1].c_str(),
                   name.c_str());
      names.resize(names.size() - name.size() - 1);
      continue;
    }
    PackOptions options;
    options.Tag = "ORVIK";
    options.MaxW = 1600;
    options.MaxH = 1200;
    options.InfoLines = {f[2], "Photo: " + f[3]};
    if (Status ok = CheckPackable(*picture, options); !ok) return Fail(ok.error().Message);
    RarEntry entry;
    entry.Name = name + ".ast";
    entry.Data = PackJigsaw(*picture, options);
    const Bytes rar = WriteStoredRar({entry});
    const CellSize cell = ThumbnailCellSize(picture->Width, picture->Height);
    JpegOptions jpeg;
    jpeg.Quality = 85;
    const Bytes thumbnail = EncodeJpeg(ScaleToFit(*picture, cell.W, cell.H), jpeg);
    if (Status ok = WriteFileBytes(archive, rar); !ok) return Fail(ok.error().Message);
    if (Status ok = WriteFileBytes(thumb, thumbnail); !ok) return Fail(ok.error().Message);
    std::printf("%s: %zu bytes\n", archive.c_str(), rar.size());
  }
  const std::string listFile = thumbs + kJigListName;
  if (Status ok = WriteFileBytes(listFile, Bytes(names.begin(), names.end())); !ok) {
    return Fail(ok.error().Message);
  }
  std::printf("%s\n", listFile.c_str());
  return 0;
}

volatile sig_atomic_t g_stop = 0;

int Serve(const std::string& siteDir, int port, const std::string& ini, int rate) {
  if (!std::filesystem::is_directory(siteDir)) return Fail(siteDir + " is not a folder");
  site::Server server(siteDir);
  server.SetRate(rate);
  if (!server.Start(port)) return Fail("cannot listen on 127.0.0.1:" + std::to_string(port));
  if (!ini.empty()) {
    auto lines = SettingsLines::Load(ini);
    if (!lines) return Fail(lines.error().Message);
    lines->WriteString(kSiteSection, kMakerSiteKey, "", server.Address());
    if (Status ok = lines->Save(ini); !ok) return Fail(ok.error().Message);
    std::printf("%s now downloads from this site\n", ini.c_str());
  }
  std::printf("serving %s at %s (Ctrl+C stops)\n", siteDir.c_str(), server.Address().c_str());
  std::fflush(stdout);
  struct sigaction stop = {};
  stop.sa_handler = [](int) { g_stop = 1; };
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  while (g_stop == 0) pause();
  server.Stop();
  return 0;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  using orvik::Fail;
  if (orvik::AnsweredHelpOrVersion(argc, argv, orvik::kUsage)) return 0;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build") return orvik::Build(args[1], args[2]);
  if (args.size() >= 2 && args[0] == "serve") {
    int port = 0;
    int rate = 0;
    std::string ini;
    for (size_t i = 2; i < args.size(); i += 2) {
      if (i + 1 == args.size())
        return Fail("usage: orvik-site serve SITE_DIR [--port N] [--ini FILE] [--rate KB]");
      if (args[i] == "--port") {
        char* end = nullptr;
        const long p = std::strtol(args[i + 1].c_str(), &end, 10);
        if (*end != '\0' || p < 0 || p > 65535) return Fail("not a port: " + args[i + 1]);
        port = static_cast<int>(p);
      } else if (args[i] == "--rate") {
        char* end = nullptr;
        const long r = std::strtol(args[i + 1].c_str(), &end, 10);
        if (*end != '\0' || r < 1 || r > 1000000) return Fail("not a rate: " + args[i + 1]);
        rate = static_cast<int>(r);
      } else if (args[i] == "--ini") {
        ini = args[i + 1];
      } else {
        return Fail("unknown option " + args[i]);
      }
    }
    return orvik::Serve(args[1], port, ini, rate);
  }
  return Fail(
      "usage: orvik-site build LIST SITE_DIR | orvik-site serve SITE_DIR [--port N] [--ini FILE] "
      "[--rate KB]");
}
