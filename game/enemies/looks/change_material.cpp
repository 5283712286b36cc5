#include "game/enemies/looks/change_material.h"

#include "engine/graphics/graphics.h"
#include "engine/render/material.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_hit_parts.h"

void GradientKeys::ColorKey::Describe(engine::Fields<ColorKey>& f) {
  f.Add("color", &ColorKey::color);
  f.Add("time", &ColorKey::time);
}
void GradientKeys::AlphaKey::Describe(engine::Fields<AlphaKey>& f) {
  f.Add("alpha", &AlphaKey::alpha);
  f.Add("time", &AlphaKey::time);
}
void GradientKeys::Describe(engine::Fields<GradientKeys>& f) {
  f.Add("colorKeys", &GradientKeys::colorKeys);
  f.Add("alphaKeys", &GradientKeys::alphaKeys);
}

void ChangeMaterialSystem::Describe(engine::Fields<ChangeMaterialSystem>& f) {
  f.Add("propertyName", &ChangeMaterialSystem::propertyName);
  f.Add("valueType", &ChangeMaterialSystem::valueType);
  f.Add("intValue", &ChangeMaterialSystem::intValue);
  f.Add("colorValue", &ChangeMaterialSystem::colorValue);
  f.Add("gradient", &ChangeMaterialSystem::gradient);
  f.Add("floatValue", &ChangeMaterialSystem::floatValue);
  f.Add("vectorValue", &ChangeMaterialSystem::vectorValue);
  f.Add("IsLoop", &ChangeMaterialSystem::IsLoop);
  f.Add("IsArmorMaterial", &ChangeMaterialSystem::IsArmorMaterial);
  f.Add("MaxRimIntensity", &ChangeMaterialSystem::MaxRimIntensity);
}

void ChangeMaterialData::Describe(engine::Fields<ChangeMaterialData>& f) {
  f.Add("type", &ChangeMaterialData::type);
  f.Add("Name", &ChangeMaterialData::Name);
  f.Add("datas", &ChangeMaterialData::datas);
  f.Add("ChangeTime", &ChangeMaterialData::ChangeTime);
}

void EnemyChangeMaterialController::Describe(engine::Fields<EnemyChangeMaterialController>& f) {
  f.Base<engine::Component>();
  f.Add("ChangeMaterialDatas", &EnemyChangeMaterialController::ChangeMaterialDatas);
}

// ---- one property change ----------------------------------------------------

std::shared_ptr<engine::PropertyBlock> ChangeMaterialSystem::Block() const {
  EnemyController* enemy = m_EnemyController.Get();
  if (!enemy) return nullptr;
  if (IsArmorMaterial) {
    ArmorInfo* armour = enemy->m_ArmorInfo();
    return armour ? armour->PropertyBlock() : nullptr;
  }
  return enemy->NeedResetRenderers.empty() ? nullptr : enemy->GetMaterialPropertyBlock();
}

engine::MeshRenderer* ChangeMaterialSystem::Render() {
  if (render_) return render_.Get();
  EnemyController* enemy = m_EnemyController.Get();
  if (!enemy) return nullptr;
  if (IsArmorMaterial) {
    if (ArmorInfo* armour = enemy->m_ArmorInfo()) render_ = armour->Render;
  } else if (!enemy->NeedResetRenderers.empty()) {
    render_ = enemy->NeedResetRenderers.front();
  }
  return render_.Get();
}

engine::Vec4 ChangeMaterialSystem::Original(std::string_view name) {
  engine::MeshRenderer* render = Render();
  if (!render) return engine::Vec4(0);
  const engine::Material& material = render->app().Service<engine::Graphics>().MaterialValues(render->material);
  return engine::MaterialValue(material, name);
}

bool ChangeMaterialSystem::SplitGradientNames(std::string& floatName, std::string& colorName) const {
  const size_t comma = propertyName.find(',');
  if (comma == std::string::npos || propertyName.find(',', comma + 1) != std::string::npos) {
    BLog::LogError("SetGradient data error PropertyName:{0}", propertyName);
    return false;
  }
  floatName = propertyName.substr(0, comma);
  colorName = propertyName.substr(comma + 1);
  return true;
}

void ChangeMaterialSystem::Init() {
  if (!m_EnemyController || !Render() || !Block()) {
    BLog::LogError("ChangeMaterialSystem init error m_EnemyController == null || m_Render == null || m_Block == null");
    return;
  }
  switch (valueType) {
    case PropertyValueType::SetColor: oriColorValue = engine::Color::FromVec4(Original(propertyName)); break;
    case PropertyValueType::SetInt: OriIntValue = static_cast<int32_t>(Original(propertyName).x); break;
    case PropertyValueType::SetFloat: OriFloatValue = Original(propertyName).x; break;
    case PropertyValueType::SetVector4: OriVectorValue = Original(propertyName); break;
    case PropertyValueType::SetGradient: {
      std::string floatName, colorName;
      if (!SplitGradientNames(floatName, colorName)) break;
      OriFloatValue = Original(floatName).x;
      oriColorValue = engine::Color::FromVec4(Original(colorName));
      break;
    }
  }
}

void ChangeMaterialSystem::SetMaterialValue(const engine::Color& value) {
  if (auto block = Block()) block->SetColor(propertyName, value);
}
void ChangeMaterialSystem::SetMaterialValue(float value) {
  if (auto block = Block()) block->SetFloat(propertyName, value);
}
void ChangeMaterialSystem::SetMaterialValue(int32_t value) {
  if (auto block = Block()) block->SetFloat(propertyName, static_cast<float>(value));
}
void ChangeMaterialSystem::SetMaterialValue(engine::Vec4 value) {
  if (auto block = Block()) block->SetVector(propertyName, value);
}

// The colour track first, then the rim (alpha) track, in one sequence that plays at
// once. A key after time 0 that comes first holds its value until then.
void ChangeMaterialSystem::SetMaterialValue(const GradientKeys& keys, float duration) {
  std::string floatName, colorName;
  if (!SplitGradientNames(floatName, colorName)) return;
  EnemyController* enemy = m_EnemyController.Get();
  if (!enemy) return;
  engine::Tweens& tweens = enemy->app().Service<engine::Tweens>();
  engine::Tweens::Sequence sequence = tweens.MakeSequence(enemy);
  const engine::Ref<EnemyController> owner = m_EnemyController;
  const bool armour = IsArmorMaterial;
  // Writers fetch the block each step: the enemy replaces it on a new life.
  auto blockOf = [owner, armour]() -> std::shared_ptr<engine::PropertyBlock> {
    EnemyController* e = owner.Get();
    if (!e) return nullptr;
    if (armour) {
      ArmorInfo* info = e->m_ArmorInfo();
      return info ? info->PropertyBlock() : nullptr;
    }
    return e->GetMaterialPropertyBlock();
  };
  float length = 0;
  auto appendTrack = [&](size_t count, auto valueAt, auto timeAt, auto write) {
    for (size_t i = 0; i < count; ++i) {
      if (i == 0) {
        if (timeAt(0) <= 0) {
          write(valueAt(0));
        } else {
          // Hold the first key until its time.
          const auto first = valueAt(0);
          const float hold = timeAt(0) * duration;
          sequence.AppendCallback([write, first] { write(first); });
          sequence.AppendInterval(hold);
          length += hold;
        }
        continue;
      }
      const float seconds = i + 1 == count ? duration - length : (timeAt(i) - timeAt(i - 1)) * duration;
      const auto from = valueAt(i - 1);
      const auto to = valueAt(i);
      auto state = std::make_shared<std::remove_const_t<decltype(from)>>(from);
      sequence.Append(tweens
                          .To(
                              enemy, [state] { return *state; },
                              [state, write](auto v) {
                                *state = v;
                                write(v);
                              },
                              to, std::max(seconds, 0.0f))
                          .SetEase(engine::Ease::Linear));
      length += std::max(seconds, 0.0f);
    }
  };
  appendTrack(
      keys.colorKeys.size(), [&](size_t i) { return keys.colorKeys[i].color; },
      [&](size_t i) { return keys.colorKeys[i].time; },
      [blockOf, colorName](engine::Color c) {
        if (auto block = blockOf()) block->SetColor(colorName, c);
      });
  const float rim = MaxRimIntensity;
  appendTrack(
      keys.alphaKeys.size(), [&](size_t i) { return keys.alphaKeys[i].alpha * rim; },
      [&](size_t i) { return keys.alphaKeys[i].time; },
      [blockOf, floatName](float v) {
        if (auto block = blockOf()) block->SetFloat(floatName, v);
      });
}

void ChangeMaterialSystem::ChangeMaterialValue(float duration) {
  if (!m_EnemyController || !Render() || !Block()) return;
  m_time = 0;
  m_duration = duration;
  EnableUpdate = !IsLoop;
  ResetMaterial();
  switch (valueType) {
    case PropertyValueType::SetColor: SetMaterialValue(colorValue); break;
    case PropertyValueType::SetInt: SetMaterialValue(intValue); break;
    case PropertyValueType::SetFloat: SetMaterialValue(floatValue); break;
    case PropertyValueType::SetVector4: SetMaterialValue(vectorValue); break;
    case PropertyValueType::SetGradient: SetMaterialValue(gradient, duration); break;
  }
}

void ChangeMaterialSystem::Update(float frameSeconds) {
  if (IsLoop) return;
  m_time += frameSeconds;
  if (m_time >= m_duration) {
    ResetMaterial();
    EnableUpdate = false;
    m_time = 0;
  }
}

void ChangeMaterialSystem::ResetMaterial() {
  std::shared_ptr<engine::PropertyBlock> block = Block();
  if (!block) {
    BLog::LogError("m_Block is null name:{0}", propertyName);
    return;
  }
  switch (valueType) {
    case PropertyValueType::SetColor: block->SetColor(propertyName, oriColorValue); break;
    case PropertyValueType::SetInt: block->SetFloat(propertyName, static_cast<float>(OriIntValue)); break;
    case PropertyValueType::SetFloat: block->SetFloat(propertyName, OriFloatValue); break;
    case PropertyValueType::SetVector4: block->SetVector(propertyName, OriVectorValue); break;
    case PropertyValueType::SetGradient: {
      std::string floatName, colorName;
      if (!SplitGradientNames(floatName, colorName)) break;
      block->SetColor(colorName, oriColorValue);
      block->SetFloat(floatName, OriFloatValue);
      break;
    }
  }
}

// ---- the controller ---------------------------------------------------------

void EnemyChangeMaterialController::Attach(EnemyController& enemy, bool enable) {
  if (!enable) {
    world().Destroy(&gameObject());
    return;
  }
  m_EnemyController = engine::Ref<EnemyController>(&enemy);
}

void EnemyChangeMaterialController::OnStart() {
  for (ChangeMaterialData& look : ChangeMaterialDatas) {
    for (ChangeMaterialSystem& entry : look.datas) {
      if (entry.m_EnemyController) continue;
      entry.m_EnemyController = m_EnemyController;
      entry.Init();
    }
  }
}

ChangeMaterialData* EnemyChangeMaterialController::GetData(int type) {
  for (ChangeMaterialData& look : ChangeMaterialDatas)
    if (look.type == type) return &look;
  return nullptr;
}

void EnemyChangeMaterialController::ApplyBlocks(bool body, bool armour) {
  EnemyController* enemy = m_EnemyController.Get();
  if (!enemy) return;
  if (body) enemy->SetMaterialPropertyBlock();
  if (armour)
    if (ArmorInfo* info = enemy->m_ArmorInfo()) info->SetPropertyBlock();
}

void EnemyChangeMaterialController::ChangeMaterial(int type, float duration) {
  if (!m_EnemyController) return;
  if (type == m_CurrentChangeType) ResetMaterialByType(type);  // a repeated look restarts
  ChangeMaterialData* look = GetData(type);
  if (!look) return;
  m_CurrentChangeType = type;
  for (ChangeMaterialSystem& entry : look->datas) {
    entry.ChangeMaterialValue(duration > 0 ? duration : look->ChangeTime);
    if (entry.IsLoop) ApplyBlocks(!entry.IsArmorMaterial, entry.IsArmorMaterial);
  }
}

void EnemyChangeMaterialController::ResetMaterialByType(int type) {
  ChangeMaterialData* look = GetData(type);
  if (!look) return;
  for (ChangeMaterialSystem& entry : look->datas) {
    entry.ResetMaterial();
    if (entry.IsLoop) ApplyBlocks(!entry.IsArmorMaterial, entry.IsArmorMaterial);
  }
}

void EnemyChangeMaterialController::ResetAllMaterial() {
  bool body = false, armour = false;
  for (ChangeMaterialData& look : ChangeMaterialDatas) {
    for (ChangeMaterialSystem& entry : look.datas) {
      entry.ResetMaterial();
      (entry.IsArmorMaterial ? armour : body) = true;
    }
  }
  ApplyBlocks(body, armour);
}

void EnemyChangeMaterialController::OnFrame() {
  const float dt = world().clock().frameTime;
  bool body = false, armour = false;
  for (ChangeMaterialData& look : ChangeMaterialDatas) {
    for (ChangeMaterialSystem& entry : look.datas) {
      if (!entry.EnableUpdate) continue;
      entry.Update(dt);
      (entry.IsArmorMaterial ? armour : body) = true;
    }
  }
  ApplyBlocks(body, armour);
}

ENGINE_REGISTER_COMPONENT(EnemyChangeMaterialController, "EnemyChangeMaterialController");
