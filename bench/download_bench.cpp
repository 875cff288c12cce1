// What a hostile or broken jigsaw site costs: not a timing benchmark, each mode prints its
// figures for the notes. Run each mode in a process of its own, so that the peak memory is
// its own.
//
//   download_bench entries             unpacking archives of 256 to 100 000 empty entries
//   download_bench big [GB]            unpacking a stored archive of 1.5 GB: time, peak memory
//   download_bench endless             fetching an endless body: time to refusal, peak memory
//   download_bench trickle FETCH_TOOL  orvik-fetch --timeout 5 against 5 bytes a second
//   download_bench window [MB]         the download window's longest stall while it downloads
//                                      and unpacks an archive of MB one-megabyte entries
//   download_bench headers             archives of RAR 4 and RAR 5 comment headers around one
//                                      file: time to refusal or to a Stop, peak memory
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "browser/download_window.h"
#include "core/byte_io.h"
#include "core/crc32.h"
#include "core/file_bytes.h"
#include "core/file_names.h"
#include "jigsaws/download_rules.h"
#include "jigsaws/fetch_jigsaw.h"
#include "jigsaws/rar5_store.h"
#include "jigsaws/rar_store.h"
#include "jigsaws/unpack.h"
#include "site/site_server.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using orvik::StatusKb;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A folder of its own for one run, gone with it.
struct Scratch {
  Scratch()
      : Dir(fs::temp_directory_path() / ("orvik_download_bench_" + std::to_string(getpid()))) {
    fs::remove_all(Dir);
    fs::create_directories(Dir / "jigsaws");
    fs::create_directories(Dir / "temp");
  }
  ~Scratch() { fs::remove_all(Dir); }
  std::string Path(const char* name) const { return (Dir / name).string(); }
  fs::path Dir;
};

// The entries of one stored archive written one at a time: the marker and main header, each
// entry's header and data, the end block, cut from the writer's one-entry archives.
class StreamedArchive {
 public:
  explicit StreamedArchive(const std::string& path) : out_(path, std::ios::binary) {}
  void Add(const orvik::RarEntry& entry) {
    const orvik::Bytes one = orvik::WriteStoredRar({entry});
    constexpr size_t kHead = 7 + 13, kEnd = 7;
    if (first_) Put(one.data(), kHead);
    Put(one.data() + kHead, one.size() - kHead - kEnd);
    end_.assign(one.end() - kEnd, one.end());
    first_ = false;
  }
  ~StreamedArchive() { Put(end_.data(), end_.size()); }

 private:
  void Put(const uint8_t* data, size_t n) {
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
  }
  std::ofstream out_;
  bool first_ = true;
  orvik::Bytes end_;
};

int Entries() {
  for (const size_t count : {size_t{256}, size_t{1000}, size_t{30000}, size_t{100000}}) {
    Scratch scratch;
    const std::string archive = scratch.Path("many.exe");
    {
      StreamedArchive out(archive);
      for (size_t i = 0; i < count; ++i) {
        orvik::RarEntry e;
        e.Name = "e" + std::to_string(i);
        out.Add(e);
      }
    }
    const auto start = Clock::now();
    const orvik::UnpackResult r = orvik::UnpackArchive(archive, scratch.Path("jigsaws"));
    std::printf("%6zu entries: %8.2f ms, %zu files taken%s\n", count, MsSince(start),
                r.Accepted.size(), r.TooManyEntries ? " (refused: too many entries)" : "");
  }
  return 0;
}

int Big(double gigabytes) {
  Scratch scratch;
  const std::string archive = scratch.Path("big.exe");
  constexpr size_t kEntries = 200;
  const auto entryBytes = static_cast<size_t>(gigabytes * (1 << 30) / kEntries);
  {
    StreamedArchive out(archive);
    orvik::RarEntry e;
    e.Data.resize(entryBytes);
    for (size_t i = 0; i < kEntries; ++i) {
      e.Name = "part" + std::to_string(i) + ".bin";
      std::fill(e.Data.begin(), e.Data.end(), static_cast<uint8_t>(i));
      out.Add(e);
    }
  }
  // What making the archive took is not the unpacking's: measured from here.
  const long before = StatusKb("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the present
  orvik::UnpackOptions options;
  options.MaxBytes = int64_t{8} << 30;  // read it all: the limit would stop it at 1 GB
  const auto start = Clock::now();
  const orvik::UnpackResult r = orvik::UnpackArchive(archive, scratch.Path("jigsaws"), options);
  const double ms = MsSince(start);
  std::printf(
      "%.2f GB stored archive, %zu entries: %s in %.0f ms; resident %ld MB before, "
      "peak %ld MB (%ld MB above)\n",
      static_cast<double>(fs::file_size(archive)) / (1 << 30), kEntries,
      r.Message.empty() ? "unpacked" : r.Message.c_str(), ms, before / 1024,
      StatusKb("VmHWM") / 1024, (StatusKb("VmHWM") - before) / 1024);
  return 0;
}

int Endless() {
  Scratch scratch;
  orvik::site::Server server(scratch.Path("site"), [](const std::string&) {
    orvik::site::Answer a;
    a.How = orvik::site::Answer::Kind::kEndless;
    return a;
  });
  if (!server.Start()) return 1;
  orvik::TMyHttp client;
  client.HeaderFile = scratch.Path("_header.txt");
  orvik::FetchRequest request;
  request.MakerSite = server.Address();
  request.Name = "endless";
  request.TempDir = orvik::AsFolder(scratch.Path("temp"));
  request.JigsawsDir = orvik::AsFolder(scratch.Path("jigsaws"));
  const long before = StatusKb("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";
  const auto start = Clock::now();
  const orvik::FetchResult r = orvik::FetchJigsaw(client, request);
  const double ms = MsSince(start);
  server.Stop();
  std::printf(
      "endless body: \"%s\" after %.0f ms; resident %ld MB before, peak %ld MB (%ld MB "
      "above); temporary folder %s\n",
      orvik::FetchMessage(r).c_str(), ms, before / 1024, StatusKb("VmHWM") / 1024,
      (StatusKb("VmHWM") - before) / 1024, fs::is_empty(request.TempDir) ? "empty" : "NOT EMPTY");
  return 0;
}

int Trickle(const std::string& tool) {
  Scratch scratch;
  orvik::site::Server server(scratch.Path("site"), [](const std::string&) {
    orvik::site::Answer a;
    a.How = orvik::site::Answer::Kind::kEndless;
    a.BytesPerSecond = 5;
    return a;
  });
  if (!server.Start()) return 1;
  const std::string command =
      tool + " " + server.Address() + " fig '" + scratch.Path("jigsaws") + "' --timeout 5 2>&1";
  const auto start = Clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  std::printf("orvik-fetch --timeout 5 against 5 bytes/s: status %d after %.1f s: %s",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1, MsSince(start) / 1000, out.c_str());
  server.Stop();
  return 0;
}

int Window(int argc, char** argv, size_t megabytes) {
  Scratch scratch;
  const std::string site = scratch.Path("site");
  fs::create_directories(site + "/" + orvik::kArchiveFolder);
  fs::create_directories(scratch.Path("thumb"));
  {
    StreamedArchive out(site + "/" + orvik::kArchiveFolder + "big" + orvik::kArchiveExt);
    orvik::RarEntry e;
    e.Data.resize(1 << 20);
    for (size_t i = 0; i < megabytes; ++i) {
      e.Name = "part" + std::to_string(i) + ".bin";
      std::fill(e.Data.begin(), e.Data.end(), static_cast<uint8_t>(i));
      out.Add(e);
    }
  }
  std::ofstream(scratch.Path("thumb") + "/" + orvik::kJigListName) << "big\n";
  orvik::site::Server server(site);
  if (!server.Start()) return 1;

  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  orvik::FileNames names;
  names.JigsawsDir = orvik::AsFolder(scratch.Path("jigsaws"));
  names.TempDir = orvik::AsFolder(scratch.Path("temp"));
  names.ThumbDir = orvik::AsFolder(scratch.Path("thumb"));
  names.HeaderFile = scratch.Path("temp/_header.txt");
  names.ThumbFile = scratch.Path("temp/_thumb.jpg");
  names.JigListFile = scratch.Path("temp/_jigsaws.txt");
  names.MakerSite = server.Address();
  orvik::TF_DownloadOrvik window(names);
  window.show();

  // The event loop's heartbeat: the largest gap between two 1 ms ticks while the unpacking's
  // own folder is there is the longest stall the unpacking caused.
  QElapsedTimer beat;
  double longestMs = 0, unpackMs = 0;
  Clock::time_point unpackStart, unpackSeen;
  bool unpacking = false;
  QTimer heart;
  heart.setInterval(1);
  QObject::connect(&heart, &QTimer::timeout, [&] {
    bool staging = false;
    for (const auto& e : fs::directory_iterator(names.JigsawsDir)) {
      staging = staging || e.path().filename().string().rfind(".unpack-", 0) == 0;
    }
    if (staging && !unpacking) unpackStart = Clock::now();
    if (unpacking) longestMs = std::max(longestMs, beat.nsecsElapsed() / 1e6);
    if (staging) unpackSeen = Clock::now();
    unpacking = staging;
    beat.restart();
  });
  beat.start();
  heart.start();
  const auto start = Clock::now();
  window.DownloadClicked();
  unpackMs = std::chrono::duration<double, std::milli>(unpackSeen - unpackStart).count();
  std::printf(
      "window: %zu MB archive of %zu entries downloaded and unpacked in %.0f ms (the "
      "unpacking seen for %.0f ms); longest event-loop stall while unpacking %.1f ms; %zu "
      "files taken\n",
      megabytes, megabytes, MsSince(start), unpackMs, longestMs,
      static_cast<size_t>(
          std::distance(fs::directory_iterator(names.JigsawsDir), fs::directory_iterator())));
  server.Stop();
  return 0;
}

// A comment header with its data, in the archive's own format: a kind of header the unpacker
// reads past, each one taking its time.
orvik::Bytes CommentHeader(bool rar5, size_t dataBytes) {
  const orvik::Bytes data(dataBytes, 'c');
  const uint32_t crc = orvik::Crc32(data);
  orvik::Bytes h;
  if (!rar5) {
    h.resize(35);
    h[2] = 0x7A;                         // a sub-block, as comments are stored
    orvik::PutU16(h.data(), 3, 0x8000);  // data follows
    orvik::PutU16(h.data(), 5, 35);
    orvik::PutU32(h.data(), 7, static_cast<uint32_t>(dataBytes));
    orvik::PutU32(h.data(), 11, static_cast<uint32_t>(dataBytes));
    h[15] = 3;
    orvik::PutU32(h.data(), 16, crc);
    h[24] = 29;
    h[25] = 0x30;  // stored
    orvik::PutU16(h.data(), 26, 3);
    std::copy_n("CMT", 3, h.begin() + 32);
    orvik::PutU16(h.data(), 0,
                  static_cast<uint16_t>(orvik::Crc32(std::span<const uint8_t>(h).subspan(2))));
  } else {
    using orvik::test::PutVint;
    orvik::Bytes rest;
    PutVint(rest, 3);  // a service header
    PutVint(rest, 2);  // data follows
    PutVint(rest, dataBytes);
    PutVint(rest, 4);  // its CRC is stated
    PutVint(rest, dataBytes);
    PutVint(rest, 0);
    for (int i = 0; i < 4; ++i) rest.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    PutVint(rest, 0);  // stored
    PutVint(rest, 1);
    PutVint(rest, 3);
    rest.insert(rest.end(), {'C', 'M', 'T'});
    h = orvik::test::Rar5Header(rest);
  }
  h.insert(h.end(), data.begin(), data.end());
  return h;
}

int Headers() {
  struct Case {
    bool Rar5;
    size_t Count;
    size_t DataBytes;
  };
  for (const Case c : {Case{false, 500, 400 << 10}, Case{true, 500, 400 << 10},
                       Case{false, 100000, 1000}, Case{true, 100000, 1000}}) {
    Scratch scratch;
    const std::string archive = scratch.Path("headers.exe");
    {
      orvik::RarEntry file;
      file.Name = "note.txt";
      file.Data = {'h', 'i'};
      const orvik::Bytes one =
          c.Rar5 ? orvik::test::WriteStoredRar5({file}) : orvik::WriteStoredRar({file});
      const size_t head = c.Rar5 ? orvik::test::Rar5AfterMain(one) : 7 + 13;
      std::ofstream out(archive, std::ios::binary);
      const auto put = [&](const uint8_t* p, size_t n) {
        out.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
      };
      put(one.data(), head);
      const orvik::Bytes comment = CommentHeader(c.Rar5, c.DataBytes);
      for (size_t i = 0; i < c.Count; ++i) put(comment.data(), comment.size());
      put(one.data() + head, one.size() - head);
    }
    const long before = StatusKb("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    // Stop comes 100 ms in, as a player's would: how long the unpacking takes to see it.
    std::atomic<bool> stop = false;
    orvik::UnpackOptions options;
    options.Stop = &stop;
    const auto start = Clock::now();
    Clock::time_point stopped;
    std::thread player([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      stopped = Clock::now();
      stop = true;
    });
    const orvik::UnpackResult r = orvik::UnpackArchive(archive, scratch.Path("jigsaws"), options);
    const auto done = Clock::now();
    player.join();
    const std::string afterStop =
        r.Stopped ? " (" + std::to_string(static_cast<int>(MsSince(stopped) - MsSince(done))) +
                        " ms after the Stop)"
                  : "";
    std::printf(
        "RAR %d, %zu comment headers of %zu bytes (%.0f MB): %s after %.0f ms%s; peak %ld MB "
        "above the %ld MB before\n",
        c.Rar5 ? 5 : 4, c.Count, c.DataBytes,
        static_cast<double>(fs::file_size(archive)) / (1 << 20),
        r.Stopped ? "stopped" : (r.Message.empty() ? "unpacked" : r.Message.c_str()),
        std::chrono::duration<double, std::milli>(done - start).count(), afterStop.c_str(),
        (StatusKb("VmHWM") - before) / 1024, before / 1024);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "entries") return Entries();
  if (mode == "big") return Big(argc > 2 ? std::atof(argv[2]) : 1.5);
  if (mode == "endless") return Endless();
  if (mode == "trickle" && argc > 2) return Trickle(argv[2]);
  if (mode == "window") return Window(argc, argv, argc > 2 ? std::atoi(argv[2]) : 200);
  if (mode == "headers") return Headers();
  std::fprintf(stderr,
               "usage: download_bench entries | big [GB] | endless | trickle FETCH_TOOL | "
               "window [MB] | headers\n");
  return 2;
}
