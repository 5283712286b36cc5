// Turns the indented text of a model file into a FileSpec. A node's fields may
// sit on its own line ("box size 0.3 0.5 0.3 colour orange") or on the lines
// below it, one or more to a line; the two read the same.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "engine/base/text_tree.h"
#include "engine/render/model/model_spec.h"

namespace engine::model {

namespace {

// Applies to the size of the number, so -10000 to 10000 is accepted. Fields with a tighter range
// check that as well.
constexpr float kLargestNumber = 10000;  // metres or degrees; anything bigger is a typo
constexpr int kMostSegments = 64;
constexpr int kMostCopies = 256;

struct ShapeName {
  std::string_view key;
  ShapeKind kind;
};
constexpr ShapeName kShapes[] = {{"box", ShapeKind::Box},           {"wedge", ShapeKind::Wedge},
                                 {"cylinder", ShapeKind::Cylinder}, {"cone", ShapeKind::Cone},
                                 {"capsule", ShapeKind::Capsule},   {"sphere", ShapeKind::Sphere},
                                 {"ring", ShapeKind::Ring},         {"plate", ShapeKind::Plate}};

// Null means the key is no shape, which ReadPartBody relies on to go on and try the other kinds of
// line.
const ShapeName* FindShape(std::string_view key) {
  for (const ShapeName& s : kShapes)
    if (s.key == key) return &s;
  return nullptr;
}

// How a field's arguments look: numbers (as many as follow) or a count of words.
struct KeyForm {
  std::string_view key;
  bool numbers;
  int words;          // required words
  int optionalWords;  // words that may follow when they are not a key themselves
};

// Each table must agree with the reader that handles its fields: a key listed here without a
// matching branch in ReadPiece would be accepted and ignored. A piece's mirror takes no name
// because pieces have none.
constexpr KeyForm kPieceKeys[] = {{"at", true, 0, 0},      {"turn", true, 0, 0},   {"size", true, 0, 0},
                                  {"colour", false, 1, 0}, {"bevel", true, 0, 0},  {"segments", true, 0, 0},
                                  {"top", true, 0, 0},     {"hole", true, 0, 0},   {"points", true, 0, 0},
                                  {"mirror", false, 1, 0}, {"repeat", true, 0, 0}, {"step", true, 0, 0},
                                  {"spin", true, 0, 0}};
// The optional word after "mirror x" names the image, as in "mirror x hatch_b". In "mirror x at 1
// 0 0" the next word is a key, so no name is taken.
constexpr KeyForm kPartKeys[] = {{"at", true, 0, 0},      {"turn", true, 0, 0},    {"scale", true, 0, 0},
                                 {"colour", false, 1, 0}, {"mirror", false, 1, 1}, {"use", false, 1, 0},
                                 {"paint", false, 2, 0}};
constexpr KeyForm kNodeKeys[] = {{"at", true, 0, 0}, {"turn", true, 0, 0}, {"mirror", false, 1, 1}};
constexpr KeyForm kPoseKeys[] = {{"at", true, 0, 0}, {"turn", true, 0, 0}, {"scale", true, 0, 0}};
constexpr KeyForm kSwatchKeys[] = {{"glow", true, 0, 0}};

// One key with its arguments. The views own nothing and point into the text being read, so
// whatever goes into a spec is copied to a string first.
struct Field {
  std::string_view key;
  std::vector<std::string_view> args;
  int line = 0;
};

// Tells only whether the token parses. Numbers checks that it is finite and within range, where
// the error can name the key.
bool IsNumber(std::string_view token) {
  float v;
  return ParseFloat(token, v);
}

// Fills one FileSpec from the parsed tree. Read takes the top-level nodes, the Read functions for
// parts, pieces, nodes and poses turn lines into Fields through SplitFields, and the small typed
// readers check and convert them. Errors are written once, where they are found, and false is
// passed up. Colours leave here as bare names, and ColourResolver looks them up afterwards.
class Reader {
 public:
  Reader(const std::string& path, const PaletteSource& palettes, FileSpec& out, ModelError& error)
      : path_(path), palettes_(palettes), out_(out), error_(error) {}

  bool Read(std::string_view text);

 private:
  bool Fail(int line, std::string_view field, std::string message) {
    error_ = {path_, line, std::string(field), std::move(message)};
    return false;
  }

  // Splits tokens into fields by the forms allowed here.
  template <size_t N>
  bool SplitFields(const std::vector<std::string_view>& tokens, int line, const KeyForm (&forms)[N],
                   std::vector<Field>& fields);
  // The fields of a node: the tokens after its leading words, then the lines below it.
  template <size_t N>
  bool NodeFields(const Value& node, size_t skip, const KeyForm (&forms)[N], std::vector<Field>& fields);

  bool Numbers(const Field& f, size_t min, size_t max, std::vector<float>& out);
  bool ReadVec3(const Field& f, Vec3& out, bool allowOne);
  bool ReadFloat(const Field& f, float min, float max, float& out);
  bool ReadInt(const Field& f, int min, int max, int& out);
  bool ReadColour(const Field& f, std::optional<Swatch>& out);
  bool ReadMirror(const Field& f, bool& mirror, std::string* name);

  bool ReadPalette(std::string_view key, const Value& node);
  bool ReadPartBody(const Value& node, PartSpec& part, bool isRoot);
  bool ReadPart(const Value& node, PartSpec& part, size_t skipTokens);
  bool ApplyPartFields(const std::vector<Field>& fields, PartSpec& part);
  bool ReadPiece(ShapeKind kind, const Value& node, PieceSpec& piece);
  bool ReadNode(const Value& node, NodeSpec& spec);
  bool ReadPose(const Value& node, PoseSpec& pose);

  const std::string& path_;
  const PaletteSource& palettes_;
  FileSpec& out_;
  ModelError& error_;
};

// Cuts a run of tokens into fields, adding to those already there. "size 0.3 0.5 0.3 colour
// orange" gives size with three arguments and colour with one. Only the form is checked here; how
// many numbers a key needs is left to its reader.
template <size_t N>
bool Reader::SplitFields(const std::vector<std::string_view>& tokens, int line, const KeyForm (&forms)[N],
                         std::vector<Field>& fields) {
  auto findForm = [&](std::string_view key) -> const KeyForm* {
    for (const KeyForm& f : forms)
      if (f.key == key) return &f;
    return nullptr;
  };
  size_t i = 0;
  while (i < tokens.size()) {
    const std::string_view key = tokens[i++];
    const KeyForm* form = findForm(key);
    // Numbers are taken greedily, so one turning up here either opens the line or follows a key
    // that takes words.
    if (!form) return Fail(line, key, IsNumber(key) ? "a number with no key before it" : "unknown key");
    Field field{key, {}, line};
    if (form->numbers) {
      while (i < tokens.size() && IsNumber(tokens[i])) field.args.push_back(tokens[i++]);
      // A word where a number belongs is a bad number, not a new key.
      if (i < tokens.size() && !findForm(tokens[i]))
        return Fail(line, key, "bad number '" + std::string(tokens[i]) + "'");
    } else {
      // Required words are taken as they come, even when they match a key, so "colour at" asks for
      // a colour called "at".
      for (int w = 0; w < form->words; ++w) {
        if (i >= tokens.size()) return Fail(line, key, "needs " + std::to_string(form->words) + " word(s)");
        field.args.push_back(tokens[i++]);
      }
      for (int w = 0; w < form->optionalWords && i < tokens.size() && !findForm(tokens[i]); ++w)
        field.args.push_back(tokens[i++]);
    }
    fields.push_back(std::move(field));
  }
  return true;
}

// Gathers a node's fields from its own line first and then from the lines below. Readers apply
// fields in that order, so when a key appears twice the later one wins.
template <size_t N>
bool Reader::NodeFields(const Value& node, size_t skip, const KeyForm (&forms)[N], std::vector<Field>& fields) {
  std::vector<std::string_view> tokens = text_tree::Tokens(node);
  // The leading words, such as a node's name, are not keys and would be refused by SplitFields.
  // The min keeps the erase within range when there are fewer tokens than `skip`.
  tokens.erase(tokens.begin(), tokens.begin() + std::min(skip, tokens.size()));
  if (!SplitFields(tokens, node.line, forms, fields)) return false;
  if (!node.IsObject()) return true;
  for (const auto& [key, child] : node.members()) {
    // The empty key holds the node's own words, already read above.
    if (key.empty()) continue;
    if (child.IsObject()) return Fail(child.line, key, "takes no indented lines");
    // Putting the key back in front lets a line with several fields, such as "at 0 1 0 turn 0 90
    // 0", go through the same splitter as the node's own line.
    std::vector<std::string_view> line{key};
    for (std::string_view t : text_tree::Tokens(child)) line.push_back(t);
    if (!SplitFields(line, child.line, forms, fields)) return false;
  }
  return true;
}

// Converts all of a field's arguments or fails naming the first bad one. The count is checked
// after the values, so a field with both faults reports the bad number.
bool Reader::Numbers(const Field& f, size_t min, size_t max, std::vector<float>& out) {
  out.clear();
  for (std::string_view t : f.args) {
    float v;
    if (!ParseFloat(t, v) || !std::isfinite(v) || std::fabs(v) > kLargestNumber)
      return Fail(f.line, f.key, "bad number '" + std::string(t) + "'");
    out.push_back(v);
  }
  if (out.size() < min || out.size() > max) {
    const std::string count = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
    return Fail(f.line, f.key, "needs " + count + " number(s), has " + std::to_string(out.size()));
  }
  return true;
}

// With `allowOne`, a single number fills all three axes: "size 0.3" becomes 0.3, 0.3, 0.3.
bool Reader::ReadVec3(const Field& f, Vec3& out, bool allowOne) {
  std::vector<float> v;
  if (!Numbers(f, allowOne ? 1 : 3, 3, v)) return false;
  // Only reachable with `allowOne`, because the range 1 to 3 given to Numbers lets two through.
  if (v.size() == 2) return Fail(f.line, f.key, "needs 1 or 3 numbers, has 2");
  out = v.size() == 1 ? Vec3(v[0]) : Vec3(v[0], v[1], v[2]);
  return true;
}

// Both ends of the range are allowed.
bool Reader::ReadFloat(const Field& f, float min, float max, float& out) {
  std::vector<float> v;
  if (!Numbers(f, 1, 1, v)) return false;
  if (v[0] < min || v[0] > max)
    return Fail(f.line, f.key, fmt::format("must be from {} to {}", FormatNumber(min), FormatNumber(max)));
  out = v[0];
  return true;
}

bool Reader::ReadInt(const Field& f, int min, int max, int& out) {
  float v;
  if (!ReadFloat(f, static_cast<float>(min), static_cast<float>(max), v)) return false;
  // 2.5 passes the range check but is refused here rather than rounded, so the cast below loses
  // nothing.
  if (v != std::floor(v)) return Fail(f.line, f.key, "must be a whole number");
  out = static_cast<int>(v);
  return true;
}

// The form demands one word, so args[0] exists. White merely fills the place until ColourResolver
// swaps in the palette's entry; the line is kept for its error.
bool Reader::ReadColour(const Field& f, std::optional<Swatch>& out) {
  // Looked up once the whole file (and so its palette) is read.
  out = Swatch{std::string(f.args[0]), Color::White(), 0, f.line};
  return true;
}

// `name` is null for pieces. When no name is given it stays empty, and the builder then swaps the
// _r or _l ending instead.
bool Reader::ReadMirror(const Field& f, bool& mirror, std::string* name) {
  if (f.args[0] != "x") return Fail(f.line, f.key, "mirrors only across x");
  mirror = true;
  if (name && f.args.size() > 1) *name = std::string(f.args[1]);
  return true;
}

// Takes either the name of another file, whose palette is copied in, or a list of colours. Several
// palette nodes add up, and a later entry replaces an earlier one of the same name.
bool Reader::ReadPalette(std::string_view key, const Value& node) {
  const std::vector<std::string_view> tokens = text_tree::Tokens(node);
  // The node's own words count as one member, so only members beyond that are colour lines.
  const bool hasLines = node.IsObject() && node.members().size() > (tokens.empty() ? 0u : 1u);
  if (!hasLines) {
    if (tokens.size() != 1) return Fail(node.line, key, "names one palette file, or lists colours below");
    const Palette* other = palettes_(JoinBeside(path_, std::string(tokens[0])), node.line, error_);
    // The callback has already filled in the error.
    if (!other) return false;
    for (const auto& [name, swatch] : *other) out_.palette[name] = swatch;
    return true;
  }
  if (!tokens.empty()) return Fail(node.line, key, "either names a file or lists colours, not both");
  for (const auto& [name, entry] : node.members()) {
    if (name.empty()) continue;
    std::vector<std::string_view> args = text_tree::Tokens(entry);
    if (entry.IsObject()) return Fail(entry.line, name, "takes no indented lines");
    Swatch swatch{name, {}, 0, entry.line};
    // '#' starts a comment in these files, so colours are written bare: FF7A1F.
    if (args.empty() || !ParseHtmlColor("#" + std::string(args[0]), swatch.colour))
      return Fail(entry.line, name, "needs a colour as RRGGBB");
    std::vector<Field> fields;
    // What remains after the colour itself are fields such as "glow 0.5"; without them the glow
    // stays 0.
    args.erase(args.begin());
    if (!SplitFields(args, entry.line, kSwatchKeys, fields)) return false;
    for (const Field& f : fields)
      if (!ReadFloat(f, 0, 1, swatch.glow)) return false;
    out_.palette[name] = swatch;
  }
  return true;
}

// Reads one shape. Fields that are not written keep the defaults of PieceSpec. No two branches
// match the same key, so at most one of them sets `ok` for a field.
bool Reader::ReadPiece(ShapeKind kind, const Value& node, PieceSpec& piece) {
  piece.line = node.line;
  piece.shape.kind = kind;
  std::vector<Field> fields;
  if (!NodeFields(node, 0, kPieceKeys, fields)) return false;
  for (const Field& f : fields) {
    bool ok = true;
    std::vector<float> v;
    if (f.key == "at") ok = ReadVec3(f, piece.at, false);
    if (f.key == "turn") ok = ReadVec3(f, piece.turn, false);
    if (f.key == "size") ok = ReadVec3(f, piece.shape.size, true);
    if (f.key == "colour") ok = ReadColour(f, piece.colour);
    if (f.key == "bevel") ok = ReadFloat(f, 0, 10, piece.shape.bevel);
    // A capsule may have a single segment; every other shape needs at least 3.
    if (f.key == "segments") ok = ReadInt(f, kind == ShapeKind::Capsule ? 1 : 3, kMostSegments, piece.shape.segments);
    if (f.key == "top") ok = ReadFloat(f, 0, 1, piece.shape.top);
    if (f.key == "hole") ok = ReadFloat(f, 0.05f, 0.95f, piece.shape.hole);
    if (f.key == "mirror") ok = ReadMirror(f, piece.mirror, nullptr);
    if (f.key == "repeat") ok = ReadInt(f, 1, kMostCopies, piece.repeat);
    if (f.key == "step") ok = ReadVec3(f, piece.step, false);
    if (f.key == "spin") ok = ReadVec3(f, piece.spin, false);
    if (f.key == "points") {
      // Six numbers are three corners, the fewest that enclose an area, and 2 * 64 = 128 numbers
      // are the most allowed.
      ok = Numbers(f, 6, 2 * kMostSegments, v);
      if (ok && v.size() % 2) ok = Fail(f.line, f.key, "needs pairs of numbers");
      piece.shape.points.clear();
      // The list was cleared just above, so a second "points" field replaces the first. When `ok`
      // is already false both the loop and the outline check are skipped, which keeps the first
      // error.
      for (size_t i = 0; ok && i + 1 < v.size(); i += 2) piece.shape.points.push_back({v[i], v[i + 1]});
      if (ok && !IsSimpleOutline(piece.shape.points)) ok = Fail(f.line, f.key, "outline crosses itself");
    }
    if (!ok) return false;
  }
  if (kind == ShapeKind::Plate && piece.shape.points.empty()) return Fail(node.line, "points", "a plate needs points");
  // Checked after all fields, so a size left at its default is covered too. A plate must pass for
  // all three axes, though the builder keeps only z, its thickness, and takes x and y from the
  // outline.
  if (!(piece.shape.size.x > 0 && piece.shape.size.y > 0 && piece.shape.size.z > 0))
    return Fail(node.line, "size", "must be above zero");
  return true;
}

bool Reader::ReadNode(const Value& node, NodeSpec& spec) {
  spec.line = node.line;
  const std::vector<std::string_view> tokens = text_tree::Tokens(node);
  if (tokens.empty()) return Fail(node.line, "node", "needs a name");
  spec.name = std::string(tokens[0]);
  std::vector<Field> fields;
  // Skips the one word that is the node's name.
  if (!NodeFields(node, 1, kNodeKeys, fields)) return false;
  for (const Field& f : fields) {
    bool ok = true;
    if (f.key == "at") ok = ReadVec3(f, spec.at, false);
    if (f.key == "turn") ok = ReadVec3(f, spec.turn, false);
    if (f.key == "mirror") ok = ReadMirror(f, spec.mirror, &spec.mirrorName);
    if (!ok) return false;
  }
  return true;
}

// Shared by a part's own line and the lines below it. It only sets what is written, so calls for
// separate lines add up on the same part.
bool Reader::ApplyPartFields(const std::vector<Field>& fields, PartSpec& part) {
  for (const Field& f : fields) {
    bool ok = true;
    Vec3 v;
    // The assignment inside the condition is meant: the optional is set only when the numbers were
    // good, and being set is what tells Overlay that the field was written.
    if (f.key == "at" && (ok = ReadVec3(f, v, false))) part.at = v;
    if (f.key == "turn" && (ok = ReadVec3(f, v, false))) part.turn = v;
    if (f.key == "scale" && (ok = ReadVec3(f, v, true))) part.scale = v;
    if (f.key == "colour") ok = ReadColour(f, part.colour);
    if (f.key == "mirror") ok = ReadMirror(f, part.mirror, &part.mirrorName);
    if (f.key == "use") {
      part.use = std::string(f.args[0]);
      // `use` may sit on a line below the part's own, so it keeps its own line for errors. The
      // definition is looked up only when the builder resolves the part, so it may come later in
      // the file.
      part.useLine = f.line;
    }
    // "paint red blue" turns red into blue. The first colour stays a name to compare with; the
    // second becomes a swatch, to be looked up later.
    if (f.key == "paint")
      part.paints.push_back(
          {f.line, std::string(f.args[0]), Swatch{std::string(f.args[1]), Color::White(), 0, f.line}});
    if (!ok) return false;
  }
  return true;
}

bool Reader::ReadPart(const Value& node, PartSpec& part, size_t skipTokens) {
  // Kept on every part because `use` paths are relative to the file they are written in, and a
  // borrowed part may end up in a model from another folder.
  part.file = path_;
  part.line = node.line;
  std::vector<std::string_view> tokens = text_tree::Tokens(node);
  tokens.erase(tokens.begin(), tokens.begin() + std::min(skipTokens, tokens.size()));
  std::vector<Field> fields;
  if (!SplitFields(tokens, node.line, kPartKeys, fields)) return false;
  if (!ApplyPartFields(fields, part)) return false;
  return ReadPartBody(node, part, false);
}

// The lines below a part (or the top level of a file): pieces, parts, nodes and
// the part's own fields, which read as if they were on the part's line.
bool Reader::ReadPartBody(const Value& node, PartSpec& part, bool isRoot) {
  if (!node.IsObject()) return true;
  for (const auto& [key, child] : node.members()) {
    if (key.empty()) continue;
    // Read handles these three itself. In an inner part they are not skipped and end up as unknown
    // keys.
    if (isRoot && (key == "palette" || key == "define" || key == "pose")) continue;
    if (const ShapeName* shape = FindShape(key)) {
      PieceSpec piece;
      if (!ReadPiece(shape->kind, child, piece)) return false;
      part.pieces.push_back(std::move(piece));
    } else if (key == "part") {
      PartSpec inner;
      const std::vector<std::string_view> tokens = text_tree::Tokens(child);
      if (tokens.empty()) return Fail(child.line, key, "needs a name");
      inner.name = std::string(tokens[0]);
      // The slash joins part names into paths such as "hips/thigh_r", so a name holding one could
      // not be told from a path.
      if (inner.name.find_first_of("/:") != std::string::npos)
        return Fail(child.line, key, "a name may not hold '/' or ':'");
      if (!ReadPart(child, inner, 1)) return false;
      part.parts.push_back(std::move(inner));
    } else if (key == "node") {
      NodeSpec spec;
      if (!ReadNode(child, spec)) return false;
      part.nodes.push_back(std::move(spec));
    } else {
      // No part field takes indented lines, so a block under any other key is reported as an
      // unknown key.
      if (child.IsObject()) return Fail(child.line, key, "unknown key");
      std::vector<std::string_view> tokens{key};
      for (std::string_view t : text_tree::Tokens(child)) tokens.push_back(t);
      std::vector<Field> fields;
      if (!SplitFields(tokens, child.line, kPartKeys, fields)) return false;
      // These come after the fields on the part's own line and so override them.
      if (!ApplyPartFields(fields, part)) return false;
    }
  }
  return true;
}

// Reads one pose as a list of entries. Part names are taken as written, full path or tail, because
// the parts do not exist until the model is built; the builder reports the ones that match
// nothing.
bool Reader::ReadPose(const Value& node, PoseSpec& pose) {
  pose.line = node.line;
  const std::vector<std::string_view> tokens = text_tree::Tokens(node);
  if (tokens.size() != 1) return Fail(node.line, "pose", "needs one name");
  pose.name = std::string(tokens[0]);
  if (!node.IsObject()) return true;
  for (const auto& [key, child] : node.members()) {
    if (key.empty()) continue;
    PoseEntrySpec entry;
    entry.line = child.line;
    entry.part = key;
    std::vector<Field> fields;
    if (!NodeFields(child, 0, kPoseKeys, fields)) return false;
    for (const Field& f : fields) {
      Vec3 v;
      // All three pose keys take a vector, so one call serves them; only scale may be given as a
      // single number.
      if (!ReadVec3(f, v, f.key == "scale")) return false;
      if (f.key == "at") entry.at = v;
      if (f.key == "turn") entry.turn = v;
      if (f.key == "scale") entry.scale = v;
    }
    pose.entries.push_back(std::move(entry));
  }
  return true;
}

// Makes two passes over the top level: the first takes palettes, definitions and poses, the second
// reads everything else as the body of the root part.
bool Reader::Read(std::string_view text) {
  Value tree;
  std::string why;
  if (!text_tree::Parse(text, tree, &why)) {
    // "line N: why"
    int line = 0;
    std::string message = why;
    if (why.rfind("line ", 0) == 0) {
      const size_t colon = why.find(':');
      int64_t n = 0;
      if (colon != std::string::npos && ParseInt(std::string_view(why).substr(5, colon - 5), n)) {
        line = static_cast<int>(n);
        message = std::string(Trim(std::string_view(why).substr(colon + 1)));
      }
    }
    return Fail(line, "", message);
  }
  out_.path = path_;
  out_.root.file = path_;
  // Not an error here; Builder::File turns it into one once parsing is done.
  out_.empty = tree.members().empty();
  for (const auto& [key, child] : tree.members()) {
    if (key == "palette") {
      if (!ReadPalette(key, child)) return false;
    } else if (key == "define") {
      PartSpec def;
      const std::vector<std::string_view> tokens = text_tree::Tokens(child);
      if (tokens.empty()) return Fail(child.line, key, "needs a name");
      def.name = std::string(tokens[0]);
      // Checked before the body is read, since storing the second definition would silently
      // replace the first.
      if (out_.defines.count(def.name)) return Fail(child.line, key, "'" + def.name + "' is defined twice");
      if (!ReadPart(child, def, 1)) return false;
      out_.defines[def.name] = std::move(def);
    } else if (key == "pose") {
      PoseSpec pose;
      if (!ReadPose(child, pose)) return false;
      for (const PoseSpec& other : out_.poses)
        if (other.name == pose.name) return Fail(child.line, key, "'" + pose.name + "' is posed twice");
      out_.poses.push_back(std::move(pose));
    }
  }
  if (!ReadPartBody(tree, out_.root, true)) return false;
  return true;
}

// Colours are named before the palette may have been read (a palette block can
// come last), so they are looked up once the file is done.
struct ColourResolver {
  // The palette must be complete, own entries and imported ones, before Part runs.
  const FileSpec& file;
  ModelError& error;

  bool Resolve(std::optional<Swatch>& s, std::string_view field) {
    if (!s) return true;
    return Resolve(*s, s->line, field);
  }
  bool Resolve(Swatch& s, int line, std::string_view field) {
    // The lookup uses the palette of the file in which the colour is written, before the builder
    // merges anything, so a borrowed part keeps its own file's colours.
    const auto it = file.palette.find(s.name);
    if (it == file.palette.end()) {
      error = {file.path, line, std::string(field), "unknown colour '" + s.name + "'"};
      return false;
    }
    s = it->second;
    // The palette entry carries the line where the colour was defined; this puts back the line
    // where it is used.
    s.line = line;
    return true;
  }
  bool Part(PartSpec& part) {
    if (!Resolve(part.colour, "colour")) return false;
    for (PieceSpec& piece : part.pieces)
      if (!Resolve(piece.colour, "colour")) return false;
    for (PaintSpec& paint : part.paints) {
      // Painting compares `from` only by name, so a misspelt one would simply never match. Looking
      // it up here turns that into an error.
      if (!file.palette.count(paint.from)) {
        error = {file.path, paint.line, "paint", "unknown colour '" + paint.from + "'"};
        return false;
      }
      if (!Resolve(paint.to, paint.line, "paint")) return false;
    }
    for (PartSpec& inner : part.parts)
      if (!Part(inner)) return false;
    return true;
  }
};

}  // namespace

// Beside "assets/models/robot.model", "../shared/wheel.model" gives "assets/shared/wheel.model".
// The builder uses the result as the key for its cache and its loop checks, so different spellings
// must come out the same. This works on the text alone and does not look at the disk or follow
// symbolic links.
std::string JoinBeside(const std::string& file, const std::string& relative) {
  const std::filesystem::path p(relative);
  if (p.is_absolute()) return p.lexically_normal().generic_string();
  return (std::filesystem::path(file).parent_path() / p).lexically_normal().generic_string();
}

bool ParseModelText(const std::string& path, std::string_view text, const PaletteSource& palettes, FileSpec& out,
                    ModelError& error) {
  // Built aside and moved out at the end, so `out` is untouched when reading or colour lookup
  // fails.
  FileSpec spec;
  Reader reader(path, palettes, spec, error);
  if (!reader.Read(text)) return false;
  ColourResolver colours{spec, error};
  if (!colours.Part(spec.root)) return false;
  // Every definition is checked, even one that nothing uses, so an unknown colour in it fails the
  // whole file.
  for (auto& [name, def] : spec.defines)
    if (!colours.Part(def)) return false;
  out = std::move(spec);
  return true;
}

}  // namespace engine::model
