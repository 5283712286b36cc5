#pragma once
// GLSL ES 3.00 sources of the passes after the scene: bloom's bright pass, its blur,
// the post effects on the way to the camera's target, and the copies of render passes. Each pass is one triangle that
// covers its target.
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
uniform vec2 uKnee;  // threshold, clamp
in vec2 vUv;
out vec4 outColor;
vec3 Glow(vec2 uv) {
  vec4 c = texture(uSource, uv);
  return min(max(c.rgb * c.a - uKnee.x, 0.0), uKnee.y);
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

// The finished picture into the camera's target, through its effects. Variants by
// defines, so that a camera pays only for what it has on:
//   BLOOM, CHROMATIC, LOOKUP, VIGNETTE
inline constexpr std::string_view kCompositeFragment = R"(
precision mediump float;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform sampler2D uLookup;
uniform vec2 uTargetSize;
uniform vec4 uRect;  // the camera's rectangle: x, y, width, height in pixels
uniform float uIntensity;
uniform vec3 uBloomTint;
uniform float uChromatic;
uniform vec2 uLookupParams;  // slices, contribution
uniform vec4 uVignetteColor;
uniform vec4 uVignette;  // centre x, y, intensity, smoothness
out vec4 outColor;

#ifdef LOOKUP
vec3 Lookup(vec3 c) {
  float n = uLookupParams.x;
  c = clamp(c, 0.0, 1.0);
  float slice = c.b * (n - 1.0);
  float lower = floor(slice);
  float upper = min(lower + 1.0, n - 1.0);
  vec2 inSlice = vec2(c.r * (n - 1.0) + 0.5, c.g * (n - 1.0) + 0.5);
  vec2 size = vec2(n * n, n);
  vec3 a = texture(uLookup, vec2(lower * n + inSlice.x, inSlice.y) / size).rgb;
  vec3 b = texture(uLookup, vec2(upper * n + inSlice.x, inSlice.y) / size).rgb;
  return mix(a, b, slice - lower);
}
#endif
void main() {
  vec2 uv = gl_FragCoord.xy / uTargetSize;
  vec2 local = (gl_FragCoord.xy - uRect.xy) / uRect.zw;  // 0..1 across the camera
#ifdef CHROMATIC
  vec2 fromCentre = local - 0.5;
  vec2 shift = fromCentre * dot(fromCentre, fromCentre) * 0.1 * uChromatic * uRect.zw / uTargetSize;
  // The glow is soft already: only the sharp picture parts.
  vec3 color = vec3(texture(uScene, uv - shift).r, texture(uScene, uv).g, texture(uScene, uv + shift).b);
#else
  vec3 color = texture(uScene, uv).rgb;
#endif
#ifdef BLOOM
  color += texture(uBloom, uv).rgb * uBloomTint * uIntensity;
#endif
#ifdef LOOKUP
  color = mix(color, Lookup(color), uLookupParams.y);
#endif
#ifdef VIGNETTE
  vec2 d = abs(local - uVignette.xy) * uVignette.z * 3.0;
  d.x *= uRect.z / uRect.w;
  float lit = pow(clamp(1.0 - dot(d, d), 0.0, 1.0), max(uVignette.w, 0.01) * 5.0);
  color *= mix(uVignetteColor.rgb, vec3(1.0), lit);
#endif
  outColor = vec4(color, 1.0);
}
)";

// Copies through a material (PassContext::Blit). One triangle over the destination;
// the source is read at the same place. Defines: BLUR with BLUR_STEP the direction.
inline constexpr std::string_view kCopyFragment = R"(
precision mediump float;
uniform sampler2D uSource;
uniform vec4 uColor;
uniform vec2 uSourceTexel;
uniform vec2 uOffset;      // texels between taps
uniform vec2 uCenter;
uniform float uRadius;
uniform float uAspect;     // height over width
in vec2 vUv;
out vec4 outColor;
void main() {
  vec4 c = texture(uSource, vUv);
#ifdef BLUR
  vec2 d = vUv - uCenter;
  d.x /= max(uAspect, 0.0001);
  if (length(d) >= uRadius) {
    vec2 step = BLUR_STEP * uOffset * uSourceTexel;
    vec4 sum = c * 0.2270270270;
    sum += texture(uSource, vUv + step * 1.3846153846) * 0.3162162162;
    sum += texture(uSource, vUv - step * 1.3846153846) * 0.3162162162;
    sum += texture(uSource, vUv + step * 3.2307692308) * 0.0702702703;
    sum += texture(uSource, vUv - step * 3.2307692308) * 0.0702702703;
    c = sum;
  }
#endif
  outColor = c * uColor;
}
)";

}  // namespace engine::shaders
