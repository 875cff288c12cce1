// The system report's lines.
#include <gtest/gtest.h>

#include "session/system_report.h"

namespace orvik {
namespace {

TEST(SystemReport, LinesInOrderWithAndWithoutAGame) {
  ReportFacts f;
  f.Date = "12/12/26 21:00";
  f.ExePath = "/opt/orvik/orvik-kesu";
  f.ExeDate = "12/12/26 20:00";
  f.ScreenW = 1280;
  f.ScreenH = 800;
  f.BitsPerPixel = 24;
  // The OS facts give the version numbers and the name that the report shows.
  f.Os = OsFacts{6, 1, 0, "Linux 6.1.0-18-amd64"};
  f.SystemDir = "/etc";
  f.LibraryDir = "/usr/lib";
  f.TotalPhysical = uint64_t{24} << 30;  // beyond 32 bits, which would wrap
  f.AvailPhysical = uint64_t{3} << 29;
  f.FreeSpace = {{"/", uint64_t{5} << 30}};
  std::vector<std::string> lines = ReportLines(f);
  ASSERT_EQ(lines.size(), 44u);  // 65 less the 20 lines of a game and a second free-space line
  EXPECT_EQ(lines[0], std::string(40, '='));
  EXPECT_EQ(lines[1], "Orvik Jigsaw Kesu System Report");
  EXPECT_EQ(lines[3], "Date: 12/12/26 21:00");
  EXPECT_EQ(lines[9], "Exe path = /opt/orvik/orvik-kesu");
  EXPECT_EQ(lines[10], "Exe date = 12/12/26 20:00");
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[12], "------ Screen ------");
  EXPECT_EQ(lines[14], "ScreenW = 1280, ScreenH = 800");
  EXPECT_EQ(lines[24], "OS = Linux 6.1.0-18-amd64");
  // 24 << 30 bytes divided by 2^20 is 24 x 1024 = 24576 Mb, shown whole. 3 << 29 bytes is 1.5 x
  // 1024 = 1536 Mb, shown with three decimals.
  EXPECT_EQ(lines[35], "Total Physical = 24576 Mb");
  EXPECT_EQ(lines[36], "Avail Physical = 1536.000 Mb");
  // 5 << 30 bytes is 5 x 1024 = 5120 Mb.
  EXPECT_EQ(lines[41], "\"/\" drive free space = 5120 Mb");
  EXPECT_EQ(lines[43], std::string(40, '='));

  // Setting the optional Jigsaw adds the game's section before the screen's, so the screen header
  // moves from 12 to 32, twenty lines on.
  f.Jigsaw = JigsawState{};
  f.Jigsaw->ImageW = 320;
  f.Jigsaw->ImageH = 240;
  f.sJig = "/j/Noise.ast";
  f.FreeSpace.push_back({"/home", uint64_t{1} << 30});
  lines = ReportLines(f);
  ASSERT_EQ(lines.size(), 65u);  // with the free-space line of a second file system
  EXPECT_EQ(lines[12], "------ Jigsaw ------");
  EXPECT_EQ(lines[14], "sJig: /j/Noise.ast");
  EXPECT_EQ(lines[18], "ImageW = 320, ImageH = 240");
  EXPECT_EQ(lines[30], "SideNum = 1");
  EXPECT_EQ(lines[32], "------ Screen ------");
  // Each line, the last included, ends with CR LF.
  EXPECT_EQ(ReportText({"a", "b"}), "a\r\nb\r\n");
}

}  // namespace
}  // namespace orvik
