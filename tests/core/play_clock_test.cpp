// The playing clock's pauses, the durations it shows, and its file.
#include "core/play_clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orvik {
namespace {

TEST(PlayClock, CountsOnlyTimeOfPlayNotPausesNorIdleness) {
  struct Event {
    double At;
    enum { kTick, kPausedTick, kInput } What;
  };
  struct Case {
    const char* Name;
    std::vector<Event> Events;
    double Expected;
  };
  // Each case starts the clock at 0. A paused tick drops the span up to it, so only 0 to 10 and 40
  // to 50 count, giving 20. Without input, ticks add time only up to 300 s past the last activity.
  // Input counts on from its own time, giving 300 + 60 for the span 1000 to 1060. A tick earlier
  // than the last one adds nothing.
  const Case cases[] = {
      {"steady play", {{10, Event::kTick}, {20, Event::kInput}, {30, Event::kTick}}, 30},
      {"a dialog from 10 to 40",
       {{10, Event::kTick}, {40, Event::kPausedTick}, {50, Event::kTick}},
       20},
      {"idle after 0: counts 300 s, then stops",
       {{100, Event::kTick}, {500, Event::kTick}, {1000, Event::kTick}},
       300},
      {"input after an idle spell goes on from the input",
       {{400, Event::kTick}, {1000, Event::kInput}, {1001, Event::kTick}, {1060, Event::kTick}},
       300 + 60},
      {"input keeps it running",
       {{250, Event::kInput}, {500, Event::kTick}, {700, Event::kTick}},
       550},
      {"a clock going back counts nothing", {{50, Event::kTick}, {40, Event::kTick}}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlayClock clock;
    // Start takes the current time and the seconds already played.
    clock.Start(0, 0);
    for (const Event& e : c.Events) {
      if (e.What == Event::kInput) {
        clock.Activity(e.At);
      } else {
        clock.Tick(e.At, e.What == Event::kPausedTick);
      }
    }
    EXPECT_DOUBLE_EQ(clock.Seconds(), c.Expected);
  }
  PlayClock loaded;
  // A loaded game starts from its 4000 s, so 30 s of play shows 4030.
  loaded.Start(1000, 4000);
  loaded.Tick(1030, false);
  EXPECT_DOUBLE_EQ(loaded.Seconds(), 4030) << "a loaded game goes on from its time";
}

TEST(PlayTimes, GamesAndBestTimesSurviveTheFileAndDamagedLinesAreSkipped) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "orvik-play-times-test.txt").string();
  // Removing any leftover file first makes Load deal with a file that does not exist. It must
  // still succeed and give an empty set.
  std::filesystem::remove(path);
  auto empty = PlayTimes::Load(path);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GameSeconds("/x/a.sav"), 0);

  PlayTimes t;
  // The path holds a space and a non-ASCII letter, so it must survive saving and loading
  // unchanged.
  t.SetGameSeconds("/games/Föhn at dusk.sav", 4321);
  EXPECT_TRUE(t.RecordFinish("Bridge", 1271, 4320));
  // A finish is a record only when it is faster than the best so far for that name and piece
  // count; 5000 is slower than 4320.
  EXPECT_FALSE(t.RecordFinish("Bridge", 1271, 5000)) << "slower is no record";
  EXPECT_TRUE(t.RecordFinish("Bridge", 1271, 4000));
  EXPECT_TRUE(t.RecordFinish("Bridge", 96, 400));
  EXPECT_TRUE(t.RecordFinish("Bridge 2", 96, 100));
  ASSERT_TRUE(t.Save(path));
  {
    std::ofstream more(path, std::ios::app);
    // These appended lines are damaged: a best line with a negative number, a non-numeric time, an
    // unknown kind, a game line without a time, and a blank line. Load must skip all of them and
    // keep the saved entries.
    more << "best\t-3\t10\tBridge\ngame\tnan\t/a\nrubbish\ngame\t12\n\n";
  }
  auto back = PlayTimes::Load(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GameSeconds("/games/Föhn at dusk.sav"), 4321);
  const auto best = back->BestTimes("Bridge");
  ASSERT_EQ(best.size(), 2u);
  // Best times come back ordered by piece count, one best per count: 400 for 96 pieces and 4000
  // for 1271. "Bridge 2" is kept apart from "Bridge".
  EXPECT_EQ(best[0], (std::pair<int32_t, double>{96, 400}));
  EXPECT_EQ(best[1], (std::pair<int32_t, double>{1271, 4000}));
  // The predicate reports every game file as missing, so every stored game time is dropped.
  back->ForgetMissingGames([](const std::string&) { return false; });
  EXPECT_EQ(back->GameSeconds("/games/Föhn at dusk.sav"), 0);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace orvik
