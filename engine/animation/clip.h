#pragma once
// Clips: keyframed curves over time that drive what sits below an animator's
// object, found by child path ("" or "." for the object itself; a path that no
// child has exactly may name the one descendant whose path ends with it, as
// "thigh_r" finds "hips/thigh_r"):
//
//   position, rotation (Euler degrees), scale   of a transform, three curves
//   active                                      the object's active flag (on above 0.5)
//   enabled <Class>                             a component's enabled switch, with its hooks
//   field <Class>.<Field>                       a declared field of a component (numbers,
//                                               bools, vectors, colours: one curve each)
//   property <Name>                             a value of the mesh renderer's property block
//                                               (one curve a number, three or four a vector)
//
// Events call a method declared with Fields::Method, by name, on every component
// of the animator's object, with one argument. A clip can also be made from two
// poses of a model (see PoseClip), so that a vehicle folds through its animator.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/base/math.h"
#include "engine/base/value.h"

namespace engine {

enum class TrackProperty { Position, Rotation, Scale, Active, Enabled, Field, Block };

struct ClipTrack {
  std::string path;  // below the animator's object; empty for the object itself
  TrackProperty property = TrackProperty::Position;
  std::string component;  // Enabled and Field: the component class name
  std::string field;      // Field: the declared field name; Block: the property's name
  std::vector<Curve> channels;

  // The value of every channel at `time` (seconds), into `out` (one per channel).
  void Sample(float time, float* out) const;
  float EndTime() const;
};

struct ClipEvent {
  float time = 0;  // seconds into the clip
  std::string method;
  Value argument;
};

struct Clip {
  std::string name;
  float length = 0;  // seconds; the last key's time when not written
  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;  // by time

  // The longest track or event, for clips written without a length.
  float ContentLength() const;
  const ClipTrack* FindTrack(std::string_view path, TrackProperty property) const;
};

// One part of a model pose: its path below the model's root object and its local pose.
struct PosePart {
  std::string path;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};

// A clip that moves every part that differs from `from` to `to` over `seconds`
// (eased in and out); parts matched by path. With `seconds` 0 it holds `to`.
// Rotation keys take the Euler angles nearest to the start, so no part spins
// the long way round.
Clip PoseClip(std::string name, const std::vector<PosePart>& from, const std::vector<PosePart>& to, float seconds);
// A clip that holds every part of `pose` (for a state that keeps a pose while
// other tracks, such as turning wheels, play over it).
Clip HoldPoseClip(std::string name, const std::vector<PosePart>& pose);

// The parts and poses of a model, as the clip files ask for them.
struct PoseTable {
  std::vector<std::string> parts;  // every part's path; tracks of the file must name one
  std::vector<std::string> names;
  std::vector<std::vector<PosePart>> poses;
  const std::vector<PosePart>* Find(std::string_view name) const;
  // How many parts a track path names: exactly, or as the tail of their path.
  int PartsNamed(std::string_view path) const;
};

// A part path names a track path exactly, or ends with "/" and it.
bool PathEndsWith(std::string_view partPath, std::string_view trackPath);

// Builds a pose table from a model with parts (each with a `name` path) and
// poses (each with a `name` and one transform per part, with `position`,
// `rotation` and `scale`), such as engine::model::Model. The root part (empty
// name) is left out: the animator's object is not one of its parts.
template <class ModelT>
PoseTable PoseTableOf(const ModelT& model) {
  PoseTable table;
  for (const auto& part : model.parts)
    if (!part.name.empty()) table.parts.push_back(part.name);
  for (const auto& pose : model.poses) {
    std::vector<PosePart> parts;
    for (size_t i = 0; i < model.parts.size() && i < pose.parts.size(); ++i) {
      if (model.parts[i].name.empty()) continue;
      parts.push_back({model.parts[i].name, pose.parts[i].position, pose.parts[i].rotation, pose.parts[i].scale});
    }
    table.names.push_back(pose.name);
    table.poses.push_back(std::move(parts));
  }
  return table;
}

}  // namespace engine
