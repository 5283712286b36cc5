/*
 * Holds the shader text as pieces to be joined: kVertexInputs has to stand ahead of either vertex
 * body, because both read its attributes and, with BAKED, call its BakedMatrix. The text carries
 * no #version line and no defaults, so SHADOW_TAPS, FOG_MODE and, unless TRANSPARENT is set,
 * GLOW_RANGE must be defined ahead of it. Both stages of a scene program need the same
 * SHADOW_TAPS, which decides whether vShadow and vReceive exist. The location constants are
 * repeated as plain numbers in kVertexInputs; change both together, or attributes receive each
 * other's data.
 */
#pragma once
// The scene's GLSL ES 3.00 sources. Variants are made with defines:
//   LIT / DISSOLVE       the material kind (neither: unlit)
//   BAKED                (with LIT) vertices move by baked animation frames
//   SHADOW_TAPS n        0 no shadow, 1 one filtered tap, 4 four
//   FOG_MODE n           0 off, 1 linear, 2 exponential, 3 exponential squared
//   TRANSPARENT          alpha is coverage, not glow
//   CLOUDS               cloud shadows drift over lit surfaces near the ground
// They stay cheap on purpose: the game must hold its frame on a software renderer.
#include <string_view>

namespace engine::shaders {

// Attribute locations shared by the programs and the vertex layout.
inline constexpr int kPosition = 0;
inline constexpr int kNormal = 1;
inline constexpr int kColor = 2;
// Multiplies the tinted vertex colour into glow, so a vertex at 0 glows by the instance's emission
// alone.
inline constexpr int kEmission = 3;
// A matrix attribute fills one location per column, which is why the next one starts at 8.
inline constexpr int kInstanceModel = 4;  // four columns: 4..7
inline constexpr int kInstanceColor = 8;
// The intensity scales the cube of the rim term, which keeps the glow near the silhouette.
inline constexpr int kInstanceRim = 9;        // rgb, intensity
// At dissolve 0 nothing is discarded, since the noise is never below 0.
inline constexpr int kInstanceEmission = 10;  // rgb, dissolve
// Both are floats tested against 0.5, as flags.
inline constexpr int kInstanceParams = 11;    // receive shadows, loop, -, -
// With 10, 20, 2, 30 and the clock at 2.5, 15 frames have played: a loop wraps to offset 5 and
// shows frame 15, while a held range stops at offset 10 and shows frame 20. Before the start time
// the first frame shows.
inline constexpr int kInstanceBaked = 12;     // start frame, end frame, start time, frame rate
// A float index, rounded and then multiplied by three to find the texels: part 2 reads columns 6,
// 7 and 8.
inline constexpr int kPart = 13;

// Both passes read the vertex and the instance from these; the shadow pass uses a few.
inline constexpr std::string_view kVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEmission;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iRim;
layout(location = 10) in vec4 iEmission;
layout(location = 11) in vec4 iParams;
layout(location = 12) in vec4 iBaked;
layout(location = 13) in float aPart;

#ifdef BAKED
uniform highp sampler2D uBakedFrames;
uniform float uTime;
// The part's matrix at the frame the clock has reached: looping ranges wrap, others
// hold their last frame.
mat4 BakedMatrix() {
  float span = iBaked.y - iBaked.x;
  float played = max(0.0, (uTime - iBaked.z) * iBaked.w);
  float offset = span <= 0.0 ? 0.0 : (iParams.y > 0.5 ? mod(played, span) : min(played, span));
  ivec2 size = textureSize(uBakedFrames, 0);
  int frame = clamp(int(floor(iBaked.x + offset + 0.001)), 0, size.y - 1);
  int x = int(aPart + 0.5) * 3;
  vec4 r0 = texelFetch(uBakedFrames, ivec2(x, frame), 0);
  vec4 r1 = texelFetch(uBakedFrames, ivec2(x + 1, frame), 0);
  vec4 r2 = texelFetch(uBakedFrames, ivec2(x + 2, frame), 0);
  return mat4(vec4(r0.x, r1.x, r2.x, 0.0), vec4(r0.y, r1.y, r2.y, 0.0), vec4(r0.z, r1.z, r2.z, 0.0),
              vec4(r0.w, r1.w, r2.w, 1.0));
}
#endif
)";

// Cofactors avoid inverting the matrix: scaling x by 2 turns normal (1,1,0) into (1,2,0), still
// square to the stretched surface direction (2,-1,0). Baked normals go through a plain mat3, which
// suits rotation and uniform scale. The flat outputs take one vertex's values for the whole
// triangle, giving faceted shading, and must stay flat in the fragment stage too. The shadow
// lookup is moved along the normal so that a surface does not shadow itself.
inline constexpr std::string_view kSceneVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;

out vec3 vWorld;
flat out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vRim;
flat out vec4 vEmission;
#if SHADOW_TAPS > 0
out vec4 vShadow;
flat out float vReceive;
#endif

void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
#ifdef BAKED
  mat4 baked = BakedMatrix();
  vec3 position = (baked * vec4(aPosition, 1.0)).xyz;
  vec3 normal = mat3(baked) * aNormal;
#else
  vec3 position = aPosition;
  vec3 normal = aNormal;
#endif
  vec4 world = model * vec4(position, 1.0);
  // The cofactor matrix turns normals right under any scale, sign kept for mirrors.
  vec3 c0 = cross(iModel1.xyz, iModel2.xyz);
  vec3 c1 = cross(iModel2.xyz, iModel0.xyz);
  vec3 c2 = cross(iModel0.xyz, iModel1.xyz);
  float mirror = dot(iModel0.xyz, c0) < 0.0 ? -1.0 : 1.0;
  vec3 n = normalize((c0 * normal.x + c1 * normal.y + c2 * normal.z) * mirror);
  vWorld = world.xyz;
  vNormal = n;
  vColor = aColor * iColor;
  vRim = iRim;
  vEmission = vec4(vColor.rgb * aEmission + iEmission.rgb, iEmission.w);
#if SHADOW_TAPS > 0
  vShadow = uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
  vReceive = iParams.x;
#endif
  gl_Position = uViewProjection * world;
}
)";

inline constexpr std::string_view kSceneFragment = R"(
precision highp float;
precision mediump sampler2DShadow;

uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, density
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
#ifdef CLOUDS
uniform sampler2D uCloudTexture;
uniform float uTime;
uniform vec4 uCloud;        // tiling (per metre), speed (texture widths a second), strength, ground height
uniform vec4 uCloudShadow;  // colour, and how much of it at full strength
#endif

in vec3 vWorld;
flat in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vRim;
flat in vec4 vEmission;
#if SHADOW_TAPS > 0
in vec4 vShadow;
flat in float vReceive;
#endif

out vec4 outColor;

#if SHADOW_TAPS > 0
float Shadow() {
  vec3 p = vShadow.xyz;
  if (vReceive < 0.5 || p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
#if SHADOW_TAPS >= 4
  float lit = texture(uShadowMap, p + vec3(-0.5, -0.5, 0.0) * vec3(uShadowTexel, 0.0));
  lit += texture(uShadowMap, p + vec3(0.5, -0.5, 0.0) * vec3(uShadowTexel, 0.0));
  lit += texture(uShadowMap, p + vec3(-0.5, 0.5, 0.0) * vec3(uShadowTexel, 0.0));
  lit += texture(uShadowMap, p + vec3(0.5, 0.5, 0.0) * vec3(uShadowTexel, 0.0));
  lit *= 0.25;
#else
  float lit = texture(uShadowMap, p);
#endif
  return 1.0 - uShadowStrength * (1.0 - lit);
}
#endif

void main() {
  vec3 n = vNormal;
  vec3 color = vColor.rgb;
#ifdef DISSOLVE
  // Blocky noise that eats the surface away as the amount grows, with a glowing edge.
  vec3 cell = floor(vWorld * 6.0);
  float noise = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
  if (noise < vEmission.w) discard;
#endif
#if defined(LIT) || defined(DISSOLVE)
  float shadow = 1.0;
#if SHADOW_TAPS > 0
  shadow = Shadow();
#endif
  float facing = max(dot(n, uToLight), 0.0);
  vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
  vec3 viewDir = normalize(uCameraPosition - vWorld);
  float rim = 1.0 - max(dot(n, viewDir), 0.0);
#ifdef CLOUDS
  // Surfaces within a few metres of the ground take the shade of the clouds passing over.
  vec2 cloudUv = vWorld.xz * uCloud.x + vec2(uTime * uCloud.y, uTime * uCloud.y * 0.6);
  float cloud = texture(uCloudTexture, cloudUv).r * uCloud.z;
  cloud *= clamp(1.0 - (vWorld.y - uCloud.w) / 4.0, 0.0, 1.0) * uCloudShadow.a;
  vec3 lightColor = mix(uLightColor, uLightColor * uCloudShadow.rgb, clamp(cloud, 0.0, 1.0));
#else
  vec3 lightColor = uLightColor;
#endif
  color = color * (ambient + lightColor * (facing * shadow)) + vRim.rgb * (rim * rim * rim * vRim.w);
#endif
  vec3 glow = vEmission.rgb;
#ifdef DISSOLVE
  if (noise < vEmission.w + 0.06 && vEmission.w > 0.0) glow += vec3(1.0, 0.45, 0.1) * 2.0;
#endif
  color += glow;
#if FOG_MODE > 0
  float distance = length(uCameraPosition - vWorld);
#if FOG_MODE == 1
  float fog = clamp((uFog.y - distance) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
#elif FOG_MODE == 2
  float fog = exp(-uFog.z * distance);
#else
  float fog = exp(-(uFog.z * distance) * (uFog.z * distance));
#endif
  color = mix(uFogColor, color, fog);
#endif
#ifdef TRANSPARENT
  outColor = vec4(color, vColor.a);
#else
  // Alpha tells the bloom how much this pixel glows (see post_shaders.h).
  outColor = vec4(color, clamp(max(glow.r, max(glow.g, glow.b)) / GLOW_RANGE, 0.0, 1.0));
#endif
}
)";

// Depth only, for the shadow map.
inline constexpr std::string_view kShadowVertex = R"(
uniform mat4 uViewProjection;
void main() {
#ifdef BAKED
  vec4 position = BakedMatrix() * vec4(aPosition, 1.0);
#else
  vec4 position = vec4(aPosition, 1.0);
#endif
  gl_Position = uViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * position);
}
)";

// Depth is written without any help from the shader, but OpenGL ES will not link a program that
// lacks a fragment stage. Nothing is discarded here, so the shadow follows the full mesh.
inline constexpr std::string_view kShadowFragment = R"(
precision mediump float;
void main() {}
)";

}  // namespace engine::shaders
