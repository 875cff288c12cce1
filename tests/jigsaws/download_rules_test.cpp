/*
 * Tests the download rules without a network. They cover reading the list of jigsaw names and
 * deciding which names may be offered. They also cover building the archive URL and temporary file
 * name, removing what dead download processes left behind, and sizing thumbnails. The last tests
 * cover checking a download request and recognising an error page and its title. The
 * temporary-file test also checks the running-process test against this process and a finished
 * child.
 */
#include "jigsaws/download_rules.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/file_bytes.h"
#include "support/test_images.h"

namespace orvik {
namespace {
namespace fs = std::filesystem;

TEST(DownloadRules, ListFileLinesAreTrimmedLowerCasedAndEmptyOnesSkipped) {
  // Lines split on "\n" with "\r" dropped, then trimmed and lower-cased; blank and whitespace-only
  // lines are skipped.
  EXPECT_EQ(ReadJigList("  Yellow Flower \r\n\r\nNUTHATCH\n\t \nwater drop"),
            (std::vector<std::string>{"yellow flower", "nuthatch", "water drop"}));
  EXPECT_TRUE(ReadJigList("").empty());
  EXPECT_TRUE(ReadJigList("\n \r\n").empty());
}

TEST(DownloadRules, OnlyPlainNamesAreOffered) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"yellow flower", true}, {"fig-2", true},    {"", false},
               {"..", false},           {"../evil", false}, {"a/b", false},
               {"a\\b", false},         {"x?y", false},     {"50%", false}};
  // Spaces and hyphens pass; empty names, "..", either slash, "?" and "%" are refused.
  for (const Case& c : cases) EXPECT_EQ(IsPlainJigsawName(c.name), c.plain) << c.name;
}

TEST(DownloadRules, ArchiveUrlEscapesWhatAUrlCannotHold) {
  // Only the URL escapes the space as "%20"; the temporary target keeps the name as it is and puts
  // the number after the prefix.
  EXPECT_EQ(ArchiveUrl("http://site.example/", "water drop"),
            "http://site.example/orvik/jigsaws_kesu/water%20drop.exe");
  EXPECT_EQ(ArchiveUrl("http://site.example/", "fig"),
            "http://site.example/orvik/jigsaws_kesu/fig.exe");
  EXPECT_EQ(ArchiveTarget("/tmp/", "water drop", 42), "/tmp/orvik-download-42-water drop.exe");
}

TEST(DownloadRules, WhatKilledDownloadsLeftIsRemovedAndNothingElse) {
  const std::string dir = test::MakeTempDir() + "/";
  // These must survive: process 7 counts as running, "x" and an empty field are not numbers, and
  // the rest lack the prefix.
  const std::vector<std::string> kept = {"orvik-download-7-fig.exe", "orvik-download-x-fig.exe",
                                         "orvik-download--fig.exe", "fig.exe", "other-9-fig.exe"};
  for (const std::string& name : kept) ASSERT_TRUE(WriteFileBytes(dir + name, Bytes{1}));
  ASSERT_TRUE(WriteFileBytes(dir + "orvik-download-9-fig.exe", Bytes{1}));
  // Process 9 does not count as running, so its file and its folder with contents are both
  // removed.
  fs::create_directories(dir + "orvik-download-9-AbC123/inner");
  // The predicate decides which process numbers count as running; only 7 does here.
  RemoveStaleDownloads(dir, [](int pid) { return pid == 7; });
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  fs::remove_all(dir);

  // A process is running while it runs, and no longer once it has ended.
  EXPECT_TRUE(ProcessRunning(getpid()));
  // The child exits at once, and waitpid reaps it so its number no longer names a running process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(ProcessRunning(child));
}

TEST(DownloadRules, ThumbnailCellSizeKeepsProportions) {
  struct Case {
    // w and h are the picture size; a and b are the expected cell size, at most 180x135.
    int w, h, a, b;
  } cases[] = {
      {180, 135, 180, 135},  // fits as it is
      {100, 50, 100, 50},    // smaller: unscaled
      {360, 270, 180, 135},  // same proportions
      {400, 135, 180, 60},   // wide: the width limits
      {200, 400, 67, 135},   // tall: the height limits
      {181, 100, 180, 99},
  };
  // Scaling keeps the proportions and truncates. 400x135 gives 135*180/400 = 60.75, so 60; 200x400
  // gives 200*135/400 = 67.5, so 67; 181x100 gives 99.4, so 99.
  for (const Case& c : cases) {
    const CellSize s = ThumbnailCellSize(c.w, c.h);
    EXPECT_EQ(s.W, c.a) << c.w << " x " << c.h;
    EXPECT_EQ(s.H, c.b) << c.w << " x " << c.h;
  }
}

TEST(DownloadRules, RequestCheckSaysWhyADownloadCannotStart) {
  using M = DownloadMode;
  // An empty string lets the download start; otherwise the result is a message key. The third flag
  // is needed for kSelected and the fourth for kNew, and kAll with no jigsaws is refused.
  EXPECT_EQ(CheckDownloadRequest(M::kAll, 0, false, true), "MS_ListEmpty");
  EXPECT_EQ(CheckDownloadRequest(M::kSelected, 3, false, true), "MS_SelJigsaw");
  EXPECT_EQ(CheckDownloadRequest(M::kSelected, 3, true, false), "");
  EXPECT_EQ(CheckDownloadRequest(M::kNew, 3, true, false), "MS_NoNewJigs");
  EXPECT_EQ(CheckDownloadRequest(M::kNew, 3, false, true), "");
  EXPECT_EQ(CheckDownloadRequest(M::kAll, 3, false, false), "");
}

TEST(DownloadRules, ErrorPagesAreFoundInTheFirstBytesOnly) {
  EXPECT_TRUE(IsErrorPage("<!DOCTYPE x>\n<HTML><head>"));
  // The length is given so that the zero byte stays in the string; the search stops there.
  EXPECT_FALSE(IsErrorPage(std::string("Rar!\x1a\x07\0<html>", 13)));  // after a zero byte
  // 250 spaces put the tag's end at byte 256 and 249 put it at byte 255, so the whole tag must lie
  // in the first 255 bytes.
  EXPECT_FALSE(IsErrorPage(std::string(250, ' ') + "<html>"));         // past 255 bytes
  EXPECT_TRUE(IsErrorPage(std::string(249, ' ') + "<html>"));
}

TEST(DownloadRules, ErrorPageTitleAnd404) {
  const ErrorPageReport notFound =
      ReadErrorPage("<html><head><title>404 Not Found</title></head></html>");
  EXPECT_TRUE(notFound.NotFound);
  const ErrorPageReport other =
      ReadErrorPage("<HTML><TITLE>503 Service Unavailable</TITLE></HTML>");
  EXPECT_FALSE(other.NotFound);
  EXPECT_EQ(other.Title, "503 Service Unavailable");  // as written, not upper-cased
  EXPECT_EQ(ReadErrorPage("<html><title>Moved</title></html>").Title, "Moved");
  EXPECT_EQ(ReadErrorPage("<html><body>no title</body></html>").Title, "");
  // "4040" does not count as 404, so the code must stand alone in the title.
  EXPECT_FALSE(ReadErrorPage("<html><title>4040 x</title></html>").NotFound);
}

}  // namespace
}  // namespace orvik
