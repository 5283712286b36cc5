/*
 * Tests JobSystem with loops whose bodies write only to the slot of their own index, so the
 * results need no locks and cannot depend on thread timing. Schedule returns a handle that a later
 * job can name as its predecessor or that Complete can wait on. The bodies capture locals by
 * reference or `this`, so each test waits for its jobs before that data goes away. The cases
 * compare inline with threaded runs and check coverage, ordering, errors and CompleteAll.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <stdexcept>
#include <thread>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/math.h"
#include "engine/online/jobs.h"

namespace engine {
namespace {

// The head-bar placement shape: one job reads where each node is, a second
// turns those into screen positions. Each index writes only its own slot.
struct Placement {
  struct Node {
    bool valid = false;
    Vec3 position{0};
  };
  std::vector<Vec3> world;  // what the first job reads
  // The jobs only read this. A vector<bool> packs neighbours into shared bytes, so writing it from
  // several threads would be a race even with separate indices.
  std::vector<bool> alive;
  std::vector<Node> nodes;   // written by the first job, read by the second
  std::vector<Vec3> screen;  // written by the second job
  Mat4 world_to_clip{1};
  glm::vec4 viewport{0, 0, 600, 960};

  // Screen slots start at -1, a mark that a computed position never equals because its z is 0.
  explicit Placement(size_t count) : nodes(count), screen(count, Vec3(-1)) {
    for (size_t i = 0; i < count; ++i) {
      float f = float(i);
      world.emplace_back(std::sin(f) * 20, std::cos(f * 0.7f) * 5, 10 + std::fmod(f * 3.1f, 40.f));
      // Indices 3, 10, 17 and so on are dead.
      alive.push_back(i % 7 != 3);
    }
    world_to_clip = glm::perspective(glm::radians(60.f), 600.f / 960.f, 0.3f, 200.f) *
                    glm::lookAt(Vec3(0, 5, -10), Vec3(0, 0, 20), Vec3(0, 1, 0));
  }

  // Both bodies use `this`, so Run must not return before they end. Waiting for `place` is enough,
  // since it starts only after `read` has finished.
  void Run(JobSystem& jobs) {
    JobHandle read = jobs.Schedule(world.size(), [this](size_t i) { nodes[i] = {alive[i], world[i]}; });
    JobHandle place = jobs.Schedule(
        world.size(),
        [this](size_t i) {
          if (!nodes[i].valid) return;
          glm::vec4 clip = world_to_clip * glm::vec4(nodes[i].position, 1);
          // The nodes lie at z 10 to 50, in front of the camera at z = -10, so w is positive and
          // the division is defined.
          Vec3 p = Vec3(clip) / clip.w;
          // Maps -1..1 to the viewport: p.x = 0 gives 0 + 1 * 600 * 0.5 = 300, the middle, and p.x
          // = 1 gives 600, the right edge.
          screen[i] = Vec3(viewport.x + (p.x + 1) * viewport.z * 0.5f, viewport.y + (p.y + 1) * viewport.w * 0.5f, 0);
        },
        read);
    jobs.Complete(place);
  }
};

TEST(Jobs, InlineAndParallelGiveTheSameResultBitForBit) {
  constexpr size_t kBars = 500;
  Placement inline_run(kBars);
  Placement parallel_run(kBars);
  JobSystem inline_jobs(JobSettings{.run_inline = true});
  JobSystem parallel_jobs(JobSettings{.threads = 4, .batch_size = 8});
  inline_run.Run(inline_jobs);
  parallel_run.Run(parallel_jobs);

  ASSERT_EQ(inline_run.screen.size(), parallel_run.screen.size());
  for (size_t i = 0; i < kBars; ++i) {
    // Exact equality is fair here, because each slot comes from the same arithmetic on the same
    // input in both runs.
    ASSERT_EQ(inline_run.screen[i], parallel_run.screen[i]) << i;
    EXPECT_EQ(inline_run.screen[i] == Vec3(-1), i % 7 == 3) << "an invalid node's bar stays where it was";
  }
}

TEST(Jobs, ParallelWorkUsesSeveralThreadsAndCoversEveryIndexOnce) {
  JobSystem jobs(JobSettings{.threads = 4, .batch_size = 1});
  constexpr size_t kCount = 2000;
  std::vector<int> hits(kCount, 0);
  std::vector<std::thread::id> runners(kCount);
  jobs.ParallelFor(kCount, [&](size_t i) {
    ++hits[i];
    runners[i] = std::this_thread::get_id();
    // The short sleep gives the other threads time to join in; otherwise one thread might finish
    // all the indices alone.
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  });
  for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(hits[i], 1) << i;
  std::set<std::thread::id> threads(runners.begin(), runners.end());
  EXPECT_GT(threads.size(), 1u);
  EXPECT_EQ(jobs.ThreadCount(), 4);
}

TEST(Jobs, AFollowerStartsOnlyAfterItsJobAndTheFrameGoesOnMeanwhile) {
  JobSystem jobs(JobSettings{.threads = 3});
  std::atomic<bool> release{false};
  std::atomic<int> first_done{0};
  std::atomic<bool> follower_saw_all{true};
  constexpr size_t kCount = 64;

  // These bodies spin until `release` is set, so the test would hang if Schedule ran them on the
  // calling thread.
  JobHandle first = jobs.Schedule(kCount, [&](size_t) {
    while (!release) std::this_thread::yield();
    ++first_done;
  });
  JobHandle second = jobs.Schedule(
      kCount, [&](size_t) { follower_saw_all = follower_saw_all && first_done == int(kCount); }, first);

  // Schedule returned while the first job is still held back: the frame is not blocked.
  EXPECT_LT(first_done.load(), int(kCount));
  // This must come before Complete, which would otherwise wait forever.
  release = true;
  jobs.Complete(second);
  EXPECT_EQ(first_done.load(), int(kCount));
  EXPECT_TRUE(follower_saw_all);
}

TEST(Jobs, AFailedBodyComesOutOfCompleteAndItsFollowerDoesNotRun) {
  for (bool run_inline : {true, false}) {
    SCOPED_TRACE(run_inline ? "inline" : "parallel");
    JobSystem jobs(JobSettings{.run_inline = run_inline});
    std::atomic<int> follower_runs{0};
    JobHandle failing = jobs.Schedule(10, [](size_t i) {
      if (i == 5) throw std::runtime_error("bad node");
    });
    JobHandle follower = jobs.Schedule(
        10, [&](size_t) { ++follower_runs; }, failing);
    // Only the follower is waited for, yet the error of the job before it must surface here.
    EXPECT_THROW(jobs.Complete(follower), std::runtime_error);
    EXPECT_EQ(follower_runs.load(), 0);
    EXPECT_NO_THROW(jobs.CompleteAll());  // the error was handed over once
  }
}

TEST(Jobs, CompleteAllFinishesJobsNobodyWaitedFor) {
  JobSystem jobs(JobSettings{.threads = 2});
  std::vector<int> slots(300, 0);
  for (int round = 0; round < 3; ++round) {
    std::span<int> items(slots);
    // `round` is captured by value, as the loop changes it while jobs may still run. Round 1 fills
    // slots 100 to 199 with 2, and the check below agrees: 150 / 100 + 1 = 2.
    jobs.ScheduleEach(items.subspan(size_t(round) * 100, 100), [round](int& slot, size_t) { slot = round + 1; });
  }
  jobs.CompleteAll();
  for (size_t i = 0; i < slots.size(); ++i) ASSERT_EQ(slots[i], int(i / 100) + 1) << i;
  jobs.Complete(JobHandle{});  // an empty handle is harmless
}

}  // namespace
}  // namespace engine
