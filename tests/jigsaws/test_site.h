// A jigsaw site for download tests: a served folder of archives on 127.0.0.1, with paths the
// test answers itself, and the folders of the program that downloads from it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/file_bytes.h"
#include "jigsaws/fetch_jigsaw.h"
#include "jigsaws/rar_store.h"
#include "site/site_server.h"

namespace orvik::test {

class TestSite {
 public:
  TestSite();
  ~TestSite();

  // A real jigsaw of a small picture, as the site would pack it.
  static Bytes JigsawBytes(uint32_t seed = 1);
  // The jigsaw NAME.ast in the site's archive NAME.exe, and its thumbnail in the program's
  // thumbnail folder (unless thumbnail is false).
  // An archive whose unpacking takes a while: that many entries of a megabyte each.
  static Bytes SlowArchive(size_t megabytes);
  void AddJigsaw(const std::string& name, bool thumbnail = true);
  void AddArchive(const std::string& name, const Bytes& archive);
  // The program's list file, as written.
  void WriteList(const std::string& text);
  // The path (as requested, e.g. "/orvik/jigsaws_kesu/x.exe") answered this way instead.
  void Answer(const std::string& path, site::Answer answer);
  static std::string ArchivePath(const std::string& name);

  FetchRequest Request(const std::string& name) const;
  // The archive requests the server received, in order (their paths).
  std::vector<std::string> RequestedPaths() const;

  std::string Root;        // every folder below lives here and goes with the site
  std::string SiteDir;     // what the server serves
  std::string JigsawsDir;  // the program's jigsaws folder (ends in "/")
  std::string TempDir;     // the program's temporary folder (ends in "/")
  std::string ThumbDir;    // the program's thumbnail folder (ends in "/")
  std::string HeaderFile;
  std::unique_ptr<site::Server> Server;

 private:
  std::map<std::string, site::Answer> answers_;
};

}  // namespace orvik::test
