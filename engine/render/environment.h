#pragma once
// The light and air of a scene: one main directional light with a shadow, three
// ambient colours and fog. Plain data, handed to every Render call.
#include "engine/base/math.h"

namespace engine {

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

// Low draws no shadows; every level keeps fog.
enum class RenderQuality { Low, Medium, High };

struct MainLight {
  Vec3 direction{0.4f, -0.8f, 0.45f};  // the way the light travels; need not be unit length
  Color color{1.0f, 0.92f, 0.78f, 1};  // warm
  float intensity = 1.1f;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0 no darkening .. 1 black
  float shadowDistance = 40;     // metres from the camera that shadows reach
};

struct Environment {
  MainLight light;
  // Ambient light by the way a surface faces: up, sideways, down.
  Color ambientSky{0.42f, 0.52f, 0.68f, 1};
  Color ambientEquator{0.30f, 0.34f, 0.42f, 1};
  Color ambientGround{0.17f, 0.17f, 0.20f, 1};
  FogMode fog = FogMode::Off;
  Color fogColor{0.55f, 0.62f, 0.72f, 1};
  float fogStart = 20;  // metres, linear fog
  float fogEnd = 80;
  float fogDensity = 0.02f;  // per metre, exponential fogs
};

}  // namespace engine
