#pragma once
// Where an object is. Every scene object has exactly one Transform, made with it.
// Local pose is stored; world pose is derived on demand and cached. Local-to-world
// includes scale. Left-handed: Y up, Z forward.
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

class Transform final : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }
  void SetLocalPose(Vec3 position, Quat rotation);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * math::Forward(); }
  Vec3 right() const { return rotation() * math::Right(); }
  Vec3 up() const { return rotation() * math::Up(); }
  // Turns the object so that its forward points along `direction` (zero keeps it).
  void SetForward(Vec3 direction);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
  Vec3 InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(Vec3 v) const { return Vec3(LocalToWorld() * Vec4(v, 0)); }

  void Translate(Vec3 delta, bool worldSpace = false);
  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 target, Vec3 up = math::Up());

  Transform* parent() const { return parent_; }
  // Keeps the world pose unless `worldPositionStays` is false. Giving the present
  // parent again does nothing. Parenting under a descendant is refused.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  size_t siblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
  Transform* root();
  bool IsChildOf(const Transform& other) const;
  // A child by name or by "a/b/c" path below this one; inactive children too.
  Transform* Find(std::string_view path) const;

  // Moves on each time the world pose of this transform changes, whoever changed
  // it (itself or an ancestor), and never returns to an earlier value. Systems
  // compare it with the last value they saw, to adopt poses that others wrote.
  uint32_t version() const;

  static void Describe(Fields<Transform>& f);

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void DetachFromParent();

  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 localToWorld_{1};
  mutable bool dirty_ = true;
  uint32_t stamp_ = 1;  // of the last change to this transform's own local pose
};

}  // namespace engine
