/*
 * Runs a loopback HTTP/1.0 server with one accept thread and a thread per connection. Each worker
 * reads the request head, logs it, asks the handler for an answer, falls back to files under the
 * folder, then writes the head and body. Stop writes to a wake pipe that the acceptor and every
 * worker poll, so each of them returns; Stop then joins the threads and closes the descriptors.
 * The mutex guards the worker list and the request log, which these threads share. An answer can
 * also never arrive, stop halfway, repeat forever or be paced.
 */
#include "site/site_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace orvik::site {
namespace {

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Error";
  }
}

// The suffix match is case-sensitive, so "photo.JPG" gets application/octet-stream.
std::string ContentTypeOf(const std::string& path) {
  const auto ends = [&](const char* ext) {
    const size_t n = strlen(ext);
    return path.size() >= n && path.compare(path.size() - n, n, ext) == 0;
  };
  if (ends(".html") || ends(".htm")) return "text/html";
  if (ends(".txt")) return "text/plain";
  if (ends(".jpg")) return "image/jpeg";
  return "application/octet-stream";
}

// Loops because send may take only part of the buffer. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. A zero or negative return gives false.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A site served for days keeps the first requests only.
constexpr size_t kMaxLoggedRequests = 10000;

}  // namespace

// Turns %XX escapes into bytes only when two hex digits follow, so "/a%20b.txt" becomes "/a b.txt"
// while a lone "%" stays as it is.
std::string DecodePath(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && isxdigit(path[i + 1]) && isxdigit(path[i + 2])) {
      out += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += path[i];
    }
  }
  // The check runs after decoding, so "%2e%2e" is refused as well. The empty result is what
  // FolderAnswer answers with 400.
  if (out.find("..") != std::string::npos || out.find('\0') != std::string::npos) return {};
  return out;
}

std::string ErrorPage(int status) {
  std::ostringstream page;
  page << "<html><head><title>" << status << ' ' << Reason(status) << "</title></head>\n<body><h1>"
       << Reason(status) << "</h1></body></html>\n";
  return page.str();
}

Server::Server(std::string folder, Handler handler)
    : folder_(std::move(folder)), handler_(std::move(handler)) {}

Server::~Server() {
  Stop();
}

// Binds to loopback only; port 0 takes a free port, which getsockname reads back into port_. On
// failure, any descriptors already opened are left for Stop to close.
bool Server::Start(int port) {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0 || pipe(wake_) != 0) return false;
  const int yes = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_, 16) != 0) {
    return false;
  }
  socklen_t length = sizeof address;
  getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
  return true;
}

std::string Server::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// The wake byte is never read, so the pipe stays readable and every later poll on wake_[0] returns
// at once. The acceptor is joined first, so no worker can be added after the swap.
void Server::Stop() {
  if (wake_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
  }
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (Worker& w : workers) w.Thread.join();
  // These are closed only after every thread is joined, because the threads poll them.
  for (int* fd : {&listen_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

std::vector<std::string> Server::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void Server::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // Stop is checked before accept, so a connection still pending at stop is not served.
    if (fds[1].revents != 0) return;
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A client that stops reading cannot hold a worker, nor the server's stop, for long.
    const timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::lock_guard lock(mutex_);
    // Finished workers are reaped on each accept, so the list does not keep growing. The shared
    // Done flag is set only after the socket is closed.
    std::erase_if(workers_, [](Worker& w) {
      if (!*w.Done) return false;
      w.Thread.join();
      return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([this, fd, done] {
                          Serve(fd);
                          close(fd);
                          *done = true;
                        }),
                        done});
  }
}

// Gives 400 for a refused or relative path, and 404 for a missing file, a directory or a trailing
// slash. folder_ and the path are joined as they are, so "/a.txt" reads folder_ + "/a.txt".
Answer Server::FolderAnswer(const std::string& path) const {
  const std::string local = DecodePath(path);
  Answer answer;
  if (local.empty() || local.front() != '/') {
    answer.Status = 400;
  } else {
    std::ifstream file(folder_ + local, std::ios::binary);
    if (file && !local.ends_with("/") && std::filesystem::is_regular_file(folder_ + local)) {
      answer.ContentType = ContentTypeOf(local);
      std::ostringstream body;
      body << file.rdbuf();
      answer.Body = std::move(body).str();
      return answer;
    }
    answer.Status = 404;
  }
  answer.ContentType = "text/html";
  answer.Body = ErrorPage(answer.Status);
  return answer;
}

void Server::Serve(int fd) {
  std::string request;
  char buffer[4096];
  // Reads until the blank line that ends the head, or 64 KiB. It gives up after 10 s of quiet or
  // on stop, and any body bytes are ignored.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, 10000) <= 0 || fds[1].revents != 0) return;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  {
    std::lock_guard lock(mutex_);
    if (requests_.size() < kMaxLoggedRequests) requests_.push_back(request);
  }
  std::istringstream line(request);
  std::string method, path;
  // A malformed line leaves path empty, which FolderAnswer turns into 400 unless the handler
  // answers it.
  line >> method >> path;
  std::optional<Answer> answer = handler_ ? handler_(path) : std::nullopt;
  if (!answer) answer = FolderAnswer(path);
  // Holds the connection open with no reply until Stop.
  if (answer->How == Answer::Kind::kSilent) {
    pollfd wait = {wake_[0], POLLIN, 0};
    poll(&wait, 1, -1);
    return;
  }
  std::ostringstream head;
  head << "HTTP/1.0 " << answer->Status << ' ' << Reason(answer->Status)
       << "\r\nContent-Type: " << answer->ContentType;
  // A declared length overrides the real one. An endless answer without one gets no
  // Content-Length.
  if (answer->DeclaredLength >= 0) {
    head << "\r\nContent-Length: " << answer->DeclaredLength;
  } else if (answer->How != Answer::Kind::kEndless) {
    head << "\r\nContent-Length: " << answer->Body.size();
  }
  head << "\r\nConnection: close\r\n\r\n";
  const std::string text = head.str();
  SendAll(fd, text.data(), text.size());
  if (method == "HEAD") return;
  // A cut-short answer sends half the body, e.g. 5 of 10 bytes.
  SendBody(fd, *answer,
           answer->How == Answer::Kind::kCutShort ? answer->Body.size() / 2 : answer->Body.size());
}

// The first `size` bytes of the body (all of it, again and again, for an endless answer), at
// the answer's pace or the server's rate, until it is out, the client goes or the server stops.
void Server::SendBody(int fd, const Answer& answer, size_t size) const {
  const bool endless = answer.How == Answer::Kind::kEndless;
  // An endless answer with an empty body repeats 64 KiB of 'x'.
  const std::string body = endless && answer.Body.empty() ? std::string(65536, 'x') : answer.Body;
  size = endless ? body.size() : size;
  // Bytes go out in steps of `step` every `pause` milliseconds.
  size_t step = size;
  int pause = 0;
  // With BytesPerSecond 5000 this gives 500 bytes every 100 ms. With rate_ 8 (KiB/s) it gives 819
  // bytes every 100 ms. With neither, the whole body goes in one step with no pause.
  if (answer.BytesPerSecond > 0) {
    step = static_cast<size_t>(std::max(answer.BytesPerSecond / 10, 1));
    pause = 1000 * static_cast<int>(step) / answer.BytesPerSecond;
  } else if (rate_ > 0) {
    step = std::max<size_t>(static_cast<size_t>(rate_) * 1024 / 10, 1);
    pause = 100;
  }
  for (size_t sent = 0; sent < size || endless; sent += step) {
    if (endless && sent >= size) sent = 0;
    if (!SendAll(fd, body.data() + sent, std::min(step, size - sent))) return;
    pollfd wait = {wake_[0], POLLIN, 0};
    // A nonzero return means the server is stopping or the poll failed; with pause 0 this only
    // checks.
    if (poll(&wait, 1, pause) != 0) return;
  }
}

}  // namespace orvik::site
