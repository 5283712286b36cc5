/*
 * Game-wide helpers that look up the physics, random and scene services of the running Application
 * on each call, next to plain text, vector and mesh routines. The state kept between calls is the
 * set of collider buffers: an overlap acquires a slot, the query fills it, and the returned
 * OverlapResults holds that slot until it is destroyed or assigned over. Results point into the
 * buffer instead of copying it, so they must not outlive the ColliderBuffers that own it. Helpers
 * that take an object pointer accept null and then do nothing or report false.
 */
#include "game/core/common_function.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/effects/particle_system.h"
#include "engine/graphics/graphics.h"
#include "game/core/delayed_components.h"
#include "game/core/particle_restart.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"

namespace Common {

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr int kDefaultConeSegments = 10;
constexpr std::string_view kExplodedTrigger = "ShowExploded";
// How far behind its origin a reflection ray starts, in lengths of its direction,
// so that a bullet already touching a wall still finds it.
constexpr float kReflectBackOff = 10.0f;

engine::Physics& GamePhysics() { return engine::Application::Current().Service<engine::Physics>(); }
// Keeps the bit pattern, so a mask of -1 becomes 0xFFFFFFFF with every layer bit set.
uint32_t Mask(int layerMask) { return static_cast<uint32_t>(layerMask); }

}  // namespace

// Clearing the source's owner_ passes the slot on. Otherwise the source's destructor would free a
// buffer that the new holder is still reading.
OverlapResults::OverlapResults(OverlapResults&& other) noexcept
    : owner_(other.owner_), slot_(other.slot_), colliders_(other.colliders_), count_(other.count_) {
  other.owner_ = nullptr;
}

OverlapResults& OverlapResults::operator=(OverlapResults&& other) noexcept {
  // Without this test a self-assignment would free its own slot and still keep a span over it.
  if (this == &other) return *this;
  // The old slot has to go back before slot_ is overwritten, or it would stay marked as in use.
  Release();
  owner_ = other.owner_;
  slot_ = other.slot_;
  colliders_ = other.colliders_;
  count_ = other.count_;
  other.owner_ = nullptr;
  return *this;
}

OverlapResults::~OverlapResults() { Release(); }

// A null owner_ means that no slot is held. Default-built and moved-from results therefore pass
// through harmlessly, and the initial slot_ of -1 is never used as an index.
void OverlapResults::Release() {
  if (owner_) owner_->Release(slot_);
  owner_ = nullptr;
}

// Grows buffers_ and inUse_ in step, so one index serves both. The arrays sit behind unique_ptr
// because spans already handed out must stay valid when the vector reallocates. Entries are nulled
// only when a buffer is made, not on reuse.
std::span<engine::Collider*> ColliderBuffers::Buffer(int slot) {
  while (static_cast<int>(buffers_.size()) <= slot) {
    buffers_.push_back(std::make_unique<ColliderArray>());
    buffers_.back()->fill(nullptr);
    inUse_.push_back(false);
  }
  return *buffers_[static_cast<size_t>(slot)];
}

// Takes the lowest free slot: with 0 and 1 held it makes or reuses 2, and once 0 is released the
// next query gets 0 again.
int ColliderBuffers::Acquire() {
  int slot = 0;
  while (slot < static_cast<int>(inUse_.size()) && inUse_[static_cast<size_t>(slot)]) ++slot;
  // When every slot is taken, this call also creates the flag that the next line writes, so it
  // must come first.
  Buffer(slot);
  inUse_[static_cast<size_t>(slot)] = true;
  return slot;
}

template <class Query>
OverlapResults CommonFunction::Overlap(const Query& query) {
  ColliderBuffers& buffers = ColliderBuffers::Of(engine::Application::Current());
  const int slot = buffers.Acquire();
  const std::span<engine::Collider*> out = buffers.Buffer(slot);
  const int found = query(out);
  // The count is capped to the buffer's size because found() and operator[] rely on it: a reported
  // 230 becomes 200.
  return OverlapResults(&buffers, slot, out, std::min(found, MAX_COLLISION_COUNT));
}

OverlapResults CommonFunction::OverlapSphere(engine::Vec3 position, float radius, int layerMask) {
  return Overlap([&](std::span<engine::Collider*> out) {
    return GamePhysics().OverlapSphere(position, radius, Mask(layerMask), out);
  });
}

OverlapResults CommonFunction::OverlapBox(engine::Vec3 center, engine::Vec3 halfExtents, engine::Quat orientation,
                                          int layerMask) {
  return Overlap([&](std::span<engine::Collider*> out) {
    return GamePhysics().OverlapBox(center, halfExtents, orientation, Mask(layerMask), out);
  });
}

bool CommonFunction::CheckBetweenObstacle(engine::Vec3 a, engine::Vec3 b, int layer) {
  return GamePhysics().Linecast(a, b, Mask(layer)).has_value();
}

bool CommonFunction::CheckBetweenObstacle(const engine::GameObject* a, const engine::GameObject* b, int layer) {
  if (!a || !b) return false;
  return CheckBetweenObstacle(a->transform().position(), b->transform().position(), layer);
}

// The ray is pulled back along dir, so the first hit can also lie behind ori. For ori (5, 0, 0)
// and dir (1, 0, 0) it starts at (-5, 0, 0).
engine::Vec3 CommonFunction::GetReflect(engine::Vec3 ori, engine::Vec3 dir, int layerMask, engine::Vec3& HitNormal) {
  HitNormal = engine::Vec3(0);
  const engine::physics::Ray ray{ori - dir * kReflectBackOff, dir};
  const std::optional<engine::RaycastHit> hit =
      GamePhysics().Raycast(ray, engine::physics::kEndlessDistance, Mask(layerMask));
  if (!hit) return engine::Vec3(0);
  HitNormal = hit->normal;
  // With a unit normal this keeps the length of dir: (1, -1, 0) against the normal (0, 1, 0) has a
  // dot product of -1 and gives (1, 1, 0).
  return dir - 2.0f * glm::dot(dir, hit->normal) * hit->normal;
}

// Both atan2 arguments grow with the lengths of a and b, so these need not be normalised, but n
// should be a unit vector. From (0, 0, 1) to (1, 0, 0) about (0, 1, 0) the result is +90; swapping
// a and b gives -90.
float CommonFunction::AngleSigned(engine::Vec3 a, engine::Vec3 b, engine::Vec3 n) {
  return std::atan2(glm::dot(n, glm::cross(a, b)), glm::dot(a, b)) * kRadiansToDegrees;
}

engine::Vec3 CommonFunction::GetScalePosition(engine::Vec3 start, engine::Vec3 end, float scale) {
  const engine::Vec3 away = start - end;
  const float distance = glm::length(away);
  // Coinciding points have no direction, and dividing by the zero distance would give NaN.
  // Otherwise start (4, 0, 0), end (1, 0, 0) and scale 0.5 give (5.5, 0, 0).
  if (distance <= 0) return start;
  return start + away / distance * distance * scale;
}

void CommonFunction::HideWorldling(engine::GameObject* obj) {
  if (obj) obj->transform().SetPosition(RemovePos);
}

void CommonFunction::ResetEffect(engine::GameObject* obj) {
  if (!obj) return;
  RestartParticles(*obj);
  if (engine::Animator* animator = obj->GetComponent<engine::Animator>()) {
    animator->Update(0);
    // Clearing the trigger before setting it gives the same result whether or not an earlier one
    // was still pending.
    animator->ResetTrigger(kExplodedTrigger);
    animator->SetTrigger(kExplodedTrigger);
  }
}

void CommonFunction::SetObjectTag(engine::GameObject* obj, std::string_view tag) {
  if (!obj) return;
  obj->SetTag(std::string(tag));
  for (engine::Transform* child : obj->transform().children()) child->gameObject().SetTag(std::string(tag));
}

engine::Vec3 CommonFunction::GetRandomPoint(int minangle, int maxangle, float mindis, float maxdis,
                                            const engine::Transform& ori) {
  engine::Random& random = engine::Application::Current().random();
  const int angle = random.Range(minangle, maxangle);
  const float dist = random.Range(mindis, maxdis);
  // This direction already contains ori's rotation, and TransformPoint applies it again. With ori
  // turned 90 degrees about up and an angle of 0, the offset points 180 degrees away from world
  // forward.
  const engine::Vec3 dir = engine::math::AngleAxis(static_cast<float>(angle), ori.up()) * ori.forward();
  // Taken as a point in ori's own space, as the drops have always landed.
  return ori.TransformPoint(dir * dist);
}

// Whole distances exclude the upper bound, unlike the float overload: 2 and 5 give 2, 3 or 4. The
// result is relative to the world origin, so a caller adds its own centre.
engine::Vec3 CommonFunction::GetRandomPoint(int minangle, int maxangle, int mindis, int maxdis) {
  engine::Random& random = engine::Application::Current().random();
  const int angle = random.Range(minangle, maxangle);
  const int dist = random.Range(mindis, maxdis);
  return engine::math::AngleAxis(static_cast<float>(angle), engine::math::Up()) * engine::math::Forward() *
         static_cast<float>(dist);
}

// The cone opens along +z from offset, with VerAngle as its full opening angle in degrees, which
// must stay below 180. Vertices 0 to n-1 form the near ring, n to 2n-1 the far ring, 2n is the
// near cap's centre and 2n+1 the far cap's. A segment count of 0 means 10, and a negative one
// counts by its size.
engine::MeshData CommonFunction::BuildConeMesh(float VerAngle, int segments, const RangeValue& rangedistance,
                                               engine::Vec3 offset) {
  const int n = segments == 0 ? kDefaultConeSegments : std::abs(segments);
  const engine::Vec3 d0 = engine::math::AngleAxis(VerAngle / 2, engine::math::Right()) * engine::math::Forward();
  // Dividing by this cosine turns a depth along z into a length along the slanted side, so each
  // ring lies in the plane of its cap centre. For 90 degrees and a depth of 1 the slant is about
  // 1.414 and the ring's radius 1.
  const float c = std::cos(VerAngle / 2 * kDegreesToRadians);
  engine::MeshData mesh;
  mesh.positions.resize(static_cast<size_t>(2 * n + 2));
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 di =
        engine::math::AngleAxis(360.0f / static_cast<float>(n) * static_cast<float>(i), engine::math::Forward()) * d0;
    mesh.positions[static_cast<size_t>(i)] = offset + di * rangedistance.MinValue / c;
    mesh.positions[static_cast<size_t>(n + i)] = offset + di * rangedistance.MaxValue / c;
  }
  mesh.positions[static_cast<size_t>(2 * n)] = offset + engine::Vec3(0, 0, rangedistance.MinValue);
  mesh.positions[static_cast<size_t>(2 * n + 1)] = offset + engine::Vec3(0, 0, rangedistance.MaxValue);
  const auto u = [](int v) { return static_cast<uint32_t>(v); };
  for (int i = 0; i < n; ++i) {
    // The wrap closes the ring: with n = 10, segment 9 joins back to vertex 0.
    const int j = (i + 1) % n;
    // Four triangles per segment, in order: near cap, two for the side, far cap. Ten segments give
    // 120 indices. Their winding decides which way the normals below point.
    for (int v : {2 * n, j, i, i, n + j, n + i, i, j, n + j, n + i, n + j, 2 * n + 1}) mesh.indices.push_back(u(v));
  }
  // Smooth normals: each vertex takes the sum of its triangles' faces.
  mesh.normals.assign(mesh.positions.size(), engine::Vec3(0));
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const engine::Vec3& a = mesh.positions[mesh.indices[t]];
    // The cross product is left unnormalised, so larger triangles weigh more in the shared
    // normals.
    const engine::Vec3 face =
        glm::cross(mesh.positions[mesh.indices[t + 1]] - a, mesh.positions[mesh.indices[t + 2]] - a);
    for (size_t k = 0; k < 3; ++k) mesh.normals[mesh.indices[t + k]] += face;
  }
  for (engine::Vec3& normal : mesh.normals) {
    const float length = glm::length(normal);
    // A vertex whose triangles all have no area gets the up vector instead of a division by zero.
    // This happens to the near cap's centre when MinValue is 0.
    normal = length > 0 ? normal / length : engine::math::Up();
  }
  mesh.colors.assign(mesh.positions.size(), engine::Color(1, 1, 1, 1));
  mesh.emission.assign(mesh.positions.size(), 0.0f);
  return mesh;
}

std::vector<int> CommonFunction::GetDiscontinuousRandomValue(int sum, int min, int max) {
  engine::Random& random = engine::Application::Current().random();
  const int available = std::max(0, max - min);
  // The loop below redraws on repeats and could not end if asked for more values than exist: 5
  // values from [3, 6) become 3. An empty or reversed range, or a negative sum, gives an empty
  // list.
  const int wanted = std::min(sum, available);
  std::set<int> drawn;
  std::vector<int> out;
  while (static_cast<int>(out.size()) < wanted) {
    const int value = random.Range(min, max);
    if (drawn.insert(value).second) out.push_back(value);
  }
  return out;
}

void CommonFunction::ResetDelayedRecovery(engine::GameObject* obj) {
  if (!obj) return;
  if (DelayedRecovery* recovery = obj->GetComponent<DelayedRecovery>()) recovery->Init();
}

void CommonFunction::SetObjectRecycled(engine::GameObject* obj) {
  if (!obj) return;
  // DelayedRecovery::OnFrame returns at once while this flag is set, so its countdown won't
  // recover the object a second time.
  if (DelayedRecovery* recovery = obj->GetComponent<DelayedRecovery>()) recovery->bRecycled = true;
}

// Values are appended to a separate output and never scanned again, so braces inside a value stay
// as text. "{1} of {0}" with "3,7" gives "7 of 3", while "{9}" stays as written.
std::string CommonFunction::ReplaceStringByParam(std::string_view str, std::string_view param) {
  if (param.empty()) return std::string(str);
  const std::vector<std::string_view> values = ScriptlingExtents::Split(param);
  std::string out;
  size_t i = 0;
  while (i < str.size()) {
    // "{n}" with n a whole number within the values; anything else is copied.
    if (str[i] == '{') {
      const size_t close = str.find('}', i + 1);
      if (close != std::string_view::npos && close > i + 1) {
        const std::string_view digits = str.substr(i + 1, close - i - 1);
        // The limit of five digits keeps std::stoi within the range of int.
        if (std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) &&
            digits.size() < 6) {
          const size_t index = static_cast<size_t>(std::stoi(std::string(digits)));
          if (index < values.size()) {
            out += values[index];
            i = close + 1;
            continue;
          }
        }
      }
    }
    // Only one character is copied, so a placeholder right after a stray brace is still found:
    // "{{0}" gives "{" and the value.
    out += str[i++];
  }
  return out;
}

// A known name wins over its default, and an unknown name without a default vanishes. "Hi
// {name=you}" gives "Hi Ann" when name is Ann and "Hi you" when it is not in vars.
std::string CommonFunction::ReplaceStringByTemplateVars(std::string_view str,
                                                        const std::map<std::string, std::string>& vars) {
  std::string out;
  size_t pos = 0;
  while (pos < str.size()) {
    const size_t open = str.find('{', pos);
    if (open == std::string_view::npos) break;
    if (open > 0 && str[open - 1] == '\\') {
      // Drops the backslash and resumes after the brace, so "\{x}" comes out as "{x}". The length
      // cannot go below zero: a nonzero pos always follows a brace, so the backslash lies at or
      // after pos.
      out.append(str.substr(pos, open - 1 - pos));
      out += '{';
      pos = open + 1;
      continue;
    }
    out.append(str.substr(pos, open - pos));
    const size_t close = str.find('}', open + 1);
    // An unclosed brace ends the scan, and the rest is copied unchanged.
    if (close == std::string_view::npos) {
      out.append(str.substr(open));
      return out;
    }
    const std::string_view inside = str.substr(open + 1, close - open - 1);
    if (inside.empty()) {
      out.append("{}");
    } else {
      // Only the first "=" separates, so a default may contain more of them. Without one, substr
      // takes the whole text as the name.
      const size_t equals = inside.find('=');
      const std::string name(inside.substr(0, equals));
      auto it = vars.find(name);
      if (it != vars.end())
        out += it->second;
      else if (equals != std::string_view::npos)
        out.append(inside.substr(equals + 1));
    }
    pos = close + 1;
  }
  out.append(str.substr(std::min(pos, str.size())));
  return out;
}

std::string CommonFunction::GetMouldObjectName(std::string_view MouldName) {
  if (MouldName.empty()) return {};
  // "Loot/GoldCoinDrop" gives "GoldCoinDrop"; a path ending in "/" gives an empty name.
  const size_t slash = MouldName.rfind('/');
  return std::string(slash == std::string_view::npos ? MouldName : MouldName.substr(slash + 1));
}

float CommonFunction::GetAnimatorLengthByName(const engine::Animator* ani, std::string_view name) {
  const float length = ani ? ani->ClipLength(name) : 0.0f;
  engine::LogInfo("{} length: {}", name, length);
  return length;
}

engine::Vec2 CommonFunction::World2UI(engine::Vec3 position, engine::Vec2 uiSize) {
  SceneMgr& scenes = SceneMgr::I();
  auto* camera = dynamic_cast<engine::CameraView*>(scenes.MainCam.Get());
  // A missing camera or an unset screen size yields (0, 0), which is also the result for a point
  // at the centre of the screen.
  if (!camera || scenes.screenWidth <= 0 || scenes.screenHeight <= 0) return engine::Vec2(0);
  const engine::Vec3 screen = camera->WorldToScreen(position);
  const int width = scenes.screenWidth;
  const int height = scenes.screenHeight;
  // On a screen 1920 wide with a canvas 1280 wide, screen x 1440 gives 1280 * (1440 - 960) / 1920
  // = 320.
  return {uiSize.x * (screen.x - static_cast<float>(width / 2)) / static_cast<float>(width),
          uiSize.y * (screen.y - static_cast<float>(height / 2)) / static_cast<float>(height)};
}

}  // namespace Common
