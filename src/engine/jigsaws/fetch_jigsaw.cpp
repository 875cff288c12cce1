/*
 * Downloads one jigsaw archive into a temporary file named by ArchiveTarget. It then decides from
 * the body and the status code whether the answer is an error page, and otherwise unpacks it into
 * the jigsaws folder while the client's WhileWaiting keeps running. FetchJigsaw fills a
 * FetchResult whose What field selects the case, and FetchMessage later turns that result into the
 * user's text from the language's Download section or the English fallbacks in DownloadText. The
 * temporary archive is removed at the end of FetchJigsaw, after any unpacking has finished with
 * it.
 */
#include "jigsaws/fetch_jigsaw.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>

#include "core/file_bytes.h"
#include "core/text.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/unpack.h"
#include "lang/language.h"

namespace orvik {
namespace {

// Error pages are small; a larger answer is read only this far.
constexpr int64_t kMaxPageBytes = 1 << 20;

// Reads up to count bytes from the start of the file; a shorter file gives a shorter string, and a
// file that cannot be opened gives an empty one, which the callers treat as no page and no status
// line.
std::string FirstBytes(const std::string& path, size_t count) {
  std::string bytes(count, '\0');
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  // fread's count trims the zero-filled buffer to what was actually read, so a 100-byte file asked
  // for 255 bytes yields 100 bytes.
  bytes.resize(fread(bytes.data(), 1, count, f));
  fclose(f);
  return bytes;
}

// "HTTP/1.0 500 Internal Server Error" gives "500 Internal Server Error".
std::string StatusLineTitle(const std::string& headerFile, long status) {
  // 512 bytes is enough for the first line of the header file, which holds the response header as
  // WriteHeader stored it.
  const std::string head = FirstBytes(headerFile, 512);
  const size_t end = head.find_first_of("\r\n");
  const std::string line = head.substr(0, end);
  const size_t space = line.find(' ');
  // Only a line that starts with "HTTP/" and holds a space counts; otherwise, as with a missing or
  // empty header file, the bare number such as "503" is the title.
  if (line.rfind("HTTP/", 0) == 0 && space != std::string::npos) {
    return std::string(TrimControls(std::string_view(line).substr(space + 1)));
  }
  return std::to_string(status);
}

// The error page's report when the response was no archive: an HTML page with a title, or any
// other answer with an error status, whose status line stands in for the title.
bool ReadErrorAnswer(const std::string& bodyFile, const std::string& headerFile, long status,
                     FetchResult& result) {
  // The body's first 255 bytes decide whether it is a page at all; only then is up to
  // kMaxPageBytes read to look for its title.
  if (IsErrorPage(FirstBytes(bodyFile, 255))) {
    auto page = ReadFileBytes(bodyFile, kMaxPageBytes);
    const std::string text = page ? std::string(page->begin(), page->end()) : std::string();
    const ErrorPageReport report = ReadErrorPage(text);
    // A titled page, or one recognised as not-found, is reported whatever the status code, even
    // 200.
    if (!report.Title.empty() || report.NotFound) {
      result.What = FetchResult::Kind::kErrorPage;
      result.Title = report.Title;
      result.NotFound = report.NotFound;
      return true;
    }
    // A page without a title under a success status is neither reported nor unpacked as an
    // archive.
    if (status < 400) {
      result.What = FetchResult::Kind::kSilentPage;
      return true;
    }
  }
  // Below 400 with no page, the body is taken to be the archive: false sends the caller on to
  // Unpack.
  if (status < 400) return false;
  result.What = FetchResult::Kind::kErrorPage;
  result.Title = StatusLineTitle(headerFile, status);
  // Example: a body that is not a page, with status 404, gives kErrorPage, NotFound true and a
  // title taken from the status line, such as "404 Not Found".
  result.NotFound = status == 404;
  return true;
}

// The English texts, for a fetch without a language file (the command-line tool run from
// anywhere): a failure is never reported without words.
std::string DownloadText(const char* key) {
  // The language's text wins whenever it is not empty; the English table below is consulted only
  // when it is empty.
  std::string text = GetLangText(LangSection::kDownload, key);
  if (!text.empty()) return text;
  static constexpr std::pair<const char*, const char*> kEnglish[] = {
      {"MS_FileNotFound", "The file \"%s\" was not found on the server."},
      {"MS_ConnectionFailed", "The connection failed."},
      {"MS_CantConnectWithHost", "Cannot connect to the jigsaw site."},
      {"MS_TooLarge",
       "The file \"%s\" is larger than %s MB: no jigsaw is that large. It was not "
       "kept."},
      {"MS_TooManyEntries",
       "The archive holds more than %s files: no jigsaw needs that many. Nothing was unpacked."}};
  for (const auto& [k, english] : kEnglish) {
    if (std::string_view(k) == key) return english;
  }
  // An unknown key with no language text comes back as the key itself, so the caller never gets an
  // empty string.
  return key;
}

// The archive unpacked on a thread of its own; this thread runs the client's WhileWaiting
// meanwhile, and a Stop of the client's stops the unpacking.
UnpackResult UnpackBesideTheWindow(TMyHttp& client, const std::string& archive,
                                   const std::string& folder) {
  // The flag lives in this stack frame; the loop below waits for the future before returning, so
  // the unpacking thread is done with it by then.
  std::atomic<bool> stop = false;
  UnpackOptions options;
  options.Stop = &stop;
  std::future<UnpackResult> unpacked =
      std::async(std::launch::async, [&] { return UnpackArchive(archive, folder, options); });
  // Polls every 10 ms, so WhileWaiting runs often enough to keep a window responsive during a long
  // unpacking.
  while (unpacked.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    if (client.WhileWaiting) client.WhileWaiting();
    // Abort or Disconnect on the client, called from WhileWaiting or an event, reaches the
    // unpacker through the shared atomic flag.
    if (client.Aborted()) stop = true;
  }
  return unpacked.get();
}

void Unpack(TMyHttp& client, const std::string& target, const FetchRequest& request,
            FetchResult& result) {
  UnpackResult unpacked = UnpackBesideTheWindow(client, target, request.JigsawsDir);
  // A stopped unpacking reports nothing else: Accepted and PlainMessage are left untouched.
  if (unpacked.Stopped) {
    result.What = FetchResult::Kind::kStopped;
    return;
  }
  result.Accepted = std::move(unpacked.Accepted);
  result.PlainMessage = std::move(unpacked.Message);
  // Too many entries replaces the unpacker's own message with the language text, with
  // kMaxArchiveEntries filled in for %s.
  if (unpacked.TooManyEntries) {
    result.PlainMessage =
        FormatLangText(DownloadText("MS_TooManyEntries"), {std::to_string(kMaxArchiveEntries)});
  }
  // Any message, even with some files accepted, makes the result kUnpackFailed.
  result.What =
      result.PlainMessage.empty() ? FetchResult::Kind::kUnpacked : FetchResult::Kind::kUnpackFailed;
}

}  // namespace

FetchResult FetchJigsaw(TMyHttp& client, const FetchRequest& request) {
  FetchResult result;
  result.Url = ArchiveUrl(request.MakerSite, request.Name);
  const std::string target = ArchiveTarget(request.TempDir, request.Name, getpid());
  // Get creates this file afresh and writes the body into it, so it must be set before the call.
  client.BodyFile = target;
  result.Transfer = client.Get(result.Url);
  switch (result.Transfer) {
    case TMyHttp::Outcome::kSuccess:
      // Get counts any complete response as kSuccess, a 404 included, so the status code is judged
      // inside ReadErrorAnswer.
      if (!ReadErrorAnswer(target, client.HeaderFile, client.StatusCode(), result)) {
        Unpack(client, target, request, result);
      }
      break;
    case TMyHttp::Outcome::kAborted:
      result.What = FetchResult::Kind::kStopped;
      break;
    case TMyHttp::Outcome::kFileFailed:
      result.What = FetchResult::Kind::kFileFailed;
      // This message is English and unformatted; FetchMessage returns it as it stands.
      result.PlainMessage = "Cannot write " + client.FailedFile();
      break;
    case TMyHttp::Outcome::kTooLarge:
      result.What = FetchResult::Kind::kTooLarge;
      result.PlainMessage = FormatLangText(DownloadText("MS_TooLarge"),
                                           {result.Url, std::to_string(client.MaxBodyBytes >> 20)});
      break;
    case TMyHttp::Outcome::kConnectionFailed:
    case TMyHttp::Outcome::kInvalidHost:
      // Both connection outcomes share one kind; FetchMessage tells them apart again through
      // Transfer.
      result.What = FetchResult::Kind::kNoConnection;
      break;
  }
  // Runs on every outcome; Unpack has already waited for its thread, so nothing is still reading
  // the archive.
  std::remove(target.c_str());
  return result;
}

std::string FetchMessage(const FetchResult& result) {
  const auto text = [](const char* key) { return DownloadText(key); };
  switch (result.What) {
    case FetchResult::Kind::kUnpacked:
    case FetchResult::Kind::kStopped:
    case FetchResult::Kind::kSilentPage:
      return {};
    case FetchResult::Kind::kNoConnection:
      return text(result.Transfer == TMyHttp::Outcome::kInvalidHost ? "MS_CantConnectWithHost"
                                                                    : "MS_ConnectionFailed");
    case FetchResult::Kind::kErrorPage:
      // A not-found page gets the fixed sentence with the URL; any other error page shows its own
      // title or status line.
      return result.NotFound ? FormatLangText(text("MS_FileNotFound"), {result.Url}) : result.Title;
    case FetchResult::Kind::kUnpackFailed:
    case FetchResult::Kind::kFileFailed:
    case FetchResult::Kind::kTooLarge:
      return result.PlainMessage;
  }
  // Reached only for a What value outside the listed enumerators.
  return {};
}

}  // namespace orvik
