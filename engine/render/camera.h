#pragma once
// The camera as plain data, and the maths between world and screen. The camera looks
// along its +Z with +Y up (left-handed); screen positions are in pixels of the target
// with the origin at the bottom left.
#include <array>
#include <cstdint>

#include "engine/base/math.h"
#include "engine/render/handles.h"

namespace engine {

enum class ClearMode { Color, DepthOnly, Nothing };

// A part of the target, as fractions of its size from the bottom left.
struct ViewRect {
  float x = 0, y = 0, width = 1, height = 1;
};

// Light bleeding from what glows (emission), over the camera's picture.
struct Bloom {
  bool enabled = false;
  float intensity = 1;  // 0 adds nothing
  float radius = 1;     // spread of the blur: 1 reaches about 16 pixels of the window each way
  float threshold = 0;  // glow (0..1 of the glow range) below this adds nothing
  float clamp = 1;      // and above this adds no more
  Color tint = Color::White();
};

// A colour grade: every colour looked up in a strip of N slices of N x N texels (a
// picture N * N wide and N high; red across a slice, green up it, blue from slice to
// slice), blended in by `contribution`.
struct ColorLookup {
  bool enabled = false;
  TextureHandle lookup;
  float contribution = 1;  // 0 the scene as drawn .. 1 fully graded
};

// Darkens the picture towards its edges.
struct Vignette {
  bool enabled = false;
  Color color = Color::Black();
  Vec2 center{0.5f, 0.5f};  // fractions of the picture
  float intensity = 0;      // 0 none .. 1 strong
  float smoothness = 0.2f;  // 0.01 a hard edge .. 1 a soft one
};

// Splits red and blue apart towards the edges, as a cheap lens would.
struct ChromaticAberration {
  bool enabled = false;
  float intensity = 0;  // 0 none .. 1: the channels part by 2.5% of the picture at its corners
};

struct Camera {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.3f;  // metres
  float farPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height, metres
  ClearMode clear = ClearMode::Color;
  Color clearColor{0.19f, 0.30f, 0.47f, 1};
  ViewRect viewport;
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws layer n
  // An overlay camera draws over the picture of the base camera before it (the last
  // one drawn into the same target) with only the depth cleared, and its picture goes
  // through the base camera's effects. With no base camera before it, it draws as one.
  bool overlay = false;
  // Empty: the window. Else a target made by Renderer::CreateTarget (for a UI picture).
  TextureHandle target;

  // Effects over the finished picture, in this order: bloom, chromatic aberration,
  // colour lookup, vignette. `postProcessing` off, or the Low quality, drops them all.
  bool postProcessing = true;
  Bloom bloom;
  ChromaticAberration chromaticAberration;
  ColorLookup colorLookup;
  Vignette vignette;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraMatrices {
  Mat4 view{1};
  Mat4 projection{1};
  Mat4 viewProjection{1};
};

// The camera's pixel rectangle in a target of `targetSize`: x, y, width, height.
glm::ivec4 ViewportPixels(const Camera& camera, IVec2 targetSize);
CameraMatrices ComputeCameraMatrices(const Camera& camera, IVec2 targetSize);

// x, y: pixels from the target's bottom left; z: distance in front of the camera
// (negative behind it).
Vec3 WorldToScreen(const Camera& camera, IVec2 targetSize, Vec3 world);
// The ray from the near plane through a screen point, into the scene.
Ray ScreenPointToRay(const Camera& camera, IVec2 targetSize, Vec2 screen);

// The six planes of what a view-projection matrix sees, for culling.
struct Frustum {
  struct Plane {
    Vec3 normal;
    float d;
  };
  std::array<Plane, 6> planes;
  static Frustum Of(const Mat4& viewProjection);
  // True when a box (centre and half sizes) lies wholly outside.
  bool Outside(Vec3 center, Vec3 extents) const;
};

}  // namespace engine
