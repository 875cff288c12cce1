/*
 * Runs work on std::jthread threads that are joined when their vector leaves scope, before any
 * result or exception is handed back. RunJobs lets the calling thread relay progress steps that
 * the jobs count under a shared mutex. ParallelFor deals indices out of a shared atomic counter,
 * so each thread takes the next item as it frees up. In both, the first captured exception is
 * rethrown after the join.
 */
#include "core/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orvik {

bool RunJobs(EngineHost& host, std::span<const Job> jobs) {
  std::mutex mutex;
  std::condition_variable changed;
  int steps = 0;
  size_t running = jobs.size();
  bool allOk = true;
  std::exception_ptr error;
  {
    std::vector<std::jthread> threads;
    threads.reserve(jobs.size());
    for (const Job& job : jobs) {
      // The job is captured by pointer into the span; that is valid because the threads are joined
      // at the end of this block, before RunJobs returns.
      threads.emplace_back([&, job = &job] {
        bool ok = false;
        std::exception_ptr thrown;
        try {
          ok = (*job)([&] {
            const std::lock_guard lock(mutex);
            ++steps;
            changed.notify_one();
          });
        } catch (...) {
          thrown = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        allOk = allOk && ok;
        // Only the first exception is kept; any later ones are dropped.
        if (thrown && !error) error = thrown;
        --running;
        changed.notify_one();
      });
    }
    // The host is called with the lock released: it may let the windows' events run.
    int reported = 0;
    std::unique_lock lock(mutex);
    // The loop keeps going after the last job ends until every step has been relayed. For example,
    // a job that steps 3 times and finishes before this thread wakes gives due = 3 in a single
    // pass.
    while (running > 0 || reported < steps) {
      // The predicate guards against a notify_one that fires before this thread is waiting.
      changed.wait(lock, [&] { return reported < steps || running == 0; });
      const int due = steps - reported;
      lock.unlock();
      for (int i = 0; i < due; ++i) host.ProgressStep();
      reported += due;
      lock.lock();
    }
  }
  if (error) std::rethrow_exception(error);
  return allOk;
}

void ParallelFor(int32_t count, const std::function<void(int32_t i)>& work) {
  if (count <= 0) return;
  const int32_t threadCount =
      std::clamp(static_cast<int32_t>(std::thread::hardware_concurrency()), 1, count);
  std::atomic<int32_t> next{0};
  std::mutex mutex;
  std::exception_ptr error;
  auto run = [&] {
    try {
      // Each next++ is one atomic fetch, so every index is taken exactly once.
      for (int32_t i = next++; i < count; i = next++) work(i);
    } catch (...) {
      // Setting next to count stops the other threads at their next fetch; items already in
      // progress still finish.
      next = count;  // the others stop at their next item
      const std::lock_guard lock(mutex);
      if (!error) error = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(threadCount - 1);
    for (int32_t t = 1; t < threadCount; ++t) helpers.emplace_back(run);
    // The calling thread works as well; leaving the block joins the helpers before any error is
    // rethrown.
    run();
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace orvik
