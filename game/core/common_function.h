#pragma once
// Gameplay helpers used all over the battle code: physics queries, the parking
// position of pooled objects, tags, random points and values, vector maths, a cone
// mesh, text placeholders and small component searches.
#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/physics.h"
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

namespace engine {
class Animator;
}

namespace Common {

class ColliderBuffers;

// The colliders one overlap query found, read from the start of its buffer. The
// buffer stays this query's while the results live: a query made meanwhile (say,
// from a hook run while these are walked) gets a buffer of its own and leaves
// these intact. Keep the results only as long as they are read.
class OverlapResults {
 public:
  OverlapResults() = default;
  OverlapResults(OverlapResults&& other) noexcept;
  OverlapResults& operator=(OverlapResults&& other) noexcept;
  OverlapResults(const OverlapResults&) = delete;
  OverlapResults& operator=(const OverlapResults&) = delete;
  ~OverlapResults();

  int count() const { return count_; }
  engine::Collider* operator[](int index) const { return colliders_[static_cast<size_t>(index)]; }
  std::span<engine::Collider* const> found() const { return colliders_.first(static_cast<size_t>(count_)); }
  auto begin() const { return found().begin(); }
  auto end() const { return found().end(); }
  // The whole buffer: entries past the count are left from earlier queries.
  std::span<engine::Collider* const> colliders() const { return colliders_; }

 private:
  friend class CommonFunction;
  OverlapResults(ColliderBuffers* owner, int slot, std::span<engine::Collider*> colliders, int count)
      : owner_(owner), slot_(slot), colliders_(colliders), count_(count) {}
  void Release();

  ColliderBuffers* owner_ = nullptr;
  int slot_ = -1;
  std::span<engine::Collider*> colliders_;
  int count_ = 0;
};

// The collider buffers of one Application: the shared one, and one more for each
// query nested inside another's results. Each is allocated once and reused.
class ColliderBuffers {
 public:
  static constexpr int MAX_COLLISION_COUNT = 200;
  static ColliderBuffers& Of(engine::Application& app) { return app.Service<ColliderBuffers>(); }

  // The shared buffer, filled by the outermost query.
  std::span<engine::Collider*> colliders() { return Buffer(0); }
  // Buffers made so far; only nested queries add any.
  int bufferCount() const { return static_cast<int>(buffers_.size()); }

 private:
  friend class OverlapResults;
  friend class CommonFunction;
  using ColliderArray = std::array<engine::Collider*, MAX_COLLISION_COUNT>;
  std::span<engine::Collider*> Buffer(int slot);
  // The first buffer no live results hold.
  int Acquire();
  void Release(int slot) { inUse_[static_cast<size_t>(slot)] = false; }

  std::vector<std::unique_ptr<ColliderArray>> buffers_;
  std::vector<bool> inUse_;
};

class CommonFunction {
 public:
  // Where pooled and hidden objects wait.
  static constexpr engine::Vec3 RemovePos{-9999.0f, -9999.0f, -9999.0f};
  // At most this many colliders are reported by one overlap; further ones are dropped.
  static constexpr int MAX_COLLISION_COUNT = ColliderBuffers::MAX_COLLISION_COUNT;

  // Colliders of the mask touching the sphere, triggers included. Transforms
  // written this frame are seen.
  static OverlapResults OverlapSphere(engine::Vec3 position, float radius, int layerMask);
  // The same for an oriented box.
  static OverlapResults OverlapBox(engine::Vec3 center, engine::Vec3 halfExtents, engine::Quat orientation,
                                   int layerMask);
  // True when a line cast from a to b hits a collider of the mask.
  static bool CheckBetweenObstacle(engine::Vec3 a, engine::Vec3 b, int layer);
  // False when either object is missing; else the same between their positions.
  static bool CheckBetweenObstacle(const engine::GameObject* a, const engine::GameObject* b, int layer);
  // `dir` reflected off the first collider of the mask on a ray along dir that
  // starts 10 units behind `ori` (for a unit dir); (0, 0, 0) with a zero normal when
  // nothing is hit.
  static engine::Vec3 GetReflect(engine::Vec3 ori, engine::Vec3 dir, int layerMask, engine::Vec3& HitNormal);

  // The battle camera's screen point of a world position, as a position from
  // the centre of a canvas of `uiSize` (the screen's halves are whole pixels).
  static engine::Vec2 World2UI(engine::Vec3 position, engine::Vec2 uiSize);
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
  // Seconds of the first clip of the animator's controller named `name`; 0 when
  // none. The figure is written to the console too.
  static float GetAnimatorLengthByName(const engine::Animator* ani, std::string_view name);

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

 private:
  // Runs an overlap into a buffer no live results hold.
  template <class Query>
  static OverlapResults Overlap(const Query& query);
};

}  // namespace Common
