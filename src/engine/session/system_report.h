// The system report for support: the program, the game in play and the machine, as plain
// text lines in a fixed order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "core/jigsaw_state.h"

namespace orvik {

struct OsFacts {
  int Major = 0;  // the kernel release's numbers: "6.1.0-18" gives 6, 1, 0
  int Minor = 0;
  int Build = 0;
  std::string Name;  // the kernel's name and release, "Linux 6.1.0-18-amd64"
};

struct ReportFacts {
  std::string Date;
  std::string ExePath;
  std::optional<std::string> ExeDate;  // none when the program file cannot be found
  // The game in play, with its file names; none without a game.
  std::optional<JigsawState> Jigsaw;
  std::string sJig, sSolve, sJigName;
  int ScreenW = 0, ScreenH = 0, BitsPerPixel = 0, Planes = 1;
  std::optional<OsFacts> Os;
  std::optional<std::string> SystemDir;  // the system's own folders, where they can be read
  std::optional<std::string> LibraryDir;
  int Cpu = 0;  // the processor's family number
  // Memory in bytes.
  int MemoryLoad = 0;  // percent in use
  uint64_t TotalPhysical = 0, AvailPhysical = 0;
  uint64_t TotalVirtual = 0, AvailVirtual = 0;
  uint64_t TotalPageFile = 0, AvailPageFile = 0;
  // Free space of the program's file system and, when another, the system's: the mount
  // point and the bytes free.
  std::vector<std::pair<std::string, uint64_t>> FreeSpace;
};

// The report's lines, in order.
std::vector<std::string> ReportLines(const ReportFacts& facts);

// What Linux says about the machine (everything but the date, the program, the game and the
// screen, which the caller knows).
void ReadMachineFacts(ReportFacts& facts, const std::string& programDir);

// The lines as one text with CR LF after each.
std::string ReportText(const std::vector<std::string>& lines);

}  // namespace orvik
