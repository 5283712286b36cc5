/*
 * Turns a plain Camera into pixel rectangles, matrices, screen positions, picking rays and culling
 * planes, keeping no state between calls. ViewportPixels comes first in the chain: its rounded
 * rectangle sets the aspect ratio in ComputeCameraMatrices, and both screen conversions use the
 * same rectangle, so they agree with the projection. Frustum works from any view-projection
 * matrix, taking its planes from the matrix rows.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

glm::ivec4 ViewportPixels(const Camera& camera, IVec2 targetSize) {
  const ViewRect& r = camera.viewport;
  int x = math::RoundToInt(r.x * float(targetSize.x));
  int y = math::RoundToInt(r.y * float(targetSize.y));
  int w = math::RoundToInt(r.width * float(targetSize.x));
  int h = math::RoundToInt(r.height * float(targetSize.y));
  // At least one pixel each way, as the height divides in the aspect ratio and both sizes divide
  // in ScreenPointToRay.
  return {x, y, std::max(w, 1), std::max(h, 1)};
}

CameraMatrices ComputeCameraMatrices(const Camera& camera, IVec2 targetSize) {
  glm::ivec4 pixels = ViewportPixels(camera, targetSize);
  float aspect = float(pixels.z) / float(pixels.w);
  CameraMatrices m;
  // The inverse of the camera's placement: move by -position first, then turn back. The conjugate
  // is the inverse only of a unit quaternion, hence the normalize.
  m.view = glm::mat4_cast(glm::conjugate(glm::normalize(camera.rotation))) * glm::translate(Mat4(1), -camera.position);
  // Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 gives far 0.3003.
  float nearPlane = std::max(camera.nearPlane, 1e-4f);
  float farPlane = std::max(camera.farPlane, nearPlane * 1.001f);
  if (camera.orthographic) {
    float h = camera.orthographicSize;
    m.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
  } else {
    // The tangent of half the angle is 0 at 0 degrees and unbounded at 180, so both ends are kept
    // out.
    float fov = math::Clamp(camera.fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad;
    m.projection = glm::perspectiveLH_NO(fov, aspect, nearPlane, farPlane);
  }
  m.viewProjection = m.projection * m.view;
  return m;
}

Vec3 WorldToScreen(const Camera& camera, IVec2 targetSize, Vec3 world) {
  CameraMatrices m = ComputeCameraMatrices(camera, targetSize);
  glm::ivec4 pixels = ViewportPixels(camera, targetSize);
  Vec4 clip = m.viewProjection * Vec4(world, 1);
  float depth = (m.view * Vec4(world, 1)).z;
  // Avoids dividing by zero for a point in the camera's plane. In perspective w is negative behind
  // the camera, which mirrors x and y, so callers should check the sign of the returned z first.
  float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  Vec2 ndc = Vec2(clip.x, clip.y) / w;
  return {float(pixels.x) + (ndc.x * 0.5f + 0.5f) * float(pixels.z),
          float(pixels.y) + (ndc.y * 0.5f + 0.5f) * float(pixels.w), depth};
}

Ray ScreenPointToRay(const Camera& camera, IVec2 targetSize, Vec2 screen) {
  CameraMatrices m = ComputeCameraMatrices(camera, targetSize);
  glm::ivec4 pixels = ViewportPixels(camera, targetSize);
  // Undoes the mapping in WorldToScreen: with a rectangle at x 640, 640 wide, pixel 1120 gives 480
  // / 640 * 2 - 1 = 0.5.
  Vec2 ndc{(screen.x - float(pixels.x)) / float(pixels.z) * 2 - 1,
           (screen.y - float(pixels.y)) / float(pixels.w) * 2 - 1};
  Mat4 inverse = glm::inverse(m.viewProjection);
  // The projections use a -1..1 depth range, so -1 is the near plane and 1 the far one. Going
  // through two points serves perspective and orthographic cameras alike.
  Vec4 nearPoint = inverse * Vec4(ndc, -1, 1);
  Vec4 farPoint = inverse * Vec4(ndc, 1, 1);
  Vec3 origin = Vec3(nearPoint) / nearPoint.w;
  Vec3 end = Vec3(farPoint) / farPoint.w;
  return {origin, math::Normalize(end - origin)};
}

Frustum Frustum::Of(const Mat4& m) {
  // Rows of the matrix; planes of the clip cube -w <= x, y, z <= w.
  const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
  const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
  const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  // A clip coordinate is a row dotted with the point, so -w <= x becomes dot(r3 + r0, point) >= 0:
  // the positive side is inside. The normals are not unit length, which is enough for Outside as
  // it tests only the sign.
  const std::array<Vec4, 6> p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (size_t i = 0; i < 6; ++i) f.planes[i] = {Vec3(p[i]), p[i].w};
  return f;
}

bool Frustum::Outside(Vec3 center, Vec3 extents) const {
  for (const Plane& p : planes) {
    // How far the box extends along the normal. With normal (1, 0, 0), d 0, centre x -3 and half
    // size 2, the sum is -1, so the box is out. A box near a corner of the view can miss it and
    // still pass every plane; it is then kept.
    const float reach = glm::dot(glm::abs(p.normal), extents);
    if (glm::dot(p.normal, center) + p.d + reach < 0) return true;
  }
  return false;
}

}  // namespace engine
