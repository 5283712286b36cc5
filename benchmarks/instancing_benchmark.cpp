// 500 copies of one model, each with its own tint, drawn offscreen at the game's
// portrait size: the frame must stay a handful of draw calls. Prints the draw calls,
// triangles and a hash of the last picture, so that two runs can be compared.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;

constexpr int kCopies = 500;
// 500 copies make 25 rows of 20.
constexpr int kGrid = 20;         // copies in a row
constexpr float kSpacing = 1.7f;  // metres between copies

// A crowd enemy's weight in triangles: a few boxes in one mesh.
MeshData MakeCrowdModel() {
  // Joins ten boxes into one mesh, so that a whole figure can be drawn as a single item with a
  // single material. The boxes' colours are kept per vertex.
  MeshData model;
  auto add = [&](Vec3 size, Vec3 offset, Color color) {
    MeshData part = MakeBoxMesh(size, color);
    // Must be read before this part's positions are appended, because it is the index of the
    // part's first vertex in the joined mesh.
    uint32_t base = uint32_t(model.positions.size());
    for (Vec3& p : part.positions) model.positions.push_back(p + offset);
    model.normals.insert(model.normals.end(), part.normals.begin(), part.normals.end());
    model.colors.insert(model.colors.end(), part.colors.begin(), part.colors.end());
    model.emission.insert(model.emission.end(), part.emission.begin(), part.emission.end());
    // A part's indices count from its own first vertex: with 24 vertices already in the model,
    // index 3 becomes 27.
    for (uint32_t i : part.indices) model.indices.push_back(base + i);
  };
  add({0.9f, 0.7f, 0.6f}, {0, 1.1f, 0}, {0.8f, 0.8f, 0.8f});       // body
  add({0.5f, 0.4f, 0.4f}, {0, 1.65f, 0.05f}, {0.9f, 0.9f, 0.9f});  // head
  // The side's sign mirrors each limb and eye across x = 0.
  for (float side : {-1.0f, 1.0f}) {
    add({0.22f, 0.7f, 0.25f}, {side * 0.25f, 0.4f, 0}, {0.5f, 0.5f, 0.55f});       // legs
    add({0.18f, 0.6f, 0.2f}, {side * 0.58f, 1.1f, 0}, {0.6f, 0.6f, 0.6f});         // arms
    add({0.1f, 0.1f, 0.3f}, {side * 0.58f, 0.85f, 0.2f}, {0.3f, 0.3f, 0.3f});      // guns
    add({0.12f, 0.08f, 0.05f}, {side * 0.12f, 1.7f, -0.22f}, {1.0f, 0.3f, 0.2f});  // eyes
  }
  return model;
}

// Members are destroyed in reverse order, so the renderer goes before the platform it was created
// after. The items hold plain pointers into blocks, which must therefore keep its size and outlive
// their use.
struct Scene {
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Renderer> renderer;
  std::vector<PropertyBlock> blocks;
  std::vector<DrawItem> items;
  Camera camera;
  Environment environment;
};

// Opens the platform before creating the renderer and returns false with the reason in error if
// either fails; the scene is then only partly filled.
bool MakeScene(Scene& scene, std::string& error) {
  PlatformOptions options;
  options.offscreen = true;
  options.offscreenSize = {600, 960};
  scene.platform = Platform::Open(options, &error);
  if (!scene.platform) return false;
  scene.renderer = Renderer::Create(&error);
  if (!scene.renderer) return false;
  MeshHandle model = scene.renderer->CreateMesh(MakeCrowdModel(), &error);
  MeshHandle floor = scene.renderer->CreateMesh(MakeFloorMesh(80, 8, {0.35f, 0.37f, 0.4f}, {0.3f, 0.32f, 0.36f}));
  MaterialHandle material = scene.renderer->CreateMaterial(Material{});
  // Sized in full before any address is taken. Growing the vector inside the loop could move the
  // blocks and leave earlier items pointing at freed memory.
  scene.blocks.resize(kCopies);
  scene.items.push_back({floor, material, math::TRS({0, 0, 20}, math::Identity(), Vec3(1))});
  for (int i = 0; i < kCopies; ++i) {
    int x = i % kGrid, z = i / kGrid;
    float hue = float(i) / float(kCopies);
    // No two copies share a tint, since hue rises with i. Copy 250 has hue 0.5 and x = 10, which
    // gives red 0.7, green 0.7 and blue 0.3.
    scene.blocks[size_t(i)].SetColor("Tint", {0.4f + 0.6f * hue, 1.0f - 0.6f * hue, 0.3f + 0.4f * float(x % 2), 1});
    // Columns run from x = -17 to 15.3 and rows from z = 0 to 40.8. Copy 21 is column 1 of row 1,
    // at x = -15.3, z = 1.7.
    DrawItem item{model, material,
                  math::TRS({(float(x) - kGrid / 2.0f) * kSpacing, 0, float(z) * kSpacing},
                            math::Euler(0, float(i) * 37, 0), Vec3(1))};
    item.properties = &scene.blocks[size_t(i)];
    scene.items.push_back(item);
  }
  scene.camera.position = {0, 42, -17};
  scene.camera.rotation = math::Euler(55, 0, 0);
  scene.camera.farPlane = 200;
  scene.environment.fog = FogMode::Linear;
  scene.environment.fogStart = 25;
  scene.environment.fogEnd = 90;
  return true;
}

// Each byte is mixed in before the multiplication, so the same bytes in another order give another
// hash.
uint64_t HashPixels(const std::vector<uint8_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : pixels) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Sets the scene up once, times only the drawing of frames, and reads the statistics and the whole
// picture after the loop, so hashing costs no measured time.
void RunFrames(benchmark::State& state, bool post) {
  Scene scene;
  std::string error;
  if (!MakeScene(scene, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  scene.renderer->SetQuality(RenderQuality(state.range(0)));
  if (post) {
    // Every effect a camera can have, with a neutral colour lookup.
    constexpr int kSlices = 16;
    // The table is 256 by 16 texels: 16 blue slices side by side, red running across each and
    // green down the rows. Each texel holds its own coordinates as a colour, which is why the
    // lookup changes nothing. Red 1, green 2, blue 3 lands at column 49 of row 2 and holds 17, 34,
    // 51, with alpha 255.
    std::vector<uint8_t> lookup;
    for (int g = 0; g < kSlices; ++g)
      for (int b = 0; b < kSlices; ++b)
        for (int r = 0; r < kSlices; ++r)
          for (int v : {r, g, b, kSlices - 1}) lookup.push_back(uint8_t(v * 255 / (kSlices - 1)));
    Camera& c = scene.camera;
    c.bloom.enabled = true;
    c.colorLookup = {true, scene.renderer->CreateTexture({kSlices * kSlices, kSlices}, lookup), 1};
    c.vignette = {true, Color::Black(), {0.5f, 0.5f}, 0.3f, 0.4f};
    c.chromaticAberration = {true, 0.3f};
  }
  IVec2 size = scene.platform->DrawableSize();
  for (auto _ : state) {
    scene.renderer->BeginFrame(size);
    scene.renderer->Render(scene.camera, scene.environment, scene.items);
    // Reading one pixel waits for the frame to be finished.
    benchmark::DoNotOptimize(scene.renderer->ReadPixels({0, 0, 1, 1}));
    scene.renderer->EndFrame();
  }
  const RenderStats& stats = scene.renderer->Stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["shadow_draw_calls"] = stats.shadowDrawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["triangles"] = double(stats.triangles);
  // A picture is saved only when the variable is set, and outside the timed loop.
  if (const char* shot = std::getenv("TORVANE_BENCHMARK_SHOT")) scene.platform->SaveScreenshot(shot);
  std::string label = fmt::format("hash {:016x}", HashPixels(scene.renderer->ReadPixels({0, 0, size.x, size.y})));
  state.SetLabel(label);
}

void BM_InstancedTintedCopies(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_InstancedTintedCopies)->ArgName("quality")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// The same with bloom, chromatic aberration, colour lookup and vignette on (Low drops them).
void BM_InstancedTintedCopiesWithPostEffects(benchmark::State& state) { RunFrames(state, true); }
// The same three quality levels as above, so the runs can be compared level by level.
BENCHMARK(BM_InstancedTintedCopiesWithPostEffects)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
