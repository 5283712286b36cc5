#pragma once
// The camera as plain data, and the maths between world and screen. The camera looks
// along its +Z with +Y up (left-handed); screen positions are in pixels of the target
// with the origin at the bottom left.
#include <array>
#include <cstdint>

#include "engine/base/math.h"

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
  Bloom bloom;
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
