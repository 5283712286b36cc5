/*
 * Ties sound to scene objects. AudioScene is the service that reaches the audio system and, in a
 * hook on the world's phases, copies object positions to the spatial sources and the listener. An
 * AudioSource owns one source handle from its first enabling until it is destroyed, and Apply
 * pushes its public fields to that handle. Components enter the scene's raw pointer lists while
 * enabled and must leave them in OnDisable. Without an application or scene the calls do nothing.
 */
#include "engine/audio/audio_components.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
AudioScene* SceneOf(const Component& c) {
  World& w = c.world();
  return w.HasApp() ? w.app().FindService<AudioScene>() : nullptr;
}
}  // namespace

// ---- the service -------------------------------------------------------------

AudioScene::AudioScene(Application& app) : world_(app.world()), system_(app.Service<audio::AudioSystem>()) {
  // After the late steps, so that this frame's moves are heard.
  world_.AddHook(
      Phase::Cameras, this, [this] { Follow(); }, 50);
}

// The hook captures `this`, so it must not outlive the scene.
AudioScene::~AudioScene() { world_.RemoveHooks(this); }

void AudioScene::Follow() {
  for (AudioSource* s : spatial_) system_.SetPosition(s->source_, s->transform().position());
  // The listener enabled last is the one heard from; when it is disabled the one before it takes
  // over. With none left, the last position stays in force.
  if (!listeners_.empty()) system_.SetListenerPosition(listeners_.back()->transform().position());
}

// ---- source ------------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(AudioSource, "AudioSource");

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.Base<Component>();
  f.Add("clip", &AudioSource::clip);
  f.Add("volume", &AudioSource::volume);
  f.Add("loop", &AudioSource::loop);
  f.Add("mute", &AudioSource::mute);
  f.Add("playOnEnable", &AudioSource::playOnEnable);
  f.Add("spatial", &AudioSource::spatial);
}

AudioScene* AudioSource::Scene() const { return SceneOf(*this); }

audio::ClipHandle AudioSource::Load(const std::string& sound) const {
  AudioScene* scene = Scene();
  if (!scene || sound.empty()) return {};
  std::string error;
  // The full path is also the key under which the audio system caches the clip, so sources naming
  // the same sound share one.
  const std::string path = (world().app().assets().root() / sound).string();
  audio::ClipHandle handle = scene->system().LoadSound(path, &error);
  if (!handle) LogError("{}: {}", gameObject().Path(), error);
  return handle;
}

void AudioSource::Apply() {
  AudioScene* scene = Scene();
  // Before the first enabling there is no valid source; the fields are then picked up by OnEnable.
  if (!scene || !scene->system().IsValid(source_)) return;
  audio::AudioSystem& s = scene->system();
  s.SetVolume(source_, volume);
  s.SetLoop(source_, loop);
  s.SetMute(source_, mute);
  s.SetSpatial(source_, spatial);
  s.SetPosition(source_, transform().position());
  auto& list = scene->spatial_;
  const bool listed = std::find(list.begin(), list.end(), this) != list.end();
  // Listed only while enabled, since OnDisable is what takes the pointer out again.
  if (spatial && !listed && IsActiveAndEnabled()) list.push_back(this);
  if (!spatial && listed) std::erase(list, this);
  // Setting a clip stops what plays, so it is done only on a change. The name is remembered even
  // when loading failed, so a broken path is not loaded again at each Play.
  if (loadedClip_ != clip) {
    s.SetClip(source_, Load(clip));
    loadedClip_ = clip;
  }
}

void AudioSource::SetClip(const std::string& sound) {
  clip = sound;
  Apply();
}

void AudioSource::OnEnable() {
  AudioScene* scene = Scene();
  if (!scene) return;
  // The handle survives disabling, so this runs on the first enabling. Clearing the remembered
  // name makes Apply load the clip into the new source.
  if (!scene->system().IsValid(source_)) {
    source_ = scene->system().CreateSource();
    loadedClip_.clear();
  }
  Apply();
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  AudioScene* scene = Scene();
  if (!scene) return;
  scene->system().Stop(source_);
  std::erase(scene->spatial_, this);
}

void AudioSource::OnDestroy() {
  if (AudioScene* scene = Scene()) scene->system().DestroySource(source_);
  source_ = {};
}

audio::AudioSystem* AudioSource::System() const {
  AudioScene* scene = Scene();
  return scene ? &scene->system() : nullptr;
}

void AudioSource::Play() {
  // Applying first lets plain field edits, a new clip included, take effect without a separate
  // call.
  Apply();
  if (auto* s = System()) s->Play(source_);
}
void AudioSource::PlayAfter(float seconds) {
  Apply();
  if (auto* s = System()) s->PlayAfter(source_, seconds);
}
void AudioSource::PlayAtClock(double clockTime) {
  Apply();
  if (auto* s = System()) s->PlayAtClock(source_, clockTime);
}
void AudioSource::PlayOneShot(const std::string& sound, float volumeScale) {
  // Fields are not applied here: the shot uses the volume and mute that the source was last given.
  const audio::ClipHandle shot = Load(sound);
  if (auto* s = System()) s->PlayOneShot(source_, shot, volumeScale);
}
void AudioSource::Pause() {
  if (auto* s = System()) s->Pause(source_);
}
void AudioSource::Resume() {
  if (auto* s = System()) s->Resume(source_);
}
void AudioSource::Stop() {
  if (auto* s = System()) s->Stop(source_);
}

bool AudioSource::isPlaying() const {
  auto* s = System();
  return s && s->IsPlaying(source_);
}
float AudioSource::time() const {
  auto* s = System();
  return s ? s->Time(source_) : 0.0f;
}
float AudioSource::clipLength() const {
  auto* s = System();
  // The length of the clip set on the source, whether or not it is playing.
  return s ? s->ClipLength(s->Clip(source_)) : 0.0f;
}

// ---- listener ----------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(AudioListener, "AudioListener");

void AudioListener::OnEnable() {
  if (AudioScene* scene = SceneOf(*this)) scene->listeners_.push_back(this);
}
void AudioListener::OnDisable() {
  if (AudioScene* scene = SceneOf(*this)) std::erase(scene->listeners_, this);
}

}  // namespace engine
