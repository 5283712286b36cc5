/*
 * Steps the awake particle systems and the trails, then turns these and the lines into meshes for
 * the main camera. The components are listed by raw pointer in awake_, lines_ and trails_;
 * Simulate and AdvanceTrails run from world hooks, and Draw runs later from Graphics'
 * beforeCameras and walks the same lists. Draw builds one effect at a time in scratch_, and Submit
 * hands it to the next pooled mesh, so the scratch has to be reset before each effect is built.
 * Without Graphics the hooks still run and Draw is not registered.
 */
#include "engine/effects/effects.h"

#include <algorithm>

#include "engine/effects/lines.h"
#include "engine/effects/particle_system.h"
#include "engine/graphics/graphics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_data.h"
#include "engine/render/renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Trails move after the late steps and the cameras, so they follow what those moved.
constexpr int kTrailHookOrder = 100;

// What every effect mesh is built from: the camera's axes.
struct View {
  Vec3 eye{0};
  Vec3 forward{0, 0, 1};
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
  Frustum frustum;
};

// Pushes to all four arrays at once, so they stay the same length and one index is valid in each.
// The normal points back against the view direction, whatever way the shape itself lies.
void AddVertex(MeshData& mesh, Vec3 p, const View& view, const Color& c, float glow) {
  mesh.positions.push_back(p);
  mesh.normals.push_back(-view.forward);
  mesh.colors.push_back(c);
  mesh.emission.push_back(glow);
}

// A flat hexagon about `center`, turned by `spin` in the view plane: low-poly, like
// everything else in the game.
void AddHexagon(MeshData& mesh, Vec3 center, float radius, float spin, const View& view, const Color& c, float glow) {
  constexpr int kCorners = 6;
  // Indices are relative to the whole mesh, so the count before adding is the offset of this
  // shape; many particles share one mesh.
  const auto first = uint32_t(mesh.positions.size());
  AddVertex(mesh, center, view, c, glow);
  for (int i = 0; i < kCorners; ++i) {
    const float a = spin + float(i) * (2 * math::kPi / kCorners);
    AddVertex(mesh, center + (view.right * std::cos(a) + view.up * std::sin(a)) * radius, view, c, glow);
  }
  // A fan of six triangles round the centre vertex. The modulo closes it: with first 10 and i 5
  // the triangle is 10, 16, 11, back to the first corner.
  for (uint32_t i = 0; i < kCorners; ++i)
    for (uint32_t k : {0u, 1 + i, 1 + (i + 1) % kCorners}) mesh.indices.push_back(first + k);
}

// A streak pointed at both ends, from `tail` to `head`, `halfWidth` wide at its middle.
void AddStreak(MeshData& mesh, Vec3 tail, Vec3 head, Vec3 side, float halfWidth, const View& view, const Color& c,
               float glow) {
  const auto first = uint32_t(mesh.positions.size());
  const Vec3 middle = tail + (head - tail) * 0.6f;  // fuller towards the head
  AddVertex(mesh, tail, view, c, glow);
  AddVertex(mesh, middle - side * halfWidth, view, c, glow);
  AddVertex(mesh, head, view, c, glow);
  AddVertex(mesh, middle + side * halfWidth, view, c, glow);
  // Two triangles that share the edge from tail to head, one for each side of the streak.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + i);
}

// A strip through the points, each with its own width and colour.
void AddRibbon(MeshData& mesh, const std::vector<Vec3>& points, const std::vector<float>& widths,
               const std::vector<Color>& colors, RibbonAlignment alignment, float glow, const View& view) {
  // widths and colors are read by the same index as points, so callers must pass them at least as
  // long.
  const size_t n = points.size();
  if (n < 2) return;
  const auto first = uint32_t(mesh.positions.size());
  Vec3 lastSide(1, 0, 0);
  for (size_t i = 0; i < n; ++i) {
    // The direction at a point runs from its previous to its next neighbour, which smooths
    // corners; the clamped indices make the two ends use their single neighbour.
    const Vec3 tangent = math::Normalize(points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0]);
    // The strip widens at right angles to both this vector and the tangent: with up it lies flat,
    // with the direction to the eye it turns its face to the camera at each point.
    const Vec3 across = alignment == RibbonAlignment::Ground ? math::Up() : math::Normalize(view.eye - points[i]);
    Vec3 side = math::Normalize(glm::cross(across, tangent));
    if (side == Vec3(0)) side = lastSide;  // a point straight along the view keeps the last side
    lastSide = side;
    const Vec3 half = side * (widths[i] * 0.5f);
    AddVertex(mesh, points[i] - half, view, colors[i], glow);
    AddVertex(mesh, points[i] + half, view, colors[i], glow);
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Each point gave two vertices, so segment i starts at first + 2 * i. With first 0, segment 1
    // has a = 2 and gives triangles 2, 3, 5 and 2, 5, 4.
    const uint32_t a = first + 2 * i;
    for (uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) mesh.indices.push_back(a + k);
  }
}

// Clearing a vector keeps its capacity, which is what lets scratch_ be refilled without new
// allocations.
void Reset(MeshData& mesh) {
  mesh.positions.clear();
  mesh.normals.clear();
  mesh.colors.clear();
  mesh.emission.clear();
  mesh.indices.clear();
}

}  // namespace

// The callbacks capture this, so they are registered with this as owner and the destructor takes
// them out by the same key.
Effects::Effects(Application& app) : world_(app.world()), graphics_(app.FindService<Graphics>()) {
  world_.AddHook(Phase::Animation, this, [this] { Simulate(); });
  world_.AddHook(
      Phase::Cameras, this, [this] { AdvanceTrails(); }, kTrailHookOrder);
  if (graphics_) graphics_->beforeCameras.Add(this, [this](Renderer& renderer) { Draw(renderer); });
}

Effects::~Effects() {
  world_.RemoveHooks(this);
  if (!graphics_) return;
  graphics_->beforeCameras.RemoveOwner(this);
  // Meshes and materials can only be given back while a renderer exists; materialsOf_ tells
  // whether the two materials were made by this one.
  if (Renderer* renderer = graphics_->renderer()) {
    for (MeshHandle mesh : meshes_) renderer->DestroyMesh(mesh);
    if (materialsOf_ == renderer) {
      renderer->DestroyMaterial(additive_);
      renderer->DestroyMaterial(transparent_);
    }
  }
}

size_t Effects::AwakeCount() const { return awake_.size(); }

// The flag awake_ on the system mirrors its presence in the list: it stops a second entry and
// saves a search. Wake, Forget and Simulate must change both together.
void Effects::Wake(ParticleSystem* system) {
  if (system->awake_) return;
  system->awake_ = true;
  awake_.push_back(system);
}

void Effects::Forget(ParticleSystem* system) {
  if (!system->awake_) return;
  system->awake_ = false;
  awake_.erase(std::remove(awake_.begin(), awake_.end(), system), awake_.end());
}

void Effects::Simulate() {
  const float seconds = world_.clock().frameTime;
  stats_.simulated = 0;
  // Sleepers are only flagged in this loop and erased after it, so the list does not shift while
  // it is being walked. A stopped system stays here until its last particle has died.
  for (ParticleSystem* system : awake_) {
    system->Simulate(seconds);
    ++stats_.simulated;
    // Stopped with nothing left: asleep until played again.
    if (!system->playing_ && system->particles_.empty()) system->awake_ = false;
  }
  awake_.erase(std::remove_if(awake_.begin(), awake_.end(), [](ParticleSystem* s) { return !s->awake_; }),
               awake_.end());
}

void Effects::AdvanceTrails() {
  const float seconds = world_.clock().frameTime;
  for (TrailRenderer* trail : trails_) trail->Advance(seconds);
}

MaterialHandle Effects::MaterialFor(Renderer& renderer, EffectBlend blend) {
  // Both materials are made together on first use, and again when a different renderer is passed
  // in.
  if (materialsOf_ != &renderer) {
    Material m;
    m.shader = ShaderKind::Unlit;
    m.queue = kQueueTransparent;
    m.castShadows = false;
    m.doubleSided = true;
    m.blend = BlendMode::Additive;
    additive_ = renderer.CreateMaterial(m);
    m.blend = BlendMode::Transparent;
    transparent_ = renderer.CreateMaterial(m);
    materialsOf_ = &renderer;
  }
  return blend == EffectBlend::Additive ? additive_ : transparent_;
}

// Draws the mesh through pool slot meshesUsed_: the third effect drawn in a frame reuses
// meshes_[2], and a new handle is created only when the pool is too short. On failure the slot is
// not used up, so the next effect tries it again. An empty mesh, such as one whose particles all
// have size zero, takes no slot.
bool Effects::Submit(Renderer& renderer, const MeshData& mesh, EffectBlend blend, int layer) {
  if (mesh.indices.empty()) return false;
  if (meshesUsed_ == meshes_.size()) {
    MeshHandle handle = renderer.CreateMesh(mesh);
    if (!handle) return false;
    meshes_.push_back(handle);
  } else if (!renderer.UpdateMesh(meshes_[meshesUsed_], mesh)) {
    return false;
  }
  DrawItem item;
  item.mesh = meshes_[meshesUsed_++];
  item.material = MaterialFor(renderer, blend);
  item.layer = layer;
  item.castShadows = false;
  item.receiveShadows = false;
  renderer.DrawMeshNow(item);
  ++stats_.drawn;
  return true;
}

void Effects::Draw(Renderer& renderer) {
  // Reset before the camera check, so a frame without a main camera reports nothing drawn.
  meshesUsed_ = 0;
  stats_.drawn = stats_.particles = 0;
  CameraView* cameraView = graphics_ ? graphics_->MainCamera() : nullptr;
  if (!cameraView) return;
  const Camera camera = cameraView->ToCamera();
  View view;
  view.eye = camera.position;
  view.forward = camera.rotation * math::Forward();
  view.right = camera.rotation * math::Right();
  view.up = camera.rotation * math::Up();
  view.frustum = Frustum::Of(ComputeCameraMatrices(camera, graphics_->targetSize()).viewProjection);
  MeshData& mesh = scratch_;

  for (ParticleSystem* system : awake_) {
    if (system->particles_.empty()) continue;
    // Bounds first: a system out of view (parked far away) builds nothing.
    Vec3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
    float largest = 0;
    for (const ParticleSystem::Particle& p : system->particles_) {
      const Vec3 at = system->WorldPosition(p);
      min = glm::min(min, at);
      max = glm::max(max, at);
      largest = std::max(largest, p.size);
    }
    // The box holds only particle centres, so it is widened by the largest birth size and by the
    // stretch, since streaks trail behind their centres. Size 0.5 and stretch 0.1 add 1 + 5 = 6 on
    // every side.
    const float reach = largest * 2 + system->stretch * 50;
    if (view.frustum.Outside((min + max) * 0.5f, (max - min) * 0.5f + Vec3(reach))) continue;
    Reset(mesh);
    // Transparent particles draw far to near; additive ones need no order.
    order_.clear();
    for (uint32_t i = 0; i < system->particles_.size(); ++i) order_.push_back(i);
    if (system->blend == EffectBlend::Transparent) {
      // Depth is measured along the view direction, not as distance from the eye. Indices are
      // sorted instead of particles, so the system's own list keeps its order, and the stable sort
      // keeps that order for equal depths.
      std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        return glm::dot(system->WorldPosition(system->particles_[a]) - view.eye, view.forward) >
               glm::dot(system->WorldPosition(system->particles_[b]) - view.eye, view.forward);
      });
    }
    for (uint32_t index : order_) {
      const ParticleSystem::Particle& p = system->particles_[index];
      const Vec3 at = system->WorldPosition(p);
      const float half = system->SizeNow(p) * 0.5f;
      // Reached when sizeOverLife shrinks a particle to nothing.
      if (half <= 0) continue;
      const Color c = system->ColorNow(p);
      if (system->stretch > 0) {
        // A streak along the motion as the camera sees it.
        const Vec3 velocity = system->WorldVelocity(p);
        // Takes out the part of the motion along the view: velocity (3, 0, 4) with forward (0, 0,
        // 1) leaves (3, 0, 0).
        const Vec3 seen = velocity - view.forward * glm::dot(velocity, view.forward);
        const Vec3 along = math::Normalize(seen);
        // A particle at rest or moving straight along the view has no direction on screen, so it
        // falls through to the hexagon.
        if (along != Vec3(0)) {
          const Vec3 side = math::Normalize(glm::cross(view.forward, along));
          // The tail grows with the speed seen: half 0.1, speed 5 and stretch 0.05 put it 0.1 +
          // 0.25 = 0.35 behind the particle, while the head stays 0.1 ahead.
          const Vec3 back = along * (half + math::Length(seen) * system->stretch);
          AddStreak(mesh, at - back, at + along * half, side, half, view, c, system->glow);
          continue;
        }
      }
      AddHexagon(mesh, at, half, p.spin, view, c, system->glow);
    }
    if (Submit(renderer, mesh, system->blend, system->gameObject().layer()))
      stats_.particles += system->particles_.size();
  }

  std::vector<float> widths;
  std::vector<Color> colors;
  for (LineRenderer* line : lines_) {
    std::vector<Vec3> points = line->WorldPoints();
    // Tested before the loop is closed; a single point would otherwise be doubled and pass as two.
    if (points.size() < 2) continue;
    if (line->loop) points.push_back(points.front());
    // Sized after the closing point is added, so that it has a width and colour too.
    widths.assign(points.size(), line->width);
    colors.assign(points.size(), line->color);
    Reset(mesh);
    AddRibbon(mesh, points, widths, colors, line->alignment, line->glow, view);
    Submit(renderer, mesh, line->blend, line->gameObject().layer());
  }

  std::vector<Vec3> points;
  for (TrailRenderer* trail : trails_) {
    const auto& trailPoints = trail->points();
    // This also guards points.back() below, which needs at least one laid point.
    if (trailPoints.empty()) continue;
    points.clear();
    widths.clear();
    colors.clear();
    // The head is where the object is now; the tail narrows and fades with age.
    for (const TrailRenderer::Point& p : trailPoints) {
      // Runs from 1 for a new point to 0 at the end of its time: age 0.1 of 0.3 gives 0.67 of the
      // width and alpha. The floor avoids dividing by a time of zero.
      const float life = 1 - math::Clamp01(p.age / std::max(trail->time, 1e-3f));
      points.push_back(p.position);
      widths.push_back(trail->width * life);
      Color c = trail->color;
      c.a *= life;
      colors.push_back(c);
    }
    const Vec3 head = trail->transform().position();
    // AdvanceTrails may just have laid a point here; a second one in the same place would add a
    // segment without length.
    if (math::Distance(head, points.back()) > 1e-4f) {
      points.push_back(head);
      widths.push_back(trail->width);
      colors.push_back(trail->color);
    }
    if (points.size() < 2) continue;
    Reset(mesh);
    AddRibbon(mesh, points, widths, colors, trail->alignment, trail->glow, view);
    Submit(renderer, mesh, trail->blend, trail->gameObject().layer());
  }
}

}  // namespace engine
