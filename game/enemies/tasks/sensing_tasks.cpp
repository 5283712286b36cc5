/*
 * Lets an enemy's behaviour tree look for targets and act on skills or on its own death. Describe
 * publishes the Shared fields, which carry the objects found by the searching tasks and the
 * objects the acting tasks work on. AIFindEnemy judges the vehicle anew on its ticks, whereas the
 * other tasks do their work in OnStart and let the tick report the outcome. Ticks defined here
 * stay Running during a pause, so the tree does not move on, though an OnStart has by then already
 * taken effect.
 */
#include "game/enemies/tasks/sensing_tasks.h"

#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/objects/hit_object_controller.h"
#include "game/core/common_function.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/tasks/movement_tasks.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"

namespace {
using engine::TaskStatus;

engine::GameObject* PlayerVehicle() {
  // The car hook may be unset, so null covers both a scene without the hook and a scene without a
  // vehicle.
  const SceneSeams& seams = SceneSeams::Of();
  return seams.CarObject ? seams.CarObject() : nullptr;
}
bool Paused() { return SceneMgr::I().IsPause(); }
}  // namespace

void AIFindEnemy::Describe(engine::Fields<AIFindEnemy>& f) {
  f.Base<engine::Task>();
  f.Add("ReturnedObject", &AIFindEnemy::ReturnedObject);
  f.Add("viewDistance", &AIFindEnemy::viewDistance);
  f.Add("IsContinueSearching", &AIFindEnemy::IsContinueSearching);
  f.Add("IsLockEnemy", &AIFindEnemy::IsLockEnemy);
  f.Add("IsFindPath", &AIFindEnemy::IsFindPath);
}

void AIFindEnemy::OnStart() {
  // The agent is looked up once per start; if IsFindPath is turned on later, the reference is
  // still empty and the tick treats the vehicle as unreachable.
  if (*IsFindPath) navMeshAgent = gameObject().GetComponent<engine::NavAgent>();
}

TaskStatus AIFindEnemy::OnTick() {
  if (Paused()) return TaskStatus::Running;
  engine::GameObject* car = PlayerVehicle();
  if (!car) return TaskStatus::Inactive;
  const float d = engine::math::Distance(transform().position(), car->transform().position());
  // Once locked, success no longer depends on distance or path, and ReturnedObject keeps its
  // earlier value. A vehicle must still exist, because the check above comes first.
  if (*IsLockEnemy && bFindObject) return TaskStatus::Success;
  // The limit itself counts as in view: with a viewDistance of 15, a vehicle at 15 passes and one
  // at 15.1 does not.
  if (d > *viewDistance) {
    ReturnedObject.Set(nullptr);
    return *IsContinueSearching ? TaskStatus::Running : TaskStatus::Failure;
  }
  if (*IsFindPath) {
    engine::NavAgent* agent = navMeshAgent.Get();
    bool reachable = false;
    // The destination is set to obtain a path status, and the agent is then stopped so that the
    // check does not set it walking. A partial path or a missing agent means unreachable, and that
    // fails even when IsContinueSearching is set.
    if (agent) {
      agent->SetDestination(car->transform().position());
      reachable = agent->hasPath() && agent->pathStatus() == engine::NavPathStatus::Complete;
      agent->SetStopped(true);
    }
    if (!reachable) {
      ReturnedObject.Set(nullptr);
      return TaskStatus::Failure;
    }
  }
  ReturnedObject.Set(car);
  bFindObject = true;
  return TaskStatus::Success;
}

ENGINE_REGISTER_TASK(AIFindEnemy, "AIFindEnemy");

void AIFindEnemyEx::Describe(engine::Fields<AIFindEnemyEx>& f) {
  f.Base<engine::Task>();
  f.Add("ReturnObject", &AIFindEnemyEx::ReturnObject);
  f.Add("CheckDistance", &AIFindEnemyEx::CheckDistance);
  f.Add("EnemyLayerMask", &AIFindEnemyEx::EnemyLayerMask);
  f.Add("EnemyTag", &AIFindEnemyEx::EnemyTag);
}

namespace {
// The living unit a collider on one of the searched layers stands for, as the
// object that goes into the tree; null when it does not count.
engine::GameObject* LivingUnitOf(engine::Collider& collider, std::string_view layer) {
  engine::GameObject& object = collider.gameObject();
  if (layer == "Enemy") {
    const EnemyController* enemy = object.GetComponent<EnemyController>();
    return enemy && enemy->IsAlive ? &object : nullptr;
  }
  if (layer == "GetHit") {
    // The player is hit through a separate box, so the collider only proves that the player was
    // touched; the object handed on is the car controller's.
    const GetHitBox* box = object.GetComponent<GetHitBox>();
    MainPlayerLogic* player = SceneMgr::I().MainPlayer<MainPlayerLogic>();
    NewCarController* car = player ? player->_CarController() : nullptr;
    if (!box || !box->IsPlayer || !car || !car->IsAlive) return nullptr;
    return &car->gameObject();
  }
  if (layer == "InteractiveObject" || layer == "CanAimed") {
    const HitObjectController* unit = object.GetComponent<HitObjectController>();
    return unit && unit->IsAlive ? &object : nullptr;
  }
  // Other layers yield nothing, even when the mask includes them.
  return nullptr;
}
}  // namespace

void AIFindEnemyEx::OnStart() {
  // Both results are cleared first, so a restart that finds nothing cannot pass on the previous
  // target.
  ReturnObject.Set(nullptr);
  bFind = false;
  const auto found = Common::CommonFunction::OverlapSphere(transform().position(), *CheckDistance,
                                                           static_cast<int>(enemy_tasks::MaskOf(*EnemyLayerMask)));
  const engine::Layers& layers = world().layers();
  for (engine::Collider* collider : found) {
    // The tag is tested on the collider's own object, also for a hit box that stands for the car.
    // The first match in the order of the overlap result wins, which need not be the nearest.
    if (!collider || !collider->gameObject().CompareTag(*EnemyTag)) continue;
    if (engine::GameObject* unit = LivingUnitOf(*collider, layers.NameOf(collider->gameObject().layer()))) {
      ReturnObject.Set(unit);
      bFind = true;
      return;
    }
  }
}

TaskStatus AIFindEnemyEx::OnTick() {
  if (Paused()) return TaskStatus::Running;
  return bFind ? TaskStatus::Success : TaskStatus::Failure;
}

ENGINE_REGISTER_TASK(AIFindEnemyEx, "AIFindEnemyEx");

void AIUseSkill::Describe(engine::Fields<AIUseSkill>& f) {
  f.Base<engine::Task>();
  f.Add("UseSkillObject", &AIUseSkill::UseSkillObject);
  f.Add("TargetObject", &AIUseSkill::TargetObject);
  f.Add("SkillID", &AIUseSkill::SkillID);
}

void AIUseSkill::OnStart() {
  // A refused use reports a refusal, whatever an earlier start achieved.
  bSuccess = false;
  // UseSkillObject only has to be set; the skill is started by the controller on the task's own
  // object.
  if (!UseSkillObject->Get()) return;
  Enemy = gameObject().GetComponent<EnemyController>();
  EnemyController* enemy = Enemy.Get();
  if (enemy && enemy->UseSkill(static_cast<uint32_t>(*SkillID), TargetObject->Get())) bSuccess = true;
}

TaskStatus AIUseSkill::OnTick() {
  if (Paused()) return TaskStatus::Running;
  if (!bSuccess) return TaskStatus::Failure;
  EnemyController* enemy = Enemy.Get();
  // An enemy that vanished after a successful start ends the task with Success, as a finished
  // skill does.
  if (enemy && enemy->IsSkillRelease(static_cast<uint32_t>(*SkillID))) return TaskStatus::Running;
  return TaskStatus::Success;
}

ENGINE_REGISTER_TASK(AIUseSkill, "AIUseSkill");

void AIBreakSkill::Describe(engine::Fields<AIBreakSkill>& f) {
  f.Base<engine::Task>();
  f.Add("UseSkillObject", &AIBreakSkill::UseSkillObject);
}

void AIBreakSkill::OnStart() {
  // A missing object or controller is passed over, and the tick still reports Success.
  if (engine::GameObject* object = UseSkillObject->Get())
    if (EnemyController* enemy = object->GetComponent<EnemyController>()) enemy->AIBreakSkill();
}

ENGINE_REGISTER_TASK(AIBreakSkill, "AIBreakSkill");

void AISuicide::Describe(engine::Fields<AISuicide>& f) {
  f.Base<engine::Task>();
  f.Add("SuicideObject", &AISuicide::SuicideObject);
}

void AISuicide::OnStart() {
  engine::GameObject* object = SuicideObject->Get();
  EnemyController* enemy = object ? object->GetComponent<EnemyController>() : nullptr;
  if (!enemy) return;
  // The unit is marked dead and emptied of hit points before Death, so that Death starts from a
  // consistent state.
  enemy->IsAlive = false;
  enemy->SetCurHP(0);
  enemy->Death();
}

ENGINE_REGISTER_TASK(AISuicide, "AISuicide");
