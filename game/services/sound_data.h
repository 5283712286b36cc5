#pragma once
// The small components through which sounds are placed in scenes.
//
//   SoundData           on every sound template ("Moulds/Audio/SoundMoulds/NAME.mould"):
//                       its own audio source and how its clip is played
//   SoundPlayer         on effects and scene objects: plays one of several named
//                       sounds through AudioManager when it becomes active
//   PlaySoundEvent      plays sounds named by animation events
//   CheckObjectInRange  switches the music by how many listed enemies are near
//
//   object Explosion
//     component SoundData
//       clip sounds/explosion.sound
//       volume 0.8
//       PlayDistance 40
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/core/game_pool.h"

enum class SoundType { Music = 0, Sound = 1 };

class SoundData : public engine::Component {
 public:
  // The clip's sound description, under the assets folder.
  std::string clip;
  bool isForceReplay = false;
  bool IsPlayOneShot = true;
  bool isLoop = false;
  float volume = 1;
  float delay = 0;
  float startTime = 0;  // audio-clock time at which a plain play is scheduled
  int MaxPlayCount = 0;
  float PlayDistance = 10;
  float Length = 0;
  float CDTime = 0;
  int playCount = 0;

  static void Describe(engine::Fields<SoundData>& f);

  engine::audio::SourceHandle GetAudio() const { return audio_; }
  bool IsPlaying() const;
  bool IsPause() const { return isPause_; }
  void SetIsPause(bool pause) { isPause_ = pause; }
  SoundType Sound() const { return sound_; }
  void SetSound(SoundType type) { sound_ = type; }
  bool Mute() const;
  void SetMute(bool mute);
  float Volume() const;
  void SetVolume(float v);

  // A positional one-shot; declined when farther than PlayDistance from the camera target.
  void Play(float SoundVolume, engine::Vec3 pos, bool is3DSound);
  // The plain play. A muted effect declines; a muted music starts and plays silently,
  // so that switching the sound on lets it be heard at once.
  void Play(float SoundVolume);
  void Stop();
  void Dispose();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::audio::AudioSystem* Audio() const;
  void CountPlay();

  engine::audio::SourceHandle audio_;
  engine::audio::ClipHandle clip_;
  bool isPause_ = false;
  SoundType sound_ = SoundType::Music;
};

// The effect pool restarts it when it hands its effect out and stops it when it
// takes the effect back.
class SoundPlayer : public engine::Component, public PooledEffectPart {
 public:
  std::vector<std::string> SoundNames;
  float Rate = 0;
  bool Is3DSound = true;
  bool IsLoopSound = false;
  float LifeTime = 0;
  bool IsSolo = false;

  float m_UpdateLifeTime = 0;
  bool m_bRecycle = false;
  int CurrentSoundIndex = 0;
  bool bPlayed = false;

  static void Describe(engine::Fields<SoundPlayer>& f);

  const std::vector<engine::Ref<SoundData>>& Sounds() const { return Sounds_; }
  void PlaySound();
  void SoundStop();
  void ResetPlayer();
  void OnEffectEnable(bool bEnable) override;

  void OnCreate() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void OnPlay();

  std::vector<engine::Ref<SoundData>> Sounds_;
};

class PlaySoundEvent : public engine::Component {
 public:
  struct SoundInfo {
    std::string name;
    std::vector<engine::Ref<SoundData>> datas;
    static void Describe(engine::Fields<SoundInfo>& f);
  };
  std::vector<SoundInfo> SoundInfos;
  std::map<std::string, std::vector<engine::Ref<SoundData>>> Sounds;

  static void Describe(engine::Fields<PlaySoundEvent>& f);
  void PlaySound(const std::string& clipName);
  void PlaySoundStop(const std::string& clipName);

  void OnStart() override;

 private:
  // The animation events' way in: the argument is the sound name.
  void PlaySoundByEvent(const engine::Value& clipName);
  void PlaySoundStopByEvent(const engine::Value& clipName);
};

class CheckObjectInRange : public engine::Component {
 public:
  struct SoundInfo {
    int Count = 0;
    std::string SoundName;
    static void Describe(engine::Fields<SoundInfo>& f);
  };
  struct stCheckObjectInfo {
    std::string ObjectEnemyIds;
    float range = 0;
    std::string CurrentSoundName;
    std::vector<SoundInfo> SoundInfos;
    static void Describe(engine::Fields<stCheckObjectInfo>& f);
  };
  std::vector<stCheckObjectInfo> CheckObjectInfos;
  float CheckTime = 0.5f;
  float time = 0;

  static void Describe(engine::Fields<CheckObjectInRange>& f);
  // One check of every entry, as the frame step makes it every CheckTime seconds.
  void Check();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
};
