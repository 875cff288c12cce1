// Work split over threads inside one long operation. The threads are joined before these
// return, every piece of work writes only what is its own, and the results never depend on
// how many threads there are or how they were scheduled. Only the calling thread talks to
// the host: the windows live on it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/engine_host.h"

namespace orvik {

// A job calls step() after each unit of its work that counts as a progress step.
using JobStep = std::function<void()>;
using Job = std::function<bool(const JobStep& step)>;

// Runs the jobs at once, each on a thread of its own. Meanwhile the calling thread reports
// their steps to host as they come. True when every job returned true; an exception a job
// throws is thrown again here once all have ended.
bool RunJobs(EngineHost& host, std::span<const Job> jobs);

// Calls work(i) for every i in [0, count) over the machine's cores, the calling thread one
// of them, in no particular order.
void ParallelFor(int32_t count, const std::function<void(int32_t i)>& work);

}  // namespace orvik
