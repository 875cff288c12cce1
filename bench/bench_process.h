// What the benchmark programs read about their own process.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace orvik {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when missing.
inline long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return 0;
}

}  // namespace orvik
