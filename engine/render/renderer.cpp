/*
 * Draws cameras with OpenGL ES 3: Render gathers the visible items, sorts them into instanced
 * batches, draws them into an off-screen scene texture and composites that into the window or a
 * target. Nearly everything lives in one State, whose `visible`, `batches` and `instances` lists
 * are scratch space shared by the shadow map and the queue draws, so each overwrites the last
 * one's. A frame is BeginFrame, then Render for each camera with a base before its overlays, then
 * EndFrame. Passes reach the same State through PassContext while Render runs.
 */
#include "engine/render/renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>

#include "engine/base/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/post_shaders.h"
#include "engine/render/scene_shaders.h"
#include "engine/render/slot_pool.h"

namespace engine {
namespace {

// Shadow map sides by quality (Low has none), in texels.
constexpr int kShadowSizeMedium = 1024;
constexpr int kShadowSizeHigh = 2048;
// How far behind the shadowed sphere (towards the light) casters still count, metres.
constexpr float kCasterReach = 60.0f;
// Receivers look up the shadow this many texels along their normal, against acne.
constexpr float kNormalOffsetTexels = 1.5f;
// Bloom works on a picture this many times smaller each way.
constexpr int kBloomDownscale = 4;

// One vertex as it lies in the vertex buffer. UpdateMesh gives GL the offset of each field, so a
// field added or moved here must be matched there.
struct Vertex {
  float position[3];
  float normal[3];
  uint8_t color[4];
  float emission;
  float part;  // baked animation
};
// 12 + 12 + 4 + 4 + 4 bytes, with no padding between the fields.
static_assert(sizeof(Vertex) == 36);

// What one drawn copy carries to the shaders.
struct Instance {
  // The columns of the object's matrix. A vertex attribute holds at most four floats, so BindBatch
  // spreads them over four neighbouring locations.
  Vec4 model[4];
  Vec4 color;     // material colour times tint
  Vec4 rim;       // rgb, intensity
  Vec4 emission;  // rgb, dissolve
  Vec4 params;    // receive shadows, loop
  Vec4 baked;     // start frame, end frame, start time, frame rate
};
// Nine Vec4s of 16 bytes. The size is also the stride of the instance buffer and the unit of a
// batch's offset.
static_assert(sizeof(Instance) == 144);

// A mesh on the GPU. The vertex array remembers the index buffer and the vertex layout, while its
// instance attributes are pointed anew for each batch. `indexType` follows the vertex count of the
// last upload.
struct MeshGpu {
  GLuint vao = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;
  Bounds bounds;
};

// One built variant of the scene shader with its uniform locations. A uniform the variant does not
// use stays at -1, which GL ignores when it is set, so the code that sets them needs no test for
// each variant.
struct Program {
  GLuint id = 0;
  GLint viewProjection = -1, shadowMatrix = -1, shadowNormalOffset = -1, cameraPosition = -1, toLight = -1,
        lightColor = -1, ambientSky = -1, ambientEquator = -1, ambientGround = -1, fogColor = -1, fog = -1,
        shadowStrength = -1, shadowTexel = -1, shadowMap = -1, bakedFrames = -1, time = -1, cloudTexture = -1,
        cloud = -1, cloudShadow = -1;
};

// A texture and, where it can be drawn into, its frame buffer. Baked frames have a `framebuffer`
// of 0, and Render and Blit turn them away as a destination. A `depth` of 0 makes BindForScene
// switch the depth test off.
struct TextureGpu {
  GLuint texture = 0, framebuffer = 0, depth = 0;
  IVec2 size{0};
  TargetFilter filter = TargetFilter::Linear;
  bool internal = false;  // the renderer's own (scene targets, temporaries): never destroyed from outside
  bool inUse = false;     // temporaries: taken by the camera drawing now
};

// A program of the copies and of the composite, with what they are told.
struct PostProgram {
  GLuint id = 0;
  // GetPostProgram asks for both groups of locations in each program; the names a shader lacks
  // come back as -1, and setting those does nothing.
  GLint source = -1, color = -1, sourceTexel = -1, offset = -1, center = -1, radius = -1, aspect = -1;
  GLint scene = -1, bloom = -1, lookup = -1, targetSize = -1, rect = -1, intensity = -1, bloomTint = -1, chromatic = -1,
        lookupParams = -1, vignetteColor = -1, vignette = -1;
};

// Composite variants by what a camera has on.
enum PostBits { kPostBloom = 1, kPostChromatic = 2, kPostLookup = 4, kPostVignette = 8 };

// One item that survived culling, with what sorting and batching need.
struct Visible {
  // These point into the caller's items, the immediate draws and the slot pools, so all of them
  // must stay in place until the camera is done.
  const DrawItem* item;
  const PropertyBlock* block;
  const MeshGpu* mesh;
  const Material* material;
  uint32_t meshSlot;
  uint32_t materialSlot;
  float depth;     // along the camera's forward
  uint32_t order;  // position in the submitted list, the last tie-break
  int queue;       // the item's own, else its material's
};

// The mesh's box moved into the world, as a centre and half sizes.
void WorldBox(const Bounds& local, const Mat4& transform, Vec3& center, Vec3& extents) {
  center = Vec3(transform * Vec4(local.Center(), 1));
  Vec3 e = local.Extents();
  // Only rotation and scale matter for the half sizes, so the translation is dropped.
  glm::mat3 a(transform);
  // Absolute values add up the reach of each local axis, which gives the smallest world-aligned
  // box around the turned one. Half sizes of (1, 0, 0) turned 45 degrees about Y become about
  // (0.71, 0, 0.71).
  extents = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
}

// A texture of fixed size, filtered linearly and clamped at its edges; a depth texture
// made for comparison is read as a shadow map.
GLuint MakeTexture(GLenum format, IVec2 size, bool compareDepth = false) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Storage made this way cannot be resized, which is why the scene targets, the shadow map and
  // the bloom pictures are made anew when their size changes.
  glTexStorage2D(GL_TEXTURE_2D, 1, format, size.x, size.y);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns how much of the tested depth passes rather than the depth
  // itself. GL_LEQUAL counts a receiver as lit when it is no farther from the light than the
  // stored caster.
  if (compareDepth) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  return texture;
}

// Leaves the texture bound to the active unit.
void SetFilter(GLuint texture, TargetFilter filter) {
  GLint f = filter == TargetFilter::Point ? GL_NEAREST : GL_LINEAR;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

// Adding a half rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to
// 255.
uint8_t ToByte(float v) { return uint8_t(math::Clamp01(v) * 255.0f + 0.5f); }

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Checks what the upload and the draw rely on before a buffer is touched, so a refused update
// leaves the mesh's contents as they were. Colours, emission and parts may be empty, and
// UpdateMesh then fills in white or 0; any other length must match the positions.
bool Validate(const MeshData& data, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  size_t n = data.positions.size();
  if (n == 0 || data.indices.empty()) return fail("The mesh has no triangles");
  if (data.indices.size() % 3 != 0) return fail("The mesh's index count is not a multiple of 3");
  if (data.normals.size() != n) return fail("The mesh needs one normal for each position");
  if (!data.colors.empty() && data.colors.size() != n) return fail("The mesh has a colour count unlike its positions");
  if (!data.emission.empty() && data.emission.size() != n)
    return fail("The mesh has an emission count unlike its positions");
  if (!data.parts.empty() && data.parts.size() != n) return fail("The mesh has a part count unlike its positions");
  // The GPU would fetch a vertex past the end of the buffer for such an index.
  for (uint32_t index : data.indices)
    if (index >= n) return fail(fmt::format("The mesh's index {} points past its {} vertices", index, n));
  return true;
}

}  // namespace

// What the renderer owns on the GPU, and the lists it reuses from camera to camera. Resources
// refer to each other by handle and are looked up on use with a test for null, since any of them
// may have been destroyed in between.
struct Renderer::State {
  SlotPool<MeshGpu, MeshHandle> meshes;
  SlotPool<Material, MaterialHandle> materials;
  RenderQuality quality = RenderQuality::High;
  IVec2 drawable{1, 1};
  RenderStats stats;

  std::map<int, Program> programs;  // by variant key
  // Variants that failed to build. They are reported once and not compiled again on each draw.
  std::map<int, bool> brokenPrograms;
  GLuint shadowProgram = 0;
  GLint shadowViewProjection = -1;

  GLuint instanceBuffer = 0;
  std::vector<Instance> instances;
  std::vector<Visible> visible;
  struct Batch {
    // Points into `visible`, so the batches are good only until that list is filled again.
    const Visible* first;
    uint32_t count;
    uint32_t offset;  // first instance in the buffer
  };
  std::vector<Batch> batches;

  SlotPool<TextureGpu, TextureHandle> textures;
  // By destination (the window's is the empty handle's), so that each keeps its stack.
  std::map<std::pair<uint32_t, uint32_t>, TextureHandle> sceneTargets;
  std::vector<TextureHandle> temporaries;  // kept from camera to camera
  // The scene target the present camera draws into.
  GLuint sceneFramebuffer = 0, sceneColor = 0;
  IVec2 sceneSize{0, 0};
  TextureHandle sceneHandle;

  std::vector<std::shared_ptr<RenderPass>> passes;
  // Found by a linear search on the name; setting a name again changes its entry in place.
  std::vector<std::pair<std::string, Vec4>> globals;
  std::vector<std::pair<std::string, TextureHandle>> globalTextures;
  float shaderTime = 0;
  uint32_t sceneLayers = 0xFFFFFFFFu;

  // The camera drawing now, for the passes.
  struct CameraFrame {
    Camera camera;
    Environment environment;
    CameraMatrices matrices;
    // The camera's viewport in pixels of the scene target: x, y, width, height.
    glm::ivec4 rect{0};
    bool overlay = false;
    bool shadows = false;
    bool clouds = false;
    // 0 without shadows, else the count from ShadowTaps. It is part of the shader variant's key.
    int taps = 0;
    Mat4 shadowMatrix{1};
    float normalOffset = 0;
    TextureHandle target;  // of DrawRenderers and Clear
    // Taken this camera: the first `temporaryCount`, kept with their names' storage so
    // that a warm frame allocates nothing.
    std::vector<std::pair<std::string, TextureHandle>> temporaries;
    size_t temporaryCount = 0;
    // Assigning into a leftover entry reuses its string's storage. The list grows only when a
    // camera takes more temporaries than any camera before it.
    void Took(std::string_view name, TextureHandle handle) {
      if (temporaryCount == temporaries.size()) temporaries.emplace_back();
      temporaries[temporaryCount].first.assign(name);
      temporaries[temporaryCount].second = handle;
      ++temporaryCount;
    }
  } frame;
  std::vector<Visible> cameraVisible;  // what the camera sees, before any filter
  std::vector<RenderPass*> activePasses;
  // The base camera of a destination's stack this frame: overlays draw into its scene
  // target.
  struct Stack {
    bool valid = false;
    Camera base;
    TextureHandle scene, destination;
    IVec2 size{0};
    glm::ivec4 rect{0};
  };
  std::vector<Stack> stacks;
  // Finds the destination's record or adds one, the empty handle standing for the window. Adding
  // can move the others, so a reference must not be kept across a call for a new destination.
  Stack& StackOf(TextureHandle destination) {
    for (Stack& stack : stacks)
      if (stack.destination == destination) return stack;
    stacks.push_back({});
    stacks.back().destination = destination;
    return stacks.back();
  }

  std::map<int, PostProgram> copyPrograms;       // by shader kind
  std::map<int, PostProgram> compositePrograms;  // by PostBits
  std::map<int, bool> brokenPost;
  GLuint shadowBakedProgram = 0;
  GLint shadowBakedViewProjection = -1, shadowBakedFrames = -1, shadowBakedTime = -1;
  GLuint shadowFramebuffer = 0, shadowTexture = 0;
  int shadowSize = 0;

  std::vector<DrawItem> immediate;
  std::vector<PropertyBlock> immediateBlocks;  // parallel to `immediate`

  // Bloom: its passes, and two pictures of a quarter size to blur between.
  struct Bloom {
    GLuint extract = 0, blur = 0, composite = 0;
    GLint extractSource = -1, extractTexel = -1, extractKnee = -1, blurSource = -1, blurStep = -1, compositeScene = -1,
          compositeBloom = -1, compositeSize = -1, compositeIntensity = -1;
    GLuint framebuffers[2] = {0, 0};
    GLuint textures[2] = {0, 0};
    IVec2 size{0, 0};
    // Set when the programs do not build or the targets cannot be made. Nothing resets it, so
    // bloom then stays off for the renderer's life.
    bool broken = false;
  } bloom;
  GLuint emptyVertexArray = 0;  // full-screen passes make their triangle from the vertex number

  // Needs the GL context to be current still. Scene targets and temporaries are entries of
  // `textures`, so they are released there and their handle lists need nothing more.
  ~State() {
    meshes.ForEach([](MeshGpu& m) { Release(m); });
    for (auto& [key, program] : programs) glDeleteProgram(program.id);
    if (shadowProgram) glDeleteProgram(shadowProgram);
    if (shadowBakedProgram) glDeleteProgram(shadowBakedProgram);
    textures.ForEach([](TextureGpu& t) { ReleaseTexture(t); });
    for (auto* map : {&copyPrograms, &compositePrograms})
      for (auto& [key, program] : *map) glDeleteProgram(program.id);
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    ReleaseShadowMap();
    ReleaseBloomTargets();
    for (GLuint program : {bloom.extract, bloom.blur, bloom.composite})
      if (program) glDeleteProgram(program);
    if (emptyVertexArray) glDeleteVertexArrays(1, &emptyVertexArray);
  }

  static void Release(MeshGpu& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
    m = {};
  }

  static void ReleaseTexture(TextureGpu& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.texture) glDeleteTextures(1, &t.texture);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
  }

  // A texture with a frame buffer around it; with `depth`, a depth buffer too.
  TextureHandle MakeTarget(IVec2 size, bool depth, TargetFilter filter, bool internal) {
    // On failure what was made is freed and an empty handle comes back, so callers test the
    // handle.
    TextureGpu t;
    t.size = size;
    t.filter = filter;
    t.internal = internal;
    t.texture = MakeTexture(GL_RGBA8, size);
    SetFilter(t.texture, filter);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    if (depth) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
      // New storage holds undefined pixels. A scissor left on by an earlier draw would confine the
      // clear to its rectangle.
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    }
    // The window is bound now, not what was bound before, so drawing must bind its target after
    // asking for a new one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      LogError("A target of {} x {} cannot be made", size.x, size.y);
      ReleaseTexture(t);
      return {};
    }
    return textures.Add(t);
  }

  // The scene is drawn into a texture of its target's size, so that passes and effects
  // can read it before it reaches the target.
  bool EnsureSceneTarget(TextureHandle destination, IVec2 size) {
    // A new destination gets an empty handle here, which leads to a new target below. The
    // generation is part of the key, so a texture that reuses a destroyed one's slot does not
    // inherit its scene target.
    TextureHandle& handle = sceneTargets[{destination.slot, destination.generation}];
    // A window that goes from 800 x 600 to 1024 x 768 drops its old scene target here and gets a
    // new one below.
    if (const TextureGpu* t = textures.Get(handle); t && t->size != size) {
      if (auto taken = textures.Remove(handle)) ReleaseTexture(*taken);
    }
    if (!textures.Get(handle)) handle = MakeTarget(size, true, TargetFilter::Linear, true);
    const TextureGpu* t = textures.Get(handle);
    if (!t) return false;
    UseSceneTarget(handle);
    return true;
  }

  // Copies the target's names and size to the fields that the shadow, bloom and composite steps
  // read. The handle must be alive: EnsureSceneTarget and Render both test it first.
  void UseSceneTarget(TextureHandle handle) {
    const TextureGpu& t = *textures.Get(handle);
    sceneHandle = handle;
    sceneFramebuffer = t.framebuffer;
    sceneColor = t.texture;
    sceneSize = t.size;
  }

  void ReleaseShadowMap() {
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowFramebuffer = shadowTexture = 0;
    shadowSize = 0;
  }

  // Keeps the present map while its size fits, so it is made anew only when the quality moves
  // between Medium and High.
  bool EnsureShadowMap(int size) {
    if (shadowFramebuffer && shadowSize == size) return true;
    ReleaseShadowMap();
    shadowTexture = MakeTexture(GL_DEPTH_COMPONENT24, IVec2(size), true);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    GLenum none = GL_NONE;
    // The frame buffer has a depth attachment and no colour, so drawing and reading of colour are
    // both switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      LogError("The shadow map of {} texels cannot be made", size);
      ReleaseShadowMap();
      return false;
    }
    shadowSize = size;
    return true;
  }

  // Packs the choices into decimal places: fog in the ones, taps in the tens, transparency in the
  // hundreds, the kind in the thousands, clouds above. Kind 2, transparent, 4 taps, fog 1 and
  // clouds gives 100000 + 2000 + 100 + 40 + 1 = 102141. Keys stay distinct while fog and taps are
  // below 10 and the kind below 100.
  static int VariantKey(ShaderKind kind, bool transparent, int shadowTaps, FogMode fog, bool clouds) {
    return (clouds ? 100000 : 0) + int(kind) * 1000 + (transparent ? 100 : 0) + shadowTaps * 10 + int(fog);
  }

  // Returns the cached variant or builds it, so the first draw of a new combination pays for a
  // compile. Null means it does not build, and DrawQueues then skips the batch. The map keeps its
  // elements in place, so a returned pointer stays good while further variants are added.
  const Program* GetProgram(ShaderKind kind, bool transparent, int shadowTaps, FogMode fog, bool clouds = false) {
    // An unlit surface takes no cloud shadow either.
    clouds = clouds && kind != ShaderKind::Unlit;
    int key = VariantKey(kind, transparent, shadowTaps, fog, clouds);
    if (auto it = programs.find(key); it != programs.end()) return &it->second;
    if (brokenPrograms.count(key)) return nullptr;
    std::string error;
    Program p;
    p.id = BuildVariant(kind, transparent, shadowTaps, fog, &error, clouds);
    if (!p.id) {
      LogError("The scene shader does not build: {}", error);
      brokenPrograms[key] = true;
      return nullptr;
    }
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProjection = at("uViewProjection");
    p.shadowMatrix = at("uShadowMatrix");
    p.shadowNormalOffset = at("uShadowNormalOffset");
    p.cameraPosition = at("uCameraPosition");
    p.toLight = at("uToLight");
    p.lightColor = at("uLightColor");
    p.ambientSky = at("uAmbientSky");
    p.ambientEquator = at("uAmbientEquator");
    p.ambientGround = at("uAmbientGround");
    p.fogColor = at("uFogColor");
    p.fog = at("uFog");
    p.shadowStrength = at("uShadowStrength");
    p.shadowTexel = at("uShadowTexel");
    p.shadowMap = at("uShadowMap");
    p.bakedFrames = at("uBakedFrames");
    p.time = at("uTime");
    p.cloudTexture = at("uCloudTexture");
    p.cloud = at("uCloud");
    p.cloudShadow = at("uCloudShadow");
    return &programs.emplace(key, p).first->second;
  }

  // Turns the choices into preprocessor lines over one shared source. An opaque Lit surface with 4
  // taps gets GLOW_RANGE, LIT, SHADOW_TAPS 4 and the number of its fog mode. Returns 0 on failure,
  // with the reason in `error`.
  static GLuint BuildVariant(ShaderKind kind, bool transparent, int shadowTaps, FogMode fog, std::string* error,
                             bool clouds = false) {
    // The fixed decimal keeps the point in the text, as 4.0. A bare 4 would be an int in GLSL ES,
    // which does not convert it to float by itself.
    std::string defines = fmt::format("#define GLOW_RANGE {:.1f}\n", shaders::kGlowRange);
    if (clouds) defines += "#define CLOUDS 1\n";
    if (transparent) defines += "#define TRANSPARENT 1\n";
    if (kind == ShaderKind::Lit) defines += "#define LIT 1\n";
    if (kind == ShaderKind::Dissolve) defines += "#define DISSOLVE 1\n";
    // Baked surfaces are lit as well; BAKED only adds the animation.
    if (kind == ShaderKind::Baked) defines += "#define LIT 1\n#define BAKED 1\n";
    // An unlit surface takes no shadow, and needs no lookup.
    int taps = kind == ShaderKind::Unlit ? 0 : shadowTaps;
    defines += fmt::format("#define SHADOW_TAPS {}\n#define FOG_MODE {}\n", taps, int(fog));
    std::string vertex = std::string(shaders::kVertexInputs) + std::string(shaders::kSceneVertex);
    return gl::BuildProgram(vertex, shaders::kSceneFragment, defines, error);
  }

  // Merges the item, its property block and its material into what the shaders read for one copy.
  // A value set in the block replaces the material's, and the tint then multiplies the colour: a
  // material colour of (1, 0, 0, 1) under a block tint of (0.5, 0.5, 0.5, 1) gives (0.5, 0, 0, 1).
  // The loop and the four baked values have no material field to fall back on and read 0.
  Instance Resolve(const Visible& v) const {
    const Material& m = *v.material;
    const PropertyBlock* b = v.block;
    auto pick = [&](BlockProperty p, Vec4 fallback) { return b && b->Has(p) ? b->Get(p) : fallback; };
    Instance inst;
    for (int c = 0; c < 4; ++c) inst.model[c] = v.item->transform[c];
    inst.color = pick(BlockProperty::Color, m.color.ToVec4()) * pick(BlockProperty::Tint, m.tint.ToVec4());
    Vec4 rimColor = pick(BlockProperty::RimColor, m.rimColor.ToVec4());
    // Single numbers travel in x, where SetFloat puts them.
    float rimIntensity = pick(BlockProperty::RimIntensity, Vec4(m.rimIntensity)).x;
    inst.rim = Vec4(Vec3(rimColor), rimIntensity);
    Vec4 emission = pick(BlockProperty::Emission, m.emission.ToVec4());
    float dissolve = pick(BlockProperty::Dissolve, Vec4(m.dissolve)).x;
    inst.emission = Vec4(Vec3(emission), dissolve);
    float loop = pick(BlockProperty::Loop, Vec4(0)).x;
    inst.params = Vec4(v.item->receiveShadows ? 1.0f : 0.0f, loop, 0, 0);
    inst.baked = Vec4(pick(BlockProperty::StartFrame, Vec4(0)).x, pick(BlockProperty::EndFrame, Vec4(0)).x,
                      pick(BlockProperty::StartTime, Vec4(0)).x, pick(BlockProperty::FrameRate, Vec4(0)).x);
    return inst;
  }

  // Gathers what passes the mask and the frustum, from the items and the immediate draws.
  template <class Accept>
  void Gather(std::span<const DrawItem> items, const Frustum& frustum, Vec3 eye, Vec3 forward, Accept&& accept) {
    visible.clear();
    uint32_t order = 0;
    auto consider = [&](const DrawItem& item, const PropertyBlock* block) {
      // Counted before any test, so the number is the item's place in the submitted list whatever
      // is dropped around it.
      uint32_t index = order++;
      const MeshGpu* mesh = meshes.Get(item.mesh);
      const Material* material = materials.Get(item.material);
      // Items with a destroyed mesh or material drop out quietly. The layer must be in range here
      // because the accept callbacks shift a mask by it.
      if (!mesh || !material || item.layer < 0 || item.layer >= kLayerCount) return;
      // Asked before the box test, so that what the mask or the caster rules leave out is not
      // counted as culled.
      if (!accept(item, *material, block)) return;
      Vec3 center, extents;
      WorldBox(mesh->bounds, item.transform, center, extents);
      if (frustum.Outside(center, extents)) {
        ++stats.culled;
        return;
      }
      // The depth is measured along the view direction, not as a distance: from an eye at the
      // origin looking along +Z, a centre at (5, 0, 10) has depth 10. An item's own queue counts
      // from 0 up; a negative one takes the material's.
      visible.push_back({&item, block, mesh, material, item.mesh.slot, item.material.slot,
                         glm::dot(center - eye, forward), index, item.queue >= 0 ? item.queue : material->queue});
    };
    for (const DrawItem& item : items) consider(item, item.properties);
    // DrawMeshNow has cleared the property pointer of these items, so the block comes from the
    // parallel list. They continue the numbering and so lose ties to the submitted items.
    for (size_t i = 0; i < immediate.size(); ++i)
      consider(immediate[i], immediateBlocks[i].Empty() ? nullptr : &immediateBlocks[i]);
  }

  // Sorts the visible items and cuts them into runs of one mesh and one material.
  void MakeBatches(bool forShadow) {
    // For the camera the order is queue, opaque before transparent, transparent from far to near
    // so that nearer ones blend over farther ones, then shader, material and mesh to bring equal
    // state together. For shadows only mesh and then material count. The submitted order settles
    // the remaining ties, which keeps the result the same each frame although std::sort is not
    // stable.
    std::sort(visible.begin(), visible.end(), [&](const Visible& a, const Visible& b) {
      if (!forShadow) {
        if (a.queue != b.queue) return a.queue < b.queue;
        bool transparent = a.material->IsTransparent();
        if (transparent != b.material->IsTransparent()) return !transparent;
        if (transparent && a.depth != b.depth) return a.depth > b.depth;  // far first
        if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
        if (a.materialSlot != b.materialSlot) return a.materialSlot < b.materialSlot;
      }
      if (a.meshSlot != b.meshSlot) return a.meshSlot < b.meshSlot;
      if (forShadow && a.materialSlot != b.materialSlot) return a.materialSlot < b.materialSlot;
      return a.order < b.order;
    });
    batches.clear();
    instances.clear();
    for (size_t i = 0; i < visible.size(); ++i) {
      const Visible& v = visible[i];
      // A baked surface moves its shadow too, by its own frames.
      bool anyMaterial = forShadow && v.material->shader != ShaderKind::Baked;
      bool joins = !batches.empty() && batches.back().first->meshSlot == v.meshSlot &&
                   (anyMaterial || batches.back().first->materialSlot == v.materialSlot);
      if (joins)
        ++batches.back().count;
      else
        batches.push_back({&v, 1, uint32_t(instances.size())});
      // Copies are stored in sorted order, so each batch is one unbroken run. Batches of 3 and 2
      // copies start at 0 and 3, and BindBatch turns that 3 into byte 3 x 144 = 432.
      instances.push_back(Resolve(v));
    }
  }

  // Runs after MakeBatches and before the first BindBatch. It replaces the buffer's whole
  // contents, so the driver can give it new storage while earlier draws still read the old.
  void UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
  }

  // Points the mesh's instance attributes at one batch's run in the instance buffer.
  void BindBatch(const Batch& batch) {
    // ES 3.0 cannot start an instanced draw at a given instance, so the attribute pointers are
    // moved to the batch's first copy instead. They are kept in the mesh's vertex array, which is
    // why this is done for each batch, even when the mesh was drawn just before.
    glBindVertexArray(batch.first->mesh->vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this must come
    // before the pointers.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    auto offset = [&](size_t field) {
      return reinterpret_cast<const void*>(size_t(batch.offset) * sizeof(Instance) + field);
    };
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(GLuint(shaders::kInstanceModel + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            offset(offsetof(Instance, model) + size_t(c) * sizeof(Vec4)));
    glVertexAttribPointer(shaders::kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, color)));
    glVertexAttribPointer(shaders::kInstanceRim, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, rim)));
    glVertexAttribPointer(shaders::kInstanceEmission, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, emission)));
    glVertexAttribPointer(shaders::kInstanceParams, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, params)));
    glVertexAttribPointer(shaders::kInstanceBaked, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, baked)));
  }

  // BindBatch must have run for this batch. The null pointer means the start of the index buffer
  // that the vertex array remembers.
  void Draw(const Batch& batch) {
    const MeshGpu& mesh = *batch.first->mesh;
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr, GLsizei(batch.count));
    ++stats.drawCalls;
  }

  // One cascade: an orthographic box around the sphere that holds the camera's view
  // out to the shadow distance, snapped to whole texels so that shadows do not crawl.
  Mat4 ShadowViewProjection(const Camera& camera, const Environment& env, float& texelWorld) const {
    Vec3 toward = math::Normalize(env.light.direction);
    // lookAt needs a direction, so a light without one is taken to shine straight down.
    if (toward == Vec3(0)) toward = Vec3(0, -1, 0);
    Camera slice = camera;
    // Only the part of the view that takes shadows is covered, which gives the map's texels to
    // less ground. With near 0.3 and far 500, a shadow distance of 40 gives a far plane of 40, and
    // a distance of 0 gives 0.6, so the slice keeps some depth.
    slice.farPlane = std::min(camera.farPlane, std::max(env.light.shadowDistance, camera.nearPlane * 2));
    Mat4 inverse = glm::inverse(ComputeCameraMatrices(slice, sceneSize).viewProjection);
    std::array<Vec3, 8> corners;
    Vec3 center(0);
    for (int i = 0; i < 8; ++i) {
      // Takes the corners of the clip cube back into the world, the bits of i choosing the sides:
      // i = 5 is (1, -1, 1). Dividing by w undoes the perspective.
      Vec4 p = inverse * Vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
      corners[size_t(i)] = Vec3(p) / p.w;
      center += corners[size_t(i)] / 8.0f;
    }
    // A sphere's size follows from the shape of the view and not from where the camera looks, so
    // texels keep their size in the world while it turns. A tight box would change with each turn.
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, math::Distance(c, center));
    radius = std::max(radius, 0.01f);
    // With the light nearly vertical, Y would be parallel to the view direction and leave lookAt
    // no sideways axis.
    Vec3 up = std::fabs(toward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The view stands at the world's origin and not at the camera, so the grid that the centre
    // snaps to below stays put when the camera moves.
    Mat4 view = glm::lookAtLH(Vec3(0), toward, up);
    Vec3 c = Vec3(view * Vec4(center, 1));
    // A radius of 20 over 2048 texels gives 40 / 2048, about 0.02 to a texel.
    texelWorld = 2 * radius / float(shadowSize);
    // Moves the box in whole texels only: with texels of 0.02, a centre at 1.037 goes to 1.02.
    // Without this, shadow edges would shimmer as the camera glides.
    c.x = std::floor(c.x / texelWorld) * texelWorld;
    c.y = std::floor(c.y / texelWorld) * texelWorld;
    // The near plane is drawn back so that something tall between the light and the view still
    // lands in the map. A centre at depth 5 with radius 20 spans -75 to 25; an orthographic box
    // may begin behind its origin.
    Mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                      c.z - radius - kCasterReach, c.z + radius);
    return projection * view;
  }

  // Goes into the variant key, so Medium and High draw with different programs.
  int ShadowTaps() const { return quality == RenderQuality::High ? 4 : 1; }

  // Draws the casters' depth as the light sees it, and hands back the matrix and the normal offset
  // that the scene shaders look it up with. False leaves both as they were, and the camera then
  // draws without shadows. The scene target must be chosen first, since the view's shape is taken
  // from sceneSize.
  bool DrawShadows(const Camera& camera, const Environment& env, std::span<const DrawItem> items, Mat4& shadowMatrix,
                   float& normalOffset) {
    if (quality == RenderQuality::Low || !env.light.shadows || env.light.intensity <= 0) return false;
    if (!shadowProgram) return false;
    if (!EnsureShadowMap(quality == RenderQuality::High ? kShadowSizeHigh : kShadowSizeMedium)) return false;
    float texel = 0;
    Mat4 lightViewProjection = ShadowViewProjection(camera, env, texel);
    normalOffset = texel * kNormalOffsetTexels;
    int culledBefore = stats.culled;
    auto casts = [&](const DrawItem& item, const Material& m, const PropertyBlock* block) {
      // What this camera's mask hides casts no shadow in its picture either.
      if (!item.castShadows || !m.castShadows || m.IsTransparent() || !((camera.cullingMask >> item.layer) & 1u))
        return false;
      // What has dissolved away entirely leaves no shadow behind.
      float dissolve =
          block && block->Has(BlockProperty::Dissolve) ? block->Get(BlockProperty::Dissolve).x : m.dissolve;
      return m.shader != ShaderKind::Dissolve || dissolve < 1;
    };
    // The eye and the direction only fill in a depth, which the shadow sort does not read.
    Gather(items, Frustum::Of(lightViewProjection), Vec3(0), Vec3(0, 0, 1), casts);
    stats.culled = culledBefore;  // only the camera's culling counts
    MakeBatches(true);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear obeys the scissor test and the depth mask, so both are set before it; a transparent
    // draw may have left the mask off.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin pieces cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on steep slopes, so that rounding does
    // not make a surface shade itself.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
    UploadInstances();
    // The plain program is bound with its matrix at this point, and uniforms stay with their
    // program, so going back to it needs only glUseProgram.
    bool bakedBound = false;
    for (const Batch& batch : batches) {
      const Material& material = *batch.first->material;
      bool baked = material.shader == ShaderKind::Baked;
      // Create lets the renderer run without this program; baked casters are then left out of the
      // map.
      if (baked && !shadowBakedProgram) continue;
      if (baked != bakedBound) {
        glUseProgram(baked ? shadowBakedProgram : shadowProgram);
        bakedBound = baked;
        if (baked) {
          glUniformMatrix4fv(shadowBakedViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
          glUniform1f(shadowBakedTime, shaderTime);
          glUniform1i(shadowBakedFrames, 1);
        }
      }
      if (baked) BindBakedFrames(material);
      BindBatch(batch);
      Draw(batch);
      // Draw has counted the call in drawCalls already, so this number is a share of that one.
      ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Takes clip coordinates from -1..1 to the 0..1 of a texture and its depth. The scale acts
    // first: -1 gives -0.5 + 0.5 = 0, and 1 gives 1.
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    shadowMatrix = toTexture * lightViewProjection;
    return true;
  }

  // The scene's rectangle into the target as it is. Alpha there held the glow; the
  // target gets it opaque.
  void CopyToTarget(GLuint framebuffer, glm::ivec4 rect) {
    // The scissor bounds the clear further down, so what other cameras drew outside this rectangle
    // keeps its alpha.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(rect.x, rect.y, rect.x + rect.z, rect.y + rect.w, rect.x, rect.y, rect.x + rect.z,
                      rect.y + rect.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // With only alpha writable, the clear sets it to 1 and leaves the copied colours. The mask
    // must be opened again afterwards, or later draws would write no colour.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
  }

  void ReleaseBloomTargets() {
    // GL skips names of 0, so this may run before the targets were ever made.
    glDeleteFramebuffers(2, bloom.framebuffers);
    glDeleteTextures(2, bloom.textures);
    bloom.framebuffers[0] = bloom.framebuffers[1] = bloom.textures[0] = bloom.textures[1] = 0;
    bloom.size = {0, 0};
  }

  void EnsureEmptyVertexArray() {
    if (!emptyVertexArray) glGenVertexArrays(1, &emptyVertexArray);
  }

  // Makes the programs once and the two pictures whenever the scene's size asks for another size.
  // False means there is no bloom, and the caller goes on without it.
  bool EnsureBloom() {
    if (bloom.broken) return false;
    if (!bloom.extract) {
      std::string error;
      bloom.extract = gl::BuildProgram(shaders::kFullScreenVertex, shaders::kBloomExtractFragment, "", &error);
      bloom.blur = gl::BuildProgram(shaders::kFullScreenVertex, shaders::kBloomBlurFragment, "", &error);
      if (!bloom.extract || !bloom.blur) {
        LogError("Bloom is off: {}", error);
        bloom.broken = true;
        return false;
      }
      bloom.extractSource = glGetUniformLocation(bloom.extract, "uSource");
      bloom.extractTexel = glGetUniformLocation(bloom.extract, "uSourceTexel");
      bloom.extractKnee = glGetUniformLocation(bloom.extract, "uKnee");
      bloom.blurSource = glGetUniformLocation(bloom.blur, "uSource");
      bloom.blurStep = glGetUniformLocation(bloom.blur, "uStep");
      EnsureEmptyVertexArray();
    }
    // 1920 x 1080 gives 480 x 270. A scene of 3 x 2 would divide down to 0, and is held at 1 x 1.
    IVec2 size = glm::max(sceneSize / kBloomDownscale, IVec2(1));
    if (bloom.size == size) return true;
    ReleaseBloomTargets();
    glGenFramebuffers(2, bloom.framebuffers);
    for (int i = 0; i < 2; ++i) {
      bloom.textures[i] = MakeTexture(GL_RGBA8, size);
      glBindFramebuffer(GL_FRAMEBUFFER, bloom.framebuffers[i]);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloom.textures[i], 0);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogError("Bloom is off: its {} x {} targets cannot be made", size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ReleaseBloomTargets();
        bloom.broken = true;
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Noted only after both targets are complete, as a matching size is taken to mean that they
    // can be used.
    bloom.size = size;
    return true;
  }

  // The caller sets the program, its textures and uniforms, and the scissor, depth and blend
  // state. The vertex shader places the corners at (-1, -1), (3, -1) and (-1, 3), so one triangle
  // covers the viewport without a diagonal seam and the rest is clipped. The empty vertex array
  // stays bound.
  void FullScreenPass(GLuint framebuffer, glm::ivec4 viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  }

  // Bright pass to a quarter size and a blur each way, into bloom.textures[0]. False
  // when bloom cannot run here.
  bool DrawBloom(const Camera& camera) {
    // A texture cannot be read while it is drawn into, so the two pictures take turns: the bright
    // pass goes to 0, the sideways blur from 0 to 1, the upright blur from 1 back to 0.
    if (!EnsureBloom()) return false;
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glm::ivec4 small{0, 0, bloom.size.x, bloom.size.y};

    glUseProgram(bloom.extract);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glUniform1i(bloom.extractSource, 0);
    glUniform2f(bloom.extractTexel, 1.0f / float(sceneSize.x), 1.0f / float(sceneSize.y));
    glUniform2f(bloom.extractKnee, std::max(camera.bloom.threshold, 0.0f), std::max(camera.bloom.clamp, 0.0f));
    FullScreenPass(bloom.framebuffers[0], small);

    // The taps lie this many texels apart for each unit of the kernel, so a radius of 2 on a width
    // of 480 steps by 2 / 480. At 0 the taps fall on one spot, and as their weights add up to 1
    // the picture stays unblurred.
    float radius = std::max(camera.bloom.radius, 0.0f);
    glUseProgram(bloom.blur);
    glUniform1i(bloom.blurSource, 0);
    glBindTexture(GL_TEXTURE_2D, bloom.textures[0]);
    glUniform2f(bloom.blurStep, radius / float(bloom.size.x), 0);
    FullScreenPass(bloom.framebuffers[1], small);
    glBindTexture(GL_TEXTURE_2D, bloom.textures[1]);
    glUniform2f(bloom.blurStep, 0, radius / float(bloom.size.y));
    FullScreenPass(bloom.framebuffers[0], small);
    return true;
  }

  // Built on first use; `defines` is asked for only then, so a warm frame allocates nothing.
  template <class Defines>
  const PostProgram* GetPostProgram(std::map<int, PostProgram>& cache, int key, std::string_view fragment,
                                    Defines&& definesOf) {
    if (auto it = cache.find(key); it != cache.end()) return &it->second;
    std::string defines = definesOf();
    // Copies and composites share one list of failures, and their keys overlap: key 3 is noted as
    // 1003 for a copy and as 3 for a composite.
    int brokenKey = (&cache == &copyPrograms ? 1000 : 0) + key;
    if (brokenPost.count(brokenKey)) return nullptr;
    std::string error;
    PostProgram p;
    p.id = gl::BuildProgram(shaders::kFullScreenVertex, fragment, defines, &error);
    if (!p.id) {
      LogError("A post shader does not build: {}", error);
      brokenPost[brokenKey] = true;
      return nullptr;
    }
    // Uniform locations are fixed once a program is linked, so they are asked for once and kept.
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.source = at("uSource");
    p.color = at("uColor");
    p.sourceTexel = at("uSourceTexel");
    p.offset = at("uOffset");
    p.center = at("uCenter");
    p.radius = at("uRadius");
    p.aspect = at("uAspect");
    p.scene = at("uScene");
    p.bloom = at("uBloom");
    p.lookup = at("uLookup");
    p.targetSize = at("uTargetSize");
    p.rect = at("uRect");
    p.intensity = at("uIntensity");
    p.bloomTint = at("uBloomTint");
    p.chromatic = at("uChromatic");
    p.lookupParams = at("uLookupParams");
    p.vignetteColor = at("uVignetteColor");
    p.vignette = at("uVignette");
    EnsureEmptyVertexArray();
    return &cache.emplace(key, p).first->second;
  }

  // Which effects the picture of `look` goes through; none at Low quality.
  int PostBitsOf(const Camera& look) const {
    if (quality == RenderQuality::Low || !look.postProcessing) return 0;
    // Each effect that would show sets its bit, and the sum picks the composite variant: bloom
    // with a vignette is 1 + 8 = 9. An effect at intensity 0 sets none, so its shader code is not
    // paid for.
    int bits = 0;
    if (look.bloom.enabled && look.bloom.intensity > 0) bits |= kPostBloom;
    if (look.chromaticAberration.enabled && look.chromaticAberration.intensity > 0) bits |= kPostChromatic;
    // The lookup texture is a colour cube laid out as a row of square slices, so its width must be
    // its height squared: 1024 x 32 fits, 512 x 32 does not. A dead texture or another shape
    // leaves the effect out. One slice alone would give the shader nothing to blend between.
    const TextureGpu* lookup = textures.Get(look.colorLookup.lookup);
    if (look.colorLookup.enabled && look.colorLookup.contribution > 0 && lookup && lookup->size.y > 1 &&
        lookup->size.x == lookup->size.y * lookup->size.y)
      bits |= kPostLookup;
    if (look.vignette.enabled && look.vignette.intensity > 0) bits |= kPostVignette;
    return bits;
  }

  // The scene target's rectangle into the target, through the effects of `look`.
  void Composite(const Camera& look, GLuint framebuffer, glm::ivec4 rect) {
    int bits = PostBitsOf(look);
    // Bloom draws first because it binds programs and targets of its own. When it cannot run, only
    // its bit goes and the other effects still apply.
    if ((bits & kPostBloom) && !DrawBloom(look)) bits &= ~kPostBloom;
    const PostProgram* p = nullptr;
    if (bits) {
      p = GetPostProgram(compositePrograms, bits, shaders::kCompositeFragment, [bits] {
        std::string defines;
        if (bits & kPostBloom) defines += "#define BLOOM 1\n";
        if (bits & kPostChromatic) defines += "#define CHROMATIC 1\n";
        if (bits & kPostLookup) defines += "#define LOOKUP 1\n";
        if (bits & kPostVignette) defines += "#define VIGNETTE 1\n";
        return defines;
      });
    }
    // No effect is on, or the variant does not build: the picture still arrives, unchanged.
    if (!p) {
      CopyToTarget(framebuffer, rect);
      return;
    }
    ++stats.postEffects;
    // BindForScene left the scissor at the last camera's rectangle. The viewport alone confines
    // the triangle to `rect` here.
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(p->id);
    // The units are filled from the highest down, so that unit 0 is active at the end, as the
    // other draws expect.
    glActiveTexture(GL_TEXTURE2);
    const TextureGpu* lookup = textures.Get(look.colorLookup.lookup);
    glBindTexture(GL_TEXTURE_2D, lookup ? lookup->texture : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom.textures[0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glUniform1i(p->scene, 0);
    glUniform1i(p->bloom, 1);
    glUniform1i(p->lookup, 2);
    // The scene target has the destination's size, so one size turns gl_FragCoord into a place in
    // both.
    glUniform2f(p->targetSize, float(sceneSize.x), float(sceneSize.y));
    glUniform4f(p->rect, float(rect.x), float(rect.y), float(rect.z), float(rect.w));
    // The scene's alpha holds the emission divided by kGlowRange, and this brings it back: an
    // emission of 2 is stored as 0.5, and 0.5 x 4 = 2.
    glUniform1f(p->intensity, look.bloom.intensity * shaders::kGlowRange);
    glUniform3f(p->bloomTint, look.bloom.tint.r, look.bloom.tint.g, look.bloom.tint.b);
    glUniform1f(p->chromatic, math::Clamp01(look.chromaticAberration.intensity));
    // The height of the strip is the number of slices.
    glUniform2f(p->lookupParams, lookup ? float(lookup->size.y) : 1.0f, math::Clamp01(look.colorLookup.contribution));
    const Vignette& v = look.vignette;
    glUniform4f(p->vignetteColor, v.color.r, v.color.g, v.color.b, 1);
    glUniform4f(p->vignette, v.center.x, v.center.y, math::Clamp01(v.intensity), v.smoothness);
    FullScreenPass(framebuffer, rect);
    glBindVertexArray(0);
    glUseProgram(0);
  }

  // ---- passes ----------------------------------------------------------------

  TextureHandle Temporary(IVec2 size, TargetFilter filter, bool depth) {
    // Reuses a free target only when size, filter and depth all match, else makes one. Targets go
    // back by flag and are not destroyed, so the list grows to what the cameras needed at once in
    // each size and kind.
    for (TextureHandle h : temporaries) {
      TextureGpu* t = textures.Get(h);
      if (t && !t->inUse && t->size == size && t->filter == filter && (t->depth != 0) == depth) {
        t->inUse = true;
        return h;
      }
    }
    TextureHandle h = MakeTarget(size, depth, filter, true);
    // A target that could not be made is not listed, and its empty handle goes back to the caller.
    if (TextureGpu* t = textures.Get(h)) {
      t->inUse = true;
      temporaries.push_back(h);
    }
    return h;
  }

  void ReleaseTemporaries() {
    // Frees the targets for the next camera and takes their names back, so that a lookup by name
    // no longer finds a target that somebody else may be drawing into.
    for (size_t i = 0; i < frame.temporaryCount; ++i) {
      const auto& [name, handle] = frame.temporaries[i];
      if (TextureGpu* t = textures.Get(handle)) t->inUse = false;
      if (!name.empty()) SetGlobalTexture(name, {});
    }
    frame.temporaryCount = 0;
  }

  // Giving a name an empty handle keeps its entry, so a temporary that is named anew for each
  // camera adds to the list once.
  void SetGlobalTexture(std::string_view name, TextureHandle texture) {
    for (auto& entry : globalTextures) {
      if (entry.first == name) {
        entry.second = texture;
        return;
      }
    }
    globalTextures.emplace_back(std::string(name), texture);
  }

  // Binds a target for drawing the camera's objects: the scene target in the camera's
  // rectangle, or another target in the same rectangle scaled to its size.
  void BindForScene(TextureHandle target) {
    // A dead or empty handle falls back to the scene target, so a pass whose target has gone still
    // draws somewhere valid.
    const TextureGpu* t = textures.Get(target);
    if (!t) t = textures.Get(sceneHandle);
    glm::ivec4 r = frame.rect;
    // With a scene of 800 x 600 and a target of 400 x 300, the rectangle (400, 0, 400, 600)
    // becomes (200, 0, 200, 300). Width and height stay at 1 or more, so that a small target still
    // gets a pixel.
    if (t->size != sceneSize) {
      Vec2 k = Vec2(t->size) / Vec2(sceneSize);
      r = {int(float(r.x) * k.x), int(float(r.y) * k.y), std::max(1, int(float(r.z) * k.x)),
           std::max(1, int(float(r.w) * k.y))};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    glViewport(r.x, r.y, r.z, r.w);
    // The viewport does not limit glClear; the scissor does, and keeps it inside the camera's
    // rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.z, r.w);
    if (t->depth) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }

  Vec4 Global(std::string_view name) const {
    for (const auto& entry : globals)
      if (entry.first == name) return entry.second;
    return Vec4(0);
  }
  const TextureGpu* GlobalTextureGpu(std::string_view name) const {
    for (const auto& entry : globalTextures)
      if (entry.first == name) return textures.Get(entry.second);
    return nullptr;
  }
  // Cloud shadows drift over what is lit when the globals switch them on.
  bool CloudsOn() const { return Global("_EnableCloudShadow").x > 0.5f && GlobalTextureGpu("_CloudTexture"); }
  // To be called only when CloudsOn was true, since the cloud texture is used here without a test.
  void SetCloudUniforms(const Program& p) {
    // Unit 3 keeps clear of the shadow map on 0 and the baked frames on 1. The repeat mode belongs
    // to the texture itself, so it stays set for its later uses.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, GlobalTextureGpu("_CloudTexture")->texture);
    // Clouds tile across the whole ground.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p.cloudTexture, 3);
    glUniform4f(p.cloud, Global("_CloudTilling").x, Global("_MoveSpeed").x, Global("_CloudStrength").x,
                Global("_GroundHeight").x);
    Vec4 shadow = Global("_ShadowColor");
    glUniform4fv(p.cloudShadow, 1, &shadow[0]);
  }

  // Unit 1 is what both the scene and the shadow programs are told for uBakedFrames. Unit 0 is
  // made active again because the code around binds textures without choosing a unit.
  void BindBakedFrames(const Material& material) {
    glActiveTexture(GL_TEXTURE1);
    const TextureGpu* frames = textures.Get(material.bakedFrames);
    glBindTexture(GL_TEXTURE_2D, frames ? frames->texture : 0);
    glActiveTexture(GL_TEXTURE0);
  }

  // Draws what the camera sees within the filter into the present target.
  void DrawQueues(const RendererFilter& filter, const Material* override, MaterialHandle overrideHandle) {
    // Filters a copy and leaves cameraVisible whole, so that any number of passes can draw from
    // the same culled list.
    visible.clear();
    for (const Visible& v : cameraVisible) {
      if (v.queue < filter.queueMin || v.queue > filter.queueMax) continue;
      if (!((filter.layerMask >> v.item->layer) & 1u)) continue;
      visible.push_back(v);
      // Objects of one mesh now share a material too and fall into one batch. Each keeps the queue
      // found in Gather, so an override does not move it to another, and its property block still
      // applies in Resolve.
      if (override) {
        visible.back().material = override;
        visible.back().materialSlot = overrideHandle.slot;
      }
    }
    if (visible.empty()) return;
    MakeBatches(false);
    BindForScene(frame.target);
    glActiveTexture(GL_TEXTURE0);
    // Unit 0 is where SetSceneUniforms tells the shaders to find the shadow map.
    glBindTexture(GL_TEXTURE_2D, frame.shadows ? shadowTexture : 0);
    UploadInstances();
    const Program* bound = nullptr;
    for (const Batch& batch : batches) {
      const Material& material = *batch.first->material;
      // Copy materials belong to Blit and have no scene shader.
      if (material.IsCopy()) continue;
      const Program* program =
          GetProgram(material.shader, material.IsTransparent(), frame.taps, frame.environment.fog, frame.clouds);
      if (!program) continue;
      // Uniforms stay with their program, so they are set only when the program changes; the sort
      // has brought opaque surfaces of one shader together.
      if (program != bound) {
        glUseProgram(program->id);
        SetSceneUniforms(*program, frame.matrices, frame.camera, frame.environment,
                         frame.taps > 0 && material.shader != ShaderKind::Unlit, frame.shadowMatrix,
                         frame.normalOffset);
        glUniform1i(program->bakedFrames, 1);
        glUniform1f(program->time, shaderTime);
        if (frame.clouds) SetCloudUniforms(*program);
        bound = program;
      }
      if (material.shader == ShaderKind::Baked) BindBakedFrames(material);
      SetSurfaceState(material);
      BindBatch(batch);
      Draw(batch);
      // Counted here and not in Draw, so that shadows do not add to these two. A box of 36 indices
      // drawn 10 times adds 12 x 10 = 120 triangles.
      stats.instances += int(batch.count);
      stats.triangles += int64_t(batch.first->mesh->indexCount / 3) * batch.count;
    }
    // Undoes what SetSurfaceState may have left. Above all the depth mask must be on again, as
    // glClear would otherwise leave the depth as it is.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
  }

  void ClearTarget(Color color, bool depth) {
    // Binding also sets the scissor, so the clear stays within the camera's rectangle, scaled to
    // the target.
    BindForScene(frame.target);
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
  }

  void Blit(TextureHandle sourceHandle, TextureHandle destinationHandle, MaterialHandle materialHandle,
            const PropertyBlock* values) {
    const TextureGpu* source = textures.Get(sourceHandle);
    const TextureGpu* destination = textures.Get(destinationHandle);
    // Baked frames have no frame buffer and so cannot be written to.
    if (!source || !destination || !destination->framebuffer) return;
    if (sourceHandle == destinationHandle) {
      // A texture cannot be read while it is drawn into: go through a copy.
      TextureHandle copy = Temporary(source->size, source->filter, false);
      // Taken without a name, so it is freed with the camera's other temporaries and does not
      // become a global texture.
      frame.Took({}, copy);
      // Both calls have two different handles, so this goes only one level deep. `source` and
      // `destination` are not used after Temporary, which may add to the pool they point into.
      Blit(sourceHandle, copy, {}, nullptr);
      Blit(copy, destinationHandle, materialHandle, values);
      return;
    }
    const Material* material = materials.Get(materialHandle);
    Material plain;
    plain.shader = ShaderKind::Copy;
    // A missing material, or one with a scene shader, copies the picture with a default material's
    // colours.
    if (!material || !material->IsCopy()) material = &plain;
    ShaderKind kind = material->shader;
    // The two blurs share one source and differ only in the direction they step; a plain copy
    // needs no defines.
    const PostProgram* p = GetPostProgram(copyPrograms, int(kind), shaders::kCopyFragment, [kind] {
      if (kind == ShaderKind::BlurHorizontal) return std::string("#define BLUR 1\n#define BLUR_STEP vec2(1.0, 0.0)\n");
      if (kind == ShaderKind::BlurVertical) return std::string("#define BLUR 1\n#define BLUR_STEP vec2(0.0, 1.0)\n");
      return std::string();
    });
    if (!p) return;
    auto value = [&](BlockProperty property, Vec4 fallback) {
      return values && values->Has(property) ? values->Get(property) : fallback;
    };
    // These names are not among the known properties, so they are found as text in the block.
    auto named = [&](std::string_view name, Vec4 fallback) {
      return values && values->Has(name) ? values->GetVector(name) : fallback;
    };
    Vec4 color =
        value(BlockProperty::Color, material->color.ToVec4()) * value(BlockProperty::Tint, material->tint.ToVec4());
    // A copy covers the whole destination, so the rectangle, depth test and culling that a scene
    // draw left on must not cut it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (material->blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      // Colour only: the target's alpha keeps what glows.
      glEnable(GL_BLEND);
      // Additive takes the source's colour in full; its alpha does not weigh it, unlike the
      // additive surfaces in SetSurfaceState.
      if (material->blend == BlendMode::Additive)
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
    glUseProgram(p->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source->texture);
    glUniform1i(p->source, 0);
    glUniform4fv(p->color, 1, &color[0]);
    glUniform2f(p->sourceTexel, 1.0f / float(source->size.x), 1.0f / float(source->size.y));
    // Without a value the taps lie one texel apart.
    Vec4 offset = named("_offset", Vec4(1, 1, 0, 0));
    glUniform2f(p->offset, offset.x, offset.y);
    Vec4 center = named("_center", Vec4(0.5f, 0.5f, 0, 0));
    glUniform2f(p->center, center.x, center.y);
    // Pixels nearer to the centre than this stay sharp. The default of 0 blurs the whole picture.
    glUniform1f(p->radius, named("_radius", Vec4(0)).x);
    // Height over width, 0.5625 for 1920 x 1080. The shader divides the sideways distance by it,
    // so the sharp area is a circle and not an ellipse.
    glUniform1f(p->aspect, named("_aspectratio", Vec4(float(source->size.y) / float(source->size.x))).x);
    FullScreenPass(destination->framebuffer, {0, 0, destination->size.x, destination->size.y});
    glDisable(GL_BLEND);
    // Scene draws and clears rely on the depth mask being on.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
  }

  // Sets what is the same for each batch drawn with this program. The program must be in use, as
  // glUniform writes to the current one.
  void SetSceneUniforms(const Program& p, const CameraMatrices& m, const Camera& camera, const Environment& env,
                        bool shadows, const Mat4& shadowMatrix, float normalOffset) {
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &m.viewProjection[0][0]);
    glUniform3fv(p.cameraPosition, 1, &camera.position[0]);
    // The light's direction points the way it shines, and the shaders want the way back to it.
    Vec3 toLight = -math::Normalize(env.light.direction);
    glUniform3fv(p.toLight, 1, &toLight[0]);
    Vec3 light = Rgb(env.light.color) * env.light.intensity;
    glUniform3fv(p.lightColor, 1, &light[0]);
    Vec3 sky = Rgb(env.ambientSky), equator = Rgb(env.ambientEquator), ground = Rgb(env.ambientGround);
    glUniform3fv(p.ambientSky, 1, &sky[0]);
    glUniform3fv(p.ambientEquator, 1, &equator[0]);
    glUniform3fv(p.ambientGround, 1, &ground[0]);
    Vec3 fogColor = Rgb(env.fogColor);
    glUniform3fv(p.fogColor, 1, &fogColor[0]);
    glUniform3f(p.fog, env.fogStart, env.fogEnd, env.fogDensity);
    // Needed only when the variant looks the shadow map up; the caller passes false for unlit
    // surfaces and for cameras without shadows.
    if (shadows) {
      glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &shadowMatrix[0][0]);
      glUniform1f(p.shadowNormalOffset, normalOffset);
      glUniform1f(p.shadowStrength, math::Clamp01(env.light.shadowStrength));
      glUniform2f(p.shadowTexel, 1.0f / float(shadowSize), 1.0f / float(shadowSize));
      glUniform1i(p.shadowMap, 0);
    }
  }

  // Run for each batch, as neighbouring batches may share a program and still differ in blending
  // or culling.
  void SetSurfaceState(const Material& m) {
    if (m.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    if (m.blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      return;
    }
    // Transparent surfaces are tested against the depth but do not write it, so one of them does
    // not hide another that is drawn after it.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (m.blend == BlendMode::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
};

// The context is the renderer's state seen through the calls a pass may make.
struct PassContext::Impl {
  Renderer::State& state;
};

Renderer::Renderer(std::unique_ptr<State> state) : state_(std::move(state)) {}
Renderer::~Renderer() = default;

// Needs a current GL context. Null comes back, with the reason in `error`, when the version, the
// plain shadow program or the common lit variant fails; a failed baked shadow program is only
// logged. On an early return the State frees what it has made so far.
std::unique_ptr<Renderer> Renderer::Create(std::string* error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Compares the first 11 characters, so any 3.x passes and "OpenGL ES 2.0" does not. The string
  // is null when no context is current.
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    if (error) *error = fmt::format("The renderer needs OpenGL ES 3.0, and has \"{}\"", version ? version : "nothing");
    return nullptr;
  }
  auto state = std::make_unique<State>();
  std::string shadowVertex = std::string(shaders::kVertexInputs) + std::string(shaders::kShadowVertex);
  state->shadowProgram = gl::BuildProgram(shadowVertex, shaders::kShadowFragment, "", error);
  if (!state->shadowProgram) return nullptr;
  state->shadowViewProjection = glGetUniformLocation(state->shadowProgram, "uViewProjection");
  std::string bakedError;
  state->shadowBakedProgram =
      gl::BuildProgram(shadowVertex, shaders::kShadowFragment, "#define BAKED 1\n", &bakedError);
  if (!state->shadowBakedProgram) LogError("Baked animation casts no moving shadow: {}", bakedError);
  state->shadowBakedViewProjection = glGetUniformLocation(state->shadowBakedProgram, "uViewProjection");
  state->shadowBakedFrames = glGetUniformLocation(state->shadowBakedProgram, "uBakedFrames");
  state->shadowBakedTime = glGetUniformLocation(state->shadowBakedProgram, "uTime");
  // The common variant is built now, so that a device that cannot run it says so at once.
  std::string variantError;
  GLuint lit = State::BuildVariant(ShaderKind::Lit, false, 4, FogMode::Linear, &variantError);
  if (!lit) {
    if (error) *error = variantError;
    return nullptr;
  }
  // It was only a trial; GetProgram builds and keeps its own when a surface needs it.
  glDeleteProgram(lit);
  glGenBuffers(1, &state->instanceBuffer);
  // In this left-handed space, a triangle whose cross product points at the viewer runs clockwise
  // on screen: (0, 0), (0, 1), (1, 0) with +Z going away gives a normal of -Z. AddQuad winds its
  // quads so, and SetSurfaceState culls by it.
  glFrontFace(GL_CW);
  return std::unique_ptr<Renderer>(new Renderer(std::move(state)));
}

MeshHandle Renderer::CreateMesh(const MeshData& data, std::string* error) {
  MeshGpu mesh;
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vertexBuffer);
  glGenBuffers(1, &mesh.indexBuffer);
  // Added before it has any data, so that creating and updating share one upload. If the data is
  // refused, DestroyMesh frees the buffers together with the slot.
  MeshHandle handle = state_->meshes.Add(mesh);
  if (!UpdateMesh(handle, data, error)) {
    DestroyMesh(handle);
    return {};
  }
  return handle;
}

// Replaces the mesh's contents under the same handle, so items that use it need no change.
// Positions and normals are required, and the indices may point anywhere within the new vertices.
bool Renderer::UpdateMesh(MeshHandle handle, const MeshData& data, std::string* error) {
  MeshGpu* mesh = state_->meshes.Get(handle);
  if (!mesh) {
    if (error) *error = "The mesh was destroyed";
    return false;
  }
  if (!Validate(data, error)) return false;
  std::vector<Vertex> vertices(data.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vertex& v = vertices[i];
    std::memcpy(v.position, &data.positions[i][0], sizeof v.position);
    std::memcpy(v.normal, &data.normals[i][0], sizeof v.normal);
    // A mesh without colours is white, which leaves the material's colour as it is when the two
    // are multiplied.
    Color c = data.colors.empty() ? Color::White() : data.colors[i];
    v.color[0] = ToByte(c.r);
    v.color[1] = ToByte(c.g);
    v.color[2] = ToByte(c.b);
    v.color[3] = ToByte(c.a);
    v.emission = data.emission.empty() ? 0.0f : data.emission[i];
    v.part = data.parts.empty() ? 0.0f : data.parts[i];
  }
  glBindVertexArray(mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(shaders::kPosition);
  glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(shaders::kNormal);
  glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(shaders::kColor);
  // GL_TRUE makes the bytes 0..255 arrive in the shader as 0..1.
  glVertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(shaders::kEmission);
  glVertexAttribPointer(shaders::kEmission, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, emission)));
  glEnableVertexAttribArray(shaders::kPart);
  glVertexAttribPointer(shaders::kPart, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, part)));
  // A divisor of 1 moves these attributes on once for each copy and not for each vertex. Only that
  // is set here; BindBatch points them at the data. The loop needs the locations from the model to
  // the baked values to follow one another.
  for (int a = shaders::kInstanceModel; a <= shaders::kInstanceBaked; ++a) {
    glEnableVertexAttribArray(GLuint(a));
    glVertexAttribDivisor(GLuint(a), 1);
  }
  // The vertex array records this binding, so it must still be bound here.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
  // With 65535 vertices the highest index is 65534, which fits in 16 bits and takes half the
  // memory. Validate has checked the range, so narrowing loses nothing.
  if (vertices.size() <= 0xFFFF) {
    std::vector<uint16_t> small(data.indices.begin(), data.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(small.size() * 2), small.data(), GL_STATIC_DRAW);
    mesh->indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * 4), data.indices.data(), GL_STATIC_DRAW);
    mesh->indexType = GL_UNSIGNED_INT;
  }
  // Unbound, so that a later index buffer binding does not change this mesh.
  glBindVertexArray(0);
  // Updated only at the end, together with the bounds that Gather culls by, so both match the
  // uploaded buffers.
  mesh->indexCount = GLsizei(data.indices.size());
  mesh->bounds = data.ComputeBounds();
  return true;
}

// Does nothing for a handle that is dead already.
void Renderer::DestroyMesh(MeshHandle handle) {
  if (auto mesh = state_->meshes.Remove(handle)) State::Release(*mesh);
}

bool Renderer::IsAlive(MeshHandle handle) const { return state_->meshes.Get(handle) != nullptr; }

Bounds Renderer::MeshBounds(MeshHandle handle) const {
  const MeshGpu* mesh = state_->meshes.Get(handle);
  return mesh ? mesh->bounds : Bounds{};
}

MaterialHandle Renderer::CreateMaterial(const Material& material) { return state_->materials.Add(material); }

void Renderer::SetMaterial(MaterialHandle handle, const Material& material) {
  if (Material* m = state_->materials.Get(handle)) *m = material;
}

// A dead handle reads as a default material.
Material Renderer::GetMaterial(MaterialHandle handle) const {
  const Material* m = state_->materials.Get(handle);
  return m ? *m : Material{};
}

void Renderer::DestroyMaterial(MaterialHandle handle) { state_->materials.Remove(handle); }

bool Renderer::IsAlive(MaterialHandle handle) const { return state_->materials.Get(handle) != nullptr; }

// Takes hold at the next Render, which reads it for the shadow map's size, the taps and the post
// effects.
void Renderer::SetQuality(RenderQuality quality) { state_->quality = quality; }
RenderQuality Renderer::Quality() const { return state_->quality; }

// Comes before the frame's first Render. The size is held at 1 x 1 or more, since a window may
// report 0 and a texture of that size cannot be made.
void Renderer::BeginFrame(IVec2 drawableSize) {
  state_->drawable = glm::max(drawableSize, IVec2(1));
  state_->stats = {};
  for (State::Stack& stack : state_->stacks) stack.valid = false;  // an overlay needs a base in its own frame
}

// Immediate draws last until here, so each camera rendered after DrawMeshNow in the same frame
// draws them.
void Renderer::EndFrame() {
  state_->immediate.clear();
  state_->immediateBlocks.clear();
}

// Copies both the item and its block, so the caller's may go at once. The copied pointer is
// cleared because it would outlive the caller's block; Gather takes the block from the parallel
// list, which grows in step with this one.
void Renderer::DrawMeshNow(const DrawItem& item) {
  state_->immediateBlocks.push_back(item.properties ? *item.properties : PropertyBlock{});
  state_->immediate.push_back(item);
  state_->immediate.back().properties = nullptr;
}

// Draws one camera from its shadow map to its destination. The steps depend on each other: the
// scene target comes first because the shadow box takes its size, and the shadows come before the
// camera's own culling because both fill `visible`.
void Renderer::Render(const Camera& camera, const Environment& env, std::span<const DrawItem> items) {
  State& s = *state_;
  // Where the picture goes: the window, or a target made here.
  IVec2 destinationSize = s.drawable;
  GLuint destination = 0;
  if (camera.target) {
    const TextureGpu* t = s.textures.Get(camera.target);
    // A destroyed target, or a texture that cannot be drawn into, ends the call with nothing
    // drawn.
    if (!t || !t->framebuffer) return;
    destinationSize = t->size;
    destination = t->framebuffer;
  }
  State::Stack& stack = s.StackOf(camera.target);
  // An overlay goes on with its base's picture only if that base drew to the same destination, at
  // the same size, in this frame. Otherwise it draws as a base of its own.
  bool overlay = camera.overlay && stack.valid && stack.size == destinationSize && s.textures.Get(stack.scene);
  if (overlay) {
    s.UseSceneTarget(stack.scene);
  } else {
    if (!s.EnsureSceneTarget(camera.target, destinationSize)) return;
    // Kept for the overlays to come: they add to this scene target, and the composite uses this
    // camera's effects and rectangle.
    stack = {true, camera, s.sceneHandle, camera.target, destinationSize, ViewportPixels(camera, destinationSize)};
  }

  State::CameraFrame& f = s.frame;
  f.camera = camera;
  f.environment = env;
  f.overlay = overlay;
  f.target = s.sceneHandle;
  f.rect = ViewportPixels(camera, destinationSize);
  f.shadows = s.DrawShadows(camera, env, items, f.shadowMatrix, f.normalOffset);
  f.taps = f.shadows ? s.ShadowTaps() : 0;
  f.clouds = s.CloudsOn();
  f.matrices = ComputeCameraMatrices(camera, destinationSize);

  Vec3 forward = camera.rotation * Vec3(0, 0, 1);
  s.Gather(items, Frustum::Of(f.matrices.viewProjection), camera.position, forward,
           [&](const DrawItem& item, const Material&, const PropertyBlock*) {
             return ((camera.cullingMask >> item.layer) & 1u) != 0;
           });
  // Swapping hands the list over without a copy and leaves the old storage for the next Gather.
  s.cameraVisible.swap(s.visible);

  // The passes this camera runs, by event, in the order added.
  std::vector<RenderPass*>& active = s.activePasses;
  // Plain pointers, kept alive by `passes`, so that list must not change while the camera draws.
  active.clear();
  for (const auto& pass : s.passes)
    if (pass->Setup(camera, overlay)) active.push_back(pass.get());
  // By event, keeping the order added; an insertion sort, as a stable sort would take
  // memory every frame.
  for (size_t i = 1; i < active.size(); ++i)
    for (size_t j = i; j > 0 && active[j - 1]->event > active[j]->event; --j) std::swap(active[j - 1], active[j]);
  size_t next = 0;
  PassContext::Impl impl{s};
  // Runs the passes whose event lies below the given one, and `next` remembers where to go on.
  // With the opaques at 250, a pass at 249 runs before them and one at 250 after them.
  auto runUntil = [&](int event) {
    for (; next < active.size() && active[next]->event < event; ++next) {
      // Each pass starts on the camera's own picture, whatever target the one before it chose.
      s.frame.target = s.sceneHandle;
      PassContext context(impl);
      active[next]->Execute(context);
      ++s.stats.passes;
    }
    // The queues that follow draw into this target too.
    s.frame.target = s.sceneHandle;
  };

  s.BindForScene(s.sceneHandle);
  glDepthMask(GL_TRUE);
  // An overlay keeps the colours beneath it but clears the depth, so that what the base drew does
  // not hide it. A mode other than these two leaves both as they are.
  if (overlay || camera.clear == ClearMode::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else if (camera.clear == ClearMode::Color) {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 0);  // the sky does not glow
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  runUntil(kEventOpaques);
  // Covers queues up to 2499, and the draw after the next passes takes 2500 and above. The layer
  // mask applies only to these two draws: a layer left out of it can still be drawn by a pass with
  // a filter of its own.
  s.DrawQueues({0, kQueueSplit - 1, s.sceneLayers}, nullptr, {});
  runUntil(kEventTransparents);
  s.DrawQueues({kQueueSplit, std::numeric_limits<int>::max(), s.sceneLayers}, nullptr, {});
  runUntil(std::numeric_limits<int>::max());

  // The picture reaches its target through the stack's effects; the UI draws over the
  // window from here. An overlay brings the whole stack's rectangle again.
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  s.Composite(stack.base, destination, stack.rect);
  // Runs while the temporaries are still held and their names still found.
  for (RenderPass* pass : active) pass->Cleanup();
  s.ReleaseTemporaries();
  // These entries point at the caller's items, which need not outlive this call.
  s.cameraVisible.clear();
  // Leaves the window bound with its full viewport for whatever draws next.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, s.drawable.x, s.drawable.y);
}

// ---- pass context ----------------------------------------------------------------

const Camera& PassContext::camera() const { return impl_.state.frame.camera; }
bool PassContext::IsOverlay() const { return impl_.state.frame.overlay; }
IVec2 PassContext::CameraSize() const { return impl_.state.sceneSize; }
TextureHandle PassContext::CameraColor() const { return impl_.state.sceneHandle; }

TextureHandle PassContext::GetTemporary(std::string_view name, float scale, TargetFilter filter, bool depth) {
  // Written this way round so that a NaN counts as 1 too; `scale <= 0` would let it through.
  if (!(scale > 0)) scale = 1;
  // Sizes are cut down to whole pixels: 5 x 3 at a half is 2 x 1.
  IVec2 size = glm::max(IVec2(Vec2(impl_.state.sceneSize) * scale), IVec2(1));
  TextureHandle handle = impl_.state.Temporary(size, filter, depth);
  if (!handle) return {};
  // Noted so that ReleaseTemporaries can give it back and withdraw its name.
  impl_.state.frame.Took(name, handle);
  if (!name.empty()) impl_.state.SetGlobalTexture(name, handle);
  return handle;
}

TextureHandle PassContext::GlobalTexture(std::string_view name) const {
  for (const auto& [global, texture] : impl_.state.globalTextures)
    if (global == name) return texture;
  return {};
}

void PassContext::SetTarget(TextureHandle target) {
  // Handles are checked here and again when the target is bound, as it may be destroyed in
  // between.
  impl_.state.frame.target = impl_.state.textures.Get(target) ? target : impl_.state.sceneHandle;
}

void PassContext::Clear(Color color, bool depth) { impl_.state.ClearTarget(color, depth); }

// A dead or empty override gives a null material, and the objects then keep their own.
void PassContext::DrawRenderers(const RendererFilter& filter, MaterialHandle override) {
  const Material* material = impl_.state.materials.Get(override);
  impl_.state.DrawQueues(filter, material, override);
}

void PassContext::Blit(TextureHandle source, TextureHandle destination, MaterialHandle material,
                       const PropertyBlock* values) {
  impl_.state.Blit(source, destination, material, values);
}

// ---- textures, passes and globals ----------------------------------------------------

TextureHandle Renderer::CreateTexture(IVec2 size, std::span<const uint8_t> rgba, TargetFilter filter) {
  // Four bytes to a pixel, so 2 x 2 needs 16. The sides become size_t before they are multiplied,
  // so that a large texture does not overflow an int.
  if (size.x <= 0 || size.y <= 0 || rgba.size() != size_t(size.x) * size_t(size.y) * 4) {
    LogError("A texture of {} x {} needs {} bytes, and has {}", size.x, size.y,
             size_t(std::max(size.x, 0)) * size_t(std::max(size.y, 0)) * 4, rgba.size());
    return {};
  }
  // Made with a frame buffer as well, so a pass can also copy into it.
  TextureHandle handle = state_->MakeTarget(size, false, filter, false);
  if (TextureGpu* t = state_->textures.Get(handle)) {
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return handle;
}

TextureHandle Renderer::CreateTarget(IVec2 size) {
  if (size.x <= 0 || size.y <= 0) return {};
  return state_->MakeTarget(size, true, TargetFilter::Linear, false);
}

// Each part takes 12 numbers in each frame, which are three RGBA texels, so a row holds one frame
// with three texels for each part. 10 parts and 24 frames make a texture of 30 x 24 out of 2880
// numbers.
TextureHandle Renderer::CreateBakedFrames(std::span<const float> texels, int partCount, int frameCount) {
  if (partCount <= 0 || frameCount <= 0 || texels.size() != size_t(partCount) * size_t(frameCount) * 12) {
    LogError("Baked frames of {} parts and {} frames need {} numbers, and have {}", partCount, frameCount,
             size_t(std::max(partCount, 0)) * size_t(std::max(frameCount, 0)) * 12, texels.size());
    return {};
  }
  TextureGpu t;
  t.size = {partCount * 3, frameCount};
  t.filter = TargetFilter::Point;
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, t.size.x, t.size.y);
  // ES 3.0 does not promise linear filtering of 32-bit float textures, and a blend would mix
  // neighbouring parts' numbers.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.size.x, t.size.y, GL_RGBA, GL_FLOAT, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return state_->textures.Add(t);
}

// Also frees the scene target kept for cameras that draw into this texture, which nothing else
// would find again once the handle is dead.
void Renderer::DestroyTexture(TextureHandle texture) {
  const TextureGpu* t = state_->textures.Get(texture);
  if (!t || t->internal) return;  // scene targets and temporaries stay the renderer's
  if (auto taken = state_->textures.Remove(texture)) State::ReleaseTexture(*taken);
  auto& scenes = state_->sceneTargets;
  if (auto it = scenes.find({texture.slot, texture.generation}); it != scenes.end()) {
    if (auto taken = state_->textures.Remove(it->second)) State::ReleaseTexture(*taken);
    scenes.erase(it);
  }
  // Without this, a later overlay could take the destroyed destination's stack for a live one.
  for (State::Stack& stack : state_->stacks)
    if (stack.destination == texture) stack.valid = false;
}

bool Renderer::IsAlive(TextureHandle texture) const { return state_->textures.Get(texture) != nullptr; }

IVec2 Renderer::TextureSize(TextureHandle texture) const {
  const TextureGpu* t = state_->textures.Get(texture);
  return t ? t->size : IVec2(0);
}

// The texture stays the renderer's and must not be deleted by the caller. A dead handle gives 0.
unsigned Renderer::NativeTexture(TextureHandle texture) const {
  const TextureGpu* t = state_->textures.Get(texture);
  return t ? t->texture : 0;
}

// Ignores null and a pass that is in the list already, so a pass runs once for each camera however
// often it is added.
void Renderer::AddPass(std::shared_ptr<RenderPass> pass) {
  if (pass && std::find(state_->passes.begin(), state_->passes.end(), pass) == state_->passes.end())
    state_->passes.push_back(std::move(pass));
}

// Compares addresses only; the pass itself goes when its last owner lets go of it.
void Renderer::RemovePass(const RenderPass* pass) {
  auto& passes = state_->passes;
  passes.erase(std::remove_if(passes.begin(), passes.end(), [&](const auto& p) { return p.get() == pass; }),
               passes.end());
}

void Renderer::SetGlobalVector(std::string_view name, Vec4 value) {
  for (auto& entry : state_->globals) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  state_->globals.emplace_back(std::string(name), value);
}

void Renderer::SetGlobalTexture(std::string_view name, TextureHandle texture) {
  state_->SetGlobalTexture(name, texture);
}

// A name that was not set reads as zeros, the same as an unset value in a property block.
Vec4 Renderer::GlobalVector(std::string_view name) const {
  for (const auto& entry : state_->globals)
    if (entry.first == name) return entry.second;
  return Vec4(0);
}

TextureHandle Renderer::GlobalTexture(std::string_view name) const {
  for (const auto& entry : state_->globalTextures)
    if (entry.first == name) return entry.second;
  return {};
}

// Kept in two places: the field feeds uTime in the shaders, and the global can be read back by
// name.
void Renderer::SetShaderTime(float seconds) {
  state_->shaderTime = seconds;
  SetGlobalFloat("Time", seconds);
}

float Renderer::ShaderTime() const { return state_->shaderTime; }

void Renderer::SetSceneLayers(uint32_t layerMask) { state_->sceneLayers = layerMask; }
uint32_t Renderer::SceneLayers() const { return state_->sceneLayers; }

IVec2 Renderer::ViewportSize() const { return state_->drawable; }

const RenderStats& Renderer::Stats() const { return state_->stats; }

// Reads from the window's frame buffer, with rows from the bottom up as GL counts y, four bytes to
// a pixel: 64 x 64 gives 16384 bytes. A rectangle that is empty or reaches outside the window
// gives an empty result. The call waits until the GPU has finished drawing.
std::vector<uint8_t> Renderer::ReadPixels(glm::ivec4 rect) const {
  IVec2 size = state_->drawable;
  if (rect.x < 0 || rect.y < 0 || rect.z <= 0 || rect.w <= 0 || rect.x + rect.z > size.x || rect.y + rect.w > size.y)
    return {};
  std::vector<uint8_t> pixels(size_t(rect.z) * size_t(rect.w) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(rect.x, rect.y, rect.z, rect.w, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Works on targets and on textures with a frame buffer; baked frames have none and give an empty
// result. The rectangle is held to the texture's own size, not the window's.
std::vector<uint8_t> Renderer::ReadPixels(TextureHandle texture, glm::ivec4 rect) const {
  const TextureGpu* t = state_->textures.Get(texture);
  if (!t || !t->framebuffer) return {};
  if (rect.x < 0 || rect.y < 0 || rect.z <= 0 || rect.w <= 0 || rect.x + rect.z > t->size.x ||
      rect.y + rect.w > t->size.y)
    return {};
  std::vector<uint8_t> pixels(size_t(rect.z) * size_t(rect.w) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(rect.x, rect.y, rect.z, rect.w, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The window is bound again, as Render leaves it too.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return pixels;
}

}  // namespace engine
