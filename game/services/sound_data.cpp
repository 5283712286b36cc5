/*
 * Plays sounds through the engine's audio system and decides when a play is declined. A SoundData
 * owns one audio source and applies the limits on mute, distance and overlapping plays.
 * SoundPlayer picks a name and goes through AudioManager, either for a shared play or, when IsSolo
 * is set, with SoundData instances it keeps itself. PlaySoundEvent calls its SoundData directly,
 * while CheckObjectInRange asks ServiceSeams for an enemy count and turns it into a music change.
 * OnCreate must have run before a SoundData can sound, since the source and the clip are made
 * there.
 */
#include "game/services/sound_data.h"

#include <algorithm>
#include <sstream>

#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/looks_random.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/scriptling_extents.h"
#include "game/services/audio_manager.h"
#include "game/services/service_seams.h"

ENGINE_REGISTER_COMPONENT(SoundData, "SoundData");
ENGINE_REGISTER_COMPONENT(SoundPlayer, "SoundPlayer");
ENGINE_REGISTER_COMPONENT(PlaySoundEvent, "PlaySoundEvent");
ENGINE_REGISTER_COMPONENT(CheckObjectInRange, "CheckObjectInRange");

namespace {

// Where a positional play is measured from: the camera target, or the listener
// while no camera rig answers.
engine::Vec3 CameraTarget(engine::Application& app) {
  const ServiceSeams& seams = ServiceSeams::Of(app);
  if (seams.GetCMTargetPosition) return seams.GetCMTargetPosition();
  auto* audio = app.FindService<engine::audio::AudioSystem>();
  return audio ? audio->ListenerPosition() : engine::Vec3(0);
}

// The point `scale` of the way from the listener to a sound: a sound louder than
// full volume is heard from nearer instead, on its own side of the listener.
engine::Vec3 NearerPosition(engine::Vec3 listener, engine::Vec3 sound, float scale) {
  return listener + (sound - listener) * scale;
}

}  // namespace

// ---- SoundData

void SoundData::Describe(engine::Fields<SoundData>& f) {
  f.Add("clip", &SoundData::clip)
      .Add("isForceReplay", &SoundData::isForceReplay)
      .Add("IsPlayOneShot", &SoundData::IsPlayOneShot)
      .Add("isLoop", &SoundData::isLoop)
      .Add("volume", &SoundData::volume)
      .Add("delay", &SoundData::delay)
      .Add("startTime", &SoundData::startTime)
      .Add("MaxPlayCount", &SoundData::MaxPlayCount)
      .Add("PlayDistance", &SoundData::PlayDistance)
      .Add("Length", &SoundData::Length)
      .Add("CDTime", &SoundData::CDTime);
}

// Null when the application has no audio system, so each caller tests the result before using it.
engine::audio::AudioSystem* SoundData::Audio() const { return app().FindService<engine::audio::AudioSystem>(); }

// The source is made even when no clip is named. A clip that fails to load is logged and the
// component lives on without it. The mute state is set last because it is kept on the source,
// which has to exist first; sound_ is Music here unless SetSound ran earlier.
void SoundData::OnCreate() {
  engine::audio::AudioSystem* audio = Audio();
  if (audio) {
    audio_ = audio->CreateSource();
    if (!clip.empty()) {
      std::string error;
      const std::string path = (app().options().assets / clip).string();
      clip_ = audio->LoadSound(path, &error);
      if (!clip_) BLog::LogError("SoundData {}: {}", gameObject().name(), error);
      audio->SetClip(audio_, clip_);
    }
  }
  AudioManager& manager = AudioManager::I();
  SetMute(sound_ == SoundType::Music ? manager.MusicMute() : manager.SoundMute());
}

void SoundData::OnDestroy() {
  // The source belongs to this component and goes with it; the handle is then cleared so that it
  // no longer names a destroyed source.
  if (engine::audio::AudioSystem* audio = Audio()) audio->DestroySource(audio_);
  audio_ = {};
}

bool SoundData::IsPlaying() const {
  engine::audio::AudioSystem* audio = Audio();
  return audio && audio->IsValid(audio_) && audio->IsPlaying(audio_);
}

bool SoundData::Mute() const {
  engine::audio::AudioSystem* audio = Audio();
  return audio && audio->IsValid(audio_) && audio->Mute(audio_);
}

void SoundData::SetMute(bool mute) {
  if (engine::audio::AudioSystem* audio = Audio()) audio->SetMute(audio_, mute);
}

float SoundData::Volume() const {
  engine::audio::AudioSystem* audio = Audio();
  return audio && audio->IsValid(audio_) ? audio->Volume(audio_) : 0.0f;
}

void SoundData::SetVolume(float v) {
  if (engine::audio::AudioSystem* audio = Audio()) audio->SetVolume(audio_, v);
}

void SoundData::Play(float SoundVolume, engine::Vec3 pos, bool is3DSound) {
  engine::audio::AudioSystem* audio = Audio();
  if (!audio) return;
  // The range is tested on the position as given, before a loud sound is moved nearer, and it
  // applies to plays that are not 3D as well.
  if (glm::distance(pos, CameraTarget(app())) > PlayDistance) return;
  // With MaxPlayCount at 0 plays are not counted, so playCount stays 0 and this test sets no
  // limit.
  if (playCount > MaxPlayCount || Mute() || !IsPlayOneShot) return;
  float v = volume * SoundVolume;
  if (is3DSound) {
    // Volume above 1 is traded for distance. With volume 2 and SoundVolume 1, v is 2: a sound 8
    // away from the listener is played 4 away at volume 1.
    if (v > 1) {
      pos = NearerPosition(audio->ListenerPosition(), pos, 1 / v);
      v = 1;
    }
    audio->PlayAtPosition(clip_, pos, v);
  } else {
    audio->SetVolume(audio_, v);
    audio->PlayOneShot(audio_, clip_);
  }
  CountPlay();
}

void SoundData::Play(float SoundVolume) {
  engine::audio::AudioSystem* audio = Audio();
  if (!audio) return;
  if (playCount > MaxPlayCount) return;
  if (Mute() && sound_ != SoundType::Music) return;
  audio->SetVolume(audio_, volume * SoundVolume);
  if (IsPlayOneShot) {
    audio->PlayOneShot(audio_, clip_);
  } else {
    audio->SetLoop(audio_, isLoop);
    // A forced replay starts the source even while it is playing, and it is the one branch that
    // uses delay. Otherwise a source already playing is left alone, and a paused one is resumed
    // rather than played anew.
    if (isForceReplay) {
      audio->PlayAfter(audio_, delay);
    } else if (!audio->IsPlaying(audio_)) {
      if (isPause_)
        audio->Resume(audio_);
      else
        audio->Play(audio_);
    }
  }
  // A start time still ahead on the audio clock holds the play until then; one
  // already past adds nothing, so it neither doubles a one-shot nor restarts a
  // running track.
  if (startTime > audio->Clock()) audio->PlayAtClock(audio_, startTime);
  CountPlay();
}

// Tracks how many plays overlap: each counted play adds one and takes it back after Length
// seconds. With Length 1.5, two plays a second apart bring playCount to 2, and half a second later
// it is 1 again. A Length of 0 or less is replaced by the clip's own length and kept for later
// plays. The max keeps the count from going below 0 if playCount was changed from outside in the
// meantime.
void SoundData::CountPlay() {
  if (MaxPlayCount <= 0) return;
  if (Length <= 0) {
    engine::audio::AudioSystem* audio = Audio();
    Length = audio ? audio->ClipLength(clip_) : 0;
  }
  ++playCount;
  // A game timer, not a routine of this object: the play ends on time also
  // while the object it sounds under is parked inactive.
  ScriptlingExtents::ToInvokeDo(
      this, [this] { playCount = std::max(0, playCount - 1); }, Length);
}

void SoundData::Stop() {
  engine::audio::AudioSystem* audio = Audio();
  if (audio && audio->IsPlaying(audio_)) audio->Stop(audio_);
}

// The whole object is destroyed, with its other components, not just this one.
void SoundData::Dispose() { world().Destroy(&gameObject()); }

// ---- SoundPlayer

void SoundPlayer::Describe(engine::Fields<SoundPlayer>& f) {
  f.Add("SoundNames", &SoundPlayer::SoundNames)
      .Add("Rate", &SoundPlayer::Rate)
      .Add("Is3DSound", &SoundPlayer::Is3DSound)
      .Add("IsLoopSound", &SoundPlayer::IsLoopSound)
      .Add("LifeTime", &SoundPlayer::LifeTime)
      .Add("IsSolo", &SoundPlayer::IsSolo)
      .Method("PlaySound", &SoundPlayer::PlaySound)
      .Method("SoundStop", &SoundPlayer::SoundStop)
      .Method("ResetPlayer", &SoundPlayer::ResetPlayer);
}

void SoundPlayer::OnCreate() {
  if (!IsSolo) return;
  // Fills Sounds_ in the order of SoundNames, so one index serves both lists in OnPlay and
  // SoundStop.
  for (const std::string& name : SoundNames) Sounds_.emplace_back(AudioManager::I().GetSoundData(name, &transform()));
}

void SoundPlayer::OnFrame() {
  // The play waits for the first frame after enabling or a reset. bPlayed is set before the call,
  // so a play refused by Rate is not tried again each frame.
  if (!bPlayed) {
    bPlayed = true;
    PlaySound();
    return;
  }
  if (m_bRecycle) return;
  // Life time is measured only for solo players. SoundStop declines when IsLoopSound is off, so a
  // sound that does not loop runs to its own end.
  if (IsSolo && LifeTime > 0) {
    m_UpdateLifeTime += world().clock().frameTime;
    if (m_UpdateLifeTime >= LifeTime) SoundStop();
  }
}

// Re-arms the player, so the next enabling plays again.
void SoundPlayer::OnDisable() { bPlayed = false; }

void SoundPlayer::ResetPlayer() { bPlayed = false; }

void SoundPlayer::OnEffectEnable(bool bEnable) {
  if (bEnable)
    ResetPlayer();
  else
    SoundStop();
}

void SoundPlayer::PlaySound() {
  engine::Random& random = engine::LooksRandom(app());
  // Rate is the chance of playing: at 0.25 a draw of 0.1 plays and one of 0.6 does not. At 0
  // nothing plays, and from 1 up no number is drawn.
  if (Rate < 1 && !(random.Value01Exclusive() < Rate)) return;
  // An empty list also gives index 0, which OnPlay then turns away by its range check.
  CurrentSoundIndex = SoundNames.size() < 2 ? 0 : random.Range(0, static_cast<int>(SoundNames.size()));
  OnPlay();
}

void SoundPlayer::OnPlay() {
  if (CurrentSoundIndex < 0 || CurrentSoundIndex >= static_cast<int>(SoundNames.size())) return;
  const std::string& name = SoundNames[CurrentSoundIndex];
  AudioManager& manager = AudioManager::I();
  if (!IsSolo) {
    if (!manager.PlaySoundClip(name, transform().position(), Is3DSound)) SoundStop();
    return;
  }
  // The list can be short when SoundNames grew or IsSolo was set after OnCreate. An empty slot,
  // such as one cleared by SoundStop, is filled again from the manager.
  if (Sounds_.size() < SoundNames.size()) Sounds_.resize(SoundNames.size());
  engine::Ref<SoundData>& slot = Sounds_[CurrentSoundIndex];
  if (!slot) slot = engine::Ref<SoundData>(manager.GetSoundData(name, &transform()));
  // A new play starts the life time over and lifts the recycled mark, without which OnFrame would
  // stop counting.
  if (LifeTime > 0) m_UpdateLifeTime = 0;
  m_bRecycle = false;
  SoundData* instance = slot.Get();
  if (!instance) return;
  // Puts the instance back at its parent's origin, unrotated, before it sounds.
  instance->transform().SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  manager.PlayClip(name, instance);
}

// Gives the current looping sound back to the manager. The slot is cleared so that the next play
// fetches an instance anew, and m_bRecycle makes further calls do nothing until then.
void SoundPlayer::SoundStop() {
  if (!IsSolo || !IsLoopSound || m_bRecycle) return;
  if (CurrentSoundIndex < 0 || CurrentSoundIndex >= static_cast<int>(Sounds_.size())) return;
  engine::Ref<SoundData>& slot = Sounds_[CurrentSoundIndex];
  AudioManager::I().StopSound(SoundNames[CurrentSoundIndex], slot.Get());
  slot.Reset();
  m_bRecycle = true;
}

// ---- PlaySoundEvent

void PlaySoundEvent::SoundInfo::Describe(engine::Fields<SoundInfo>& f) {
  f.Add("name", &SoundInfo::name).Add("datas", &SoundInfo::datas);
}

void PlaySoundEvent::Describe(engine::Fields<PlaySoundEvent>& f) {
  // The names events use lead to the ByEvent methods, which unpack the argument into a string.
  f.Add("SoundInfos", &PlaySoundEvent::SoundInfos)
      .Method("PlaySound", &PlaySoundEvent::PlaySoundByEvent)
      .Method("PlaySoundStop", &PlaySoundEvent::PlaySoundStopByEvent);
}

void PlaySoundEvent::OnStart() {
  Sounds.clear();
  // emplace keeps the first entry of a name, so a later SoundInfo with the same name is ignored.
  // An event that comes before this has run finds no sound.
  for (const SoundInfo& info : SoundInfos) Sounds.emplace(info.name, info.datas);
}

void PlaySoundEvent::PlaySound(const std::string& clipName) {
  auto it = Sounds.find(clipName);
  if (it == Sounds.end() || it->second.empty()) return;
  const int pick = engine::LooksRandom(app()).Range(0, static_cast<int>(it->second.size()));
  // An empty reference in the list can be picked too; that event then stays silent.
  if (SoundData* data = it->second[pick].Get()) data->Play(AudioManager::I().SoundVolume());
}

void PlaySoundEvent::PlaySoundStop(const std::string& /*clipName*/) {}

void PlaySoundEvent::PlaySoundByEvent(const engine::Value& clipName) { PlaySound(clipName.AsString()); }

void PlaySoundEvent::PlaySoundStopByEvent(const engine::Value& clipName) { PlaySoundStop(clipName.AsString()); }

// ---- CheckObjectInRange

void CheckObjectInRange::SoundInfo::Describe(engine::Fields<SoundInfo>& f) {
  f.Add("Count", &SoundInfo::Count).Add("SoundName", &SoundInfo::SoundName);
}

void CheckObjectInRange::stCheckObjectInfo::Describe(engine::Fields<stCheckObjectInfo>& f) {
  f.Add("ObjectEnemyIds", &stCheckObjectInfo::ObjectEnemyIds)
      .Add("range", &stCheckObjectInfo::range)
      .Add("SoundInfos", &stCheckObjectInfo::SoundInfos);
}

void CheckObjectInRange::Describe(engine::Fields<CheckObjectInRange>& f) {
  f.Add("CheckObjectInfos", &CheckObjectInRange::CheckObjectInfos).Add("CheckTime", &CheckObjectInRange::CheckTime);
}

void CheckObjectInRange::OnCreate() {
  // Check takes the first record that fits, which needs ascending counts. The stable sort lets the
  // record listed first win among equal ones. Records added after this must be put in order by
  // whoever adds them.
  for (stCheckObjectInfo& info : CheckObjectInfos)
    std::stable_sort(info.SoundInfos.begin(), info.SoundInfos.end(),
                     [](const SoundInfo& a, const SoundInfo& b) { return a.Count < b.Count; });
}

void CheckObjectInRange::OnStart() { time = 0; }

void CheckObjectInRange::OnFrame() {
  time += world().clock().frameTime;
  if (time < CheckTime) return;
  // The time beyond CheckTime is dropped, not carried over: with CheckTime 0.5 and frames of 0.2
  // s, a check comes every 0.6 s.
  time = 0;
  Check();
}

void CheckObjectInRange::Check() {
  const ServiceSeams& seams = ServiceSeams::Of(app());
  if (!seams.CountEnemiesInRange) return;
  for (stCheckObjectInfo& info : CheckObjectInfos) {
    std::vector<int> ids;
    std::stringstream list(info.ObjectEnemyIds);
    for (std::string id; std::getline(list, id, ',');) {
      try {
        // stoi skips leading spaces, so "3, 7" gives 3 and 7. An empty word or a number too large
        // for int throws and is passed over.
        ids.push_back(std::stoi(id));
      } catch (...) {
        // A word that is no id names no enemy.
      }
    }
    const int count = seams.CountEnemiesInRange(transform().position(), info.range, ids);
    // With no enemy near, the music chosen last keeps playing.
    if (count == 0) continue;
    // The records are sorted by Count: the first that holds this many enemies applies.
    auto record = std::find_if(info.SoundInfos.begin(), info.SoundInfos.end(),
                               [count](const SoundInfo& s) { return s.Count >= count; });
    // With records for 3 and 10 enemies, a count of 2 takes the first and 5 the second, while 12
    // finds none and leaves the music as it is. Skipping the name already current keeps a track
    // from being started again at each check.
    if (record == info.SoundInfos.end() || record->SoundName == info.CurrentSoundName) continue;
    AudioManager::I().PlayMusic(record->SoundName, 0);
    // CurrentSoundName is kept per entry, so each entry stops only the music it started itself.
    if (!info.CurrentSoundName.empty()) AudioManager::I().StopMusic(info.CurrentSoundName, 0);
    info.CurrentSoundName = record->SoundName;
  }
}
