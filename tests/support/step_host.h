// An engine host for tests of work shared over threads: counts the progress steps and notes a
// step that came from another thread than the one that made the host.
#pragma once

#include <thread>

#include "core/engine_host.h"

namespace orvik::test {

class StepHost : public EngineHost {
 public:
  void ProgressStep() override {
    ++Steps;
    if (std::this_thread::get_id() != owner_) FromOtherThread = true;
  }
  int Steps = 0;
  bool FromOtherThread = false;

 private:
  std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace orvik::test
