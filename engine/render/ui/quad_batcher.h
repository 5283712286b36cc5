#pragma once
// Queues quads in draw order and sends them in as few draw calls as that
// order allows: a quad moves back into an earlier batch of its page and clip
// when no quad queued in between overlaps it. Rectangles along the axes are
// cut to the clip here; only turned quads need the scissor, and a batch.
#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/ui/atlas.h"

namespace engine::ui {

struct UiVertex {
  float x, y;  // viewport pixels, Y up
  float u, v;
  uint8_t r, g, b, a;  // straight alpha; the shader premultiplies
};

struct PixelBox {
  float minX, minY, maxX, maxY;
  bool Overlaps(const PixelBox& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
};

struct ScissorRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScissorRect&) const = default;
};

class QuadBatcher {
 public:
  QuadBatcher();
  ~QuadBatcher();
  QuadBatcher(const QuadBatcher&) = delete;
  QuadBatcher& operator=(const QuadBatcher&) = delete;

  void Begin(IVec2 viewport);
  void SetClip(const ScissorRect& clip);
  // A triangle is a quad whose last two corners are the same.
  void Add(uint16_t page, const UiVertex (&corners)[4]);
  // The page of the last quad queued (0 before any): solid fills join it.
  uint16_t LastPage() const { return lastPage_; }
  void End(const Atlas& atlas);

  int DrawCalls() const { return drawCalls_; }
  int Quads() const { return quads_; }

 private:
  struct Batch {
    uint16_t page;
    int clip;
    PixelBox bounds;
    std::vector<uint32_t> quads;
  };
  int ClipIndex(const ScissorRect& clip);

  unsigned program_ = 0, vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  int viewportUniform_ = -1, textureUniform_ = -1;
  size_t indexCapacity_ = 0;
  IVec2 viewport_{0};
  std::vector<UiVertex> vertices_;
  std::vector<PixelBox> boxes_;
  std::vector<Batch> batches_;
  std::vector<ScissorRect> clips_;
  int currentClip_ = 0;
  uint16_t lastPage_ = 0;
  int drawCalls_ = 0, quads_ = 0;
  std::vector<UiVertex> ordered_;
};

}  // namespace engine::ui
