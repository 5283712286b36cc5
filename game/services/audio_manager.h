#pragma once
// Every sound the game plays, by name. A sound is a template
// "Moulds/Audio/SoundMoulds/NAME.mould" carrying a SoundData; the manager loads
// it on first use, pools instances per name, registers one music and one effect
// instance per name, applies the stored mutes, scales volumes by a master
// volume, and keeps a cooldown and a limit of simultaneous plays per name.
//
//   AudioManager::I().PlayMusic("BGM_V01", 1.0f);
//   SoundData* shot = AudioManager::I().GetSoundData("Shot_Solo", &transform());
//   AudioManager::I().PlayClip("Shot_Solo", shot);
//
// A registry entry whose instance died with its scene counts as absent: the next
// use loads and registers a fresh one.
#include <map>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/audio/audio_system.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "game/core/singleton.h"
#include "game/services/sound_data.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class AudioManager : public BMonoSingleton<AudioManager> {
 public:
  static constexpr const char* kSoundMouldFolder = "Audio/SoundMoulds/";
  static constexpr const char* kMusicMuteKey = "MusicMute";
  static constexpr const char* kSoundMuteKey = "SoundMute";

  float SoundVolume() const { return _soundVolume; }
  void SetSoundVolume(float volume);
  void MuteAllSound(bool bMute);
  bool MusicMute() const { return _musicMute; }
  void SetMusicMute(bool mute);
  bool SoundMute() const { return _soundMute; }
  void SetSoundMute(bool mute);
  void SetAudioListenerPostion(engine::Vec3 pos);

  void PlayMusic(const std::string& clipName, float fadeInTime);
  void StopMusic(const std::string& clipName, float fadeOutTime);
  void PlayMusic(SoundData* asource);

  SoundData* GetSoundData(const std::string& SoundName, engine::Transform* owner);
  void PlayClip(const std::string& clipName, SoundData* data);
  void StopSound(const std::string& clipName, SoundData* data);
  bool PlaySoundClip(const std::string& clipName, engine::Vec3 pos, bool is3DSound);
  SoundData* GetSoundClipData(const std::string& SoundName, engine::Transform* owner);
  SoundData* LoadSound(const std::string& soundName, engine::Transform* owner);
  void AddClip(const std::string& clipName, SoundData* data, SoundType type);
  void RemoveSoundToPool(const std::string& SoundName, SoundData* data);

  bool IsContainMusicClip(const std::string& name) const;
  bool IsContainSoundClip(const std::string& name) const;
  bool IsSoundInCD(const std::string& name) const;
  void AddSoundInCD(const std::string& clipName, float t);
  bool CheckClipPlayCount(const std::string& clipName, int maxCount) const;

  void Pause(SoundData* data);
  void Resume(SoundData* data);
  void Dispose(const std::string& clipName);
  void DisposeAll();

  // Plays of the name started through PlayClip and not yet ended; 0 when none.
  int SoundPlayCount(const std::string& clipName) const;
  // The registered instances, for the settings and tests; null when absent or dead.
  SoundData* MusicClip(const std::string& name) const;
  SoundData* SoundClip(const std::string& name) const;
  size_t PoolSize(const std::string& name) const;
  // The scene object that holds pooled and registered instances, made on demand.
  engine::Transform* root();

  void OnCreate() override;
  void OnFrame() override;

 private:
  // A play counted in SoundPlayCount, released once: by StopSound, when it ends,
  // or when its instance dies.
  struct CountedPlay {
    std::string name;
    engine::Ref<SoundData> data;
  };
  engine::Tweens& TweenService();
  // Puts a handed-out instance at its owner's origin, under the owner.
  static void PlaceUnder(SoundData* data, engine::Transform* owner);
  void ReleaseCount(const std::string& name);
  void TickCooldowns();
  void ReleaseEndedPlays();
  void JoinTheUiPackage();
  void HearTheUi();
  void PlayUiSound(const std::string& sound, float volume);

  bool audioListener = false;
  float _soundVolume = 1;
  std::map<std::string, std::vector<engine::Ref<SoundData>>> m_clipPools;
  std::map<std::string, engine::Ref<SoundData>> m_MusicClips;
  std::map<std::string, engine::Ref<SoundData>> m_SoundClips;
  std::map<std::string, float> m_SoundCDTimeDic;
  std::vector<std::string> m_SoundCDTimeKeys;
  std::vector<std::string> m_SoundCDTimeRemoveList;
  engine::Tween FadeInTweener;
  engine::Tween FadeOutTweener;
  engine::Ref<engine::GameObject> root_;
  bool _musicMute = false;
  bool _soundMute = false;
  // Kept for the whole run, as the manager is.
  std::map<std::string, const engine::GameObject*> abSounds;
  std::map<std::string, int> SoundPlayCount_;
  std::vector<CountedPlay> countedPlays_;
  engine::audio::SourceHandle uiSource_;
};
