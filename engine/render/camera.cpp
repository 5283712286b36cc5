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
  return {x, y, std::max(w, 1), std::max(h, 1)};
}

CameraMatrices ComputeCameraMatrices(const Camera& camera, IVec2 targetSize) {
  glm::ivec4 pixels = ViewportPixels(camera, targetSize);
  float aspect = float(pixels.z) / float(pixels.w);
  CameraMatrices m;
  m.view = glm::mat4_cast(glm::conjugate(glm::normalize(camera.rotation))) * glm::translate(Mat4(1), -camera.position);
  float nearPlane = std::max(camera.nearPlane, 1e-4f);
  float farPlane = std::max(camera.farPlane, nearPlane * 1.001f);
  if (camera.orthographic) {
    float h = camera.orthographicSize;
    m.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
  } else {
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
  float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  Vec2 ndc = Vec2(clip.x, clip.y) / w;
  return {float(pixels.x) + (ndc.x * 0.5f + 0.5f) * float(pixels.z),
          float(pixels.y) + (ndc.y * 0.5f + 0.5f) * float(pixels.w), depth};
}

Ray ScreenPointToRay(const Camera& camera, IVec2 targetSize, Vec2 screen) {
  CameraMatrices m = ComputeCameraMatrices(camera, targetSize);
  glm::ivec4 pixels = ViewportPixels(camera, targetSize);
  Vec2 ndc{(screen.x - float(pixels.x)) / float(pixels.z) * 2 - 1,
           (screen.y - float(pixels.y)) / float(pixels.w) * 2 - 1};
  Mat4 inverse = glm::inverse(m.viewProjection);
  Vec4 nearPoint = inverse * Vec4(ndc, -1, 1);
  Vec4 farPoint = inverse * Vec4(ndc, 1, 1);
  Vec3 origin = Vec3(nearPoint) / nearPoint.w;
  Vec3 end = Vec3(farPoint) / farPoint.w;
  return {origin, math::Normalize(end - origin)};
}

}  // namespace engine
