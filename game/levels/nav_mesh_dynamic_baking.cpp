/*
 * Builds the navigation mesh in a box around a tracked transform and keeps rebuilding it while the
 * component is enabled. OnEnable makes one blocking build, then starts a routine that runs
 * background builds one after another. Both go through UpdateNavMesh, which reads the tracked
 * position and m_Size afresh, so a Retarget shows at the following build.
 */
#include "game/levels/nav_mesh_dynamic_baking.h"

#include <cmath>

#include "engine/navigation/nav_components.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

ENGINE_REGISTER_COMPONENT(NavMeshDynamicBaking, "NavMeshDynamicBaking");

namespace {
constexpr const char* kRebuildRoutine = "OnUpdateNavMesh";
// A thousandth of the box: the step the box centre snaps to.
constexpr float kQuantStep = 0.001f;
}  // namespace

void NavMeshDynamicBaking::Describe(engine::Fields<NavMeshDynamicBaking>& f) {
  f.Add("m_Tracked", &NavMeshDynamicBaking::m_Tracked);
  f.Add("NavMeshBuildSettingIndex", &NavMeshDynamicBaking::NavMeshBuildSettingIndex);
  f.Add("m_Size", &NavMeshDynamicBaking::m_Size);
}

engine::Navigation* NavMeshDynamicBaking::Service() const {
  return world().HasApp() ? world().app().FindService<engine::Navigation>() : nullptr;
}

engine::Vec3 NavMeshDynamicBaking::Quantize(engine::Vec3 v, engine::Vec3 quant) {
  // A zero step would divide by zero: that axis keeps its value.
  auto snap = [](float value, float q) { return q == 0 ? value : q * std::floor(value / q); };
  return engine::Vec3(snap(v.x, quant.x), snap(v.y, quant.y), snap(v.z, quant.z));
}

engine::Vec3 NavMeshDynamicBaking::QuantizedCenter() const {
  const engine::Transform* tracked = m_Tracked ? m_Tracked.Get() : &transform();
  // With a size of 80 the step is 0.08: 10.05 / 0.08 is about 125.6, floored to 125, which gives
  // 10.0. Negative values also go down, so -0.05 becomes -0.08.
  return Quantize(tracked->position(), m_Size * kQuantStep);
}

void NavMeshDynamicBaking::Retarget(engine::Transform* track, engine::Vec3 size) {
  m_Tracked = track;
  m_Size = size;
}

void NavMeshDynamicBaking::Bake() {
  if (!m_Tracked) m_Tracked = &transform();
  UpdateNavMesh(false);
}

void NavMeshDynamicBaking::UpdateNavMesh(bool asyncUpdate) {
  engine::Navigation* navigation = Service();
  if (!navigation) return;
  navigation->SetBuildBox(QuantizedCenter(), m_Size);
  if (asyncUpdate)
    navigation->StartBuild();
  else
    navigation->BuildNow();
}

void NavMeshDynamicBaking::OnEnable() {
  Bake();
  IsBake = true;
  StartRoutine(kRebuildRoutine, OnUpdateNavMesh());
}

void NavMeshDynamicBaking::OnStart() { IsBake = true; }

void NavMeshDynamicBaking::OnDisable() {
  IsBake = false;
  StopRoutine(kRebuildRoutine);
}

engine::Routine NavMeshDynamicBaking::OnUpdateNavMesh() {
  while (IsBake) {
    UpdateNavMesh(true);
    // This wait is unconditional: without a navigation service the inner loop ends at once, and
    // the outer loop would otherwise spin within a single frame.
    co_await engine::NextFrame();
    while (IsBake && Service() && Service()->IsBuilding()) co_await engine::NextFrame();
  }
}
