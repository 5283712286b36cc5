#pragma once
// Places the head bars of every enemy on the screen once a frame with two
// parallel jobs on the engine's workers: the first reads each enemy's attach
// node (still there? where?), the second projects that point with the main
// camera and moves the bar to its pixel. Enemies register when they come out
// of their pool and leave when they die, disappear or are destroyed; a unit
// that is not registered places its own bar.
//
// Everything is sized once for the run (AllocHpCount entries): registering,
// removing (by swap-back) and placing allocate nothing. A change to the arrays
// waits for the frame's jobs first, since they read them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/online/jobs.h"
#include "game/core/singleton.h"

namespace engine {
class Transform;
class JobSystem;
}  // namespace engine
class BaseController;

// A one-byte flag that job data uses in place of a bool.
struct boolean {
  uint8_t boolValue = 0;
  boolean() = default;
  boolean(bool value) : boolValue(value ? 1 : 0) {}
  operator bool() const { return boolValue == 1; }
  std::string ToString() const { return *this ? "true" : "false"; }
};

struct NodePosResult {
  boolean IsValid;
  engine::Vec3 pos{0};
};

// A fixed-capacity list of transforms for jobs, kept dense by swap-back.
// Transforms are resolved on the main thread before the jobs run, so a job
// reads plain pointers whose world matrices are already up to date.
class TransformAccessArray {
 public:
  explicit TransformAccessArray(int capacity = 0) { Allocate(capacity); }
  void Allocate(int capacity);
  void Dispose();
  bool isCreated() const { return created_; }
  int length() const { return count_; }
  int capacity() const { return static_cast<int>(refs_.size()); }
  // False (nothing added) when full.
  bool Add(engine::Transform* transform);
  void RemoveAtSwapBack(int index);
  engine::Transform* operator[](int index) const;
  // -1 when none holds that transform. By identity: a transform destroyed since
  // it was added is still found through a reference taken to it.
  int IndexOf(const engine::Ref<engine::Transform>& transform) const;
  // Main thread, before the jobs: each live transform's world pose brought up to
  // date and its pointer taken, null for one that is gone.
  void Resolve();
  engine::Transform* resolved(int index) const { return resolved_[index]; }

 private:
  std::vector<engine::Ref<engine::Transform>> refs_;
  std::vector<engine::Transform*> resolved_;
  int count_ = 0;
  bool created_ = false;
};

struct UINodeArrayUpdateJob {
  NodePosResult* AttachNodes = nullptr;  // written
  const TransformAccessArray* nodes = nullptr;
  void Execute(int index) const;
};

struct UIPosUpdateJob {
  engine::Mat4 WorldToClip{1};
  engine::Vec4 Viewport{0};                    // x, y, width, height in pixels
  const NodePosResult* AttachNodes = nullptr;  // read
  const TransformAccessArray* bars = nullptr;
  void Execute(int index) const;
};

class JobController : public BMonoSingleton<JobController> {
 public:
  static void Describe(engine::Fields<JobController>& f);

  int AllocHpCount = 500;
  std::vector<NodePosResult> HpAttachNodes;  // AllocHpCount entries, made once
  TransformAccessArray m_HpNodeAccessArray;
  TransformAccessArray m_HpRectAccessArray;
  UINodeArrayUpdateJob m_HpNodeJob;
  UIPosUpdateJob m_HpPosJob;
  engine::JobHandle m_HpNodeJobHandle;
  engine::JobHandle m_HpRectJobHandle;
  bool PauseJob = false;

  // Registers the enemy's attach node and bar; past capacity nothing registers
  // and the unit keeps placing its own bar.
  void AddToJobForEnemyHP(BaseController& enemy);
  void RemoveJobsForEnemyHP(BaseController& enemy);
  // Schedules this frame's two jobs (after the cameras have moved).
  void HpJobUpdate();
  // Finishes them, before the screen is laid out.
  void CompleteJobs();
  int Count() const { return m_HpNodeAccessArray.length(); }

  void OnCreate() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  engine::JobSystem& Jobs();
  void Release();
};
