/*
 * Samples clips at a fixed rate into one flat list of part-to-model matrices and works out which
 * of those frames a range shows at a given time. BakeController hands its clips to BakeClips,
 * which poses the parts anew for each frame and appends a range per clip. On entering a state, the
 * player looks up the range by clip name and fills the playback values that a renderer reads;
 * BakedFrameAt turns such values into a fractional frame.
 */
#include "engine/animation/baked_animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/model/model.h"
#include "engine/scene/world.h"

namespace engine {

const BakedRange* BakedAnimation::Find(std::string_view name) const {
  for (const BakedRange& r : ranges)
    if (r.name == name) return &r;
  return nullptr;
}

// Gives the identity when nothing is baked or the part is out of range, while a frame out of range
// gives the nearest baked one.
Mat4 BakedAnimation::PartMatrix(int frame, int part) const {
  const int count = FrameCount();
  if (count == 0 || part < 0 || part >= partCount) return Mat4(1);
  frame = std::clamp(frame, 0, count - 1);
  return frames[static_cast<size_t>(frame) * partCount + part];
}

std::vector<float> BakedAnimation::Texels() const {
  std::vector<float> out;
  out.reserve(frames.size() * 12);
  // Mat4 is indexed by column first, so m[col][row] here writes the matrix out row by row. The
  // fourth row is left out because it is 0 0 0 1 for matrices built from position, rotation and
  // scale.
  for (const Mat4& m : frames)
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) out.push_back(m[col][row]);
  return out;
}

uint64_t BakedAnimation::Hash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      h ^= bytes[i];
      h *= 1099511628211ull;
    }
  };
  for (const Mat4& m : frames) mix(&m, sizeof m);
  for (const BakedRange& r : ranges) {
    mix(r.name.data(), r.name.size());
    mix(&r.startFrame, sizeof r.startFrame);
    mix(&r.endFrame, sizeof r.endFrame);
  }
  return h;
}

std::vector<BakePart> BakePartsOf(const model::Model& model) {
  std::vector<BakePart> parts;
  parts.reserve(model.parts.size());
  for (const model::ModelPart& p : model.parts)
    parts.push_back({p.name, p.parent, p.rest.position, p.rest.rotation, p.rest.scale});
  return parts;
}

BakedAnimation BakeClips(const std::vector<BakePart>& parts, const std::vector<const Clip*>& clips, float frameRate) {
  BakedAnimation baked;
  baked.frameRate = frameRate > 0 ? frameRate : kBakedFrameRate;
  baked.partCount = static_cast<int>(parts.size());
  if (parts.empty()) return baked;
  // Which part each track moves, found once per clip.
  for (const Clip* clip : clips) {
    if (!clip) continue;
    std::vector<int> target(clip->tracks.size(), -1);
    // The search doesn't stop at a match, so the last matching part wins. Tracks that match no
    // part keep -1 and are skipped below.
    for (size_t t = 0; t < clip->tracks.size(); ++t)
      for (size_t p = 0; p < parts.size(); ++p)
        if (PathEndsWith(parts[p].path, clip->tracks[t].path)) target[t] = static_cast<int>(p);
    const float length = clip->length > 0 ? clip->length : clip->ContentLength();
    // Both ends get a frame: 1 second at 30 gives 31 frames, 0 to 30. The small subtraction keeps
    // rounding just above a whole number from adding another, and a clip of zero length still gets
    // one frame.
    const int count = std::max(1, static_cast<int>(std::ceil(length * baked.frameRate - 1e-4f)) + 1);
    // Must be read before this clip's matrices are pushed: after a 31-frame clip, the next range
    // starts at frame 31.
    BakedRange range{clip->name, baked.FrameCount(), baked.FrameCount() + count - 1, clip->loop};
    std::vector<BakePart> pose = parts;
    std::vector<Mat4> model(parts.size());
    for (int f = 0; f < count; ++f) {
      // The last frame may fall past the end, so it is sampled at the end instead: for 0.99
      // seconds at 30, frame 30 uses 0.99, not 1.0.
      const float time = std::min(static_cast<float>(f) / baked.frameRate, length);
      // Starting from the rest pose each frame keeps whatever the clip doesn't drive at rest.
      pose = parts;
      float sample[4];
      for (size_t t = 0; t < clip->tracks.size(); ++t) {
        if (target[t] < 0) continue;
        const ClipTrack& track = clip->tracks[t];
        if (track.channels.size() < 3) continue;  // only transforms move vertices
        track.Sample(time, sample);
        const Vec3 v(sample[0], sample[1], sample[2]);
        BakePart& part = pose[target[t]];
        if (track.property == TrackProperty::Position) part.position = v;
        if (track.property == TrackProperty::Rotation) part.rotation = math::Euler(v);
        if (track.property == TrackProperty::Scale) part.scale = v;
      }
      for (size_t p = 0; p < pose.size(); ++p) {
        const Mat4 local = math::TRS(pose[p].position, pose[p].rotation, pose[p].scale);
        // Reads the parent's matrix of this same frame, which is why parents must come before
        // children in the list.
        model[p] = pose[p].parent >= 0 ? model[pose[p].parent] * local : local;
        baked.frames.push_back(model[p]);
      }
    }
    baked.ranges.push_back(range);
  }
  return baked;
}

BakedAnimation BakeController(const std::vector<BakePart>& parts, const AnimatorController& controller,
                              float frameRate) {
  std::vector<const Clip*> clips;
  for (const auto& c : controller.clips) clips.push_back(c.get());
  return BakeClips(parts, clips, frameRate);
}

// For frames 31 to 61 at rate 30, 1.5 seconds after the start is 45 frames played: a loop shows 31
// + 15 = 46, a range that doesn't loop stays at 61. A loop wraps on reaching its end frame, which
// stands for the same moment as its first.
float BakedFrameAt(const BakedRange& range, float startTime, float shaderTime, float frameRate) {
  const float span = static_cast<float>(range.endFrame - range.startFrame);
  const float played = std::max(0.0f, (shaderTime - startTime) * frameRate);
  // A single-frame range has no span to wrap in; fmod by zero would give NaN.
  if (span <= 0) return static_cast<float>(range.startFrame);
  const float offset = range.loop ? std::fmod(played, span) : std::min(played, span);
  return range.startFrame + offset;
}

void BakedAnimationPlayer::Describe(Fields<BakedAnimationPlayer>& f) {
  f.Base<Component>();
  f.AddAuthored("layer", &BakedAnimationPlayer::layer);
}
ENGINE_REGISTER_COMPONENT(BakedAnimationPlayer, "BakedAnimationPlayer");

void BakedAnimationPlayer::OnAnimatorStateEnter(Animator& animator, const AnimatorStateInfo& state) {
  if (!baked || state.layer != layer || state.clip.empty()) return;
  const BakedRange* range = baked->Find(state.clip);
  if (!range) return;
  // Points into the ranges of `baked`, so it is valid only while that bake is alive and its ranges
  // are unchanged.
  current_ = range;
  playback_.startFrame = static_cast<float>(range->startFrame);
  playback_.endFrame = static_cast<float>(range->endFrame);
  playback_.startTime = static_cast<float>(world().clock().time);
  playback_.loop = range->loop;
  playback_.frameRate = baked->frameRate * animator.speed;
}

void BakedAnimationPlayer::UpdateSpeed(float speed) {
  playback_.frameRate = (baked ? baked->frameRate : kBakedFrameRate) * speed;
}

}  // namespace engine
