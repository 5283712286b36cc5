/*
 * Emits, moves and ages the particles of one system, and answers how each looks now. Play resets
 * the cycle and wakes the system in the Effects service, which then calls Simulate once a frame
 * until the system is neither playing nor has particles. Two flags steer this: emitting_ says that
 * the cycle still makes particles, playing_ that the effect is not over. Particles are stored in
 * world or object space depending on `space`, so drawing code goes through WorldPosition and
 * WorldVelocity instead of reading them directly.
 */
#include "engine/effects/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/text_tree.h"
#include "engine/base/unique_list.h"
#include "engine/effects/effects.h"
#include "engine/scene/application.h"
#include "engine/scene/looks_random.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

template <>
struct EnumNames<EmitShape> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<EmitShape, std::string_view> kNames[] = {
      {EmitShape::Point, "Point"}, {EmitShape::Sphere, "Sphere"}, {EmitShape::Cone, "Cone"}, {EmitShape::Box, "Box"}};
};
template <>
struct EnumNames<SimulationSpace> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<SimulationSpace, std::string_view> kNames[] = {{SimulationSpace::World, "World"},
                                                                            {SimulationSpace::Local, "Local"}};
};

// ---- ranges ------------------------------------------------------------------

bool FieldTraits<FloatRange>::Read(const Value& v, FloatRange& out, ReadContext& ctx) {
  // Two numbers are tried first, then one. On failure `out` keeps its value and the error is
  // reported at this field.
  float two[2];
  if (detail::ReadFloats(v, two, 2)) {
    out = {two[0], two[1]};
    return true;
  }
  float one = 0;
  if (detail::ReadFloats(v, &one, 1)) {
    out = FloatRange(one);
    return true;
  }
  ctx.Error(v, "expected a number or two (a range), got '" + v.AsString() + "'");
  return false;
}

void FieldTraits<FloatRange>::Write(const FloatRange& v, Value& out) {
  const float values[2] = {v.min, v.max};
  out = detail::WriteFloats(values, 2);
}

bool FieldTraits<ColorRange>::Read(const Value& v, ColorRange& out, ReadContext& ctx) {
  // One or two HTML colours are tried first; anything else goes to the plain colour reader, which
  // decides whether the field fails.
  const std::vector<std::string_view> tokens = text_tree::Tokens(v);
  Color a, b;
  if (tokens.size() == 1 && ParseHtmlColor(tokens[0], a)) {
    out = ColorRange(a);
    return true;
  }
  if (tokens.size() == 2 && ParseHtmlColor(tokens[0], a) && ParseHtmlColor(tokens[1], b)) {
    out = ColorRange(a, b);
    return true;
  }
  // Numbers, as any colour field takes them.
  Color single;
  if (FieldTraits<Color>::Read(v, single, ctx)) {
    out = ColorRange(single);
    return true;
  }
  return false;
}

void FieldTraits<ColorRange>::Write(const ColorRange& v, Value& out) { FieldTraits<Color>::Write(v.a, out); }

// ---- the system ----------------------------------------------------------------

namespace {
// Systems made outside an application (tools) still repeat from run to run.
constexpr uint64_t kLoneSeed = 0x5eed;

// Keys spread evenly over [0, 1]; one key holds, none is white or 1.
template <class V>
V Sample(const std::vector<V>& keys, float t, V none) {
  if (keys.empty()) return none;
  if (keys.size() == 1) return keys[0];
  // Three keys at t 0.75 give at = 1.5, halfway between keys 1 and 2. At t = 1 the index is held
  // to the last pair, so f becomes 1 and the last key is returned without reading past the end.
  const float at = math::Clamp01(t) * float(keys.size() - 1);
  const size_t i = std::min(size_t(at), keys.size() - 2);
  const float f = at - float(i);
  if constexpr (std::is_same_v<V, Color>)
    return Lerp(keys[i], keys[i + 1], f);
  else
    return keys[i] + (keys[i + 1] - keys[i]) * f;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

ENGINE_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem");

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
  f.Base<Component>();
  f.Add("duration", &ParticleSystem::duration);
  f.Add("looping", &ParticleSystem::looping);
  f.Add("playOnEnable", &ParticleSystem::playOnEnable);
  f.Add("maxParticles", &ParticleSystem::maxParticles);
  f.Add("rate", &ParticleSystem::rate);
  f.Add("burstCount", &ParticleSystem::burstCount);
  f.Add("burstTime", &ParticleSystem::burstTime);
  f.Add("lifetime", &ParticleSystem::lifetime);
  f.Add("speed", &ParticleSystem::speed);
  f.Add("size", &ParticleSystem::size);
  f.Add("color", &ParticleSystem::color);
  f.Add("colorOverLife", &ParticleSystem::colorOverLife);
  f.Add("sizeOverLife", &ParticleSystem::sizeOverLife);
  f.Add("gravity", &ParticleSystem::gravity);
  f.Add("drag", &ParticleSystem::drag);
  f.Add("shape", &ParticleSystem::shape);
  f.Add("radius", &ParticleSystem::radius);
  f.Add("angle", &ParticleSystem::angle);
  f.Add("box", &ParticleSystem::box);
  f.Add("space", &ParticleSystem::space);
  f.Add("stretch", &ParticleSystem::stretch);
  f.Add("blend", &ParticleSystem::blend);
  f.Add("glow", &ParticleSystem::glow);
  f.Method("Play", &ParticleSystem::Play);
  f.Method("Stop", &ParticleSystem::Stop);
  f.Method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::OnCreate() {
  // One draw per system from the application's source for looks, so effects repeat
  // with the seed and never take from the game's numbers.
  random_.Seed(world().HasApp() ? (uint64_t(LooksRandom(world().app()).NextU32()) << 1 | 1) : kLoneSeed);
}

void ParticleSystem::OnEnable() {
  if (playOnEnable) Restart();
}

void ParticleSystem::OnDisable() {
  // Dropped at once, not left to die out, so enabling the system again shows no old particles.
  particles_.clear();
  playing_ = emitting_ = false;
  if (Effects* effects = ServiceOf<Effects>(*this)) effects->Forget(this);
}

void ParticleSystem::OnDestroy() {
  // Forget does nothing if the system has already left the list.
  if (Effects* effects = ServiceOf<Effects>(*this)) effects->Forget(this);
}

void ParticleSystem::Restart() {
  particles_.clear();
  // Play refuses while playing_ is set, so it has to be cleared first.
  playing_ = false;
  Play();
}

void ParticleSystem::Play() {
  // Starts a new cycle but keeps living particles, so playing again after Stop lets the old ones
  // finish beside the new.
  if (playing_ || !IsActiveAndEnabled()) return;
  playing_ = emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  burstDone_ = false;
  Wake();
}

void ParticleSystem::Stop() {
  // Living particles stay and go on moving, because the system remains awake until they are gone.
  emitting_ = false;
  playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Wake() {
  // Effects sets awake_ when it takes the system in; it is not set here.
  if (awake_ || !IsActiveAndEnabled()) return;
  if (Effects* effects = ServiceOf<Effects>(*this)) effects->Wake(this);
}

Vec3 ParticleSystem::OwnScale() const { return transform().localScale(); }

// Adds up to `count` particles and silently drops those over maxParticles. In local space the
// origin is zero and the turn is identity, since WorldPosition applies the object's current place
// later; the scale is applied here in both cases, so a later change of scale leaves living
// particles as they are.
void ParticleSystem::Emit(int count) {
  const Vec3 scale = OwnScale();
  // Size takes the mean of the absolute axis scales: (2, 1, -3) gives 2, so mirroring does not
  // make sizes negative.
  const float sizeScale = (std::fabs(scale.x) + std::fabs(scale.y) + std::fabs(scale.z)) / 3;
  const bool world = space == SimulationSpace::World;
  const Vec3 origin = world ? transform().position() : Vec3(0);
  const Quat turn = world ? transform().rotation() : math::Identity();
  const size_t most = size_t(std::max(maxParticles, 0));
  // Room for all at once, so that a pooled effect's bursts never grow the list again.
  if (count > 0 && particles_.capacity() < most) particles_.reserve(most);
  for (int i = 0; i < count && particles_.size() < most; ++i) {
    Vec3 at(0), direction(0, 0, 1);
    switch (shape) {
      case EmitShape::Point: {
        float x, y;
        random_.InsideUnitCircle(x, y);
        const float z = random_.Range(-1.0f, 1.0f);
        direction = math::Normalize(Vec3(x, y, z));
        if (direction == Vec3(0)) direction = math::Up();
        break;
      }
      case EmitShape::Sphere: {
        Vec3 d;
        // Draws again until the point lies inside the unit ball, and not so near the centre that
        // it has no usable direction. The start fills the ball and the motion leads outwards from
        // its middle.
        do {
          d = Vec3(random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f));
        } while (math::SqrLength(d) > 1 || math::SqrLength(d) < 1e-6f);
        direction = math::Normalize(d);
        at = d * radius;
        break;
      }
      case EmitShape::Cone: {
        // A direction within the half angle of forward, and a start on the base disc.
        const float spread = std::tan(math::Clamp(angle, 0.0f, 89.0f) * math::kDeg2Rad);
        float x, y;
        random_.InsideUnitCircle(x, y);
        at = Vec3(x, y, 0) * radius;
        direction = math::Normalize(Vec3(x * spread, y * spread, 1));
        break;
      }
      case EmitShape::Box:
        at = Vec3(random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f)) * box;
        break;
    }
    Particle p;
    p.position = origin + turn * (at * scale);
    // The scale also stretches the velocity, so a system twice as large throws its particles twice
    // as fast.
    p.velocity = turn * (direction * scale) * speed.Draw(random_);
    // Never zero, because SizeNow and ColorNow divide by it.
    p.lifetime = std::max(lifetime.Draw(random_), 1e-3f);
    p.size = size.Draw(random_) * sizeScale;
    p.color = color.Draw(random_);
    p.spin = random_.Range(0.0f, 2 * math::kPi);
    particles_.push_back(p);
  }
}

// Moves the living first and emits afterwards, so a new particle is seen at its start with age 0
// and first moves in the next call.
void ParticleSystem::Simulate(float seconds) {
  if (seconds < 0) seconds = 0;
  // Age and move what is alive.
  const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * seconds) : 1.0f;
  // In local space gravity is turned into the object's frame, so that it points down in the world
  // again once WorldPosition applies the rotation.
  const Vec3 fall = (space == SimulationSpace::World ? Vec3(0, -gravity, 0)
                                                     : glm::inverse(transform().rotation()) * Vec3(0, -gravity, 0)) *
                    seconds;
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity = p.velocity * keep + fall;
    p.position += p.velocity * seconds;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());
  if (!emitting_) {
    // A one-shot past its cycle plays on until its last particle dies.
    if (playing_ && particles_.empty()) playing_ = false;
    return;
  }
  // Emit for this stretch of the cycle; a looping system wraps and bursts again.
  float left = seconds;
  // Must be above zero: with an empty cycle each step would be 0, and a looping system would never
  // use up `left`.
  const float cycle = std::max(duration, 1e-3f);
  while (true) {
    // A step ends at the end of the cycle at the latest. With duration 1, cycleTime_ 0.9 and 0.3
    // seconds left, it takes 0.1, wraps, then takes the other 0.2.
    const float step = std::min(left, cycle - cycleTime_);
    cycleTime_ += step;
    left -= step;
    emitDebt_ += rate * step;
    // Only whole particles are emitted and the rest is carried over: rate 30 and steps of 0.05 owe
    // 1.5, which emits 1, then 2.0, which emits 2.
    const int owed = int(emitDebt_);
    emitDebt_ -= float(owed);
    if (owed > 0) Emit(owed);
    // Once in each cycle, in the step that reaches burstTime; a burstTime later than the cycle's
    // end never fires.
    if (!burstDone_ && burstCount > 0 && burstTime <= cycleTime_) {
      burstDone_ = true;
      Emit(burstCount);
    }
    if (cycleTime_ < cycle) break;
    if (!looping) {
      emitting_ = false;
      // If particles are left, playing_ stays set and the branch for !emitting_ above clears it
      // when the last one dies.
      if (particles_.empty()) playing_ = false;
      break;
    }
    cycleTime_ = 0;
    burstDone_ = false;
    if (left <= 0) break;
  }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (space == SimulationSpace::World) return p.position;
  // No scale here, as Emit has already put it into the position.
  return transform().position() + transform().rotation() * p.position;
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
  if (space == SimulationSpace::World) return p.velocity;
  return transform().rotation() * p.velocity;
}

float ParticleSystem::SizeNow(const Particle& p) const {
  // Particles that reach their lifetime are erased in Simulate, so the ratio stays below 1 here.
  // Without keys the size stays as it was at birth.
  return p.size * Sample(sizeOverLife, p.age / p.lifetime, 1.0f);
}

Color ParticleSystem::ColorNow(const Particle& p) const {
  return Multiply(p.color, Sample(colorOverLife, p.age / p.lifetime, Color::White()));
}

}  // namespace engine
