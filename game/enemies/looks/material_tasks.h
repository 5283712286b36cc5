#pragma once
// Tree tasks that tween material properties of a renderer through a block kept in
// a tree variable, so that the tree's other tasks see the same block. The tweens
// run on after the task has finished.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"
#include "engine/render/property_block.h"

namespace engine {
class MeshRenderer;
}

enum class SetType { SetColor = 0, SetInt = 1, SetFloat = 2, SetVector4 = 3 };

// The block a tree's material tasks share; empty until a task takes one. A tree
// copied from its template starts without one.
struct SharedMaterialPropertyBlock {
  std::shared_ptr<engine::PropertyBlock> block;
};

template <>
struct engine::FieldTraits<SharedMaterialPropertyBlock> {
  static bool Read(const Value& v, SharedMaterialPropertyBlock& out, ReadContext& ctx);
  static void Write(const SharedMaterialPropertyBlock&, Value& out) { out = Value(); }
  static void Copy(const SharedMaterialPropertyBlock&, SharedMaterialPropertyBlock& to, CopyContext&) { to = {}; }
};

// A colour picked as high dynamic range in the tree.
struct HDRColor {
  engine::Color Value;
  static void Describe(engine::Fields<HDRColor>& f);
};

// Shared start of both tasks: the target's renderer and a fresh block from it.
class MaterialTaskBase : public engine::Task {
 public:
  engine::Shared<SharedMaterialPropertyBlock> _MaterialPropertyBlock;
  engine::Shared<engine::Ref<engine::GameObject>> Target;
  float duration = 0;
  engine::Ref<engine::MeshRenderer> TargetRenderer;

  static void Describe(engine::Fields<MaterialTaskBase>& f);
  void OnStart() override;

 protected:
  // Tweens one property from `from` to `to`, writing the block and the renderer.
  void TweenProperty(const std::string& name, SetType kind, engine::Vec4 from, engine::Vec4 to);
  void Apply();
  engine::Tween tweener;
};

class AIMaterialProperty : public MaterialTaskBase {
 public:
  engine::Shared<std::string> propertyName;
  engine::Shared<bool> IsUseOriginal{true};
  engine::SharedAny SetPropertyValue;
  SetType SetMethod = SetType::SetColor;

  static void Describe(engine::Fields<AIMaterialProperty>& f);
  engine::TaskStatus OnTick() override;
};

struct PropertyNameAndType {
  std::string propertyName;
  int32_t propertyType = 0;  // a SetType
  static void Describe(engine::Fields<PropertyNameAndType>& f);
};

class AIResetMaterialProperty : public MaterialTaskBase {
 public:
  std::vector<PropertyNameAndType> propertyNames;

  static void Describe(engine::Fields<AIResetMaterialProperty>& f);
  engine::TaskStatus OnTick() override;
};
