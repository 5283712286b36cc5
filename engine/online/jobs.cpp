#include "engine/online/jobs.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>
#include <span>
#include <vector>

#include "engine/base/log.h"

namespace engine {

using Job = ScheduledJob;

struct ScheduledJob {
  size_t count = 0;
  JobSystem::Body body;
  std::shared_ptr<Job> after;
  tbb::task_group group;

  std::mutex mutex;
  bool finished = false;                        // guarded by mutex
  std::vector<std::shared_ptr<Job>> followers;  // guarded by mutex
  std::exception_ptr error;                     // set before finished
};

struct JobSystem::Pool {
  tbb::task_arena arena;
  std::vector<std::shared_ptr<ScheduledJob>> open;  // scheduled and not yet completed, in order

  explicit Pool(int threads) : arena(threads > 0 ? threads : tbb::task_arena::automatic) { arena.initialize(); }
};

namespace {

void RunRange(const Job& job, size_t batch_size) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, job.count, std::max<size_t>(batch_size, 1)),
                    [&job](const tbb::blocked_range<size_t>& range) {
                      for (size_t i = range.begin(); i != range.end(); ++i) job.body(i);
                    });
}

// Marks the job done and hands back its followers. A failed job's followers
// do not run: they read what it should have written.
std::vector<std::shared_ptr<Job>> Finish(Job& job, std::exception_ptr error) {
  std::lock_guard lock(job.mutex);
  job.error = std::move(error);
  job.finished = true;
  return std::move(job.followers);
}

void FailFollowers(std::vector<std::shared_ptr<Job>> followers) {
  while (!followers.empty()) {
    std::shared_ptr<Job> job = std::move(followers.back());
    followers.pop_back();
    for (auto& next : Finish(*job, std::make_exception_ptr(std::runtime_error("an earlier job failed")))) {
      followers.push_back(std::move(next));
    }
  }
}

}  // namespace

JobSystem::JobSystem(JobSettings settings) : settings_(settings), pool_(std::make_unique<Pool>(settings.threads)) {}

JobSystem::~JobSystem() {
  try {
    CompleteAll();
  } catch (const std::exception& error) {
    LogError("A job failed and nobody completed it: {}", error.what());
  }
}

int JobSystem::ThreadCount() const { return settings_.run_inline ? 1 : pool_->arena.max_concurrency(); }

void JobSystem::ParallelFor(size_t count, const Body& body) {
  if (settings_.run_inline) {
    for (size_t i = 0; i < count; ++i) body(i);
    return;
  }
  pool_->arena.execute([&] {
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, std::max<size_t>(settings_.batch_size, 1)),
                      [&body](const tbb::blocked_range<size_t>& range) {
                        for (size_t i = range.begin(); i != range.end(); ++i) body(i);
                      });
  });
}

JobHandle JobSystem::Schedule(size_t count, Body body, JobHandle after) {
  auto job = std::make_shared<Job>();
  job->count = count;
  job->body = std::move(body);
  job->after = std::move(after.job_);
  pool_->open.push_back(job);

  if (job->after) {
    std::lock_guard lock(job->after->mutex);
    if (!job->after->finished) {
      job->after->followers.push_back(job);
      return JobHandle(job);
    }
    if (job->after->error) {
      job->error = std::make_exception_ptr(std::runtime_error("an earlier job failed"));
      job->finished = true;
      return JobHandle(job);
    }
  }
  Launch(job);
  return JobHandle(job);
}

void JobSystem::Launch(const std::shared_ptr<Job>& job) {
  if (settings_.run_inline) {
    std::exception_ptr error;
    try {
      for (size_t i = 0; i < job->count; ++i) job->body(i);
    } catch (...) {
      error = std::current_exception();
    }
    std::vector<std::shared_ptr<Job>> followers = Finish(*job, error);
    if (error) return FailFollowers(std::move(followers));
    for (auto& next : followers) Launch(next);
    return;
  }
  // The task launches the followers before it returns, so waiting on this
  // job's group also waits until they are under way.
  auto task = [this, job] {
    std::exception_ptr error;
    try {
      RunRange(*job, settings_.batch_size);
    } catch (...) {
      error = std::current_exception();
    }
    std::vector<std::shared_ptr<Job>> followers = Finish(*job, error);
    if (error) return FailFollowers(std::move(followers));
    for (auto& next : followers) Launch(next);  // already inside the arena: runs at once
  };
  pool_->arena.execute([&] { job->group.run(task); });
}

namespace {

// Waits for the job and its chain, and takes its error. The chain is let go
// once waited, so that jobs which each follow the last do not pile up.
std::exception_ptr Wait(tbb::task_arena& arena, Job& job) {
  std::exception_ptr error;
  if (job.after) error = Wait(arena, *job.after);
  job.after = nullptr;
  arena.execute([&] { job.group.wait(); });
  std::lock_guard lock(job.mutex);
  if (!error) error = job.error;
  job.error = nullptr;
  return error;
}

}  // namespace

void JobSystem::Complete(const JobHandle& handle) {
  if (!handle.job_) return;
  // Taken before waiting lets the chain go. It is short as a rule: on the stack then,
  // since a frame completes its jobs every frame.
  constexpr size_t kShortChain = 8;
  std::array<const Job*, kShortChain> shortChain{};
  std::vector<const Job*> longChain;
  size_t length = 0;
  for (const Job* job = handle.job_.get(); job; job = job->after.get(), ++length) {
    if (length < kShortChain) {
      shortChain[length] = job;
      continue;
    }
    if (longChain.empty()) longChain.assign(shortChain.begin(), shortChain.end());
    longChain.push_back(job);
  }
  const std::span<const Job* const> chain = length <= kShortChain
                                                ? std::span<const Job* const>(shortChain.data(), length)
                                                : std::span<const Job* const>(longChain);
  std::exception_ptr error = Wait(pool_->arena, *handle.job_);
  // Only waited jobs leave the list: a task group must not die while its task runs.
  std::erase_if(pool_->open, [&](const auto& job) { return std::ranges::find(chain, job.get()) != chain.end(); });
  if (error) std::rethrow_exception(error);
}

void JobSystem::CompleteAll() {
  std::exception_ptr first;
  std::vector<std::shared_ptr<Job>> open = std::move(pool_->open);
  pool_->open.clear();
  for (auto& job : open) {
    std::exception_ptr error = Wait(pool_->arena, *job);
    if (!first) first = error;
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace engine
