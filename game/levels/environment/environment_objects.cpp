/*
 * Places a battle scene's decoration over several frames, swaps the materials of walls that stand
 * in the camera's way, and moves objects along with the vehicle. The placement is a routine that
 * copies templates group by group, with waits in between. For the walls, RayCullController casts a
 * ray at intervals and compares the hits with its list of culled objects, and the RayCullObject on
 * each wall does the swap and the way back. The follower works alone, frame by frame.
 */
#include "game/levels/environment/environment_objects.h"

#include <algorithm>
#include <array>

#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/asset_loading.h"
#include "game/core/blog.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_mgr.h"
#include "game/levels/level_links.h"
#include "game/player/vehicle/new_car_controller.h"

ENGINE_REGISTER_COMPONENT(EvnObjectDataChange, "EvnObjectDataChange");
ENGINE_REGISTER_COMPONENT(RayCullObject, "RayCullObject");
ENGINE_REGISTER_COMPONENT(RayCullController, "RayCullController");
ENGINE_REGISTER_COMPONENT(UpdatePositionWithPlayer, "UpdatePositionWithPlayer");

namespace {
constexpr const char* kLoadRoutine = "LoadEnvAsset";

// A pacing count of n waits before every n-th item; -1 acts as 1.
bool WaitsBefore(int index, int every) {
  // Zero must leave here, before it can become the divisor below.
  if (every == 0) return false;
  if (every < 0) every = 1;
  // Index 0 matches too, so a non-zero count also waits before the first item: with 3, the waits
  // come before items 0, 3 and 6.
  return index % every == 0;
}
}  // namespace

// --- EvnObjectDataChange ------------------------------------------------------------------------

void EvnObjectInfo::Describe(engine::Fields<EvnObjectInfo>& f) {
  f.Add("localpos", &EvnObjectInfo::localpos);
  f.Add("rotate", &EvnObjectInfo::rotate);
  f.Add("scale", &EvnObjectInfo::scale);
  f.Add("ParentIndex", &EvnObjectInfo::ParentIndex);
}

void EvnObjectGroup::Describe(engine::Fields<EvnObjectGroup>& f) {
  f.Add("MouldName", &EvnObjectGroup::MouldName);
  f.Add("EvnObjs", &EvnObjectGroup::EvnObjs);
  f.Add("ObjsForFrame", &EvnObjectGroup::ObjsForFrame);
  f.Add("UseConfig", &EvnObjectGroup::UseConfig);
}

void EvnObjectDataChange::Describe(engine::Fields<EvnObjectDataChange>& f) {
  f.Add("LoadForFrame", &EvnObjectDataChange::LoadForFrame);
  f.Add("ConvParents", &EvnObjectDataChange::ConvParents);
  f.Add("EvnInfoGroups", &EvnObjectDataChange::EvnInfoGroups);
}

void EvnObjectDataChange::OnStart() { StartRoutine(kLoadRoutine, LoadEnvAsset()); }

// The routine reads this component's lists after each wait, so it must not outlive the component.
void EvnObjectDataChange::OnDestroy() { StopAllRoutines(); }

// The table's row for the template wins over the group's own count; with UseConfig off, no manager
// or no row, the group's count stands.
int EvnObjectDataChange::ObjectsPerFrame(const EvnObjectGroup& group) const {
  if (!group.UseConfig || !ResourcesManager::HasInstance()) return group.ObjsForFrame;
  const auto& table = ResourcesManager::I().DicAssetPrefConf;
  auto it = table.find(group.MouldName);
  return it == table.end() ? group.ObjsForFrame : it->second.ObjsForFrame;
}

// Group waits and object waits add up. With LoadForFrame 2 and 10 objects per frame, group 0 with
// 25 objects waits once for the group and again before objects 0, 10 and 20, so its copies come in
// batches of 10, 10 and 5.
engine::Routine EvnObjectDataChange::LoadEnvAsset() {
  if (EvnInfoGroups.empty()) {
    co_await engine::NextFrame();
    co_return;
  }
  for (size_t i = 0; i < EvnInfoGroups.size(); ++i) {
    const int perFrame = ObjectsPerFrame(EvnInfoGroups[i]);
    const engine::GameObject* mould = MouldFactory::createMould(EvnInfoGroups[i].MouldName);
    // Logged here, once for the group, and not for each of its objects.
    if (!mould) BLog::LogError("EvnObjectDataChange: template {0} not found", EvnInfoGroups[i].MouldName);
    if (WaitsBefore(static_cast<int>(i), LoadForFrame)) co_await engine::NextFrame();
    // The group is read again after each wait: the list is the scene's and stays put.
    for (size_t j = 0; j < EvnInfoGroups[i].EvnObjs.size(); ++j) {
      if (WaitsBefore(static_cast<int>(j), perFrame)) co_await engine::NextFrame();
      // A template that will not load leaves its group out.
      if (!mould) continue;
      const EvnObjectInfo info = EvnInfoGroups[i].EvnObjs[j];
      engine::GameObject* copy = world().Instantiate(*mould);
      const size_t parent = static_cast<size_t>(info.ParentIndex);
      // A negative or too large index, or a parent that is gone, leaves the copy without this
      // parent; localpos then counts from wherever Instantiate put it.
      if (info.ParentIndex >= 0 && parent < ConvParents.size() && ConvParents[parent])
        copy->transform().SetParent(ConvParents[parent].Get(), true);
      // Set after the parent, since the position and scale are relative to it and the world
      // rotation has to hold under it.
      copy->transform().SetLocalPosition(info.localpos);
      copy->transform().SetRotation(info.rotate);
      copy->transform().SetLocalScale(info.scale);
    }
  }
}

// --- RayCullObject -------------------------------------------------------------------------------

void CullObject::Describe(engine::Fields<CullObject>& f) {
  f.Add("render", &CullObject::render);
  f.Add("ChangeMat", &CullObject::ChangeMat);
}

// Has to run before the first Show, which overwrites the renderer's material; OriMat is then the
// one record of the old one.
bool CullObject::Init() {
  engine::MeshRenderer* renderer = render.Get();
  if (!renderer) return false;
  OriMat = renderer->material;
  return true;
}

void CullObject::Show(const std::string& material) const {
  engine::MeshRenderer* renderer = render.Get();
  if (!renderer) return;
  // The name and the handle change together; without a graphics service the handle is left empty.
  renderer->material = material;
  auto* graphics = renderer->app().FindService<engine::Graphics>();
  renderer->materialHandle = graphics ? graphics->Material(material) : engine::MaterialHandle{};
}

void RayCullObject::Describe(engine::Fields<RayCullObject>& f) { f.Add("CullRenders", &RayCullObject::CullRenders); }

void RayCullObject::OnStart() {
  IsCull = false;
  for (size_t i = 0; i < CullRenders.size(); ++i)
    if (!CullRenders[i].Init())
      BLog::LogError("RayCullObject Render不能为空!ObjectName:{0} RenderIndex:{1}", gameObject().name(), i);
}

void RayCullObject::OnCull() {
  // A repeated call changes nothing, so the materials are put on once per change of state; OnReset
  // has the matching guard.
  if (IsCull) return;
  IsCull = true;
  for (const CullObject& entry : CullRenders) entry.Show(entry.ChangeMat);
}

void RayCullObject::OnReset() {
  if (!IsCull) return;
  IsCull = false;
  for (const CullObject& entry : CullRenders) entry.Show(entry.OriMat);
}

// --- RayCullController ---------------------------------------------------------------------------

void RayCullController::Describe(engine::Fields<RayCullController>& f) {
  f.Add("RayStart", &RayCullController::RayStart);
  f.Add("RayDistance", &RayCullController::RayDistance);
  f.Add("CheckTime", &RayCullController::CheckTime);
  f.Add("CullLayer", &RayCullController::CullLayer);
}

// Looks the vehicle up again once the held reference is empty, so a replaced vehicle is found too;
// SetPlayer puts another target in its place.
engine::Transform* RayCullController::Player() {
  if (!player_)
    if (engine::GameObject* car = LevelLinks::CarObject()) player_ = &car->transform();
  return player_.Get();
}

bool RayCullController::IsCulled(const engine::GameObject* object) const {
  return std::any_of(CullObjs.begin(), CullObjs.end(), [object](const auto& e) { return e.first.Get() == object; });
}

void RayCullController::AddCullObject(engine::GameObject* object) {
  if (!object) return;
  // Objects without one are tried again at the next check.
  RayCullObject* cull = object->GetComponent<RayCullObject>();
  if (!cull) return;
  cull->OnCull();
  CullObjs.emplace_back(object, cull);
}

void RayCullController::RemoveCullObject(engine::GameObject* object) {
  if (!object) return;
  auto it = std::find_if(CullObjs.begin(), CullObjs.end(), [object](const auto& e) { return e.first.Get() == object; });
  if (it == CullObjs.end()) return;
  // The entry goes even when its RayCullObject no longer exists; there is just nothing to restore
  // then.
  if (RayCullObject* cull = it->second.Get()) cull->OnReset();
  CullObjs.erase(it);
}

void RayCullController::OnFrame() {
  if (!Player()) return;
  updateTime += world().clock().frameTime;
  if (updateTime < CheckTime) return;
  // The excess is dropped, not carried over: with CheckTime 1 and frames of 0.3 s, a check comes
  // every fourth frame, at 1.2 s. Time without a vehicle is not counted.
  updateTime = 0;
  Check();
}

// Brings the culled list in line with the ray. If the last check hit walls A and B and this one
// hits B and C, C is culled, A gets its material back and B is left alone. With no start, vehicle
// or physics, everything stays as it was.
void RayCullController::Check() {
  engine::Transform* start = RayStart.Get();
  engine::Transform* player = Player();
  engine::Physics* physics = engine::Physics::Of(*this);
  if (!start || !player || !physics) return;
  const engine::Vec3 from = start->position();
  // Room for kMaxHits hits; an object whose hit does not fit counts as off the ray.
  std::array<engine::RaycastHit, kMaxHits> hits;
  const int count =
      physics->RaycastAll({from, player->position() - from}, RayDistance, world().layers().Mask(CullLayer), hits);
  std::vector<engine::GameObject*> onRay;
  for (int i = 0; i < count; ++i)
    if (engine::Collider* collider = hits[static_cast<size_t>(i)].collider) onRay.push_back(&collider->gameObject());
  // An object with two colliders on the ray is listed twice, but the first AddCullObject makes
  // IsCulled true for the second.
  for (engine::GameObject* object : onRay)
    if (!IsCulled(object)) AddCullObject(object);
  // Entries whose object is gone go with the segment that held it.
  CullObjs.erase(std::remove_if(CullObjs.begin(), CullObjs.end(), [](const auto& e) { return !e.first; }),
                 CullObjs.end());
  // Collected first and removed afterwards, because RemoveCullObject erases from CullObjs and
  // would break a loop over it.
  std::vector<engine::GameObject*> removes;
  for (const auto& [object, cull] : CullObjs)
    if (std::find(onRay.begin(), onRay.end(), object.Get()) == onRay.end()) removes.push_back(object.Get());
  for (engine::GameObject* object : removes) RemoveCullObject(object);
}

// --- UpdatePositionWithPlayer -------------------------------------------------------------------

void UpdatePositionWithPlayer::Describe(engine::Fields<UpdatePositionWithPlayer>& f) {
  f.Add("IsFollowX", &UpdatePositionWithPlayer::IsFollowX);
  f.Add("IsFollowY", &UpdatePositionWithPlayer::IsFollowY);
  f.Add("IsFollowZ", &UpdatePositionWithPlayer::IsFollowZ);
}

void UpdatePositionWithPlayer::OnStart() {
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  if (!mode || !mode->IsBattleScene()) {
    BLog::LogError("UpdatePositionWithPlayer 只能在战斗关卡中使用!");
    world().Destroy(&gameObject());
    // Leaves player empty, so OnFrame does nothing should it still run before the object goes.
    return;
  }
  player = LevelLinks::Car();
  position = transform().position();
}

// Takes the place anew, so an object moved while disabled keeps its new spot on the axes it does
// not follow.
void UpdatePositionWithPlayer::OnEnable() { position = transform().position(); }

// Axes that are not followed keep the stored value: from (5, 2, 0) with only IsFollowZ and the
// vehicle at (1, 0, 40), the object goes to (5, 2, 40). A move made elsewhere on those axes is
// overwritten at the next frame.
void UpdatePositionWithPlayer::OnFrame() {
  NewCarController* car = player.Get();
  if (!car) return;
  const engine::Vec3 vehicle = car->GetObjectPosition();
  if (IsFollowX) position.x = vehicle.x;
  if (IsFollowY) position.y = vehicle.y;
  if (IsFollowZ) position.z = vehicle.z;
  transform().SetPosition(position);
}
