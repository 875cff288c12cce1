/*
 * Keeps the download window's rules apart from the window: it reads the list file, vets and
 * escapes jigsaw names, builds archive URLs and pid-tagged temporary names, clears what dead
 * processes left, finds jigsaw files case-blind, sizes thumbnails and spots HTML error pages.
 * ArchiveTarget writes the prefix, pid and dash that PidBeforeDash reads back in
 * RemoveStaleDownloads, so the two layouts must stay in step.
 */
#include "jigsaws/download_rules.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/text.h"

namespace orvik {
namespace fs = std::filesystem;
namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::vector<std::string> ReadJigList(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  // The <= lets a last line without "\n" count; a text ending in "\n" yields one more empty line,
  // which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string name = LowerAscii(TrimControls(text.substr(start, end - start)));
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

bool IsPlainJigsawName(std::string_view name) {
  // A name of 1 to 200 bytes; "." and ".." pass the character test, so they are refused here.
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || c == '?' || c == '#' || c == '%' ||
           static_cast<unsigned char>(c) < ' ';
  });
}

std::string ArchiveUrl(const std::string& makerSite, const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Space and below, 0x7F and above, and the listed marks become %XX in upper-case hex, a space
    // giving %20; "/", "?" and "%" stay as they are.
    if (u <= ' ' || u >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`' || c == '{' ||
        c == '}' || c == '|' || c == '^') {
      escaped += '%';
      escaped += kHex[u >> 4];
      escaped += kHex[u & 15];
    } else {
      escaped += c;
    }
  }
  return makerSite + kArchiveFolder + escaped + kArchiveExt;
}

std::string FindJigsawFile(const std::string& jigsawsDir, const std::string& name) {
  const std::string file = name + ".ast";
  std::error_code ec;
  // The exact spelling is tried first; the scan then returns the first case-blind match in
  // directory order.
  if (std::filesystem::is_regular_file(jigsawsDir + file, ec)) return jigsawsDir + file;
  for (const auto& entry : std::filesystem::directory_iterator(jigsawsDir, ec)) {
    if (SameIgnoringCase(entry.path().filename().string(), file) && entry.is_regular_file(ec)) {
      return entry.path().string();
    }
  }
  return {};
}

bool JigsawPresent(const std::string& jigsawsDir, const std::string& name) {
  return !FindJigsawFile(jigsawsDir, name).empty();
}

std::string ArchiveTarget(const std::string& tempDir, const std::string& name, int pid) {
  return tempDir + kDownloadPrefix + std::to_string(pid) + "-" + name + kArchiveExt;
}

int PidBeforeDash(std::string_view part) {
  const size_t dash = part.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
      part.find_first_not_of("0123456789") != dash) {
    return 0;
  }
  // At most 9 digits, so stoi cannot overflow: "1234-x" gives 1234, while "-x", "12a-x" and "x"
  // give 0.
  return std::stoi(std::string(part.substr(0, dash)));
}

bool ProcessRunning(int pid) {
  // Signal 0 only tests; EPERM means the process exists under another user.
  return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

void RemoveStaleDownloads(const std::string& tempDir, const std::function<bool(int pid)>& running) {
  std::error_code ec;
  // increment(ec) lets an error end the loop instead of throwing.
  for (fs::directory_iterator it(tempDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kDownloadPrefix, 0) != 0) continue;
    // sizeof counts the closing zero, hence the - 1; names without a pid and those of running
    // processes are kept.
    const int pid = PidBeforeDash(std::string_view(name).substr(sizeof kDownloadPrefix - 1));
    if (pid == 0 || running(pid)) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

CellSize ThumbnailCellSize(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  if (w <= kThumbCellW && h <= kThumbCellH) return {w, h};
  // Full cell height first, full width when that is too wide: 400 x 200 gives 270 wide, so 180 x
  // 90; max keeps a thin picture at least one pixel across.
  int a = static_cast<int>(int64_t{w} * kThumbCellH / h);
  int b = kThumbCellH;
  if (a > kThumbCellW) {
    a = kThumbCellW;
    b = static_cast<int>(int64_t{h} * kThumbCellW / w);
  }
  return {std::max(a, 1), std::max(b, 1)};
}

std::string CheckDownloadRequest(DownloadMode mode, int itemCount, bool hasSelection,
                                 bool anyMissing) {
  // Checked in order: an empty list reports MS_ListEmpty in any mode, and kAll needs only items.
  if (itemCount <= 0) return "MS_ListEmpty";
  if (mode == DownloadMode::kSelected && !hasSelection) return "MS_SelJigsaw";
  if (mode == DownloadMode::kNew && !anyMissing) return "MS_NoNewJigs";
  return "";
}

bool IsErrorPage(std::string_view firstBytes) {
  firstBytes = firstBytes.substr(0, 255);
  const size_t zero = firstBytes.find('\0');
  if (zero != std::string_view::npos) firstBytes = firstBytes.substr(0, zero);
  return LowerAscii(firstBytes).find("<html>") != std::string::npos;
}

ErrorPageReport ReadErrorPage(std::string_view page) {
  // Upper keeps the length, so positions found in the copy index page; the 7 below is the length
  // of "<TITLE>".
  const std::string upper = Upper(page);
  const size_t open = upper.find("<TITLE>");
  const size_t close = upper.find("</TITLE>");
  if (upper.find("<HTML>") == std::string::npos || open == std::string::npos ||
      close == std::string::npos) {
    return {};
  }
  ErrorPageReport report;
  const size_t from = open + 7;
  // A "</TITLE>" found before "<TITLE>" gives an empty title.
  report.Title = close > from ? std::string(page.substr(from, close - from)) : std::string();
  const size_t space = report.Title.find(' ');
  if (space != std::string::npos) {
    // Only a title with a space qualifies: "404 Not Found" sets NotFound, a bare "404" does not.
    report.NotFound = TrimControls(std::string_view(report.Title).substr(0, space)) == "404";
  }
  return report;
}

}  // namespace orvik
