// The download's HTTP client: one GET at a time, the response body written into one file and
// its header into another, with an event at each step of the transfer for the window's status.
// It waits for a transfer on the calling thread, running the caller's pending work between
// network steps, so a window stays responsive and its Stop button can cut the transfer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orvik {

class TMyHttp {
 public:
  enum class Outcome {
    kSuccess,           // the whole response arrived (whatever its status code)
    kAborted,           // Abort or Disconnect cut it
    kConnectionFailed,  // no connection, no answer in time, or a response cut short
    kInvalidHost,       // the site's name could not be resolved
    kFileFailed,        // the body or header file could not be written (FailedFile says which)
    kTooLarge,          // the body is, or was declared, larger than MaxBodyBytes
  };

  TMyHttp();
  ~TMyHttp();
  TMyHttp(const TMyHttp&) = delete;
  TMyHttp& operator=(const TMyHttp&) = delete;

  // The client could be created (the network library started).
  bool Ready() const { return ready_; }

  // Sent as the request's "From" header.
  std::string LocalProgram;
  std::string BodyFile;
  std::string HeaderFile;
  // A transfer slower than MinBytesPerSecond for this long has failed (a server that sends a
  // few bytes a second would otherwise keep it going for hours), as has a connection that is
  // not made in this time.
  int StallSeconds = 30;
  int64_t MinBytesPerSecond = 1024;
  // No real jigsaw archive comes near this; a larger body is cut off when it gets there.
  int64_t MaxBodyBytes = int64_t{256} << 20;

  // The events, each optional.
  std::function<void()> OnHostResolved;
  std::function<void()> OnConnect;
  std::function<void(int64_t received, int64_t expected)> OnPacketRecvd;
  std::function<void()> OnSuccess;
  std::function<void()> OnConnectionFailed;
  std::function<void()> OnInvalidHost;
  std::function<void()> OnDisconnect;
  // Run between network steps while a transfer waits (at least every 50 ms); may call Abort.
  std::function<void()> WhileWaiting;

  // An HTTP/1.0 GET of url; returns when the transfer has ended.
  Outcome Get(const std::string& url);
  // Cuts the running transfer at once (from an event or WhileWaiting).
  void Abort() { aborted_ = true; }
  void Disconnect() { aborted_ = true; }
  // Abort or Disconnect was called since the last Get began.
  bool Aborted() const { return aborted_; }
  // The file that could not be written, after kFileFailed.
  const std::string& FailedFile() const { return failedFile_; }
  // The last response's status code (0 when none came).
  long StatusCode() const { return status_; }
  // The curl error text of the last failure, for logs and the command-line tool.
  const std::string& FailureText() const { return failure_; }

 private:
  static size_t WriteBody(char* data, size_t size, size_t count, void* self);
  static size_t WriteHeader(char* data, size_t size, size_t count, void* self);
  static int OpenSocket(void* self, int fd, int purpose);
  static int Prereq(void* self, char*, char*, int, int);
  void SetConnected(bool connected);
  Outcome Finished(int curlCode, bool written);

  bool ready_ = false;
  bool aborted_ = false;
  bool connected_ = false;
  bool fileFailed_ = false;
  bool tooLarge_ = false;
  std::string failedFile_;
  long status_ = 0;
  int64_t received_ = 0;
  int64_t expected_ = 0;
  std::string failure_;
  void* easy_ = nullptr;
  void* body_ = nullptr;    // FILE*
  void* header_ = nullptr;  // FILE*
};

}  // namespace orvik
