/*
 * Turns parsed text trees into clip libraries and animator controllers, and registers both as
 * loaders of an asset cache. A tree is walked by a chain of readers: library to clip to track or
 * event, and controller to parameter or layer, then state, transition and condition. One Reader
 * per file travels down the chain with the error list, and a reader that returns false ends the
 * reading of that file, so the caller gets a complete object or null. Controllers turn names into
 * indices as they read, which fixes the order: clips and parameters before layers, and the state
 * names of a layer before its transitions.
 */
#include "engine/animation/animation_assets.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/base/text_tree.h"
#include "engine/render/model/model.h"

namespace engine {

// Resolves a path written in an asset against the folder of that asset, by text alone and without
// touching the disk. From "anim/hero/hero.clips", the path "../shared/run.clips" gives
// "anim/hero/../shared/run.clips", which normalises to "anim/shared/run.clips". The generic form
// keeps forward slashes on every platform, so one file has one spelling.
std::string RelativeAssetPath(const std::string& from, const std::string& path) {
  const std::filesystem::path base = std::filesystem::path(from).parent_path();
  return (base / path).lexically_normal().generic_string();
}

namespace {

// Errors name the file, the line and the key at fault.
struct Reader {
  // Both are references: the file name and the error list must outlive the Reader, which lives for
  // one call of ReadClipLibrary or ReadController.
  const std::string& file;
  std::vector<FieldError>& errors;
  // Turns false with the first error and stays so. Callers test it after a failed Number to see
  // whether the fault has already been reported, and add their own message only if it has not.
  bool ok = true;

  void Error(const Value& at, std::string_view field, const std::string& message) {
    errors.push_back({file, at.line, std::string(field) + ": " + message});
    ok = false;
  }
  // Reports its own error on failure. Infinities and NaN are refused even where ParseFloat takes
  // them, so a slope written in a file is finite and an infinite one can come only from step mode.
  // On failure `out` may already have been overwritten.
  bool Number(const Value& at, std::string_view field, std::string_view text, float& out) {
    if (ParseFloat(text, out) && std::isfinite(out)) return true;
    Error(at, field, "expected a number, got '" + std::string(text) + "'");
    return false;
  }
};

// Copies the token views into strings, so callers can index them, compare them and build messages
// without minding the life of the views.
std::vector<std::string> TokensOf(const Value& node) {
  std::vector<std::string> out;
  for (std::string_view t : text_tree::Tokens(node)) out.emplace_back(t);
  return out;
}

// How a track fills in the slopes its keys leave out. Slopes written on a key win over the mode,
// whichever it is.
enum class TangentMode { Smooth, Linear, Step };

// Leaves `out` as it was when the word is unknown, and leaves the error to the caller, who knows
// the line.
bool ReadTangentMode(std::string_view text, TangentMode& out) {
  if (text == "smooth")
    out = TangentMode::Smooth;
  else if (text == "linear")
    out = TangentMode::Linear;
  else if (text == "step")
    out = TangentMode::Step;
  else
    return false;
  return true;
}

// track PATH PROPERTY [CLASS | CLASS.FIELD] [smooth|linear|step]
//   key TIME V... [in S...] [out S...]
bool ReadTrack(Reader& r, const Value& node, ClipTrack& track) {
  // Works in three stages: the header tokens settle the property, the target and the number of
  // channels; each key line is split into one keyframe per channel; then each channel becomes a
  // curve and gets its slopes. `next` is the index of the first header token not yet used, so
  // whatever remains after the optional mode is an error.
  const std::vector<std::string> tokens = TokensOf(node);
  if (tokens.size() < 2) {
    r.Error(node, "track", "needs a path and a property (position, rotation, scale, active, enabled, field, property)");
    return false;
  }
  // A dot stands for the object the clip plays on and is stored as an empty path.
  track.path = tokens[0] == "." ? std::string() : tokens[0];
  const std::string& property = tokens[1];
  size_t next = 2;
  int channels = 3;
  TangentMode mode = TangentMode::Smooth;
  if (property == "position") {
    track.property = TrackProperty::Position;
  } else if (property == "rotation") {
    track.property = TrackProperty::Rotation;
  } else if (property == "scale") {
    track.property = TrackProperty::Scale;
  } else if (property == "active" || property == "enabled") {
    track.property = property == "active" ? TrackProperty::Active : TrackProperty::Enabled;
    // An on/off value has one channel and steps by default, since values between off and on have
    // no meaning. A mode word in the header can still replace the default.
    channels = 1;
    mode = TangentMode::Step;
    if (track.property == TrackProperty::Enabled) {
      if (tokens.size() < 3) {
        r.Error(node, "track", "enabled needs the component class");
        return false;
      }
      track.component = tokens[next++];
    }
  } else if (property == "field") {
    track.property = TrackProperty::Field;
    const size_t dot = tokens.size() > 2 ? tokens[2].find('.') : std::string::npos;
    // Both halves must be there: "Health", ".Value" and "Health." are all refused. The split is at
    // the first dot, so "A.b.c" means class "A" and field "b.c".
    if (dot == std::string::npos || dot == 0 || dot + 1 == tokens[2].size()) {
      r.Error(node, "track", "field needs Class.Field");
      return false;
    }
    track.component = tokens[2].substr(0, dot);
    track.field = tokens[2].substr(dot + 1);
    channels = 0;  // taken from the first key
    ++next;
  } else if (property == "property") {
    track.property = TrackProperty::Block;
    if (tokens.size() < 3) {
      r.Error(node, "track", "property needs the name of a renderer property");
      return false;
    }
    track.field = tokens[next++];
    // As with a field, 0 means that the count is not known yet; the first key sets it.
    channels = 0;
  } else {
    r.Error(node, "track", "unknown property '" + property + "'");
    return false;
  }
  if (next < tokens.size() && !ReadTangentMode(tokens[next++], mode)) {
    r.Error(node, "track", "unknown tangent mode '" + tokens[next - 1] + "' (smooth, linear or step)");
    return false;
  }
  if (next < tokens.size()) {
    r.Error(node, "track", "unexpected '" + tokens[next] + "'");
    return false;
  }
  // The slopes written on one key line, one number per channel. An empty list means the line had
  // none and the mode's slopes stand.
  struct Written {
    std::vector<float> in, out;
  };
  std::vector<Written> written;
  std::vector<std::vector<Keyframe>> keys;
  if (!node.IsObject()) {
    r.Error(node, "track", "has no keys");
    return false;
  }
  for (const auto& [key, child] : node.members()) {
    if (key.empty()) continue;
    if (key != "key") {
      r.Error(child, key, "unknown key in a track");
      return false;
    }
    const std::vector<std::string> t = TokensOf(child);
    std::vector<float> numbers[3];  // values, in, out
    int list = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      // The words in and out switch the list that the following numbers go to. "0.5 1 2 3 out 0 0
      // 0" leaves 0.5 1 2 3 among the values, nothing in the second list and three zeros in the
      // third.
      if (t[i] == "in" || t[i] == "out") {
        list = t[i] == "in" ? 1 : 2;
        continue;
      }
      float v = 0;
      if (!r.Number(child, "key", t[i], v)) return false;
      numbers[list].push_back(v);
    }
    if (numbers[0].size() < 2) {
      r.Error(child, "key", "needs a time and a value for each channel");
      return false;
    }
    // The first number is the time, so four numbers make three channels. The size check above
    // guarantees at least one.
    const int n = static_cast<int>(numbers[0].size()) - 1;
    // The first key fixes the count for the whole track: "key 0 1 0 0 1" makes a field track of
    // four channels, and every later key must then bring four values too.
    if (channels == 0) {
      if (n > 4) {
        r.Error(child, "key", "a field takes at most 4 values");
        return false;
      }
      channels = n;
    }
    if (n != channels || (!numbers[1].empty() && static_cast<int>(numbers[1].size()) != channels) ||
        (!numbers[2].empty() && static_cast<int>(numbers[2].size()) != channels)) {
      r.Error(child, "key", "needs " + std::to_string(channels) + " values (and as many slopes after in or out)");
      return false;
    }
    // Times must grow strictly, so two keys at one time are an error. Slopes are matched to keys
    // by position further down, which relies on the keys staying in file order. Channel 0 can
    // speak for all, as every channel gets the same times.
    if (!keys.empty() && numbers[0][0] <= keys[0].back().time) {
      r.Error(child, "key", "times must grow");
      return false;
    }
    // Makes the channel lists on the first key and changes nothing afterwards, because the count
    // is fixed by then. For "key 0.5 1 2 3" the three lists receive (0.5, 1), (0.5, 2) and (0.5,
    // 3), with slopes of 0 for now.
    keys.resize(channels);
    for (int c = 0; c < channels; ++c) keys[c].push_back({numbers[0][0], numbers[0][c + 1], 0, 0});
    written.push_back({numbers[1], numbers[2]});
  }
  if (keys.empty()) {
    r.Error(node, "track", "has no keys");
    return false;
  }
  // An infinite slope marks a key as a step.
  constexpr float kStep = std::numeric_limits<float>::infinity();
  for (int c = 0; c < channels; ++c) {
    Curve curve(keys[c]);
    if (mode == TangentMode::Smooth) curve.SmoothTangents();
    if (mode == TangentMode::Linear) curve.LinearTangents();
    // The mode's slopes are worked out on the whole curve first, then the keys are copied out to
    // be changed one by one. Written slopes come last so that they override the mode. In a step
    // track, "out 0" on one key replaces the infinite slope on that side alone.
    std::vector<Keyframe> k = curve.keys();
    for (size_t i = 0; i < k.size(); ++i) {
      if (mode == TangentMode::Step) k[i].inTangent = k[i].outTangent = kStep;
      if (!written[i].in.empty()) k[i].inTangent = written[i].in[c];
      if (!written[i].out.empty()) k[i].outTangent = written[i].out[c];
    }
    track.channels.emplace_back(std::move(k));
  }
  return true;
}

// event TIME METHOD [ARGUMENT]: a number argument is passed as a number.
bool ReadEvent(Reader& r, const Value& node, ClipEvent& event) {
  // Leaves the event partly filled on failure; ReadClip drops it then.
  const std::vector<std::string> t = TokensOf(node);
  if (t.size() < 2 || t.size() > 3) {
    r.Error(node, "event", "needs a time, a method and at most one argument");
    return false;
  }
  if (!r.Number(node, "event", t[0], event.time)) return false;
  event.method = t[1];
  if (t.size() == 3) {
    double d = 0;
    int64_t i = 0;
    // Integers are tried before decimals, so "3" becomes an integer, "3.5" a double and "left"
    // stays text. In the other order a whole number could end up as a double.
    if (ParseInt(t[2], i))
      event.argument = Value(i);
    else if (ParseDouble(t[2], d))
      event.argument = Value(d);
    else
      event.argument = Value(t[2]);
  }
  return true;
}

// Reads the members in file order, then does the work that needs all of them: sorting events,
// settling the length, checking track paths against the model and laying poses under the written
// tracks. `poses` is null when no model line has come before this clip.
bool ReadClip(Reader& r, const Value& node, const std::string& modelPath, const PoseTable* poses, Clip& clip) {
  const std::vector<std::string> name = TokensOf(node);
  if (name.size() != 1) {
    r.Error(node, "clip", "needs one name");
    return false;
  }
  clip.name = name[0];
  // A clip with a name and no block is valid and keeps the defaults of Clip.
  if (!node.IsObject()) return true;
  bool lengthWritten = false;
  std::vector<const std::vector<PosePart>*> poseList;
  const Value* poseNode = nullptr;
  for (const auto& [key, child] : node.members()) {
    if (key.empty()) continue;
    const std::vector<std::string> t = TokensOf(child);
    if (key == "length") {
      if (t.size() != 1 || !r.Number(child, key, t[0], clip.length) || clip.length < 0) {
        if (r.ok) r.Error(child, key, "needs one number of seconds, 0 or more");
        return false;
      }
      lengthWritten = true;
    } else if (key == "loop") {
      // A bare "loop" means true. The value is set before the word is checked, which does no harm
      // because a wrong word discards the clip.
      clip.loop = t.empty() || t[0] == "true";
      if (!t.empty() && t[0] != "true" && t[0] != "false") {
        r.Error(child, key, "true or false");
        return false;
      }
    } else if (key == "track") {
      ClipTrack track;
      if (!ReadTrack(r, child, track)) return false;
      clip.tracks.push_back(std::move(track));
    } else if (key == "event") {
      ClipEvent event;
      if (!ReadEvent(r, child, event)) return false;
      clip.events.push_back(std::move(event));
    } else if (key == "pose" || key == "poses") {
      // "pose" holds one pose, "poses" goes from the first to the second.
      const size_t wanted = key == "pose" ? 1 : 2;
      if (t.size() != wanted) {
        r.Error(child, key, key == "pose" ? "needs one pose name" : "needs two pose names, from and to");
        return false;
      }
      if (!poses) {
        r.Error(child, key, modelPath.empty() ? "needs a model line at the top of the file" : "the model has no poses");
        return false;
      }
      for (const std::string& n : t) {
        const auto* p = poses->Find(n);
        if (!p) {
          r.Error(child, key, "no pose '" + n + "' in " + modelPath);
          return false;
        }
        // Points into the caller's pose table, which therefore has to stay unchanged until this
        // clip is finished.
        poseList.push_back(p);
      }
      poseNode = &child;
    } else {
      r.Error(child, key, "unknown key in a clip");
      return false;
    }
  }
  // The sort is stable, so events written for the same time keep the order of the file.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  // Without a length line the length comes from the written content. It has to be settled before
  // the poses below, since PoseClip takes it.
  if (!lengthWritten) clip.length = clip.ContentLength();
  // Against a model, a track must name exactly one of its parts: a typo is an error, not a still part.
  if (poses && !poses->parts.empty()) {
    for (const auto& [key, child] : node.members()) {
      if (key != "track") continue;
      const std::vector<std::string> t = TokensOf(child);
      // The object itself has no part name to look up, so tracks on it skip the check.
      if (t.empty() || t[0] == "." || t[0].empty()) continue;
      // The result is a count: 0 is a part the model lacks, 2 or more an ambiguous name that a
      // longer path can settle.
      const int named = poses->PartsNamed(t[0]);
      if (named == 1) continue;
      r.Error(
          child, key,
          named == 0 ? "no part '" + t[0] + "' in " + modelPath : "'" + t[0] + "' names several parts of " + modelPath);
      return false;
    }
  }
  if (poseNode) {
    // Written tracks play over the pose: they replace its tracks for the same part.
    Clip pose = poseList.size() == 1 ? HoldPoseClip(clip.name, *poseList[0])
                                     : PoseClip(clip.name, *poseList[0], *poseList[1], clip.length);
    for (ClipTrack& t : pose.tracks) {
      bool written = false;
      // A written track replaces a pose track when both drive the same property and the pose's
      // path ends with the written one. A written rotation of "Arm" thus replaces the pose's
      // rotation of "Body/Arm", while the pose's position for that part is kept.
      for (const ClipTrack& own : clip.tracks)
        written = written || (own.property == t.property && PathEndsWith(t.path, own.path));
      if (!written) clip.tracks.push_back(std::move(t));
    }
  }
  return true;
}

// Reads one condition starting at t[i] and moves i past it, so that ReadTransition goes on with
// the next word: "not grounded" uses two tokens, "speed > 0.5" three. After a failure i has no
// useful meaning.
bool ReadCondition(Reader& r, const Value& at, const AnimatorController& c, const std::vector<std::string>& t,
                   size_t& i, Condition& out) {
  bool negate = false;
  if (i < t.size() && t[i] == "not") {
    negate = true;
    ++i;
  }
  if (i >= t.size()) {
    r.Error(at, "to", "a condition needs a parameter");
    return false;
  }
  // Stored as an index into the controller's parameters, so the list must be complete before any
  // layer is read and must not be reordered afterwards.
  out.parameter = c.FindParameter(t[i]);
  if (out.parameter < 0) {
    r.Error(at, "to", "no parameter '" + t[i] + "'");
    return false;
  }
  ++i;
  const ParameterType type = c.parameters[out.parameter].type;
  static const std::pair<std::string_view, ConditionOp> kOps[] = {{">", ConditionOp::Greater},
                                                                  {"<", ConditionOp::Less},
                                                                  {"==", ConditionOp::Equals},
                                                                  {"!=", ConditionOp::NotEqual}};
  // Looks for an operator right after the name. If none matches, the loop ends without effect and
  // the parameter is judged as a lone bool or trigger below.
  for (const auto& [text, op] : kOps) {
    if (i >= t.size() || t[i] != text) continue;
    if (negate || type == ParameterType::Bool || type == ParameterType::Trigger) {
      r.Error(at, "to", "compare numbers only; write a bool or trigger alone or after not");
      return false;
    }
    if (i + 1 >= t.size() || !r.Number(at, "to", t[i + 1], out.threshold)) {
      // Number has already reported a malformed value; this message covers the case where the line
      // ends after the operator.
      if (r.ok) r.Error(at, "to", "a comparison needs a number");
      return false;
    }
    out.op = op;
    i += 2;
    return true;
  }
  if (type == ParameterType::Float || type == ParameterType::Int) {
    r.Error(at, "to", "'" + c.parameters[out.parameter].name + "' is a number: compare it with >, <, == or !=");
    return false;
  }
  if (negate && type == ParameterType::Trigger) {
    r.Error(at, "to", "a trigger cannot be negated");
    return false;
  }
  out.op = negate ? ConditionOp::IfNot : ConditionOp::If;
  return true;
}

// to STATE [when COND [and COND]...] [exit T] [blend SECONDS] [offset T] [noself]
bool ReadTransition(Reader& r, const Value& node, const AnimatorController& c, const LayerDef& layer, Transition& out) {
  // The target comes first, then options in any order. "when" and "and" are handled alike: each
  // starts one condition, and all are gathered in one list. For "Run when speed > 0.5 blend 0.2"
  // the result is the index of Run, one condition and a duration of 0.2.
  const std::vector<std::string> t = TokensOf(node);
  if (t.empty()) {
    r.Error(node, "to", "needs a state");
    return false;
  }
  // Works for states written further down as well, because ReadLayer lists all names before it
  // reads a transition.
  out.to = layer.FindState(t[0]);
  if (out.to < 0) {
    r.Error(node, "to", "no state '" + t[0] + "' in layer '" + layer.name + "'");
    return false;
  }
  for (size_t i = 1; i < t.size();) {
    const std::string& word = t[i];
    if (word == "when" || word == "and") {
      ++i;
      Condition cond;
      if (!ReadCondition(r, node, c, t, i, cond)) return false;
      out.conditions.push_back(cond);
      continue;
    }
    // The three number options differ only in where the value goes, so a pointer picks the field
    // and one block does the parsing and the range check.
    float* number = word == "exit"     ? &out.exitTime
                    : word == "blend"  ? &out.duration
                    : word == "offset" ? &out.offset
                                       : nullptr;
    if (number) {
      if (i + 1 >= t.size() || !r.Number(node, "to", t[i + 1], *number) || *number < 0) {
        if (r.ok) r.Error(node, "to", word + " needs a number, 0 or more");
        return false;
      }
      // The flag is separate from the value, so "exit 0" counts as an exit time and passes the
      // check at the end.
      if (word == "exit") out.hasExitTime = true;
      i += 2;
      continue;
    }
    if (word == "noself") {
      out.toSelf = false;
      ++i;
      continue;
    }
    r.Error(node, "to", "unexpected '" + word + "'");
    return false;
  }
  // With neither, nothing would say when the transition is to be taken.
  if (!out.hasExitTime && out.conditions.empty()) {
    r.Error(node, "to", "needs a condition or an exit time");
    return false;
  }
  return true;
}

bool ReadParameter(Reader& r, const Value& node, AnimatorController& c) {
  const std::vector<std::string> t = TokensOf(node);
  if (t.size() < 2 || t.size() > 3) {
    r.Error(node, "parameter", "needs a name, a type (float, int, bool, trigger) and maybe a default");
    return false;
  }
  ParameterDef p;
  p.name = t[0];
  // The id is kept beside the name, so that a parameter can be found by either.
  p.id = Animator::ParameterId(p.name);
  if (t[1] == "float")
    p.type = ParameterType::Float;
  else if (t[1] == "int")
    p.type = ParameterType::Int;
  else if (t[1] == "bool")
    p.type = ParameterType::Bool;
  else if (t[1] == "trigger")
    p.type = ParameterType::Trigger;
  else {
    r.Error(node, "parameter", "unknown type '" + t[1] + "'");
    return false;
  }
  if (t.size() == 3) {
    // Defaults share one float field whatever the type: a bool is stored as 1 or 0. A trigger with
    // a default is refused.
    if (p.type == ParameterType::Bool) {
      if (t[2] != "true" && t[2] != "false") {
        r.Error(node, "parameter", "a bool defaults to true or false");
        return false;
      }
      p.defaultValue = t[2] == "true" ? 1.0f : 0.0f;
    } else if (p.type == ParameterType::Trigger) {
      r.Error(node, "parameter", "a trigger has no default");
      return false;
    } else if (!r.Number(node, "parameter", t[2], p.defaultValue)) {
      return false;
    }
  }
  // Lookups by name return the first match, so a second parameter of the same name could not be
  // reached.
  if (c.FindParameter(p.name) >= 0) {
    r.Error(node, "parameter", "'" + p.name + "' is already declared");
    return false;
  }
  c.parameters.push_back(p);
  return true;
}

// Returns the index, or -1 with the error already reported, so callers only test the sign. An int
// parameter is refused just like an unknown name.
int FloatParameter(Reader& r, const Value& at, std::string_view field, const AnimatorController& c,
                   const std::string& name) {
  const int i = c.FindParameter(name);
  if (i < 0 || c.parameters[i].type != ParameterType::Float) {
    r.Error(at, field, "'" + name + "' is not a float parameter");
    return -1;
  }
  return i;
}

// Same contract as FloatParameter: -1 means that the error is already in the list.
int ClipIndex(Reader& r, const Value& at, std::string_view field, const AnimatorController& c,
              const std::string& name) {
  const int i = c.FindClip(name);
  if (i < 0) r.Error(at, field, "no clip '" + name + "' in the clip files");
  return i;
}

// Fills everything about a state but its transitions, which ReadLayer adds afterwards. A state
// without a block is valid and keeps its defaults.
bool ReadState(Reader& r, const Value& node, AnimatorController& c, LayerDef& layer, StateDef& s) {
  if (!node.IsObject()) return true;
  for (const auto& [key, child] : node.members()) {
    if (key.empty() || key == "to") continue;  // transitions once every state is known
    const std::vector<std::string> t = TokensOf(child);
    if (key == "clip") {
      if (t.size() != 1) {
        r.Error(child, key, "needs one clip name");
        return false;
      }
      if ((s.clip = ClipIndex(r, child, key, c, t[0])) < 0) return false;
    } else if (key == "blend") {
      if (t.size() != 2) {
        r.Error(child, key, "needs two float parameters");
        return false;
      }
      if ((s.blendX = FloatParameter(r, child, key, c, t[0])) < 0) return false;
      if ((s.blendY = FloatParameter(r, child, key, c, t[1])) < 0) return false;
      if (child.IsObject()) {
        for (const auto& [mkey, motion] : child.members()) {
          if (mkey.empty()) continue;
          const std::vector<std::string> m = TokensOf(motion);
          if (mkey != "motion" || m.size() != 3) {
            r.Error(motion, mkey, "a blend holds lines of: motion CLIP X Y");
            return false;
          }
          BlendMotion bm;
          if ((bm.clip = ClipIndex(r, motion, mkey, c, m[0])) < 0) return false;
          if (!r.Number(motion, mkey, m[1], bm.position.x) || !r.Number(motion, mkey, m[2], bm.position.y))
            return false;
          s.motions.push_back(bm);
        }
      }
      // Checked after the nested lines, so a blend without a block and one with an empty block
      // fail alike.
      if (s.motions.empty()) {
        r.Error(child, key, "needs at least one motion");
        return false;
      }
    } else if (key == "speed") {
      if (t.size() != 1 || !r.Number(child, key, t[0], s.speed)) {
        if (r.ok) r.Error(child, key, "needs one number");
        return false;
      }
    } else if (key == "speed_from") {
      if (t.size() != 1 || (s.speedParameter = FloatParameter(r, child, key, c, t.empty() ? "" : t[0])) < 0) {
        if (r.ok) r.Error(child, key, "needs one float parameter");
        return false;
      }
    } else if (key == "behaviour") {
      if (t.size() != 1) {
        r.Error(child, key, "needs one class name");
        return false;
      }
      const StateBehaviourClass* cls = FindStateBehaviourClass(t[0]);
      if (!cls) {
        r.Error(child, key, "no state behaviour class '" + t[0] + "'");
        return false;
      }
      // The fields are kept as a tree beside the class name, not as a finished object. The object
      // made below serves to check them and is then dropped.
      BehaviourSpec spec{t[0], Value::MakeObject()};
      if (child.IsObject())
        for (const auto& [fkey, fvalue] : child.members())
          if (!fkey.empty()) spec.fields.members().emplace_back(fkey, fvalue);
      // Read once now so that a misspelt field is an error of the file.
      auto probe = cls->create();
      ReadContext ctx;
      ctx.file = r.file;
      ctx.errors = &r.errors;
      // Read reports straight into the shared list and not through the Reader. A grown list is the
      // sign of failure, and `ok` has to be cleared by hand.
      const size_t before = r.errors.size();
      cls->fields->Read(probe.get(), spec.fields, ctx);
      if (r.errors.size() != before) {
        r.ok = false;
        return false;
      }
      s.behaviours.push_back(std::move(spec));
    } else {
      r.Error(child, key, "unknown key in a state");
      return false;
    }
  }
  // The keys may come in any order, so the clash can be judged only once all are read.
  if (s.clip >= 0 && s.IsBlend()) {
    r.Error(node, "state", "'" + s.name + "' has both a clip and a blend");
    return false;
  }
  (void)layer;
  return true;
}

// Goes over the block twice. The first pass creates the states with their names, the second fills
// them in and reads the transitions, which may name any state of the layer.
bool ReadLayer(Reader& r, const Value& node, AnimatorController& c, LayerDef& layer) {
  const std::vector<std::string> name = TokensOf(node);
  if (name.size() != 1 || !node.IsObject()) {
    r.Error(node, "layer", "needs one name and its states");
    return false;
  }
  layer.name = name[0];
  // First the states' names, so that transitions may point forwards.
  for (const auto& [key, child] : node.members()) {
    if (key != "state") continue;
    const std::vector<std::string> t = TokensOf(child);
    if (t.size() != 1) {
      r.Error(child, key, "needs one name");
      return false;
    }
    // Transitions and the default find a state by name, so names must be unique within a layer.
    // Two layers may use the same one.
    if (layer.FindState(t[0]) >= 0) {
      r.Error(child, key, "'" + t[0] + "' is already in layer '" + layer.name + "'");
      return false;
    }
    StateDef s;
    s.name = t[0];
    s.nameId = Animator::ParameterId(s.name);
    layer.states.push_back(std::move(s));
  }
  if (layer.states.empty()) {
    r.Error(node, "layer", "'" + layer.name + "' has no states");
    return false;
  }
  size_t stateIndex = 0;
  for (const auto& [key, child] : node.members()) {
    if (key.empty()) continue;
    const std::vector<std::string> t = TokensOf(child);
    if (key == "state") {
      // Counts states in the same order as the first pass, so the nth state line meets the nth
      // entry. The reference stays valid because this pass adds no states.
      StateDef& s = layer.states[stateIndex++];
      if (!ReadState(r, child, c, layer, s)) return false;
      if (child.IsObject())
        for (const auto& [tkey, tnode] : child.members()) {
          if (tkey != "to") continue;
          Transition tr;
          if (!ReadTransition(r, tnode, c, layer, tr)) return false;
          s.transitions.push_back(tr);
        }
    } else if (key == "weight") {
      if (t.size() != 1 || !r.Number(child, key, t[0], layer.weight) || layer.weight < 0 || layer.weight > 1) {
        if (r.ok) r.Error(child, key, "needs a number from 0 to 1");
        return false;
      }
    } else if (key == "default") {
      // A forward reference is fine here too, since the names are all known.
      if (t.size() != 1 || (layer.defaultState = layer.FindState(t[0])) < 0) {
        r.Error(child, key, "needs the name of a state of this layer");
        return false;
      }
    } else if (key == "any") {
      if (child.IsObject())
        for (const auto& [tkey, tnode] : child.members()) {
          if (tkey.empty()) continue;
          if (tkey != "to") {
            r.Error(tnode, tkey, "the any block holds transitions only");
            return false;
          }
          Transition tr;
          if (!ReadTransition(r, tnode, c, layer, tr)) return false;
          // These transitions belong to the layer and not to one of its states, but they are read
          // and checked by the same rules.
          layer.anyState.push_back(tr);
        }
    } else {
      r.Error(child, key, "unknown key in a layer");
      return false;
    }
  }
  return true;
}

}  // namespace

// Reads a clip file into a library, or returns null at the first fault with the reason in
// `errors`. `poses` supplies the model's pose table and may be empty as long as the file has no
// model line.
std::shared_ptr<ClipLibrary> ReadClipLibrary(const std::string& file, const Value& tree, const PoseTableSource& poses,
                                             std::vector<FieldError>& errors) {
  Reader r{file, errors};
  auto library = std::make_shared<ClipLibrary>();
  library->file = file;
  std::string modelPath;
  PoseTable table;
  bool havePoses = false;
  for (const auto& [key, child] : tree.members()) {
    if (key.empty()) continue;
    if (key == "model") {
      const std::vector<std::string> t = TokensOf(child);
      if (t.size() != 1) {
        r.Error(child, key, "needs one model path");
        return nullptr;
      }
      modelPath = RelativeAssetPath(file, t[0]);
      std::string why;
      if (!poses) {
        r.Error(child, key, "model poses can't be read here");
        return nullptr;
      }
      if (!poses(modelPath, table, why)) {
        r.Error(child, key, "can't read the poses of " + modelPath + (why.empty() ? "" : ": " + why));
        return nullptr;
      }
      // Takes effect for the clips that follow, since members are read in file order: a clip above
      // the model line is read without poses and its track paths go unchecked.
      havePoses = true;
    } else if (key == "clip") {
      auto clip = std::make_shared<Clip>();
      if (!ReadClip(r, child, modelPath, havePoses ? &table : nullptr, *clip)) return nullptr;
      // Compared with the clips read so far, so the error lands on the later of two equal names.
      for (const auto& other : library->clips)
        if (other->name == clip->name) {
          r.Error(child, key, "'" + clip->name + "' is already in this file");
          return nullptr;
        }
      library->clips.push_back(std::move(clip));
    } else {
      r.Error(child, key, "unknown key in a clip file (model, clip)");
      return nullptr;
    }
  }
  return r.ok ? library : nullptr;
}

// Reads a controller in two passes over the top level, or returns null at the first fault. Thanks
// to the passes, a layer may stand above the parameters and clip files it uses.
std::shared_ptr<AnimatorController> ReadController(const std::string& file, const Value& tree,
                                                   const ClipLibrarySource& clips, std::vector<FieldError>& errors) {
  Reader r{file, errors};
  auto c = std::make_shared<AnimatorController>();
  c->file = file;
  // Clips and parameters first: states and transitions name them.
  for (const auto& [key, child] : tree.members()) {
    if (key == "clips") {
      const std::vector<std::string> t = TokensOf(child);
      if (t.size() != 1) {
        r.Error(child, key, "needs one clip file");
        return nullptr;
      }
      const std::string path = RelativeAssetPath(file, t[0]);
      // Without a source the library counts as missing, so a controller that names clip files
      // fails, while one that names none can still be read.
      auto library = clips ? clips(path) : nullptr;
      if (!library) {
        r.Error(child, key, "missing or broken clip file " + path);
        return nullptr;
      }
      // The clips are shared with their library and not copied. Several clip files may be listed;
      // if two hold the same name, FindClip returns the one from the file listed first.
      for (const auto& clip : library->clips) c->clips.push_back(clip);
    } else if (key == "parameter") {
      if (!ReadParameter(r, child, *c)) return nullptr;
    }
  }
  for (const auto& [key, child] : tree.members()) {
    // Keys the first pass handled are skipped here, and unknown ones are reported here, so each is
    // dealt with once.
    if (key.empty() || key == "clips" || key == "parameter") continue;
    if (key != "layer") {
      r.Error(child, key, "unknown key in a controller (clips, parameter, layer)");
      return nullptr;
    }
    LayerDef layer;
    if (!ReadLayer(r, child, *c, layer)) return nullptr;
    c->layers.push_back(std::move(layer));
  }
  if (c->layers.empty()) {
    r.Error(tree, "layer", "a controller needs at least one layer");
    return nullptr;
  }
  return r.ok ? c : nullptr;
}

namespace {

// The poses of a model through the cache's model loader (the drawing service registers it).
bool ModelPoses(AssetCache& cache, const std::string& path, PoseTable& out, std::string& error) {
  // Asks for the loader first, so that a program without one gets a plain message instead of a
  // failed load.
  if (!cache.HasLoader<model::Model>()) {
    error = "models can't be read here";
    return false;
  }
  auto model = cache.Load<model::Model>(path);
  if (!model) {
    error = "missing or broken model";
    return false;
  }
  out = PoseTableOf(*model);
  return true;
}

}  // namespace

// Gives the cache its loaders for clip files and controllers. An empty `poses` falls back to
// ModelPoses.
void RegisterAnimationAssets(AssetCache& cache, PoseSource poses) {
  if (!poses) poses = ModelPoses;
  cache.RegisterLoader<ClipLibrary>([poses](AssetCache& assets, const std::string& path,
                                            std::vector<FieldError>& errors) -> std::shared_ptr<ClipLibrary> {
    auto tree = assets.ReadTree(path);
    if (!tree) {
      errors.push_back({path, 0, "missing or malformed clip file"});
      return nullptr;
    }
    // Binds the cache to the pose source, as ReadClipLibrary knows nothing of caches. Capturing
    // `assets` by reference is enough: the function is used during that call and not kept.
    PoseTableSource table = [&assets, poses](const std::string& model, PoseTable& out, std::string& error) {
      return poses(assets, model, out, error);
    };
    return ReadClipLibrary(path, *tree, table, errors);
  });
  cache.RegisterLoader<AnimatorController>([](AssetCache& assets, const std::string& path,
                                              std::vector<FieldError>& errors) -> std::shared_ptr<AnimatorController> {
    auto tree = assets.ReadTree(path);
    if (!tree) {
      errors.push_back({path, 0, "missing or malformed controller"});
      return nullptr;
    }
    // Clip files are loaded through the same cache, so loading a controller also loads the
    // libraries it names.
    return ReadController(
        path, *tree, [&assets](const std::string& clips) { return assets.Load<ClipLibrary>(clips); }, errors);
  });
}

// Reads an asset for its errors alone and drops the result; an empty list means that the file was
// read without a fault. The ending ".clips" selects the clip reader, and every other path is read
// as a controller. Poses come from ModelPoses here, whatever source was registered.
std::vector<FieldError> CheckAnimationAsset(AssetCache& cache, const std::string& path) {
  std::vector<FieldError> errors;
  auto tree = cache.ReadTree(path, true);
  if (!tree) return {{path, 0, "missing or malformed"}};
  if (path.ends_with(".clips")) {
    ReadClipLibrary(
        path, *tree,
        [&cache](const std::string& model, PoseTable& out, std::string& error) {
          return ModelPoses(cache, model, out, error);
        },
        errors);
  } else {
    // The clip files it names are checked on their own.
    ReadController(
        path, *tree, [&cache](const std::string& clips) { return cache.Load<ClipLibrary>(clips, true); }, errors);
  }
  return errors;
}

// ---- lookups of the shared descriptions --------------------------------------

int LayerDef::FindState(std::string_view n) const {
  // A linear search that returns the first match, or -1. The index stays good as long as the list
  // is not reordered.
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

// The same search by the number Animator::ParameterId gives for a name, for callers that hold the
// id and not the text.
int AnimatorController::FindParameter(int id) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].id == id) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindClip(std::string_view n) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i]->name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view n) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == n) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
