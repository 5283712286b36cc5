#pragma once
// Drawing the world: the components that put meshes, cameras, the sun and the air
// of a scene into the world, and the service that hands them to the renderer once
// a frame.
//
//   object Robot
//     component ModelRenderer
//       model models/robot.model      # makes a child object for each part
//       material materials/player.material
//   object Cameras
//     component CameraView
//       fieldOfView 40
//   object Sun
//     rotation 50 -30 0
//     component Sunlight
//   object Air
//     component Atmosphere
//       fog Linear
//   object Look                        # the scene's post effects: what a volume
//     component PostVolume             # leaves out, no camera gets
//       bloom
//         intensity 1.2
//       vignette
//         intensity 0.3
//   object Garage
//     component CameraView
//       targetPicture garage_view      # draws into a picture for the UI, not the window
//       targetSize 512 512
//
// Without a renderer (tools, tests) every component works and nothing is drawn.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/handles.h"
#include "engine/render/material.h"
#include "engine/render/property_block.h"
#include "engine/scene/component.h"

namespace engine {

class Application;
class AssetCache;
class Renderer;
class World;
struct DrawItem;
namespace model {
struct Model;
}

// Fog modes by name, for every component and record that stores one.
template <>
struct EnumNames<FogMode> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<FogMode, std::string_view> kNames[] = {
      {FogMode::Off, "Off"},
      {FogMode::Linear, "Linear"},
      {FogMode::Exponential, "Exponential"},
      {FogMode::ExponentialSquared, "ExponentialSquared"}};
};

class MeshRenderer;
class CameraView;
class Sunlight;
class Atmosphere;
class PostVolume;

class Graphics {
 public:
  Graphics(World& world, AssetCache& assets, Renderer* renderer);
  explicit Graphics(Application& app);  // without a renderer
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Renderer* renderer() const { return renderer_; }
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  // Playtests draw only when a picture is asked for.
  void SetDrawing(bool drawing) { drawing_ = drawing; }
  bool drawing() const { return drawing_; }
  // The size the cameras draw into, in pixels.
  void SetTargetSize(IVec2 size) { targetSize_ = size; }
  IVec2 targetSize() const { return targetSize_; }

  // Meshes and materials shared by every renderer that names the same asset.
  MeshHandle Mesh(const std::string& model, int part);
  MaterialHandle Material(const std::string& path);
  // The values of a material file as read (defaults for an empty, missing or bad
  // one), renderer or not: what a renderer's own material says of a property.
  const engine::Material& MaterialValues(const std::string& path);
  MaterialHandle DefaultMaterial();
  std::shared_ptr<const model::Model> Model(const std::string& path);

  // The camera that draws the scene: the enabled CameraView of highest depth
  // tagged "MainCamera", else the first enabled one. Null when there is none.
  CameraView* MainCamera() const;
  // The look of the scene: the first live Atmosphere and Sunlight, or defaults.
  Environment CurrentEnvironment() const;
  // The first live PostVolume, whose effects every camera with post-processing on
  // goes through; null when there is none.
  PostVolume* CurrentVolume() const;
  // The atmosphere the cameras take their light and fog from; null when none is on.
  Atmosphere* CurrentAtmosphere() const;

  // The target a CameraView names in `targetPicture`, made at `size` on first ask
  // (a later size remakes it). The UI shows it through UiRenderer::AddTexturePicture
  // with Renderer::NativeTexture. Empty without a renderer.
  TextureHandle PictureTarget(const std::string& name, IVec2 size);
  TextureHandle FindPictureTarget(const std::string& name) const;
  // A PNG picture as a texture, shared by name (colour lookups); empty when it cannot
  // be read, with the reason logged.
  TextureHandle Texture(const std::string& path);

  // Raised after each camera has drawn, so two cameras raise it twice a frame; once a
  // frame when drawing is off or no camera is on, so a first start still measures.
  Event<> cameraFinished;

  size_t RendererCount() const { return meshRenderers_.size(); }

  // Draws every camera now (the draw phase of a frame calls it when drawing is on).
  void DrawNow();
  // Raised after the cameras, for what draws over the scene: first the screens laid
  // over the world (the battle screen, signs in the world), then the windows over those.
  Event<> sceneOverlay;
  Event<> overlay;
  // Raised once a drawing starts, before any camera draws: meshes made for this
  // frame alone (particles, lines, trails) are handed to the renderer here.
  Event<Renderer&> beforeCameras;

 private:
  friend class MeshRenderer;
  friend class CameraView;
  friend class Sunlight;
  friend class Atmosphere;
  friend class PostVolume;
  void Draw();

  World& world_;
  AssetCache& assets_;
  Renderer* renderer_ = nullptr;
  bool drawing_ = true;
  IVec2 targetSize_{600, 960};
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<CameraView*> cameras_;
  std::vector<Sunlight*> lights_;
  std::vector<Atmosphere*> atmospheres_;
  std::vector<PostVolume*> volumes_;
  std::map<std::string, TextureHandle, std::less<>> pictureTargets_;
  std::map<std::string, TextureHandle, std::less<>> textures_;
  std::map<std::pair<std::string, int>, MeshHandle> meshes_;
  std::map<std::string, MaterialHandle, std::less<>> materials_;
  std::map<std::string, engine::Material, std::less<>> materialValues_;
  MaterialHandle defaultMaterial_;
  std::vector<DrawItem> items_;
};

// Draws one mesh with one material at its object's transform.
class MeshRenderer : public Component {
 public:
  static void Describe(Fields<MeshRenderer>& f);

  // A part of a model, by the model file and the part's index or name.
  std::string model;
  std::string part;
  std::string material;
  bool castShadows = true;
  bool receiveShadows = true;

  // Set from code (or from `model` when the renderer starts).
  MeshHandle mesh;
  MaterialHandle materialHandle;

  // The renderer's own switch, apart from the component's and the object's.
  bool rendererEnabled = true;
  // Its place in the drawing order over the material's; -1 keeps the material's.
  int renderQueue = -1;
  // The queue it draws in: its own, else its material's (the default material's before it resolves).
  int EffectiveQueue() const;
  // Copied on get and set: changing the copy changes nothing until it is set.
  PropertyBlock GetPropertyBlock() const { return block_; }
  void SetPropertyBlock(const PropertyBlock& block) { block_ = block; }
  const PropertyBlock& propertyBlock() const { return block_; }
  // World-space bounds of the mesh, for culling checks and picking; empty when none.
  bool WorldBounds(Vec3& min, Vec3& max) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Graphics;
  void Resolve();
  PropertyBlock block_;
  bool resolved_ = false;
};

// Makes a child object with a MeshRenderer for each part of a model, named after
// the part, so that animation can move the parts. Parts already there (from a
// template) are reused.
class ModelRenderer : public Component {
 public:
  static void Describe(Fields<ModelRenderer>& f);
  std::string model;
  std::string material;
  std::string pose;  // the pose the parts start in; empty for the rest pose
  bool castShadows = true;

  void OnCreate() override;
  // The object made for a part, by the part's name ("hips/thigh_r"), or null.
  GameObject* PartObject(std::string_view part) const;
  // Puts the parts in a named pose of the model.
  bool ApplyPose(std::string_view pose);

 private:
  void Build();
  std::vector<Ref<GameObject>> parts_;
};

class CameraView : public Component {
 public:
  static void Describe(Fields<CameraView>& f);
  float fieldOfView = 60;
  float nearPlane = 0.3f;
  float farPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  Color clearColor{0.19f, 0.30f, 0.47f, 1};
  bool clearDepthOnly = false;
  std::vector<std::string> cullingLayers;  // empty: every layer
  float depth = 0;                         // higher draws later
  // Draws over the camera before it, clearing only depth (see Camera::overlay).
  bool overlay = false;
  // Off: no post effects for this camera (the scene's volume is left alone).
  bool postProcessing = true;
  // A name: the camera draws into that picture target, of `targetSize` pixels,
  // instead of the window.
  std::string targetPicture;
  Vec2 targetSize{512, 512};

  // The camera as the renderer takes it, at the transform's present pose.
  Camera ToCamera() const;
  Vec3 WorldToScreen(Vec3 world) const;
  Ray ScreenPointToRay(Vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

class Sunlight : public Component {
 public:
  static void Describe(Fields<Sunlight>& f);
  Color color{1.0f, 0.92f, 0.78f, 1};
  float intensity = 1.1f;
  bool shadows = true;
  float shadowStrength = 0.75f;
  float shadowDistance = 40;
  void OnEnable() override;
  void OnDisable() override;
};

// The scene's post effects, as overrides: one left out of the file (or reset here) is
// not applied, and one whose `active` is off is applied as off.
struct BloomOverride {
  static void Describe(Fields<BloomOverride>& f);
  bool active = true;
  float intensity = 1;
  float radius = 1;     // the spread of the glow
  float threshold = 0;  // glow below this adds nothing (0..1)
  float clamp = 1;      // glow above this adds no more
  Color tint = Color::White();
};
struct ColorLookupOverride {
  static void Describe(Fields<ColorLookupOverride>& f);
  bool active = true;
  std::string texture;  // PNG: N slices of N x N side by side, green rising up the picture
  float contribution = 1;
};
struct VignetteOverride {
  static void Describe(Fields<VignetteOverride>& f);
  bool active = true;
  Color color = Color::Black();
  Vec2 center{0.5f, 0.5f};
  float intensity = 0.25f;
  float smoothness = 0.4f;
};
struct ChromaticAberrationOverride {
  static void Describe(Fields<ChromaticAberrationOverride>& f);
  bool active = true;
  float intensity = 0.2f;
};

class PostVolume : public Component {
 public:
  static void Describe(Fields<PostVolume>& f);
  std::optional<BloomOverride> bloom;
  std::optional<ColorLookupOverride> colorLookup;
  std::optional<VignetteOverride> vignette;
  std::optional<ChromaticAberrationOverride> chromaticAberration;

  // Writes the overrides it has into a camera's effects.
  void ApplyTo(Camera& camera, Graphics& graphics) const;
  void OnEnable() override;
  void OnDisable() override;
};

class Atmosphere : public Component {
 public:
  static void Describe(Fields<Atmosphere>& f);
  Color ambientSky{0.42f, 0.52f, 0.68f, 1};
  Color ambientEquator{0.30f, 0.34f, 0.42f, 1};
  Color ambientGround{0.17f, 0.17f, 0.20f, 1};
  FogMode fog = FogMode::Off;
  Color fogColor{0.55f, 0.62f, 0.72f, 1};
  float fogStart = 20;
  float fogEnd = 80;
  float fogDensity = 0.02f;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
