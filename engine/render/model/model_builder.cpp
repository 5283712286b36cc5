// Builds a Model from its files: borrows parts (`use`), lays the overrides over
// them, makes the mirror images, cuts every piece into triangles in its part's
// space, and fills in the poses.
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/render/model/model_spec.h"

namespace engine::model {

namespace {

// The cap applies twice: to parts resolved from the files and to parts built, which mirroring can
// nearly double. The error texts spell out 4096 and "a million", so they must change with these
// constants.
constexpr size_t kMostParts = 4096;
constexpr size_t kMostTriangles = 1'000'000;  // a model this big is a mistake, not art

// It turns shapes inside out: its determinant is -1, which AddPiece uses to decide when to reverse
// a triangle's winding.
const Mat4 kMirrorX = glm::scale(Mat4(1), Vec3(-1, 1, 1));

// "leg_r" and "leg_l" are each other's mirror images, and so are "mount_r2"
// and "mount_l2"; other names stay as they are.
std::string SwapSide(const std::string& name) {
  // Steps back over trailing digits so that `end` sits just past the side letter: for "mount_r2"
  // it goes from 8 to 7, name[6] is 'r' and name[5] is '_'.
  size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  if (end < 2 || name[end - 2] != '_') return name;
  std::string out = name;
  if (name[end - 1] == 'r') out[end - 1] = 'l';
  if (name[end - 1] == 'l') out[end - 1] = 'r';
  return out;
}

// Reflecting a rotation across the YZ plane keeps its X turn and reverses Y and Z.
Quat MirrorRotation(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }

// For a reflection M across x this is M * T * M, which still has no negative scale. Geometry and
// nodes inside the part must therefore be reflected as well, which AddPiece and Emit do.
PartTransform MirrorTransform(PartTransform t) {
  t.position.x = -t.position.x;
  t.rotation = MirrorRotation(t.rotation);
  return t;
}

// Lays `src` over `dst`: fields written in `src` win, pieces and paints add on,
// a node or inner part of the same name is replaced or merged.
void Overlay(const PartSpec& src, PartSpec& dst, bool withParts) {
  // An unset optional means the field was not written, so an explicit "scale 1" still replaces a
  // borrowed scale, while leaving scale out keeps it.
  if (src.at) dst.at = src.at;
  if (src.turn) dst.turn = src.turn;
  if (src.scale) dst.scale = src.scale;
  if (src.colour) dst.colour = src.colour;
  // Mirroring can be switched on here but not off: a part that borrows a mirrored definition is
  // mirrored too.
  if (src.mirror) {
    dst.mirror = true;
    dst.mirrorName = src.mirrorName;
  }
  dst.pieces.insert(dst.pieces.end(), src.pieces.begin(), src.pieces.end());
  // Order matters: Emit runs a part's paints from first to last, so the borrowed ones act before
  // those of the borrower.
  dst.paints.insert(dst.paints.end(), src.paints.begin(), src.paints.end());
  for (const NodeSpec& node : src.nodes) {
    auto same =
        std::find_if(dst.nodes.begin(), dst.nodes.end(), [&](const NodeSpec& n) { return n.name == node.name; });
    // A node is replaced whole, so a turn set on the borrowed node is lost unless the new one
    // repeats it. Parts, below, merge field by field instead.
    if (same != dst.nodes.end())
      *same = node;
    else
      dst.nodes.push_back(node);
  }
  if (!withParts) return;
  for (const PartSpec& part : src.parts) {
    auto same =
        std::find_if(dst.parts.begin(), dst.parts.end(), [&](const PartSpec& p) { return p.name == part.name; });
    if (same != dst.parts.end())
      Overlay(part, *same, true);
    else
      dst.parts.push_back(part);
  }
}

// Serves one load. File parses and caches the text, Resolve expands every `use` into one
// self-contained tree of PartSpecs, Emit walks that tree to append parts and meshes to the model,
// and Pose runs last because it looks parts up by their built paths. The first failure fills
// error_ and the false result is passed straight up, so the stacks are not unwound on that path.
class Builder {
 public:
  Builder(const ReadText& read, ModelError& error) : read_(read), error_(error) {}

  bool Load(const std::string& path, Model& out);

 private:
  bool Fail(const std::string& file, int line, std::string_view field, std::string message) {
    error_ = {file, line, std::string(field), std::move(message)};
    return false;
  }

  // Returns the parsed file, reading it on first request, or null with the error set. `from` and
  // `line` say who asked, so a missing file is blamed on the line that named it; an empty `from`
  // means the model itself. The pointer stays good for the Builder's life.
  const FileSpec* File(const std::string& path, const std::string& from, int line, std::string_view field);
  bool Resolve(const PartSpec& in, PartSpec& out);
  bool Emit(const PartSpec& spec, int parent, bool mirrored, const std::string& name,
            std::vector<const std::vector<PaintSpec>*>& paints, const std::optional<Swatch>& colour,
            std::vector<int>& emitted);
  bool EmitChildren(const PartSpec& spec, int index, bool mirrored, std::vector<const std::vector<PaintSpec>*>& paints,
                    const std::optional<Swatch>& colour, std::vector<int>& emitted);
  void AddPiece(const PieceSpec& piece, bool mirrored, const Swatch& swatch, MeshData& mesh);
  bool Pose(const PoseSpec& spec, const std::string& file, Model& model);

  const ReadText& read_;
  ModelError& error_;
  std::map<std::string, std::unique_ptr<FileSpec>> files_;
  std::vector<std::string> opening_;  // files being read, to catch a palette that names itself
  std::vector<std::string> using_;    // definitions being borrowed, to catch a part that includes itself
  Model* model_ = nullptr;
  std::vector<std::pair<std::string, int>> partSource_;  // file and line of each built part
  // Running total for the whole model, counting repeats and mirror images.
  size_t triangles_ = 0;
  size_t resolved_ = 0;
};

const FileSpec* Builder::File(const std::string& path, const std::string& from, int line, std::string_view field) {
  if (auto it = files_.find(path); it != files_.end()) return it->second.get();
  const std::string& blame = from.empty() ? path : from;
  // Only palettes are followed while a file is still being parsed, so only they can loop here.
  // Loops through `use` are caught in Resolve, after parsing.
  if (std::find(opening_.begin(), opening_.end(), path) != opening_.end()) {
    Fail(blame, line, field, "'" + path + "' includes itself");
    return nullptr;
  }
  std::string text;
  if (!read_(path, text)) {
    Fail(blame, line, field, from.empty() ? "can't read the file" : "can't read '" + path + "'");
    return nullptr;
  }
  opening_.push_back(path);
  auto spec = std::make_unique<FileSpec>();
  // The callback's own error argument is ignored because File reports through error_, the same
  // object handed to ParseModelText.
  const PaletteSource palettes = [&](const std::string& other, int at, ModelError&) -> const Palette* {
    const FileSpec* f = File(other, path, at, "palette");
    return f ? &f->palette : nullptr;
  };
  const bool ok = ParseModelText(path, text, palettes, *spec, error_);
  opening_.pop_back();
  if (!ok) return nullptr;
  if (spec->empty) {
    Fail(path, 0, "", "the file is empty");
    return nullptr;
  }
  return (files_[path] = std::move(spec)).get();
}

// Expands `in` into `out`: first the definition it borrows, itself resolved, then the part's own
// fields on top, then its inner parts. A borrowing part counts at least twice towards the cap,
// once for itself and once for its definition.
bool Builder::Resolve(const PartSpec& in, PartSpec& out) {
  // Borrowing nests, so a few lines can ask for millions of parts; stop early.
  if (++resolved_ > kMostParts) return Fail(in.file, in.line, "part", "more than 4096 parts");
  PartSpec result;
  if (!in.use.empty()) {
    // "name" is defined in the same file; "file.model:name" in another, and
    // "file.model" borrows that whole model.
    std::string file = in.file, name = in.use;
    // In "car.model:wheel" the colon splits the file from the name. The path is taken relative to
    // in.file, the file where this part was written, which still holds when that part is reached
    // through another file.
    if (const size_t colon = in.use.find(':'); colon != std::string::npos) {
      file = JoinBeside(in.file, in.use.substr(0, colon));
      name = in.use.substr(colon + 1);
    } else if (in.use.ends_with(".model")) {
      file = JoinBeside(in.file, in.use);
      name.clear();
    }
    const std::string key = file + ":" + name;
    // The stack holds only the borrows now being expanded, so using one definition many times side
    // by side is allowed, while meeting it inside itself is not.
    if (std::find(using_.begin(), using_.end(), key) != using_.end())
      return Fail(in.file, in.useLine, "use", "'" + in.use + "' includes itself");
    const FileSpec* f = File(file, in.file, in.useLine, "use");
    if (!f) return false;
    const PartSpec* def = &f->root;
    if (!name.empty()) {
      const auto it = f->defines.find(name);
      if (it == f->defines.end()) return Fail(in.file, in.useLine, "use", "no part '" + name + "' is defined");
      def = &it->second;
    }
    using_.push_back(key);
    const bool ok = Resolve(*def, result);
    using_.pop_back();
    if (!ok) return false;
  }
  // Inner parts are left out here because those of `in` still have their own `use` to expand; the
  // loop below resolves each one before merging it.
  Overlay(in, result, false);
  // An inner part overrides the borrowed part of its name; two written side by
  // side with one name are a mistake, caught when they are built.
  const auto borrowed = static_cast<std::ptrdiff_t>(result.parts.size());
  for (const PartSpec& child : in.parts) {
    PartSpec resolved;
    if (!Resolve(child, resolved)) return false;
    // The end is worked out afresh on each pass because push_back may move the vector. Searching
    // only the first `borrowed` entries keeps siblings written here from merging with each other.
    const auto end = result.parts.begin() + borrowed;
    auto same = std::find_if(result.parts.begin(), end, [&](const PartSpec& p) { return p.name == child.name; });
    if (same != end)
      Overlay(resolved, *same, true);
    else
      result.parts.push_back(std::move(resolved));
  }
  // The part keeps its own name and source position, not the definition's, so paths and errors
  // refer to the borrower.
  result.name = in.name;
  result.file = in.file;
  result.line = in.line;
  result.use.clear();
  out = std::move(result);
  return true;
}

// Appends every copy of a piece to the mesh in part space. A mirrored piece repeated 3 times gives
// 3 * 2 = 6 sets of triangles. `mirrored` says that the part itself is an image, which is separate
// from the piece's own mirror.
void Builder::AddPiece(const PieceSpec& piece, bool mirrored, const Swatch& swatch, MeshData& mesh) {
  ShapeParams shape = piece.shape;
  if (shape.kind == ShapeKind::Plate) {
    // A plate's outline is in metres; only its thickness comes from the size.
    Bounds b{Vec3(shape.points[0], 0), Vec3(shape.points[0], 0)};
    for (Vec2 p : shape.points) b.Encapsulate(Vec3(p, 0));
    shape.size = Vec3(b.max.x - b.min.x, b.max.y - b.min.y, piece.shape.size.z);
  }
  const std::vector<Triangle> triangles = BuildShape(shape);
  const Mat4 place = math::TRS(piece.at, math::Euler(piece.turn), Vec3(1));
  for (int copy = 0; copy < piece.repeat; ++copy) {
    const float k = static_cast<float>(copy);
    // The step and spin act after the piece is placed, so copies turn about the part's origin, not
    // their own centre. A piece off the axis with "spin 0 90 0 repeat 4" makes a ring a quarter
    // turn apart; copy 0 stays where it was placed.
    const Mat4 step = math::TRS(piece.step * k, math::Euler(piece.spin * k), Vec3(1)) * place;
    for (int side = 0; side < (piece.mirror ? 2 : 1); ++side) {
      Mat4 m = step;
      if (side == 1) m = kMirrorX * m;
      if (mirrored) m = kMirrorX * m;
      // Rotations and moves keep the determinant positive and each mirror negates it, so one
      // mirror flips and two cancel out. Without the swap below, reflected triangles would face
      // inwards.
      const bool flip = glm::determinant(glm::mat3(m)) < 0;
      for (const Triangle& t : triangles) {
        Vec3 a = Vec3(m * Vec4(t.a, 1)), b = Vec3(m * Vec4(t.b, 1)), c = Vec3(m * Vec4(t.c, 1));
        if (flip) std::swap(b, c);
        // Taken after the transform and swap, so it matches the final winding. The three corners
        // share it and no vertex is reused between triangles, which gives flat-shaded faces.
        const Vec3 n = math::Normalize(glm::cross(b - a, c - a));
        for (const Vec3& p : {a, b, c}) {
          mesh.indices.push_back(static_cast<uint32_t>(mesh.positions.size()));
          mesh.positions.push_back(p);
          mesh.normals.push_back(n);
          mesh.colors.push_back(swatch.colour);
          mesh.emission.push_back(swatch.glow);
        }
      }
      triangles_ += triangles.size();
    }
  }
}

// Builds one part and everything below it, parents first. `emitted` receives the new indices in
// walking order, `paints` holds the paint lists of the enclosing parts, and `mirrored` is true
// when an odd number of mirrors lies between here and the root.
bool Builder::Emit(const PartSpec& spec, int parent, bool mirrored, const std::string& name,
                   std::vector<const std::vector<PaintSpec>*>& paints, const std::optional<Swatch>& inherited,
                   std::vector<int>& emitted) {
  Model& model = *model_;
  if (model.parts.size() >= kMostParts) return Fail(spec.file, spec.line, "part", "more than 4096 parts");
  // The root has index 0 and an empty name, so its children take their bare name rather than one
  // with a leading slash.
  const std::string path = parent <= 0 ? name : model.parts[parent].name + "/" + name;
  for (size_t i = 0; i < model.parts.size(); ++i)
    if (model.parts[i].name == path && parent >= 0)
      return Fail(spec.file, spec.line, "part", "two parts are called '" + path + "'");
  const int index = static_cast<int>(model.parts.size());
  emitted.push_back(index);
  ModelPart part;
  part.name = path;
  part.parent = parent;
  part.rest.position = spec.at.value_or(Vec3(0));
  part.rest.rotation = math::Euler(spec.turn.value_or(Vec3(0)));
  part.rest.scale = spec.scale.value_or(Vec3(1));
  if (mirrored) part.rest = MirrorTransform(part.rest);
  model.parts.push_back(std::move(part));
  partSource_.push_back({spec.file, spec.line});

  // The nearest colour wins: the piece's own, then this part's, then that of the closest enclosing
  // part.
  const std::optional<Swatch> colour = spec.colour ? spec.colour : inherited;
  // Only a pointer is kept. The resolved tree belongs to Load and outlives the walk.
  paints.push_back(&spec.paints);
  MeshData mesh;
  for (const PieceSpec& piece : spec.pieces) {
    Swatch swatch = piece.colour ? *piece.colour : colour.value_or(Swatch{});
    // The innermost part paints first, so an outer part can repaint a borrowed one.
    for (auto it = paints.rbegin(); it != paints.rend(); ++it)
      for (const PaintSpec& p : **it)
        if (p.from == swatch.name) swatch = p.to;
    AddPiece(piece, mirrored, swatch, mesh);
  }
  if (triangles_ > kMostTriangles) return Fail(spec.file, spec.line, "part", "more than a million triangles");

  for (const NodeSpec& node : spec.nodes) {
    for (int side = 0; side < (node.mirror ? 2 : 1); ++side) {
      // A mirrored node inside a mirrored part is reflected twice, which is no reflection. For
      // "mount_r", side 0 becomes a flipped "mount_l" and side 1 an unflipped "mount_r".
      const bool flipped = mirrored != (side == 1);
      std::string nodeName = mirrored ? SwapSide(node.name) : node.name;
      if (side == 1)
        nodeName = mirrored ? node.name : (node.mirrorName.empty() ? SwapSide(node.name) : node.mirrorName);
      const std::string nodePath = path.empty() ? nodeName : path + "/" + nodeName;
      for (const ModelPart& p : model.parts)
        for (const MeshData::Node& n : p.mesh.nodes)
          if (n.name == nodePath) return Fail(spec.file, node.line, "node", "two nodes are called '" + nodePath + "'");
      // This part's mesh is not in the model yet, so its own nodes need a separate check.
      for (const MeshData::Node& n : mesh.nodes)
        if (n.name == nodePath) return Fail(spec.file, node.line, "node", "two nodes are called '" + nodePath + "'");
      PartTransform t{node.at, math::Euler(node.turn), Vec3(1)};
      if (flipped) t = MirrorTransform(t);
      mesh.nodes.push_back({nodePath, t.position, t.rotation});
    }
  }
  // Reached by index, since adding the children may move model.parts and would leave a reference
  // dangling.
  model.parts[index].mesh = std::move(mesh);
  const bool ok = EmitChildren(spec, index, mirrored, paints, colour, emitted);
  paints.pop_back();
  return ok;
}

bool Builder::EmitChildren(const PartSpec& spec, int index, bool mirrored,
                           std::vector<const std::vector<PaintSpec>*>& paints, const std::optional<Swatch>& colour,
                           std::vector<int>& emitted) {
  Model& model = *model_;
  for (const PartSpec& child : spec.parts) {
    const std::string first = mirrored ? SwapSide(child.name) : child.name;
    // Collected apart from `emitted` so that originals and images can be paired up below.
    std::vector<int> originals;
    if (!Emit(child, index, mirrored, first, paints, colour, originals)) return false;
    emitted.insert(emitted.end(), originals.begin(), originals.end());
    if (!child.mirror) continue;
    const std::string second =
        mirrored ? child.name : (child.mirrorName.empty() ? SwapSide(child.name) : child.mirrorName);
    if (second == first)
      return Fail(child.file, child.line, "mirror",
                  "'" + child.name + "' ends in neither _r nor _l, so its image needs a name: mirror x NAME");
    std::vector<int> images;
    if (!Emit(child, index, !mirrored, second, paints, colour, images)) return false;
    // Both walks cover the same spec in the same order, so entry i of one list matches entry i of
    // the other. With nested mirrors the outer pairing is written last and replaces the inner one.
    for (size_t i = 0; i < images.size() && i < originals.size(); ++i) model.parts[images[i]].mirrorOf = originals[i];
    emitted.insert(emitted.end(), images.begin(), images.end());
  }
  return true;
}

bool Builder::Pose(const PoseSpec& spec, const std::string& file, Model& model) {
  ModelPose pose{spec.name, {}};
  // Starts from the rest transforms, so a part the pose leaves out stays at rest. A written field
  // replaces the rest value and is not added to it.
  for (const ModelPart& p : model.parts) pose.parts.push_back(p.rest);
  std::vector<bool> written(model.parts.size(), false);
  for (const PoseEntrySpec& entry : spec.entries) {
    const int index = model.FindPart(entry.part);
    if (index < 0) {
      // FindPart gives -1 both for no match and for several, so the matches are counted again to
      // pick the right message.
      int matches = 0;
      for (const ModelPart& p : model.parts)
        matches += p.name == entry.part || p.name.ends_with("/" + entry.part) ? 1 : 0;
      return Fail(file, entry.line, entry.part,
                  matches > 1 ? "more than one part is called that; give more of its path" : "no such part");
    }
    PartTransform& t = pose.parts[index];
    if (entry.at) t.position = *entry.at;
    if (entry.turn) t.rotation = math::Euler(*entry.turn);
    if (entry.scale) t.scale = *entry.scale;
    written[index] = true;
  }
  // A mirror image follows its original unless the pose moves it itself.
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const int source = model.parts[i].mirrorOf;
    if (source >= 0 && written[source] && !written[i]) pose.parts[i] = MirrorTransform(pose.parts[source]);
  }
  model.poses.push_back(std::move(pose));
  return true;
}

bool Builder::Load(const std::string& path, Model& out) {
  const FileSpec* file = File(path, "", 0, "");
  if (!file) return false;
  // A mirror image is a sibling of its original, and the root can have no sibling.
  if (file->root.mirror) return Fail(path, file->root.line, "mirror", "the whole model can't mirror itself");
  PartSpec root;
  // Has the form Resolve gives to a borrow of a whole file, so a part that borrows the model being
  // loaded matches it.
  using_.push_back(path + ":");
  if (!Resolve(file->root, root)) return false;
  Model model;
  model.file = path;
  model_ = &model;
  std::vector<const std::vector<PaintSpec>*> paints;
  std::vector<int> emitted;
  if (!Emit(root, -1, false, "", paints, root.colour, emitted)) return false;
  // Only the poses of the loaded file are built; those in files it borrows from are not used.
  for (const PoseSpec& pose : file->poses)
    if (!Pose(pose, path, model)) return false;
  out = std::move(model);
  return true;
}

}  // namespace

// With no line and no field the text is just "robot.model: can't read the file".
std::string ModelError::Text() const {
  std::string text = file;
  if (line > 0) text += ":" + std::to_string(line);
  if (!field.empty()) text += ": " + field;
  return text + ": " + message;
}

bool ReadTextFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Tests the input stream, not the buffer: inserting an empty file sets the buffer's fail bit,
  // yet it counts as read, with empty text.
  if (in.bad()) return false;
  text = buffer.str();
  return true;
}

bool LoadModel(const std::string& path, Model& out, ModelError& error, const ReadText& read) {
  Builder builder(read, error);
  return builder.Load(path, out);
}

}  // namespace engine::model
