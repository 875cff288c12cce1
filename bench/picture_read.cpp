// Not a Google Benchmark: what reading a phone- or camera-sized picture of each kind costs, from
// the file to the upright sRGB picture a jigsaw is made of. Each file is written first by its
// format's own library (as a phone writes it: a quarter turn and a Display P3 profile where the
// format keeps them), then read in a fresh process per run, which reports its time and peak.
//
//   picture_read [--size WxH] [--runs R] [--only KIND] [--keep DIR]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "bench_process.h"
#include "core/file_bytes.h"
#include "image/colour_profile.h"
#include "image/picture_file.h"
#include "support/sample_pictures.h"
#include "support/test_images.h"

namespace orvik {
namespace {

struct Sample {
  test::SampleFormat Format;
  const char* Name;
  bool PhoneNotes;  // a turn and a P3 profile, as phones write them
};

struct Reading {
  double Ms = 0;
  long PeakKb = 0;
  long BeforeKb = 0;
  bool Ok = false;
};

// One read in a child process, so that each peak is the read's alone.
Reading ReadInChild(const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The peak so far is forgotten (a kernel feature since 4.0), so it is the read's own.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    Reading r;
    r.BeforeKb = StatusKb("VmHWM");
    const auto start = std::chrono::steady_clock::now();
    auto picture = ReadPictureFile(path);
    r.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.PeakKb = StatusKb("VmHWM");
    r.Ok = picture.ok();
    if (!r.Ok) std::fprintf(stderr, "%s\n", picture.error().Message.c_str());
    (void)!write(fds[1], &r, sizeof r);
    _exit(0);
  }
  close(fds[1]);
  Reading r;
  if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = {};
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return r;
}

int Run(int argc, char** argv) {
  int32_t w = 4000, h = 3000;
  int runs = 5;
  std::string only;  // one kind's name, for a profile of its read
  std::string keep;  // where the written pictures are left, to be looked at
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2) return 2;
    } else if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: picture_read [--size WxH] [--runs R] [--only KIND] [--keep DIR]\n");
      return 2;
    }
  }
  ImageBuffer upright = BenchPicture(w, h, "/usr/share/backgrounds/life_by_Aitzol_Berasategi.jpg");
  const std::string dir = keep.empty() ? test::MakeTempDir() : keep;
  std::filesystem::create_directories(dir);
  test::SampleOptions phone;
  phone.Orientation = 6;
  phone.IccProfile = MakeRgbProfile(kDisplayP3);
  const Sample samples[] = {{test::SampleFormat::kJpeg, "JPEG", true},
                            {test::SampleFormat::kHeic, "HEIC", true},
                            {test::SampleFormat::kAvif, "AVIF", true},
                            {test::SampleFormat::kWebpLossy, "WebP (lossy)", true},
                            {test::SampleFormat::kTiff, "TIFF (deflate)", true},
                            {test::SampleFormat::kPng, "PNG", true}};
  std::printf("%d x %d (%.1f MP), stored turned a quarter with a Display P3 profile; %d runs\n", w,
              h, w * double(h) / 1e6, runs);
  std::printf("%-16s %10s %12s %12s %14s\n", "kind", "file MB", "min ms", "median ms",
              "peak MB (+)");
  std::vector<size_t> sizes;
  for (const Sample& s : samples) {
    if (!only.empty() && only != test::SampleFormatName(s.Format)) {
      sizes.push_back(0);
      continue;
    }
    const std::string path = dir + "/sample." + test::SampleFormatName(s.Format);
    const auto bytes =
        test::EncodeSample(s.Format, upright, s.PhoneNotes ? phone : test::SampleOptions{});
    sizes.push_back(bytes.empty() || !WriteFileBytes(path, bytes).ok() ? 0 : bytes.size());
  }
  FreeBuffer(upright);  // the readers start from the program's usual footprint
  for (size_t i = 0; i < std::size(samples); ++i) {
    const Sample& s = samples[i];
    const std::string path = dir + "/sample." + test::SampleFormatName(s.Format);
    if (sizes[i] == 0) {
      if (!only.empty()) continue;
      std::printf("%-16s could not be written\n", s.Name);
      continue;
    }
    std::vector<double> ms;
    long peak = 0, before = 0;
    for (int run = 0; run < runs; ++run) {
      const Reading r = ReadInChild(path);
      if (!r.Ok) break;
      ms.push_back(r.Ms);
      peak = std::max(peak, r.PeakKb);
      before = r.BeforeKb;
    }
    if (ms.empty()) {
      std::printf("%-16s could not be read\n", s.Name);
      continue;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-16s %10.2f %12.0f %12.0f %8.0f (+%.0f)\n", s.Name, sizes[i] / 1e6, ms.front(),
                ms[ms.size() / 2], peak / 1024.0, (peak - before) / 1024.0);
  }
  if (keep.empty()) std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  return orvik::Run(argc, argv);
}
