#pragma once
// Render passes: steps the game adds to every camera's drawing, at fixed points of it.
// A pass is asked for each camera whether it runs there (Setup), then runs at its
// event, and is told when the camera is done (Cleanup). Passes of one event run in the
// order they were added.
//
// A camera draws in this order:
//   clear -> passes before kEventOpaques -> opaque queues (below kQueueSplit)
//   -> passes before kEventTransparents -> transparent queues
//   -> every later pass -> post effects -> its target.
//
// A pass draws through its PassContext: temporary targets scaled to the camera's,
// the camera's own objects by a filter, and copies through a material.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/render/camera.h"
#include "engine/render/handles.h"
#include "engine/render/property_block.h"

namespace engine {

// Events: where in a camera's drawing a pass runs.
inline constexpr int kEventOpaques = 250;       // the opaque queues draw here
inline constexpr int kEventTransparents = 450;  // the transparent queues draw here
inline constexpr int kEventAfterTransparents = 500;
inline constexpr int kEventBeforePostProcessing = 550;
// Queues below this draw with the opaques, the rest with the transparents.
inline constexpr int kQueueSplit = 2500;

enum class TargetFilter { Point, Linear };

// Which of the camera's objects a pass draws.
struct RendererFilter {
  int queueMin = 0;  // material queues, both ends included
  int queueMax = 5000;
  uint32_t layerMask = 0xFFFFFFFFu;  // and the camera's own culling mask
};

class Renderer;

// What a pass may do while a camera draws. Valid only inside Execute.
class PassContext {
 public:
  const Camera& camera() const;
  bool IsOverlay() const;    // drawn over a base camera's picture
  IVec2 CameraSize() const;  // pixels of the camera's colour target
  // The picture the camera is drawing, before its post effects. Its alpha holds how
  // much each pixel glows (for the bloom).
  TextureHandle CameraColor() const;

  // A target of the camera's size times `scale` (whole pixels, at least 1; 0 or
  // less counts as 1), holding whatever it last held until cleared; with `depth` it
  // has a depth buffer of its own, else DrawRenderers into it tests no depth. It lives
  // until the camera is done, and a `name` makes it a global texture meanwhile.
  TextureHandle GetTemporary(std::string_view name, float scale = 1, TargetFilter filter = TargetFilter::Linear,
                             bool depth = false);
  // A global texture by name, such as a temporary another pass named; empty when none.
  TextureHandle GlobalTexture(std::string_view name) const;
  // Where DrawRenderers and Clear go next; the camera's colour target to start with.
  void SetTarget(TextureHandle target);
  void Clear(Color color, bool depth = true);
  // Draws the camera's objects that pass the filter into the present target, with
  // their own materials or `override` (keeping their property blocks).
  void DrawRenderers(const RendererFilter& filter, MaterialHandle override = {});
  // Copies `source` over all of `destination` through `material` (its shader is one
  // of the copy shaders, its blend says how it meets what is there); an empty
  // material copies as it is. `values` feeds the shader (see material.h). The two may
  // be the same texture.
  void Blit(TextureHandle source, TextureHandle destination, MaterialHandle material = {},
            const PropertyBlock* values = nullptr);

  struct Impl;
  explicit PassContext(Impl& impl) : impl_(impl) {}

 private:
  Impl& impl_;
};

class RenderPass {
 public:
  virtual ~RenderPass() = default;
  // Whether the pass runs for this camera; false skips it there.
  virtual bool Setup(const Camera&, bool /*overlay*/) { return true; }
  virtual void Execute(PassContext& context) = 0;
  // After the camera is done, when Setup said yes.
  virtual void Cleanup() {}
  int event = kEventAfterTransparents;
};

}  // namespace engine
