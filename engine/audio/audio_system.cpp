/*
 * Plays clips on sources against a clock of its own, which Update and Render move forward. A
 * source has one main voice and a list of one-shots, and each voice is placed by its start time on
 * that clock, so positions, endings and waiting starts work the same without a mixer. Settle
 * compares voices with the clock, dropping the finished and handing due ones to the mixer. In
 * loopback the clock counts rendered frames, and MixFrames cuts its work at waiting starts.
 * Handles pair a slot with a generation, so a stale one finds nothing.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/audio/openal_mixer.h"
#include "engine/audio/synth.h"
#include "engine/base/log.h"

namespace engine::audio {

namespace {

constexpr int kSilentRate = 48000;
// A start within this many frames of a frame boundary lands on that frame, so
// that a delay given in float seconds still starts on the frame it names.
constexpr double kFrameTolerance = 0.01;
// A start found due less than this late still plays from the clip's first sample.
constexpr double kLateStartSeconds = 0.05;

// One clip sounding on a source: its main clip or a one-shot.
struct Voice {
  ClipHandle clip;
  float volumeScale = 1;
  bool loop = false;
  double start = 0;  // audio-clock time of the clip's first sample
  // The mixer's voice; 0 while waiting, without a mixer, or when the start got no voice.
  uint32_t al = 0;
  bool started = false;  // handed to the mixer (or given up on when no voice was free)
};

// Samples are counted one per frame: 24000 of them at rate 48000 last 0.5 seconds. They are kept
// after the upload to the mixer, because Length and ClipSamples read them.
struct ClipSlot {
  uint32_t generation = 1;
  bool live = false;
  std::vector<float> samples;
  int rate = kSynthRate;
  uint32_t buffer = 0;
  // Empty for clips made directly by CreateClip; otherwise it leads ReleaseClip back to the cache
  // entry.
  std::string cacheKey;
  double Length() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

struct SourceSlot {
  uint32_t generation = 1;
  bool live = false;
  // What the next Play will use; the clip that is sounding is the one in `main`.
  ClipHandle clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool spatial = false;
  Vec3 position{0, 0, 0};
  bool paused = false;
  double pausedAt = 0;
  // True from the request to play until the end, so also while the start is still waiting. `main`
  // means nothing when this is false.
  bool hasMain = false;
  Voice main;
  std::vector<Voice> oneShots;
  // Set by PlayAtPosition: SettleAll destroys such a source once it has no voice left.
  bool freeStanding = false;
};

}  // namespace

// Slots live in vectors, so a pointer from Get holds only until a slot is added. Released slots
// are reused through the free lists.
struct AudioSystem::State {
  AudioConfig config;
  AudioOutput output = AudioOutput::Silent;
  std::unique_ptr<OpenAlMixer> mixer;
  std::vector<ClipSlot> clips;
  std::vector<uint32_t> freeClips;
  std::vector<SourceSlot> sources;
  std::vector<uint32_t> freeSources;
  std::map<std::string, ClipHandle, std::less<>> cache;
  Vec3 listener{0, 0, 0};
  float masterGain = 1;
  double clock = 0;
  int64_t renderedFrames = 0;  // loopback: the clock is exactly this over the rate
  double pendingFrames = 0;    // loopback: Update's fractions of a frame
  bool warnedNoVoice = false;
  std::function<void(std::span<const float>)> tap;
  std::function<void(std::string_view, float)> startWatcher;

  int Rate() const { return mixer ? mixer->rate() : kSilentRate; }
  // The frame tolerance in seconds, about 0.0000002 at 48000 frames a second.
  double Slack() const { return kFrameTolerance / Rate(); }

  ClipSlot* Get(ClipHandle h) {
    if (!h || h.slot >= clips.size() || clips[h.slot].generation != h.generation || !clips[h.slot].live) return nullptr;
    return &clips[h.slot];
  }
  SourceSlot* Get(SourceHandle h) {
    if (!h || h.slot >= sources.size() || sources[h.slot].generation != h.generation || !sources[h.slot].live)
      return nullptr;
    return &sources[h.slot];
  }

  // The clock as the source hears it: it stands still while the source is paused.
  double SourceClock(const SourceSlot& s) const { return s.paused ? s.pausedAt : clock; }

  double Length(const Voice& v) {
    const ClipSlot* c = Get(v.clip);
    return c ? c->Length() : 0;
  }
  // A waiting voice has a negative t and is not finished. A loop ends only when its length is 0,
  // which is also the length of a clip that has been released.
  bool Finished(const SourceSlot& s, const Voice& v) {
    const double t = SourceClock(s) - v.start;
    const double length = Length(v);
    return (!v.loop || length <= 0) && t >= length && t >= 0;
  }
  double Position(const SourceSlot& s, const Voice& v) {
    const double t = SourceClock(s) - v.start;
    if (t <= 0) return 0;
    const double length = Length(v);
    if (length <= 0) return 0;
    // With a length of 1, a voice 2.5 seconds past its start is at 0.5 when looping and at 1 when
    // not.
    return v.loop ? std::fmod(t, length) : std::min(t, length);
  }

  // The master gain is left out, as the mixer is given it separately.
  float Gain(const SourceSlot& s, const Voice& v) const { return s.mute ? 0.0f : s.volume * v.volumeScale; }

  // Hands the source's volume, mute and placement on to every voice it has in the mixer.
  void ApplyGains(SourceSlot& s) {
    if (mixer) ForEachVoice(s, [&](Voice& v) { mixer->SetGain(v.al, Gain(s, v)); });
  }
  void ApplyPlacement(SourceSlot& s) {
    if (mixer) ForEachVoice(s, [&](Voice& v) { mixer->SetPlacement(v.al, s.spatial, s.position); });
  }

  // Clearing `started` makes the voice look as if it were waiting, so callers must drop or replace
  // it before the next Settle, or it would start again.
  void StopVoice(Voice& v) {
    if (mixer && v.al) mixer->ReleaseVoice(v.al);
    v.al = 0;
    v.started = false;
  }

  void StartVoice(SourceSlot& s, Voice& v) {
    // Set before anything can fail, so that a voice the mixer had no room for is not retried at
    // each Settle; it runs out silently by the clock.
    v.started = true;
    const ClipSlot* c = Get(v.clip);
    // Called ahead of the mixer checks, so starts are reported with silent output too. A muted
    // start is reported with gain 0.
    if (startWatcher && c) startWatcher(c->cacheKey, Gain(s, v));
    if (!mixer) return;
    if (!c || !c->buffer) return;
    v.al = mixer->AcquireVoice();
    if (!v.al) {
      if (!warnedNoVoice) LogWarning("audio: every voice is taken; further sounds play silently");
      warnedNoVoice = true;
      return;
    }
    mixer->SetGain(v.al, Gain(s, v));
    mixer->SetPlacement(v.al, s.spatial, s.position);
    // A start that is due begins at the first sample even when the frame that
    // noticed it came a little late: a gunshot keeps its attack. Only a start
    // well into the clip seeks, which the mixer fades in.
    const double position = Position(s, v);
    // A start noticed 0.03 seconds late plays from 0; one noticed 0.2 seconds late seeks to 0.2.
    // SetTime on a waiting voice also gets here with a position to seek to.
    mixer->StartVoice(v.al, c->buffer, v.loop, position >= kLateStartSeconds ? position : 0);
  }

  // Brings one source up to the clock: ends what has finished, starts what is due.
  void Settle(SourceSlot& s) {
    // Endings come first, which gives mixer voices back before the starts below ask for them. A
    // voice whose whole span lies within one clock step ends here without being started.
    if (s.hasMain && Finished(s, s.main)) {
      StopVoice(s.main);
      s.hasMain = false;
    }
    for (Voice& v : s.oneShots)
      if (Finished(s, v)) StopVoice(v);
    // StopVoice leaves the start time alone, so this test picks the same voices that were just
    // stopped.
    std::erase_if(s.oneShots, [&](const Voice& v) { return Finished(s, v); });
    // Waiting starts hold while paused; Resume moves them later by the length of the pause.
    if (s.paused) return;
    if (s.hasMain && !s.main.started && clock + Slack() >= s.main.start) StartVoice(s, s.main);
    for (Voice& v : s.oneShots)
      if (!v.started && clock + Slack() >= v.start) StartVoice(s, v);
  }

  void SettleAll() {
    for (uint32_t i = 0; i < sources.size(); ++i) {
      SourceSlot& s = sources[i];
      if (!s.live) continue;
      Settle(s);
      // Destroy resets the slot in place and leaves the vector's size alone, so the loop can go
      // on.
      if (s.freeStanding && !s.hasMain && s.oneShots.empty()) Destroy(s, i);
    }
  }

  template <class F>
  void ForEachVoice(SourceSlot& s, F f) {
    if (s.hasMain) f(s.main);
    for (Voice& v : s.oneShots) f(v);
  }

  // Voices are stopped before the reset, which would lose their mixer ids. The raised generation
  // is carried over it, so a handle with generation 1 no longer matches the slot at 2.
  void Destroy(SourceSlot& s, uint32_t slot) {
    ForEachVoice(s, [&](Voice& v) { StopVoice(v); });
    const uint32_t generation = s.generation + 1;
    s = SourceSlot{};
    s.generation = generation;
    freeSources.push_back(slot);
  }

  // The earliest start still waiting, if it falls before `until`.
  bool NextStart(double until, double& at) {
    bool found = false;
    for (SourceSlot& s : sources) {
      if (!s.live || s.paused) continue;
      ForEachVoice(s, [&](Voice& v) {
        // Starts within the slack are left out, as Settle already counts them as due.
        if (!v.started && v.start > clock + Slack() && v.start < until && (!found || v.start < at)) {
          at = v.start;
          found = true;
        }
      });
    }
    return found;
  }

  // Needs a mixer, which loopback output guarantees. Rendering stops at each waiting start and
  // settles there, so the next chunk begins with the new voice in it.
  void MixFrames(float* out, int64_t frames) {
    const int rate = Rate();
    while (frames > 0) {
      int64_t chunk = frames;
      double at = 0;
      if (NextStart(static_cast<double>(renderedFrames + frames) / rate, at)) {
        // A delay of 0.1f is slightly above 0.1 and gives 4800.00007 frames at 48000; taking off
        // the tolerance before rounding up yields 4800 instead of 4801.
        const auto due = static_cast<int64_t>(std::ceil(at * rate - kFrameTolerance));
        // At least one frame, so that the loop always moves on.
        chunk = std::clamp<int64_t>(due - renderedFrames, 1, frames);
      }
      if (out) {
        mixer->Render(out, static_cast<int>(chunk));
        if (tap) tap({out, static_cast<size_t>(chunk) * 2});
        out += chunk * 2;
      } else {
        // The mixer has to run even when nobody wants the samples, because its voices advance by
        // rendering and the tap still listens. Frames are stereo, hence two floats each.
        std::vector<float> discard(static_cast<size_t>(chunk) * 2);
        mixer->Render(discard.data(), static_cast<int>(chunk));
        if (tap) tap(discard);
      }
      renderedFrames += chunk;
      frames -= chunk;
      // Computed from the frame count instead of summed, so rounding errors do not build up over a
      // long run.
      clock = static_cast<double>(renderedFrames) / rate;
      SettleAll();
    }
  }
};

AudioSystem::AudioSystem(const AudioConfig& config) : state_(std::make_unique<State>()) {
  State& st = *state_;
  st.config = config;
  std::string why;
  if (config.output == AudioOutput::Device) {
    st.mixer = OpenAlMixer::OpenDevice(config.deviceName, &why);
    if (st.mixer) st.output = AudioOutput::Device;
  } else if (config.output == AudioOutput::Loopback) {
    st.mixer = OpenAlMixer::OpenLoopback(config.loopbackRate, &why);
    if (st.mixer) st.output = AudioOutput::Loopback;
  }
  // A failed open is not fatal: output stays Silent and sounds still run by the clock.
  if (config.output != AudioOutput::Silent && !st.mixer) LogInfo("audio: {}; sound is off", why);
  SetMasterGain(config.masterGain);
}

AudioSystem::~AudioSystem() {
  State& st = *state_;
  // Sources go first, so that their voices have let go of the clips' buffers before those are
  // deleted.
  for (uint32_t i = 0; i < st.sources.size(); ++i)
    if (st.sources[i].live) st.Destroy(st.sources[i], i);
  if (st.mixer)
    for (ClipSlot& c : st.clips)
      if (c.live) st.mixer->DeleteBuffer(c.buffer);
}

AudioOutput AudioSystem::output() const { return state_->output; }

ClipHandle AudioSystem::LoadSound(std::string_view path, std::string* error) {
  // Looked up before the file is opened, so a cached sound costs no disk access. The key is the
  // path as written; two spellings of one path make two clips.
  if (const auto it = state_->cache.find(path); it != state_->cache.end()) return it->second;
  std::ifstream file{std::string(path), std::ios::binary};
  if (!file) {
    if (error) *error = std::string(path) + ": cannot read the file";
    return {};
  }
  std::stringstream text;
  text << file.rdbuf();
  return LoadSoundText(path, text.str(), error);
}

ClipHandle AudioSystem::LoadSoundText(std::string_view name, std::string_view text, std::string* error) {
  // The first text under a name wins; another text with that name is ignored until the clip is
  // released.
  if (const auto it = state_->cache.find(name); it != state_->cache.end()) return it->second;
  SynthClip rendered;
  if (!RenderSound(name, text, rendered, error)) return {};
  const ClipHandle clip = CreateClip(std::move(rendered.samples), rendered.rate);
  // Filled in here because CreateClip knows no name. It is also the name that the start watcher
  // receives.
  state_->clips[clip.slot].cacheKey = std::string(name);
  state_->cache.emplace(std::string(name), clip);
  return clip;
}

ClipHandle AudioSystem::CreateClip(std::vector<float> samples, int rate) {
  State& st = *state_;
  uint32_t slot = 0;
  if (!st.freeClips.empty()) {
    slot = st.freeClips.back();
    st.freeClips.pop_back();
  } else {
    slot = static_cast<uint32_t>(st.clips.size());
    st.clips.emplace_back();
  }
  ClipSlot& c = st.clips[slot];
  c.live = true;
  c.samples = std::move(samples);
  // Length divides by the rate, so it is kept at 1 or more.
  c.rate = std::max(rate, 1);
  // Without a mixer or samples there is no buffer, yet the clip keeps its length and can be played
  // silently.
  c.buffer = st.mixer && !c.samples.empty() ? st.mixer->CreateBuffer(c.samples, c.rate) : 0;
  return {slot, c.generation};
}

void AudioSystem::ReleaseClip(ClipHandle clip) {
  State& st = *state_;
  ClipSlot* c = st.Get(clip);
  if (!c) return;
  // Everything that uses the clip lets go before its buffer is deleted. Sources that had it set
  // are left without a clip, so Play on them starts nothing.
  for (SourceSlot& s : st.sources) {
    if (!s.live) continue;
    if (s.hasMain && s.main.clip == clip) {
      st.StopVoice(s.main);
      s.hasMain = false;
    }
    for (Voice& v : s.oneShots)
      if (v.clip == clip) st.StopVoice(v);
    std::erase_if(s.oneShots, [&](const Voice& v) { return v.clip == clip; });
    if (s.clip == clip) s.clip = {};
  }
  if (st.mixer) st.mixer->DeleteBuffer(c->buffer);
  if (!c->cacheKey.empty()) st.cache.erase(c->cacheKey);
  const uint32_t generation = c->generation + 1;
  *c = ClipSlot{};
  c->generation = generation;
  st.freeClips.push_back(clip.slot);
  // Lets free-standing sources that were playing only this clip be destroyed now.
  st.SettleAll();
}

float AudioSystem::ClipLength(ClipHandle clip) const {
  const ClipSlot* c = state_->Get(clip);
  return c ? static_cast<float>(c->Length()) : 0.0f;
}

// The span looks into the clip's own samples and must not be used after ReleaseClip.
std::span<const float> AudioSystem::ClipSamples(ClipHandle clip) const {
  const ClipSlot* c = state_->Get(clip);
  return c ? std::span<const float>(c->samples) : std::span<const float>();
}

int AudioSystem::ClipRate(ClipHandle clip) const {
  const ClipSlot* c = state_->Get(clip);
  return c ? c->rate : 0;
}

SourceHandle AudioSystem::CreateSource() {
  State& st = *state_;
  uint32_t slot = 0;
  if (!st.freeSources.empty()) {
    slot = st.freeSources.back();
    st.freeSources.pop_back();
  } else {
    slot = static_cast<uint32_t>(st.sources.size());
    st.sources.emplace_back();
  }
  st.sources[slot].live = true;
  return {slot, st.sources[slot].generation};
}

void AudioSystem::DestroySource(SourceHandle source) {
  if (SourceSlot* s = state_->Get(source)) state_->Destroy(*s, source.slot);
}

bool AudioSystem::IsValid(SourceHandle source) const { return state_->Get(source) != nullptr; }

// Ends the main voice, even when given the same clip again, but lets one-shots ring out. A stale
// clip handle is stored as no clip.
void AudioSystem::SetClip(SourceHandle source, ClipHandle clip) {
  SourceSlot* s = state_->Get(source);
  if (!s) return;
  if (s->hasMain) {
    state_->StopVoice(s->main);
    s->hasMain = false;
  }
  s->clip = state_->Get(clip) ? clip : ClipHandle{};
}

ClipHandle AudioSystem::Clip(SourceHandle source) const {
  const SourceSlot* s = state_->Get(source);
  return s ? s->clip : ClipHandle{};
}

void AudioSystem::SetVolume(SourceHandle source, float volume) {
  SourceSlot* s = state_->Get(source);
  if (!s) return;
  s->volume = std::clamp(volume, 0.0f, 1.0f);
  state_->ApplyGains(*s);
}

float AudioSystem::Volume(SourceHandle source) const {
  const SourceSlot* s = state_->Get(source);
  return s ? s->volume : 0.0f;
}

void AudioSystem::SetMute(SourceHandle source, bool mute) {
  SourceSlot* s = state_->Get(source);
  if (!s) return;
  s->mute = mute;
  state_->ApplyGains(*s);
}

bool AudioSystem::Mute(SourceHandle source) const {
  const SourceSlot* s = state_->Get(source);
  return s && s->mute;
}

void AudioSystem::SetLoop(SourceHandle source, bool loop) {
  SourceSlot* s = state_->Get(source);
  if (!s) return;
  s->loop = loop;
  if (!s->hasMain || s->main.loop == loop) return;
  // Keep the position where it is heard: a loop that stops looping plays out its current pass.
  const double position = state_->Position(*s, s->main);
  // A loop of length 1 started at 0 is at 0.3 when the clock reads 2.3; the start moves to 2.0, so
  // without looping it ends at 3.0 and not at once. A start still in the future is left where it
  // is.
  if (state_->SourceClock(*s) > s->main.start) s->main.start = state_->SourceClock(*s) - position;
  s->main.loop = loop;
  if (state_->mixer) state_->mixer->SetLoop(s->main.al, loop);
}

bool AudioSystem::Loop(SourceHandle source) const {
  const SourceSlot* s = state_->Get(source);
  return s && s->loop;
}

void AudioSystem::SetSpatial(SourceHandle source, bool spatial) {
  SourceSlot* s = state_->Get(source);
  if (!s) return;
  s->spatial = spatial;
  state_->ApplyPlacement(*s);
}

bool AudioSystem::Spatial(SourceHandle source) const {
  const SourceSlot* s = state_->Get(source);
  return s && s->spatial;
}

void AudioSystem::SetPosition(SourceHandle source, Vec3 position) {
  SourceSlot* s = state_->Get(source);
  if (!s) return;
  s->position = position;
  state_->ApplyPlacement(*s);
}

Vec3 AudioSystem::Position(SourceHandle source) const {
  const SourceSlot* s = state_->Get(source);
  return s ? s->position : Vec3{0, 0, 0};
}

void AudioSystem::Play(SourceHandle source) { PlayAtClock(source, state_->clock); }

void AudioSystem::PlayAfter(SourceHandle source, float seconds) {
  // A negative delay counts as none.
  PlayAtClock(source, state_->clock + std::max(0.0f, seconds));
}

void AudioSystem::PlayAtClock(SourceHandle source, double clockTime) {
  State& st = *state_;
  SourceSlot* s = st.Get(source);
  if (!s) return;
  // Playing ends a pause for the one-shots too. It must happen before the new voice is set, or
  // Resume would push the new start back by the length of the pause.
  Resume(source);
  if (s->hasMain) st.StopVoice(s->main);
  s->hasMain = false;
  // What played before has been stopped by now, even when there is no clip to replace it.
  if (!st.Get(s->clip)) return;
  // A time already past becomes now, so the clip plays from its beginning. The loop flag is
  // copied, and SetLoop keeps the two in step afterwards.
  s->main = Voice{s->clip, 1, s->loop, std::max(clockTime, st.clock)};
  s->hasMain = true;
  st.Settle(*s);
}

void AudioSystem::PlayOneShot(SourceHandle source, ClipHandle clip, float volumeScale) {
  State& st = *state_;
  SourceSlot* s = st.Get(source);
  if (!s || !st.Get(clip)) return;
  // On a paused source the shot is placed at the moment of the pause, so Resume moves it to the
  // moment of resuming. Unlike Play, this does not end the pause.
  s->oneShots.push_back(Voice{clip, std::max(0.0f, volumeScale), false, st.SourceClock(*s)});
  st.Settle(*s);
}

void AudioSystem::Pause(SourceHandle source) {
  State& st = *state_;
  SourceSlot* s = st.Get(source);
  // A second Pause must not overwrite pausedAt, or the time between the two would be counted as
  // played.
  if (!s || s->paused) return;
  s->paused = true;
  s->pausedAt = st.clock;
  if (!st.mixer) return;
  st.ForEachVoice(*s, [&](Voice& v) { st.mixer->PauseVoice(v.al); });
}

void AudioSystem::Resume(SourceHandle source) {
  State& st = *state_;
  SourceSlot* s = st.Get(source);
  if (!s || !s->paused) return;
  // Everything on the source, pending starts included, resumes where it stood.
  const double stood = st.clock - s->pausedAt;
  // Started at 1, paused at 2 and resumed at 5, a voice gets start 4 and is still 1 second in.
  st.ForEachVoice(*s, [&](Voice& v) { v.start += stood; });
  // Cleared before Settle, which starts nothing on a paused source.
  s->paused = false;
  if (st.mixer) st.ForEachVoice(*s, [&](Voice& v) { st.mixer->ResumeVoice(v.al); });
  st.Settle(*s);
}

bool AudioSystem::Paused(SourceHandle source) const {
  const SourceSlot* s = state_->Get(source);
  return s && s->paused;
}

// Drops waiting starts and the pause as well, but keeps the clip and settings for the next Play.
void AudioSystem::Stop(SourceHandle source) {
  State& st = *state_;
  SourceSlot* s = st.Get(source);
  if (!s) return;
  st.ForEachVoice(*s, [&](Voice& v) { st.StopVoice(v); });
  s->hasMain = false;
  s->oneShots.clear();
  s->paused = false;
}

bool AudioSystem::IsPlaying(SourceHandle source) const {
  const SourceSlot* s = state_->Get(source);
  // Also true while paused or while a start is still waiting.
  return s && (s->hasMain || !s->oneShots.empty());
}

float AudioSystem::Time(SourceHandle source) const {
  SourceSlot* s = state_->Get(source);
  return s && s->hasMain ? static_cast<float>(state_->Position(*s, s->main)) : 0.0f;
}

void AudioSystem::SetTime(SourceHandle source, float seconds) {
  State& st = *state_;
  SourceSlot* s = st.Get(source);
  if (!s || !s->hasMain) return;
  const double position = std::clamp<double>(seconds, 0, st.Length(s->main));
  // Seeking to 0.4 when the clock reads 10 puts the start at 9.6. A voice that was still waiting
  // becomes due this way, and Settle starts it unless the source is paused.
  s->main.start = st.SourceClock(*s) - position;
  if (st.mixer && s->main.al) st.mixer->SetOffset(s->main.al, position);
  st.Settle(*s);
}

SourceHandle AudioSystem::PlayAtPosition(ClipHandle clip, Vec3 position, float volume) {
  if (!state_->Get(clip)) return {};
  const SourceHandle source = CreateSource();
  // Taken after CreateSource, which may move the slots.
  SourceSlot& s = state_->sources[source.slot];
  s.freeStanding = true;
  s.spatial = true;
  s.position = position;
  s.volume = std::clamp(volume, 0.0f, 1.0f);
  s.clip = clip;
  // Comes last, so that the voice starts with its final volume and place. Play settles only this
  // source and does not destroy it, so the returned handle is good until a later SettleAll finds
  // the sound over.
  Play(source);
  return source;
}

void AudioSystem::SetListenerPosition(Vec3 position) {
  // Kept here as well, so that the getter works without a mixer.
  state_->listener = position;
  if (state_->mixer) state_->mixer->SetListenerPosition(position);
}

Vec3 AudioSystem::ListenerPosition() const { return state_->listener; }

void AudioSystem::SetMasterGain(float gain) {
  state_->masterGain = std::max(0.0f, gain);
  if (state_->mixer) state_->mixer->SetMasterGain(state_->masterGain);
}

float AudioSystem::MasterGain() const { return state_->masterGain; }

double AudioSystem::Clock() const { return state_->clock; }

void AudioSystem::Update(double seconds) {
  State& st = *state_;
  if (seconds <= 0) return;
  if (st.output == AudioOutput::Loopback) {
    // Parts of a frame are carried over: at 44100 a step of 0.001 seconds is 44.1 frames, so 44
    // are rendered and 0.1 waits for the next call.
    st.pendingFrames += seconds * st.Rate();
    const auto frames = static_cast<int64_t>(std::floor(st.pendingFrames));
    st.pendingFrames -= static_cast<double>(frames);
    st.MixFrames(nullptr, frames);
    return;
  }
  // Outside loopback the caller's time drives the clock, and starts fall on the Update that
  // notices them.
  st.clock += seconds;
  st.SettleAll();
}

std::vector<float> AudioSystem::Render(int frames) {
  State& st = *state_;
  std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
  if (frames <= 0) return out;
  if (st.output == AudioOutput::Loopback) {
    st.MixFrames(out.data(), frames);
  } else {
    // Outside loopback the result is silence, but the clock moves on by the same amount of time.
    st.clock += static_cast<double>(frames) / st.Rate();
    st.SettleAll();
  }
  return out;
}

int AudioSystem::SampleRate() const { return state_->Rate(); }

// The tap is fed by MixFrames alone, so it hears something only in loopback.
void AudioSystem::SetTap(std::function<void(std::span<const float> stereo)> tap) { state_->tap = std::move(tap); }

void AudioSystem::WatchStarts(std::function<void(std::string_view clip, float gain)> watcher) {
  state_->startWatcher = std::move(watcher);
}

}  // namespace engine::audio
