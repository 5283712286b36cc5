#include "game/skills/scripted/movement_steps.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/enemies/tasks/movement_tasks.h"
#include "game/levels/terrain_logic.h"

namespace Skill {
namespace {
// Turning stops this far short of the aim.
constexpr float kTurnDeadZoneDegrees = 5;
// Rotations closer than this count as the same.
constexpr float kSameRotationDot = 1 - 0.000001f;
// A move or shrink of no time covers its whole amount in its first update.
float PerSecond(float amount, float seconds, float dt) {
  if (seconds > 0) return amount / seconds;
  return dt > 0 ? amount / dt : 0;
}
}  // namespace

// ---- Move -------------------------------------------------------------------

void MoveBehavior::Init(std::string_view text) {
  StepArgs args("MoveBehavior", text);
  if (!BeginInit("MoveBehavior", args, args.Count() >= 4, "MoveBehavior args length error!")) return;
  m_MoveTime = args.Float(1);
  m_MoveDistance = args.Float(2);
  m_MoveToTarget = args.ByteFlag(3);
  // Optional: n bounce layers, then m stop layers; a count past the end takes the names present.
  auto names = [&](size_t countAt) {
    std::vector<std::string> out;
    const size_t n = args.Byte(countAt);
    for (size_t i = countAt + 1; i <= countAt + n && i < args.Count(); ++i) out.emplace_back(args.Text(i));
    return out;
  };
  if (args.Count() > 4) {
    HitReboundLayerMasks = names(4);
    const size_t stopAt = 5 + HitReboundLayerMasks->size();
    if (args.Count() > stopAt) HitStopLayerMasks = names(stopAt);
  }
  SetNeedUpdate(true);
  m_UpdateTime = 0;
  EndInit(args);
}

MoveBehavior::MoveBehavior(const MoveBehavior& other)
    : SkillBehaviorOf<MoveBehavior>(other),
      m_MoveTime(other.m_MoveTime),
      m_MoveDistance(other.m_MoveDistance),
      m_UpdateTime(other.m_UpdateTime),
      speed(other.speed),
      moveDir(other.moveDir),
      m_MoveToTarget(other.m_MoveToTarget),
      m_MoveEnd(other.m_MoveEnd),
      HitReboundLayerMasks(other.HitReboundLayerMasks),
      HitStopLayerMasks(other.HitStopLayerMasks) {}

// Only a Move that names both lists reacts to what it touches; the relay's callback
// becomes this step's for the run.
void MoveBehavior::Arm() {
  if (!HitReboundLayerMasks || !HitStopLayerMasks) return;
  BaseController* caster = Caster();
  if (!caster) return;
  if (!caster->gameObject().GetComponent<engine::BoxCollider>()) {
    BLog::LogError("移动反弹技能没有配置 BoxCollider");
    return;
  }
  RangeCollider* relay = caster->gameObject().GetOrAddComponent<RangeCollider>();
  relay->TriggerEnter.Clear();
  relay->TriggerEnter.Add(this, [this](int, engine::Collider& other) { OnCasterTriggerEnter(other); });
  armedOn_ = relay;
}

void MoveBehavior::Disarm() {
  if (RangeCollider* relay = armedOn_.Get()) relay->TriggerEnter.RemoveOwner(this);
  armedOn_ = nullptr;
}

void MoveBehavior::OnBehaviorStart() {
  m_MoveEnd = false;
  m_UpdateTime = 0;
  speed = m_MoveTime > 0 ? m_MoveDistance / m_MoveTime : 0;
  if (BaseController* caster = Caster()) moveDir = caster->transform().forward();
  SetNeedUpdate(true);
  Arm();
  SetIsExecuted(true);
}

void MoveBehavior::Update(float dt) {
  if (m_MoveEnd) return;
  BaseController* caster = Caster();
  if (!caster) return;
  m_UpdateTime += dt;
  if (m_MoveToTarget) moveDir = caster->transform().forward();
  const float unitsPerSecond = m_MoveTime > 0 ? speed : PerSecond(m_MoveDistance, m_MoveTime, dt);
  engine::Transform& body = caster->transform();
  body.SetPosition(body.position() + moveDir * unitsPerSecond * dt);
  if (m_UpdateTime >= m_MoveTime) m_MoveEnd = true;
}

void MoveBehavior::OnBehaviorEnd() {
  m_MoveEnd = true;
  Disarm();
  SetNeedUpdate(false);
}

void MoveBehavior::OnCasterTriggerEnter(engine::Collider& other) {
  if (!HitStopLayerMasks || !HitReboundLayerMasks || !armedOn_) return;
  BaseController* caster = Caster();
  if (!caster || !m_Skill) return;
  const engine::Layers& layers = caster->world().layers();
  const int layer = other.gameObject().layer();
  for (const std::string& name : *HitStopLayerMasks) {
    if (layers.IndexOf(name) == layer) {
      m_Skill->OnBreakSkill();
      return;
    }
  }
  for (const std::string& name : *HitReboundLayerMasks) {
    if (layers.IndexOf(name) != layer) continue;
    engine::Vec3 normal{0};
    const engine::Vec3 mirrored =
        Common::CommonFunction::GetReflect(caster->transform().position(), moveDir, 1 << layer, normal);
    if (mirrored != engine::Vec3(0)) {
      const float turn = Common::CommonFunction::AngleSigned(moveDir, mirrored, engine::math::Up());
      caster->transform().Rotate(engine::Vec3(0, turn, 0));
      moveDir = mirrored;
    }
    return;
  }
}

// ---- MoveToTarget -----------------------------------------------------------

void MoveToTargetBehavior::Init(std::string_view text) {
  StepArgs args("MoveToTargetBehavior", text);
  if (!BeginInit("MoveToTargetBehavior", args, args.Count() == 8, "MoveToTargetBehavior args length error!")) return;
  m_MoveTime = args.Float(1);
  m_Speed = args.Float(2);
  m_AngularSpeed = args.Float(3);
  m_Acceleration = args.Float(4);
  m_ResetTime = args.Float(5);
  m_ArriveDistance = args.Float(6);
  m_ArriveEndBehavior = args.Float(7) > 0;
  EndInit(args);
}

void MoveToTargetBehavior::SendToTarget() {
  engine::NavAgent* agent = navMeshAgent.Get();
  engine::GameObject* target = Target();
  if (!agent || !target || !agent->isOnNavMesh()) return;
  agent->SetStopped(false);
  agent->SetDestination(target->transform().position());
}

void MoveToTargetBehavior::OnBehaviorStart() {
  BaseController* caster = Caster();
  if (!caster) return;
  if (!Target()) {
    BLog::LogError("MoveToTargetBehavior m_Skill == null || m_Skill.m_Target == null! name:{0}",
                   caster->gameObject().name());
    return;
  }
  engine::NavAgent* agent = caster->gameObject().GetComponent<engine::NavAgent>();
  if (!agent) {
    BLog::LogError("MoveToTargetBehavior navMeshAgent is null! name:{0}", caster->gameObject().name());
    return;
  }
  navMeshAgent = agent;
  m_OriAcceleration = agent->acceleration;
  caster->SetMoveSpeedRate(m_Speed, m_AngularSpeed);
  agent->acceleration = m_Acceleration;
  agent->ApplyParams();
  SendToTarget();
  m_UpdateTime = 0;
  m_UpdateResetTime = 0;
  SetNeedUpdate(true);
  m_MoveEnd = false;
  m_OnMove = false;
  SetIsExecuted(true);
}

void MoveToTargetBehavior::Update(float dt) {
  if (m_MoveEnd || !navMeshAgent) return;
  m_UpdateTime += dt;
  m_UpdateResetTime += dt;
  if (m_UpdateResetTime >= m_ResetTime) {
    SendToTarget();
    m_OnMove = true;
    m_UpdateResetTime = 0;
  }
  if (m_UpdateTime >= m_MoveTime) {
    OnBehaviorEnd();
    return;
  }
  BaseController* caster = Caster();
  engine::GameObject* target = Target();
  if (m_OnMove && m_ArriveEndBehavior && caster && target &&
      engine::math::Distance(target->transform().position(), caster->transform().position()) <= m_ArriveDistance)
    OnBehaviorEnd();
}

void MoveToTargetBehavior::OnBehaviorEnd() {
  SetNeedUpdate(false);
  if (m_MoveEnd) return;  // ended already: the speeds are back
  m_MoveEnd = true;
  if (BaseController* caster = Caster()) caster->SetMoveSpeedRate(1, 1);
  if (engine::NavAgent* agent = navMeshAgent.Get()) {
    agent->acceleration = m_OriAcceleration;
    agent->ApplyParams();
    if (agent->isOnNavMesh()) agent->SetStopped(true);
  }
}

// ---- turning ----------------------------------------------------------------

template <class T>
void TurningBehavior<T>::OnBehaviorStart() {
  if (this->Target()) {
    time = 0;
    this->SetNeedUpdate(true);
    m_TargetController = this->m_Skill ? this->m_Skill->GetTargetController() : nullptr;
    if (!Prepare()) return;
  }
  this->SetIsExecuted(true);
}

template <class T>
void TurningBehavior<T>::Update(float dt) {
  if (!this->Target()) return;
  time += dt;
  if (!(Duration >= time)) {
    this->OnBehaviorEnd();
    return;
  }
  BaseController* caster = this->Caster();
  if (!m_TargetController || !caster) return;
  const std::optional<engine::Quat> wanted = WantedRotation();
  if (!wanted) return;
  const engine::Quat current = caster->GetControllerRotate();
  const float dot = glm::dot(*wanted, current);
  if (dot > kSameRotationDot) return;
  const float degrees = 2 * std::acos(std::min(std::abs(dot), 1.0f)) * (180 / glm::pi<float>());
  if (degrees > kTurnDeadZoneDegrees)
    caster->SetControllerRotate(engine::math::Slerp(current, *wanted, std::clamp(Speed * dt, 0.0f, 1.0f)));
}

void FaceToTargetBehavior::Init(std::string_view text) {
  StepArgs args("FaceToTargetBehavior", text);
  if (!BeginInit("FaceToTargetBehavior", args, args.Count() >= 4, "FaceToTargetBehavior init args Length error!"))
    return;
  Speed = args.Float(1);
  Duration = args.Float(2);
  TargetNodeName = std::string(args.Text(3));
  if (args.Count() >= 8) {
    isRandomTargetPos = true;
    minangle = args.Int32(4);
    maxangle = args.Int32(5);
    mindis = static_cast<float>(args.Int32(6));
    maxdis = static_cast<float>(args.Int32(7));
  } else if (args.Count() > 4) {
    // A random aim needs all four limits: aim at the node itself.
    BLog::LogError("FaceToTargetBehavior random aim needs 8 arguments, aiming at the node: {0}", text);
  }
  EndInit(args);
}

bool FaceToTargetBehavior::Prepare() {
  BaseController* target = m_TargetController.Get();
  if (!isRandomTargetPos || !target) return true;
  engine::Transform* node = target->GetATkPoint(TargetNodeName);
  if (!node) return true;
  TargetPos = Common::CommonFunction::GetRandomPoint(minangle, maxangle, mindis, maxdis, *node);
  TargetPos.y = 0;
  return true;
}

std::optional<engine::Quat> FaceToTargetBehavior::WantedRotation() {
  BaseController* caster = Caster();
  BaseController* target = m_TargetController.Get();
  if (!caster || !target) return std::nullopt;
  engine::Vec3 aim = TargetPos;
  if (!isRandomTargetPos) {
    const engine::Transform* node = target->GetATkPoint(TargetNodeName);
    if (!node) return std::nullopt;
    aim = node->position();
  }
  return engine::math::LookRotation(aim - caster->transform().position(), engine::math::Up(),
                                    caster->GetControllerRotate());
}

void FaceToTargetExBehavior::Init(std::string_view text) {
  StepArgs args("FaceToTargetExBehavior", text);
  if (!BeginInit("FaceToTargetExBehavior", args, args.Count() == 6, "FaceToTargetBehavior init args Length error!"))
    return;
  Speed = args.Float(1);
  Duration = args.Float(2);
  TargetNodeName = std::string(args.Text(3));
  StartAngle = args.Int32(4);
  AngleCount = args.Int32(5);
  EndInit(args);
}

std::optional<engine::Quat> FaceToTargetExBehavior::SectorRotation(float a) const {
  if (AngleCount < 1) return std::nullopt;
  const int w = 360 / AngleCount;
  auto bound = [&](int i) {
    if (i == AngleCount) return StartAngle;  // closes the ring
    int b = StartAngle + i * w;
    if (b > 360) b -= 360;
    return b;
  };
  // Sectors are tried in order and the first that holds `a` wins, so the loop ends
  // at once for many tiny sectors (w = 0 makes each hold every angle).
  for (int i = 0; i < AngleCount; ++i) {
    const int lo = bound(i);
    const int hi = bound(i + 1);
    if (enemy_tasks::AngleInRange(a, float(lo), float(hi)))
      return engine::math::AngleAxis(float(lo + w / 2), engine::math::Up());
  }
  return std::nullopt;
}

bool FaceToTargetExBehavior::Prepare() {
  BaseController* caster = Caster();
  BaseController* target = m_TargetController.Get();
  if (!caster || !target) return true;  // idles until its duration ends
  if (AngleCount < 1 || StartAngle < 0 || StartAngle > 360) {
    BLog::LogError("技能行为:固定方向旋转出错,角度数量必须大于0,起始角度必须在0-360之间");
    OnBehaviorEnd();
    return false;
  }
  const engine::Transform* node = target->GetATkPoint(TargetNodeName);
  const engine::Vec3 toTarget =
      (node ? node->position() : target->transform().position()) - caster->transform().position();
  const float a = engine::math::SignedAngle(toTarget, engine::math::Forward(), -engine::math::Up());
  if (auto turn = SectorRotation(a)) CurrentRotate = *turn;
  return true;
}

// ---- Rotate and Scale -------------------------------------------------------

void RotateBehavior::Init(std::string_view text) {
  m_SkillBehaviorType = "RotateBehavior";
  StepArgs args("RotateBehavior", text);
  m_StartTime = args.Float(0);
  EndInit(args);
}

void ScaleBehavior::Init(std::string_view text) {
  StepArgs args("ScaleBehavior", text);
  if (!BeginInit("ScaleBehavior", args, args.Count() == 3, "ScaleBehavior args length error!")) return;
  m_Scale = args.Float(1);
  m_ScaleTime = args.Float(2);
  SetNeedUpdate(true);
  EndInit(args);
}

void ScaleBehavior::OnBehaviorStart() {
  BaseController* caster = Caster();
  if (!caster || !m_Skill) return;
  m_speed = engine::Vec3(m_ScaleTime > 0 ? m_Scale / m_ScaleTime : 0);
  if (!m_Skill->m_ScaleBeforeSkill) m_Skill->m_ScaleBeforeSkill = caster->transform().localScale();
  oriScale = *m_Skill->m_ScaleBeforeSkill;
  m_UpdateTime = 0;
  m_ScaleEnd = false;
  SetNeedUpdate(true);
  SetIsExecuted(true);
}

void ScaleBehavior::Update(float dt) {
  if (m_ScaleEnd) return;
  BaseController* caster = Caster();
  if (!caster) return;
  const engine::Vec3 perSecond = m_ScaleTime > 0 ? m_speed : engine::Vec3(PerSecond(m_Scale, m_ScaleTime, dt));
  engine::Transform& body = caster->transform();
  body.SetLocalScale(body.localScale() - perSecond * dt);
  m_UpdateTime += dt;
  if (m_UpdateTime >= m_ScaleTime) m_ScaleEnd = true;
}

void ScaleBehavior::OnBehaviorEnd() {
  if (BaseController* caster = Caster()) caster->transform().SetLocalScale(oriScale);
  m_ScaleEnd = true;
  SetNeedUpdate(false);
}

SKILL_REGISTER_BEHAVIOR(MoveBehavior, "Move");
SKILL_REGISTER_BEHAVIOR(MoveToTargetBehavior, "MoveToTarget");
SKILL_REGISTER_BEHAVIOR(FaceToTargetBehavior, "FaceToTarget");
SKILL_REGISTER_BEHAVIOR(FaceToTargetExBehavior, "FaceToTargetEx");
SKILL_REGISTER_BEHAVIOR(RotateBehavior, "Rotate");
SKILL_REGISTER_BEHAVIOR(ScaleBehavior, "Scale");

}  // namespace Skill
