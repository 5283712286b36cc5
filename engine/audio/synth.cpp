/*
 * Turns a text description of a sound effect or a piece of music into mono samples. RenderSound
 * parses the text, Reader checks it into a Description, and Seconds turns away one that is too
 * long before anything is rendered. RenderEffect or RenderMusic then adds up voices made by
 * RenderVoice, followed by echo, gain and, for loops, folding the tail onto the start. Noise is
 * seeded from the text itself, so the same text gives the same noise. WriteWave stands apart and
 * saves samples to a file.
 */
#include "engine/audio/synth.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <span>

#include "engine/base/text_tree.h"
#include "engine/base/value.h"

namespace engine::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kMiddleC = 261.6255653005986;  // C4, the pitch of "x" and of a voice with none given
constexpr double kMaxHz = 20000;
constexpr double kMinAttackSeconds = 0.0005;  // a level jump at the start clicks
constexpr double kMinReleaseSeconds = 0.003;  // so does one at the end
constexpr double kMaxEffectSeconds = 30;
constexpr double kMaxMusicSeconds = 300;
constexpr double kMaxEnvelopeSeconds = 30;
constexpr double kMaxEchoFeedback = 0.95;
constexpr double kEchoSilence = 0.001;  // an echo tail ends when it has decayed to -60 dB
constexpr double kMaxEchoTailSeconds = 10;
// The filter's coefficients need a tangent, so a gliding cutoff is recomputed once in this many
// samples rather than for each one.
constexpr int kFilterUpdateSamples = 16;
constexpr double kFilterDamping = 1.4142135623730951;  // 1/Q for a flat (Butterworth) response

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass };

// A value that may glide: FROM [to TO [over SECONDS]]. Without "over" it glides
// across the note's held time.
struct Sweep {
  double from = 0;
  double to = 0;
  // Below 0 means no "over" was given. An explicit 0 is different: At then returns `to` from the
  // first sample.
  double over = -1;

  // Both ends must be above zero, which Reader::Frequency sees to, since their ratio goes into
  // pow. From 400 to 100 over 1 second, t = 0.5 gives 400 * 0.25^0.5 = 200, halfway in pitch;
  // after the span it stays at `to`.
  double At(double t, double held) const {
    const double span = over >= 0 ? over : held;
    if (span <= 0) return to;
    if (from == to) return from;
    const double u = std::min(t / span, 1.0);
    return from * std::pow(to / from, u);  // exponential, so it glides evenly in pitch
  }
};

struct VoiceDesc {
  Wave wave = Wave::Sine;
  Sweep pitch{kMiddleC, kMiddleC};
  // Matters only for noise, which is plain noise unless a pitch was given; the other waves use the
  // default pitch.
  bool hasPitch = false;
  FilterType filter = FilterType::None;
  Sweep cutoff;
  // Attack, decay and release are seconds; sustain is a level from 0 to 1.
  double attack = 0.005, decay = 0, sustain = 1, release = 0.02;
  double length = -1;  // held seconds; below 0: attack + decay
  double delay = 0;
  double gain = 1;
};

// A feedback of 0 means no echo.
struct Echo {
  double delay = 0;
  double feedback = 0;
};

// Its gain and echo work on the sum of its notes, not on each note.
struct Instrument {
  std::string name;
  std::vector<VoiceDesc> voices;
  double gain = 1;
  Echo echo;
};

// Times are in steps from the start of the pattern. For A4 the ratio is 440 / 261.63 = 1.68; an
// "x" has 1 and plays the instrument at its own pitch.
struct Note {
  int step = 0;
  int steps = 1;
  double ratio = 1;  // of the instrument's pitch; a note's frequency over C4
};

struct Track {
  std::string instrumentName;
  // Stays -1 until Reader::Read has seen the whole description, because a pattern may come before
  // the instrument it names. `line` is kept for the error when no such instrument turns up.
  int instrument = -1;
  int line = 0;
  std::vector<Note> notes;
};

struct Pattern {
  std::string name;
  int steps = 0;
  std::vector<Track> tracks;
};

// Holds either an effect, made of voices, or music, made of instruments, patterns and an order.
// Reader::Read refuses a mixture of the two.
struct Description {
  std::vector<VoiceDesc> voices;
  double gain = 1;
  Echo echo;
  bool loop = false;
  // 0 marks an effect; a tempo that is given must be at least 1, so IsMusic can test for it.
  double tempo = 0;
  int stepsPerBeat = 4;
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  std::vector<std::vector<int>> order;  // slots of patterns played together
  bool IsMusic() const { return tempo > 0; }
};

// Reads one description, stopping at the first error.
class Reader {
 public:
  // Keeps only a view of the name and the error pointer, so both must outlive the reader.
  Reader(std::string_view file, std::string* error) : file_(file), error_(error) {}

  // Returns false so that callers can report and give up in one statement. The line number comes
  // from `node`.
  bool Fail(const Value& node, std::string_view field, std::string_view why) {
    if (error_) *error_ = fmt::format("{}:{}: {}: {}", file_, node.line, field, why);
    return false;
  }

  // Both limits are allowed values. `out` changes only on success, so a default survives a failed
  // read.
  bool Number(const Value& node, std::string_view field, std::string_view token, double lo, double hi, double& out) {
    double v = 0;
    if (!ParseDouble(token, v)) return Fail(node, field, fmt::format("expected a number, got '{}'", token));
    if (v < lo || v > hi) return Fail(node, field, fmt::format("{} is outside {} to {}", token, lo, hi));
    out = v;
    return true;
  }

  bool OneNumber(const Value& node, std::string_view field, double lo, double hi, double& out) {
    const auto tokens = text_tree::Tokens(node);
    if (tokens.size() != 1) return Fail(node, field, "expected one number");
    return Number(node, field, tokens[0], lo, hi, out);
  }

  // Tries a note name first when `notes` allows it, then a number in Hz. Zero is refused because
  // Sweep::At divides by the starting value.
  bool Frequency(const Value& node, std::string_view field, std::string_view token, bool notes, double& out) {
    if (notes && NoteFrequency(token, out)) return true;
    double v = 0;
    if (!ParseDouble(token, v) || v <= 0 || v > kMaxHz)
      return Fail(node, field,
                  fmt::format("expected {}a frequency in Hz up to {}, got '{}'", notes ? "a note like A4 or " : "",
                              kMaxHz, token));
    out = v;
    return true;
  }

  bool ReadSweep(const Value& node, std::string_view field, std::span<const std::string_view> tokens, bool notes,
                 Sweep& out) {
    // An empty token list fails here too, which covers a filter line with a type but no frequency.
    // "880 to 220 over 0.3" has five tokens and sets all three fields.
    const bool shapeOk = tokens.size() == 1 || (tokens.size() == 3 && tokens[1] == "to") ||
                         (tokens.size() == 5 && tokens[1] == "to" && tokens[3] == "over");
    if (!shapeOk) return Fail(node, field, "expected FROM [to TO [over SECONDS]]");
    Sweep s;
    if (!Frequency(node, field, tokens[0], notes, s.from)) return false;
    s.to = s.from;
    if (tokens.size() >= 3 && !Frequency(node, field, tokens[2], notes, s.to)) return false;
    if (tokens.size() == 5 && !Number(node, field, tokens[4], 0, kMaxEnvelopeSeconds, s.over)) return false;
    out = s;
    return true;
  }

  bool ReadEcho(const Value& node, Echo& out) {
    const auto tokens = text_tree::Tokens(node);
    if (tokens.size() != 2) return Fail(node, "echo", "expected DELAY_SECONDS FEEDBACK");
    Echo e;
    // The lower limit keeps the delay above zero, as ApplyEcho divides by it. The upper limit on
    // feedback, below 1, makes the echo die away.
    if (!Number(node, "echo", tokens[0], 0.001, 2, e.delay)) return false;
    if (!Number(node, "echo", tokens[1], 0, kMaxEchoFeedback, e.feedback)) return false;
    out = e;
    return true;
  }

  bool ReadVoice(const Value& node, VoiceDesc& out) {
    if (!node.IsObject()) return Fail(node, "voice", "expected its fields on the lines below it");
    VoiceDesc v;
    for (const auto& [key, child] : node.members()) {
      const auto tokens = text_tree::Tokens(child);
      // The empty key holds what was written on the voice's own line, which has to be blank.
      if (key.empty()) {
        if (!tokens.empty()) return Fail(child, "voice", "takes no value on its own line");
      } else if (key == "wave") {
        static constexpr std::pair<std::string_view, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                                       {"square", Wave::Square},
                                                                       {"saw", Wave::Saw},
                                                                       {"triangle", Wave::Triangle},
                                                                       {"noise", Wave::Noise}};
        const auto it = std::find_if(std::begin(kWaves), std::end(kWaves),
                                     [&](const auto& w) { return tokens.size() == 1 && tokens[0] == w.first; });
        if (it == std::end(kWaves)) return Fail(child, "wave", "expected sine, square, saw, triangle or noise");
        v.wave = it->second;
      } else if (key == "pitch") {
        if (!ReadSweep(child, "pitch", tokens, true, v.pitch)) return false;
        v.hasPitch = true;
      } else if (key == "filter") {
        if (tokens.empty() || (tokens[0] != "lowpass" && tokens[0] != "highpass"))
          return Fail(child, "filter", "expected lowpass or highpass, then FROM [to TO [over SECONDS]]");
        v.filter = tokens[0] == "lowpass" ? FilterType::Lowpass : FilterType::Highpass;
        // Passes the tokens after the filter type. Note names are not accepted for a cutoff, only
        // Hz.
        if (!ReadSweep(child, "filter", std::span(tokens).subspan(1), false, v.cutoff)) return false;
      } else if (key == "envelope") {
        if (tokens.size() != 4) return Fail(child, "envelope", "expected ATTACK DECAY SUSTAIN RELEASE");
        if (!Number(child, "envelope", tokens[0], 0, kMaxEnvelopeSeconds, v.attack) ||
            !Number(child, "envelope", tokens[1], 0, kMaxEnvelopeSeconds, v.decay) ||
            !Number(child, "envelope", tokens[2], 0, 1, v.sustain) ||
            !Number(child, "envelope", tokens[3], 0, kMaxEnvelopeSeconds, v.release))
          return false;
      } else if (key == "length") {
        if (!OneNumber(child, "length", 0, kMaxEffectSeconds, v.length)) return false;
      } else if (key == "delay") {
        if (!OneNumber(child, "delay", 0, kMaxEffectSeconds, v.delay)) return false;
      } else if (key == "gain") {
        if (!OneNumber(child, "gain", 0, 10, v.gain)) return false;
      } else {
        return Fail(child, key, "unknown voice field");
      }
    }
    out = v;
    return true;
  }

  // The one name on a block's own line; its contents are on the lines below.
  bool BlockName(const Value& node, std::string_view field, std::string_view below, std::string& out) {
    const auto name = text_tree::Tokens(node);
    if (name.size() != 1) return Fail(node, field, "expected one name");
    if (!node.IsObject()) return Fail(node, field, fmt::format("expected {} on the lines below it", below));
    out = std::string(name[0]);
    return true;
  }

  bool ReadInstrument(const Value& node, Instrument& out) {
    Instrument ins;
    if (!BlockName(node, "instrument", "voices", ins.name)) return false;
    for (const auto& [key, child] : node.members()) {
      // The empty key is the block's name, which BlockName has already read.
      if (key.empty()) continue;
      if (key == "voice") {
        if (!ReadVoice(child, ins.voices.emplace_back())) return false;
      } else if (key == "gain") {
        if (!OneNumber(child, "gain", 0, 10, ins.gain)) return false;
      } else if (key == "echo") {
        if (!ReadEcho(child, ins.echo)) return false;
      } else {
        return Fail(child, key, fmt::format("unknown field in instrument '{}'", ins.name));
      }
    }
    if (ins.voices.empty()) return Fail(node, "instrument", fmt::format("'{}' has no voice", ins.name));
    out = std::move(ins);
    return true;
  }

  // One line of steps: a note or x starts a note, - holds it one more step, . rests.
  bool ReadTrack(const Value& node, std::string_view instrument, Track& out) {
    Track track;
    track.instrumentName = std::string(instrument);
    track.line = node.line;
    const auto tokens = text_tree::Tokens(node);
    if (node.IsObject()) return Fail(node, instrument, "a pattern line takes no lines below it");
    if (tokens.empty()) return Fail(node, instrument, "expected steps: notes, x, - or .");
    // The note that "-" would lengthen, or null after a rest and at the start of the line, where
    // "-" is just silence. "C4 - . x" gives one note at step 0 for 2 steps and one at step 3 for 1
    // step. It points into track.notes and is set again after each push_back, so a reallocation
    // cannot leave it dangling.
    Note* open = nullptr;
    for (size_t i = 0; i < tokens.size(); ++i) {
      const std::string_view t = tokens[i];
      if (t == ".") {
        open = nullptr;
      } else if (t == "-") {
        if (open) ++open->steps;
      } else {
        double hz = kMiddleC;
        if (t != "x" && !NoteFrequency(t, hz))
          return Fail(node, instrument,
                      fmt::format("step {}: expected a note like C#3, x, - or ., got '{}'", i + 1, t));
        track.notes.push_back({static_cast<int>(i), 1, hz / kMiddleC});
        open = &track.notes.back();
      }
    }
    out = std::move(track);
    return true;
  }

  bool ReadPattern(const Value& node, Pattern& out) {
    Pattern p;
    if (!BlockName(node, "pattern", "one line of steps per instrument", p.name)) return false;
    for (const auto& [key, child] : node.members()) {
      if (key.empty()) continue;
      Track& track = p.tracks.emplace_back();
      if (!ReadTrack(child, key, track)) return false;
      const int steps = static_cast<int>(text_tree::Tokens(child).size());
      // The first line sets the length the others must match. ReadTrack refuses an empty line, so
      // 0 can only mean that no line has been counted yet.
      if (p.steps == 0) p.steps = steps;
      if (steps != p.steps)
        return Fail(child, key,
                    fmt::format("{} steps, but pattern '{}' has {} on its first line", steps, p.name, p.steps));
    }
    if (p.tracks.empty()) return Fail(node, "pattern", fmt::format("'{}' has no lines", p.name));
    out = std::move(p);
    return true;
  }

  // Each token becomes one slot, its patterns joined by "+": "a+b c" gives {a, b} and then {c}.
  // Further order lines add to the same list. The patterns must have been read before this is
  // called.
  bool ReadOrder(const Value& node, Description& d) {
    const auto tokens = text_tree::Tokens(node);
    if (tokens.empty()) return Fail(node, "order", "expected pattern names (join layered ones with +)");
    for (std::string_view token : tokens) {
      std::vector<int> slot;
      for (std::string_view name : Split(token, '+')) {
        const auto it =
            std::find_if(d.patterns.begin(), d.patterns.end(), [&](const Pattern& p) { return p.name == name; });
        if (it == d.patterns.end()) return Fail(node, "order", fmt::format("no pattern named '{}'", name));
        const int index = static_cast<int>(it - d.patterns.begin());
        // Layers must be equally long because RenderMusic and Seconds take a slot's length from
        // its first pattern alone.
        if (!slot.empty() && d.patterns[slot.front()].steps != it->steps)
          return Fail(node, "order", fmt::format("'{}' layers patterns of different lengths", token));
        slot.push_back(index);
      }
      d.order.push_back(std::move(slot));
    }
    return true;
  }

  bool Read(const Value& root, Description& out) {
    Description d;
    const Value* first = nullptr;
    // Set aside until the loop is done, as an order may name patterns defined further down.
    std::vector<const Value*> orders;
    for (const auto& [key, child] : root.members()) {
      // Gives a line number to errors about something absent, which has no line of its own.
      if (!first) first = &child;
      const auto tokens = text_tree::Tokens(child);
      if (key == "voice") {
        if (!ReadVoice(child, d.voices.emplace_back())) return false;
      } else if (key == "gain") {
        if (!OneNumber(child, "gain", 0, 10, d.gain)) return false;
      } else if (key == "echo") {
        if (!ReadEcho(child, d.echo)) return false;
      } else if (key == "loop") {
        if (!tokens.empty()) return Fail(child, "loop", "takes no value");
        d.loop = true;
      } else if (key == "tempo") {
        if (!OneNumber(child, "tempo", 1, 1000, d.tempo)) return false;
      } else if (key == "steps") {
        double steps = 0;
        if (!OneNumber(child, "steps", 1, 16, steps)) return false;
        // The number is read as a double, so 2.5 passes the range check and has to be refused
        // here.
        if (steps != std::floor(steps)) return Fail(child, "steps", "expected a whole number of steps a beat");
        d.stepsPerBeat = static_cast<int>(steps);
      } else if (key == "instrument") {
        Instrument ins;
        if (!ReadInstrument(child, ins)) return false;
        for (const Instrument& other : d.instruments)
          if (other.name == ins.name) return Fail(child, "instrument", fmt::format("'{}' is defined twice", ins.name));
        d.instruments.push_back(std::move(ins));
      } else if (key == "pattern") {
        Pattern p;
        if (!ReadPattern(child, p)) return false;
        for (const Pattern& other : d.patterns)
          if (other.name == p.name) return Fail(child, "pattern", fmt::format("'{}' is defined twice", p.name));
        d.patterns.push_back(std::move(p));
      } else if (key == "order") {
        orders.push_back(&child);
      } else {
        return Fail(child, key, "unknown field");
      }
    }
    if (!first) {
      Value empty;
      empty.line = 1;
      return Fail(empty, "voice", "the description is empty");
    }
    // Without a tempo this is an effect, and any instrument, pattern or order is an error rather
    // than being ignored.
    if (!d.IsMusic()) {
      if (!d.instruments.empty() || !d.patterns.empty() || !orders.empty())
        return Fail(*first, "tempo", "music needs a tempo");
      if (d.voices.empty()) return Fail(*first, "voice", "a sound needs at least one voice");
      out = std::move(d);
      return true;
    }
    if (!d.voices.empty()) return Fail(*first, "voice", "music plays instruments; put its voices in an instrument");
    if (d.instruments.empty()) return Fail(*first, "instrument", "music needs at least one instrument");
    for (Pattern& p : d.patterns) {
      for (Track& t : p.tracks) {
        const auto it = std::find_if(d.instruments.begin(), d.instruments.end(),
                                     [&](const Instrument& i) { return i.name == t.instrumentName; });
        if (it == d.instruments.end()) {
          // Fail takes its line from a Value, so an empty one carries the line kept in the track.
          Value at;
          at.line = t.line;
          return Fail(at, t.instrumentName, fmt::format("no instrument of that name in pattern '{}'", p.name));
        }
        t.instrument = static_cast<int>(it - d.instruments.begin());
      }
    }
    if (orders.empty()) return Fail(*first, "order", "music needs an order of patterns");
    for (const Value* order : orders)
      if (!ReadOrder(*order, d)) return false;
    out = std::move(d);
    return true;
  }

 private:
  std::string_view file_;
  std::string* error_;
};

uint32_t Fnv1a(std::string_view text) {
  uint32_t h = 2166136261u;
  for (const char c : text) {
    // Going through an unsigned byte gives the same hash whether char is signed or not.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// A small, fast generator for noise; never seeded from time.
class Noise {
 public:
  // A zero state would stay zero under these shifts and give no noise at all, so a zero seed is
  // replaced.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Uses the top 24 bits, as many as a float holds exactly. The result runs from -1 up to just
    // below 1.
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }

 private:
  uint32_t state_;
};

// Derives a new seed from a seed and an index, so that notes and voices get noise of their own
// instead of identical copies.
uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t h = a ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  return h;
}

// Smooths the corners of square and saw waves so high notes do not alias.
double PolyBlep(double t, double dt) {
  // t is the phase from 0 to 1 and dt its advance per sample. The correction climbs from 0 to 1 in
  // the last dt before the wrap and from -1 back to 0 in the first dt after it. With dt = 0.1, t =
  // 0.05 gives -0.25. Elsewhere the wave is left as it is.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// A two-pole state-variable filter (trapezoidal form: stable under sweeps).
class Filter {
 public:
  void Set(double cutoffHz, double rate) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff is held
    // under it at 0.45 of the rate.
    const double hz = std::clamp(cutoffHz, 10.0, rate * 0.45);
    g_ = std::tan(kTwoPi * 0.5 * hz / rate);
    a1_ = 1 / (1 + g_ * (g_ + kFilterDamping));
  }
  // Returns {lowpass, highpass}.
  std::pair<double, double> Step(double x) {
    // Solves both integrators for the current sample at once, using the states left by the
    // previous one. s1_ and s2_ are kept when Set changes the cutoff, so a sweep carries on
    // smoothly. One Filter serves one voice; sharing it would mix their states.
    const double hp = (x - (kFilterDamping + g_) * s1_ - s2_) * a1_;
    const double v1 = g_ * hp;
    const double bp = v1 + s1_;
    s1_ = bp + v1;
    const double v2 = g_ * bp;
    const double lp = v2 + s2_;
    s2_ = lp + v2;
    return {lp, hp};
  }

 private:
  double g_ = 0, a1_ = 1, s1_ = 0, s2_ = 0;
};

// Adds one voice, held for `held` seconds (below 0: its own length), starting
// at `start` samples, to `bus`, growing it as needed.
void RenderVoice(const VoiceDesc& v, double ratio, double held, uint32_t seed, int64_t start, std::vector<float>& bus) {
  const double rate = kSynthRate;
  const double attack = std::max(v.attack, kMinAttackSeconds);
  // A music note brings its own held time, which overrides the voice's length. An effect passes a
  // value below 0 and gets the length, or attack plus decay when none is given: 0.01 + 0.2 holds
  // for 0.21 seconds, with the release after that.
  const double hold = held >= 0 ? held : (v.length >= 0 ? v.length : attack + v.decay);
  const double release = std::max(v.release, kMinReleaseSeconds);
  const int64_t first = start + std::llround(v.delay * rate);
  const int64_t count = static_cast<int64_t>(std::ceil((hold + release) * rate));
  // Only grows the bus, so what other voices have already added stays in place.
  if (static_cast<int64_t>(bus.size()) < first + count) bus.resize(static_cast<size_t>(first + count), 0.0f);

  // The level while held. Attack is never 0 here, and with a decay of 0 the middle branch is not
  // reached, so neither division is by zero. With attack 0.01, decay 0.1 and sustain 0.5, t = 0.06
  // gives 1 - 0.5 * 0.05 / 0.1 = 0.75.
  auto envelopeAt = [&](double t) {
    if (t < attack) return t / attack;
    if (t < attack + v.decay) return 1 + (v.sustain - 1) * (t - attack) / v.decay;
    return v.sustain;
  };
  // The release fades from the level reached when the hold ends, not from sustain. A note held
  // 0.05 seconds with an attack of 0.1 fades from 0.5, without a jump.
  const double offLevel = envelopeAt(hold);
  const bool tuned = v.wave != Wave::Noise || v.hasPitch;
  Noise noise(seed);
  Filter filter;
  double phase = 0;
  double heldNoise = noise.Next();
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double env = t < hold ? envelopeAt(t) : offLevel * (1 - (t - hold) / release);
    // Cycles per sample, capped at 0.5, which is half the sample rate. The cap also means that
    // taking 1 off the phase once is enough when it wraps.
    const double dt = tuned ? std::min(v.pitch.At(t, hold) * ratio / rate, 0.5) : 0;
    double s = 0;
    switch (v.wave) {
      case Wave::Sine: s = std::sin(kTwoPi * phase); break;
      case Wave::Square:
        // A square jumps twice a cycle, up at phase 0 and down at 0.5. The second correction is
        // the same curve moved by half a cycle.
        s = (phase < 0.5 ? 1 : -1) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1), dt);
        break;
      case Wave::Saw: s = 2 * phase - 1 - PolyBlep(phase, dt); break;
      // Has corners but no jumps, so it goes without the correction.
      case Wave::Triangle: s = 4 * std::abs(phase - 0.5) - 1; break;
      case Wave::Noise: s = tuned ? heldNoise : noise.Next(); break;
    }
    phase += dt;
    if (phase >= 1) {
      phase -= 1;
      if (v.wave == Wave::Noise) heldNoise = noise.Next();  // pitched noise: a new value each cycle
    }
    if (v.filter != FilterType::None) {
      // Also true for the first sample, so the filter has its coefficients before the first Step.
      if (i % kFilterUpdateSamples == 0) filter.Set(v.cutoff.At(t, hold), rate);
      const auto [lp, hp] = filter.Step(s);
      s = v.filter == FilterType::Lowpass ? lp : hp;
    }
    // Adds rather than assigns, since voices and notes overlap on the same bus.
    bus[static_cast<size_t>(first + i)] += static_cast<float>(s * env * v.gain);
  }
}

void ApplyEcho(const Echo& echo, std::vector<float>& bus) {
  // Also keeps a feedback of 0 away from the logarithm below.
  if (echo.feedback <= 0) return;
  const size_t d = static_cast<size_t>(std::llround(echo.delay * kSynthRate));
  // The number of repeats until the echo falls to kEchoSilence: feedback 0.5 gives log(0.001) /
  // log(0.5) = 9.97, so 10. The time limit can cut this short: a delay of 2 seconds allows 10 / 2
  // = 5.
  const double repeats = std::min(std::ceil(std::log(kEchoSilence) / std::log(echo.feedback)),
                                  std::ceil(kMaxEchoTailSeconds / echo.delay));
  bus.resize(bus.size() + d * static_cast<size_t>(repeats), 0.0f);
  // Must run forwards in place: bus[i - d] already contains its own echo, so with feedback 0.5 a
  // single 1 comes back as 0.5, then 0.25, and so on.
  for (size_t i = d; i < bus.size(); ++i) bus[i] += static_cast<float>(echo.feedback) * bus[i - d];
}

void Scale(std::vector<float>& bus, double gain) {
  for (float& s : bus) s = static_cast<float>(s * gain);
}

void AddInto(std::vector<float>& to, const std::vector<float>& from) {
  if (to.size() < from.size()) to.resize(from.size(), 0.0f);
  for (size_t i = 0; i < from.size(); ++i) to[i] += from[i];
}

// Folds everything past `length` samples back onto the start, so the clip loops without a seam.
void FoldTail(std::vector<float>& bus, size_t length) {
  if (length == 0) return;
  // A tail longer than the clip wraps round more than once: with length 4, sample 9 lands on 1.
  // The start then holds what would still be ringing from the previous pass.
  for (size_t i = length; i < bus.size(); ++i) bus[i % length] += bus[i];
  bus.resize(length, 0.0f);
}

void RenderEffect(const Description& d, uint32_t seed, std::vector<float>& out) {
  std::vector<float> bus;
  for (size_t i = 0; i < d.voices.size(); ++i) RenderVoice(d.voices[i], 1, -1, Mix(seed, uint32_t(i)), 0, bus);
  // The loop length is taken before the echo lengthens the bus, so only the echo's tail is folded
  // back.
  const size_t dry = bus.size();
  ApplyEcho(d.echo, bus);
  Scale(bus, d.gain);
  if (d.loop) FoldTail(bus, dry);
  out = std::move(bus);
}

void RenderMusic(const Description& d, uint32_t seed, std::vector<float>& out) {
  // At tempo 120 with 4 steps a beat a step lasts 60 / 480 = 0.125 seconds.
  const double stepSeconds = 60.0 / (d.tempo * d.stepsPerBeat);
  // Rounds each step from the start of the piece, so rounding errors do not add up over a long
  // one.
  auto stepSample = [&](int64_t step) { return std::llround(static_cast<double>(step) * stepSeconds * kSynthRate); };
  int64_t totalSteps = 0;
  for (const auto& slot : d.order) totalSteps += d.patterns[slot.front()].steps;
  const size_t length = static_cast<size_t>(stepSample(totalSteps));

  std::vector<float> master(length, 0.0f);
  uint32_t noteIndex = 0;
  for (size_t ins = 0; ins < d.instruments.size(); ++ins) {
    const Instrument& instrument = d.instruments[ins];
    // One bus per instrument, because its echo and gain apply to the sum of its notes. Notes that
    // ring past the end make the bus longer, and AddInto lengthens the master to match.
    std::vector<float> bus(length, 0.0f);
    int64_t slotStep = 0;
    for (const auto& slot : d.order) {
      for (const int p : slot) {
        for (const Track& track : d.patterns[p].tracks) {
          if (track.instrument != static_cast<int>(ins)) continue;
          for (const Note& note : track.notes) {
            const int64_t start = stepSample(slotStep + note.step);
            // Measured between two rounded step positions, so a note is released on the very
            // sample where the next step starts.
            const double held = static_cast<double>(stepSample(slotStep + note.step + note.steps) - start) / kSynthRate;
            // Counts each playing of a note, so a pattern that is repeated gets fresh noise each
            // time.
            ++noteIndex;
            for (size_t v = 0; v < instrument.voices.size(); ++v)
              RenderVoice(instrument.voices[v], note.ratio, held, Mix(Mix(seed, noteIndex), uint32_t(v)), start, bus);
          }
        }
      }
      // Moves on once per slot, after its layers, which all start on the same step.
      slotStep += d.patterns[slot.front()].steps;
    }
    ApplyEcho(instrument.echo, bus);
    Scale(bus, instrument.gain);
    AddInto(master, bus);
  }
  ApplyEcho(d.echo, master);
  Scale(master, d.gain);
  // A looping piece becomes exactly its steps long. Without loop the ringing tail stays and the
  // clip runs past the last step.
  if (d.loop) FoldTail(master, length);
  out = std::move(master);
}

// Works out the length from the description alone, for the limit check. Echo tails are left out,
// and for music so are releases past the last step, so the clip can come out longer than this.
double Seconds(const Description& d) {
  if (d.IsMusic()) {
    int64_t steps = 0;
    for (const auto& slot : d.order) steps += d.patterns[slot.front()].steps;
    return static_cast<double>(steps) * 60.0 / (d.tempo * d.stepsPerBeat);
  }
  double longest = 0;
  for (const VoiceDesc& v : d.voices) {
    const double hold = v.length >= 0 ? v.length : v.attack + v.decay;
    longest = std::max(longest, v.delay + hold + v.release);
  }
  return longest;
}

}  // namespace

// Reads a capital letter, an optional # or b and an octave from 0 to 9; `hz` is set only on
// success. C#3 is semitone 1, so (3 - 4) * 12 + 1 - 9 = -20 semitones from A4, or 138.6 Hz. Cb4
// has semitone -1 and comes out as B3.
bool NoteFrequency(std::string_view note, double& hz) {
  static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2 || note.size() > 4) return false;
  const char letter = note[0];
  if (letter < 'A' || letter > 'G') return false;
  int semitone = kSemitoneOfLetter[letter - 'A'];
  size_t i = 1;
  if (note[i] == '#') {
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    --semitone;
    ++i;
  }
  int64_t octave = 0;
  // The length test comes first because "C#" has nothing left for an octave.
  if (i >= note.size() || !ParseInt(note.substr(i), octave) || octave < 0 || octave > 9) return false;
  const int fromA4 = static_cast<int>(octave - 4) * 12 + semitone - 9;
  hz = 440.0 * std::pow(2.0, fromA4 / 12.0);
  return true;
}

bool RenderSound(std::string_view file, std::string_view text, SynthClip& out, std::string* error) {
  Value root;
  std::string parseError;
  if (!text_tree::Parse(text, root, &parseError)) {
    // Puts the file name in place of the message's first word. If there is no space, npos + 1
    // wraps to 0 and the whole message is kept.
    if (error) *error = fmt::format("{}:{}", file, parseError.substr(parseError.find(' ') + 1));
    return false;
  }
  Reader reader(file, error);
  Description d;
  if (!reader.Read(root, d)) return false;
  // Checked before rendering, so an overlong description costs no large buffers.
  const double seconds = Seconds(d);
  const double limit = d.IsMusic() ? kMaxMusicSeconds : kMaxEffectSeconds;
  if (seconds > limit) {
    Value at;
    at.line = 1;
    return reader.Fail(at, d.IsMusic() ? "order" : "length",
                       fmt::format("{:.1f} seconds is longer than {} seconds", seconds, limit));
  }

  const uint32_t seed = Fnv1a(text);
  std::vector<float> samples;
  if (d.IsMusic()) {
    RenderMusic(d, seed, samples);
  } else {
    RenderEffect(d, seed, samples);
  }
  float peak = 0;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  // Only ever turns a clip down; a quiet one keeps its level, and silence is not divided by its
  // zero peak.
  if (peak > kSynthPeakCeiling) Scale(samples, kSynthPeakCeiling / peak);

  // `out` is first written here, so a failed call leaves it as it was.
  out.samples = std::move(samples);
  out.rate = kSynthRate;
  out.seamless = d.loop;
  return true;
}

// Writes 16-bit PCM. `samples` are interleaved when there is more than one channel, and an
// existing file is overwritten.
bool WriteWave(const std::filesystem::path& file, std::span<const float> samples, int channels, int rate) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  // Copies the bytes in memory order. The format is little-endian, so this relies on the machine
  // being so too.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  const auto frameBytes = static_cast<uint16_t>(channels * 2);
  out.write("RIFF", 4);
  // The size of what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's header make 36, plus the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The size of the format chunk's body, the six fields from here to the bits per sample.
  u32(16);
  u16(1);  // PCM
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: stereo at 48000 frames has 4 bytes a frame, so 192000.
  u32(static_cast<uint32_t>(rate) * frameBytes);
  u16(frameBytes);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (const float s : samples) {
    const auto pcm = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    out.write(reinterpret_cast<const char*>(&pcm), 2);
  }
  // A failed write leaves the stream in a failed state, so this one test also catches errors from
  // the writes above.
  return static_cast<bool>(out);
}

}  // namespace engine::audio
