#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/engine/audio/listening.h"
#include "tests/support/test_folder.h"

namespace engine::audio {
namespace {

constexpr int kRate = 48000;
// The mixer glides a gain change over its first update rather than clicking;
// levels are read after it.
constexpr size_t kAfterRamp = 2400;

struct Levels {
  float left = 0, right = 0;
  float Peak() const { return std::max(left, right); }
};

// Peak level of each channel over interleaved stereo frames.
Levels PeakOf(const std::vector<float>& mix, size_t fromFrame = 0) {
  Levels l;
  for (size_t i = fromFrame * 2; i + 1 < mix.size(); i += 2) {
    l.left = std::max(l.left, std::abs(mix[i]));
    l.right = std::max(l.right, std::abs(mix[i + 1]));
  }
  return l;
}

// The first frame louder than a whisper, or the frame count when there is none.
size_t Onset(const std::vector<float>& mix) {
  for (size_t i = 0; i < mix.size(); ++i)
    if (std::abs(mix[i]) > 0.01f) return i / 2;
  return mix.size() / 2;
}

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

class Loopback : public ::testing::Test {
 protected:
  AudioSystem audio{AudioConfig{AudioOutput::Loopback, "", kRate}};

  // A steady level, easy to read off the mix.
  ClipHandle Level(float value, double seconds) {
    return audio.CreateClip(std::vector<float>(static_cast<size_t>(Frames(seconds)), value), kRate);
  }
  SourceHandle Playing(ClipHandle clip) {
    const SourceHandle s = audio.CreateSource();
    audio.SetClip(s, clip);
    audio.Play(s);
    return s;
  }
};

TEST_F(Loopback, APlayingClipIsHeardUntilItEnds) {
  ASSERT_EQ(audio.output(), AudioOutput::Loopback);
  const ClipHandle clip = Level(0.5f, 0.5);
  EXPECT_FLOAT_EQ(audio.ClipLength(clip), 0.5f);
  const SourceHandle s = Playing(clip);
  EXPECT_TRUE(audio.IsPlaying(s));
  const Levels heard = PeakOf(audio.Render(Frames(0.25)), kAfterRamp);
  EXPECT_GT(heard.Peak(), 0.1f);
  EXPECT_NEAR(heard.left, heard.right, 1e-4f);  // a 2D source sits in the middle
  EXPECT_NEAR(audio.Time(s), 0.25f, 1e-4f);
  EXPECT_TRUE(audio.IsPlaying(s));
  const std::vector<float> rest = audio.Render(Frames(0.5));
  EXPECT_FALSE(audio.IsPlaying(s));
  EXPECT_EQ(audio.Time(s), 0.0f);
  EXPECT_LT(PeakOf(rest, Frames(0.26)).Peak(), 1e-4f);

  // Looping goes round and keeps sounding.
  audio.SetLoop(s, true);
  audio.Play(s);
  const Levels looped = PeakOf(audio.Render(Frames(1.2)), Frames(1.1));
  EXPECT_GT(looped.Peak(), 0.1f);
  EXPECT_TRUE(audio.IsPlaying(s));
  EXPECT_NEAR(audio.Time(s), 0.2f, 1e-3f);
}

TEST_F(Loopback, ASynthesisedToneIsHeardAtItsPitch) {
  std::string error;
  const ClipHandle tone = audio.LoadSoundText("tone.sound", "voice\n  pitch A4\n  length 0.5\n", &error);
  ASSERT_TRUE(tone) << error;
  Playing(tone);
  const std::vector<float> mix = audio.Render(Frames(0.2));
  std::vector<float> left;
  for (size_t i = kAfterRamp; i < mix.size() / 2; ++i) left.push_back(mix[i * 2]);
  EXPECT_NEAR(PeakFrequency(left, kRate, 400, 480), 440, 3);
  EXPECT_GT(PeakOf(mix, kAfterRamp).Peak(), 0.2f);
}

TEST_F(Loopback, MutePauseAndVolume) {
  const ClipHandle clip = Level(0.5f, 2);
  const SourceHandle s = Playing(clip);
  const float full = PeakOf(audio.Render(Frames(0.1)), kAfterRamp).Peak();

  // Muted: silent, but the clip goes on.
  audio.SetMute(s, true);
  EXPECT_LT(PeakOf(audio.Render(Frames(0.2)), kAfterRamp).Peak(), 1e-4f);
  EXPECT_NEAR(audio.Time(s), 0.3f, 1e-4f);
  EXPECT_TRUE(audio.IsPlaying(s));
  audio.SetMute(s, false);

  // Paused: silent, and the clip stands still, then goes on from there.
  audio.Pause(s);
  EXPECT_LT(PeakOf(audio.Render(Frames(0.2)), kAfterRamp).Peak(), 1e-4f);
  EXPECT_NEAR(audio.Time(s), 0.3f, 1e-4f);
  EXPECT_TRUE(audio.IsPlaying(s));
  audio.Resume(s);
  EXPECT_NEAR(PeakOf(audio.Render(Frames(0.1)), kAfterRamp).Peak(), full, 1e-3f);
  EXPECT_NEAR(audio.Time(s), 0.4f, 1e-4f);

  // Half the volume, half the level; Stop ends it and rewinds.
  audio.SetVolume(s, 0.5f);
  EXPECT_NEAR(PeakOf(audio.Render(Frames(0.1)), kAfterRamp).Peak(), full / 2, 1e-3f);
  audio.Stop(s);
  EXPECT_FALSE(audio.IsPlaying(s));
  EXPECT_LT(PeakOf(audio.Render(Frames(0.1)), kAfterRamp).Peak(), 1e-4f);
}

TEST_F(Loopback, DelayedAndScheduledStartsBeginOnTheirFrame) {
  const ClipHandle clip = Level(0.5f, 0.05);
  // What a start right now takes to reach the output (the limiter looks ahead).
  const SourceHandle now = Playing(clip);
  const size_t latency = Onset(audio.Render(Frames(0.1)));
  audio.Stop(now);
  audio.Render(Frames(0.1));

  const SourceHandle s = audio.CreateSource();
  audio.SetClip(s, clip);
  const double start = audio.Clock() + 0.1234;
  audio.PlayAtClock(s, start);
  EXPECT_TRUE(audio.IsPlaying(s));
  EXPECT_EQ(audio.Time(s), 0.0f);
  EXPECT_EQ(Onset(audio.Render(Frames(0.3))), static_cast<size_t>(std::ceil(0.1234 * kRate)) + latency);

  audio.PlayAfter(s, 0.05f);
  EXPECT_EQ(Onset(audio.Render(Frames(0.3))), static_cast<size_t>(Frames(0.05)) + latency);

  // A pause holds a pending start back by as long as it lasts.
  audio.PlayAfter(s, 0.05f);
  audio.Pause(s);
  EXPECT_EQ(Onset(audio.Render(Frames(0.2))), static_cast<size_t>(Frames(0.2)));
  audio.Resume(s);
  EXPECT_EQ(Onset(audio.Render(Frames(0.3))), static_cast<size_t>(Frames(0.05)) + latency);

  // A time already past starts at once; Update moves the clock just as Render does.
  audio.Update(0.5);
  EXPECT_NEAR(audio.Clock(), 0.1 + 0.1 + 0.3 * 3 + 0.2 + 0.5, 1e-6);
  audio.PlayAtClock(s, 0);
  EXPECT_EQ(Onset(audio.Render(Frames(0.1))), latency);
}

TEST_F(Loopback, OneShotsPlayOnTopAndStopWithTheirSource) {
  const ClipHandle loop = Level(0.2f, 1);
  const ClipHandle shot = Level(0.2f, 0.1);
  const SourceHandle s = audio.CreateSource();
  audio.SetClip(s, loop);
  audio.SetLoop(s, true);
  audio.Play(s);
  const float alone = PeakOf(audio.Render(Frames(0.05)), kAfterRamp).Peak();
  audio.PlayOneShot(s, shot);
  audio.PlayOneShot(s, shot, 0.5f);
  EXPECT_NEAR(PeakOf(audio.Render(Frames(0.05)), kAfterRamp).Peak(), alone * 2.5f, 2e-3f);
  audio.Render(Frames(0.1));  // the shots end on their own
  EXPECT_NEAR(PeakOf(audio.Render(Frames(0.05)), kAfterRamp).Peak(), alone, 1e-3f);

  // With no clip of its own a source is playing while a shot sounds.
  audio.Stop(s);
  audio.SetClip(s, {});
  audio.PlayOneShot(s, shot);
  EXPECT_TRUE(audio.IsPlaying(s));
  audio.Render(Frames(0.05));
  audio.Stop(s);
  EXPECT_FALSE(audio.IsPlaying(s));
  EXPECT_LT(PeakOf(audio.Render(Frames(0.05)), kAfterRamp).Peak(), 1e-4f);
}

TEST_F(Loopback, SpatialSourcesPanAndFadeWithDistance) {
  const ClipHandle clip = Level(0.5f, 5);
  const SourceHandle s = Playing(clip);
  audio.SetSpatial(s, true);
  audio.SetPosition(s, {10, 0, 0});  // to the right of a listener facing +Z
  const Levels far = PeakOf(audio.Render(Frames(0.1)), 2000);
  EXPECT_GT(far.right, far.left * 2);
  audio.SetListenerPosition({7, 0, -1});  // closer, the sound now ahead and to the right
  const Levels near = PeakOf(audio.Render(Frames(0.1)), 2000);
  EXPECT_GT(near.right, far.right * 1.5f);
  EXPECT_GT(near.right, near.left);

  // A free-standing sound at a point plays and then frees itself.
  const SourceHandle point = audio.PlayAtPosition(Level(0.5f, 0.1), {7, 0, 5}, 1);
  EXPECT_TRUE(audio.IsPlaying(point));
  audio.Render(Frames(0.2));
  EXPECT_FALSE(audio.IsValid(point));
}

TEST_F(Loopback, ACrowdOfLoudSoundsNeverClips) {
  std::vector<float> square(static_cast<size_t>(kRate));
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 55) % 2 ? 1.0f : -1.0f;
  const ClipHandle loud = audio.CreateClip(square, kRate);
  std::vector<SourceHandle> crowd;
  for (int i = 0; i < 96; ++i) {
    crowd.push_back(audio.CreateSource());
    audio.SetClip(crowd.back(), loud);
    audio.SetSpatial(crowd.back(), i % 2 == 0);
    audio.SetPosition(crowd.back(), {static_cast<float>(i % 5) - 2, 0, 1});
    audio.PlayAfter(crowd.back(), 0.01f * static_cast<float>(i % 7));
  }
  const Levels crowdPeak = PeakOf(audio.Render(Frames(1.2)));
  EXPECT_LE(crowdPeak.Peak(), 1.0f + 1e-5f);  // full scale, to float rounding
  EXPECT_GT(crowdPeak.Peak(), 0.5f);          // and it is loud, not silenced
}

TEST(AudioSystem, TwoSystemsInOneProcessHearOnlyTheirOwnSounds) {
  AudioSystem first(AudioConfig{AudioOutput::Loopback, "", kRate});
  AudioSystem second(AudioConfig{AudioOutput::Loopback, "", kRate});
  const SourceHandle s = first.CreateSource();
  first.SetClip(s, first.CreateClip(std::vector<float>(kRate, 0.5f), kRate));
  second.CreateClip(std::vector<float>(kRate, 0.5f), kRate);
  first.Play(s);
  second.SetMasterGain(1);
  EXPECT_EQ(PeakOf(second.Render(Frames(0.1))).Peak(), 0.0f);
  EXPECT_GT(PeakOf(first.Render(Frames(0.1)), kAfterRamp).Peak(), 0.1f);
}

TEST(AudioSystem, WithNoDeviceEverythingWorksSilently) {
  AudioSystem audio(AudioConfig{AudioOutput::Device, "no such sound device"});
  EXPECT_EQ(audio.output(), AudioOutput::Silent);
  std::string error;
  const ClipHandle clip = audio.LoadSoundText("beep.sound", "voice\n  pitch 880\n  length 0.48\n", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_NEAR(audio.ClipLength(clip), 0.5, 1e-3);
  const SourceHandle s = audio.CreateSource();
  audio.SetClip(s, clip);
  audio.SetMute(s, true);
  audio.PlayAfter(s, 0.1f);
  audio.Update(0.1);
  EXPECT_TRUE(audio.IsPlaying(s));
  audio.Update(0.2);
  EXPECT_NEAR(audio.Time(s), 0.2f, 1e-5f);
  audio.Pause(s);
  audio.Update(1);
  EXPECT_TRUE(audio.IsPlaying(s));
  EXPECT_NEAR(audio.Time(s), 0.2f, 1e-5f);
  audio.Resume(s);
  audio.PlayOneShot(s, clip);
  audio.Update(0.29);
  EXPECT_TRUE(audio.IsPlaying(s));
  audio.Update(0.25);
  EXPECT_FALSE(audio.IsPlaying(s));  // the clip and the shot have both run their length
  const std::vector<float> mix = audio.Render(480);
  EXPECT_EQ(mix.size(), 960u);
  EXPECT_EQ(PeakOf(mix).Peak(), 0.0f);
  EXPECT_NEAR(audio.Clock(), 1.85, 1e-9);
}

TEST(AudioSystem, StaleHandlesAreHarmless) {
  AudioSystem audio(AudioConfig{AudioOutput::Silent});
  const ClipHandle clip = audio.CreateClip(std::vector<float>(4800, 0.1f), kRate);
  const SourceHandle s = audio.CreateSource();
  audio.SetClip(s, clip);
  audio.SetVolume(s, 0.3f);
  audio.Play(s);
  audio.DestroySource(s);
  EXPECT_FALSE(audio.IsValid(s));
  audio.Play(s);
  audio.SetVolume(s, 1);
  EXPECT_FALSE(audio.IsPlaying(s));
  EXPECT_EQ(audio.Volume(s), 0.0f);

  // The slot comes back with a new generation; the old handle still reaches nothing.
  const SourceHandle again = audio.CreateSource();
  EXPECT_EQ(again.slot, s.slot);
  EXPECT_NE(again, s);
  EXPECT_EQ(audio.Volume(again), 1.0f);
  audio.DestroySource(s);
  EXPECT_TRUE(audio.IsValid(again));

  // Releasing a clip stops what plays it and empties the sources that held it.
  audio.SetClip(again, clip);
  audio.Play(again);
  audio.ReleaseClip(clip);
  EXPECT_FALSE(audio.IsPlaying(again));
  EXPECT_FALSE(audio.Clip(again));
  EXPECT_EQ(audio.ClipLength(clip), 0.0f);
  EXPECT_TRUE(audio.ClipSamples(clip).empty());
  audio.PlayOneShot(again, clip);
  EXPECT_FALSE(audio.IsPlaying(again));
  EXPECT_FALSE(audio.PlayAtPosition(clip, {0, 0, 0}));
}

TEST(AudioSystem, SoundsLoadOnceAndReportTheirErrors) {
  AudioSystem audio(AudioConfig{AudioOutput::Silent});
  const TestFolder scratch("torvane_audio_test");
  const std::filesystem::path& folder = scratch.path();
  const std::string good = (folder / "good.sound").string(), bad = (folder / "bad.sound").string();
  std::ofstream(good) << "voice\n  wave noise\n  length 0.1\n";
  std::ofstream(bad) << "voice\n  wave noise\n  length soon\n";

  std::string error;
  const ClipHandle first = audio.LoadSound(good, &error);
  ASSERT_TRUE(first) << error;
  const float* rendered = audio.ClipSamples(first).data();
  std::ofstream(good) << "voice\n  wave sine\n";  // changed on disk: the cache still answers
  const ClipHandle second = audio.LoadSound(good, &error);
  EXPECT_EQ(second, first);
  EXPECT_EQ(audio.ClipSamples(second).data(), rendered);

  EXPECT_FALSE(audio.LoadSound(bad, &error));
  EXPECT_EQ(error, bad + ":3: length: expected a number, got 'soon'");
  EXPECT_FALSE(audio.LoadSound((folder / "missing.sound").string(), &error));
  EXPECT_NE(error.find("missing.sound: cannot read"), std::string::npos);
}

}  // namespace
}  // namespace engine::audio

namespace engine::audio {
namespace {

// A tool hears the mix through the tap: the very frames Render hands back, and
// those that Update mixes and throws away; and each clip as it begins, with the
// gain it begins at.
TEST_F(Loopback, TheTapHearsEveryMixedFrameAndTheWatcherEveryStart) {
  std::vector<float> tapped;
  audio.SetTap([&](std::span<const float> stereo) { tapped.insert(tapped.end(), stereo.begin(), stereo.end()); });
  std::vector<std::pair<std::string, float>> starts;
  audio.WatchStarts([&](std::string_view clip, float gain) { starts.emplace_back(std::string(clip), gain); });

  std::string error;
  const ClipHandle tone = audio.LoadSoundText("tone.sound", "voice\n  pitch A4\n  length 0.3\n", &error);
  ASSERT_TRUE(tone) << error;
  const SourceHandle s = Playing(tone);
  const std::vector<float> rendered = audio.Render(Frames(0.1));
  EXPECT_EQ(tapped, rendered);
  audio.Update(0.1);
  EXPECT_EQ(tapped.size(), rendered.size() + static_cast<size_t>(Frames(0.1)) * 2);
  EXPECT_GT(PeakOf(tapped, Frames(0.15)).Peak(), 0.1f);  // the tone goes on in what Update mixed

  audio.SetMute(s, true);
  audio.PlayOneShot(s, tone, 0.5f);
  audio.SetMute(s, false);
  audio.SetVolume(s, 0.8f);
  audio.PlayOneShot(s, tone, 0.5f);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0].first, "tone.sound");
  EXPECT_FLOAT_EQ(starts[0].second, 1);
  EXPECT_FLOAT_EQ(starts[1].second, 0);  // muted: begun, but not heard
  EXPECT_FLOAT_EQ(starts[2].second, 0.4f);

  // Taken off, the tap hears nothing more.
  audio.SetTap({});
  const size_t before = tapped.size();
  audio.Render(Frames(0.05));
  EXPECT_EQ(tapped.size(), before);
}

}  // namespace
}  // namespace engine::audio
