#pragma once
// Sound in the scene: a source on an object plays a sound asset (a description
// under assets/sounds/, rendered once), heard from the object's place when it is
// spatial; the listener follows its object. Sources ignore the game's time scale
// and stop with their object.
//
//   object Gun
//     component AudioSource
//       clip sounds/machine_gun.sound
//       spatial true
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/scene/component.h"

namespace engine {

class Application;
class World;
class AudioSource;
class AudioListener;

// Keeps the sources' and the listener's places in step with their objects.
class AudioScene {
 public:
  explicit AudioScene(Application& app);
  ~AudioScene();
  audio::AudioSystem& system() { return system_; }

 private:
  friend class AudioSource;
  friend class AudioListener;
  void Follow();
  World& world_;
  audio::AudioSystem& system_;
  std::vector<AudioSource*> spatial_;
  std::vector<AudioListener*> listeners_;
};

class AudioSource : public Component {
 public:
  static void Describe(Fields<AudioSource>& f);
  std::string clip;  // a sound asset path; empty plays nothing
  float volume = 1;
  bool loop = false;
  bool mute = false;
  bool playOnEnable = false;
  bool spatial = false;

  void Play();
  void PlayAfter(float seconds);
  void PlayAtClock(double clockTime);
  // A sound on top of what the source plays, with its place, volume and mute.
  void PlayOneShot(const std::string& sound, float volumeScale = 1);
  void Pause();
  void Resume();
  void Stop();
  bool isPlaying() const;
  float time() const;
  float clipLength() const;
  // Takes new volume, loop, mute and spatial values (after the fields changed).
  void Apply();
  // Changes the clip (stopping what played).
  void SetClip(const std::string& sound);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioScene;
  AudioScene* Scene() const;
  audio::AudioSystem* System() const;
  audio::ClipHandle Load(const std::string& sound) const;
  audio::SourceHandle source_;
  std::string loadedClip_;
};

class AudioListener : public Component {
 public:
  static void Describe(Fields<AudioListener>& f) { f.Base<Component>(); }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
