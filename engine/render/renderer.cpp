#include "engine/render/renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cstring>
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

struct Vertex {
  float position[3];
  float normal[3];
  uint8_t color[4];
  float emission;
};
static_assert(sizeof(Vertex) == 32);

// What one drawn copy carries to the shaders.
struct Instance {
  Vec4 model[4];
  Vec4 color;     // material colour times tint
  Vec4 rim;       // rgb, intensity
  Vec4 emission;  // rgb, dissolve
  Vec4 params;    // receive shadows
};
static_assert(sizeof(Instance) == 128);

struct MeshGpu {
  GLuint vao = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;
  Bounds bounds;
};

struct Program {
  GLuint id = 0;
  GLint viewProjection = -1, shadowMatrix = -1, shadowNormalOffset = -1, cameraPosition = -1, toLight = -1,
        lightColor = -1, ambientSky = -1, ambientEquator = -1, ambientGround = -1, fogColor = -1, fog = -1,
        shadowStrength = -1, shadowTexel = -1, shadowMap = -1;
};

// One item that survived culling, with what sorting and batching need.
struct Visible {
  const DrawItem* item;
  const PropertyBlock* block;
  const MeshGpu* mesh;
  const Material* material;
  uint32_t meshSlot;
  uint32_t materialSlot;
  float depth;     // along the camera's forward
  uint32_t order;  // position in the submitted list, the last tie-break
};

// The mesh's box moved into the world, as a centre and half sizes.
void WorldBox(const Bounds& local, const Mat4& transform, Vec3& center, Vec3& extents) {
  center = Vec3(transform * Vec4(local.Center(), 1));
  Vec3 e = local.Extents();
  glm::mat3 a(transform);
  extents = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
}

// A texture of fixed size, filtered linearly and clamped at its edges; a depth texture
// made for comparison is read as a shadow map.
GLuint MakeTexture(GLenum format, IVec2 size, bool compareDepth = false) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, format, size.x, size.y);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (compareDepth) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  return texture;
}

uint8_t ToByte(float v) { return uint8_t(math::Clamp01(v) * 255.0f + 0.5f); }

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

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
  for (uint32_t index : data.indices)
    if (index >= n) return fail(fmt::format("The mesh's index {} points past its {} vertices", index, n));
  return true;
}

}  // namespace

struct Renderer::State {
  SlotPool<MeshGpu, MeshHandle> meshes;
  SlotPool<Material, MaterialHandle> materials;
  RenderQuality quality = RenderQuality::High;
  IVec2 drawable{1, 1};
  RenderStats stats;

  std::map<int, Program> programs;  // by variant key
  std::map<int, bool> brokenPrograms;
  GLuint shadowProgram = 0;
  GLint shadowViewProjection = -1;

  GLuint instanceBuffer = 0;
  std::vector<Instance> instances;
  std::vector<Visible> visible;
  struct Batch {
    const Visible* first;
    uint32_t count;
    uint32_t offset;  // first instance in the buffer
  };
  std::vector<Batch> batches;

  GLuint sceneFramebuffer = 0, sceneColor = 0, sceneDepth = 0;
  IVec2 sceneSize{0, 0};
  GLuint shadowFramebuffer = 0, shadowTexture = 0;
  int shadowSize = 0;

  std::vector<DrawItem> immediate;
  std::vector<PropertyBlock> immediateBlocks;  // parallel to `immediate`

  // Bloom: its passes, and two pictures of a quarter size to blur between.
  struct Bloom {
    GLuint extract = 0, blur = 0, composite = 0;
    GLint extractSource = -1, extractTexel = -1, blurSource = -1, blurStep = -1, compositeScene = -1,
          compositeBloom = -1, compositeSize = -1, compositeIntensity = -1;
    GLuint framebuffers[2] = {0, 0};
    GLuint textures[2] = {0, 0};
    IVec2 size{0, 0};
    bool broken = false;
  } bloom;
  GLuint emptyVertexArray = 0;  // full-screen passes make their triangle from the vertex number

  ~State() {
    meshes.ForEach([](MeshGpu& m) { Release(m); });
    for (auto& [key, program] : programs) glDeleteProgram(program.id);
    if (shadowProgram) glDeleteProgram(shadowProgram);
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    ReleaseSceneTarget();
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

  void ReleaseSceneTarget() {
    if (sceneFramebuffer) glDeleteFramebuffers(1, &sceneFramebuffer);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFramebuffer = sceneColor = sceneDepth = 0;
    sceneSize = {0, 0};
  }

  void ReleaseShadowMap() {
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowFramebuffer = shadowTexture = 0;
    shadowSize = 0;
  }

  // The scene is drawn into a texture of the window's size, so that effects can read
  // it before it reaches the window.
  bool EnsureSceneTarget(IVec2 size) {
    if (sceneFramebuffer && sceneSize == size) return true;
    ReleaseSceneTarget();
    sceneColor = MakeTexture(GL_RGBA8, size);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &sceneFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      LogError("The scene target of {} x {} cannot be made", size.x, size.y);
      ReleaseSceneTarget();
      return false;
    }
    sceneSize = size;
    return true;
  }

  bool EnsureShadowMap(int size) {
    if (shadowFramebuffer && shadowSize == size) return true;
    ReleaseShadowMap();
    shadowTexture = MakeTexture(GL_DEPTH_COMPONENT24, IVec2(size), true);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    GLenum none = GL_NONE;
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

  static int VariantKey(ShaderKind kind, bool transparent, int shadowTaps, FogMode fog) {
    return int(kind) * 1000 + (transparent ? 100 : 0) + shadowTaps * 10 + int(fog);
  }

  const Program* GetProgram(ShaderKind kind, bool transparent, int shadowTaps, FogMode fog) {
    int key = VariantKey(kind, transparent, shadowTaps, fog);
    if (auto it = programs.find(key); it != programs.end()) return &it->second;
    if (brokenPrograms.count(key)) return nullptr;
    std::string error;
    Program p;
    p.id = BuildVariant(kind, transparent, shadowTaps, fog, &error);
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
    return &programs.emplace(key, p).first->second;
  }

  static GLuint BuildVariant(ShaderKind kind, bool transparent, int shadowTaps, FogMode fog, std::string* error) {
    std::string defines = fmt::format("#define GLOW_RANGE {:.1f}\n", shaders::kGlowRange);
    if (transparent) defines += "#define TRANSPARENT 1\n";
    if (kind == ShaderKind::Lit) defines += "#define LIT 1\n";
    if (kind == ShaderKind::Dissolve) defines += "#define DISSOLVE 1\n";
    // An unlit surface takes no shadow, and needs no lookup.
    int taps = kind == ShaderKind::Unlit ? 0 : shadowTaps;
    defines += fmt::format("#define SHADOW_TAPS {}\n#define FOG_MODE {}\n", taps, int(fog));
    std::string vertex = std::string(shaders::kVertexInputs) + std::string(shaders::kSceneVertex);
    return gl::BuildProgram(vertex, shaders::kSceneFragment, defines, error);
  }

  Instance Resolve(const Visible& v) const {
    const Material& m = *v.material;
    const PropertyBlock* b = v.block;
    auto pick = [&](BlockProperty p, Vec4 fallback) { return b && b->Has(p) ? b->Get(p) : fallback; };
    Instance inst;
    for (int c = 0; c < 4; ++c) inst.model[c] = v.item->transform[c];
    inst.color = pick(BlockProperty::Color, m.color.ToVec4()) * pick(BlockProperty::Tint, m.tint.ToVec4());
    Vec4 rimColor = pick(BlockProperty::RimColor, m.rimColor.ToVec4());
    float rimIntensity = pick(BlockProperty::RimIntensity, Vec4(m.rimIntensity)).x;
    inst.rim = Vec4(Vec3(rimColor), rimIntensity);
    Vec4 emission = pick(BlockProperty::Emission, m.emission.ToVec4());
    float dissolve = pick(BlockProperty::Dissolve, Vec4(m.dissolve)).x;
    inst.emission = Vec4(Vec3(emission), dissolve);
    inst.params = Vec4(v.item->receiveShadows ? 1.0f : 0.0f, 0, 0, 0);
    return inst;
  }

  // Gathers what passes the mask and the frustum, from the items and the immediate draws.
  template <class Accept>
  void Gather(std::span<const DrawItem> items, const Frustum& frustum, Vec3 eye, Vec3 forward, Accept&& accept) {
    visible.clear();
    uint32_t order = 0;
    auto consider = [&](const DrawItem& item, const PropertyBlock* block) {
      uint32_t index = order++;
      const MeshGpu* mesh = meshes.Get(item.mesh);
      const Material* material = materials.Get(item.material);
      if (!mesh || !material || item.layer < 0 || item.layer >= kLayerCount) return;
      if (!accept(item, *material, block)) return;
      Vec3 center, extents;
      WorldBox(mesh->bounds, item.transform, center, extents);
      if (frustum.Outside(center, extents)) {
        ++stats.culled;
        return;
      }
      visible.push_back(
          {&item, block, mesh, material, item.mesh.slot, item.material.slot, glm::dot(center - eye, forward), index});
    };
    for (const DrawItem& item : items) consider(item, item.properties);
    for (size_t i = 0; i < immediate.size(); ++i)
      consider(immediate[i], immediateBlocks[i].Empty() ? nullptr : &immediateBlocks[i]);
  }

  // Sorts the visible items and cuts them into runs of one mesh and one material.
  void MakeBatches(bool forShadow) {
    std::sort(visible.begin(), visible.end(), [&](const Visible& a, const Visible& b) {
      if (!forShadow) {
        if (a.material->queue != b.material->queue) return a.material->queue < b.material->queue;
        bool transparent = a.material->IsTransparent();
        if (transparent != b.material->IsTransparent()) return !transparent;
        if (transparent && a.depth != b.depth) return a.depth > b.depth;  // far first
        if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
        if (a.materialSlot != b.materialSlot) return a.materialSlot < b.materialSlot;
      }
      if (a.meshSlot != b.meshSlot) return a.meshSlot < b.meshSlot;
      return a.order < b.order;
    });
    batches.clear();
    instances.clear();
    for (size_t i = 0; i < visible.size(); ++i) {
      const Visible& v = visible[i];
      bool joins = !batches.empty() && batches.back().first->meshSlot == v.meshSlot &&
                   (forShadow || batches.back().first->materialSlot == v.materialSlot);
      if (joins)
        ++batches.back().count;
      else
        batches.push_back({&v, 1, uint32_t(instances.size())});
      instances.push_back(Resolve(v));
    }
  }

  void UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
  }

  // Points the mesh's instance attributes at one batch's run in the instance buffer.
  void BindBatch(const Batch& batch) {
    glBindVertexArray(batch.first->mesh->vao);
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
  }

  void Draw(const Batch& batch) {
    const MeshGpu& mesh = *batch.first->mesh;
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr, GLsizei(batch.count));
    ++stats.drawCalls;
  }

  // One cascade: an orthographic box around the sphere that holds the camera's view
  // out to the shadow distance, snapped to whole texels so that shadows do not crawl.
  Mat4 ShadowViewProjection(const Camera& camera, const Environment& env, float& texelWorld) const {
    Vec3 toward = math::Normalize(env.light.direction);
    if (toward == Vec3(0)) toward = Vec3(0, -1, 0);
    Camera slice = camera;
    slice.farPlane = std::min(camera.farPlane, std::max(env.light.shadowDistance, camera.nearPlane * 2));
    Mat4 inverse = glm::inverse(ComputeCameraMatrices(slice, drawable).viewProjection);
    std::array<Vec3, 8> corners;
    Vec3 center(0);
    for (int i = 0; i < 8; ++i) {
      Vec4 p = inverse * Vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
      corners[size_t(i)] = Vec3(p) / p.w;
      center += corners[size_t(i)] / 8.0f;
    }
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, math::Distance(c, center));
    radius = std::max(radius, 0.01f);
    Vec3 up = std::fabs(toward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAtLH(Vec3(0), toward, up);
    Vec3 c = Vec3(view * Vec4(center, 1));
    texelWorld = 2 * radius / float(shadowSize);
    c.x = std::floor(c.x / texelWorld) * texelWorld;
    c.y = std::floor(c.y / texelWorld) * texelWorld;
    Mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                      c.z - radius - kCasterReach, c.z + radius);
    return projection * view;
  }

  int ShadowTaps() const { return quality == RenderQuality::High ? 4 : 1; }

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
      if (!item.castShadows || !m.castShadows || m.IsTransparent() || !((camera.cullingMask >> item.layer) & 1u))
        return false;
      // What has dissolved away entirely leaves no shadow behind.
      float dissolve =
          block && block->Has(BlockProperty::Dissolve) ? block->Get(BlockProperty::Dissolve).x : m.dissolve;
      return m.shader != ShaderKind::Dissolve || dissolve < 1;
    };
    Gather(items, Frustum::Of(lightViewProjection), Vec3(0), Vec3(0, 0, 1), casts);
    stats.culled = culledBefore;  // only the camera's culling counts
    MakeBatches(true);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin pieces cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
    UploadInstances();
    for (const Batch& batch : batches) {
      BindBatch(batch);
      Draw(batch);
      ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    shadowMatrix = toTexture * lightViewProjection;
    return true;
  }

  // The scene's rectangle into the window as it is. Alpha there held the glow; the
  // window gets it opaque.
  void CopyToWindow(glm::ivec4 rect) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(rect.x, rect.y, rect.x + rect.z, rect.y + rect.w, rect.x, rect.y, rect.x + rect.z,
                      rect.y + rect.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  void ReleaseBloomTargets() {
    glDeleteFramebuffers(2, bloom.framebuffers);
    glDeleteTextures(2, bloom.textures);
    bloom.framebuffers[0] = bloom.framebuffers[1] = bloom.textures[0] = bloom.textures[1] = 0;
    bloom.size = {0, 0};
  }

  bool EnsureBloom() {
    if (bloom.broken) return false;
    if (!bloom.extract) {
      std::string error;
      bloom.extract = gl::BuildProgram(shaders::kFullScreenVertex, shaders::kBloomExtractFragment, "", &error);
      bloom.blur = gl::BuildProgram(shaders::kFullScreenVertex, shaders::kBloomBlurFragment, "", &error);
      bloom.composite = gl::BuildProgram(shaders::kFullScreenVertex, shaders::kBloomCompositeFragment, "", &error);
      if (!bloom.extract || !bloom.blur || !bloom.composite) {
        LogError("Bloom is off: {}", error);
        bloom.broken = true;
        return false;
      }
      bloom.extractSource = glGetUniformLocation(bloom.extract, "uSource");
      bloom.extractTexel = glGetUniformLocation(bloom.extract, "uSourceTexel");
      bloom.blurSource = glGetUniformLocation(bloom.blur, "uSource");
      bloom.blurStep = glGetUniformLocation(bloom.blur, "uStep");
      bloom.compositeScene = glGetUniformLocation(bloom.composite, "uScene");
      bloom.compositeBloom = glGetUniformLocation(bloom.composite, "uBloom");
      bloom.compositeSize = glGetUniformLocation(bloom.composite, "uTargetSize");
      bloom.compositeIntensity = glGetUniformLocation(bloom.composite, "uIntensity");
      glGenVertexArrays(1, &emptyVertexArray);
    }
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
    bloom.size = size;
    return true;
  }

  void FullScreenPass(GLuint framebuffer, glm::ivec4 viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  }

  // Bright pass to a quarter size, a blur each way, then the scene and its glow into
  // the camera's rectangle of the window. False when bloom cannot run here.
  bool DrawBloom(const Camera& camera, glm::ivec4 rect) {
    if (!EnsureBloom()) return false;
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glm::ivec4 small{0, 0, bloom.size.x, bloom.size.y};

    glUseProgram(bloom.extract);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glUniform1i(bloom.extractSource, 0);
    glUniform2f(bloom.extractTexel, 1.0f / float(sceneSize.x), 1.0f / float(sceneSize.y));
    FullScreenPass(bloom.framebuffers[0], small);

    float radius = std::max(camera.bloom.radius, 0.0f);
    glUseProgram(bloom.blur);
    glUniform1i(bloom.blurSource, 0);
    glBindTexture(GL_TEXTURE_2D, bloom.textures[0]);
    glUniform2f(bloom.blurStep, radius / float(bloom.size.x), 0);
    FullScreenPass(bloom.framebuffers[1], small);
    glBindTexture(GL_TEXTURE_2D, bloom.textures[1]);
    glUniform2f(bloom.blurStep, 0, radius / float(bloom.size.y));
    FullScreenPass(bloom.framebuffers[0], small);

    glUseProgram(bloom.composite);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom.textures[0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glUniform1i(bloom.compositeScene, 0);
    glUniform1i(bloom.compositeBloom, 1);
    glUniform2f(bloom.compositeSize, float(sceneSize.x), float(sceneSize.y));
    glUniform1f(bloom.compositeIntensity, camera.bloom.intensity * shaders::kGlowRange);
    FullScreenPass(0, rect);
    glBindVertexArray(0);
    glUseProgram(0);
    return true;
  }

  void SetSceneUniforms(const Program& p, const CameraMatrices& m, const Camera& camera, const Environment& env,
                        bool shadows, const Mat4& shadowMatrix, float normalOffset) {
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &m.viewProjection[0][0]);
    glUniform3fv(p.cameraPosition, 1, &camera.position[0]);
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
    if (shadows) {
      glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &shadowMatrix[0][0]);
      glUniform1f(p.shadowNormalOffset, normalOffset);
      glUniform1f(p.shadowStrength, math::Clamp01(env.light.shadowStrength));
      glUniform2f(p.shadowTexel, 1.0f / float(shadowSize), 1.0f / float(shadowSize));
      glUniform1i(p.shadowMap, 0);
    }
  }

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
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (m.blend == BlendMode::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
};

Renderer::Renderer(std::unique_ptr<State> state) : state_(std::move(state)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(std::string* error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    if (error) *error = fmt::format("The renderer needs OpenGL ES 3.0, and has \"{}\"", version ? version : "nothing");
    return nullptr;
  }
  auto state = std::make_unique<State>();
  std::string shadowVertex = std::string(shaders::kVertexInputs) + std::string(shaders::kShadowVertex);
  state->shadowProgram = gl::BuildProgram(shadowVertex, shaders::kShadowFragment, "", error);
  if (!state->shadowProgram) return nullptr;
  state->shadowViewProjection = glGetUniformLocation(state->shadowProgram, "uViewProjection");
  // The common variant is built now, so that a device that cannot run it says so at once.
  std::string variantError;
  GLuint lit = State::BuildVariant(ShaderKind::Lit, false, 4, FogMode::Linear, &variantError);
  if (!lit) {
    if (error) *error = variantError;
    return nullptr;
  }
  glDeleteProgram(lit);
  glGenBuffers(1, &state->instanceBuffer);
  glFrontFace(GL_CW);
  return std::unique_ptr<Renderer>(new Renderer(std::move(state)));
}

MeshHandle Renderer::CreateMesh(const MeshData& data, std::string* error) {
  MeshGpu mesh;
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vertexBuffer);
  glGenBuffers(1, &mesh.indexBuffer);
  MeshHandle handle = state_->meshes.Add(mesh);
  if (!UpdateMesh(handle, data, error)) {
    DestroyMesh(handle);
    return {};
  }
  return handle;
}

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
    Color c = data.colors.empty() ? Color::White() : data.colors[i];
    v.color[0] = ToByte(c.r);
    v.color[1] = ToByte(c.g);
    v.color[2] = ToByte(c.b);
    v.color[3] = ToByte(c.a);
    v.emission = data.emission.empty() ? 0.0f : data.emission[i];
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
  glVertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(shaders::kEmission);
  glVertexAttribPointer(shaders::kEmission, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, emission)));
  for (int a = shaders::kInstanceModel; a <= shaders::kInstanceParams; ++a) {
    glEnableVertexAttribArray(GLuint(a));
    glVertexAttribDivisor(GLuint(a), 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
  if (vertices.size() <= 0xFFFF) {
    std::vector<uint16_t> small(data.indices.begin(), data.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(small.size() * 2), small.data(), GL_STATIC_DRAW);
    mesh->indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * 4), data.indices.data(), GL_STATIC_DRAW);
    mesh->indexType = GL_UNSIGNED_INT;
  }
  glBindVertexArray(0);
  mesh->indexCount = GLsizei(data.indices.size());
  mesh->bounds = data.ComputeBounds();
  return true;
}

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

Material Renderer::GetMaterial(MaterialHandle handle) const {
  const Material* m = state_->materials.Get(handle);
  return m ? *m : Material{};
}

void Renderer::DestroyMaterial(MaterialHandle handle) { state_->materials.Remove(handle); }

bool Renderer::IsAlive(MaterialHandle handle) const { return state_->materials.Get(handle) != nullptr; }

void Renderer::SetQuality(RenderQuality quality) { state_->quality = quality; }
RenderQuality Renderer::Quality() const { return state_->quality; }

void Renderer::BeginFrame(IVec2 drawableSize) {
  state_->drawable = glm::max(drawableSize, IVec2(1));
  state_->stats = {};
}

void Renderer::EndFrame() {
  state_->immediate.clear();
  state_->immediateBlocks.clear();
}

void Renderer::DrawMeshNow(const DrawItem& item) {
  state_->immediateBlocks.push_back(item.properties ? *item.properties : PropertyBlock{});
  state_->immediate.push_back(item);
  state_->immediate.back().properties = nullptr;
}

void Renderer::Render(const Camera& camera, const Environment& env, std::span<const DrawItem> items) {
  State& s = *state_;
  if (!s.EnsureSceneTarget(s.drawable)) return;
  Mat4 shadowMatrix(1);
  float normalOffset = 0;
  bool shadows = s.DrawShadows(camera, env, items, shadowMatrix, normalOffset);

  CameraMatrices m = ComputeCameraMatrices(camera, s.drawable);
  Vec3 forward = camera.rotation * Vec3(0, 0, 1);
  s.Gather(items, Frustum::Of(m.viewProjection), camera.position, forward,
           [&](const DrawItem& item, const Material&, const PropertyBlock*) {
             return ((camera.cullingMask >> item.layer) & 1u) != 0;
           });
  s.MakeBatches(false);

  glm::ivec4 rect = ViewportPixels(camera, s.drawable);
  glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFramebuffer);
  glViewport(rect.x, rect.y, rect.z, rect.w);
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.x, rect.y, rect.z, rect.w);
  glDepthMask(GL_TRUE);
  if (camera.clear == ClearMode::Color) {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 0);  // the sky does not glow
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clear == ClearMode::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadows ? s.shadowTexture : 0);
  s.UploadInstances();

  int taps = shadows ? s.ShadowTaps() : 0;
  const Program* bound = nullptr;
  for (const State::Batch& batch : s.batches) {
    const Material& material = *batch.first->material;
    const Program* program = s.GetProgram(material.shader, material.IsTransparent(), taps, env.fog);
    if (!program) continue;
    if (program != bound) {
      glUseProgram(program->id);
      s.SetSceneUniforms(*program, m, camera, env, taps > 0 && material.shader != ShaderKind::Unlit, shadowMatrix,
                         normalOffset);
      bound = program;
    }
    s.SetSurfaceState(material);
    s.BindBatch(batch);
    s.Draw(batch);
    s.stats.instances += int(batch.count);
    s.stats.triangles += int64_t(batch.first->mesh->indexCount / 3) * batch.count;
  }

  // The scene reaches the window; the UI draws over it from here.
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  if (!(camera.bloom.enabled && camera.bloom.intensity > 0 && s.DrawBloom(camera, rect))) s.CopyToWindow(rect);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, s.drawable.x, s.drawable.y);
}

IVec2 Renderer::ViewportSize() const { return state_->drawable; }

const RenderStats& Renderer::Stats() const { return state_->stats; }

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

}  // namespace engine
