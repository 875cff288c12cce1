/*
 * Counts playing time and keeps per-game and best times in a text file. PlayClock holds three
 * times: Tick adds the span from the last tick up to the earlier of now and the last input plus
 * kIdleSeconds, and Activity moves the tick past an idle gap so that gap is never counted.
 * PlayTimes::Load parses the tab-separated lines into two maps, keeping only well-formed entries,
 * and Save writes them back with seconds rounded to whole numbers.
 */
#include "core/play_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/file_bytes.h"

namespace orvik {

void PlayClock::Start(double now, double played) {
  seconds_ = std::max(0.0, played);
  lastTick_ = now;
  lastActivity_ = now;
}

// Example: a last input at 100 and a tick at 500 have counted up to 400; input at 600 sets
// lastTick_ to 600, so the 400 to 600 gap stays uncounted.
void PlayClock::Activity(double now) {
  // After a pause for idleness the clock goes on from the input, not from the last tick.
  if (now - lastActivity_ > kIdleSeconds) lastTick_ = std::max(lastTick_, now);
  lastActivity_ = now;
}

void PlayClock::Tick(double now, bool paused) {
  if (!paused) {
    // Example: lastTick_ 100, lastActivity_ 100, now 500 gives until 400 and adds 300 seconds.
    const double until = std::min(now, lastActivity_ + kIdleSeconds);
    if (until > lastTick_) seconds_ += until - lastTick_;
  }
  lastTick_ = std::max(lastTick_, now);
}

Result<PlayTimes> PlayTimes::Load(const std::string& path) {
  PlayTimes t;
  if (!FileExists(path)) return t;
  auto bytes = ReadFileBytes(path, int64_t{16} << 20);
  if (!bytes) return bytes.error();
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      f.push_back(line.substr(start, tab - start));
    }
    f.push_back(line.substr(start));
    auto number = [](const std::string& s, double& v) {
      char* end = nullptr;
      v = std::strtod(s.c_str(), &end);
      // The whole field must parse and give a finite, non-negative value, so "12x", "" and "-3"
      // are rejected.
      return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v) && v >= 0;
    };
    double a = 0, b = 0;
    if (f.size() == 3 && f[0] == "game" && number(f[1], a) && !f[2].empty()) {
      // A repeated line for the same game overrides the earlier one.
      t.games_[f[2]] = a;
    } else if (f.size() == 4 && f[0] == "best" && number(f[1], a) && number(f[2], b) && a >= 1 &&
               a <= 1e6 && !f[3].empty()) {
      // The cast truncates, so a pieces field of "12.7" is stored as 12.
      t.best_[{f[3], static_cast<int32_t>(a)}] = b;
    }
  }
  return t;
}

Status PlayTimes::Save(const std::string& path) const {
  std::string text;
  // Rounds half away from zero: 12.5 is written as 13.
  auto seconds = [](double s) { return std::to_string(static_cast<int64_t>(std::llround(s))); };
  for (const auto& [game, s] : games_) {
    // A tab or line break in a name would split the line on reading, so such entries are not
    // written.
    if (game.find_first_of("\t\r\n") != std::string::npos) continue;
    text += "game\t" + seconds(s) + "\t" + game + "\n";
  }
  for (const auto& [key, s] : best_) {
    if (key.first.find_first_of("\t\r\n") != std::string::npos) continue;
    text += "best\t" + std::to_string(key.second) + "\t" + seconds(s) + "\t" + key.first + "\n";
  }
  return ReplaceFileBytes(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

double PlayTimes::GameSeconds(const std::string& savedGame) const {
  const auto it = games_.find(savedGame);
  return it == games_.end() ? 0 : it->second;
}

void PlayTimes::SetGameSeconds(const std::string& savedGame, double seconds) {
  games_[savedGame] = seconds;
}

bool PlayTimes::RecordFinish(const std::string& jigsaw, int32_t pieces, double seconds) {
  const auto key = std::make_pair(jigsaw, pieces);
  const auto it = best_.find(key);
  // An equal time is not a new best.
  if (it != best_.end() && it->second <= seconds) return false;
  best_[key] = seconds;
  return true;
}

std::vector<std::pair<int32_t, double>> PlayTimes::BestTimes(const std::string& jigsaw) const {
  std::vector<std::pair<int32_t, double>> list;
  // Starting at INT32_MIN lands on the jigsaw's first entry; the map's key order gives ascending
  // piece counts.
  for (auto it = best_.lower_bound({jigsaw, INT32_MIN});
       it != best_.end() && it->first.first == jigsaw; ++it) {
    list.emplace_back(it->first.second, it->second);
  }
  return list;
}

}  // namespace orvik
