#pragma once
// GLSL ES 3.00 sources of the passes after the scene: bloom's bright pass, its blur,
// and the copy into the window. Each pass is one triangle that covers its target.
//
// The scene target's alpha holds how much each pixel glows (its emission, over
// kGlowRange), so that an 8-bit target can still tell a lamp from a white wall.
#include <string_view>

namespace engine::shaders {

inline constexpr float kGlowRange = 4.0f;

inline constexpr std::string_view kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Takes the glowing part of the scene down to a quarter of its size: four bilinear
// taps cover the 4 x 4 texels under each output texel.
inline constexpr std::string_view kBloomExtractFragment = R"(
precision mediump float;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
in vec2 vUv;
out vec4 outColor;
vec3 Glow(vec2 uv) {
  vec4 c = texture(uSource, uv);
  return c.rgb * c.a;
}
void main() {
  vec3 sum = Glow(vUv + uSourceTexel * vec2(-1.0, -1.0)) + Glow(vUv + uSourceTexel * vec2(1.0, -1.0)) +
             Glow(vUv + uSourceTexel * vec2(-1.0, 1.0)) + Glow(vUv + uSourceTexel * vec2(1.0, 1.0));
  outColor = vec4(sum * 0.25, 1.0);
}
)";

// One direction of a nine-texel Gaussian, in five bilinear taps.
inline constexpr std::string_view kBloomBlurFragment = R"(
precision mediump float;
uniform sampler2D uSource;
uniform vec2 uStep;  // one texel along the blur, times the radius
in vec2 vUv;
out vec4 outColor;
void main() {
  vec3 sum = texture(uSource, vUv).rgb * 0.2270270270;
  sum += texture(uSource, vUv + uStep * 1.3846153846).rgb * 0.3162162162;
  sum += texture(uSource, vUv - uStep * 1.3846153846).rgb * 0.3162162162;
  sum += texture(uSource, vUv + uStep * 3.2307692308).rgb * 0.0702702703;
  sum += texture(uSource, vUv - uStep * 3.2307692308).rgb * 0.0702702703;
  outColor = vec4(sum, 1.0);
}
)";

// The scene and its glow into the window.
inline constexpr std::string_view kBloomCompositeFragment = R"(
precision mediump float;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform vec2 uTargetSize;
uniform float uIntensity;
out vec4 outColor;
void main() {
  vec2 uv = gl_FragCoord.xy / uTargetSize;
  vec3 color = texture(uScene, uv).rgb + texture(uBloom, uv).rgb * uIntensity;
  outColor = vec4(color, 1.0);
}
)";

}  // namespace engine::shaders
