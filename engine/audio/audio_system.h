#pragma once
// The sound of one application: clips, sources that play them and the one
// listener that hears them.
//
// Everything a caller can see (playing, time position, when a delayed or
// scheduled start begins) follows the audio clock, which only moves when the
// application calls Update with unscaled frame time (or, in loopback, Render).
// The game's time scale never reaches it, and no answer depends on the sound
// device: with none, the system is silent and reports the same states.
//
// Handles carry a slot and a generation. A handle to a released clip or a
// destroyed source is stale: calls with it do nothing and getters return
// neutral values (0, false, a null handle).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine::audio {

struct ClipHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: the null handle
  explicit operator bool() const { return generation != 0; }
  bool operator==(const ClipHandle&) const = default;
};

struct SourceHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: the null handle
  explicit operator bool() const { return generation != 0; }
  bool operator==(const SourceHandle&) const = default;
};

enum class AudioOutput {
  Device,    // the sound card (falls back to Silent when there is none)
  Loopback,  // mixed into memory on Render; what tests listen to
  Silent,    // no mixing at all
};

struct AudioConfig {
  AudioOutput output = AudioOutput::Device;
  std::string deviceName;    // empty: the system's default device
  int loopbackRate = 48000;  // frames a second in loopback
  float masterGain = 0.7f;   // headroom under the output limiter
};

class AudioSystem {
 public:
  explicit AudioSystem(const AudioConfig& config = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // What the system ended up with: Device, Loopback, or Silent when the device
  // (or loopback) could not be opened. Silent is not an error.
  AudioOutput output() const;

  // ---- Clips
  // Reads a sound description file, renders it once and caches it by path:
  // loading the same path again returns the same clip. A null handle and
  // "FILE:LINE: FIELD: why" in `error` when it is missing or malformed.
  ClipHandle LoadSound(std::string_view path, std::string* error = nullptr);
  // The same for a description already in memory; `name` keys the cache and names errors.
  ClipHandle LoadSoundText(std::string_view name, std::string_view text, std::string* error = nullptr);
  // A clip from mono samples in [-1, 1]; not cached.
  ClipHandle CreateClip(std::vector<float> samples, int rate);
  // Stops every sound playing it and frees it; its handles go stale.
  void ReleaseClip(ClipHandle clip);
  float ClipLength(ClipHandle clip) const;  // seconds
  // The samples as rendered (empty for a stale handle); good until the clip is released.
  std::span<const float> ClipSamples(ClipHandle clip) const;
  int ClipRate(ClipHandle clip) const;

  // ---- Sources
  // A new source: no clip, volume 1, not muted, not looping, 2D.
  SourceHandle CreateSource();
  // Stops it (one-shots included) and frees it.
  void DestroySource(SourceHandle source);
  bool IsValid(SourceHandle source) const;

  void SetClip(SourceHandle source, ClipHandle clip);  // stops what the source was playing
  ClipHandle Clip(SourceHandle source) const;
  void SetVolume(SourceHandle source, float volume);  // clamped to [0, 1]
  float Volume(SourceHandle source) const;
  // A muted source keeps playing silently: its time position still advances.
  void SetMute(SourceHandle source, bool mute);
  bool Mute(SourceHandle source) const;
  void SetLoop(SourceHandle source, bool loop);
  bool Loop(SourceHandle source) const;
  // 3D sources are heard from their position relative to the listener; 2D ones are heard as they are.
  void SetSpatial(SourceHandle source, bool spatial);
  bool Spatial(SourceHandle source) const;
  void SetPosition(SourceHandle source, Vec3 position);
  Vec3 Position(SourceHandle source) const;

  // Plays the clip from its start, replacing what the source's clip was doing
  // (its one-shots go on). Unpauses the source.
  void Play(SourceHandle source);
  // The same, beginning `seconds` of audio clock from now.
  void PlayAfter(SourceHandle source, float seconds);
  // The same, beginning when the audio clock reaches `clockTime`; a time already
  // past begins now, from the clip's start.
  void PlayAtClock(SourceHandle source, double clockTime);
  // Plays `clip` once on top of whatever the source plays, with the source's
  // position, volume (times `volumeScale`), mute and pause.
  void PlayOneShot(SourceHandle source, ClipHandle clip, float volumeScale = 1);
  // Pause freezes the clip, its one-shots and a pending start; Resume goes on from there.
  void Pause(SourceHandle source);
  void Resume(SourceHandle source);
  bool Paused(SourceHandle source) const;
  // Stops the clip and every one-shot; the time position goes back to 0.
  void Stop(SourceHandle source);
  // True from Play (or a delayed or scheduled play, while it waits) until the
  // clip ends or Stop, while paused too, and while any one-shot sounds.
  bool IsPlaying(SourceHandle source) const;
  // Seconds into the clip (0 before a pending start); a looping clip wraps.
  float Time(SourceHandle source) const;
  void SetTime(SourceHandle source, float seconds);

  // Plays `clip` once at `position` on a 3D source of its own that frees itself
  // when the clip ends. Returns that source (stale once it has ended).
  SourceHandle PlayAtPosition(ClipHandle clip, Vec3 position, float volume = 1);

  // ---- The listener (facing +Z, up +Y) and the mix
  void SetListenerPosition(Vec3 position);
  Vec3 ListenerPosition() const;
  // Scales everything; with the output limiter it keeps a crowd of sounds within full scale.
  void SetMasterGain(float gain);
  float MasterGain() const;

  // ---- The audio clock
  // Seconds of audio clock since the system was made.
  double Clock() const;
  // Moves the clock on by unscaled frame time: starts what is due, ends what
  // has finished, frees finished free-standing sources. In loopback it also
  // mixes that much (and throws it away).
  void Update(double seconds);
  // Loopback only: mixes the next `frames` frames as interleaved stereo floats
  // and moves the clock on by them; starts land on their exact frame. In the
  // other outputs it returns silence (the clock still moves).
  std::vector<float> Render(int frames);
  // Frames a second of the mix (the loopback rate, the device's rate, or 48000 when silent).
  int SampleRate() const;

  // ---- Watching the mix (tools and tests)
  // Loopback only: every frame mixed, by Update as by Render, is handed to the
  // tap as interleaved stereo floats before it is thrown away. An empty function
  // takes the tap off.
  void SetTap(std::function<void(std::span<const float> stereo)> tap);
  // Each clip as it begins to sound (a main clip or a one-shot, a delayed start
  // when it is due), named by the path it was loaded from (empty for a made clip),
  // with its gain before placement (0 when muted). In every output, Silent too.
  void WatchStarts(std::function<void(std::string_view clip, float gain)> watcher);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine::audio
