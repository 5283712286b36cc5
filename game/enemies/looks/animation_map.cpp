#include "game/enemies/looks/animation_map.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_controller.h"

namespace {
constexpr float kClipFramesPerSecond = 30;
}

void AniClipStruct::Describe(engine::Fields<AniClipStruct>& f) {
  f.Add("StartFrame", &AniClipStruct::StartFrame);
  f.Add("EndFrame", &AniClipStruct::EndFrame);
  f.Add("IsLoop", &AniClipStruct::IsLoop);
}

float AniClipStruct::GetLength() const { return (EndFrame - StartFrame) / kClipFramesPerSecond; }

void AnimationMapController::Describe(engine::Fields<AnimationMapController>& f) {
  f.Base<engine::Component>();
  f.Add("DefaultRate", &AnimationMapController::DefaultRate);
  f.Add("enemyController", &AnimationMapController::enemyController);
  f.Method("Play", &AnimationMapController::PlayMessage);
}

void AnimationMapController::PlayMessage(const engine::Value& clip) {
  AniClipStruct read;
  engine::ReadContext quiet;
  if (engine::FieldTraits<AniClipStruct>::Read(clip, read, quiet)) Play(read);
}

void AnimationMapController::Play(const AniClipStruct& clip) {
  EnemyController* enemy = enemyController.Get();
  if (!enemy) return;
  CurClip = clip;
  if (std::shared_ptr<engine::PropertyBlock> block = enemy->GetMaterialPropertyBlock()) {
    block->SetFloat(StartFrameField, clip.StartFrame);
    block->SetFloat(EndFrameField, clip.EndFrame);
    // The shader's clock is the scaled one.
    block->SetFloat(StartAniField, static_cast<float>(world().clock().time));
    block->SetFloat(LoopField, clip.IsLoop ? 1.0f : 0.0f);
  }
  enemy->SetMaterialPropertyBlock();
}

void AnimationMapController::UpdateSpeed(float speed) {
  EnemyController* enemy = enemyController.Get();
  if (!enemy) return;
  if (std::shared_ptr<engine::PropertyBlock> block = enemy->GetMaterialPropertyBlock())
    block->SetFloat(FrameRate, DefaultRate * speed);
  enemy->SetMaterialPropertyBlock();
}

ENGINE_REGISTER_COMPONENT(AnimationMapController, "AnimationMapController");

void GPUAnimatorState::Describe(engine::Fields<GPUAnimatorState>& f) {
  f.Add("aniClipStruct", &GPUAnimatorState::aniClipStruct);
  f.Add("RateParamName", &GPUAnimatorState::RateParamName);
}

void GPUAnimatorState::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) {
  if (!aniClipStruct) return;
  // A state whose speed follows this parameter lasts exactly one clip.
  const float length = aniClipStruct->GetLength();
  if (!RateParamName.empty() && length > 0) animator.SetFloat(RateParamName, 1 / length);
  engine::Value clip;
  engine::FieldTraits<AniClipStruct>::Write(*aniClipStruct, clip);
  animator.gameObject().SendMessage("Play", clip);
}

ENGINE_REGISTER_STATE_BEHAVIOUR(GPUAnimatorState, "GPUAnimatorState");

void AIMeshAnimator::Describe(engine::Fields<AIMeshAnimator>& f) {
  f.Base<engine::Task>();
  f.Add("Target", &AIMeshAnimator::Target);
  f.Add("AnimationName", &AIMeshAnimator::AnimationName);
  f.Add("CossFrade", &AIMeshAnimator::CossFrade);
  f.Add("WaitAniFinish", &AIMeshAnimator::WaitAniFinish);
}

ENGINE_REGISTER_TASK(AIMeshAnimator, "AIMeshAnimator");
