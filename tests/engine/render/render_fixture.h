/*
 * Gives render tests a ready scene: tests build items, draw them in one frame through the member
 * camera, and read colours back by pixel or by world position. The platform must be open before
 * the renderer is created and must outlast it. Tests change the camera and environment members
 * directly, and the next draw picks that up.
 */
#pragma once
// An offscreen window and a renderer, with a box and a floor to draw and a way to
// read the picture back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/renderer.h"

namespace engine {

class RenderTest : public ::testing::Test {
 protected:
  static constexpr IVec2 kSize{160, 240};

  // Half-blue glass in front of an opaque red wall, drawn without shadows: the glass
  // first, the wall second.
  std::pair<DrawItem, DrawItem> GlassBeforeWall() {
    renderer->SetQuality(RenderQuality::Low);
    Material glass;
    glass.shader = ShaderKind::Unlit;
    glass.blend = BlendMode::Transparent;
    glass.queue = kQueueTransparent;
    // At half alpha over the red wall this should blend to about (0.5, 0, 0.5), which needs the
    // wall drawn first although it is listed second.
    glass.color = {0, 0, 1, 0.5f};
    Material wall;
    wall.shader = ShaderKind::Unlit;
    wall.color = {1, 0, 0, 1};
    DrawItem front = Item(box, {0, 0, 0});
    front.material = renderer->CreateMaterial(glass);
    DrawItem back = Item(box, {0, 0, 3}, Vec3(4));
    back.material = renderer->CreateMaterial(wall);
    return {front, back};
  }

  void SetUp() override {
    PlatformOptions options;
    options.offscreen = true;
    options.offscreenSize = kSize;
    std::string error;
    platform = Platform::Open(options, &error);
    ASSERT_TRUE(platform) << error;
    renderer = Renderer::Create(&error);
    ASSERT_TRUE(renderer) << error;
    box = renderer->CreateMesh(MakeBoxMesh({1, 1, 1}));
    floor = renderer->CreateMesh(MakeFloorMesh(60, 1, Color::White(), Color::White()));
    lit = renderer->CreateMaterial(Material{});
    // Looking along +z from here, a unit box at the origin shows its front face at z = -0.5.
    camera.position = {0, 0, -6};
    camera.clearColor = Color::Black();
  }

  void TearDown() override {
    renderer.reset();
    platform.reset();
  }

  DrawItem Item(MeshHandle mesh, Vec3 position, Vec3 scale = Vec3(1), float turn = 0) {
    DrawItem item;
    item.mesh = mesh;
    item.material = lit;
    item.transform = math::TRS(position, math::Euler(0, turn, 0), scale);
    return item;
  }

  void Draw(const std::vector<DrawItem>& items) {
    renderer->BeginFrame(platform->DrawableSize());
    renderer->Render(camera, environment, items);
  }

  // Fractions are cut off, not rounded. A failed read gives Color::Clear(), and alpha is always
  // reported as 1, so it can't be tested here.
  Color Pixel(Vec2 at) const {
    std::vector<uint8_t> p = renderer->ReadPixels({int(at.x), int(at.y), 1, 1});
    if (p.size() != 4) return Color::Clear();
    return {float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f, 1};
  }
  // Projects with the member camera, so a test that draws with a moved copy would read the wrong
  // spot.
  Color PixelAt(Vec3 world) const { return Pixel(Vec2(WorldToScreen(camera, kSize, world))); }
  static float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

  void Save(const std::string& name) const {
    if (const char* dir = std::getenv("TORVANE_TEST_SHOTS")) platform->SaveScreenshot(std::string(dir) + "/" + name);
  }

  // Declared before the renderer so that plain member destruction also releases the renderer
  // first.
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Renderer> renderer;
  MeshHandle box, floor;
  MaterialHandle lit;
  Camera camera;
  Environment environment;
};

}  // namespace engine
