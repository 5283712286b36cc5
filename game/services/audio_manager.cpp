/*
 * Plays the game's music, effects and UI sounds, and keeps the volume, the two mutes, cooldowns
 * and play counts. A name leads to a live instance in a registry or pool, or else LoadSound makes
 * one from a cached mould and AddClip registers it. Pooled effects go from GetSoundData to
 * PlayClip and back through StopSound, while PlaySoundClip reuses one shared instance per name.
 * OnFrame must keep running, because it ends cooldowns, gives back the counts of finished plays
 * and connects to the UI stage.
 */
#include "game/services/audio_manager.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/platform/settings.h"
#include "engine/scene/transform.h"
#include "engine/widgets/stage.h"
#include "game/core/blog.h"
#include "game/core/mould_factory.h"
#include "game/services/service_seams.h"

namespace {

constexpr const char* kRootName = "SoundDatas";

// Turns an empty ref into a null pointer, so the look-ups treat an instance that is gone like one
// never loaded.
SoundData* Alive(const engine::Ref<SoundData>& ref) { return ref ? ref.Get() : nullptr; }

}  // namespace

void AudioManager::OnCreate() {
  BMonoSingleton<AudioManager>::OnCreate();
  // Stopping here keeps the extra copy from touching the saved mutes, the UI switch and the
  // listener.
  if (&AudioManager::I() != this) return;  // a second copy, removing itself
  // Comes before SetMusicMute, which uses the switch installed here to pass the music mute on to
  // the UI.
  JoinTheUiPackage();
  auto* settings = app().FindService<engine::Settings>();
  // A missing setting reads as 0, so sound starts unmuted. The setter also stores the value it was
  // just given, which leaves a saved mute as it was.
  SetMusicMute(settings && settings->GetInt(kMusicMuteKey, 0) == 1);
  SetSoundMute(settings && settings->GetInt(kSoundMuteKey, 0) == 1);
  SetAudioListenerPostion(engine::Vec3(0));
}

void AudioManager::OnFrame() {
  TickCooldowns();
  ReleaseEndedPlays();
  HearTheUi();
}

// The UI package's own sounds (every button's click) are switched with the
// music mute: while the music is muted the stage raises none.
void AudioManager::JoinTheUiPackage() {
  ServiceSeams& seams = ServiceSeams::Of(app());
  // A switch that is already installed is kept. The one added below captures the application, not
  // this manager, and looks for the stage at each call, so without a stage it simply does nothing.
  if (seams.SetUISoundEnabled) return;
  seams.SetUISoundEnabled = [&app = app()](bool enabled) {
    if (auto* stage = app.FindService<engine::widgets::Stage>()) stage->settings.soundsOn = enabled;
  };
}

// The sounds the stage raises are played here, on a source of their own.
void AudioManager::HearTheUi() {
  auto* stage = app().FindService<engine::widgets::Stage>();
  // Runs every frame, but the Contains test lets each stage be joined only once. A stage created
  // later lacks the handler and is picked up on the next frame.
  if (!stage || stage->playSound.Contains(this, &AudioManager::PlayUiSound)) return;
  stage->playSound.Add(this, &AudioManager::PlayUiSound);
  stage->settings.soundsOn = !_musicMute;  // a stage made after the mute was set
}

void AudioManager::PlayUiSound(const std::string& sound, float volume) {
  auto* audio = app().FindService<engine::audio::AudioSystem>();
  if (!audio || sound.empty()) return;
  std::string error;
  const engine::audio::ClipHandle clip = audio->LoadSound((app().options().assets / sound).string(), &error);
  if (!clip) {
    BLog::LogError("UI sound: {}", error);
    return;
  }
  // Made at the first UI sound, and again if the audio system no longer knows the old handle.
  if (!audio->IsValid(uiSource_)) uiSource_ = audio->CreateSource();
  // The stage's volume is used as given: neither _soundVolume nor the sound mute applies to UI
  // sounds.
  audio->PlayOneShot(uiSource_, clip, volume);
}

engine::Tweens& AudioManager::TweenService() { return app().Service<engine::Tweens>(); }

engine::Transform* AudioManager::root() {
  // Created on first use, and again once the ref has gone empty, so callers should ask for root()
  // each time and not keep the pointer.
  if (!root_) root_ = engine::Ref<engine::GameObject>(world().CreateObject(kRootName));
  return &root_.Get()->transform();
}

// ---- Volume and mutes

void AudioManager::SetSoundVolume(float volume) {
  // The master volume stays within 0 to 1 and multiplies each registered clip's own volume: a
  // master of 0.5 over a clip volume of 0.8 plays at 0.4.
  _soundVolume = std::clamp(volume, 0.0f, 1.0f);
  for (auto& [name, ref] : m_MusicClips)
    if (SoundData* data = Alive(ref)) data->SetVolume(_soundVolume * data->volume);
  for (auto& [name, ref] : m_SoundClips)
    if (SoundData* data = Alive(ref)) data->SetVolume(_soundVolume * data->volume);
}

// Works through the master volume and leaves the mute flags and their settings alone. Unmuting
// sets the volume to 1, whatever it was before.
void AudioManager::MuteAllSound(bool bMute) { SetSoundVolume(bMute ? 0.0f : 1.0f); }

void AudioManager::SetMusicMute(bool mute) {
  _musicMute = mute;
  for (auto& [name, ref] : m_MusicClips)
    if (SoundData* data = Alive(ref)) data->SetMute(mute);
  const ServiceSeams& seams = ServiceSeams::Of(app());
  // UI sounds follow the music mute, so the switch gets the opposite of it.
  if (seams.SetUISoundEnabled) seams.SetUISoundEnabled(!mute);
  if (auto* settings = app().FindService<engine::Settings>()) settings->SetInt(kMusicMuteKey, mute ? 1 : 0);
}

void AudioManager::SetSoundMute(bool mute) {
  _soundMute = mute;
  for (auto& [name, ref] : m_SoundClips)
    if (SoundData* data = Alive(ref)) data->SetMute(mute);
  if (auto* settings = app().FindService<engine::Settings>()) settings->SetInt(kSoundMuteKey, mute ? 1 : 0);
}

void AudioManager::SetAudioListenerPostion(engine::Vec3 pos) {
  // During a scene switch there is no listener to move.
  const ServiceSeams& seams = ServiceSeams::Of(app());
  // The scene-switch test only counts until a position has been accepted once. After that
  // audioListener stays true here and later calls go straight through.
  if (!audioListener && seams.bSceneChange && seams.bSceneChange()) return;
  audioListener = true;
  if (auto* audio = app().FindService<engine::audio::AudioSystem>()) audio->SetListenerPosition(pos);
}

// ---- Music

void AudioManager::PlayMusic(const std::string& clipName, float fadeInTime) {
  SoundData* data = MusicClip(clipName);
  if (!data) {
    data = LoadSound(clipName, root());
    // Registered so that StopMusic, the mute and the volume can find it by name, and the next
    // PlayMusic need not load it again.
    if (data) AddClip(clipName, data, SoundType::Music);
  }
  if (!data) {
    BLog::LogError("没有此音效 ={}", clipName);
    return;
  }
  PlayMusic(data);
  data->SetMute(_musicMute);
  if (fadeInTime <= 0) return;
  // FadeInTweener holds a single fade, so a running one is completed before its handle is
  // replaced. The volume is zeroed after that, since the old fade may belong to this same clip.
  if (FadeInTweener.IsActive()) FadeInTweener.Complete();
  data->SetVolume(0);
  // The fade captures a ref and not the raw pointer, because the music can be destroyed while the
  // tween is still running.
  engine::Ref<SoundData> ref(data);
  FadeInTweener = TweenService().To(
      this, [ref] { return ref ? ref.Get()->Volume() : 0.0f; },
      [ref](float v) {
        if (ref) ref.Get()->SetVolume(v);
      },
      data->volume, fadeInTime);
}

// Music that is not registered is ignored. Stopping does not unregister the clip, so a later
// PlayMusic finds the same instance.
void AudioManager::StopMusic(const std::string& clipName, float fadeOutTime) {
  SoundData* data = MusicClip(clipName);
  if (!data) return;
  if (fadeOutTime <= 0) {
    data->Stop();
    return;
  }
  if (FadeOutTweener.IsActive()) FadeOutTweener.Complete();
  // Looked up by name at every step: the registry may change while it fades.
  FadeOutTweener = TweenService()
                       .To(
                           this,
                           [this, clipName] {
                             SoundData* music = MusicClip(clipName);
                             return music ? music->Volume() : 0.0f;
                           },
                           [this, clipName](float v) {
                             if (SoundData* music = MusicClip(clipName)) music->SetVolume(v);
                           },
                           0.0f, fadeOutTime)
                       .OnComplete([this, clipName] {
                         if (SoundData* music = MusicClip(clipName)) music->Stop();
                       });
}

void AudioManager::PlayMusic(SoundData* asource) {
  if (asource) asource->Play(_soundVolume);
}

// ---- Effects

void AudioManager::PlaceUnder(SoundData* data, engine::Transform* owner) {
  data->transform().SetLocalPosition(engine::Vec3(0));
  if (owner && data->transform().parent() != owner) data->transform().SetParent(owner, false);
}

// Hands out an instance for the caller's own use: the last one pooled, or a newly loaded one if
// the pool is empty. A pooled entry whose object is gone is dropped and also leads to a load. The
// caller gives the instance back through StopSound.
SoundData* AudioManager::GetSoundData(const std::string& SoundName, engine::Transform* owner) {
  if (SoundName.empty()) {
    BLog::LogError("GetSoundData name:{0} is empty!", SoundName);
    return nullptr;
  }
  SoundData* data = nullptr;
  if (auto pool = m_clipPools.find(SoundName); pool != m_clipPools.end() && !pool->second.empty()) {
    data = Alive(pool->second.back());
    pool->second.pop_back();
  }
  if (!data) {
    data = LoadSound(SoundName, owner);
    if (data) AddClip(SoundName, data, SoundType::Sound);
  }
  if (!data) return nullptr;
  // Set on every hand-out, because a pooled instance may have missed mute changes: SetSoundMute
  // reaches only the registered one.
  data->SetMute(data->Sound() == SoundType::Music ? _musicMute : _soundMute);
  PlaceUnder(data, owner);
  return data;
}

// Does nothing while the name is cooling down or over its play limit. A play that starts is
// counted by name and remembered with its instance, so that either StopSound or ReleaseEndedPlays
// can give the count back.
void AudioManager::PlayClip(const std::string& clipName, SoundData* data) {
  if (!data || IsSoundInCD(clipName) || !CheckClipPlayCount(clipName, data->MaxPlayCount)) return;
  data->SetMute(_soundMute);
  PlayMusic(data);
  ++SoundPlayCount_[clipName];
  countedPlays_.push_back({clipName, engine::Ref<SoundData>(data)});
  if (data->CDTime > 0) AddSoundInCD(clipName, data->CDTime);
}

void AudioManager::StopSound(const std::string& clipName, SoundData* data) {
  if (!data) return;
  data->Stop();
  // Only a play of this instance that is still counted is released, so a play
  // that already ended is not released twice.
  auto counted = std::find_if(countedPlays_.begin(), countedPlays_.end(),
                              [&](const CountedPlay& p) { return p.name == clipName && p.data.Get() == data; });
  if (counted != countedPlays_.end()) {
    // Erasing the record along with the release keeps ReleaseEndedPlays from lowering the count
    // again for this play.
    countedPlays_.erase(counted);
    ReleaseCount(clipName);
  }
  RemoveSoundToPool(clipName, data);
}

// Plays the one shared instance of the name and returns false if it is missing, cooling down or
// muted. These plays are not counted, so MaxPlayCount does not limit them, but they do start and
// respect the cooldown.
bool AudioManager::PlaySoundClip(const std::string& clipName, engine::Vec3 pos, bool is3DSound) {
  SoundData* data = GetSoundClipData(clipName, root());
  if (!data || IsSoundInCD(clipName) || data->Mute()) return false;
  data->Play(_soundVolume, pos, is3DSound);
  if (data->CDTime > 0) AddSoundInCD(clipName, data->CDTime);
  return true;
}

// Unlike GetSoundData, this never takes from the pool: repeated calls return the same registered
// instance, moved under the latest owner.
SoundData* AudioManager::GetSoundClipData(const std::string& SoundName, engine::Transform* owner) {
  if (SoundName.empty()) {
    BLog::LogError("GetSoundData name:{0} is empty!", SoundName);
    return nullptr;
  }
  SoundData* data = SoundClip(SoundName);
  if (!data) {
    data = LoadSound(SoundName, owner);
    if (data) AddClip(SoundName, data, SoundType::Sound);
  }
  if (data) PlaceUnder(data, owner);
  return data;
}

SoundData* AudioManager::LoadSound(const std::string& soundName, engine::Transform* owner) {
  if (soundName.empty()) return nullptr;
  // A reference into the cache, so the assignment below stores the mould for later loads. A failed
  // lookup leaves null there and is tried again next time.
  const engine::GameObject*& mould = abSounds[soundName];
  if (!mould) mould = MouldFactory::createMould(std::string(kSoundMouldFolder) + soundName);
  SoundData* data = nullptr;
  if (mould) {
    engine::GameObject* made = world().Instantiate(*mould, owner ? &owner->gameObject() : nullptr);
    data = made ? made->GetComponent<SoundData>() : nullptr;
    // A mould without a SoundData component counts as a failed load, and its object is removed so
    // that it does not stay in the scene.
    if (made && !data) world().Destroy(made);
  }
  if (!data) BLog::LogError("加载音效资源没有找到,SoundName:{}", soundName);
  return data;
}

// Music replaces any entry under its name, while an effect is registered only if the name has no
// live one. When a second copy of an effect is loaded, the first stays the shared instance.
void AudioManager::AddClip(const std::string& clipName, SoundData* data, SoundType type) {
  if (!data) return;
  data->SetIsPause(false);
  data->SetSound(type);
  if (type == SoundType::Music) {
    m_MusicClips[clipName] = engine::Ref<SoundData>(data);
  } else if (type == SoundType::Sound) {
    if (!SoundClip(clipName)) m_SoundClips[clipName] = engine::Ref<SoundData>(data);
  }
}

void AudioManager::RemoveSoundToPool(const std::string& SoundName, SoundData* data) {
  if (!data) return;
  // Moved back under the common root, so a waiting instance no longer hangs from the object it
  // last played on.
  if (data->transform().parent() != root()) data->transform().SetParent(root(), false);
  m_clipPools[SoundName].emplace_back(data);
}

// ---- Look-ups, cooldowns and counts

SoundData* AudioManager::MusicClip(const std::string& name) const {
  auto it = m_MusicClips.find(name);
  return it == m_MusicClips.end() ? nullptr : Alive(it->second);
}

SoundData* AudioManager::SoundClip(const std::string& name) const {
  auto it = m_SoundClips.find(name);
  return it == m_SoundClips.end() ? nullptr : Alive(it->second);
}

// Counts entries, including those whose object is already gone.
size_t AudioManager::PoolSize(const std::string& name) const {
  auto it = m_clipPools.find(name);
  return it == m_clipPools.end() ? 0 : it->second.size();
}

bool AudioManager::IsContainMusicClip(const std::string& name) const { return MusicClip(name) != nullptr; }
bool AudioManager::IsContainSoundClip(const std::string& name) const { return SoundClip(name) != nullptr; }
bool AudioManager::IsSoundInCD(const std::string& name) const { return m_SoundCDTimeDic.contains(name); }

void AudioManager::AddSoundInCD(const std::string& clipName, float t) {
  // A cooldown that is already running is neither restarted nor extended.
  if (IsSoundInCD(clipName)) {
    BLog::LogError("音效冷却出错,列表中已存在该音效 name:{}", clipName);
    return;
  }
  m_SoundCDTimeDic[clipName] = t;
}

// A limit of 0 or less means no limit, and a name that has never been counted passes.
bool AudioManager::CheckClipPlayCount(const std::string& clipName, int maxCount) const {
  if (maxCount <= 0) return true;
  auto it = SoundPlayCount_.find(clipName);
  return it == SoundPlayCount_.end() || it->second <= maxCount;
}

int AudioManager::SoundPlayCount(const std::string& clipName) const {
  auto it = SoundPlayCount_.find(clipName);
  return it == SoundPlayCount_.end() ? 0 : it->second;
}

void AudioManager::ReleaseCount(const std::string& name) {
  auto it = SoundPlayCount_.find(name);
  if (it != SoundPlayCount_.end()) it->second = std::max(0, it->second - 1);
}

// Subtracts one step per frame and drops a name once nothing would be left. With 0.05 s and a step
// of 0.02, the first two frames leave 0.03 and 0.01, and the third removes it. Expired names are
// collected first and erased after the loop.
void AudioManager::TickCooldowns() {
  // The fixed physics step, not the frame time: a cooldown lasts so many frames.
  const float step = world().clock().physicsStep;
  m_SoundCDTimeKeys.clear();
  for (const auto& [name, left] : m_SoundCDTimeDic) m_SoundCDTimeKeys.push_back(name);
  for (const std::string& key : m_SoundCDTimeKeys) {
    float& left = m_SoundCDTimeDic[key];
    if (left - step <= 0)
      m_SoundCDTimeRemoveList.push_back(key);
    else
      left -= step;
  }
  for (const std::string& key : m_SoundCDTimeRemoveList) m_SoundCDTimeDic.erase(key);
  m_SoundCDTimeRemoveList.clear();
}

void AudioManager::ReleaseEndedPlays() {
  // A play ends on its own (a one-shot, a solo sound never stopped) or dies with
  // its scene; either way its count is given back.
  std::erase_if(countedPlays_, [this](const CountedPlay& play) {
    SoundData* data = Alive(play.data);
    if (data && data->IsPlaying()) return false;
    ReleaseCount(play.name);
    return true;
  });
}

// ---- Pause and disposal

void AudioManager::Pause(SoundData* data) {
  if (!data) return;
  if (auto* audio = app().FindService<engine::audio::AudioSystem>()) audio->Pause(data->GetAudio());
  // The flag is set even when there is no audio system to pause; Resume clears it in the same way.
  data->SetIsPause(true);
}

void AudioManager::Resume(SoundData* data) {
  if (!data) return;
  if (auto* audio = app().FindService<engine::audio::AudioSystem>()) audio->Resume(data->GetAudio());
  data->SetIsPause(false);
}

void AudioManager::Dispose(const std::string& /*clipName*/) {}

// Forgets the instances without stopping or destroying them here. Cached moulds, cooldowns and
// counted plays stay, so the next request for a name makes a new instance from the mould already
// loaded.
void AudioManager::DisposeAll() {
  m_MusicClips.clear();
  for (auto& [name, pool] : m_clipPools) pool.clear();
  m_clipPools.clear();
  m_SoundClips.clear();
}
