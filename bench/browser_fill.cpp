// How the browser copes with a large jigsaws folder: the time until the window shows its
// lists, the time until every thumbnail is made, the longest thumbnail tick and the longest
// stretch in which the event loop could not run (what a user feels as a frozen window).
//
//   browser_fill [COUNT]     (default 500; set ORVIK_BENCH_PICTURE to a JPEG for real previews)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "browser/browser.h"
#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "image/bmp_codec.h"
#include "image/picture_file.h"
#include "jigsaws/jigsaw_pack.h"
#include "platform/object_names.h"

namespace {

// A preview of a photo when one is given, else a gradient: 240 x 180, as orvik-pack makes it.
orvik::ImageBuffer MakePreview() {
  if (const char* photo = std::getenv("ORVIK_BENCH_PICTURE")) {
    auto picture = orvik::ReadPictureFile(photo);
    if (picture) return orvik::ScaleToFit(*picture, orvik::kPackPreviewW, orvik::kPackPreviewH);
  }
  orvik::ImageBuffer b;
  orvik::CreateBuffer(b, orvik::kPackPreviewW, orvik::kPackPreviewH);
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) orvik::SetPixel(b, x, y, orvik::RGB(x, y, (x + y) / 2));
  }
  return b;
}

long PeakResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 500;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("orvik_browser_fill_" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(dir);

  // The browser reads only the header and the preview; the picture block is never touched,
  // so a small one stands in for it.
  const orvik::ImageBuffer preview = MakePreview();
  orvik::JigsawFileParts parts;
  parts.Width = 1600;
  parts.Height = 1200;
  parts.PreviewBmp = orvik::EncodeBmp24(preview);
  parts.Picture = orvik::EncodeBmp24(preview);
  const orvik::Bytes file = orvik::EncodeJigsawFile(parts);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/jigsaw%04d.ast", i);
    if (!orvik::WriteFileBytes(dir + name, file)) return 1;
  }

  orvik::FileNames names;
  names.JigsawsDir = orvik::AsFolder(dir);
  names.AutoSaveFile = names.JigsawsDir + "autosaved.sv1";
  orvik::ProgramFlags flags;
  orvik::TF_DirViewOrvik browser(names, flags);

  // The event loop's heartbeat: the largest gap between two 5 ms ticks is the longest stall.
  QElapsedTimer beat;
  double longestGapMs = 0;
  QTimer heart;
  heart.setInterval(5);
  QObject::connect(&heart, &QTimer::timeout, [&] {
    longestGapMs = std::max(longestGapMs, beat.nsecsElapsed() / 1e6);
    beat.restart();
  });

  QElapsedTimer clock;
  clock.start();
  browser.show();
  const double shownMs = clock.nsecsElapsed() / 1e6;
  beat.start();
  heart.start();
  double doneMs = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Child<QTimer>(&browser, "T_AddItem")->isActive()) return;
    doneMs = clock.nsecsElapsed() / 1e6;
    app.quit();
  });
  poll.start(1);
  app.exec();

  std::printf("%d jigsaws: lists shown after %.1f ms, all thumbnails after %.0f ms\n", count,
              shownMs, doneMs);
  std::printf("longest thumbnail tick %.1f ms, longest event-loop stall %.1f ms\n",
              browser.LongestTickMs(), longestGapMs);
  std::printf("thumbnails made: %d, peak resident memory of the process %ld MB\n",
              browser.Thumbs().Count() - 1, PeakResidentKb() / 1024);
  std::filesystem::remove_all(dir);
  return 0;
}
