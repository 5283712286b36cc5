#pragma once
// Private to engine_audio: the OpenAL device, its context, the buffers of clips
// and a pool of voices (OpenAL sources). AudioSystem decides what sounds when;
// this only does as it is told.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine::audio {

class OpenAlMixer {
 public:
  // Null (with the reason in `why`) when the device or loopback cannot be opened.
  static std::unique_ptr<OpenAlMixer> OpenDevice(const std::string& name, std::string* why);
  static std::unique_ptr<OpenAlMixer> OpenLoopback(int rate, std::string* why);
  ~OpenAlMixer();

  int rate() const { return rate_; }

  uint32_t CreateBuffer(const std::vector<float>& samples, int rate);  // 0 on failure
  void DeleteBuffer(uint32_t buffer);

  uint32_t AcquireVoice();  // 0 when every voice is taken
  void ReleaseVoice(uint32_t voice);
  void StartVoice(uint32_t voice, uint32_t buffer, bool loop, double offsetSeconds);
  void SetLoop(uint32_t voice, bool loop);
  void SetGain(uint32_t voice, float gain);
  void SetPlacement(uint32_t voice, bool spatial, Vec3 position);
  void SetOffset(uint32_t voice, double seconds);
  void PauseVoice(uint32_t voice);
  void ResumeVoice(uint32_t voice);

  void SetListenerPosition(Vec3 position);
  void SetMasterGain(float gain);

  // Loopback only: interleaved stereo floats.
  void Render(float* out, int frames);

 private:
  struct Handles;
  OpenAlMixer();
  bool Init(bool loopback, const std::string& name, int rate, std::string* why);
  void Use();

  std::unique_ptr<Handles> al_;
  int rate_ = 0;
  bool floatBuffers_ = false;
  std::vector<uint32_t> freeVoices_;
  std::vector<uint32_t> allVoices_;
};

}  // namespace engine::audio
