// The download window's rules without the window: the list file, the names and places of a
// jigsaw's files, the thumbnail cells, the request check and the server's error pages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// The site's archives and the program's list of what it offers.
inline constexpr char kJigListName[] = "jiglist.txt";
inline constexpr char kArchiveFolder[] = "orvik/jigsaws_kesu/";
inline constexpr char kArchiveExt[] = ".exe";
// Sent as the "From" header of every request: the site may count the game's downloads by it.
inline constexpr char kLocalProgram[] = "zi601_vizevudi";

// The list file's names, in order: each line trimmed and lower-cased, empty lines skipped.
std::vector<std::string> ReadJigList(std::string_view text);

// A name from the list is used in URLs and file names as it stands, so one that could leave
// its folder or is not a plain file name is not offered.
bool IsPlainJigsawName(std::string_view name);

// The name goes into the URL with the bytes a URL cannot hold as they are (spaces) escaped.
std::string ArchiveUrl(const std::string& makerSite, const std::string& name);

// What a download keeps in the temporary folder is named after the process that made it
// (kDownloadPrefix, its pid and "-"): the archive, and orvik-fetch's own folder. What a process
// that was killed left there is then known by its pid no longer running.
inline constexpr char kDownloadPrefix[] = "orvik-download-";
std::string ArchiveTarget(const std::string& tempDir, const std::string& name, int pid);
// The pid a name part begins with, before its dash ("1234-..."); 0 when it begins otherwise.
int PidBeforeDash(std::string_view part);
// Whether a process of that pid runs (one of another user's counts as running).
bool ProcessRunning(int pid);
// Removes what downloads of processes no longer running left in the folder.
void RemoveStaleDownloads(const std::string& tempDir,
                          const std::function<bool(int pid)>& running = ProcessRunning);

// The jigsaw file of that name is in the folder, its letter case ignored as the game's file
// names always are.
bool JigsawPresent(const std::string& jigsawsDir, const std::string& name);
// Its path as the folder spells it; empty when it is not there.
std::string FindJigsawFile(const std::string& jigsawsDir, const std::string& name);

// The drawn size of a thumbnail in its 180 x 135 cell: as it is when it fits, else scaled
// down keeping its proportions.
inline constexpr int kThumbCellW = 180;
inline constexpr int kThumbCellH = 135;
struct CellSize {
  int W = 0;
  int H = 0;
};
CellSize ThumbnailCellSize(int w, int h);

// The three modes of the mode list.
enum class DownloadMode { kSelected = 0, kNew = 1, kAll = 2 };

// What a download may start with: "" when it may, else the key of the message that says why
// not ("MS_ListEmpty", "MS_SelJigsaw", "MS_NoNewJigs").
std::string CheckDownloadRequest(DownloadMode mode, int itemCount, bool hasSelection,
                                 bool anyMissing);

// A body whose first bytes (at most 255, up to the first zero byte) contain "<html>" in any
// letter case is an error page, not an archive.
bool IsErrorPage(std::string_view firstBytes);

// What an error page tells the user: its title; for a title whose first word is "404" the
// "MS_FileNotFound" text with the URL. Empty when the page has no "<HTML>", "<TITLE>" and
// "</TITLE>" (such a page is neither unpacked nor reported).
struct ErrorPageReport {
  bool NotFound = false;  // the message is "MS_FileNotFound" with the URL
  std::string Title;
};
ErrorPageReport ReadErrorPage(std::string_view page);

}  // namespace orvik
