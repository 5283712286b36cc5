/*
 * Drives OpenAL: opens a sound device or an in-memory loopback, uploads mono clips as buffers and
 * lends out OpenAL sources as reusable voices. The two factories return an object only when Init
 * has succeeded, so the other methods can count on a context being there. OpenAL calls act on
 * whichever context is current, so methods go through Use before touching buffers, voices or the
 * listener. The number 0 stands for no voice or no buffer, and methods handed one return without
 * doing anything.
 */
#include "engine/audio/openal_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

// Asked of the context as its number of mono sources. AcquireVoice keeps no count against it; it
// makes sources until OpenAL refuses.
constexpr ALCint kVoices = 256;
// Inverse-distance falloff: full volume within this many metres, half at twice it.
constexpr float kFullVolumeDistance = 3.0f;
// The falloff stops here instead of reaching zero: the clamped inverse model gives 3 / (3 + (500 -
// 3)) = 0.006 at 500 metres and the same beyond.
constexpr float kSilentDistance = 500.0f;

// The game is left-handed (Z forward, X right); OpenAL is right-handed and
// looks down -Z. Flipping Z keeps X on the right ear.
ALfloat ToAlZ(float z) { return -z; }

}  // namespace

// Keeps the OpenAL types out of the header. renderSamples is set only for loopback, and Render
// tests it to tell the two outputs apart.
struct OpenAlMixer::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

OpenAlMixer::OpenAlMixer() : al_(std::make_unique<Handles>()) {}

std::unique_ptr<OpenAlMixer> OpenAlMixer::OpenDevice(const std::string& name, std::string* why) {
  std::unique_ptr<OpenAlMixer> mixer(new OpenAlMixer());
  // On failure the unique_ptr destroys the half-opened mixer, and the destructor closes whatever
  // Init had already opened.
  if (!mixer->Init(false, name, 0, why)) return nullptr;
  return mixer;
}

std::unique_ptr<OpenAlMixer> OpenAlMixer::OpenLoopback(int rate, std::string* why) {
  std::unique_ptr<OpenAlMixer> mixer(new OpenAlMixer());
  if (!mixer->Init(true, "", rate, why)) return nullptr;
  return mixer;
}

// The order is fixed: device, then context, then making it current, then the al calls, which need
// a current context. `why` must not be null, since failures write through it unchecked.
bool OpenAlMixer::Init(bool loopback, const std::string& name, int rate, std::string* why) {
  std::vector<ALCint> attributes;
  if (loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      *why = "OpenAL has no loopback device";
      return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    al_->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !al_->renderSamples) {
      *why = "OpenAL has no loopback device";
      return false;
    }
    al_->device = open(nullptr);
    // Render hands its float pointer straight to OpenAL, so this format has to stay stereo float.
    attributes = {ALC_FORMAT_CHANNELS_SOFT,
                  ALC_STEREO_SOFT,
                  ALC_FORMAT_TYPE_SOFT,
                  ALC_FLOAT_SOFT,
                  ALC_FREQUENCY,
                  rate,
                  ALC_HRTF_SOFT,
                  ALC_FALSE};
  } else {
    al_->device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
  }
  if (!al_->device) {
    *why = name.empty() ? "no sound device" : "no sound device named '" + name + "'";
    return false;
  }
  // The limiter keeps a crowd of loud sounds within full scale instead of clipping.
  const ALCint common[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, ALC_MONO_SOURCES, kVoices, ALC_STEREO_SOURCES, 0, 0};
  // The final 0 in `common` ends the attribute list, so nothing may be appended after it.
  attributes.insert(attributes.end(), std::begin(common), std::end(common));
  al_->context = alcCreateContext(al_->device, attributes.data());
  if (!al_->context) {
    *why = "the sound device refused a context";
    return false;
  }
  Use();
  // The device may run at another rate than the one asked for, so the real one is read back.
  alcGetIntegerv(al_->device, ALC_FREQUENCY, 1, &rate_);
  if (rate_ <= 0) rate_ = loopback ? rate : 48000;
  floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32");
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Forward, then up. Forward is -Z here because ToAlZ turns the game's +Z into it.
  const ALfloat orientation[] = {0, 0, -1, 0, 1, 0};
  alListenerfv(AL_ORIENTATION, orientation);
  // Drops any error left by the setup, so that the first check in CreateBuffer sees only its own.
  alGetError();
  return true;
}

OpenAlMixer::~OpenAlMixer() {
  if (al_->context) {
    Use();
    // allVoices_ holds voices both free and in use. They go while their context still exists; the
    // context is then released and destroyed before the device closes.
    for (const uint32_t voice : allVoices_) {
      const ALuint id = voice;
      alSourceStop(id);
      alSourcei(id, AL_BUFFER, 0);
      alDeleteSources(1, &id);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(al_->context);
  }
  if (al_->device) alcCloseDevice(al_->device);
}

// OpenAL's current context is process-wide; another AudioSystem may have taken it.
void OpenAlMixer::Use() {
  if (alcGetCurrentContext() != al_->context) alcMakeContextCurrent(al_->context);
}

// Uploads the samples as floats where OpenAL takes them, otherwise as 16-bit integers. Returns 0
// on failure, which StartVoice and DeleteBuffer ignore.
uint32_t OpenAlMixer::CreateBuffer(const std::vector<float>& samples, int rate) {
  Use();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  if (floatBuffers_) {
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(float)),
                 rate);
  } else {
    // Clamping first keeps a sample beyond full scale from wrapping round in 16 bits: 1.0 becomes
    // 32767, 0.5 becomes 16384 and 1.2 also 32767.
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
  }
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

// OpenAL refuses to delete a buffer still attached to a source, so voices playing it must go
// through ReleaseVoice first.
void OpenAlMixer::DeleteBuffer(uint32_t buffer) {
  if (!buffer) return;
  Use();
  const ALuint id = buffer;
  alDeleteBuffers(1, &id);
  alGetError();
}

// A reused voice still has the gain and placement of its last user; StartVoice sets only buffer,
// loop and offset.
uint32_t OpenAlMixer::AcquireVoice() {
  Use();
  if (!freeVoices_.empty()) {
    const uint32_t voice = freeVoices_.back();
    freeVoices_.pop_back();
    return voice;
  }
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Set once per source, as these stay with it through every reuse.
  alSourcef(id, AL_REFERENCE_DISTANCE, kFullVolumeDistance);
  alSourcef(id, AL_MAX_DISTANCE, kSilentDistance);
  allVoices_.push_back(id);
  return id;
}

// Detaching the buffer lets the clip be freed while the voice waits in the pool. Release a voice
// once only: a second release would list it twice and lend it to two users.
void OpenAlMixer::ReleaseVoice(uint32_t voice) {
  if (!voice) return;
  Use();
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, 0);
  alGetError();
  freeVoices_.push_back(voice);
}

void OpenAlMixer::StartVoice(uint32_t voice, uint32_t buffer, bool loop, double offsetSeconds) {
  if (!voice || !buffer) return;
  Use();
  // A source that is playing or paused rejects a new buffer, so it is stopped first.
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  if (offsetSeconds > 0) alSourcef(voice, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
  alSourcePlay(voice);
  alGetError();
}

void OpenAlMixer::SetLoop(uint32_t voice, bool loop) {
  if (!voice) return;
  Use();
  alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlMixer::SetGain(uint32_t voice, float gain) {
  if (!voice) return;
  Use();
  alSourcef(voice, AL_GAIN, gain);
}

void OpenAlMixer::SetPlacement(uint32_t voice, bool spatial, Vec3 position) {
  if (!voice) return;
  Use();
  // A 2D voice sits at the origin relative to the listener, so it has no distance or direction and
  // stays put when the listener moves.
  alSourcei(voice, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  if (spatial) {
    alSource3f(voice, AL_POSITION, position.x, position.y, ToAlZ(position.z));
  } else {
    alSource3f(voice, AL_POSITION, 0, 0, 0);
  }
}

void OpenAlMixer::SetOffset(uint32_t voice, double seconds) {
  if (!voice) return;
  Use();
  alSourcef(voice, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
  alGetError();
}

void OpenAlMixer::PauseVoice(uint32_t voice) {
  if (!voice) return;
  Use();
  alSourcePause(voice);
}

void OpenAlMixer::ResumeVoice(uint32_t voice) {
  if (!voice) return;
  Use();
  ALint state = 0;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  // Playing a source that already plays would restart it, and one that has stopped should not
  // begin again, so only a paused one is continued.
  if (state == AL_PAUSED) alSourcePlay(voice);
}

void OpenAlMixer::SetListenerPosition(Vec3 position) {
  Use();
  // Z must be flipped just as in SetPlacement, or sources would be heard from the wrong place.
  alListener3f(AL_POSITION, position.x, position.y, ToAlZ(position.z));
}

void OpenAlMixer::SetMasterGain(float gain) {
  Use();
  alListenerf(AL_GAIN, gain);
}

// `out` needs room for 2 * frames floats. With a device output it is left untouched.
void OpenAlMixer::Render(float* out, int frames) {
  if (!al_->renderSamples || frames <= 0) return;
  Use();
  al_->renderSamples(al_->device, out, frames);
}

}  // namespace engine::audio
