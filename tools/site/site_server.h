// A small HTTP/1.0 server on 127.0.0.1 for the jigsaw site: serves a folder's files, so that a
// user can try the download on one machine, and lets tests answer paths themselves (error
// pages, a server that never answers, a body cut short).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvik::site {

struct Answer {
  enum class Kind {
    kWhole,     // the status, the headers and the whole body
    kCutShort,  // announces the whole body, sends half of it and closes
    kSilent,    // accepts the request and never answers until the server stops
    kEndless,   // sends the body over and over until the client or the server stops
  };
  Kind How = Kind::kWhole;
  int Status = 200;
  std::string ContentType = "application/octet-stream";
  std::string Body;
  // The Content-Length sent: the body's size when -1; none at all for an endless answer.
  int64_t DeclaredLength = -1;
  // The body goes out at this pace (0: the server's rate).
  int BytesPerSecond = 0;
};

// An answer for the request's path (as sent, "%20" and all), or none to serve the folder.
using Handler = std::function<std::optional<Answer>(const std::string& path)>;

class Server {
 public:
  explicit Server(std::string folder, Handler handler = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on 127.0.0.1 at the port (0: one the system picks); false when it cannot.
  bool Start(int port = 0);
  int Port() const { return port_; }
  std::string Address() const;  // "http://127.0.0.1:PORT/"
  void Stop();
  // Bodies go out at about this many kilobytes a second (0: as fast as the network takes
  // them), so that a download on one machine can be watched.
  void SetRate(int kilobytesPerSecond) { rate_ = kilobytesPerSecond; }
  // Every request's header as received, in order (the first 10000).
  std::vector<std::string> Requests() const;

 private:
  void AcceptLoop();
  void Serve(int fd);
  void SendBody(int fd, const Answer& answer, size_t size) const;
  Answer FolderAnswer(const std::string& path) const;

  std::string folder_;
  Handler handler_;
  int listen_ = -1;
  int wake_[2] = {-1, -1};  // written by Stop: every waiting thread returns
  int port_ = 0;
  int rate_ = 0;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  struct Worker {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  std::vector<Worker> workers_;  // the finished ones are joined at the next connection
  std::vector<std::string> requests_;
};

// "%20" and friends decoded; an empty string when the path climbs out with "..".
std::string DecodePath(const std::string& path);

// The page a site shows for a status: an HTML page whose title begins with the code.
std::string ErrorPage(int status);

}  // namespace orvik::site
