/*
 * Checks RunJobs and ParallelFor. Each job calls its step callback, and RunJobs passes every step
 * to the host, which must see them all on the calling thread. A false result from any job makes
 * the whole call false, yet the other jobs still run to their end. An exception from a job or from
 * a loop body is rethrown to the caller.
 */
#include "core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/step_host.h"

namespace orvik {
namespace {

using test::StepHost;

// A job that makes `steps` steps, writing each into its own slot.
Job Counting(std::vector<int>& slots, int steps, bool result = true) {
  // The lambda holds slots by reference, so the vector must outlive the job. Each step is reported
  // after its slot is written.
  return [&slots, steps, result](const JobStep& step) {
    for (int i = 0; i < steps; ++i) {
      slots[i] = i + 1;
      step();
    }
    return result;
  };
}

TEST(RunJobs, EveryJobRunsAndItsStepsAreReportedOnTheCallingThread) {
  std::vector<int> a(5), b(3), c(40);
  const Job jobs[] = {Counting(a, 5), Counting(b, 3), Counting(c, 40)};
  StepHost host;
  EXPECT_TRUE(RunJobs(host, jobs));
  // The three jobs make 5 + 3 + 40 steps.
  EXPECT_EQ(host.Steps, 48);
  EXPECT_FALSE(host.FromOtherThread);
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(b, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(c.back(), 40);
}

TEST(RunJobs, OneFailedJobFailsTheWholeButTheOthersStillEnd) {
  std::vector<int> a(4), b(2);
  const Job jobs[] = {Counting(a, 4), Counting(b, 2, false)};
  StepHost host;
  EXPECT_FALSE(RunJobs(host, jobs));
  EXPECT_EQ(host.Steps, 6);
  EXPECT_EQ(a.back(), 4);
  // An empty job list counts as success.
  EXPECT_TRUE(RunJobs(host, {}));
}

TEST(RunJobs, AnExceptionInAJobIsThrownOnTheCallingThread) {
  std::vector<int> a(3);
  const Job jobs[] = {Counting(a, 3), [](const JobStep& step) -> bool {
                        step();
                        throw std::runtime_error("out of memory");
                      }};
  StepHost host;
  EXPECT_THROW(RunJobs(host, jobs), std::runtime_error);
  // The counting job still ran to its end, and its three steps plus the one step made before the
  // throw give 4.
  EXPECT_EQ(a.back(), 3);
  EXPECT_EQ(host.Steps, 4);
}

TEST(ParallelFor, VisitsEveryIndexOnce) {
  // Counts 0 to 3 test empty and tiny ranges, and 1000 tests a large one; every index must be
  // visited exactly once.
  for (int32_t count : {0, 1, 2, 3, 1000}) {
    std::vector<std::atomic<int>> visits(count);
    ParallelFor(count, [&](int32_t i) { ++visits[i]; });
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(visits[i].load(), 1) << i << " of " << count;
  }
}

TEST(ParallelFor, AnExceptionIsThrownOnTheCallingThread) {
  EXPECT_THROW(ParallelFor(100,
                           [](int32_t i) {
                             if (i == 37) throw std::runtime_error("no");
                           }),
               std::runtime_error);
}

}  // namespace
}  // namespace orvik
