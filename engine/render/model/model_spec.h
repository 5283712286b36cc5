#pragma once
// A model file as written, before parts are borrowed, mirrored and built.
// Colours are already looked up in the file's own palette, so a part borrowed
// from another file keeps the colours it was written with.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/model/model.h"
#include "engine/render/model/shapes.h"

namespace engine::model {

struct Swatch {
  std::string name;
  Color colour = Color::White();
  float glow = 0;  // 0..1, what the renderer's bloom picks up
  int line = 0;    // where it was named, for errors
};

using Palette = std::map<std::string, Swatch>;

struct PieceSpec {
  int line = 0;
  ShapeParams shape;
  Vec3 at{0};
  Vec3 turn{0};
  std::optional<Swatch> colour;  // none: the part's colour
  bool mirror = false;
  int repeat = 1;
  Vec3 step{0};  // offset between copies
  Vec3 spin{0};  // turn between copies, about the part's origin
};

struct NodeSpec {
  int line = 0;
  std::string name;
  Vec3 at{0};
  Vec3 turn{0};
  bool mirror = false;
  std::string mirrorName;
};

struct PaintSpec {
  int line = 0;
  std::string from;
  Swatch to;
};

struct PartSpec {
  std::string file;  // where it was written, for errors
  int line = 0;
  std::string name;
  std::optional<Vec3> at, turn, scale;
  std::optional<Swatch> colour;
  bool mirror = false;
  std::string mirrorName;
  std::string use;  // "name" or "file.model:name" or "file.model"
  int useLine = 0;
  std::vector<PieceSpec> pieces;
  std::vector<NodeSpec> nodes;
  std::vector<PartSpec> parts;
  std::vector<PaintSpec> paints;
};

struct PoseEntrySpec {
  int line = 0;
  std::string part;
  std::optional<Vec3> at, turn, scale;
};

struct PoseSpec {
  int line = 0;
  std::string name;
  std::vector<PoseEntrySpec> entries;
};

struct FileSpec {
  std::string path;
  Palette palette;
  PartSpec root;
  std::map<std::string, PartSpec> defines;
  std::vector<PoseSpec> poses;
  bool empty = true;  // nothing at all was written in it
};

// Hands back the palette of another file (`path` already joined to the
// including file's folder), or null with `error` set.
using PaletteSource = std::function<const Palette*(const std::string& path, int line, ModelError& error)>;

// Parses one file's text. False with `error` set on the first fault.
bool ParseModelText(const std::string& path, std::string_view text, const PaletteSource& palettes, FileSpec& out,
                    ModelError& error);

// "parts/leg.model" beside "models/robot.model" is "models/parts/leg.model".
std::string JoinBeside(const std::string& file, const std::string& relative);

}  // namespace engine::model
