/*
 * Carries out both sides of a flock: the leader's tasks write orders into each member's
 * FlockAgent, and the member's own tasks read them on their ticks. The orders are a destination, a
 * teleport flag, a skill number and the object they concern. The teleport flag and the skill
 * number are used once and cleared by the member, while the destination and the object stay until
 * overwritten. The leader's tasks look the members up again at each use, so a flock may shrink or
 * grow between two orders.
 */
#include "game/enemies/tasks/flock_tasks.h"

#include "engine/animation/animator.h"
#include "engine/navigation/nav_components.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"

ENGINE_REGISTER_VARIABLE_TYPE(SharedFlockAgents, "FlockAgents");

namespace {
using engine::TaskStatus;
constexpr float kTeleportSearch = 10;  // how far from a wanted point the mesh is searched
// Bounds the cost of a scatter: at most ten mesh searches for each member.
constexpr int kMemberTeleportTries = 10;

// Empty when the mesh has no point in range. Each caller has its own answer to that: the leader
// stays where it is, a member draws another point.
std::optional<engine::Vec3> MeshPointNear(engine::Application& app, engine::Vec3 p) {
  return app.Service<engine::Navigation>().FindNearestPoint(p, kTeleportSearch);
}
}  // namespace

// The output is reset first, so neither an old list nor an old flag survives a second read. Only
// the exact string "summons" selects the living summons; any other value goes to the list reader,
// whose result is returned.
bool engine::FieldTraits<SharedFlockAgents>::Read(const Value& v, SharedFlockAgents& out, ReadContext& ctx) {
  out = {};
  if (v.IsString() && v.StringRef() == "summons") {
    out.fromSummons = true;
    return true;
  }
  return FieldTraits<std::vector<Ref<FlockAgent>>>::Read(v, out.list, ctx);
}

void engine::FieldTraits<SharedFlockAgents>::Write(const SharedFlockAgents& v, Value& out) {
  // The flag wins over the list, as in Read, so a list held beside it is not written.
  if (v.fromSummons) {
    out = Value(std::string("summons"));
    return;
  }
  FieldTraits<std::vector<Ref<FlockAgent>>>::Write(v.list, out);
}

void engine::FieldTraits<SharedFlockAgents>::Copy(const SharedFlockAgents& from, SharedFlockAgents& to,
                                                  CopyContext& ctx) {
  to.fromSummons = from.fromSummons;
  FieldTraits<std::vector<Ref<FlockAgent>>>::Copy(from.list, to.list, ctx);
}

// The pointers are for immediate use and should not be kept across ticks. In a listed flock,
// entries that no longer resolve are dropped, so an index here may differ from the index in the
// list.
std::vector<FlockAgent*> SharedFlockAgents::Members(engine::GameObject& leader) const {
  std::vector<FlockAgent*> members;
  if (!fromSummons) {
    for (const auto& agent : list)
      if (FlockAgent* a = agent.Get()) members.push_back(a);
    return members;
  }
  EnemyController* enemy = leader.GetComponent<EnemyController>();
  if (!enemy) return members;
  for (const auto& summon : enemy->SummonEnemys()) {
    engine::GameObject* object = summon.Get();
    const EnemyController* member = object ? object->GetComponent<EnemyController>() : nullptr;
    // Unlike listed members, summons must also be alive to count.
    if (!member || !member->IsAlive) continue;
    if (FlockAgent* agent = object->GetComponent<FlockAgent>()) members.push_back(agent);
  }
  return members;
}

// ---- the member's agent -----------------------------------------------------------------

void FlockAgent::Describe(engine::Fields<FlockAgent>& f) { f.Base<engine::Component>(); }

void FlockAgent::OnCreate() { navMeshAgent = GetComponent<engine::NavAgent>(); }

// The wish is recorded even when the navigation agent cannot take it, so IsStop can be true while
// the agent itself was never stopped.
void FlockAgent::SetIsStop(bool stop) {
  isStop_ = stop;
  engine::NavAgent* agent = navMeshAgent.Get();
  if (agent && agent->IsActiveAndEnabled() && agent->isOnNavMesh()) agent->SetStopped(stop);
}

// False comes only from the navigation agent refusing the point. Members call this on each walking
// tick with a point that changes only when the leader updates it, so the equality test spares
// repeated requests for the same path.
bool FlockAgent::SetDestination(engine::Vec3 point) {
  engine::NavAgent* agent = navMeshAgent.Get();
  if (!agent || !agent->IsActiveAndEnabled() || agent->destination() == point || agent->isStopped()) return true;
  return agent->SetDestination(point);
}

ENGINE_REGISTER_COMPONENT(FlockAgent, "FlockAgent");

engine::Vec3 FlockSeparation(const std::vector<FlockAgent*>& agents, size_t i, float neighborDistance,
                             float separationDistance) {
  const engine::Vec3 own = agents[i]->transform().position();
  engine::Vec3 sum{0};
  int count = 0;
  for (size_t j = 0; j < agents.size(); ++j) {
    if (j == i) continue;
    // With neighborDistance 10, a member 3 units away counts (9 < 10) and one 4 units away does
    // not (16).
    const engine::Vec3 toOther = agents[j]->transform().position() - own;
    // The flocks were tuned against the squared distance.
    if (engine::math::SqrLength(toOther) < neighborDistance) {
      sum += toOther;
      ++count;
    }
  }
  if (count == 0) return engine::Vec3(0);
  // The push has a fixed length however close the neighbours are. One neighbour at (3, 0, 0) with
  // separationDistance 2 gives (-3, 0, 0), then (-2, 0, 0). Neighbours that balance out, say at 2
  // and -2 on one axis, average to zero, and the length test then avoids dividing by it.
  const engine::Vec3 away = -(sum / static_cast<float>(count));
  const float length = engine::math::Length(away);
  return length > 0 ? away / length * separationDistance : engine::Vec3(0);
}

// ---- the leader's chase -------------------------------------------------------------------

void AIFlock::Describe(engine::Fields<AIFlock>& f) {
  f.Base<engine::Task>();
  f.Add("neighborDistance", &AIFlock::neighborDistance);
  f.Add("separationDistance", &AIFlock::separationDistance);
  f.Add("Target", &AIFlock::Target);
  f.Add("StopDistance", &AIFlock::StopDistance);
  f.Add("SpeedValue", &AIFlock::SpeedValue);
  f.Add("AngularSpeedValue", &AIFlock::AngularSpeedValue);
  f.Add("IsSpindle", &AIFlock::IsSpindle);
  f.Add("StopDisByLeader", &AIFlock::StopDisByLeader);
  f.Add("UpdateTime", &AIFlock::UpdateTime);
  f.Add("Agents", &AIFlock::Agents);
}

// The name must match the string OnTick passes to StartRoutine.
void AIFlock::DescribeRoutines(engine::TaskRoutines<AIFlock>& r) { r.Add("ExcuteSpindle", &AIFlock::ExcuteSpindle); }

void AIFlock::OnCreated() { navMeshAgent = gameObject().GetComponent<engine::NavAgent>(); }

// Each path returns Success, never Running, so the chase goes on only as long as the tree keeps
// ticking this task. Off the mesh nothing is done and the members keep their last orders.
TaskStatus AIFlock::OnTick() {
  engine::NavAgent* agent = navMeshAgent.Get();
  if (!agent || !agent->isOnNavMesh()) return TaskStatus::Success;
  const engine::GameObject* target = Target->Get();
  MainPlayerLogic* player = SceneMgr::I().MainPlayer<MainPlayerLogic>();
  // Whatever Target is, the leader chases only while the main player has a living car; otherwise
  // it stops.
  const NewCarController* car = player ? player->_CarController() : nullptr;
  if (target && car && car->IsAlive &&
      engine::math::Distance(transform().position(), target->transform().position()) > *StopDistance) {
    if (BaseController* unit = gameObject().GetComponent<BaseController>())
      unit->SetMoveSpeedRate(*SpeedValue, *AngularSpeedValue);
    // Lifts the stop left by an earlier tick in the other branch before a new destination is
    // given.
    agent->SetStopped(false);
    agent->SetDestination(target->transform().position());
  } else {
    agent->SetStopped(true);
  }
  if (!Agents->fromSummons && Agents->list.empty()) return TaskStatus::Success;  // no members listed
  // The timer starts at 0, so the first tick updates at once. With UpdateTime 1 and ticks of 0.25
  // s it then reads 0.75, 0.5, 0.25 and 0, and the fifth tick updates again.
  if (checkTimer <= 0) {
    checkTimer = *UpdateTime;
    if (IsSpindle)
      StartRoutine("ExcuteSpindle");
    else
      UpdateMembers();
  }
  checkTimer -= DeltaTime();
  return TaskStatus::Success;
}

void AIFlock::UpdateMembers() {
  const std::vector<FlockAgent*> members = Agents->Members(gameObject());
  const engine::Vec3 leader = transform().position();
  for (size_t i = 0; i < members.size(); ++i) {
    FlockAgent& member = *members[i];
    // A member nearer than StopDisByLeader halts and keeps its old TargetPos and ConditionObj. It
    // still counts as a neighbour in the push of the others, because the whole list is passed on.
    member.SetIsStop(engine::math::Distance(leader, member.transform().position()) < *StopDisByLeader);
    if (member.IsStop()) continue;
    member.TargetPos = leader + FlockSeparation(members, i, *neighborDistance, *separationDistance);
    member.ConditionObj = Target->Get();
  }
}

// Runs one update and ends after a frame; the repetition comes from the timer in OnTick.
engine::Routine AIFlock::ExcuteSpindle() {
  UpdateMembers();
  co_await engine::NextFrame();
}

ENGINE_REGISTER_TASK(AIFlock, "AIFlock");

// ---- the leader's jump --------------------------------------------------------------------

void AIFlockTeleport::Describe(engine::Fields<AIFlockTeleport>& f) {
  f.Base<engine::Task>();
  f.Add("Target", &AIFlockTeleport::Target);
  f.Add("MinAngleTargetRange", &AIFlockTeleport::MinAngleTargetRange);
  f.Add("MaxAngleTargetRange", &AIFlockTeleport::MaxAngleTargetRange);
  f.Add("TargetMinRangeRadius", &AIFlockTeleport::TargetMinRangeRadius);
  f.Add("TargetMaxRangeRadius", &AIFlockTeleport::TargetMaxRangeRadius);
  f.Add("MinSingleAgentTeleportRangeRadius", &AIFlockTeleport::MinSingleAgentTeleportRangeRadius);
  f.Add("MaxSingleAgentTeleportRangeRadius", &AIFlockTeleport::MaxSingleAgentTeleportRangeRadius);
  f.Add("IsTakeRandomPoint", &AIFlockTeleport::IsTakeRandomPoint);
  f.Add("targetPosition", &AIFlockTeleport::targetPosition);
  f.Add("Agents", &AIFlockTeleport::Agents);
}

void AIFlockTeleport::OnCreated() { navMeshAgent = gameObject().GetComponent<engine::NavAgent>(); }

// The leader jumps here, before OnTick scatters the members, so their points are drawn round its
// new position.
void AIFlockTeleport::OnStart() {
  IsGetPoint = false;
  engine::Random& rng = random();
  // Bounds are truncated before the draw, and equal ones skip it: 5.2 and 5.9 both become 5 and
  // give 5.
  auto whole = [&rng](float lo, float hi) {
    const int a = static_cast<int>(lo), b = static_cast<int>(hi);
    return a == b ? a : rng.Range(a, b);
  };
  const int angle = whole(*MinAngleTargetRange, *MaxAngleTargetRange);
  const int r = whole(*TargetMinRangeRadius, *TargetMaxRangeRadius);
  randomLocalPosition =
      engine::math::AngleAxis(static_cast<float>(angle), transform().up()) * engine::math::Forward() * float(r);
  if (const engine::GameObject* target = Target->Get()) {
    // TransformPoint treats the offset as local to the target, so it turns and scales with it. For
    // an unturned, unscaled target at the origin and an offset of (0, 0, 5), targetPosition
    // becomes (0, 0, 5) and the mesh is searched round (0, 0, 10). Without a target the variable
    // keeps its earlier value and the search starts from that.
    const engine::Transform& t = target->transform();
    targetPosition.Set(*IsTakeRandomPoint ? t.TransformPoint(randomLocalPosition) : t.position());
  }
  // The offset goes on once more here: the flocks were placed so.
  if (auto point = MeshPointNear(app(), *targetPosition + randomLocalPosition)) {
    transform().SetPosition(*point);
    IsGetPoint = true;
  }
}

engine::Vec3 AIFlockTeleport::MemberTeleportPoint() {
  const engine::Vec3 leader = transform().position();
  for (int i = 0; i < kMemberTeleportTries; ++i) {
    const int angle = random().Range(0, 360);
    const float r = random().Range(*MinSingleAgentTeleportRangeRadius, *MaxSingleAgentTeleportRangeRadius);
    const engine::Vec3 wanted =
        leader + engine::math::AngleAxis(static_cast<float>(angle), transform().up()) * engine::math::Forward() * r;
    if (auto point = MeshPointNear(app(), wanted)) return *point;
  }
  // When all tries miss, the member goes to the target's own position, or to the leader's without
  // a target. Neither is checked against the mesh.
  const engine::GameObject* target = Target->Get();
  return target ? target->transform().position() : leader;
}

TaskStatus AIFlockTeleport::OnTick() {
  const engine::NavAgent* agent = navMeshAgent.Get();
  // On failure the members are left untouched, so none jumps unless the leader found a point.
  if (!IsGetPoint || !agent || !agent->isOnNavMesh()) return TaskStatus::Failure;
  for (FlockAgent* member : Agents->Members(gameObject())) {
    member->ConditionObj = Target->Get();
    member->TargetPos = MemberTeleportPoint();
    // Makes the member jump to TargetPos on its next AIFlockSingleCtrl tick instead of walking
    // there.
    member->IsTeleport = true;
  }
  return TaskStatus::Success;
}

ENGINE_REGISTER_TASK(AIFlockTeleport, "AIFlockTeleport");

// ---- the leader's volley ------------------------------------------------------------------

void AIFlockUseSkill::Describe(engine::Fields<AIFlockUseSkill>& f) {
  f.Base<engine::Task>();
  f.Add("Agents", &AIFlockUseSkill::Agents);
  f.Add("Target", &AIFlockUseSkill::Target);
  f.Add("SkillID", &AIFlockUseSkill::SkillID);
}

void AIFlockUseSkill::OnStart() {
  for (FlockAgent* member : Agents->Members(gameObject())) {
    if (!member->gameObject().GetComponent<EnemyController>()) continue;
    // The number stays set until AIFlockSingleUseSkill has seen the cast through. A SkillID of 0
    // hands over no skill, since 0 reads as none.
    member->UseSkillID = static_cast<uint32_t>(*SkillID);
    member->ConditionObj = Target->Get();
  }
}

ENGINE_REGISTER_TASK(AIFlockUseSkill, "AIFlockUseSkill");

// ---- a member's walk ----------------------------------------------------------------------

void AIFlockSingleCtrl::Describe(engine::Fields<AIFlockSingleCtrl>& f) {
  f.Base<engine::Task>();
  f.Add("ConditionDis", &AIFlockSingleCtrl::ConditionDis);
  f.Add("SpeedValue", &AIFlockSingleCtrl::SpeedValue);
  f.Add("AngularSpeed", &AIFlockSingleCtrl::AngularSpeed);
  f.Add("AniTarget", &AIFlockSingleCtrl::AniTarget);
  f.Add("AniParameter", &AIFlockSingleCtrl::AniParameter);
  f.Add("AniValue", &AIFlockSingleCtrl::AniValue);
}

void AIFlockSingleCtrl::OnCreated() {
  agent = gameObject().GetComponent<FlockAgent>();
  engine::GameObject* aniObject = AniTarget->Get() ? AniTarget->Get() : &gameObject();
  animator = aniObject->GetComponentInChildren<engine::Animator>();
  // The rates are applied once, with the values held at creation. FlockAgent::OnCreate must
  // already have found the navigation agent, or they are skipped.
  if (FlockAgent* a = agent.Get(); a && a->navMeshAgent)
    if (BaseController* unit = gameObject().GetComponent<BaseController>())
      unit->SetMoveSpeedRate(*SpeedValue, *AngularSpeed);
}

TaskStatus AIFlockSingleCtrl::OnTick() {
  FlockAgent* a = agent.Get();
  if (!a) return TaskStatus::Failure;
  // Tested before the distance, so a jump is obeyed even close to ConditionObj. The flag is
  // cleared to make it happen once.
  if (a->IsTeleport) {
    transform().SetPosition(a->TargetPos);
    a->IsTeleport = false;
    return TaskStatus::Success;
  }
  // Failure means the member is close enough, and it leaves destination and animation as they
  // were. With ConditionDis at 0 this never triggers, since no distance is below 0.
  if (const engine::GameObject* condition = a->ConditionObj.Get())
    if (engine::math::Distance(transform().position(), condition->transform().position()) < *ConditionDis)
      return TaskStatus::Failure;
  const engine::NavAgent* nav = a->navMeshAgent.Get();
  // A stopped member shows as still even while its agent has some speed left.
  const bool still = a->IsStop() || !nav || engine::math::Length(nav->velocity()) < 0.1f;
  if (engine::Animator* ani = animator.Get()) ani->SetFloat(AniParameter, still ? 0.0f : AniValue);
  a->SetDestination(a->TargetPos);
  return TaskStatus::Success;
}

ENGINE_REGISTER_TASK(AIFlockSingleCtrl, "AIFlockSingleCtrl");

// ---- a member's volley --------------------------------------------------------------------

void AIFlockSingleUseSkill::Describe(engine::Fields<AIFlockSingleUseSkill>& f) {
  f.Base<engine::Task>();
  f.Add("UseSkillObject", &AIFlockSingleUseSkill::UseSkillObject);
}

void AIFlockSingleUseSkill::OnStart() {
  engine::GameObject* user = UseSkillObject->Get();
  if (!user) return;
  // Both references are looked up only while unset, so later starts reuse them.
  if (!agent) agent = gameObject().GetComponent<FlockAgent>();
  FlockAgent* a = agent.Get();
  if (!a || a->UseSkillID == 0) return;
  if (!enemy) enemy = user->GetComponent<EnemyController>();
  if (EnemyController* e = enemy.Get()) e->UseSkill(a->UseSkillID, a->ConditionObj.Get());
  bSuccess = true;
}

// Spans several ticks: the first asks for the skill and returns Running, later ones stay Running
// while IsSkillRelease holds, and the last clears the order and succeeds.
TaskStatus AIFlockSingleUseSkill::OnTick() {
  FlockAgent* a = agent.Get();
  EnemyController* e = enemy.Get();
  if (!bSuccess || !a || a->UseSkillID == 0 || !e) return TaskStatus::Failure;
  if (!bUseSkill) {
    // The start asked already; the members were tuned with this second ask.
    e->UseSkill(a->UseSkillID, a->ConditionObj.Get());
    bUseSkill = true;
    return TaskStatus::Running;
  }
  if (e->IsSkillRelease(a->UseSkillID)) return TaskStatus::Running;
  // Clearing the number ends the order: until the leader hands out another, OnStart returns early
  // and OnTick fails. Resetting bUseSkill lets that next order be asked for in turn.
  a->UseSkillID = 0;
  bUseSkill = false;
  return TaskStatus::Success;
}

ENGINE_REGISTER_TASK(AIFlockSingleUseSkill, "AIFlockSingleUseSkill");
