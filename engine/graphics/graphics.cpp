/*
 * Turns the live components of a scene into one drawing a frame. Mesh renderers, cameras, suns,
 * atmospheres and volumes enter a list in Graphics when enabled and leave it when disabled; the
 * lists hold raw pointers and own nothing. The Draw hook leads to DrawNow, which gathers the
 * meshes, renders the live cameras by rising depth with one shared environment and volume, and
 * then raises the overlay events. Meshes, materials and textures are made on first request and
 * kept by name, failed loads included. ModelRenderer is in no list: it spreads a model over child
 * objects whose MeshRenderers do the drawing.
 */
#include "engine/graphics/graphics.h"

#include <algorithm>

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"
#include "engine/base/unique_list.h"
#include "engine/render/model/model.h"
#include "engine/render/renderer.h"
#include "engine/render/ui/pictures.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"

namespace engine {

// ---- service -----------------------------------------------------------------

Graphics::Graphics(Application& app) : Graphics(app.world(), app.assets(), nullptr) {}

// The renderer may be null and is not owned: it has to outlive this object, because the destructor
// hands meshes, materials and textures back to it.
Graphics::Graphics(World& world, AssetCache& assets, Renderer* renderer)
    : world_(world), assets_(assets), renderer_(renderer) {
  // The loader belongs to the cache, so a second Graphics on the same cache finds it there. The
  // lambda captures nothing of this object and may outlive it.
  if (!assets_.HasLoader<model::Model>()) {
    assets_.RegisterLoader<model::Model>([](AssetCache& cache, const std::string& path,
                                            std::vector<FieldError>& errors) -> std::shared_ptr<model::Model> {
      auto result = std::make_shared<model::Model>();
      model::ModelError error;
      // Paths inside a model are relative to its file, below the assets folder.
      auto read = [&cache](const std::string& file, std::string& text) {
        // LoadModel is given a path that starts with the cache's root, while ReadText takes one
        // below it. With a root of "assets", "assets/models/robot.model" becomes
        // "models/robot.model".
        const std::string relative =
            std::filesystem::path(file).lexically_relative(cache.root()).lexically_normal().generic_string();
        auto content = cache.ReadText(relative, true);
        if (!content) return false;
        text = *content;
        return true;
      };
      if (!model::LoadModel((cache.root() / path).lexically_normal().string(), *result, error, read)) {
        // The field name, when there is one, goes in front of the message; the line number travels
        // separately in the FieldError.
        errors.push_back({path, error.line, error.field.empty() ? error.message : error.field + ": " + error.message});
        return nullptr;
      }
      return result;
    });
  }
  world_.AddHook(Phase::Draw, this, [this] { Draw(); });
}

// The hook goes first because its lambda holds this. What follows gives back what was created
// through the renderer, so without one there is nothing to do.
Graphics::~Graphics() {
  world_.RemoveHooks(this);
  if (!renderer_) return;
  for (auto& [key, mesh] : meshes_) renderer_->DestroyMesh(mesh);
  for (auto& [key, material] : materials_) renderer_->DestroyMaterial(material);
  for (auto* map : {&pictureTargets_, &textures_})
    for (auto& [key, texture] : *map) renderer_->DestroyTexture(texture);
  if (defaultMaterial_) renderer_->DestroyMaterial(defaultMaterial_);
}

std::shared_ptr<const model::Model> Graphics::Model(const std::string& path) {
  return assets_.Load<model::Model>(path);
}

// A negative part means the whole model flattened into one mesh, kept under its own key beside the
// single parts. A missing model, an index past the end or a part without vertices gives an empty
// handle.
MeshHandle Graphics::Mesh(const std::string& modelPath, int part) {
  const auto key = std::make_pair(modelPath, part);
  if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  MeshHandle handle;
  auto m = Model(modelPath);
  if (m && renderer_) {
    std::string error;
    if (part < 0) {
      handle = renderer_->CreateMesh(m->Flatten(), &error);
    } else if (static_cast<size_t>(part) < m->parts.size()) {
      if (!m->parts[part].mesh.positions.empty()) handle = renderer_->CreateMesh(m->parts[part].mesh, &error);
    }
    if (!error.empty()) LogError("{}: {}", modelPath, error);
  }
  // An empty handle is stored as well, so a bad model is not built, and its error not logged,
  // again on every call.
  meshes_.emplace(key, handle);
  return handle;
}

MaterialHandle Graphics::DefaultMaterial() {
  // The type needs its namespace: inside Graphics the plain name Material means the method.
  if (!defaultMaterial_ && renderer_) defaultMaterial_ = renderer_->CreateMaterial(engine::Material{});
  return defaultMaterial_;
}

// Reads and parses a file once per path. The parsed values are kept even without a renderer, which
// is what MaterialValues relies on.
MaterialHandle Graphics::Material(const std::string& path) {
  if (path.empty()) return DefaultMaterial();
  if (auto it = materials_.find(path); it != materials_.end()) return it->second;
  MaterialHandle handle;
  auto text = assets_.ReadText(path);
  if (text) {
    engine::Material material;
    std::string error;
    if (ParseMaterial(*text, path, material, &error)) {
      if (renderer_) handle = renderer_->CreateMaterial(material);
      materialValues_.emplace(path, material);
    } else {
      LogError("{}", error);
    }
  }
  // A file that cannot be read or parsed draws with the default material, and that choice is
  // remembered under its path.
  if (!handle) handle = DefaultMaterial();
  materials_.emplace(path, handle);
  return handle;
}

// The reference stays valid while other materials are added, since a std::map does not move its
// entries.
const engine::Material& Graphics::MaterialValues(const std::string& path) {
  static const engine::Material kDefaults;
  if (path.empty()) return kDefaults;
  // Material fills both maps. A path found in materials_ but not in materialValues_ is one that
  // failed, and it gets the defaults without another read.
  if (!materials_.count(path)) Material(path);
  auto it = materialValues_.find(path);
  return it == materialValues_.end() ? kDefaults : it->second;
}

CameraView* Graphics::MainCamera() const {
  CameraView* best = nullptr;
  for (CameraView* c : cameras_) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    // The first live camera is only a fallback; the search goes on in case a tagged one follows.
    if (!best) best = c;
  }
  return best;
}

Atmosphere* Graphics::CurrentAtmosphere() const {
  for (Atmosphere* a : atmospheres_)
    if (a->IsActiveAndEnabled()) return a;
  return nullptr;
}

// Takes the first live atmosphere in list order, the same one CurrentAtmosphere returns, and
// copies its values, so later changes to the component do not reach an Environment already handed
// out.
Environment Graphics::CurrentEnvironment() const {
  Environment env;
  for (Atmosphere* a : atmospheres_) {
    if (!a->IsActiveAndEnabled()) continue;
    env.ambientSky = a->ambientSky;
    env.ambientEquator = a->ambientEquator;
    env.ambientGround = a->ambientGround;
    env.fog = a->fog;
    env.fogColor = a->fogColor;
    env.fogStart = a->fogStart;
    env.fogEnd = a->fogEnd;
    env.fogDensity = a->fogDensity;
    break;
  }
  // Overrides the Environment's own default, so that a scene without a live Sunlight gets no
  // direct light; ambient and fog are unaffected.
  env.light.intensity = 0;
  for (Sunlight* s : lights_) {
    if (!s->IsActiveAndEnabled()) continue;
    // The sun has no direction field of its own: turning its object turns the light.
    env.light.direction = s->transform().forward();
    env.light.color = s->color;
    env.light.intensity = s->intensity;
    env.light.shadows = s->shadows;
    env.light.shadowStrength = s->shadowStrength;
    env.light.shadowDistance = s->shadowDistance;
    break;
  }
  return env;
}

PostVolume* Graphics::CurrentVolume() const {
  for (PostVolume* v : volumes_)
    if (v->IsActiveAndEnabled()) return v;
  return nullptr;
}

// Returns the same handle for as long as the size stays the same. A new size destroys the old
// texture, so callers should ask again rather than keep a handle, and cameras sharing a name
// should agree on the size.
TextureHandle Graphics::PictureTarget(const std::string& name, IVec2 size) {
  if (!renderer_ || name.empty()) return {};
  // A side of zero or less becomes one pixel: 0 x 512 is made as 1 x 512.
  size = glm::max(size, IVec2(1));
  // A reference into the map, so assigning to it below updates the stored entry; a first ask adds
  // an empty one.
  TextureHandle& handle = pictureTargets_[name];
  if (renderer_->IsAlive(handle) && renderer_->TextureSize(handle) == size) return handle;
  renderer_->DestroyTexture(handle);
  handle = renderer_->CreateTarget(size);
  return handle;
}

// Only looks the name up: it creates nothing and does not check that the texture is still alive.
TextureHandle Graphics::FindPictureTarget(const std::string& name) const {
  auto it = pictureTargets_.find(name);
  return it == pictureTargets_.end() ? TextureHandle{} : it->second;
}

TextureHandle Graphics::Texture(const std::string& path) {
  if (!renderer_ || path.empty()) return {};
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  TextureHandle handle;
  if (auto bytes = assets_.ReadText(path)) {
    // Decoding reports bad data by throwing; the catch turns that into a log line and leaves the
    // handle empty.
    try {
      // An SVG (a soft cloud, a mask) is drawn at its own size.
      const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
      ui::RgbaPicture picture =
          svg ? ui::RasteriseSvg(path, *bytes, 0, 0)
              : ui::DecodePng(path,
                              std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
      // The file's rows run from the top; textures' from the bottom.
      std::vector<uint8_t> rows(picture.rgba.size());
      // Four bytes a pixel. For a picture 2 wide and 3 high the stride is 8: row 0 of the texture
      // is copied from byte 16, the file's last row, and row 2 from byte 0.
      const size_t stride = size_t(picture.width) * 4;
      for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.rgba.begin() + long(size_t(picture.height - 1 - y) * stride), stride,
                    rows.begin() + long(size_t(y) * stride));
      handle = renderer_->CreateTexture({picture.width, picture.height}, rows);
    } catch (const std::exception& e) {
      LogError("{}", e.what());
    }
  }
  // Failures are kept too, so a missing or broken picture is tried once, not every frame by the
  // volume that names it.
  textures_.emplace(path, handle);
  return handle;
}

void Graphics::Draw() {
  // With drawing off only cameraFinished is raised; beforeCameras and the two overlay events are
  // not.
  if (!renderer_ || !drawing_) {
    cameraFinished.Raise();
    return;
  }
  DrawNow();
}

// Does not look at drawing_, so a picture can be drawn on request while the frame's own drawing is
// switched off.
void Graphics::DrawNow() {
  if (!renderer_) return;
  // Clearing keeps the vector's memory from the last frame.
  items_.clear();
  items_.reserve(meshRenderers_.size());
  for (MeshRenderer* r : meshRenderers_) {
    if (!r->rendererEnabled || !r->IsActiveAndEnabled()) continue;
    // Asset names are resolved at the first draw, not on enabling, which leaves code time to set
    // the mesh or material handle itself.
    if (!r->resolved_) r->Resolve();
    if (!r->mesh) continue;
    DrawItem item;
    item.mesh = r->mesh;
    item.material = r->materialHandle ? r->materialHandle : DefaultMaterial();
    item.transform = r->transform().LocalToWorld();
    item.layer = r->gameObject().layer();
    // Points into the component instead of copying, so an item is good only while its renderer
    // lives and its block is left alone; the list is rebuilt for each drawing.
    item.properties = r->block_.Empty() ? nullptr : &r->block_;
    item.castShadows = r->castShadows;
    item.receiveShadows = r->receiveShadows;
    item.queue = r->renderQueue;
    items_.push_back(item);
  }
  beforeCameras.Raise(*renderer_);
  // A list apart from cameras_, so sorting by depth does not disturb the order MainCamera searches
  // in.
  std::vector<CameraView*> order;
  for (CameraView* c : cameras_)
    if (c->IsActiveAndEnabled()) order.push_back(c);
  // Stable, so cameras of equal depth keep their list order: A at 0, B at 1 and C at 0 draw as A,
  // C, B.
  std::stable_sort(order.begin(), order.end(), [](CameraView* a, CameraView* b) { return a->depth < b->depth; });
  const Environment env = CurrentEnvironment();
  // Baked animation plays on the scaled clock, so it stands still at time scale 0.
  renderer_->SetShaderTime(static_cast<float>(world_.clock().time));
  PostVolume* volume = CurrentVolume();
  for (CameraView* c : order) {
    // A fresh copy for each drawing: the target and the post effects written into it never reach
    // the component.
    Camera camera = c->ToCamera();
    if (!c->targetPicture.empty()) camera.target = PictureTarget(c->targetPicture, IVec2(c->targetSize));
    if (volume && camera.postProcessing) volume->ApplyTo(camera, *this);
    renderer_->Render(camera, env, items_);
    cameraFinished.Raise();
  }
  if (order.empty()) cameraFinished.Raise();
  sceneOverlay.Raise();
  overlay.Raise();
}

// ---- mesh renderer -----------------------------------------------------------

ENGINE_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer");

// These strings are the keys scene files use, so renaming one breaks the files that hold it. The
// mesh and material handles are left out because they are set at run time.
void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
  f.Base<Component>();
  f.Add("model", &MeshRenderer::model);
  f.Add("part", &MeshRenderer::part);
  f.Add("material", &MeshRenderer::material);
  f.Add("castShadows", &MeshRenderer::castShadows);
  f.Add("receiveShadows", &MeshRenderer::receiveShadows);
  f.Add("rendererEnabled", &MeshRenderer::rendererEnabled);
  f.Add("renderQueue", &MeshRenderer::renderQueue);
}

void MeshRenderer::Resolve() {
  // Marked before any work, so a wrong part name is logged once and not at every draw.
  resolved_ = true;
  Graphics* g = ServiceOf<Graphics>(*this);
  if (!g) return;
  // A mesh already set from code wins over the model's name, and likewise the material handle
  // below.
  if (!mesh && !model.empty()) {
    int index = -1;
    if (!part.empty()) {
      auto m = g->Model(model);
      index = m ? m->FindPart(part) : -1;
      if (index < 0) LogError("{}: no part '{}' in {}", gameObject().Path(), part, model);
    }
    // An index of -1 means the whole model only when no part was named. A named part that was not
    // found leaves the mesh empty rather than drawing everything.
    if (part.empty() || index >= 0) mesh = g->Mesh(model, index);
  }
  if (!materialHandle) materialHandle = g->Material(material);
}

// Any queue from 0 up overrides the material's. Without a renderer there is no material to ask, so
// the opaque queue is the answer.
int MeshRenderer::EffectiveQueue() const {
  if (renderQueue >= 0) return renderQueue;
  Graphics* g = ServiceOf<Graphics>(*this);
  if (!g || !g->renderer()) return kQueueOpaque;
  const MaterialHandle handle = materialHandle ? materialHandle : g->DefaultMaterial();
  return g->renderer()->GetMaterial(handle).queue;
}

// Boxes the eight transformed corners, so for a rotated object the result can be larger than the
// mesh needs. On false, min and max are left untouched; that includes a renderer whose model name
// has not been resolved yet.
bool MeshRenderer::WorldBounds(Vec3& min, Vec3& max) const {
  Graphics* g = ServiceOf<Graphics>(*this);
  if (!g || !g->renderer() || !mesh) return false;
  const Bounds b = g->renderer()->MeshBounds(mesh);
  const Mat4& m = transform().LocalToWorld();
  // Starts inside out, so the first corner sets both ends. The lowest float is -max(), since min()
  // is the smallest positive normal value.
  min = Vec3(std::numeric_limits<float>::max());
  max = Vec3(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks an end of one axis: i = 5 (binary 101) gives max x, min y, max z.
    const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    const Vec3 w = Vec3(m * Vec4(corner, 1));
    min = glm::min(min, w);
    max = glm::max(max, w);
  }
  return true;
}

void MeshRenderer::OnEnable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) AddOnce(g->meshRenderers_, this);
}
void MeshRenderer::OnDisable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) RemoveFrom(g->meshRenderers_, this);
}

// ---- model renderer ----------------------------------------------------------

ENGINE_REGISTER_COMPONENT(ModelRenderer, "ModelRenderer");

void ModelRenderer::Describe(Fields<ModelRenderer>& f) {
  f.Base<Component>();
  f.Add("model", &ModelRenderer::model);
  f.Add("material", &ModelRenderer::material);
  f.Add("pose", &ModelRenderer::pose);
  f.Add("castShadows", &ModelRenderer::castShadows);
}

void ModelRenderer::OnCreate() { Build(); }

// Part 0 is the component's own object, whose transform is left alone; the others become its
// descendants and are put in their rest pose, even when they existed already.
void ModelRenderer::Build() {
  Graphics* g = ServiceOf<Graphics>(*this);
  if (!g || model.empty()) return;
  auto m = g->Model(model);
  if (!m) return;
  parts_.assign(m->parts.size(), Ref<GameObject>());
  for (size_t i = 0; i < m->parts.size(); ++i) {
    const model::ModelPart& part = m->parts[i];
    GameObject* object = &gameObject();
    if (i > 0) {
      // The parent's object must be in parts_ by now, so a model has to list parents before their
      // children. A negative parent hangs the part on the root.
      GameObject* parent = part.parent >= 0 ? parts_[part.parent].Get() : &gameObject();
      // Keeps what follows the last slash: "hips/thigh_r" gives "thigh_r". Without a slash rfind
      // returns npos, and adding 1 wraps it to 0, so the whole name is kept.
      const std::string leaf = part.name.substr(part.name.rfind('/') + 1);
      object = parent->FindChild(leaf);
      if (!object) object = world().CreateObject(leaf, parent);
      object->SetLayer(gameObject().layer());
      object->transform().SetLocalPose(part.rest.position, part.rest.rotation);
      object->transform().SetLocalScale(part.rest.scale);
    }
    parts_[i] = object;
    // A part without vertices still gets its object, since poses and child parts need it, but no
    // renderer.
    if (part.mesh.positions.empty()) continue;
    // The root part draws on a child of its own, so that the object's other
    // renderers are left alone.
    GameObject* holder = object;
    if (i == 0) {
      holder = object->FindChild("body");
      if (!holder) holder = world().CreateObject("body", object);
    }
    auto* renderer = holder->GetOrAddComponent<MeshRenderer>();
    // Setting both here means Resolve has nothing left to look up by name when there is a
    // renderer.
    renderer->mesh = g->Mesh(model, static_cast<int>(i));
    renderer->materialHandle = g->Material(material);
    renderer->castShadows = castShadows;
  }
  // Comes last because ApplyPose works on the finished parts_.
  if (!pose.empty()) ApplyPose(pose);
}

GameObject* ModelRenderer::PartObject(std::string_view name) const {
  Graphics* g = ServiceOf<Graphics>(*this);
  if (!g) return nullptr;
  auto m = g->Model(model);
  if (!m) return nullptr;
  const int index = m->FindPart(name);
  // The index comes from the model, while parts_ is empty until Build has run, hence the range
  // check. Get may still give null, as ApplyPose also allows for.
  return index >= 0 && static_cast<size_t>(index) < parts_.size() ? parts_[index].Get() : nullptr;
}

// Matches pose entries to parts by index. Returns false, moving nothing, when the service, the
// model or the pose is missing.
bool ModelRenderer::ApplyPose(std::string_view name) {
  Graphics* g = ServiceOf<Graphics>(*this);
  auto m = g ? g->Model(model) : nullptr;
  const model::ModelPose* p = m ? m->FindPose(name) : nullptr;
  if (!p) return false;
  // Starts at 1 so that a pose does not move the object itself, and stops at the shorter of the
  // two lists.
  for (size_t i = 1; i < parts_.size() && i < p->parts.size(); ++i) {
    GameObject* o = parts_[i].Get();
    if (!o) continue;
    o->transform().SetLocalPose(p->parts[i].position, p->parts[i].rotation);
    o->transform().SetLocalScale(p->parts[i].scale);
  }
  return true;
}

// ---- camera ------------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(CameraView, "CameraView");

void CameraView::Describe(Fields<CameraView>& f) {
  f.Base<Component>();
  f.Add("fieldOfView", &CameraView::fieldOfView);
  f.Add("nearPlane", &CameraView::nearPlane);
  f.Add("farPlane", &CameraView::farPlane);
  f.Add("orthographic", &CameraView::orthographic);
  f.Add("orthographicSize", &CameraView::orthographicSize);
  f.Add("clearColor", &CameraView::clearColor);
  f.Add("clearDepthOnly", &CameraView::clearDepthOnly);
  f.Add("cullingLayers", &CameraView::cullingLayers);
  f.Add("depth", &CameraView::depth);
  f.Add("overlay", &CameraView::overlay);
  f.Add("postProcessing", &CameraView::postProcessing);
  f.Add("targetPicture", &CameraView::targetPicture);
  f.Add("targetSize", &CameraView::targetSize);
}

// Leaves out the picture target and the volume's effects, which DrawNow adds to its own copy.
Camera CameraView::ToCamera() const {
  Camera c;
  c.position = transform().position();
  c.rotation = transform().rotation();
  c.fieldOfView = fieldOfView;
  c.nearPlane = nearPlane;
  c.farPlane = farPlane;
  c.orthographic = orthographic;
  c.orthographicSize = orthographicSize;
  c.clearColor = clearColor;
  c.clear = clearDepthOnly ? ClearMode::DepthOnly : ClearMode::Color;
  c.overlay = overlay;
  c.postProcessing = postProcessing;
  if (!cullingLayers.empty()) {
    // An empty list keeps the Camera's default mask; otherwise the mask is built from zero. Layers
    // at index 0 and 3 give 1 + 8 = 9. Unknown names are ignored, so a list of nothing but unknown
    // names leaves 0.
    c.cullingMask = 0;
    for (const std::string& name : cullingLayers) {
      const int layer = world().layers().IndexOf(name);
      if (layer >= 0) c.cullingMask |= 1u << layer;
    }
  }
  return c;
}

Vec3 CameraView::WorldToScreen(Vec3 world) const {
  Graphics* g = ServiceOf<Graphics>(*this);
  // The namespace is needed because the method hides the free function of the same name. Without
  // the service the size falls back to the one Graphics itself starts with.
  return engine::WorldToScreen(ToCamera(), g ? g->targetSize() : IVec2(600, 960), world);
}

Ray CameraView::ScreenPointToRay(Vec2 screen) const {
  Graphics* g = ServiceOf<Graphics>(*this);
  return engine::ScreenPointToRay(ToCamera(), g ? g->targetSize() : IVec2(600, 960), screen);
}

void CameraView::OnEnable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) AddOnce(g->cameras_, this);
}
void CameraView::OnDisable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) RemoveFrom(g->cameras_, this);
}

// ---- light and air -----------------------------------------------------------

ENGINE_REGISTER_COMPONENT(Sunlight, "Sunlight");

void Sunlight::Describe(Fields<Sunlight>& f) {
  f.Base<Component>();
  f.Add("color", &Sunlight::color);
  f.Add("intensity", &Sunlight::intensity);
  f.Add("shadows", &Sunlight::shadows);
  f.Add("shadowStrength", &Sunlight::shadowStrength);
  f.Add("shadowDistance", &Sunlight::shadowDistance);
}
void Sunlight::OnEnable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) AddOnce(g->lights_, this);
}
void Sunlight::OnDisable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) RemoveFrom(g->lights_, this);
}

// ---- post volume -------------------------------------------------------------

void BloomOverride::Describe(Fields<BloomOverride>& f) {
  // No Base call here or in the other overrides: they are plain structs nested in a PostVolume,
  // not components.
  f.Add("active", &BloomOverride::active);
  f.Add("intensity", &BloomOverride::intensity);
  f.Add("radius", &BloomOverride::radius);
  f.Add("threshold", &BloomOverride::threshold);
  f.Add("clamp", &BloomOverride::clamp);
  f.Add("tint", &BloomOverride::tint);
}
void ColorLookupOverride::Describe(Fields<ColorLookupOverride>& f) {
  f.Add("active", &ColorLookupOverride::active);
  f.Add("texture", &ColorLookupOverride::texture);
  f.Add("contribution", &ColorLookupOverride::contribution);
}
void VignetteOverride::Describe(Fields<VignetteOverride>& f) {
  f.Add("active", &VignetteOverride::active);
  f.Add("color", &VignetteOverride::color);
  f.Add("center", &VignetteOverride::center);
  f.Add("intensity", &VignetteOverride::intensity);
  f.Add("smoothness", &VignetteOverride::smoothness);
}
void ChromaticAberrationOverride::Describe(Fields<ChromaticAberrationOverride>& f) {
  f.Add("active", &ChromaticAberrationOverride::active);
  f.Add("intensity", &ChromaticAberrationOverride::intensity);
}

ENGINE_REGISTER_COMPONENT(PostVolume, "PostVolume");

void PostVolume::Describe(Fields<PostVolume>& f) {
  f.Base<Component>();
  f.Add("bloom", &PostVolume::bloom);
  f.Add("colorLookup", &PostVolume::colorLookup);
  f.Add("vignette", &PostVolume::vignette);
  f.Add("chromaticAberration", &PostVolume::chromaticAberration);
}

// An override that is absent leaves the camera's own setting as it was, while one that is present
// but inactive is still written, and so switches the effect off. Values are passed by position, so
// their order must follow the fields of the Camera's effect structs.
void PostVolume::ApplyTo(Camera& camera, Graphics& graphics) const {
  if (bloom)
    camera.bloom = {bloom->active, bloom->intensity, bloom->radius, bloom->threshold, bloom->clamp, bloom->tint};
  // Texture reads the file at the first use and is a map lookup from then on, so calling it for
  // each camera is cheap.
  if (colorLookup)
    camera.colorLookup = {colorLookup->active, graphics.Texture(colorLookup->texture), colorLookup->contribution};
  if (vignette)
    camera.vignette = {vignette->active, vignette->color, vignette->center, vignette->intensity, vignette->smoothness};
  if (chromaticAberration) camera.chromaticAberration = {chromaticAberration->active, chromaticAberration->intensity};
}

void PostVolume::OnEnable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) AddOnce(g->volumes_, this);
}
void PostVolume::OnDisable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) RemoveFrom(g->volumes_, this);
}

ENGINE_REGISTER_COMPONENT(Atmosphere, "Atmosphere");

void Atmosphere::Describe(Fields<Atmosphere>& f) {
  f.Base<Component>();
  f.Add("ambientSky", &Atmosphere::ambientSky);
  f.Add("ambientEquator", &Atmosphere::ambientEquator);
  f.Add("ambientGround", &Atmosphere::ambientGround);
  f.Add("fog", &Atmosphere::fog);
  f.Add("fogColor", &Atmosphere::fogColor);
  f.Add("fogStart", &Atmosphere::fogStart);
  f.Add("fogEnd", &Atmosphere::fogEnd);
  f.Add("fogDensity", &Atmosphere::fogDensity);
}
void Atmosphere::OnEnable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) AddOnce(g->atmospheres_, this);
}
void Atmosphere::OnDisable() {
  if (Graphics* g = ServiceOf<Graphics>(*this)) RemoveFrom(g->atmospheres_, this);
}

}  // namespace engine
