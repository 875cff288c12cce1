/*
 * Gathers facts about the machine and renders a plain-text report of them. ReadMachineFacts fills
 * the OS, system-folder, CPU, memory and free-space fields of ReportFacts from uname, /proc, stat
 * and statvfs; it sets no other field. ReportLines turns a ReportFacts into lines in a fixed order
 * of sections: program, jigsaw when one is given, screen, OS, system and memory, then free space.
 * Facts that are absent leave out their lines. ReportText joins the lines for saving or showing.
 */
#include "session/system_report.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace orvik {
namespace {

constexpr char kRule[] = "========================================";

// Each line is cut at 1023 characters, because snprintf stops at the buffer's size.
std::string Format(const char* format, auto... values) {
  char line[1024];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// Megabytes of a byte count, as the report shows them.
double Mb(uint64_t bytes) {
  // Whole kilobytes first, then a fraction of a megabyte: 1,572,864 bytes becomes 1536 and then
  // 1.5.
  return static_cast<double>(bytes >> 10) / 1024.0;
}

// /proc/meminfo's values in bytes.
std::map<std::string, uint64_t> MemInfo() {
  std::map<std::string, uint64_t> values;
  std::ifstream file("/proc/meminfo");
  std::string name;
  uint64_t kilobytes = 0;
  std::string unit;
  // A line such as "MemTotal:  16384 kB" stores "MemTotal" as 16,777,216; a line whose second word
  // is not a number is skipped.
  for (std::string line; std::getline(file, line);) {
    std::istringstream in(line);
    if (in >> name >> kilobytes) {
      if (!name.empty() && name.back() == ':') name.pop_back();
      values[name] = kilobytes * 1024;
    }
  }
  return values;
}

// The folder the file system holding path is mounted at.
std::string MountPointOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return path;
  std::string at = path;
  // Climbs one folder at a time while the parent lies on the same device as path. With /home
  // mounted on its own device, "/home/u/games" climbs to "/home" and stops there because "/"
  // differs. A parent that cannot be read with stat also ends the climb.
  while (at.size() > 1) {
    if (at.back() == '/') at.pop_back();
    const size_t cut = at.find_last_of('/');
    const std::string parent = cut == 0 || cut == std::string::npos ? "/" : at.substr(0, cut);
    struct stat up {};
    if (stat(parent.c_str(), &up) != 0 || up.st_dev != info.st_dev) break;
    at = parent;
  }
  return at.empty() ? "/" : at;
}

}  // namespace

std::vector<std::string> ReportLines(const ReportFacts& f) {
  std::vector<std::string> lines = {kRule,
                                    std::string(kProductTitle) + " System Report",
                                    "",
                                    Format("Date: %s", f.Date.c_str()),
                                    "",
                                    "------ Program ------",
                                    "",
                                    kVersionText,
                                    kReleaseDateText,
                                    Format("Exe path = %s", f.ExePath.c_str())};
  // Absent optional facts leave out their line instead of printing an empty value.
  if (f.ExeDate) lines.push_back(Format("Exe date = %s", f.ExeDate->c_str()));
  if (f.Jigsaw) {
    const JigsawState& s = *f.Jigsaw;
    const std::vector<std::string> game = {
        "",
        "------ Jigsaw ------",
        "",
        Format("sJig: %s", f.sJig.c_str()),
        Format("sSolve: %s", f.sSolve.c_str()),
        Format("sJigName: %s", f.sJigName.c_str()),
        Format("GameSeed = %d", s.GameSeed),
        Format("ImageW = %d, ImageH = %d", s.ImageW, s.ImageH),
        Format("JigsL = %d, JigsT = %d", s.JigsL, s.JigsT),
        Format("MaskS = %d, TileS = %d", s.MaskS, s.TileS),
        Format("TilePX = %d, TilePY = %d", s.TilePX, s.TilePY),
        Format("PicPX = %d, PicPY = %d", s.PicPX, s.PicPY),
        Format("TileNum = %d, TotalTileNum = %d", s.TileNum, s.TotalTileNum),
        Format("Level = %d", s.Level),
        Format("Rotate = %d", s.Rotate),
        Format("BorderStyle = %d", static_cast<int>(s.BorderStyle)),
        Format("ShapeStyle = %d", static_cast<int>(s.ShapeStyle)),
        Format("SpreadOut = %d", s.SpreadOut),
        Format("FitToScreen = %d", s.FitToScreen),
        Format("SideNum = %d", s.SideNum)};
    lines.insert(lines.end(), game.begin(), game.end());
  }
  const std::vector<std::string> screen = {
      "",
      "------ Screen ------",
      "",
      Format("ScreenW = %d, ScreenH = %d", f.ScreenW, f.ScreenH),
      Format("BitsPerPixel = %d", f.BitsPerPixel),
      Format("Planes = %d", f.Planes),
      "",
      "------ OS ------",
      ""};
  lines.insert(lines.end(), screen.begin(), screen.end());
  if (f.Os) {
    lines.push_back(Format("MajorVer = %d", f.Os->Major));
    lines.push_back(Format("MinorVer = %d", f.Os->Minor));
    lines.push_back(Format("BuildNum = %d", f.Os->Build));
    // No Windows family: the number the report kept for them stays 0 here.
    lines.push_back(Format("PlatformID = %d", 0));
    lines.push_back(Format("OS = %s", f.Os->Name.c_str()));
  }
  if (f.SystemDir) lines.push_back(Format("WinDir = %s", f.SystemDir->c_str()));
  if (f.LibraryDir) lines.push_back(Format("SysDir = %s", f.LibraryDir->c_str()));
  const std::vector<std::string> machine = {
      "",
      "------ System ------",
      "",
      Format("CPU = %d", f.Cpu),
      "",
      "------ Memory ------",
      "",
      Format("Memory Load = %d%s", f.MemoryLoad, "%"),
      Format("Total Physical = %0.0f Mb", Mb(f.TotalPhysical)),
      Format("Avail Physical = %0.3f Mb", Mb(f.AvailPhysical)),
      Format("Total Virtual  = %0.0f Mb", Mb(f.TotalVirtual)),
      Format("Avail Virtual  = %0.3f Mb", Mb(f.AvailVirtual)),
      Format("Total PageFile = %0.0f Mb", Mb(f.TotalPageFile)),
      Format("Avail PageFile = %0.0f Mb", Mb(f.AvailPageFile))};
  lines.insert(lines.end(), machine.begin(), machine.end());
  // One line for each entry, in the order ReadMachineFacts added them, with the same
  // whole-kilobyte rounding as Mb.
  for (const auto& [mount, free] : f.FreeSpace) {
    lines.push_back(Format("\"%s\" drive free space = %0.0f Mb", mount.c_str(),
                           static_cast<double>(free / 1024) / 1024.0));
  }
  lines.push_back("");
  lines.push_back(kRule);
  return lines;
}

void ReadMachineFacts(ReportFacts& f, const std::string& programDir) {
  utsname name{};
  if (uname(&name) == 0) {
    OsFacts os;
    // Parts of the release that do not read as numbers keep the values OsFacts starts with.
    std::sscanf(name.release, "%d.%d.%d", &os.Major, &os.Minor, &os.Build);
    os.Name = std::string(name.sysname) + " " + name.release;
    f.Os = os;
  }
  struct stat info {};
  if (stat("/etc", &info) == 0) f.SystemDir = "/etc";
  if (stat("/usr/lib", &info) == 0) f.LibraryDir = "/usr/lib";

  std::ifstream cpu("/proc/cpuinfo");
  for (std::string line; std::getline(cpu, line);) {
    // Only the first "cpu family" line is read; atoi skips the spaces after the colon. Without
    // such a line, Cpu keeps its earlier value.
    if (line.rfind("cpu family", 0) == 0) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) f.Cpu = std::atoi(line.c_str() + colon + 1);
      break;
    }
  }

  const std::map<std::string, uint64_t> mem = MemInfo();
  const auto value = [&](const char* key) {
    const auto it = mem.find(key);
    return it == mem.end() ? uint64_t{0} : it->second;
  };
  f.TotalPhysical = value("MemTotal");
  f.AvailPhysical = value("MemAvailable");
  // The share of physical memory in use: a total of 8 GiB with 2 GiB available gives 100 - 25 =
  // 75. Integer division rounds the available share down, so the load rounds up.
  f.MemoryLoad =
      f.TotalPhysical == 0 ? 0 : static_cast<int>(100 - f.AvailPhysical * 100 / f.TotalPhysical);
  // The memory the system may still promise to programs stands for the address space.
  f.TotalVirtual = value("CommitLimit");
  const uint64_t committed = value("Committed_AS");
  // Committed memory can exceed the limit, so the difference is held at 0 instead of wrapping
  // around.
  f.AvailVirtual = f.TotalVirtual > committed ? f.TotalVirtual - committed : 0;
  f.TotalPageFile = value("SwapTotal");
  f.AvailPageFile = value("SwapFree");

  // The program's file system, and the system's when it is another one.
  struct stat programFs {
  }, systemFs{};
  const bool havePrograms = stat(programDir.c_str(), &programFs) == 0;
  const bool haveSystem = stat("/", &systemFs) == 0;
  const auto freeSpace = [](const std::string& path) -> std::optional<uint64_t> {
    struct statvfs fs {};
    if (statvfs(path.c_str(), &fs) != 0) return std::nullopt;
    // Blocks free to unprivileged users, times the fragment size, gives the bytes a program can
    // still write.
    return uint64_t{fs.f_bavail} * fs.f_frsize;
  };
  if (havePrograms) {
    if (auto free = freeSpace(programDir))
      f.FreeSpace.emplace_back(MountPointOf(programDir), *free);
  }
  // The root gets its own entry only when the program's folder could not be read or lies on
  // another device, so one file system is never listed twice.
  if (haveSystem && (!havePrograms || programFs.st_dev != systemFs.st_dev)) {
    if (auto free = freeSpace("/")) f.FreeSpace.emplace_back("/", *free);
  }
}

std::string ReportText(const std::vector<std::string>& lines) {
  std::string text;
  // Each line, the last included, ends in "\r\n".
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace orvik
