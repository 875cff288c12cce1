/*
 * Sets up a temporary root that holds a served site folder and the downloading program's jigsaws,
 * temp and thumbnail folders. The constructor starts a site::Server on the site folder, and the
 * destructor stops it and removes the root. Tests fill the site with AddJigsaw, AddArchive and
 * WriteList, and override single paths with Answer. They build fetch requests with Request and
 * read back what was asked for with RequestedPaths. Answers live in answers_: Answer writes them
 * and the server's callback reads them, both under g_answers.
 */
#include "jigsaws/test_site.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "image/jpeg_codec.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/jigsaw_pack.h"
#include "support/test_images.h"

namespace orvik::test {
namespace fs = std::filesystem;

namespace {
// One lock shared by every TestSite, guarding each site's answers_ between Answer and the server's
// lookup callback.
std::mutex g_answers;
}

TestSite::TestSite() : Root(MakeTempDir()) {
  SiteDir = Root + "/site";
  JigsawsDir = Root + "/jigsaws/";
  TempDir = Root + "/temp/";
  ThumbDir = Root + "/thumb/";
  HeaderFile = Root + "/_header.txt";
  for (const std::string& dir : {SiteDir + "/" + kArchiveFolder, JigsawsDir, TempDir, ThumbDir}) {
    fs::create_directories(dir);
  }
  // The callback gives an empty optional for any path no test has answered.
  Server = std::make_unique<site::Server>(SiteDir, [this](const std::string& path) {
    std::lock_guard lock(g_answers);
    auto it = answers_.find(path);
    return it == answers_.end() ? std::optional<site::Answer>() : it->second;
  });
  EXPECT_TRUE(Server->Start());
}

TestSite::~TestSite() {
  Server->Stop();
  fs::remove_all(Root);
}

Bytes TestSite::JigsawBytes(uint32_t seed) {
  PackOptions options;
  options.InfoLines = {"A test picture"};
  return PackJigsaw(MakeNoise(320, 240, seed), options);
}

Bytes TestSite::SlowArchive(size_t megabytes) {
  std::vector<RarEntry> entries(megabytes);
  for (size_t i = 0; i < megabytes; ++i) {
    entries[i].Name = "part" + std::to_string(i) + ".bin";
    // Each entry is 1 << 20 = 1048576 bytes of its index's low byte, so entry 256 repeats entry
    // 0's fill.
    entries[i].Data.assign(1 << 20, static_cast<uint8_t>(i));
  }
  return WriteStoredRar(entries);
}

void TestSite::AddJigsaw(const std::string& name, bool thumbnail) {
  RarEntry entry;
  entry.Name = name + ".ast";
  // The seed is the name's length, so "fig" and "sun" both get seed 3 and the same picture.
  entry.Data = JigsawBytes(static_cast<uint32_t>(name.size()));
  AddArchive(name, WriteStoredRar({entry}));
  if (thumbnail) {
    ASSERT_TRUE(WriteFileBytes(ThumbDir + name + ".jpg", EncodeJpeg(MakeGradient(180, 120))));
  }
}

void TestSite::AddArchive(const std::string& name, const Bytes& archive) {
  ASSERT_TRUE(WriteFileBytes(SiteDir + "/" + kArchiveFolder + name + kArchiveExt, archive));
}

void TestSite::WriteList(const std::string& text) {
  ASSERT_TRUE(WriteFileBytes(ThumbDir + kJigListName, Bytes(text.begin(), text.end())));
}

void TestSite::Answer(const std::string& path, site::Answer answer) {
  std::lock_guard lock(g_answers);
  answers_[path] = std::move(answer);
}

std::string TestSite::ArchivePath(const std::string& name) {
  return "/" + std::string(kArchiveFolder) + name + kArchiveExt;
}

FetchRequest TestSite::Request(const std::string& name) const {
  FetchRequest request;
  request.MakerSite = Server->Address();
  request.Name = name;
  request.TempDir = TempDir;
  request.JigsawsDir = JigsawsDir;
  return request;
}

std::vector<std::string> TestSite::RequestedPaths() const {
  std::vector<std::string> paths;
  for (const std::string& request : Server->Requests()) {
    // Takes the text between the first space and the next one: a line such as "GET /a.exe
    // HTTP/1.1" gives "/a.exe".
    const size_t start = request.find(' ') + 1;
    paths.push_back(request.substr(start, request.find(' ', start) - start));
  }
  return paths;
}

}  // namespace orvik::test
