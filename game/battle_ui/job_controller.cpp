/*
 * Moves enemy health bars over their attach nodes with two chained jobs per frame.
 * AddToJobForEnemyHP stores node and bar at the same index of two parallel arrays; HpJobUpdate
 * resolves them and schedules one job that reads node positions into HpAttachNodes and a second
 * that projects these and moves the bars. CompleteJobs waits for both, and must run before
 * anything changes the arrays or buffers the jobs use.
 */
#include "game/battle_ui/job_controller.h"

#include "engine/online/online_services.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"

ENGINE_REGISTER_COMPONENT(JobController, "JobController");

namespace {
// After the cameras have moved, before the screen is laid out (layout runs at 1000).
constexpr int kScheduleOrder = 100;
// The span between the two orders is the time the jobs have to run beside other hooks. Completion
// has to stay after scheduling and before layout, or bars would be laid out while still being
// moved.
constexpr int kCompleteOrder = 900;
}  // namespace

// --- TransformAccessArray -------------------------------------------------------------

void TransformAccessArray::Allocate(int capacity) {
  refs_.assign(static_cast<size_t>(std::max(capacity, 0)), {});
  resolved_.assign(refs_.size(), nullptr);
  count_ = 0;
  created_ = capacity > 0;
}

void TransformAccessArray::Dispose() {
  refs_.clear();
  refs_.shrink_to_fit();
  resolved_.clear();
  resolved_.shrink_to_fit();
  count_ = 0;
  created_ = false;
}

bool TransformAccessArray::Add(engine::Transform* transform) {
  if (count_ >= capacity()) return false;
  refs_[count_] = transform;
  resolved_[count_] = nullptr;
  ++count_;
  return true;
}

// The last entry fills the gap, so order is not kept: removing index 1 from A, B, C, D leaves A,
// D, C. Arrays that run in parallel must get the same removal to stay matched.
void TransformAccessArray::RemoveAtSwapBack(int index) {
  if (index < 0 || index >= count_) return;
  --count_;
  refs_[index] = refs_[count_];
  resolved_[index] = resolved_[count_];
  refs_[count_] = nullptr;
  resolved_[count_] = nullptr;
}

engine::Transform* TransformAccessArray::operator[](int index) const {
  return index >= 0 && index < count_ ? refs_[index].Get() : nullptr;
}

int TransformAccessArray::IndexOf(const engine::Ref<engine::Transform>& transform) const {
  for (int i = 0; i < count_; ++i)
    if (refs_[i] == transform) return i;
  return -1;
}

// Run before scheduling, so the jobs work on plain pointers and do not resolve references
// themselves. A destroyed transform becomes null, which the jobs check for.
void TransformAccessArray::Resolve() {
  for (int i = 0; i < count_; ++i) {
    engine::Transform* t = refs_[i].Get();
    // The world matrix is cached on first read; reading it here keeps the jobs
    // from writing caches that two of them might share (a common parent).
    if (t) {
      if (engine::Transform* parent = t->parent()) parent->LocalToWorld();
      t->LocalToWorld();
    }
    resolved_[i] = t;
  }
}

// --- The two jobs ---------------------------------------------------------------------

void UINodeArrayUpdateJob::Execute(int index) const {
  const engine::Transform* node = nodes->resolved(index);
  NodePosResult& result = AttachNodes[index];
  result.IsValid = node != nullptr;
  if (node) result.pos = node->position();
}

void UIPosUpdateJob::Execute(int index) const {
  const NodePosResult& node = AttachNodes[index];
  if (!node.IsValid) return;  // a destroyed node: the bar stays where it was
  engine::Transform* bar = bars->resolved(index);
  if (!bar) return;
  engine::Vec4 p = WorldToClip * engine::Vec4(node.pos, 1);
  p /= p.w;
  // Maps -1..1 to the pixel rectangle, with x and y as its origin and z and w as its size: in (0,
  // 0, 1920, 1080) a projected (0.5, 0) lands at (1440, 540).
  bar->SetPosition(
      engine::Vec3(Viewport.x + (p.x + 1) * Viewport.z * 0.5f, Viewport.y + (p.y + 1) * Viewport.w * 0.5f, 0));
}

// --- JobController ----------------------------------------------------------------------

void JobController::Describe(engine::Fields<JobController>& f) {
  f.Base<engine::Component>();
  f.Add("AllocHpCount", &JobController::AllocHpCount);
}

void JobController::OnCreate() {
  BMonoSingleton<JobController>::OnCreate();
  // The base class's OnCreate may have ended this object; it must then not allocate or add hooks.
  if (!gameObject().IsAlive()) return;
  m_HpNodeAccessArray.Allocate(AllocHpCount);
  m_HpRectAccessArray.Allocate(AllocHpCount);
  HpAttachNodes.assign(static_cast<size_t>(AllocHpCount), NodePosResult{});
  // The jobs keep raw pointers into HpAttachNodes, so the vector must not be resized while they
  // are in use; it is given its full size just above.
  m_HpNodeJob.AttachNodes = HpAttachNodes.data();
  m_HpNodeJob.nodes = &m_HpNodeAccessArray;
  m_HpPosJob.AttachNodes = HpAttachNodes.data();
  m_HpPosJob.bars = &m_HpRectAccessArray;
  world().AddHook(
      engine::Phase::Cameras, this, [this] { HpJobUpdate(); }, kScheduleOrder);
  world().AddHook(
      engine::Phase::Cameras, this, [this] { CompleteJobs(); }, kCompleteOrder);
}

// The hooks capture `this`, so they go first; no new jobs can then be scheduled on the buffers
// Release frees.
void JobController::OnDestroy() {
  world().RemoveHooks(this);
  Release();
}

void JobController::OnApplicationQuit() { Release(); }

// Waits for the jobs before freeing what they read and write. Quitting and destruction may both
// come here; the second call finds the arrays already empty.
void JobController::Release() {
  CompleteJobs();
  HpAttachNodes.clear();
  HpAttachNodes.shrink_to_fit();
  m_HpNodeAccessArray.Dispose();
  m_HpRectAccessArray.Dispose();
}

engine::JobSystem& JobController::Jobs() {
  if (auto* online = app().FindService<engine::OnlineServices>()) return online->Jobs();
  return app().Service<engine::JobSystem>();
}

// Does nothing, and leaves the flag as it was, when node or bar is missing. Otherwise running jobs
// are finished first, and both arrays get their entry together so that one index serves both.
void JobController::AddToJobForEnemyHP(BaseController& enemy) {
  engine::Transform* node = enemy.HpAttachNode.Get();
  engine::Transform* bar = enemy.rect.Get();
  if (!node || !bar || !m_HpNodeAccessArray.isCreated()) return;
  CompleteJobs();
  if (m_HpNodeAccessArray.length() >= m_HpNodeAccessArray.capacity()) {
    // Full: a pooled enemy may still carry the flag from an earlier life.
    enemy.IsJobUpdateHPbar = false;
    return;
  }
  enemy.IsJobUpdateHPbar = true;
  m_HpNodeAccessArray.Add(node);
  m_HpRectAccessArray.Add(bar);
}

void JobController::RemoveJobsForEnemyHP(BaseController& enemy) {
  // An enemy torn down with its children may have lost its node already; its
  // entry is still found by the node's identity, or it would hold a slot for
  // the rest of the run.
  const engine::Ref<engine::Transform>& node = enemy.HpAttachNode;
  if (node == engine::Ref<engine::Transform>() || !m_HpNodeAccessArray.isCreated()) return;
  CompleteJobs();
  const int index = m_HpNodeAccessArray.IndexOf(node);
  if (index < 0) return;
  m_HpNodeAccessArray.RemoveAtSwapBack(index);
  m_HpRectAccessArray.RemoveAtSwapBack(index);
}

// Without a camera nothing is scheduled and the bars stay where they were.
void JobController::HpJobUpdate() {
  const CombatSeams& seams = CombatSeamsOf();
  const std::optional<CombatSeams::CameraView> cam = seams.MainCam ? seams.MainCam() : std::nullopt;
  if (!cam) {
    PauseJob = true;
    return;
  }
  PauseJob = false;
  m_HpPosJob.WorldToClip = cam->viewProjection;
  m_HpPosJob.Viewport = cam->pixelRect;
  const int count = m_HpNodeAccessArray.length();
  if (count == 0) return;
  m_HpNodeAccessArray.Resolve();
  m_HpRectAccessArray.Resolve();
  engine::JobSystem& jobs = Jobs();
  m_HpNodeJobHandle =
      jobs.Schedule(static_cast<size_t>(count), [job = &m_HpNodeJob](size_t i) { job->Execute(static_cast<int>(i)); });
  // Passing the first handle makes the bar job wait for the node job, whose positions it reads.
  m_HpRectJobHandle = jobs.Schedule(
      static_cast<size_t>(count), [job = &m_HpPosJob](size_t i) { job->Execute(static_cast<int>(i)); },
      m_HpNodeJobHandle);
}

// Clearing the handles lets this be called at any point of the frame: after an early completion by
// an add or a remove, the later hook finds nothing to wait for.
void JobController::CompleteJobs() {
  if (PauseJob) return;
  if (!m_HpRectJobHandle && !m_HpNodeJobHandle) return;
  engine::JobSystem& jobs = Jobs();
  jobs.Complete(m_HpRectJobHandle);
  jobs.Complete(m_HpNodeJobHandle);
  m_HpRectJobHandle = {};
  m_HpNodeJobHandle = {};
}
