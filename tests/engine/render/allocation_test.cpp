#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include "render_fixture.h"

// Every allocation in this test program is counted, except under the address
// sanitizer, which must keep every form of new and delete to itself. The compiler
// cannot see that the replaced new and delete agree, and would warn at every delete.
#ifndef __SANITIZE_ADDRESS__
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace engine {
namespace {

TEST_F(RenderTest, AWarmFrameAllocatesNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are counted in the plain build";
#else
  camera.position = {0, 10, -12};
  camera.rotation = math::Euler(35, 0, 0);
  camera.bloom.enabled = true;
  environment.fog = FogMode::Linear;
  std::vector<PropertyBlock> blocks(200);
  std::vector<DrawItem> items = {Item(floor, {0, 0, 0})};
  for (int i = 0; i < 200; ++i) {
    blocks[size_t(i)].SetColor("Tint", {float(i % 3) / 2, 0.5f, 1, 1});
    items.push_back(Item(box, {float(i % 20) - 10, 0.5f, float(i / 20) * 2}));
    items.back().properties = &blocks[size_t(i)];
  }
  DrawItem marker = Item(box, {0, 3, 0});
  // A pass with a named temporary and a copy in place, and every post effect.
  class CopyPass : public RenderPass {
   public:
    void Execute(PassContext& c) override {
      TextureHandle small = c.GetTemporary("AFairlyLongTemporaryName", 0.5f);
      c.SetTarget(small);
      c.Clear(Color::Black());
      c.DrawRenderers({});
      c.Blit(c.CameraColor(), c.CameraColor());
    }
  };
  renderer->AddPass(std::make_shared<CopyPass>());
  std::vector<uint8_t> neutral;
  for (int g = 0; g < 4; ++g)
    for (int b = 0; b < 4; ++b)
      for (int r = 0; r < 4; ++r)
        for (int v : {r, g, b, 3}) neutral.push_back(uint8_t(v * 85));
  camera.colorLookup = {true, renderer->CreateTexture({16, 4}, neutral), 1};
  camera.vignette = {true, Color::Black(), {0.5f, 0.5f}, 0.3f, 0.4f};
  camera.chromaticAberration = {true, 0.3f};
  auto frame = [&] {
    renderer->BeginFrame(platform->DrawableSize());
    renderer->DrawMeshNow(marker);
    renderer->Render(camera, environment, items);
    renderer->EndFrame();
  };
  for (int i = 0; i < 4; ++i) frame();  // builds the shaders and targets, and sizes the lists
  // The software driver may still compile a variant of its own a few frames in; what
  // the renderer allocates would show in every frame.
  long fewest = std::numeric_limits<long>::max();
  for (int i = 0; i < 3; ++i) {
    long before = gAllocations.load();
    frame();
    fewest = std::min(fewest, gAllocations.load() - before);
  }
  EXPECT_EQ(fewest, 0);
  EXPECT_GT(renderer->Stats().instances, 150);
  EXPECT_GT(renderer->Stats().culled, 0);
  EXPECT_EQ(renderer->Stats().passes, 1);
  EXPECT_EQ(renderer->Stats().postEffects, 1);
#endif
}

}  // namespace
}  // namespace engine
