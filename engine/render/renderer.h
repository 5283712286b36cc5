#pragma once
// The 3D renderer. It keeps meshes and materials on the GPU behind handles and draws
// what it is told each frame as plain data: a camera, the environment and a list of
// draw items. It knows nothing of scene objects; components wrap it.
//
// A frame:
//   renderer.BeginFrame(platform.DrawableSize());
//   renderer.SetShaderTime(clock.time);            // the scaled clock, for baked animation
//   renderer.Render(camera, environment, items);   // once per camera, overlays after their base
//   ... the UI draws here: the scene is in the window's frame buffer ...
//   renderer.EndFrame();
//   platform.SwapBuffers();
//
// Items that share a mesh and a material are drawn together, instanced, each with its
// own transform and property block values; what a camera cannot see is culled first.
// Triangles face the side from which they wind clockwise (normal = cross(b - a, c - a)).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/handles.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/property_block.h"
#include "engine/render/render_pass.h"

namespace engine {

inline constexpr int kLayerCount = 32;

struct DrawItem {
  MeshHandle mesh;
  MaterialHandle material;
  Mat4 transform{1};                          // local to world, scale included
  int layer = 0;                              // 0..31, tested against the camera's culling mask
  const PropertyBlock* properties = nullptr;  // read during the call only; may be null
  bool castShadows = true;                    // and the material's cast-shadows
  bool receiveShadows = true;
  int queue = -1;  // drawing order; -1 takes the material's
};

// What the frame cost, counted from BeginFrame: for tests and benchmarks.
struct RenderStats {
  int drawCalls = 0;        // every draw call, shadow pass included
  int shadowDrawCalls = 0;  // of which in the shadow pass
  int64_t triangles = 0;    // drawn in camera passes, instances multiplied
  int instances = 0;        // items drawn in camera passes
  int culled = 0;           // items left out by a camera's frustum or mask
  int passes = 0;           // render passes run
  int postEffects = 0;      // cameras drawn through at least one post effect
};

class Renderer {
 public:
  // Needs a current OpenGL ES 3.0 context (the Platform's), and must go before it does.
  // Null with one line in `error` when the shaders do not build on this device.
  static std::unique_ptr<Renderer> Create(std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Meshes. An invalid MeshData (a triangle pointing past the vertices, columns of
  // different lengths) gives an empty handle and a reason in `error`.
  MeshHandle CreateMesh(const MeshData& data, std::string* error = nullptr);
  bool UpdateMesh(MeshHandle mesh, const MeshData& data, std::string* error = nullptr);
  void DestroyMesh(MeshHandle mesh);
  bool IsAlive(MeshHandle mesh) const;
  Bounds MeshBounds(MeshHandle mesh) const;  // model space; empty for a stale handle

  // Materials are shared: a change shows on every item that uses it.
  MaterialHandle CreateMaterial(const Material& material);
  void SetMaterial(MaterialHandle handle, const Material& material);
  Material GetMaterial(MaterialHandle handle) const;  // the default for a stale handle
  void DestroyMaterial(MaterialHandle handle);
  bool IsAlive(MaterialHandle handle) const;

  // Textures. Pixels are RGBA bytes, rows from the bottom. A target is what a camera
  // (Camera::target) or a pass draws into; it has a depth buffer and starts black.
  TextureHandle CreateTexture(IVec2 size, std::span<const uint8_t> rgba, TargetFilter filter = TargetFilter::Linear);
  TextureHandle CreateTarget(IVec2 size);
  // Baked animation frames (material shader `baked`): one row per frame, three texels
  // per part holding the first three rows of its part-to-model matrix, as
  // BakedAnimation::Texels lays them out. Empty when the sizes disagree.
  TextureHandle CreateBakedFrames(std::span<const float> texels, int partCount, int frameCount);
  void DestroyTexture(TextureHandle texture);
  bool IsAlive(TextureHandle texture) const;
  IVec2 TextureSize(TextureHandle texture) const;  // 0 x 0 for a stale handle
  // The GL name of the texture, for the UI renderer to draw a camera's target as a
  // picture; 0 for a stale handle. Its rows run from the bottom.
  unsigned NativeTexture(TextureHandle texture) const;

  // Passes run in every camera from the next Render on (see render_pass.h).
  void AddPass(std::shared_ptr<RenderPass> pass);
  void RemovePass(const RenderPass* pass);

  // The layers a camera's own opaque and transparent queues draw (all, to start
  // with); a pass may draw the others, such as particles into a smaller target.
  void SetSceneLayers(uint32_t layerMask);
  uint32_t SceneLayers() const;

  // Global shader values, shared by every material. Unset values read 0 or empty.
  // The lit shaders read the cloud shadows from these:
  //   _EnableCloudShadow (1 on), _CloudTexture (its red is the cloud, tiled), _CloudTilling
  //   (per metre), _MoveSpeed (texture widths a second on the shader clock),
  //   _CloudStrength (0..1), _GroundHeight (metres: the shade fades out 4 m above it),
  //   _ShadowColor (the light's colour under a cloud, and how much of it: alpha).
  void SetGlobalVector(std::string_view name, Vec4 value);
  void SetGlobalFloat(std::string_view name, float value) { SetGlobalVector(name, Vec4(value, 0, 0, 0)); }
  void SetGlobalTexture(std::string_view name, TextureHandle texture);
  Vec4 GlobalVector(std::string_view name) const;
  TextureHandle GlobalTexture(std::string_view name) const;
  // The clock the shaders see, in seconds: the game's scaled time, so that baked
  // animation stands still at time scale 0. Also the global "Time".
  void SetShaderTime(float seconds);
  float ShaderTime() const;

  void SetQuality(RenderQuality quality);
  RenderQuality Quality() const;

  // Starts a frame for a window of `drawableSize` pixels and clears the statistics.
  void BeginFrame(IVec2 drawableSize);
  // Draws the items (and this frame's immediate draws) as the camera sees them, into
  // the scene target, with the render passes, then brings that into the camera's
  // rectangle of its target (the window's frame buffer, or a texture) through the
  // camera's post effects. Leaves the window's frame buffer bound with the viewport
  // covering it, blending, depth and culling off, for the UI to draw on.
  void Render(const Camera& camera, const Environment& environment, std::span<const DrawItem> items);
  // Drops the immediate draws.
  void EndFrame();

  // Draws a mesh in every camera of this frame without any renderer keeping it. The
  // item's property block is copied.
  void DrawMeshNow(const DrawItem& item);

  IVec2 ViewportSize() const;  // the window's drawable size, as given to BeginFrame
  const RenderStats& Stats() const;

  // The window's frame buffer as RGBA bytes, rows from the bottom: for tests and
  // pictures. Empty when the rectangle leaves the frame buffer.
  std::vector<uint8_t> ReadPixels(glm::ivec4 rect) const;
  // The same from a texture made here.
  std::vector<uint8_t> ReadPixels(TextureHandle texture, glm::ivec4 rect) const;

  struct State;

 private:
  explicit Renderer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
