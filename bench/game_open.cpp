// What a player waits for when opening a jigsaw: the real game windows are started, the jigsaw
// is chosen in the browser and its level page's OK is clicked, and the clock runs from that
// click to the first paint of the first board window showing the dealt game. Each run is a
// fresh process (the first open of a session) that then opens the same jigsaw again (a later
// open); the peak memory is the process's own. Not a Google Benchmark: it prints one table.
//
//   game_open [--size WxH] [--level N] [--rotate] [--emboss 0-4] [--fit] [--runs R] [--opens K]
//
// The picture is the JPEG named by ORVIK_BENCH_PICTURE, else a 4:3 desktop background when
// installed, else a detailed picture made here, scaled to WxH (4000x3000 unless told). It runs on
// the platform QT_QPA_PLATFORM names, else on the display (scripts/bench runs it under Xvfb at 1600
// x 1000), else offscreen. ORVIK_OPEN_SPANS names a file to which each open's span (clock
// seconds, the system's monotonic clock) is added, and ORVIK_OPEN_SHOT a picture of the window.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_pictures.h"
#include "bench_process.h"
#include "board/memory_need.h"
#include "browser/browser.h"
#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "formats/settings.h"
#include "game/board_image.h"
#include "game/main_window.h"
#include "jigsaws/jigsaw_pack.h"
#include "platform/message_box.h"
#include "platform/object_names.h"
#include "program/game_session.h"
#include "program/program.h"
#include "support/when_modal.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using orvik::Child;
using orvik::StatusKb;
using orvik::test::WhenModal;

constexpr char kDefaultPhoto[] = "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";
constexpr char kJigsawName[] = "bench";

struct Choice {
  int32_t PictureW = 4000, PictureH = 3000;
  int Level = 12;
  bool Rotate = false;
  int Emboss = 1;  // paper
  bool Fit = false;
  int Runs = 5;
  int Opens = 2;
};

// The program folder the game plays from: the English texts, the jigsaw, and settings that
// make the choice the default of the level page.
std::string MakeProgramFolder(const Choice& c) {
  const fs::path dir = fs::temp_directory_path() / ("orvik_game_open_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "language");
  fs::create_directories(dir / "jigsaws");
  fs::copy_file(ORVIK_SOURCE_DIR "/data/language/english.lng", dir / "language/english.lng");
  orvik::PackOptions pack;
  pack.InfoLines = {"Open benchmark"};
  const orvik::ImageBuffer picture = orvik::BenchPicture(c.PictureW, c.PictureH, kDefaultPhoto);
  if (!orvik::WriteFileBytes((dir / "jigsaws" / (std::string(kJigsawName) + ".ast")).string(),
                             orvik::PackJigsaw(picture, pack))) {
    std::fprintf(stderr, "game_open: cannot write the jigsaw\n");
    std::exit(1);
  }
  orvik::Settings settings;
  settings.Level = c.Level;
  settings.Rotate = c.Rotate ? 1 : 0;
  settings.FitToScreen = c.Fit ? 1 : 0;
  settings.Emboss = static_cast<orvik::EmbossStyle>(c.Emboss);
  settings.AutoSaveEnabled = false;
  settings.QuickHelp = false;
  if (!orvik::SaveSettings((dir / "orvik.ini").string(), settings).ok()) {
    std::fprintf(stderr, "game_open: cannot write the settings\n");
    std::exit(1);
  }
  return dir.string();
}

// Runs from the event loop until done() holds or the time is up.
bool RunUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The first paint of a watched widget once armed.
class PaintWatch : public QObject {
 public:
  bool Armed = false;
  Clock::time_point Painted;
  bool Seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (Armed && !Seen && event->type() == QEvent::Paint) {
      Painted = Clock::now();
      Seen = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// One process: the game started, then the jigsaw opened `opens` times. Prints a line per open.
long long Mb(int64_t bytes) {
  return static_cast<long long>((bytes + (1 << 19)) >> 20);
}

// What the game holds once open, by the estimate's parts (the thumbnail's copies aside).
struct Held {
  int64_t Pictures = 0, Masks = 0, Windows = 0, Sprites = 0;
};

Held HeldBy(const orvik::Game& game) {
  Held h;
  for (const orvik::ImageBuffer& b : game.View.PictureBuffer) h.Pictures += b.Size;
  for (const orvik::ImageBuffer& b : game.View.MaskBuffer) h.Masks += b.Size;
  for (const orvik::ImageBuffer& b : game.View.WindowBuffer) h.Windows += b.Size;
  h.Windows += game.View.BackBuffer.Size;
  for (const orvik::PieceSprite& sprite : game.View.Sprites) h.Sprites += sprite.Pixels.size();
  return h;
}

int RunChild(int argc, char** argv, const std::string& folder, int level, int opens) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  orvik::SetMessageBoxHandler([](const std::string& text, orvik::MsgIcon, orvik::MsgButtons) {
    std::fprintf(stderr, "game_open: message: %s\n", text.c_str());
    return orvik::MsgResult::kNo;
  });
  // A dialog nobody answers (the browser refusing the choice) would hold the run for ever.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(2));
    std::fprintf(stderr, "game_open: no board after two minutes\n");
    std::_Exit(3);
  }).detach();
  orvik::ProgramOptions options;
  options.ProgramDir = folder;
  options.PicturesDir = folder;
  options.DocumentsDir = folder;
  options.TempDir = folder;
  options.SplashMilliseconds = 0;
  orvik::Program program(options);
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, 1);  // the start's browser
  program.Start();
  if (!RunUntil([&] { return program.FinishedStarting(); }, 10000)) return 1;
  orvik::TF_Main& main = program.Main();
  // Without a window manager a maximised window keeps its first size: it takes the screen.
  if (main.screen() != nullptr) main.setGeometry(main.screen()->availableGeometry());
  RunUntil([] { return false; }, 200);
  PaintWatch watch;
  main.Board(orvik::kFirstBoard).installEventFilter(&watch);

  for (int i = 0; i < opens; ++i) {
    Clock::time_point clicked;
    WhenModal(
        [&](QWidget* w) {
          auto* browser = static_cast<orvik::TF_DirViewOrvik*>(w);
          browser->SelectedPath.clear();
          Child<QLineEdit>(browser, "E_FileName")
              ->setText(QString::fromStdString(std::string(kJigsawName) + ".ast"));
          browser->ShowSelection();
          Child<QTabWidget>(browser, "PC_Pages")->setCurrentIndex(2);
          Child<QSlider>(browser, "SB_PieceSize")->setValue(level);
          QApplication::processEvents();
          clicked = Clock::now();
          Child<QPushButton>(browser, "B_Ok")->click();
        },
        1);
    watch.Seen = false;
    watch.Armed = false;
    // The peak is the open's own: what start-up or an earlier open reached is forgotten.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    const long before = StatusKb("VmRSS");
    program.Session().OpenFile("", false);
    watch.Armed = true;
    const orvik::Game& game = program.GameInPlay();
    if (!game.Flags.JigLoaded || !RunUntil([&] { return watch.Seen; }, 10000)) {
      std::fprintf(stderr, "game_open: the jigsaw did not open\n");
      return 1;
    }
    const orvik::JigsawState& s = game.Model.State;
    const orvik::Size visible = main.VisiblePixels();
    // What the game estimated it would take, to set beside what it took and what it holds.
    const orvik::GameMemory estimate =
        orvik::EstimateGameMemory(s, game.View.BoardW, game.View.BoardH);
    const Held held = HeldBy(game);
    std::printf("open %d %.1f %ld %ld %d %d %d %d %dx%d %dx%d %lld\n", i,
                std::chrono::duration<double, std::milli>(watch.Painted - clicked).count(),
                StatusKb("VmHWM") / 1024, before / 1024, s.TotalTileNum, s.Rotate, s.FitToScreen,
                static_cast<int>(game.Options.Emboss), s.ImageW, s.ImageH, visible.W, visible.H,
                static_cast<long long>(estimate.Total() >> 20));
    // For a profile of just this span: perf record -k CLOCK_MONOTONIC, then perf report --time.
    if (const char* spans = std::getenv("ORVIK_OPEN_SPANS")) {
      if (FILE* f = std::fopen(spans, "a")) {
        auto seconds = [](Clock::time_point t) {
          return std::chrono::duration<double>(t.time_since_epoch()).count();
        };
        std::fprintf(f, "%.6f,%.6f\n", seconds(clicked), seconds(watch.Painted));
        std::fclose(f);
      }
    }
    std::printf("parts %d held %lld %lld %lld %lld estimate %lld %lld %lld %lld %lld\n", i,
                Mb(held.Pictures), Mb(held.Masks), Mb(held.Windows), Mb(held.Sprites),
                Mb(estimate.Pictures), Mb(estimate.Masks), Mb(estimate.Windows),
                Mb(estimate.Sprites), Mb(estimate.Cutter));
    std::fflush(stdout);
  }
  // A look at what was timed: the main window after the last open.
  if (const char* shot = std::getenv("ORVIK_OPEN_SHOT")) main.grab().save(shot);
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// What the runs' children reported, gathered.
struct Tally {
  std::vector<double> First, Later;
  long PeakFirst = 0, PeakAll = 0, ResidentBefore = 0, OwnPeak = 0;
  long long Estimated = 0;
  std::string Described, Parts;

  // Takes one line of a child's; true for an open's.
  bool Take(const char* line, bool firstRun) {
    int index = 0, pieces = 0, rotate = 0, fit = 0, emboss = 0;
    double ms = 0;
    long peak = 0, before = 0;
    char image[32] = {}, visible[32] = {};
    long long estimate = 0;
    if (firstRun && std::strncmp(line, "parts 0 ", 8) == 0) Parts = line + 8;
    if (std::sscanf(line, "open %d %lf %ld %ld %d %d %d %d %31s %31s %lld", &index, &ms, &peak,
                    &before, &pieces, &rotate, &fit, &emboss, image, visible, &estimate) != 11) {
      return false;
    }
    (index == 0 ? First : Later).push_back(ms);
    if (index == 0) {
      PeakFirst = std::max(PeakFirst, peak);
      OwnPeak = std::max(OwnPeak, peak - before);
      Estimated = estimate;
      ResidentBefore = std::max(ResidentBefore, before);
    }
    PeakAll = std::max(PeakAll, peak);
    Described = std::to_string(pieces) + " pieces, picture " + image + ", rotation " +
                (rotate ? "on" : "off") + ", " + (fit ? "fitted" : "not fitted") + ", emboss " +
                std::to_string(emboss) + ", board shows " + visible + "; the game's estimate " +
                std::to_string(estimate) + " MB";
    return true;
  }

  void Print(int runs) const {
    std::printf("%s\n", Described.c_str());
    std::printf(
        "  first open (fresh process, %d runs): min %.0f ms, median %.0f ms; peak %ld MB (%ld MB "
        "before the open)\n",
        runs, *std::min_element(First.begin(), First.end()), Median(First), PeakFirst,
        ResidentBefore);
    std::printf(
        "  the game's own peak (peak less what the process held before): %ld MB; its estimate "
        "%lld MB, %+.1f%%\n",
        OwnPeak, Estimated, OwnPeak > 0 ? 100.0 * (Estimated - OwnPeak) / OwnPeak : 0.0);
    // held: pictures masks windows sprites; estimate: the same and the cutter, in MB
    std::printf("  first open's game holds / the estimate's parts (MB): %s", Parts.c_str());
    if (!Later.empty()) {
      std::printf("  later opens (%zu): min %.0f ms, median %.0f ms; peak %ld MB\n", Later.size(),
                  *std::min_element(Later.begin(), Later.end()), Median(Later), PeakAll);
    }
  }
};

int RunParent(const char* self, const Choice& c) {
  const std::string folder = MakeProgramFolder(c);
  Tally tally;
  for (int run = 0; run < c.Runs; ++run) {
    const std::string command = std::string(self) + " --child '" + folder + "' " +
                                std::to_string(c.Level) + " " + std::to_string(c.Opens);
    FILE* pipe = popen(command.c_str(), "r");
    char line[512];
    int lines = 0;
    while (pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr) {
      if (tally.Take(line, run == 0)) ++lines;
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    if (lines != c.Opens || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "game_open: run %d failed\n", run);
      fs::remove_all(folder);
      return 1;
    }
  }
  fs::remove_all(folder);
  tally.Print(c.Runs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") {
    return RunChild(argc, argv, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  Choice c;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--level" && hasValue) {
      c.Level = std::atoi(argv[++i]);
    } else if (a == "--size" && hasValue &&
               std::sscanf(argv[++i], "%dx%d", &c.PictureW, &c.PictureH) == 2) {
      continue;
    } else if (a == "--rotate") {
      c.Rotate = true;
    } else if (a == "--emboss" && hasValue) {
      c.Emboss = std::clamp(std::atoi(argv[++i]), 0, orvik::kEmbossStyleCount - 1);
    } else if (a == "--fit") {
      c.Fit = true;
    } else if (a == "--runs" && hasValue) {
      c.Runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--opens" && hasValue) {
      c.Opens = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: game_open [--size WxH] [--level N] [--rotate] [--emboss 0-4] [--fit] "
                   "[--runs R] [--opens K]\n");
      return 2;
    }
  }
  return RunParent(argv[0], c);
}
