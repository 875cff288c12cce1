/*
 * Wraps one curl easy handle for a single HTTP/1.0 GET at a time, driven through a multi handle on
 * the calling thread so that WhileWaiting runs between network steps and Abort can end the loop.
 * Get resets the per-transfer state, opens the body and header files and installs the static
 * callbacks with this as their user pointer. It then loops until curl reports the transfer done or
 * aborted_ is set. The callbacks write the files, enforce MaxBodyBytes, record write failures and
 * fire the events, and Finished then maps those flags and curl's code to an Outcome in a fixed
 * order of priority.
 */
#include "jigsaws/http_client.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/file_bytes.h"

namespace orvik {
namespace {

// Started once for the whole run, before any client exists.
bool NetworkStarted() {
  // A function-local static makes curl_global_init run on the first call only; a failure is
  // remembered, and every later client stays not ready.
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return started;
}

}  // namespace

TMyHttp::TMyHttp() {
  // With the library not started, easy_ stays null and ready_ false, and Get answers
  // kConnectionFailed without touching the network.
  if (!NetworkStarted()) return;
  easy_ = curl_easy_init();
  ready_ = easy_ != nullptr;
}

TMyHttp::~TMyHttp() {
  if (easy_ != nullptr) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

void TMyHttp::SetConnected(bool connected) {
  // Repeated calls with the same value fire nothing, so OnConnect and OnDisconnect alternate, and
  // Get's closing SetConnected(false) fires OnDisconnect only after Prereq has connected.
  if (connected_ == connected) return;
  connected_ = connected;
  const auto& event = connected ? OnConnect : OnDisconnect;
  if (event) event();
}

size_t TMyHttp::WriteBody(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<TMyHttp*>(self);
  const size_t n = size * count;
  // Returning less than n makes curl end the transfer with a write error; the flags set here let
  // Finished report the real reason instead.
  if (client->aborted_) return 0;
  // The check comes before writing, so the file never holds more than MaxBodyBytes: a chunk that
  // would take received_ past 256 MB is not written at all.
  if (client->received_ + static_cast<int64_t>(n) > client->MaxBodyBytes) {
    client->tooLarge_ = true;
    return 0;
  }
  if (fwrite(data, 1, n, static_cast<FILE*>(client->body_)) != n) {
    client->fileFailed_ = true;
    client->failedFile_ = client->BodyFile;
    return 0;
  }
  client->received_ += static_cast<int64_t>(n);
  curl_off_t expected = -1;
  curl_easy_getinfo(static_cast<CURL*>(client->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                    &expected);
  // Without a declared length, curl gives -1 and the expected size is what has arrived so far, so
  // progress reads as received out of received.
  client->expected_ = expected > 0 ? expected : client->received_;
  if (client->OnPacketRecvd) client->OnPacketRecvd(client->received_, client->expected_);
  return n;
}

size_t TMyHttp::WriteHeader(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<TMyHttp*>(self);
  const size_t n = size * count;
  // Without a HeaderFile, the header bytes are accepted and dropped.
  if (client->header_ != nullptr && fwrite(data, 1, n, static_cast<FILE*>(client->header_)) != n) {
    client->fileFailed_ = true;
    client->failedFile_ = client->HeaderFile;
    return 0;
  }
  return n;
}

// A socket is opened once the site's name has been resolved.
int TMyHttp::OpenSocket(void* self, int, int) {
  auto* client = static_cast<TMyHttp*>(self);
  // curl calls the socket-option callback after the name lookup, which is why OnHostResolved fires
  // here; returning OK leaves the socket as curl made it.
  if (client->OnHostResolved) client->OnHostResolved();
  return CURL_SOCKOPT_OK;
}

// Called once the connection stands, just before the request goes out.
int TMyHttp::Prereq(void* self, char*, char*, int, int) {
  static_cast<TMyHttp*>(self)->SetConnected(true);
  return CURL_PREREQFUNC_OK;
}

// What the transfer came to, told to the events; failure_ holds curl's words for a failure.
TMyHttp::Outcome TMyHttp::Finished(int curlCode, bool written) {
  const auto done = static_cast<CURLcode>(curlCode);
  // The order is the priority: a stop outranks everything, then size, then file errors, and only
  // then curl's own code, because a refused write reaches curl only as its generic write error.
  if (aborted_) {
    failure_ = "stopped";
    return Outcome::kAborted;
  }
  // CURLE_FILESIZE_EXCEEDED covers a declared length over the limit, which
  // CURLOPT_MAXFILESIZE_LARGE catches before the body starts.
  if (tooLarge_ || done == CURLE_FILESIZE_EXCEEDED) {
    failure_ = "the answer is larger than " + std::to_string(MaxBodyBytes >> 20) + " MB";
    return Outcome::kTooLarge;
  }
  if (fileFailed_ || !written) {
    if (failedFile_.empty()) failedFile_ = BodyFile;
    failure_ = "cannot write " + failedFile_;
    return Outcome::kFileFailed;
  }
  // A complete response counts as success whatever its status code; callers read StatusCode to
  // judge it.
  if (done == CURLE_OK) {
    if (OnSuccess) OnSuccess();
    return Outcome::kSuccess;
  }
  if (done == CURLE_COULDNT_RESOLVE_HOST) {
    if (OnInvalidHost) OnInvalidHost();
    return Outcome::kInvalidHost;
  }
  // Every other curl code, timeouts and stalls included, becomes a connection failure.
  if (OnConnectionFailed) OnConnectionFailed();
  return Outcome::kConnectionFailed;
}

TMyHttp::Outcome TMyHttp::Get(const std::string& url) {
  // Every per-transfer field is reset, so flags from an earlier Get never carry over; an Abort
  // called before Get is forgotten here.
  aborted_ = false;
  fileFailed_ = false;
  tooLarge_ = false;
  failedFile_.clear();
  status_ = 0;
  received_ = 0;
  expected_ = 0;
  failure_.clear();
  if (!ready_) {
    failure_ = "the network library could not be started";
    return Outcome::kConnectionFailed;
  }
  // The body goes into a new file of its own: in a shared temporary folder a file or link of
  // that name may be someone else's.
  std::remove(BodyFile.c_str());
  // O_EXCL with O_NOFOLLOW refuses an existing file or a symbolic link of that name, so if the
  // remove above could not delete it, Get reports kFileFailed naming BodyFile.
  const int fd = open(BodyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  FilePtr body(fd >= 0 ? fdopen(fd, "wb") : nullptr);
  // When fdopen fails, no FILE owns the descriptor yet, so it is closed here.
  if (fd >= 0 && !body) close(fd);
  FilePtr header(HeaderFile.empty() ? nullptr : fopen(HeaderFile.c_str(), "wb"));
  if (!body || (!HeaderFile.empty() && !header)) {
    // The body is opened first, so a null body names BodyFile; otherwise the header file is the
    // one that could not be opened.
    failedFile_ = body ? HeaderFile : BodyFile;
    failure_ = "cannot write " + failedFile_;
    return Outcome::kFileFailed;
  }
  // Raw pointers for the callbacks; they are cleared before the FilePtrs close the files at the
  // end of Get.
  body_ = body.get();
  header_ = header.get();

  CURL* easy = static_cast<CURL*>(easy_);
  // Reset drops the options of the previous Get, so every setting below is applied anew.
  curl_easy_reset(easy);
  // curl writes its error text into this buffer; it outlives the transfer because the easy handle
  // leaves the multi handle before Get returns.
  char error[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  const std::string from = "From: " + LocalProgram;
  // With LocalProgram empty, no From header is sent and CURLOPT_HTTPHEADER gets a null list.
  if (!LocalProgram.empty()) headers = curl_slist_append(headers, from.c_str());
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Stop and closing do not wait for a name lookup that hangs.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");  // the game sets no proxy
  // StallSeconds bounds both the connection time and, together with MinBytesPerSecond, a stall:
  // the defaults of 30 and 1024 end a transfer that stays under 1 KB/s for 30 seconds.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(StallSeconds));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(MinBytesPerSecond));
  // A declared length beyond the limit fails before a byte of the body is written.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(StallSeconds));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TMyHttp::WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &TMyHttp::WriteHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &TMyHttp::OpenSocket);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &TMyHttp::Prereq);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);

  CURLM* multi = curl_multi_init();
  curl_multi_add_handle(multi, easy);
  CURLcode done = CURLE_OK;
  bool finished = false;
  // The loop ends on curl's DONE message or an abort; after an abort, done stays CURLE_OK and
  // Finished reports kAborted from the flag.
  while (!finished && !aborted_) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg == CURLMSG_DONE) {
        done = msg->data.result;
        finished = true;
      }
    }
    if (finished || aborted_) break;
    // The poll waits at most 20 ms when WhileWaiting is set and 200 ms otherwise, so the caller's
    // work runs between short waits.
    curl_multi_poll(multi, nullptr, 0, WhileWaiting ? 20 : 200, nullptr);
    if (WhileWaiting) WhileWaiting();
  }
  // Read before the handle leaves the multi handle; it stays 0 when no response arrived.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
  curl_multi_remove_handle(multi, easy);
  curl_multi_cleanup(multi);
  curl_slist_free_all(headers);
  body_ = nullptr;
  header_ = nullptr;
  // Each file is named when its last bytes cannot be written.
  bool written = true;
  // Flushing surfaces write failures of buffered bytes; failedFile_ keeps any name a callback has
  // already recorded.
  if (fflush(body.get()) != 0) {
    written = false;
    if (failedFile_.empty()) failedFile_ = BodyFile;
  }
  if (header && fflush(header.get()) != 0) {
    written = false;
    if (failedFile_.empty()) failedFile_ = HeaderFile;
  }
  // curl's own error text is preferred, else the generic text for done; Finished overwrites it for
  // the stop, size and file outcomes.
  failure_ = error[0] != '\0' ? error : curl_easy_strerror(done);

  const Outcome outcome = Finished(done, written);
  // OnDisconnect fires after the outcome's own event, and only if a connection had been reported.
  SetConnected(false);
  return outcome;
}

}  // namespace orvik
