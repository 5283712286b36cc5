/*
 * Draws the head bars' fill, number and loss marks, and turns world-space signs to the camera. The
 * owner writes curValue first and then calls SetCurHp, which moves the fill at once; the physics
 * step cuts chunks on its own from the gap between curValue and MaskValue. MaskValue is the level
 * up to which losses have been shown, and both ways of marking a loss use it.
 */
#include "game/battle_ui/hp_bar.h"

#include <cmath>
#include <string>

#include "engine/animation/tween.h"
#include "engine/canvas/canvas.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace BattleHud {
ENGINE_REGISTER_COMPONENT(UIHpBar, "UIHpBar");
ENGINE_REGISTER_COMPONENT(UIArmBar, "UIArmBar");
}  // namespace BattleHud
ENGINE_REGISTER_COMPONENT(UIBarInfo, "UIBarInfo");
ENGINE_REGISTER_COMPONENT(UIBillboard3D, "UIBillboard3D");

namespace BattleHud {

void UIHpBar::Describe(engine::Fields<UIHpBar>& f) {
  f.Base<engine::Component>();
  f.Add("MaskImage1", &UIHpBar::MaskImage1);
  f.Add("MaskImage2", &UIHpBar::MaskImage2);
  f.Add("MaskImage3", &UIHpBar::MaskImage3);
  f.Add("MaskDelayImage", &UIHpBar::MaskDelayImage);
  f.Add("HpImage", &UIHpBar::HpImage);
  f.Add("HpPoint", &UIHpBar::HpPoint);
  f.Add("IsShowDelay", &UIHpBar::IsShowDelay);
  f.Add("IsShowMask", &UIHpBar::IsShowMask);
  f.Add("MaskDelayTime", &UIHpBar::MaskDelayTime);
  f.Add("MinMaskWidthValue", &UIHpBar::MinMaskWidthValue);
  f.Add("CurValue", &UIHpBar::curValue);
  f.Add("MaskValue", &UIHpBar::MaskValue);
  f.Add("EndScale", &UIHpBar::EndScale);
  f.Add("barType", &UIHpBar::barType);
}

void UIArmBar::Describe(engine::Fields<UIArmBar>& f) { f.Base<UIHpBar>(); }

void UIHpBar::OnStart() {
  // Only the first chunk is measured, and its scale, position and width serve all three, so the
  // template must lay them out alike.
  engine::canvas::RectTransform* first = MaskImage1.Get();
  if (!first) return;
  oriMaskScale = first->transform().localScale();
  MaskStartPos = first->transform().localPosition();
  MaskMaxWidth = first->Size().x;
}

void UIHpBar::SetCurHp(float hp) {
  // MaskValue eases from where it stands to the new fill, carrying the delayed image along; when
  // they are already equal no tween is started.
  if (IsShowDelay && MaskDelayImage && curValue != MaskValue) {
    maskTweener = app().Service<engine::Tweens>().To(
        this, [this] { return MaskValue; },
        [this](float value) {
          MaskValue = value;
          if (engine::canvas::Image* delayed = MaskDelayImage.Get()) delayed->fillAmount = value;
        },
        curValue, MaskDelayTime);
  }
  if (engine::canvas::Image* fill = HpImage.Get()) fill->fillAmount = curValue;
  SetHpText(hp);
}

void UIHpBar::SetHpText(float hp) {
  engine::canvas::Label* label = HpPoint.Get();
  if (!label) return;
  // Rounding up keeps a sliver of health from reading as 0: 0.2 shows 1, and only 0 or less shows
  // no health left.
  label->text = std::to_string(static_cast<long long>(std::ceil(hp)));
}

void UIHpBar::OnPhysicsStep() {
  if (IsShowMask) UpdateMask();
}

void UIHpBar::UpdateMask() {
  const float c = curValue;
  float m = MaskValue;
  if (c <= 0 && m <= 0) return;
  // A mark of zero, the starting value, takes on the current fill, so a bar's first step cuts no
  // chunk.
  if (m <= 0) MaskValue = m = c;
  if (c == m) return;
  if (m - c < 0) {
    MaskValue = c;  // healed: nothing was lost
    return;
  }
  // With the default minimum of 0.1 and the mark at 1, a drop to 0.95 waits; a further drop to
  // 0.85 makes the gap 0.15 and cuts one chunk for both hits.
  if (m - c < MinMaskWidthValue) return;  // gathers until it is worth a chunk
  engine::canvas::RectTransform* chunk = nullptr;
  for (engine::canvas::RectTransform* candidate : {MaskImage1.Get(), MaskImage2.Get(), MaskImage3.Get()}) {
    // An inactive object marks a free chunk; the tween's completion below frees it again.
    if (candidate && !candidate->gameObject().activeSelf()) {
      chunk = candidate;
      break;
    }
  }
  if (!chunk) return;  // all three busy: the loss keeps gathering
  engine::GameObject& object = chunk->gameObject();
  object.SetActive(true);
  engine::Transform& t = chunk->transform();
  // The last shrink left the chunk at EndScale, so its full scale must be restored before reuse.
  t.SetLocalScale(oriMaskScale);
  // The chunk covers the lost stretch, starting where the fill now ends. With a width of 200,
  // scale 1, mark 0.9 and fill 0.6, it is 60 wide and sits 120 right of the start.
  chunk->sizeDelta.x = (m - c) * MaskMaxWidth;
  engine::Vec3 local = t.localPosition();
  local.x = MaskStartPos.x + c * MaskMaxWidth * oriMaskScale.x;
  t.SetLocalPosition(local);
  engine::Ref<engine::GameObject> done(&object);
  app()
      .Service<engine::Tweens>()
      .To(
          chunk, [&t] { return t.localScale(); }, [&t](engine::Vec3 s) { t.SetLocalScale(s); }, EndScale, MaskDelayTime)
      .OnComplete([done] {
        if (engine::GameObject* o = done.Get()) o->SetActive(false);
      });
  // The mark moves only once a chunk is cut; the early returns above keep it, so an unshown loss
  // is not forgotten.
  MaskValue = curValue;
}

}  // namespace BattleHud

void UIBarInfo::Describe(engine::Fields<UIBarInfo>& f) {
  f.Base<engine::Component>();
  f.Add("HpBar", &UIBarInfo::HpBar);
  f.Add("ArmBar", &UIBarInfo::ArmBar);
}

void UIBillboard3D::Describe(engine::Fields<UIBillboard3D>& f) {
  f.Base<engine::Component>();
  f.Add("UsePosition", &UIBillboard3D::UsePosition);
}

void UIBillboard3D::OnStart() {
  if (auto* graphics = app().FindService<engine::Graphics>()) cam = graphics->MainCamera();
}

void UIBillboard3D::OnLateFrame() {
  // Looks again whenever there is no camera, so a sign that started before the main camera existed
  // still finds it.
  if (!cam) OnStart();
  engine::Component* view = cam.Get();
  if (!view) return;
  const engine::Transform& camera = view->transform();
  if (UsePosition) {
    const engine::Vec3 direction = transform().position() - camera.position();
    // A sign exactly at the camera has no direction, and normalizing a zero vector would divide by
    // zero, so it keeps its last rotation.
    if (glm::length(direction) > 0) transform().SetForward(glm::normalize(direction));
  } else {
    transform().SetRotation(camera.rotation());
  }
}
