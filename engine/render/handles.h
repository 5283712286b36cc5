#pragma once
// Handles to what the renderer holds on the GPU. A handle is a slot and the slot's
// generation: once its mesh, material or texture is destroyed the handle goes stale, and the
// renderer ignores it (IsAlive says false) instead of drawing something else.
#include <cstdint>

namespace engine {

template <class Tag>
struct RenderHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: never pointed at anything
  explicit operator bool() const { return generation != 0; }
  bool operator==(const RenderHandle&) const = default;
};

using MeshHandle = RenderHandle<struct MeshTag>;
using MaterialHandle = RenderHandle<struct MaterialTag>;
// A texture: a picture made from pixels, or a target that cameras and passes draw into.
using TextureHandle = RenderHandle<struct TextureTag>;

}  // namespace engine
