#pragma once
// Baked vertex animation: ordinary clips sampled at load, frame by frame, into
// the part-to-model matrix of every part of a model, so that a shader can play
// a frame range with no animator work per frame. A vertex carries the index of
// its part; the shader reads that part's matrix of the frame it is at.
//
// The frame a shader shows, for a range started at `startTime` on the scaled
// shader clock and a frame rate (frames per second, the playback speed
// included), is BakedFrameAt: looping ranges wrap, others hold their last frame.
//
// BakedAnimationPlayer picks the range by the state its animator enters: the
// range of the state's clip. A renderer copies its playback into the property
// block of its baked-animation material.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/clip.h"
#include "engine/base/math.h"

namespace engine {

namespace model {
struct Model;
}

// A part of the model to bake over, parents before children; `path` as clips name it.
struct BakePart {
  std::string path;
  int parent = -1;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};

struct BakedRange {
  std::string name;  // the clip's
  int startFrame = 0;
  int endFrame = 0;  // the last frame, included
  bool loop = false;
  // Seconds at the baked frame rate.
  float Length(float frameRate) const { return frameRate > 0 ? (endFrame - startFrame) / frameRate : 0; }
};

inline constexpr float kBakedFrameRate = 30;  // frames per second at speed 1

struct BakedAnimation {
  float frameRate = kBakedFrameRate;
  int partCount = 0;
  std::vector<Mat4> frames;  // frames[frame * partCount + part]: part to model
  std::vector<BakedRange> ranges;

  int FrameCount() const { return partCount > 0 ? static_cast<int>(frames.size()) / partCount : 0; }
  const BakedRange* Find(std::string_view name) const;
  // The matrix of a part at a frame (frames clamp to the baked ones).
  Mat4 PartMatrix(int frame, int part) const;
  // The frames as a texture: one row per frame, three RGBA texels per part
  // holding the first three rows of its matrix.
  std::vector<float> Texels() const;
  // A hash of every number, to see that two bakes are the same.
  uint64_t Hash() const;
};

// The parts of a model in their rest pose, named as clips name them.
std::vector<BakePart> BakePartsOf(const model::Model& model);

// Bakes each clip into one range, in order, at `frameRate`. The same input gives
// the same numbers, bit for bit.
BakedAnimation BakeClips(const std::vector<BakePart>& parts, const std::vector<const Clip*>& clips,
                         float frameRate = kBakedFrameRate);
// Every clip of a controller.
BakedAnimation BakeController(const std::vector<BakePart>& parts, const AnimatorController& controller,
                              float frameRate = kBakedFrameRate);

// The (fractional) frame shown at `shaderTime`.
float BakedFrameAt(const BakedRange& range, float startTime, float shaderTime, float frameRate);

// What a baked-animation material needs to play the present range.
struct BakedPlayback {
  float startFrame = 0;
  float endFrame = 0;
  float startTime = 0;  // on the scaled shader clock
  bool loop = false;
  float frameRate = kBakedFrameRate;
};

// Beside an Animator: on each state entered (on its layer), plays the range of
// that state's clip, from the scaled shader clock's present time, at the baked
// rate times the animator's speed (a state's own speed only paces the animator,
// so that it may last exactly one baked range). A state whose clip was not baked
// changes nothing.
class BakedAnimationPlayer : public Component, public AnimatorListener {
 public:
  std::shared_ptr<const BakedAnimation> baked;
  int layer = 0;
  static void Describe(Fields<BakedAnimationPlayer>& f);

  const BakedPlayback& playback() const { return playback_; }
  const BakedRange* current() const { return current_; }
  // Called when the animator's speed changes: the rate follows it.
  void UpdateSpeed(float speed);

  void OnAnimatorStateEnter(Animator& animator, const AnimatorStateInfo& state) override;

 private:
  BakedPlayback playback_;
  const BakedRange* current_ = nullptr;
};

}  // namespace engine
