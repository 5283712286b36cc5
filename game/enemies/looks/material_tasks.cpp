#include "game/enemies/looks/material_tasks.h"

#include <cmath>

#include "engine/graphics/graphics.h"
#include "engine/render/material.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "game/core/scene_mgr.h"

bool engine::FieldTraits<SharedMaterialPropertyBlock>::Read(const Value&, SharedMaterialPropertyBlock& out,
                                                            ReadContext&) {
  out = {};  // a tree starts without a block; its tasks take one
  return true;
}

ENGINE_REGISTER_VARIABLE_TYPE(SharedMaterialPropertyBlock, "MaterialPropertyBlock");
ENGINE_REGISTER_VARIABLE_TYPE(HDRColor, "HDRColor");

namespace {
bool GamePaused() { return SceneMgr::HasInstance() && SceneMgr::I().IsPause(); }

engine::Vec4 ReadBlock(const engine::PropertyBlock& block, const std::string& name) { return block.GetVector(name); }

void WriteBlock(engine::PropertyBlock& block, const std::string& name, SetType kind, engine::Vec4 value) {
  switch (kind) {
    case SetType::SetColor: block.SetColor(name, engine::Color::FromVec4(value)); break;
    case SetType::SetInt: block.SetFloat(name, std::round(value.x)); break;  // whole steps
    case SetType::SetFloat: block.SetFloat(name, value.x); break;
    case SetType::SetVector4: block.SetVector(name, value); break;
  }
}

bool KnownKind(int32_t kind) { return kind >= int(SetType::SetColor) && kind <= int(SetType::SetVector4); }
}  // namespace

void HDRColor::Describe(engine::Fields<HDRColor>& f) { f.Add("Value", &HDRColor::Value); }

void PropertyNameAndType::Describe(engine::Fields<PropertyNameAndType>& f) {
  f.Add("propertyName", &PropertyNameAndType::propertyName);
  f.Add("propertyType", &PropertyNameAndType::propertyType);
}

void MaterialTaskBase::Describe(engine::Fields<MaterialTaskBase>& f) {
  f.Base<engine::Task>();
  f.Add("_MaterialPropertyBlock", &MaterialTaskBase::_MaterialPropertyBlock);
  f.Add("Target", &MaterialTaskBase::Target);
  f.Add("duration", &MaterialTaskBase::duration);
}

void MaterialTaskBase::OnStart() {
  engine::GameObject* target = Target.Get().Get();
  if (!target) return;
  TargetRenderer = target->GetComponent<engine::MeshRenderer>();
  if (engine::MeshRenderer* renderer = TargetRenderer.Get())
    _MaterialPropertyBlock.Set({std::make_shared<engine::PropertyBlock>(renderer->GetPropertyBlock())});
}

void MaterialTaskBase::Apply() {
  engine::MeshRenderer* renderer = TargetRenderer.Get();
  const std::shared_ptr<engine::PropertyBlock>& block = _MaterialPropertyBlock.Get().block;
  if (renderer && block) renderer->SetPropertyBlock(*block);
}

engine::Vec4 MaterialTaskBase::MaterialValue(const std::string& name) const {
  engine::MeshRenderer* renderer = TargetRenderer.Get();
  if (!renderer) return engine::Vec4(0);
  return engine::MaterialValue(app().Service<engine::Graphics>().MaterialValues(renderer->material), name);
}

void MaterialTaskBase::TweenProperty(const std::string& name, SetType kind, engine::Vec4 from, engine::Vec4 to) {
  // The tween keeps the block and the renderer it started with; it outlives the task.
  std::shared_ptr<engine::PropertyBlock> block = _MaterialPropertyBlock.Get().block;
  engine::Ref<engine::MeshRenderer> renderer = TargetRenderer;
  auto value = std::make_shared<engine::Vec4>(from);
  tweener = app().Service<engine::Tweens>().To(
      renderer.Get(), [value] { return *value; },
      [value, block, renderer, name, kind](engine::Vec4 v) {
        *value = v;
        WriteBlock(*block, name, kind, v);
        if (engine::MeshRenderer* r = renderer.Get()) r->SetPropertyBlock(*block);
      },
      to, duration);
}

void AIMaterialProperty::Describe(engine::Fields<AIMaterialProperty>& f) {
  f.Base<MaterialTaskBase>();
  f.Add("propertyName", &AIMaterialProperty::propertyName);
  f.Add("IsUseOriginal", &AIMaterialProperty::IsUseOriginal);
  f.Add("SetPropertyValue", &AIMaterialProperty::SetPropertyValue);
  f.Add("SetMethod", &AIMaterialProperty::SetMethod);
}

std::optional<engine::Vec4> AIMaterialProperty::EndValue() const {
  switch (SetMethod) {
    case SetType::SetColor: {
      engine::Color c;
      if (SetPropertyValue.Get(c)) return c.ToVec4();
      HDRColor hdr;
      if (SetPropertyValue.Get(hdr)) return hdr.Value.ToVec4();
      return std::nullopt;
    }
    case SetType::SetInt: {
      int i = 0;
      if (SetPropertyValue.Get(i)) return engine::Vec4(float(i), 0, 0, 0);
      return std::nullopt;
    }
    case SetType::SetFloat: {
      float x = 0;
      if (SetPropertyValue.Get(x)) return engine::Vec4(x, 0, 0, 0);
      return std::nullopt;
    }
    case SetType::SetVector4: {
      engine::Vec4 v{0};
      if (SetPropertyValue.Get(v)) return v;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

engine::TaskStatus AIMaterialProperty::OnTick() {
  if (GamePaused()) return engine::TaskStatus::Running;
  const std::shared_ptr<engine::PropertyBlock>& block = _MaterialPropertyBlock.Get().block;
  if (!block || !TargetRenderer) return engine::TaskStatus::Success;
  const std::string& name = propertyName.Get();
  if (std::optional<engine::Vec4> to = EndValue()) {
    const engine::Vec4 from = IsUseOriginal.Get() ? MaterialValue(name) : ReadBlock(*block, name);
    TweenProperty(name, SetMethod, from, *to);
  }
  Apply();
  return engine::TaskStatus::Success;
}

void AIResetMaterialProperty::Describe(engine::Fields<AIResetMaterialProperty>& f) {
  f.Base<MaterialTaskBase>();
  f.Add("propertyNames", &AIResetMaterialProperty::propertyNames);
}

engine::TaskStatus AIResetMaterialProperty::OnTick() {
  if (GamePaused()) return engine::TaskStatus::Running;
  const std::shared_ptr<engine::PropertyBlock>& block = _MaterialPropertyBlock.Get().block;
  if (!block || !TargetRenderer) return engine::TaskStatus::Success;
  for (const PropertyNameAndType& entry : propertyNames) {
    if (!KnownKind(entry.propertyType)) continue;
    TweenProperty(entry.propertyName, SetType(entry.propertyType), ReadBlock(*block, entry.propertyName),
                  MaterialValue(entry.propertyName));
  }
  Apply();
  return engine::TaskStatus::Success;
}

ENGINE_REGISTER_TASK(AIMaterialProperty, "AIMaterialProperty");
ENGINE_REGISTER_TASK(AIResetMaterialProperty, "AIResetMaterialProperty");
