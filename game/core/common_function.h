#pragma once
// Gameplay helpers used all over the battle code: the parking position of pooled
// objects, tags, random points and values, vector maths, a cone mesh, text
// placeholders and small component searches.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/mesh_data.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/data/tables.h"

struct RangeValue {
  float MinValue = 0;
  float MaxValue = 0;
  float DampValue = 0;
};

namespace Common {

class CommonFunction {
 public:
  // Where pooled and hidden objects wait.
  static constexpr engine::Vec3 RemovePos{-9999.0f, -9999.0f, -9999.0f};

  // Signed angle in degrees from a to b about the axis n.
  static float AngleSigned(engine::Vec3 a, engine::Vec3 b, engine::Vec3 n);
  // A point on the line from `end` through `start`, `scale` times their distance beyond start.
  static engine::Vec3 GetScalePosition(engine::Vec3 start, engine::Vec3 end, float scale);
  static void HideWorldling(engine::GameObject* obj);
  // Replays an effect: its active particle systems stop and play again, and its
  // animator fires "ShowExploded".
  static void ResetEffect(engine::GameObject* obj);
  // Tags obj and its direct children (not deeper).
  static void SetObjectTag(engine::GameObject* obj, std::string_view tag);

  // A point `dist` in [mindis, maxdis] away along ori's forward turned by a whole
  // angle in [minangle, maxangle) about ori's up, taken through ori's own space
  // (so rotated once more by ori's rotation, and scaled).
  static engine::Vec3 GetRandomPoint(int minangle, int maxangle, float mindis, float maxdis,
                                     const engine::Transform& ori);
  // A point on the ground plane around the origin.
  static engine::Vec3 GetRandomPoint(int minangle, int maxangle, int mindis, int maxdis);
  // A hollow cone section closed at both ends: 2n + 2 vertices and 4n triangles.
  static engine::MeshData BuildConeMesh(float VerAngle, int segments, const RangeValue& rangedistance,
                                        engine::Vec3 offset);
  // `sum` distinct whole numbers in [min, max), in the order drawn; when the range
  // holds fewer than `sum`, all of them.
  static std::vector<int> GetDiscontinuousRandomValue(int sum, int min, int max);

  // A row that can be changed without touching the cached configuration.
  static TableBuff CopyBuff(const TableBuff& table) { return table; }

  static void ResetDelayedRecovery(engine::GameObject* obj);
  static void SetObjectRecycled(engine::GameObject* obj);

  // {0}, {1} ... filled by the values of `param` split at ","; `str` unchanged for an empty param.
  static std::string ReplaceStringByParam(std::string_view str, std::string_view param);
  // {name} and {name=default} filled from `vars`; "\{" is a plain brace.
  static std::string ReplaceStringByTemplateVars(std::string_view str, const std::map<std::string, std::string>& vars);
  // The last "/"-separated part of a template path.
  static std::string GetMouldObjectName(std::string_view MouldName);

  // T on Target, else on it and its parents, else on it and its children.
  template <class T>
  static bool HasComponentInParentOrChild(const engine::GameObject* Target, T*& component) {
    component = nullptr;
    if (!Target) return false;
    if ((component = Target->GetComponent<T>())) return true;
    if ((component = Target->GetComponentInParent<T>())) return true;
    component = Target->GetComponentInChildren<T>();
    return component != nullptr;
  }
  // Every T on Target and its active children, in a new list.
  template <class T>
  static bool HasComponentsInChild(const engine::GameObject* Target, std::vector<T*>& components) {
    components.clear();
    if (Target) Target->GetComponentsInChildren(components);
    return !components.empty();
  }
  // The items of `data` in random order; `data` is left empty.
  template <class T>
  static std::vector<T> RandomList(std::vector<T>& data) {
    engine::Random& random = engine::Application::Current().random();
    std::vector<T> out;
    out.reserve(data.size());
    while (!data.empty()) {
      const int index = random.Range(0, static_cast<int>(data.size()));
      out.push_back(std::move(data[static_cast<size_t>(index)]));
      data.erase(data.begin() + index);
    }
    return out;
  }
};

}  // namespace Common
