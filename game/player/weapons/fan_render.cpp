/*
 * Builds a flat ring sector as a mesh, hands it to the renderer and keeps it level and facing the
 * way its parent faces. InitMesh turns the public size fields into vertices through CreateMesh, so
 * a changed field shows after InitMesh runs again. The mesh handle is kept between calls and
 * released in OnDestroy.
 */
#include "game/player/weapons/fan_render.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/graphics/graphics.h"
#include "engine/render/renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace {
// The fan is bright at its rim and fades toward the weapon.
constexpr engine::Color kRimColor{0.35f, 0.9f, 1.0f, 0.55f};
constexpr engine::Color kHubColor{0.35f, 0.9f, 1.0f, 0.12f};
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
}  // namespace

engine::MeshData FanRender::CreateMesh(float radius, float innerradius, float angledegree, int segments) {
  engine::MeshData mesh;
  // Zero or negative segments give an empty mesh, which also keeps the division by segments below
  // off zero.
  if (segments < 1) return mesh;
  const size_t vertexCount = 2 * static_cast<size_t>(segments) + 2;
  mesh.positions.reserve(vertexCount);
  for (int k = 0; k <= segments; ++k) {
    // With 90 degrees and 3 segments the pairs lie at 90, 60, 30 and 0 degrees.
    const float a = angledegree * (1 - static_cast<float>(k) / static_cast<float>(segments)) * kDegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    mesh.positions.push_back({radius * c, 0, radius * s});
    mesh.positions.push_back({innerradius * c, 0, innerradius * s});
    mesh.colors.push_back(kRimColor);
    mesh.colors.push_back(kHubColor);
  }
  mesh.normals.assign(vertexCount, engine::Vec3(0, 1, 0));
  mesh.emission.assign(vertexCount, 0.4f);
  mesh.indices.reserve(6 * static_cast<size_t>(segments));
  for (int k = 0; k < segments; ++k) {
    const uint32_t c = 2 * static_cast<uint32_t>(k);
    // Even indices are outer and odd ones inner, so c and c + 1 are one pair, c + 2 and c + 3 the
    // next; the two triangles share the edge from c to c + 3.
    for (uint32_t index : {c, c + 3, c + 1, c + 2, c + 3, c}) mesh.indices.push_back(index);
  }
  return mesh;
}

void FanRender::OnStart() { InitMesh(); }

void FanRender::InitMesh() {
  if (!meshFilter) meshFilter = gameObject().GetComponent<engine::MeshRenderer>();
  mesh_ = CreateMesh(Radius, innerRadius, angleDegree, Segments);
  if (engine::MeshRenderer* target = meshFilter.Get()) {
    engine::Graphics* graphics = engine::ServiceOf<engine::Graphics>(*this);
    engine::Renderer* renderer = graphics ? graphics->renderer() : nullptr;
    if (renderer) {
      if (handle_ && renderer->IsAlive(handle_))
        renderer->UpdateMesh(handle_, mesh_);
      else
        handle_ = renderer->CreateMesh(mesh_);
      target->mesh = handle_;
    }
  }
  // The sector's middle lies at angleDegree / 2 from local x, while forward lies at 90. A 90
  // degree fan has its middle at 45, and the turn of -45 brings it onto forward.
  if (engine::MeshRenderer* render = Render.Get())
    render->transform().SetLocalRotation(engine::math::AngleAxis(angleDegree / 2 - 90, engine::math::Up()));
}

void FanRender::HasEnemy(bool value) {
  if (engine::Animator* animator = Ani.Get()) animator->SetBool("HasEnemy", value);
}

void FanRender::OnLateFrame() {
  // Flat on the ground: only the turn about the world up axis is kept.
  transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
  const engine::Vec3 forward = transform().forward();
  const engine::Vec3 level{forward.x, 0, forward.z};
  // A parent pointing straight up or down leaves no level direction to look along, so the reset
  // rotation stays.
  if (level.x != 0 || level.z != 0) transform().SetRotation(engine::math::LookRotation(level));
}

void FanRender::OnDestroy() {
  engine::Graphics* graphics = engine::ServiceOf<engine::Graphics>(*this);
  if (engine::Renderer* renderer = graphics ? graphics->renderer() : nullptr; renderer && handle_)
    renderer->DestroyMesh(handle_);
}

void FanRender::Describe(engine::Fields<FanRender>& f) {
  f.Add("Radius", &FanRender::Radius);
  f.Add("innerRadius", &FanRender::innerRadius);
  f.Add("angleDegree", &FanRender::angleDegree);
  f.Add("Segments", &FanRender::Segments);
  f.Add("Render", &FanRender::Render);
  f.Add("meshFilter", &FanRender::meshFilter);
  f.Add("Ani", &FanRender::Ani);
}

ENGINE_REGISTER_COMPONENT(FanRender, "FanRender");
