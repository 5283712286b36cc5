// A lit, shadowed, fogged scene of a few boxes on a floor: the renderer's look in
// one picture. `torvane-render-demo` opens a window; `--shot FILE` draws one frame
// offscreen and saves it.
#include <fmt/format.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/renderer.h"

namespace {

// An empty `shot` means a window that runs until it is closed; a file name means one offscreen
// frame.
struct Options {
  std::string shot;
  engine::RenderQuality quality = engine::RenderQuality::High;
};

// Returns false after printing the usage, for an unknown argument and also for an option that
// comes last without its value; main then exits with 2. A quality other than "low" or "medium"
// gives High.
bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
      options.shot = argv[++i];
    } else if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc) {
      std::string q = argv[++i];
      options.quality = q == "low"      ? engine::RenderQuality::Low
                        : q == "medium" ? engine::RenderQuality::Medium
                                        : engine::RenderQuality::High;
    } else {
      fmt::print("usage: torvane-render-demo [--shot FILE] [--quality low|medium|high]\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace engine;
  Options options;
  if (!ReadOptions(argc, argv, options)) return 2;

  std::string error;
  PlatformOptions platformOptions;
  platformOptions.title = "Torvane render demo";
  platformOptions.offscreen = !options.shot.empty();
  auto platform = Platform::Open(platformOptions, &error);
  if (!platform) {
    fmt::print(stderr, "{}\n", error);
    return 1;
  }
  auto renderer = Renderer::Create(&error);
  if (!renderer) {
    fmt::print(stderr, "{}\n", error);
    return 1;
  }
  renderer->SetQuality(options.quality);

  // One box mesh serves the pieces and the lamp: the matrix of each draw item scales it to size
  // and its property block tints it.
  MeshHandle box = renderer->CreateMesh(MakeBoxMesh({1, 1, 1}));
  MeshHandle floor = renderer->CreateMesh(MakeFloorMesh(80, 16, {0.36f, 0.38f, 0.40f}, {0.32f, 0.34f, 0.37f}));
  MaterialHandle lit = renderer->CreateMaterial(Material{});

  struct Piece {
    Vec3 position, size;
    float turn;
    Color color;
  };
  // Each y is half the height beside it, 0.75 for the box 1.5 tall, so that the boxes stand on the
  // floor. Keep the two in step when changing a size.
  const Piece pieces[] = {
      {{0, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, 20, {0.95f, 0.50f, 0.15f}},        // orange
      {{-2.6f, 0.5f, 2.5f}, {1, 1, 1}, -15, {0.92f, 0.92f, 0.90f}},          // white
      {{2.4f, 1.0f, 3.5f}, {1, 2, 1}, 40, {0.45f, 0.70f, 0.25f}},            // green
      {{-1.5f, 0.4f, -2.0f}, {0.8f, 0.8f, 0.8f}, 5, {0.95f, 0.78f, 0.2f}},   // gold
      {{3.0f, 0.6f, -1.0f}, {1.2f, 1.2f, 1.2f}, 60, {0.35f, 0.38f, 0.45f}},  // steel
      {{-4.0f, 1.5f, 12.0f}, {2, 3, 2}, 10, {0.8f, 0.2f, 0.6f}},             // magenta, in the fog
      {{5.0f, 1.5f, 22.0f}, {3, 3, 3}, 30, {0.9f, 0.2f, 0.2f}},              // red, far
  };
  // Sized once, before the loop, because the draw items keep pointers into it and growing it later
  // would leave them dangling. Seven pieces and the lamp make eight blocks; the lamp takes the
  // last one.
  std::vector<PropertyBlock> blocks(std::size(pieces) + 1);
  std::vector<DrawItem> items;
  items.push_back({floor, lit, Mat4(1)});
  for (size_t i = 0; i < std::size(pieces); ++i) {
    const Piece& p = pieces[i];
    blocks[i].SetColor("Tint", p.color);
    DrawItem item{box, lit, math::TRS(p.position, math::Euler(0, p.turn, 0), p.size)};
    item.properties = &blocks[i];
    items.push_back(item);
  }

  // A cyan lamp that glows, for the bloom.
  blocks.back().SetColor("Tint", {0.3f, 0.9f, 1.0f});
  blocks.back().SetColor("Emission", {0.1f, 0.8f, 1.2f});
  DrawItem lamp{box, lit, math::TRS({1.4f, 0.25f, -3.2f}, math::Euler(0, 15, 0), {0.5f, 0.5f, 0.5f})};
  lamp.properties = &blocks.back();
  items.push_back(lamp);

  Camera camera;
  camera.bloom.enabled = true;
  camera.position = {0, 6.5f, -9.5f};
  camera.rotation = math::Euler(30, 0, 0);
  camera.fieldOfView = 50;
  camera.clearColor = {0.55f, 0.62f, 0.72f, 1};
  Environment environment;
  environment.fog = FogMode::Linear;
  // The camera stands at z -9.5, so the magenta box at z 12 is some 21 units off and about 0.3 of
  // the way from fogStart to fogEnd; the red one at z 22 is more than half way.
  environment.fogStart = 12;
  environment.fogEnd = 45;
  // The same colour as the background, so that distant parts fade into it without an edge.
  environment.fogColor = camera.clearColor;

  std::vector<PlatformEvent> events;
  // A quit event or the escape key ends the loop only after the current frame has been drawn.
  for (bool running = true; running;) {
    platform->PollEvents(events);
    for (const PlatformEvent& e : events)
      if (e.type == EventType::Quit || (e.type == EventType::KeyDown && e.key == "escape")) running = false;
    renderer->BeginFrame(platform->DrawableSize());
    renderer->Render(camera, environment, items);
    // With a shot to take, the first pass is the only one: the picture is saved and the counts are
    // read after Render, and main returns before EndFrame and SwapBuffers.
    if (!options.shot.empty()) {
      if (!platform->SaveScreenshot(options.shot, &error)) {
        fmt::print(stderr, "{}\n", error);
        return 1;
      }
      const RenderStats& stats = renderer->Stats();
      fmt::print("{}: {} draw calls ({} for shadows), {} triangles\n", options.shot, stats.drawCalls,
                 stats.shadowDrawCalls, stats.triangles);
      return 0;
    }
    renderer->EndFrame();
    platform->SwapBuffers();
  }
  return 0;
}
