#pragma once
// A particle system: small camera-facing hexagons born from a shape, moved by their
// speed, gravity and drag, coloured and sized over their life, and drawn as one mesh
// a frame. Scaled time drives it, so it stands still at time scale 0.
//
//   component ParticleSystem
//     duration 0.2            # seconds of one cycle
//     looping false
//     burstCount 12           # at burstTime (0) of every cycle
//     rate 0                  # particles a second, through the cycle
//     lifetime 0.15 0.3       # one number, or a random range
//     speed 4 8
//     size 0.08
//     color FFE080 FF8030     # a colour, or a random blend of two
//     colorOverLife FFFFFFFF FFFFFF00   # keys spread evenly over life, times the start colour
//     sizeOverLife 1 0.2
//     gravity 9               # metres a second squared, downwards
//     drag 2                  # of the speed lost each second
//     shape Cone              # Point, Sphere, Cone or Box
//     radius 0.05
//     angle 30                # the cone's half angle, degrees
//     stretch 0.04            # > 0: pointed streaks along the motion, this many seconds long
//     blend Additive          # or Transparent
//     glow 0.6                # 0..1: how much the colour glows
//
// Restarts are what pooled effects rely on: Play after Stop starts a new cycle, and
// switching the system off and on again clears it and, with playOnEnable, plays it
// from the start. Each system has its own scale: its object's local scale alone (not
// its parents') sizes its shape, speeds and particles. A stopped system with nothing
// left alive costs nothing: it is neither simulated nor drawn.
#include <cstdint>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/scene/component.h"

namespace engine {

class Effects;

// One number, or a range that each particle draws from.
struct FloatRange {
  float min = 0;
  float max = 0;
  FloatRange() = default;
  FloatRange(float value) : min(value), max(value) {}  // NOLINT: a number is a range of one
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Draw(Random& random) const { return min == max ? min : random.Range(min, max); }
};

// One colour, or two that each particle blends between at random.
struct ColorRange {
  Color a = Color::White();
  Color b = Color::White();
  ColorRange() = default;
  ColorRange(Color c) : a(c), b(c) {}  // NOLINT: a colour is a range of one
  ColorRange(Color first, Color second) : a(first), b(second) {}
  Color Draw(Random& random) const { return a == b ? a : Lerp(a, b, random.Value()); }
};

template <>
struct FieldTraits<FloatRange> : CopyByValue<FloatRange> {
  static bool Read(const Value& v, FloatRange& out, ReadContext& ctx);
  static void Write(const FloatRange& v, Value& out);
};
template <>
struct FieldTraits<ColorRange> : CopyByValue<ColorRange> {
  static bool Read(const Value& v, ColorRange& out, ReadContext& ctx);
  static void Write(const ColorRange& v, Value& out);
};

enum class EmitShape { Point, Sphere, Cone, Box };
enum class SimulationSpace { World, Local };
enum class EffectBlend { Additive, Transparent };
template <>
struct EnumNames<EffectBlend> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<EffectBlend, std::string_view> kNames[] = {{EffectBlend::Additive, "Additive"},
                                                                        {EffectBlend::Transparent, "Transparent"}};
};

class ParticleSystem : public Component {
 public:
  static void Describe(Fields<ParticleSystem>& f);

  // ---- the cycle
  float duration = 1;  // seconds
  bool looping = true;
  bool playOnEnable = true;
  int maxParticles = 200;
  // ---- emission, in every cycle
  float rate = 10;  // particles a second
  int burstCount = 0;
  float burstTime = 0;  // seconds into the cycle
  // ---- at birth
  FloatRange lifetime{1};
  FloatRange speed{2};
  FloatRange size{0.2f};
  ColorRange color;
  // ---- over life
  std::vector<Color> colorOverLife;  // keys spread evenly from birth to death; empty: none
  std::vector<float> sizeOverLife;
  float gravity = 0;  // m/s², downwards in the world
  float drag = 0;     // fraction of the speed lost each second
  // ---- shape: particles start inside it, moving outwards
  EmitShape shape = EmitShape::Cone;
  float radius = 0.5f;  // sphere and cone, metres
  float angle = 25;     // cone half angle, degrees; the cone opens along the object's forward
  Vec3 box{1, 1, 1};    // box sides, metres; particles move along its forward
  SimulationSpace space = SimulationSpace::World;
  // ---- look
  float stretch = 0;  // seconds of motion a streak spans; 0 draws squares
  EffectBlend blend = EffectBlend::Additive;
  float glow = 0;

  // Starts a new cycle unless one is running (also after Stop, or once a one-shot
  // has ended). Particles still alive stay.
  void Play();
  // Stops emitting; what is alive lives out its life.
  void Stop();
  // Removes every live particle.
  void Clear();
  // From Play until Stop; a one-shot also ends once its cycle is over and its
  // last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  size_t particleCount() const { return particles_.size(); }
  // Seconds into the present cycle.
  float time() const { return cycleTime_; }

  // What drawing reads: the particles in world space.
  struct Particle {
    Vec3 position{0};  // in the simulation space
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float spin = 0;  // radians about the view, so that neighbours differ
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  // The particle's place in the world, its size and its colour at its age now.
  Vec3 WorldPosition(const Particle& p) const;
  Vec3 WorldVelocity(const Particle& p) const;
  float SizeNow(const Particle& p) const;
  Color ColorNow(const Particle& p) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Effects;
  // Advances the system by `seconds` (the frame does this with scaled time).
  void Simulate(float seconds);
  void Wake();
  void Restart();
  void Emit(int count);
  Vec3 OwnScale() const;

  std::vector<Particle> particles_;
  Random random_{1};
  float cycleTime_ = 0;
  float emitDebt_ = 0;  // particles owed to `rate`, carried between frames
  bool burstDone_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  bool awake_ = false;  // in the effects' list of systems to simulate
};

}  // namespace engine
