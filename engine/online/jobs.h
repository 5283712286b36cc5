#pragma once
// Parallel work over index ranges on the worker threads.
//
// A job calls its body once for every index of its range, in any order and on
// any worker. The result is the same as a plain loop only if each index writes
// its own slot and reads nothing another index writes: that is the contract.
// A job may follow another; it starts once that one has finished. Scheduled
// jobs run while the frame goes on and are finished by Complete, typically
// later in the same frame. An exception thrown by a body comes out of
// Complete (or ParallelFor).
//
// Schedule and Complete are called from the main thread, never from a body.
//
// Inline mode runs every job in the call that schedules it, in index order, on
// the calling thread: tests compare it with the parallel result.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace engine {

struct JobSettings {
  bool run_inline = false;
  int threads = 0;         // 0: one per core
  size_t batch_size = 32;  // indices one worker takes at a time
};

struct ScheduledJob;  // inside the job system

// Knows its job; a handle of a finished job, or an empty one, is harmless.
class JobHandle {
 public:
  JobHandle() = default;
  explicit operator bool() const { return job_ != nullptr; }

 private:
  friend class JobSystem;
  explicit JobHandle(std::shared_ptr<ScheduledJob> job) : job_(std::move(job)) {}
  std::shared_ptr<ScheduledJob> job_;
};

class JobSystem {
 public:
  using Body = std::function<void(size_t index)>;

  explicit JobSystem(JobSettings settings = {});
  // Finishes every job first.
  ~JobSystem();
  JobSystem(const JobSystem&) = delete;
  JobSystem& operator=(const JobSystem&) = delete;

  // Runs body(i) for i in [0, count) and returns when all are done.
  void ParallelFor(size_t count, const Body& body);
  // Starts body(i) for i in [0, count) after `after` (if any) has finished.
  // The body is kept until the job ends, so it may capture what it needs.
  JobHandle Schedule(size_t count, Body body, JobHandle after = {});
  // Returns when the job and those it follows are done.
  void Complete(const JobHandle& job);
  // Returns when every job scheduled so far is done: call before changing what running jobs read.
  void CompleteAll();

  // One call per item, with its index: for a batch such as transforms to place.
  template <class T, class F>
  JobHandle ScheduleEach(std::span<T> items, F each, JobHandle after = {}) {
    return Schedule(
        items.size(), [items, each](size_t i) { each(items[i], i); }, std::move(after));
  }

  bool RunsInline() const { return settings_.run_inline; }
  int ThreadCount() const;

 private:
  struct Pool;
  void Launch(const std::shared_ptr<ScheduledJob>& job);

  JobSettings settings_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace engine
