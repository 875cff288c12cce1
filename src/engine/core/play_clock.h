// The time spent playing a game, and the file that keeps it between runs: the time of each
// saved game, and the best time of each jigsaw at each number of pieces.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace orvik {

// Counts playing time from ticks. Time while paused (the window minimised, a dialog open) is
// not counted, nor time after kIdleSeconds without input until the next input.
class PlayClock {
 public:
  static constexpr double kIdleSeconds = 300;

  // A game begins (or was loaded with `played` seconds already counted).
  void Start(double now, double played = 0);
  // Input from the player: an idle clock runs again from now.
  void Activity(double now);
  // Counts the time since the last tick, unless paused.
  void Tick(double now, bool paused);
  double Seconds() const { return seconds_; }

 private:
  double seconds_ = 0;
  double lastTick_ = 0;
  double lastActivity_ = 0;
};

// The file: one line per entry, tab-separated, UTF-8:
//   "game" <seconds> <saved game path>
//   "best" <pieces> <seconds> <jigsaw name>
// Lines that do not read are skipped, so a damaged file loses only those entries.
class PlayTimes {
 public:
  static Result<PlayTimes> Load(const std::string& path);  // a missing file is empty
  Status Save(const std::string& path) const;

  double GameSeconds(const std::string& savedGame) const;
  void SetGameSeconds(const std::string& savedGame, double seconds);
  // A completed game: true when it is the best time of that jigsaw at that size.
  bool RecordFinish(const std::string& jigsaw, int32_t pieces, double seconds);
  // The jigsaw's best times, fewest pieces first.
  std::vector<std::pair<int32_t, double>> BestTimes(const std::string& jigsaw) const;
  // Entries of saved games for which exists(path) is false go.
  template <typename Exists>
  void ForgetMissingGames(Exists exists) {
    std::erase_if(games_, [&](const auto& e) { return !exists(e.first); });
  }

 private:
  std::map<std::string, double> games_;
  std::map<std::pair<std::string, int32_t>, double> best_;
};

}  // namespace orvik
