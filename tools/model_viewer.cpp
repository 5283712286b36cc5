// torvane-model-viewer: draws one model offscreen and writes a PNG, to look at
// a model while writing it. Plain flat shading under one warm light and a cool
// sky, from a three-quarter camera; the game's own renderer adds the rest.
//
//   torvane-model-viewer --model assets/models/robot.model --pose car --shot car.png
//       [--mount NODE=FILE]... [--size W H] [--yaw DEG] [--pitch DEG] [--turn PART=DEG]... [--no-ground] [--list]
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/model/model.h"

namespace {

using engine::Mat4;
using engine::MeshData;
using engine::Vec3;
using engine::model::Model;

// Filled by ParseOptions alone. An option left out keeps its default here, and only the model has
// no default that passes.
struct Options {
  std::string model;
  // Empty means the model's rest placement, not a pose with an empty name.
  std::string pose;
  std::string shot = "model.png";
  std::vector<std::pair<std::string, std::string>> mounts;  // node, model file
  std::vector<std::pair<std::string, float>> turns;         // part, degrees about its up
  int width = 720;
  int height = 720;
  float yaw = 35;    // degrees round from the model's front towards its right
  float pitch = 32;  // degrees above the horizon
  bool ground = true;
  bool list = false;  // print each part's triangles
};

void Usage() {
  std::puts(
      "usage: torvane-model-viewer --model FILE [--pose NAME] [--shot OUT.png] [--mount NODE=FILE]...\n"
      "                            [--turn PART=DEG]... [--size W H] [--yaw DEG] [--pitch DEG] [--no-ground] [--list]");
}

// Each option matches one branch. An option whose value is missing fails its own condition, falls
// through the chain to the last else and is refused like an unknown one. A repeated single-value
// option overwrites the earlier one, while mounts and turns pile up in the order given.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i onto the value it returns, so the loop doesn't read that value as an option.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    // Splits at the first '=', so a file name may contain more of them: "hand=a=b.model" gives
    // "hand" and "a=b.model".
    auto pair = [&](std::string& left, std::string& right) {
      const char* v = next();
      if (!v) return false;
      const std::string s = v;
      const size_t eq = s.find('=');
      if (eq == std::string::npos) return false;
      left = s.substr(0, eq);
      right = s.substr(eq + 1);
      return true;
    };
    const char* v = nullptr;
    std::string left, right;
    if (a == "--model" && (v = next())) {
      o.model = v;
    } else if (a == "--pose" && (v = next())) {
      o.pose = v;
    } else if (a == "--shot" && (v = next())) {
      o.shot = v;
    } else if (a == "--mount" && pair(left, right)) {
      o.mounts.push_back({left, right});
    } else if (a == "--turn" && pair(left, right)) {
      o.turns.push_back({left, std::strtof(right.c_str(), nullptr)});
    } else if (a == "--size" && i + 2 < argc) {
      o.width = std::atoi(argv[++i]);
      o.height = std::atoi(argv[++i]);
    } else if (a == "--yaw" && (v = next())) {
      o.yaw = std::strtof(v, nullptr);
    } else if (a == "--pitch" && (v = next())) {
      o.pitch = std::strtof(v, nullptr);
    } else if (a == "--no-ground") {
      o.ground = false;
    } else if (a == "--list") {
      o.list = true;
    } else {
      return false;
    }
  }
  // Text that atoi can't read as a number comes back as 0, so the lower bounds refuse it as well
  // as a real zero. The upper bounds keep the largest readback at 4096 * 4096 * 4 bytes, 64 MiB.
  return !o.model.empty() && o.width > 0 && o.height > 0 && o.width <= 4096 && o.height <= 4096;
}

// Adds a copy of one mesh to another, moved by m. The source needs a normal, a colour and an
// emission for every position, and must not be the target itself, since the loop reads it while
// the target grows. Nodes are not carried over.
void Append(MeshData& to, const MeshData& from, const Mat4& m) {
  // Taken before any vertex is added, as the new indices count from here: onto a mesh of 100
  // vertices, index 2 becomes 102.
  const auto base = static_cast<uint32_t>(to.positions.size());
  for (size_t i = 0; i < from.positions.size(); ++i) {
    to.positions.push_back(Vec3(m * engine::Vec4(from.positions[i], 1)));
    // The 3x3 part leaves out the translation, which must not bend a direction. Normalizing then
    // undoes a uniform scale.
    to.normals.push_back(engine::math::Normalize(glm::mat3(m) * from.normals[i]));
    to.colors.push_back(from.colors[i]);
    to.emission.push_back(from.emission[i]);
  }
  for (uint32_t index : from.indices) to.indices.push_back(base + index);
}

// Works in a fixed order: choose the pose, turn its parts, flatten, then mount. Needs no GL, so a
// bad model, pose, part or node is reported before a display is asked for.
bool BuildScene(const Options& o, MeshData& scene) {
  Model model;
  engine::model::ModelError error;
  if (!engine::model::LoadModel(o.model, model, error)) {
    std::fprintf(stderr, "%s\n", error.Text().c_str());
    return false;
  }
  engine::model::ModelPose pose{"", {}};
  if (const engine::model::ModelPose* named = model.FindPose(o.pose)) {
    pose = *named;
  } else if (!o.pose.empty()) {
    std::fprintf(stderr, "%s has no pose '%s'\n", o.model.c_str(), o.pose.c_str());
    return false;
  } else {
    for (const auto& part : model.parts) pose.parts.push_back(part.rest);
  }
  for (const auto& [part, degrees] : o.turns) {
    const int index = model.FindPart(part);
    if (index < 0) {
      std::fprintf(stderr, "no part '%s'\n", part.c_str());
      return false;
    }
    // FindPart's index is used on the pose, so the pose must list its parts in the model's order.
    // Multiplying on the left applies the turn after the part's own rotation, and repeated turns
    // add up: 30 and then 15 degrees make 45.
    pose.parts[index].rotation = engine::math::AngleAxis(degrees, {0, 1, 0}) * pose.parts[index].rotation;
  }
  scene = model.Flatten(&pose);
  // Counts the main model only; each mount prints its own triangles below.
  std::printf("%s: %zu parts, %zu triangles, %zu nodes\n", o.model.c_str(), model.parts.size(), model.TriangleCount(),
              scene.nodes.size());
  if (o.list)
    for (const auto& part : model.parts) std::printf("  %-36s %5zu\n", part.name.c_str(), part.mesh.TriangleCount());
  for (const auto& [nodeName, file] : o.mounts) {
    // Looks the node up in the turned pose, so that a mount follows the part it sits on. Only the
    // main model's nodes are searched, not those of models mounted earlier.
    const auto node = model.FindNode(nodeName, &pose);
    if (!node) {
      std::fprintf(stderr, "no node '%s'\n", nodeName.c_str());
      return false;
    }
    Model gun;
    if (!engine::model::LoadModel(file, gun, error)) {
      std::fprintf(stderr, "%s\n", error.Text().c_str());
      return false;
    }
    std::printf("  %s on %s: %zu triangles\n", file.c_str(), node->name.c_str(), gun.TriangleCount());
    // The scale is fixed at 1, so the mounted model keeps its own size.
    Append(scene, gun.Flatten(), engine::math::TRS(node->position, node->rotation, Vec3(1)));
  }
  return true;
}

GLuint Compile(GLenum type, const char* source) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
  }
  return s;
}

// The locations match the slots Draw fills. The shade is a flat output, so each triangle takes one
// colour, that of its last vertex. The sky blends by the normal's height: level normals (y = 0)
// get the halfway mix. A glow of 1 ignores the light and shows the colour at 1.25. The version
// line must come first, so nothing may stand between the opening bracket and it.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 colour;
layout(location = 3) in float glow;
uniform mat4 viewProjection;
uniform vec3 towardsLight;
flat out vec3 shade;
void main() {
  float key = max(dot(normal, towardsLight), 0.0);
  vec3 sky = mix(vec3(0.20, 0.21, 0.24), vec3(0.42, 0.48, 0.60), normal.y * 0.5 + 0.5);
  vec3 lit = colour.rgb * (sky + key * vec3(1.05, 0.92, 0.78));
  shade = mix(lit, colour.rgb * 1.25, glow);
  gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// The power lifts the middle tones a little, 0.5 to about 0.55. GLES gives fragment shaders no
// default float precision, hence the precision line.
const char* kFragment = R"(#version 300 es
precision mediump float;
flat in vec3 shade;
out vec4 fragColour;
void main() { fragColour = vec4(pow(shade, vec3(1.0 / 1.15)), 1.0); }
)";

void AddGround(MeshData& scene, const engine::Bounds& b) {
  // At least 3 units each way, so a small model still stands on a visible floor.
  const float r = std::max(glm::length(b.Extents()) * 3.0f, 3.0f);
  const Vec3 c = b.Center();
  const engine::Color tone{0.30f, 0.32f, 0.35f};
  MeshData ground;
  // Lies just below zero so that it doesn't flicker against model faces at exactly y = 0.
  const Vec3 corners[4] = {{c.x - r, -0.002f, c.z - r},
                           {c.x + r, -0.002f, c.z - r},
                           {c.x + r, -0.002f, c.z + r},
                           {c.x - r, -0.002f, c.z + r}};
  // Clockwise seen from above, to suit the culling in Draw; from below, the ground is culled and
  // the model shows through.
  const int order[6] = {0, 3, 2, 0, 2, 1};
  for (int i : order) {
    ground.positions.push_back(corners[i]);
    ground.normals.push_back({0, 1, 0});
    ground.colors.push_back(tone);
    ground.emission.push_back(0);
    // Corners are repeated rather than shared, so the indices simply run 0 to 5.
    ground.indices.push_back(static_cast<uint32_t>(ground.indices.size()));
  }
  Append(scene, ground, Mat4(1));
}

bool Draw(const Options& o, MeshData& scene) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // The window only carries the context; the picture is drawn into renderbuffers of the requested
  // size. The attributes above must be set before it is created.
  SDL_Window* window = SDL_CreateWindow("model", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "no GLES 3: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }

  // Measured before the ground is added, or the camera would back off to frame the ground too.
  const engine::Bounds bounds = scene.ComputeBounds();
  if (o.ground) AddGround(scene, bounds);

  // Multisampled target, resolved into a plain one for reading back.
  GLuint msColour, msDepth, msFbo, colour, fbo;
  glGenRenderbuffers(1, &msColour);
  glBindRenderbuffer(GL_RENDERBUFFER, msColour);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, o.width, o.height);
  glGenRenderbuffers(1, &msDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, o.width, o.height);
  glGenFramebuffers(1, &msFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, o.width, o.height);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

  const GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program);
  glUseProgram(program);

  GLuint buffers[5];
  glGenBuffers(5, buffers);
  // The pointer call records whichever buffer is bound at that moment. A stride of 0 means tightly
  // packed values.
  auto attribute = [&](int slot, const void* data, size_t bytes, int count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffers[slot]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, count, GL_FLOAT, GL_FALSE, 0, nullptr);
  };
  GLuint vao;
  glGenVertexArrays(1, &vao);
  // Must be bound before the attributes and the index buffer, as it is what remembers them for the
  // draw call.
  glBindVertexArray(vao);
  attribute(0, scene.positions.data(), scene.positions.size() * sizeof(Vec3), 3);
  attribute(1, scene.normals.data(), scene.normals.size() * sizeof(Vec3), 3);
  attribute(2, scene.colors.data(), scene.colors.size() * sizeof(engine::Color), 4);
  attribute(3, scene.emission.data(), scene.emission.size() * sizeof(float), 1);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[4]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.indices.size() * sizeof(uint32_t)),
               scene.indices.data(), GL_STATIC_DRAW);

  // Left-handed: the camera stands in front of the model (+Z) and to its right.
  const float radius = std::max(glm::length(bounds.Extents()), 0.1f);
  const float fov = 30.0f * engine::math::kDeg2Rad;
  // Distance at which a sphere of this radius just fits the 30 degree view, plus 5%: radius 1
  // gives 1 / sin(15°) * 1.05, about 4.06.
  const float distance = radius / std::sin(fov * 0.5f) * 1.05f;
  const float yaw = o.yaw * engine::math::kDeg2Rad, pitch = o.pitch * engine::math::kDeg2Rad;
  const Vec3 target = bounds.Center();
  const Vec3 eye =
      target + distance * Vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  const float aspect = static_cast<float>(o.width) / static_cast<float>(o.height);
  const Mat4 view = glm::lookAtLH(eye, target, Vec3(0, 1, 0));
  // The angle is the vertical one. A picture taller than wide gets a larger angle so that the
  // sides aren't cut off: at 360 by 720 the aspect is 0.5 and the angle 60 degrees.
  const Mat4 projection = glm::perspectiveLH_NO(fov / std::min(aspect, 1.0f), aspect, 0.05f, distance * 4);
  const Mat4 viewProjection = projection * view;
  glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
  const Vec3 light = engine::math::Normalize(Vec3(0.55f, 0.8f, 0.35f));
  glUniform3f(glGetUniformLocation(program, "towardsLight"), light.x, light.y, light.z);

  glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
  glViewport(0, 0, o.width, o.height);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // outward faces wind clockwise on screen in a left-handed view
  glClearColor(0.11f, 0.13f, 0.18f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.indices.size()), GL_UNSIGNED_INT, nullptr);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  // glReadPixels can't read a multisampled framebuffer, so the blit first averages the samples
  // into the plain one. Such a blit needs equal rectangles and matching colour formats.
  glBlitFramebuffer(0, 0, o.width, o.height, 0, 0, o.width, o.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  std::vector<unsigned char> pixels(static_cast<size_t>(o.width) * o.height * 4);
  glReadPixels(0, 0, o.width, o.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  // GL rows run bottom to top; PNG rows top to bottom.
  std::vector<unsigned char> flipped(pixels.size());
  const size_t row = static_cast<size_t>(o.width) * 4;
  for (int y = 0; y < o.height; ++y)
    std::memcpy(&flipped[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(o.height - 1 - y) * row], row);
  // The surface borrows the pixels of flipped, which must outlive it. On a little-endian machine
  // ABGR8888 means the bytes R, G, B, A, the order GL wrote.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), o.width, o.height, 32, o.width * 4, SDL_PIXELFORMAT_ABGR8888);
  const bool saved = surface && IMG_SavePNG(surface, o.shot.c_str()) == 0;
  if (!saved) std::fprintf(stderr, "can't write %s: %s\n", o.shot.c_str(), SDL_GetError());
  SDL_FreeSurface(surface);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return saved;
}

}  // namespace

// Exits with 2 for bad arguments, 1 when loading or drawing fails, and 0 once the PNG is written.
int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  MeshData scene;
  if (!BuildScene(options, scene)) return 1;
  return Draw(options, scene) ? 0 : 1;
}
