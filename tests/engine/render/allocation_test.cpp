#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "render_fixture.h"
#include "tools/support/allocation_counter.h"

namespace engine {
namespace {

TEST_F(RenderTest, AWarmFrameAllocatesNothing) {
  if (!allocation_counter::Counting()) GTEST_SKIP() << "allocations are counted in the plain build";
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
    const long before = allocation_counter::Count();
    frame();
    fewest = std::min(fewest, allocation_counter::Count() - before);
  }
  EXPECT_EQ(fewest, 0);
  EXPECT_GT(renderer->Stats().instances, 150);
  EXPECT_GT(renderer->Stats().culled, 0);
}

}  // namespace
}  // namespace engine
