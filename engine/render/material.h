#pragma once
// How a surface looks: the shader it is drawn with and that shader's values. A
// material is shared by every renderer that uses it; a PropertyBlock overrides its
// values for one renderer.
//
// Material files are in the indented text format, every field optional:
//   shader lit                # lit, unlit or dissolve
//   blend opaque              # opaque, transparent or additive
//   queue 2000                # drawing order; transparent defaults to 3000
//   color E8792B              # multiplies the mesh's vertex colours
//   tint FFFFFF               # colours: RRGGBB or RRGGBBAA ('#' starts a comment)
//   emission FF6020 2         # glow colour, and an optional strength
//   rim-color 80D0FF
//   rim-intensity 0.5
//   dissolve 0                # 0 whole .. 1 gone (dissolve shader)
//   cast-shadows yes
//   double-sided no
#include <string>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Dissolve };
enum class BlendMode { Opaque, Transparent, Additive };

// Render queues: lower draws first. Transparent surfaces draw back to front.
inline constexpr int kQueueOpaque = 2000;
inline constexpr int kQueueTransparent = 3000;

struct Material {
  ShaderKind shader = ShaderKind::Lit;
  BlendMode blend = BlendMode::Opaque;
  int queue = kQueueOpaque;
  Color color = Color::White();
  Color tint = Color::White();
  Color emission = Color::Black();  // added light; may exceed 1 for bloom
  Color rimColor = Color::White();
  float rimIntensity = 0;
  float dissolve = 0;
  bool castShadows = true;
  bool doubleSided = false;

  bool IsTransparent() const { return blend != BlendMode::Opaque; }
};

// Reads a material file into `out` (which keeps its values for absent fields).
// False with "FILE:LINE: field: why" in `error`; `out` is then left unchanged.
bool ParseMaterial(std::string_view text, std::string_view fileName, Material& out, std::string* error);

}  // namespace engine
