/*
 * Feeds short text descriptions to the synthesiser and measures what comes back, since the exact
 * waveform is not fixed here. Pitch is read with a DFT, loudness as RMS over a stretch of samples,
 * and timing as the first sample over a threshold. Valid texts go through one helper that reports
 * the parser's message on failure; malformed ones go to RenderSound directly, so that the message
 * and the untouched output can be checked. Each test builds its own clips and shares nothing, so
 * order does not matter.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/audio/listening.h"

namespace engine::audio {
namespace {

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. After a
// failure the caller therefore still goes on, with whatever the clip holds.
SynthClip Render(std::string_view text) {
  SynthClip clip;
  std::string error;
  EXPECT_TRUE(RenderSound("test.sound", text, clip, &error)) << error;
  return clip;
}

// Covers samples from `from` up to but not including `to`, which must be the larger. The divisor
// is the whole width asked for, so a window that runs off the end counts the lacking samples as
// silence: 100 samples left in a window of 441 are still averaged over 441.
double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) sum += s[i] * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The first sample at or past `from` louder than `threshold`.
size_t Onset(const std::vector<float>& s, size_t from, float threshold) {
  for (size_t i = from; i < s.size(); ++i)
    if (std::abs(s[i]) > threshold) return i;
  // The size stands for "nothing found", which lets a test assert silence up to the end of the
  // clip.
  return s.size();
}

TEST(Synth, OscillatorsPlayTheirPitch) {
  struct Case {
    const char* wave;
    const char* pitch;
    double hz;
  };
  // The expected values follow equal temperament from A4 = 440: E5 is 7 semitones up, 440 *
  // 2^(7/12) = 659.26, and C4 is 9 down, 261.63. The plain number and the note name are two ways
  // to ask for the same pitch.
  const Case cases[] = {{"sine", "440", 440}, {"square", "A4", 440}, {"saw", "E5", 659.26}, {"triangle", "C4", 261.63}};
  for (const Case& c : cases) {
    const std::string text =
        std::string("voice\n  wave ") + c.wave + "\n  pitch " + c.pitch + "\n  envelope 0.01 0 1 0.01\n  length 0.25\n";
    const SynthClip clip = Render(text);
    // The search moves in 1 Hz steps, so 659.26 can at best be found as 659; the tolerance of 2
    // covers that. Overtones do not win: those of the square and saw lie above 1000 Hz, and the
    // triangle's third, near 785 Hz, has a ninth of the fundamental's amplitude.
    EXPECT_NEAR(PeakFrequency(clip.samples, clip.rate, 200, 1000), c.hz, 2.0) << c.wave;
  }
}

TEST(Synth, PitchSlidesAndFiltersShapeTheSound) {
  // A slide from 300 to 900 Hz over 0.3 s, then held: the start sits low, the end high.
  const SynthClip slide = Render("voice\n  pitch 300 to 900 over 0.3\n  length 0.5\n  envelope 0.001 0 1 0.001\n");
  // The first 2205 samples are 50 ms, a sixth of the slide. In a straight line that would reach
  // 400 Hz and average 350, under the limit of 370.
  const std::vector<float> head(slide.samples.begin(), slide.samples.begin() + 2205);
  // Starts 100 ms before the end, when the slide is long over, and leaves out the last 200 samples
  // to stay clear of the 1 ms release.
  const std::vector<float> tail(slide.samples.end() - 4410, slide.samples.end() - 200);
  EXPECT_LT(PeakFrequency(head, slide.rate, 200, 1000), 370);
  EXPECT_NEAR(PeakFrequency(tail, slide.rate, 200, 1000), 900, 2);

  // A lowpass at 500 Hz takes most of the energy out of white noise; a highpass at 500 Hz little.
  // (Quiet enough that none is scaled down to the ceiling.)
  const SynthClip open = Render("voice\n  wave noise\n  gain 0.3\n  length 0.3\n");
  const SynthClip low = Render("voice\n  wave noise\n  gain 0.3\n  filter lowpass 500\n  length 0.3\n");
  const SynthClip high = Render("voice\n  wave noise\n  gain 0.3\n  filter highpass 500\n  length 0.3\n");
  // Noise is seeded by the text, so these three clips hold different noise and only their levels
  // can be compared. An ideal 500 Hz lowpass keeps 500/22050 of the energy, about 0.15 of the RMS;
  // the bound of 0.3 leaves room for a gentler slope.
  const double full = Rms(open.samples, 0, open.samples.size());
  EXPECT_LT(Rms(low.samples, 0, low.samples.size()), 0.3 * full);
  EXPECT_GT(Rms(high.samples, 0, high.samples.size()), 0.8 * full);
}

TEST(Synth, EnvelopeRampsHoldsAndReleases) {
  // Attack 0.1 s, no decay, sustain 1, held 0.2 s, released over 0.1 s.
  const SynthClip clip = Render("voice\n  pitch 1000\n  envelope 0.1 0 1 0.1\n  length 0.2\n");
  // Ten whole cycles of the 1000 Hz tone, so the reading hardly depends on where in a cycle the
  // window begins.
  const size_t window = 441;  // 10 ms
  auto level = [&](double seconds) {
    const size_t at = static_cast<size_t>(seconds * kSynthRate);
    return Rms(clip.samples, at, at + window);
  };
  // The length includes the attack but not the release: 0.2 s held plus 0.1 s released.
  EXPECT_NEAR(static_cast<double>(clip.samples.size()) / kSynthRate, 0.3, 0.001);
  EXPECT_LT(level(0.0), level(0.03));
  EXPECT_LT(level(0.03), level(0.06));
  // The window runs from 0.045 to 0.055 s, so its centre is the middle of the attack. The level at
  // 0.15 s is the sustain.
  EXPECT_NEAR(level(0.045) / level(0.15), 0.5, 0.05);  // half way up the attack
  // The window is centred on 0.255 s, 55% of the way through the release, hence 0.45 and not 0.5.
  EXPECT_NEAR(level(0.25) / level(0.15), 0.45, 0.06);  // half way down the release
  EXPECT_LT(std::abs(clip.samples.back()), 0.01f);
}

TEST(Synth, PatternNotesStartOnTheirSteps) {
  // 120 beats a minute, 4 steps a beat: a step is 0.125 s, 5512.5 samples.
  const SynthClip clip = Render(R"(tempo 120
steps 4
instrument beep
  voice
    pitch 1000
    envelope 0.0005 0.03 0 0.003
pattern p
  beep x . . x . - . .
  beep . . . . . x - .
order p p
)");
  // Two rounds of an 8-step pattern. A dash starts no note, so the two rows together give onsets
  // at steps 0, 3 and 5, and again at 8, 11 and 13.
  EXPECT_EQ(clip.samples.size(), static_cast<size_t>(16 * 5512.5));
  const double step = 5512.5;
  size_t from = 0;
  for (const int s : {0, 3, 5, 8, 11, 13}) {
    const size_t expected = static_cast<size_t>(std::llround(s * step));
    const size_t onset = Onset(clip.samples, from, 0.001f);
    EXPECT_NEAR(static_cast<double>(onset), static_cast<double>(expected), 4) << "step " << s;
    // Each beep has decayed to nothing after about 0.03 s, some 1350 samples, so skipping 2000
    // passes the old note and still lands well before the next one.
    from = expected + 2000;
  }
  EXPECT_EQ(Onset(clip.samples, static_cast<size_t>(13 * step) + 2000, 0.001f), clip.samples.size());
}

TEST(Synth, LoopingMusicFoldsItsTailOntoTheStart) {
  const char* music = R"(tempo 120
LOOP
instrument pad
  voice
    wave sine
    envelope 0.01 0 1 0.4
pattern p
  pad . . . C4
order p
)";
  std::string looped = music, plain = music;
  // The placeholder line is swapped for a setting in both texts, so they differ only in whether
  // the music loops.
  looped.replace(looped.find("LOOP"), 4, "loop");
  plain.replace(plain.find("LOOP"), 4, "gain 1");
  const SynthClip a = Render(looped), b = Render(plain);
  EXPECT_TRUE(a.seamless);
  // Four steps make 0.5 s. The note starts at 0.375 s, is held for one step and releases for 0.4
  // s, so its tail reaches 0.9 s and has to be folded back.
  EXPECT_EQ(a.samples.size(), static_cast<size_t>(4 * 5512.5));
  EXPECT_GT(b.samples.size(), a.samples.size());  // the release runs past the end
  EXPECT_GT(Rms(a.samples, 0, 441), 0.1);         // and here wraps onto the start
  // Exactly zero, because the first three steps are rests and nothing is folded in.
  EXPECT_EQ(Rms(b.samples, 0, 441), 0.0);
}

TEST(Synth, RenderIsDeterministicAndSeededByTheText) {
  const char* text = "voice\n  wave noise\n  length 0.1\necho 0.02 0.5\n";
  const SynthClip a = Render(text), b = Render(text);
  EXPECT_EQ(a.samples, b.samples);
  // The added comment line changes no setting, only the text, and that alone gives other noise.
  const SynthClip c = Render("# another file\nvoice\n  wave noise\n  length 0.1\necho 0.02 0.5\n");
  EXPECT_NE(a.samples, c.samples);
  float peak = 0;
  // Looping directly over the member keeps the temporary clip alive for the whole loop.
  for (const float s : Render("voice\n  wave square\n  gain 10\n  length 0.1\n").samples)
    peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, kSynthPeakCeiling);
}

TEST(Synth, MalformedDescriptionsNameFileLineAndField) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"voice\n  wave sine\n  pich 440\n", "bad.sound:3: pich: unknown voice field"},
      {"voice\n  wave organ\n", "bad.sound:2: wave: expected sine"},
      {"voice\n  pitch fast\n", "bad.sound:2: pitch: expected a note like A4 or a frequency"},
      {"voice\n  pitch 440 to\n", "bad.sound:2: pitch: expected FROM [to TO [over SECONDS]]"},
      {"voice\n  envelope 0.1 0.1 2 0.1\n", "bad.sound:2: envelope: 2 is outside 0 to 1"},
      {"voice\n  envelope 0.1 0.1\n", "bad.sound:2: envelope: expected ATTACK DECAY SUSTAIN RELEASE"},
      {"voice\n  filter bandpass 100\n", "bad.sound:2: filter: expected lowpass or highpass"},
      {"voice\n  length 100\n", "bad.sound:2: length: 100 is outside"},
      {"voice\n  gain 1\necho 0.1 1.5\n", "bad.sound:3: echo: 1.5 is outside"},
      {"gain 1\n", "bad.sound:1: voice: a sound needs at least one voice"},
      {"", "bad.sound:1: voice: the description is empty"},
      {"voice\n    wave sine\n  gain 1\n", "bad.sound:3: indent matches no outer line"},
      {"tempo 120\ninstrument a\n  voice\n    wave sine\npattern p\n  a C4 . H4\norder p\n",
       "bad.sound:6: a: step 3: expected a note like C#3"},
      {"tempo 120\ninstrument a\n  voice\n    wave sine\npattern p\n  a C4 .\n  a C4 . .\norder p\n",
       "bad.sound:7: a: 3 steps, but pattern 'p' has 2"},
      {"tempo 120\ninstrument a\n  voice\n    wave sine\npattern p\n  b C4\norder p\n",
       "bad.sound:6: b: no instrument of that name"},
      {"tempo 120\ninstrument a\n  voice\n    wave sine\npattern p\n  a C4\norder p q\n",
       "bad.sound:7: order: no pattern named 'q'"},
      {"tempo 120\ninstrument a\n  voice\n    wave sine\npattern p\n  a C4\n", "bad.sound:1: order: music needs"},
      {"tempo 120\nvoice\n  wave sine\n", "bad.sound:1: voice: music plays instruments"},
      {"instrument a\n  voice\n    wave sine\n", "bad.sound:1: tempo: music needs a tempo"},
      {"tempo 120\ninstrument a\n  gain 1\n", "bad.sound:2: instrument: 'a' has no voice"},
      {"tempo 120\npattern\n  a C4\n", "bad.sound:2: pattern: expected one name"},
      {"tempo 1\ninstrument a\n  voice\n    wave sine\npattern p\n  a C4 - - - - - - - - - - - - - - - - - -\n"
       "order p p p p p p p p p p\n",
       "bad.sound:1: order: "},
  };
  for (const Case& c : cases) {
    SynthClip clip;
    // One sample put in beforehand shows whether a failed render writes to its output.
    clip.samples = {0.5f};
    std::string error;
    EXPECT_FALSE(RenderSound("bad.sound", c.text, clip, &error)) << c.text;
    // Searching backwards from position 0 is a prefix test, so a case may leave out the end of a
    // message, such as the allowed limits.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nwanted: " << c.error;
    EXPECT_EQ(clip.samples.size(), 1u) << "output was touched";
  }
}

TEST(Synth, NoteNames) {
  double hz = 0;
  ASSERT_TRUE(NoteFrequency("A4", hz));
  EXPECT_DOUBLE_EQ(hz, 440);
  ASSERT_TRUE(NoteFrequency("C#5", hz));
  EXPECT_NEAR(hz, 554.37, 0.01);
  ASSERT_TRUE(NoteFrequency("Db5", hz));
  EXPECT_NEAR(hz, 554.37, 0.01);
  ASSERT_TRUE(NoteFrequency("A0", hz));
  EXPECT_DOUBLE_EQ(hz, 27.5);
  // A name is one capital letter, an optional accidental and a single octave digit; each entry
  // breaks one of these rules.
  for (const char* bad : {"H4", "A", "a4", "A#", "A10", "4", ""}) EXPECT_FALSE(NoteFrequency(bad, hz)) << bad;
}

}  // namespace
}  // namespace engine::audio
