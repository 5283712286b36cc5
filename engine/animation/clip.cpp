/*
 * Evaluates and searches clip tracks, matches track paths to part paths, and builds clips from
 * stored poses. PoseClip compares two poses part by part and writes eased tracks for what moves;
 * HoldPoseClip uses it with no duration to get a clip that holds one pose.
 */
#include "engine/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Writes one float per channel, so `out` needs room for as many as the track has.
void ClipTrack::Sample(float time, float* out) const {
  for (size_t i = 0; i < channels.size(); ++i) out[i] = channels[i].Evaluate(time);
}

float ClipTrack::EndTime() const {
  float end = 0;
  for (const Curve& c : channels) end = std::max(end, c.EndTime());
  return end;
}

float Clip::ContentLength() const {
  float end = 0;
  for (const ClipTrack& t : tracks) end = std::max(end, t.EndTime());
  // Events count too, so one placed after the last key still falls within the length.
  for (const ClipEvent& e : events) end = std::max(end, e.time);
  return end;
}

const ClipTrack* Clip::FindTrack(std::string_view path, TrackProperty property) const {
  for (const ClipTrack& t : tracks)
    if (t.path == path && t.property == property) return &t;
  return nullptr;
}

const std::vector<PosePart>* PoseTable::Find(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return &poses[i];
  return nullptr;
}

// Matches whole path segments only: "Body/Arm" ends with "Arm", but "Body/ForeArm" doesn't, as the
// character before the match must be a slash. An empty track path matches only an empty part path.
bool PathEndsWith(std::string_view partPath, std::string_view trackPath) {
  if (partPath == trackPath) return true;
  if (trackPath.empty() || partPath.size() <= trackPath.size()) return false;
  return partPath.substr(partPath.size() - trackPath.size()) == trackPath &&
         partPath[partPath.size() - trackPath.size() - 1] == '/';
}

// An exact match counts as the one answer even if longer paths end the same way; a result above 1
// means the path is ambiguous.
int PoseTable::PartsNamed(std::string_view path) const {
  for (const std::string& p : parts)
    if (p == path) return 1;
  int count = 0;
  for (const std::string& p : parts) count += PathEndsWith(p, path) ? 1 : 0;
  return count;
}

namespace {

constexpr float kPoseTolerance = 1e-4f;  // metres, degrees and scale alike

// The same angle as `to`, moved by whole turns to lie within half a turn of `from`.
float NearestAngle(float from, float to) {
  while (to - from > 180.0f) to -= 360.0f;
  while (to - from < -180.0f) to += 360.0f;
  return to;
}

bool Differs(Vec3 a, Vec3 b) {
  return std::fabs(a.x - b.x) > kPoseTolerance || std::fabs(a.y - b.y) > kPoseTolerance ||
         std::fabs(a.z - b.z) > kPoseTolerance;
}

ClipTrack EasedTrack(const std::string& path, TrackProperty property, Vec3 from, Vec3 to, float seconds) {
  ClipTrack track{path, property, {}, {}, {}};
  for (int i = 0; i < 3; ++i) {
    // Flat slopes at both keys: the move starts and ends gently.
    Curve c;
    c.AddKey({0, from[i], 0, 0});
    // With no duration both keys would sit at time 0, so only the `from` key is written; callers
    // must then pass the wanted pose as `from`.
    if (seconds > 0) c.AddKey({seconds, to[i], 0, 0});
    track.channels.push_back(std::move(c));
  }
  return track;
}

const PosePart* FindPart(const std::vector<PosePart>& parts, const std::string& path) {
  for (const PosePart& p : parts)
    if (p.path == path) return &p;
  return nullptr;
}

}  // namespace

Clip PoseClip(std::string name, const std::vector<PosePart>& from, const std::vector<PosePart>& to, float seconds) {
  Clip clip;
  clip.name = std::move(name);
  clip.length = std::max(seconds, 0.0f);
  for (const PosePart& end : to) {
    const PosePart* start = FindPart(from, end.path);
    // A part missing from the first pose starts at its end pose, so it gets no tracks in a timed
    // clip. Parts found only in the first pose are ignored.
    const PosePart begin = start ? *start : end;
    const float t = clip.length;
    // A timed clip drives only what differs, but one without duration writes every track, since it
    // has to set the whole pose by itself.
    if (seconds <= 0 || Differs(begin.position, end.position))
      clip.tracks.push_back(
          EasedTrack(end.path, TrackProperty::Position, seconds > 0 ? begin.position : end.position, end.position, t));
    const Vec3 a = math::EulerAngles(begin.rotation);
    Vec3 b = math::EulerAngles(end.rotation);
    // Keys blend as plain numbers, so the end angle is shifted to the short way round: from 170 to
    // -170 becomes 170 to 190, a turn of 20 degrees instead of 340.
    for (int i = 0; i < 3; ++i) b[i] = NearestAngle(a[i], b[i]);
    // Compares the rotations themselves, because different Euler angles can describe the same
    // rotation.
    if (seconds <= 0 || math::Angle(begin.rotation, end.rotation) > kPoseTolerance)
      clip.tracks.push_back(EasedTrack(end.path, TrackProperty::Rotation, seconds > 0 ? a : b, b, t));
    if (seconds <= 0 || Differs(begin.scale, end.scale))
      clip.tracks.push_back(
          EasedTrack(end.path, TrackProperty::Scale, seconds > 0 ? begin.scale : end.scale, end.scale, t));
  }
  return clip;
}

Clip HoldPoseClip(std::string name, const std::vector<PosePart>& pose) {
  return PoseClip(std::move(name), pose, pose, 0);
}

}  // namespace engine
