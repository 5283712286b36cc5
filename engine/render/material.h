#pragma once
// How a surface looks: the shader it is drawn with and that shader's values. A
// material is shared by every renderer that uses it; a PropertyBlock overrides its
// values for one renderer.
//
// Material files are in the indented text format, every field optional:
//   shader lit                # lit, unlit, dissolve, baked, or a copy shader:
//                             # copy, blur-horizontal, blur-vertical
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
#include "engine/render/handles.h"

namespace engine {

// Baked plays baked animation frames: lit, with each vertex moved by its part's matrix
// at the frame the shader clock has reached. Its block values (numbers):
//   StartFrame, EndFrame   the range played, frames of the baked texture
//   StartTime              the shader time the range began at
//   Loop                   1 wraps from the end back to the start; else the last frame holds
//   FrameRate              frames a second, the playback speed included
// The copy shaders serve PassContext::Blit only; the blurs read the copy's values:
//   _offset (vector: texels between taps, x and y), _center (vector: a point in the
//   picture, fractions), _radius (number: inside it, measured in picture heights,
//   nothing is blurred), _aspectratio (number: height over width).
enum class ShaderKind { Lit, Unlit, Dissolve, Baked, Copy, BlurHorizontal, BlurVertical };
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
  TextureHandle bakedFrames;  // set from code, for the baked shader

  bool IsCopy() const { return shader >= ShaderKind::Copy; }

  bool IsTransparent() const { return blend != BlendMode::Opaque; }
};

// A material's own value of a property as blocks name it (BlockProperty names:
// "Color", "RimIntensity"...); colours as their four channels, numbers in x, and 0
// for a name the material does not have. What a block's reset writes back.
Vec4 MaterialValue(const Material& material, std::string_view name);

// Reads a material file into `out` (which keeps its values for absent fields).
// False with "FILE:LINE: field: why" in `error`; `out` is then left unchanged.
bool ParseMaterial(std::string_view text, std::string_view fileName, Material& out, std::string* error);

}  // namespace engine
