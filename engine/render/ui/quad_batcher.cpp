/*
 * Turns quads queued between Begin and End into indexed GL draw calls. Add trims a quad to the
 * current clip and files it in a batch that shares its page and clip; End copies the vertices out
 * batch by batch, uploads them and issues one call per batch. Clips are kept as indices into a
 * per-frame list whose entry 0 is the whole viewport. Begin has to run before SetClip or Add,
 * because it creates that entry. The constructor, End and the destructor call GL, so they need a
 * current context.
 */
#include "engine/render/ui/quad_batcher.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/render/gl_program.h"

namespace engine::ui {
namespace {

// How many batches a quad may move back over; bounds the cost of a long frame.
constexpr size_t kMaxLookback = 64;

// Positions arrive in viewport pixels with Y up; in a viewport 800 wide, x = 200 becomes 200 / 800
// * 2 - 1 = -0.5. Colour is premultiplied here because End blends with GL_ONE for the source.
const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texels and vertex colour are both premultiplied, so their plain product is premultiplied too.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

PixelBox BoxOf(const UiVertex (&c)[4]) {
  PixelBox box{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const UiVertex& v : c) {
    box.minX = std::min(box.minX, v.x);
    box.minY = std::min(box.minY, v.y);
    box.maxX = std::max(box.maxX, v.x);
    box.maxY = std::max(box.maxY, v.y);
  }
  return box;
}

// An upright or quarter-turned rectangle: its sides run along the axes.
bool IsAxisAlignedBox(const UiVertex (&c)[4]) {
  // Exact equality is deliberate: a corner off by a rounding error counts as turned and keeps its
  // scissor, which is still correct, only slower. A triangle with any area fails both tests, since
  // its doubled last corner would force a zero width or height.
  bool upright = c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
  bool turned = c[0].x == c[1].x && c[1].y == c[2].y && c[2].x == c[3].x && c[3].y == c[0].y;
  return upright || turned;
}

// The difference is taken as int, so going down does not wrap: 200 to 100 at 0.25 gives 175. The
// result fits a byte as long as t stays within 0 to 1.
uint8_t Mix(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

UiVertex Bilinear(const UiVertex (&c)[4], float s, float t) {
  auto along = [](const UiVertex& a, const UiVertex& b, float k) {
    return UiVertex{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.u + (b.u - a.u) * k, a.v + (b.v - a.v) * k,
                    Mix(a.r, b.r, k),      Mix(a.g, b.g, k),      Mix(a.b, b.b, k),      Mix(a.a, b.a, k)};
  };
  // Corners run round the quad, so the edge opposite 0-1 is read from 3 to 2 to make s point the
  // same way on both.
  return along(along(c[0], c[1], s), along(c[3], c[2], s), t);
}

// Cuts a rectangle to the clip on the CPU, texture and colour with it, so it
// can share a batch with unclipped quads.
void ClipBox(UiVertex (&c)[4], const ScissorRect& clip) {
  // The loop overwrites `c`, while each corner still has to be interpolated from the uncut quad.
  const UiVertex original[4] = {c[0], c[1], c[2], c[3]};
  Vec2 origin{original[0].x, original[0].y};
  Vec2 a{original[1].x - origin.x, original[1].y - origin.y};
  Vec2 b{original[3].x - origin.x, original[3].y - origin.y};
  for (UiVertex& v : c) {
    Vec2 p{std::clamp(v.x, float(clip.x), float(clip.x + clip.width)),
           std::clamp(v.y, float(clip.y), float(clip.y + clip.height))};
    // Projection onto an edge gives the fraction along it: 25 pixels into a 100 pixel edge is 2500
    // / 10000 = 0.25. This holds for quarter-turned and mirrored rectangles as well. Neither
    // divisor is zero, because Add has already dropped empty boxes.
    float s = glm::dot(p - origin, a) / glm::dot(a, a);
    float t = glm::dot(p - origin, b) / glm::dot(b, b);
    v = Bilinear(original, s, t);
    // Interpolation can miss the clip edge by a rounding error, so the clamped position is stored
    // as it is.
    v.x = p.x, v.y = p.y;
  }
}

}  // namespace

QuadBatcher::QuadBatcher() {
  std::string error;
  program_ = gl::BuildProgram(kVertexShader, kFragmentShader, "", &error);
  if (!program_) throw std::runtime_error("UI shader: " + error);
  viewportUniform_ = glGetUniformLocation(program_, "uViewport");
  textureUniform_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, r)));
  // The index buffer binding is recorded in the vertex array, so it is made while that is bound.
  // End relies on this and never binds the index buffer itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindVertexArray(0);
}

QuadBatcher::~QuadBatcher() {
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteProgram(program_);
}

void QuadBatcher::Begin(IVec2 viewport) {
  viewport_ = viewport;
  vertices_.clear();
  boxes_.clear();
  batches_.clear();
  clips_.clear();
  // Entry 0 must be the full viewport: Add gives index 0 to quads that need no scissor of their
  // own.
  clips_.push_back({0, 0, viewport.x, viewport.y});
  currentClip_ = 0;
  lastPage_ = 0;
}

// Equal rectangles share one index, so batches can compare clips as integers, and returning to an
// earlier clip lets quads join its batches again.
int QuadBatcher::ClipIndex(const ScissorRect& clip) {
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i] == clip) return static_cast<int>(i);
  }
  clips_.push_back(clip);
  return static_cast<int>(clips_.size() - 1);
}

void QuadBatcher::SetClip(const ScissorRect& clip) { currentClip_ = ClipIndex(clip); }

void QuadBatcher::Add(uint16_t page, const UiVertex (&given)[4]) {
  UiVertex corners[4] = {given[0], given[1], given[2], given[3]};
  PixelBox box = BoxOf(corners);
  const ScissorRect& clip = clips_[currentClip_];
  // Wholly outside the clip: nothing to draw.
  if (box.maxX <= clip.x || box.maxY <= clip.y || box.minX >= clip.x + clip.width || box.minY >= clip.y + clip.height ||
      box.maxX <= box.minX || box.maxY <= box.minY) {
    // Quads with no width or height leave here too, which ClipBox depends on. LastPage is not
    // changed by a dropped quad.
    return;
  }
  int clipIndex = currentClip_;
  if (clipIndex != 0 && IsAxisAlignedBox(corners)) {
    // Once cut, nothing sticks out of the clip, so the quad can take index 0 and join unclipped
    // ones. The box is measured again so that overlap tests see just the part that remains.
    ClipBox(corners, clip);
    box = BoxOf(corners);
    clipIndex = 0;
  }
  auto index = static_cast<uint32_t>(boxes_.size());
  vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
  boxes_.push_back(box);
  lastPage_ = page;

  Batch* target = nullptr;
  size_t looked = 0;
  // Newest batch first. Joining an earlier batch draws the quad before everything in the later
  // ones, so the walk stops at the first batch holding a quad it overlaps. With batches of page 1
  // then page 2, a new page 1 quad joins the first unless it touches something in the second. In
  // the matching batch no test is needed, as the quad goes last.
  for (auto it = batches_.rbegin(); it != batches_.rend() && looked < kMaxLookback; ++it, ++looked) {
    if (it->page == page && it->clip == clipIndex) {
      target = &*it;
      break;
    }
    // The bounds are a cheap first test; the quads are gone through one by one only when it hits.
    if (!it->bounds.Overlaps(box)) continue;
    bool blocked = std::any_of(it->quads.begin(), it->quads.end(), [&](uint32_t q) { return boxes_[q].Overlaps(box); });
    if (blocked) break;
  }
  if (!target) {
    batches_.push_back({page, clipIndex, box, {}});
    target = &batches_.back();
  }
  target->quads.push_back(index);
  target->bounds = {std::min(target->bounds.minX, box.minX), std::min(target->bounds.minY, box.minY),
                    std::max(target->bounds.maxX, box.maxX), std::max(target->bounds.maxY, box.maxY)};
}

void QuadBatcher::End(const Atlas& atlas) {
  // Reset before the early return, so that an empty frame reports no draw calls.
  drawCalls_ = 0;
  quads_ = static_cast<int>(boxes_.size());
  if (boxes_.empty()) return;

  ordered_.clear();
  ordered_.reserve(vertices_.size());
  // Copying in batch order makes each batch one contiguous range of quads, which a single draw
  // call can cover.
  for (const Batch& batch : batches_) {
    for (uint32_t q : batch.quads)
      ordered_.insert(ordered_.end(), vertices_.begin() + q * 4, vertices_.begin() + q * 4 + 4);
  }

  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered_.size() * sizeof(UiVertex)), ordered_.data(),
               GL_STREAM_DRAW);
  // The index pattern is the same whatever the quads are, so the buffer is rewritten only when a
  // frame outgrows it. Capacity at least doubles: 100 with 120 quads needed becomes 200. Quad 2
  // uses 8, 9, 10 and 8, 10, 11; for a triangle the second half has no area.
  if (indexCapacity_ < boxes_.size()) {
    indexCapacity_ = std::max(boxes_.size(), indexCapacity_ * 2);
    std::vector<uint32_t> indices(indexCapacity_ * 6);
    for (uint32_t q = 0; q < indexCapacity_; ++q) {
      const uint32_t base = q * 4;
      uint32_t* i = &indices[q * 6];
      i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base, i[4] = base + 2, i[5] = base + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }

  glViewport(0, 0, viewport_.x, viewport_.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Source colour is already multiplied by its alpha, hence GL_ONE. Depth testing is off, so draw
  // order alone decides what is on top.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glUniform2f(viewportUniform_, static_cast<float>(viewport_.x), static_cast<float>(viewport_.y));
  glUniform1i(textureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);

  size_t first = 0;
  for (const Batch& batch : batches_) {
    const ScissorRect& clip = clips_[batch.clip];
    // GL rejects a negative scissor size. Its origin is the bottom left, which matches the Y-up
    // pixels of the clips.
    glScissor(clip.x, clip.y, std::max(0, clip.width), std::max(0, clip.height));
    glBindTexture(GL_TEXTURE_2D, atlas.Texture(batch.page));
    // The offset is in bytes: after 10 quads it is 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quads.size() * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
    first += batch.quads.size();
    ++drawCalls_;
  }
  // Just the scissor test and the vertex array are put back; viewport, blending, depth, culling,
  // program and texture stay as set here for whatever draws next.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace engine::ui
