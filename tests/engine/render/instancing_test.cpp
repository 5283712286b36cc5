/*
 * Draws small scenes through the shared fixture, then reads back pixels and frame counters to
 * check instancing, property blocks, culling, draw order, viewports and handles. Items refer to
 * their property blocks by pointer, so the blocks must live until the draw is done. Draw leaves
 * the frame's picture and counters ready to be read. Where a test needs exact counts it mostly
 * lowers the quality, so that no shadow pass adds to them.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace engine {
namespace {

TEST_F(RenderTest, EachInstanceShowsItsOwnTintInOneDrawCall) {
  renderer->SetQuality(RenderQuality::Low);
  const Color tints[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const Vec3 places[] = {{-1.5f, 0, 0}, {0, 0, 0}, {1.5f, 0, 0}};
  PropertyBlock blocks[3];
  std::vector<DrawItem> items;
  for (int i = 0; i < 3; ++i) {
    blocks[i].SetColor("Tint", tints[i]);
    items.push_back(Item(box, places[i]));
    items.back().properties = &blocks[i];
  }
  Draw(items);
  Save("tints.png");
  for (int i = 0; i < 3; ++i) {
    // The camera sees the face at z -0.5, half a unit in front of each box's centre, so that is
    // the point to sample.
    Color c = PixelAt(places[i] - Vec3(0, 0, 0.5f));
    float channels[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) {
      if (k == i)
        EXPECT_GT(channels[k], 0.3f) << i;
      else
        EXPECT_LT(channels[k], 0.05f) << i << " " << k;
    }
  }
  const RenderStats& stats = renderer->Stats();
  // Three boxes with different blocks still share one call. Each box has 6 faces of 2 triangles,
  // so 3 * 12 = 36.
  EXPECT_EQ(stats.drawCalls, 1);
  EXPECT_EQ(stats.instances, 3);
  EXPECT_EQ(stats.triangles, 36);
}

TEST_F(RenderTest, PropertyBlockOverridesWithoutChangingTheSharedMaterial) {
  Material green;
  green.color = {0, 1, 0, 1};
  // Unlit, so the pixels can be compared with the exact colour.
  green.shader = ShaderKind::Unlit;
  MaterialHandle shared = renderer->CreateMaterial(green);
  PropertyBlock red;
  red.SetColor("Color", {1, 0, 0, 1});
  DrawItem a = Item(box, {-1, 0, 0});
  DrawItem b = Item(box, {1, 0, 0});
  a.material = b.material = shared;
  a.properties = &red;
  Draw({a, b});
  EXPECT_EQ(PixelAt({-1, 0, -0.5f}), Color(1, 0, 0, 1));
  EXPECT_EQ(PixelAt({1, 0, -0.5f}), Color(0, 1, 0, 1));
  // The red came from the block alone; the material that both items share must still be green.
  EXPECT_EQ(renderer->GetMaterial(shared).color, Color(0, 1, 0, 1));

  // Changing the shared material shows on both, the block still winning where it is set.
  green.color = {0, 0, 1, 1};
  // Replaces the material behind the same handle, so both items pick it up without being touched.
  renderer->SetMaterial(shared, green);
  Draw({a, b});
  EXPECT_EQ(PixelAt({-1, 0, -0.5f}), Color(1, 0, 0, 1));
  EXPECT_EQ(PixelAt({1, 0, -0.5f}), Color(0, 0, 1, 1));
}

TEST_F(RenderTest, DissolveFromABlockEatsOneInstanceAway) {
  Material dissolving;
  dissolving.shader = ShaderKind::Dissolve;
  MaterialHandle material = renderer->CreateMaterial(dissolving);
  PropertyBlock gone;
  // Slightly above 1, so that the last remains of the surface go too.
  gone.SetFloat("Dissolve", 1.01f);
  DrawItem whole = Item(box, {-1, 0, 0});
  DrawItem eaten = Item(box, {1, 0, 0});
  whole.material = eaten.material = material;
  eaten.properties = &gone;
  Draw({whole, eaten});
  EXPECT_GT(Brightness(PixelAt({-1, 0, -0.5f})), 0.2f);
  EXPECT_EQ(PixelAt({1, 0, -0.5f}), Color::Black());
  // The draw count includes shadow draws, so they are taken off. What remains is one call for both
  // boxes, although only one of them has a block.
  EXPECT_EQ(renderer->Stats().drawCalls - renderer->Stats().shadowDrawCalls, 1);

  // Gone entirely, it casts no shadow either.
  camera.position = {0, 8, -8};
  camera.rotation = math::Euler(45, 0, 0);
  environment.light.direction = {1, -1, 0};
  environment.light.intensity = 0.6f;
  DrawItem ground = Item(floor, {0, -0.5f, 0});
  // The raised box is a copy of the dissolved item with a new transform; it keeps the same block,
  // so it stays dissolved.
  Draw({ground, Item(box, {-2, 1.5f, 0}), [&] {
          DrawItem raised = eaten;
          raised.transform = math::TRS({0, 1.5f, 3}, math::Identity(), Vec3(1));
          return raised;
        }()});
  // The light leans towards +X: a box's shadow falls 1 to 3 metres on that side of it.
  float open = Brightness(PixelAt({-3, -0.5f, 3}));
  // With this light a shadow moves sideways as far as it drops. The whole box's centre is 2 above
  // the ground, so its shadow moves from x -2 to 0. The dissolved one would shade x 2 at z 3,
  // which is sampled next.
  EXPECT_LT(Brightness(PixelAt({0, -0.5f, 0})), open * 0.8f) << "the whole box's shadow";
  EXPECT_NEAR(Brightness(PixelAt({2, -0.5f, 3})), open, 0.02f) << "no shadow of the dissolved one";
}

TEST_F(RenderTest, CullingDropsWhatTheCameraCannotSee) {
  renderer->SetQuality(RenderQuality::Low);
  std::vector<DrawItem> items;
  for (int i = 0; i < 10; ++i) items.push_back(Item(box, {float(i) - 5, 0, -10}));  // behind the camera
  items.push_back(Item(box, {40, 0, 0}));                                           // far to the side
  items.push_back(Item(box, {0, 0, 0}));                                            // in view
  DrawItem hidden = Item(box, {0, 1, 0});
  hidden.layer = 5;
  items.push_back(hidden);
  camera.cullingMask = ~(1u << 5);
  Draw(items);
  const RenderStats& stats = renderer->Stats();
  EXPECT_EQ(stats.instances, 1);
  // Ten behind and one to the side make 11.
  EXPECT_EQ(stats.culled, 11);  // the masked item is not drawn, and not counted as culled
  EXPECT_EQ(stats.drawCalls, 1);
  EXPECT_EQ(PixelAt({0, 1, -0.5f}), Color::Black()) << "the masked layer";

  camera.cullingMask = ~0u;
  Draw(items);
  // The same items with a full mask: the box on layer 5 now joins the one in view, so it was the
  // mask that hid it.
  EXPECT_EQ(renderer->Stats().instances, 2);
  EXPECT_NE(PixelAt({0, 1, -0.5f}), Color::Black());
}

TEST_F(RenderTest, ImmediateDrawsLastOneFrame) {
  renderer->SetQuality(RenderQuality::Low);
  PropertyBlock red;
  red.SetColor("Tint", {1, 0, 0, 1});
  DrawItem item = Item(box, {0, 0, 0});
  item.properties = &red;
  renderer->DrawMeshNow(item);
  red.SetColor("Tint", {0, 1, 0, 1});  // the queued draw took its own copy
  Draw({});
  Color seen = PixelAt({0, 0, -0.5f});
  EXPECT_GT(seen.r, 0.3f);
  EXPECT_LT(seen.g, 0.05f);
  // A second camera in the same frame, clearing depth only. The counters add up over the cameras,
  // so one box drawn twice gives 2.
  Camera second = camera;
  second.clear = ClearMode::DepthOnly;
  renderer->Render(second, environment, {});
  EXPECT_EQ(renderer->Stats().instances, 2) << "every camera of the frame draws it";
  // Ending the frame drops the queued draw, so the next frame is empty.
  renderer->EndFrame();
  Draw({});
  EXPECT_EQ(renderer->Stats().instances, 0);
  EXPECT_EQ(PixelAt({0, 0, -0.5f}), Color::Black());
}

TEST_F(RenderTest, TransparentSurfacesBlendOverWhatIsBehind) {
  auto [front, back] = GlassBeforeWall();
  Draw({front, back});  // listed first, drawn after the opaque wall
  Color c = PixelAt({0, 0, -0.5f});
  // The half-clear glass lets half of the red wall through and adds half of its own blue. Drawn in
  // list order, the wall would not show through it.
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.b, 0.5f, 0.02f);
}

TEST_F(RenderTest, AnItemsOwnQueueOutranksItsMaterials) {
  auto [front, back] = GlassBeforeWall();
  back.queue = kQueueTransparent + 100;  // the wall now comes after the glass and covers it
  Draw({front, back});
  EXPECT_EQ(PixelAt({0, 0, -0.5f}), Color(1, 0, 0, 1));
  // A queue of -1 means that the item has none of its own and the material's counts.
  back.queue = -1;  // back to its material's: the glass blends over it
  Draw({front, back});
  EXPECT_NEAR(PixelAt({0, 0, -0.5f}).b, 0.5f, 0.02f);
}

TEST_F(RenderTest, CamerasDrawIntoTheirOwnRectangles) {
  renderer->SetQuality(RenderQuality::Low);
  Camera left = camera, right = camera;
  left.viewport = {0, 0, 0.5f, 1};
  left.clearColor = {1, 0, 0, 1};
  right.viewport = {0.5f, 0, 0.5f, 1};
  right.clearColor = {0, 0, 1, 1};
  // Both cameras draw within one frame, so each clear has to stay inside its own viewport. The
  // samples at x 10 and 150 lie in the left and right halves.
  renderer->BeginFrame(kSize);
  renderer->Render(left, environment, {});
  renderer->Render(right, environment, {});
  EXPECT_EQ(Pixel({10, 120}), Color(1, 0, 0, 1));
  EXPECT_EQ(Pixel({150, 120}), Color(0, 0, 1, 1)) << "the second camera left the first one's half alone";

  // An overlay that clears only depth draws over what is there.
  Camera overlay = camera;
  overlay.clear = ClearMode::DepthOnly;
  std::vector<DrawItem> items = {Item(box, {0, 0, 0})};
  renderer->Render(overlay, environment, items);
  EXPECT_EQ(Pixel({10, 120}), Color(1, 0, 0, 1));
  EXPECT_NE(Pixel(Vec2(WorldToScreen(overlay, kSize, {0, 0, -0.5f}))), Color(1, 0, 0, 1));
}

TEST_F(RenderTest, StaleHandlesAreIgnored) {
  MeshHandle extra = renderer->CreateMesh(MakeBoxMesh({1, 1, 1}));
  ASSERT_TRUE(renderer->IsAlive(extra));
  renderer->DestroyMesh(extra);
  EXPECT_FALSE(renderer->IsAlive(extra));
  MeshHandle reused = renderer->CreateMesh(MakeBoxMesh({2, 2, 2}));
  // The slot is used again, so the slot number alone cannot tell an old handle from a new one.
  EXPECT_EQ(reused.slot, extra.slot);
  EXPECT_FALSE(renderer->IsAlive(extra)) << "a new mesh in the slot does not revive the old handle";
  EXPECT_EQ(renderer->MeshBounds(reused).max, Vec3(1));

  MaterialHandle material = renderer->CreateMaterial(Material{});
  renderer->DestroyMaterial(material);
  EXPECT_FALSE(renderer->IsAlive(material));
  renderer->SetMaterial(material, Material{});  // harmless

  // This item's handle names a slot that now holds a live mesh, so it would draw the wrong one if
  // only the slot were looked at. The next item has a live mesh but a dead material; neither may
  // be drawn.
  DrawItem a = Item(extra, {0, 0, 0});
  DrawItem b = Item(box, {0, 0, 0});
  b.material = material;
  Draw({a, b});
  EXPECT_EQ(renderer->Stats().instances, 0);
  renderer->DestroyMesh(extra);  // twice is harmless
}

TEST_F(RenderTest, BadMeshDataIsRefusedWithAReason) {
  MeshData good = MakeBoxMesh({1, 1, 1});
  // The text is a piece of the expected message, so each case shows that the right check refused
  // the data and not merely that some check did.
  struct Case {
    const char* what;
    void (*spoil)(MeshData&);
  };
  const Case cases[] = {
      {"past its", [](MeshData& m) { m.indices[4] = 999; }},
      {"multiple of 3", [](MeshData& m) { m.indices.pop_back(); }},
      {"normal", [](MeshData& m) { m.normals.pop_back(); }},
      {"colour", [](MeshData& m) { m.colors.pop_back(); }},
      {"no triangles", [](MeshData& m) { m = {}; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one fault does not carry over into the next.
    MeshData bad = good;
    c.spoil(bad);
    std::string error;
    EXPECT_FALSE(renderer->CreateMesh(bad, &error)) << c.what;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
    // An update goes through the same refusal as a creation. It aims at the fixture's box, which
    // must survive all five attempts.
    EXPECT_FALSE(renderer->UpdateMesh(box, bad));
  }
  EXPECT_TRUE(renderer->IsAlive(box)) << "a refused update keeps the old mesh";
}

}  // namespace
}  // namespace engine
