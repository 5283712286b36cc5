#pragma once
// The service behind particle systems, lines and trails: one per Application. It
// simulates the systems that are awake (playing, or with particles left) in the
// animation phase, moves trails after the late steps, and builds each drawn one's
// mesh just before the cameras draw, facing the main camera. Without a renderer
// everything simulates and nothing is drawn.
#include <cstddef>
#include <vector>

#include "engine/render/handles.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"

namespace engine {

class Application;
class Graphics;
class LineRenderer;
class ParticleSystem;
class Renderer;
class TrailRenderer;
class World;
struct Camera;
enum class EffectBlend;

class Effects {
 public:
  explicit Effects(Application& app);
  ~Effects();
  Effects(const Effects&) = delete;
  Effects& operator=(const Effects&) = delete;

  // What the last frame cost, for tests and benchmarks.
  struct Stats {
    size_t simulated = 0;  // particle systems advanced
    size_t drawn = 0;      // meshes handed to the renderer
    size_t particles = 0;  // particles drawn
  };
  const Stats& stats() const { return stats_; }
  // Systems in the list of those to simulate.
  size_t AwakeCount() const;

 private:
  friend class ParticleSystem;
  friend class LineRenderer;
  friend class TrailRenderer;
  void Wake(ParticleSystem* system);
  void Forget(ParticleSystem* system);
  void Simulate();
  void AdvanceTrails();
  void Draw(Renderer& renderer);
  bool Submit(Renderer& renderer, const MeshData& mesh, EffectBlend blend, int layer);
  MaterialHandle MaterialFor(Renderer& renderer, EffectBlend blend);

  World& world_;
  Graphics* graphics_ = nullptr;
  std::vector<ParticleSystem*> awake_;  // in the order they woke
  std::vector<LineRenderer*> lines_;
  std::vector<TrailRenderer*> trails_;
  // Meshes reused from frame to frame: the n-th drawn effect of a frame takes the n-th.
  std::vector<MeshHandle> meshes_;
  size_t meshesUsed_ = 0;
  MaterialHandle additive_, transparent_;
  Renderer* materialsOf_ = nullptr;
  Stats stats_;
  MeshData scratch_;  // kept, so that a frame allocates nothing once warm
  std::vector<uint32_t> order_;
};

}  // namespace engine
