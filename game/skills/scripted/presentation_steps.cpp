#include "game/skills/scripted/presentation_steps.h"

#include <vector>

#include "engine/animation/animator.h"
#include "engine/effects/particle_system.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/particle_restart.h"
#include "game/enemies/looks/change_material.h"
#include "game/services/audio_manager.h"
#include "game/services/effect_scripts.h"
#include "game/services/sound_data.h"

namespace Skill {
namespace {

engine::Animator* AnimatorOf(BaseController& unit) {
  return unit.gameObject().GetComponentInChildren<engine::Animator>(true);
}

EnemyChangeMaterialController* LooksOf(BaseController& unit) {
  return unit.gameObject().GetComponentInChildren<EnemyChangeMaterialController>(true);
}

engine::Transform* NodeOf(BaseController* unit, std::string_view name) {
  return unit && unit->buffCtr ? unit->buffCtr->GetNodeByName(name) : nullptr;
}

engine::Vec3 Flat(engine::Vec3 v) { return engine::Vec3(v.x, 0, v.z); }

}  // namespace

// ---- PlayAnimation ----------------------------------------------------------

void PlayAnimationBehavior::Init(std::string_view text) {
  StepArgs args("PlayAnimationBehavior", text);
  if (!BeginInit("PlayAnimationBehavior", args, args.Count() == 4, "PlayAnimationBehavior args length error!")) return;
  m_AniType = args.Byte(1);
  m_AniLayer = args.Byte(2);
  m_AniName = std::string(args.Text(3));
  EndInit(args);
}

void PlayAnimationBehavior::OnBehaviorStart() {
  if (BaseController* caster = Caster()) {
    if (engine::Animator* animator = AnimatorOf(*caster)) {
      if (m_AniType == int(PlayAnimationType::PlayAnimationType_SetTrigger))
        animator->SetTrigger(m_AniName);
      else if (m_AniType == int(PlayAnimationType::PlayAnimationType_SetState))
        animator->Play(m_AniName, m_AniLayer);
    }
  }
  SetIsExecuted(true);
}

// ---- PlayEffect -------------------------------------------------------------

void PlayEffectBehavior::Init(std::string_view text) {
  StepArgs args("PlayEffectBehavior", text);
  if (!BeginInit("PlayEffectBehavior", args, args.Count() >= 5, "PlayEffectBehavior args length error!")) return;
  m_Duration = args.Float(1);
  m_EffectName = std::string(args.Text(2));
  m_AttachNodeName = std::string(args.Text(3));
  m_IsAttach = args.ByteFlag(4);
  m_IsOnTarget = args.Count() > 5 && args.ByteFlag(5);
  EndInit(args);
}

void PlayEffectBehavior::OnBehaviorStart() {
  BaseController* caster = Caster();
  if (m_Skill && caster && !m_EffectName.empty() && !m_AttachNodeName.empty()) {
    BaseController* unit = m_IsOnTarget ? m_Skill->GetTargetController() : caster;
    engine::GameObject* effect = nullptr;
    if (m_IsAttach) {
      effect = AddEffectToBuffNode(m_EffectName, m_AttachNodeName, unit ? unit->buffCtr : nullptr, true);
    } else if (engine::Transform* node = NodeOf(unit, m_AttachNodeName)) {
      effect = GameEffectPool::I().GetEffectObject(m_EffectName, GameEffectType::GameEffectType_Normal);
      if (effect) {
        effect->transform().SetPosition(node->position());
        effect->transform().SetLocalScale(node->localScale());
        effect->transform().SetLocalRotation(node->rotation());
        const engine::Vec3 scale = node->localScale();
        Common::RestartParticles(*effect, &scale);
      }
    }
    m_EffectObject = effect;
    if (effect) {
      m_ReboundEffect = effect->GetComponent<LineReboundEffect>();
      if (m_ReboundEffect) {
        m_AttachNode = NodeOf(unit, m_AttachNodeName);
        RedrawLine();
      }
    }
  }
  SetNeedUpdate(true);
  m_UpdateTime = 0;
  SetIsExecuted(true);
}

void PlayEffectBehavior::RedrawLine() {
  BaseController* caster = Caster();
  if (!m_ReboundEffect || !m_AttachNode || !caster) return;
  m_ReboundEffect->ResetEffect(*m_AttachNode, Flat(caster->transform().forward()));
}

void PlayEffectBehavior::Update(float dt) {
  RedrawLine();
  m_UpdateTime += dt;
  if (m_UpdateTime >= m_Duration) OnBehaviorEnd();
}

void PlayEffectBehavior::OnBehaviorEnd() {
  if (LineReboundEffect* line = m_ReboundEffect.Get()) line->ClearLine();
  m_ReboundEffect = nullptr;
  m_AttachNode = nullptr;
  if (engine::GameObject* effect = m_EffectObject.Get())
    GameEffectPool::I().ReturnEffectObjectToPool(m_EffectName, effect, GameEffectType::GameEffectType_Normal);
  m_EffectObject = nullptr;
  SetNeedUpdate(false);
}

// ---- PlaySound --------------------------------------------------------------

void PlaySoundBehavior::Init(std::string_view text) {
  StepArgs args("PlaySoundBehavior", text);
  if (!BeginInit("PlaySoundBehavior", args, args.Count() == 2, "PlaySoundBehavior args length error!")) return;
  m_SoundName = std::string(args.Text(1));
  EndInit(args);
}

void PlaySoundBehavior::OnBehaviorStart() {
  BaseController* caster = Caster();
  if (!m_SoundName.empty() && caster) {
    AudioManager& audio = AudioManager::I();
    if (!m_Sound) m_Sound = audio.GetSoundData(m_SoundName, &caster->transform());
    if (m_Sound) audio.PlayClip(m_SoundName, m_Sound.Get());
  }
  SetIsExecuted(true);
}

void PlaySoundBehavior::OnBehaviorEnd() {
  if (!m_SoundName.empty() && m_Sound) AudioManager::I().StopSound(m_SoundName, m_Sound.Get());
  m_Sound = nullptr;
  SetNeedUpdate(false);
}

// ---- CameraShake ------------------------------------------------------------

void CameraShakeBehavior::Init(std::string_view text) {
  StepArgs args("CameraShakeBehavior", text);
  if (!BeginInit("CameraShakeBehavior", args, args.Count() == 3, "CameraShakeBehavior init args Length error!")) return;
  m_NoiseSettingName = std::string(args.Text(1));
  m_ShakeDistance = args.Float(2);
  SetNeedUpdate(false);
  EndInit(args);
}

void CameraShakeBehavior::OnBehaviorStart() {
  SetIsExecuted(true);
  BaseController* caster = Caster();
  const engine::Ref<BaseController>& player = CombatSeamsOf().MainPlayerUnit;
  if (!caster || !player || m_NoiseSettingName.empty()) return;
  const float distance = engine::math::Distance(caster->transform().position(), player->transform().position());
  if (distance > m_ShakeDistance) return;
  // The camera shakes through its own animator.
  engine::CameraView* camera = caster->app().Service<engine::Graphics>().MainCamera();
  engine::Animator* animator = camera ? camera->gameObject().GetComponentInChildren<engine::Animator>() : nullptr;
  if (!animator) return;
  animator->ResetTrigger(m_NoiseSettingName);
  animator->SetTrigger(m_NoiseSettingName);
}

// ---- ChangeMaterial ---------------------------------------------------------

void ChangeMaterialBehavior::Init(std::string_view text) {
  StepArgs args("ChangeMaterialBehavior", text);
  if (!BeginInit("ChangeMaterialBehavior", args, args.Count() == 3, "ChangeMaterialBehavior init args Length error!"))
    return;
  m_Duration = args.Float(1);
  m_ChangeType = args.Byte(2) + kFirstSkillLook;
  EndInit(args);
}

void ChangeMaterialBehavior::OnBehaviorStart() {
  if (BaseController* caster = Caster())
    if (EnemyChangeMaterialController* looks = LooksOf(*caster)) looks->ChangeMaterial(m_ChangeType, m_Duration);
  SetIsExecuted(true);
}

void ChangeMaterialBehavior::OnBehaviorEnd() {
  if (BaseController* caster = Caster())
    if (EnemyChangeMaterialController* looks = LooksOf(*caster)) looks->ResetMaterialByType(m_ChangeType);
  SetNeedUpdate(false);
}

// ---- Disappear --------------------------------------------------------------

void DisappearBehavior::Init(std::string_view text) {
  StepArgs args("DisappearBehavior", text);
  // Too few arguments leave the step inert, with no message of its own.
  if (!BeginInit("DisappearBehavior", args, args.Count() >= 5, "")) return;
  m_Duration = args.Float(1);
  m_IsHideRender = args.Int16(2) > 0;
  m_IsHideHpBar = args.Int16(3) > 0;
  m_IsHideHitBox = args.Int16(4) > 0;
  m_IgnoreHit = args.Count() > 5 ? args.Int16(5) > 0 : true;
  SetNeedUpdate(true);
  EndInit(args);
}

void DisappearBehavior::OnBehaviorStart() {
  BaseController* caster = Caster();
  if (!caster || !caster->IsAlive) return;  // offered again on the next step
  SetIsExecuted(true);
  m_UpdateTime = 0;
  SetNeedUpdate(true);
  if (m_IsHideHitBox) caster->EnableHitBox(false);
  if (m_IsHideHpBar) caster->SetHpBarVisible(false);
  if (m_IsHideRender) caster->EnableRender(false);
  if (m_IgnoreHit) caster->IsBirthing = true;
}

void DisappearBehavior::Update(float dt) {
  m_UpdateTime += dt;
  if (m_UpdateTime >= m_Duration) OnBehaviorEnd();
}

void DisappearBehavior::OnBehaviorEnd() {
  BaseController* caster = Caster();
  // A body stays hidden; the enemy's next life shows it again.
  if (!caster || !caster->IsAlive) return;
  SetNeedUpdate(false);
  if (m_IsHideHitBox) caster->EnableHitBox(true);
  if (m_IsHideHpBar) caster->SetHpBarVisible(true);
  if (m_IsHideRender) caster->EnableRender(true);
  if (m_IgnoreHit) caster->IsBirthing = false;
}

SKILL_REGISTER_BEHAVIOR(PlayAnimationBehavior, "PlayAnimation");
SKILL_REGISTER_BEHAVIOR(PlayEffectBehavior, "PlayEffect");
SKILL_REGISTER_BEHAVIOR(PlaySoundBehavior, "PlaySound");
SKILL_REGISTER_BEHAVIOR(CameraShakeBehavior, "CameraShake");
SKILL_REGISTER_BEHAVIOR(ChangeMaterialBehavior, "ChangeMaterial");
SKILL_REGISTER_BEHAVIOR(DisappearBehavior, "Disappear");

}  // namespace Skill
