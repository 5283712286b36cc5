/*
 * Runs the virtual cameras once a frame: the service hooks the camera phase, drops spent impulses,
 * recentres target groups, moves the virtual cameras, then hands the best one to the directors.
 * Components join the service's lists when enabled and leave them when disabled; the lists hold
 * bare pointers, so the two must stay paired. Each stage reads what the one before it wrote:
 * cameras read transforms that groups may have moved, and directors read camera poses. Shake
 * travels in the pose, not in a virtual camera's own transform.
 */
#include "engine/camera/cameras.h"

#include <algorithm>
#include <cmath>

#include "engine/base/unique_list.h"
#include "engine/camera/impulse.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// The share of a gap that damping of `seconds` closes in `dt`; no damping closes all.
float Closing(float seconds, float dt) {
  if (seconds <= 0) return 1;
  // Exponential, so the result does not depend on the frame rate: two steps of dt/2 leave the same
  // gap as one of dt. With 0.3 seconds of damping, a step of 0.03 closes 1 - e^-0.1, about 9.5%,
  // and a step of 0.3 about 63%.
  return 1 - std::exp(-dt / seconds);
}

// Eases in and out, so a blend neither jumps off nor lands with a jolt.
float SmoothStep(float t) {
  t = math::Clamp01(t);
  return t * t * (3 - 2 * t);
}

}  // namespace

CameraPose Blend(const CameraPose& a, const CameraPose& b, float t) {
  t = math::Clamp01(t);
  return {math::Lerp(a.position, b.position, t), math::Slerp(a.rotation, b.rotation, t),
          math::Lerp(a.fieldOfView, b.fieldOfView, t)};
}

// ---- service -------------------------------------------------------------------

Cameras::Cameras(Application& app) : world_(app.world()) {
  world_.AddHook(Phase::Cameras, this, [this] { Update(); });
}

// The hook's lambda captures this, so it must not outlive the service.
Cameras::~Cameras() { world_.RemoveHooks(this); }

void Cameras::AddImpulse(Vec3 origin, Vec3 velocity, float duration, float radius, float frequency) {
  // ShakeAt divides by duration and radius, so neither may be 0 once an impulse is stored.
  if (duration <= 0 || radius <= 0 || velocity == Vec3(0)) return;
  impulses_.push_back({origin, velocity, duration, radius, frequency, world_.clock().realTime});
}

Vec3 Cameras::ShakeAt(Vec3 point) const {
  const double now = world_.clock().realTime;
  Vec3 sum(0);
  for (const Impulse& impulse : impulses_) {
    const float age = float(now - impulse.start);
    // Update prunes the list once a frame, but ShakeAt can be called at other times, so spent
    // impulses are skipped here too.
    if (age < 0 || age >= impulse.duration) continue;
    const float distance = math::Distance(point, impulse.origin);
    if (distance >= impulse.radius) continue;
    // Strongest at once, fading to nothing at the end and at the edge of its reach.
    const float fade = 1 - age / impulse.duration;
    const float reach = 1 - distance / impulse.radius;
    // A cosine is 1 at age 0, so the shake starts at full swing. For velocity (0, -0.4, 0) heard
    // at half the radius, y is -0.4 * 1 * 0.5 * 1 = -0.2 at first; halfway through the duration
    // the squared fade leaves a quarter of that swing.
    const float wave = std::cos(2 * math::kPi * impulse.frequency * age);
    sum += impulse.velocity * (fade * fade * reach * wave);
  }
  return sum;
}

VirtualCamera* Cameras::Best() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    if (!c->IsActiveAndEnabled()) continue;
    // Between two cameras of priority 10, the one with the larger enabledOrder_ wins, whatever
    // their order in the list.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->enabledOrder_ > best->enabledOrder_))
      best = c;
  }
  return best;
}

void Cameras::Update() {
  const float dt = world_.clock().realFrameTime;
  const double now = world_.clock().realTime;
  impulses_.erase(std::remove_if(impulses_.begin(), impulses_.end(),
                                 [now](const Impulse& i) { return now - i.start >= i.duration; }),
                  impulses_.end());
  // Groups go first because a camera may follow or look at a group's transform; the other way
  // round it would trail by a frame.
  for (TargetGroup* group : groups_) group->Update();
  for (VirtualCamera* camera : cameras_) {
    Vec3 shake(0);
    // The shake is heard where the camera stood before this frame's move. Without an enabled
    // listener it stays zero.
    if (auto* listener = camera->GetComponent<ImpulseListener>(); listener && listener->IsActiveAndEnabled())
      shake = ShakeAt(camera->transform().position()) * listener->gain;
    camera->Update(dt, shake);
  }
  // Chosen after the loop, so the directors get a pose already updated this frame.
  VirtualCamera* best = Best();
  for (CameraDirector* director : directors_) director->Update(dt, best);
}

// ---- virtual camera ---------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(VirtualCamera, "VirtualCamera");

void VirtualCamera::Describe(Fields<VirtualCamera>& f) {
  f.Base<Component>();
  f.Add("priority", &VirtualCamera::priority);
  f.Add("follow", &VirtualCamera::follow);
  f.Add("followOffset", &VirtualCamera::followOffset);
  f.Add("followDamping", &VirtualCamera::followDamping);
  f.Add("lookAt", &VirtualCamera::lookAt);
  f.Add("lookAtOffset", &VirtualCamera::lookAtOffset);
  f.Add("lookAtDamping", &VirtualCamera::lookAtDamping);
  f.Add("fieldOfView", &VirtualCamera::fieldOfView);
}

void VirtualCamera::OnEnable() {
  // A camera switched on starts at its targets instead of gliding in from where it was last left.
  snap_ = true;
  pose_ = {transform().position(), transform().rotation(), fieldOfView};
  if (Cameras* cameras = ServiceOf<Cameras>(*this)) {
    // The counter only grows, so switching a camera off and on again puts it ahead of others of
    // equal priority.
    enabledOrder_ = ++cameras->enableCounter_;
    AddOnce(cameras->cameras_, this);
  }
}

void VirtualCamera::OnDisable() {
  if (Cameras* cameras = ServiceOf<Cameras>(*this)) RemoveFrom(cameras->cameras_, this);
}

void VirtualCamera::SnapToTargets() {
  snap_ = true;
  // With snap_ set, the zero time step does not matter, as damping is bypassed. The pose carries
  // no shake until the next camera phase.
  Update(0, Vec3(0));
}

void VirtualCamera::Update(float realSeconds, Vec3 shake) {
  Transform& own = transform();
  Vec3 position = own.position();
  if (Transform* target = follow.Get()) {
    const Vec3 wanted = target->position() + followOffset;
    position = snap_ ? wanted : position + (wanted - position) * Closing(followDamping, realSeconds);
  }
  Quat rotation = own.rotation();
  if (Transform* target = lookAt.Get()) {
    // Aims from the position just worked out above, not the old one, so follow must be handled
    // before lookAt.
    const Quat wanted = math::LookRotation(target->position() + lookAtOffset - position, math::Up(), rotation);
    rotation = snap_ ? wanted : math::Slerp(rotation, wanted, Closing(lookAtDamping, realSeconds));
  }
  snap_ = false;
  // Written only when it moved, so that those who watch the transform's version
  // do not see a still camera as a moving one.
  if (position != own.position() || rotation != own.rotation()) own.SetPositionAndRotation(position, rotation);
  // Shake is added to the pose alone. In the transform it would become the start of the next
  // follow step and the camera would drift.
  pose_ = {position + shake, rotation, fieldOfView};
}

// ---- director -------------------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(CameraDirector, "CameraDirector");

void CameraDirector::Describe(Fields<CameraDirector>& f) {
  f.Base<Component>();
  f.Add("blendTime", &CameraDirector::blendTime);
}

void CameraDirector::OnEnable() {
  active_.Reset();
  blendLeft_ = 0;
  started_ = false;
  if (Cameras* cameras = ServiceOf<Cameras>(*this)) AddOnce(cameras->directors_, this);
}

void CameraDirector::OnDisable() {
  if (Cameras* cameras = ServiceOf<Cameras>(*this)) RemoveFrom(cameras->directors_, this);
}

void CameraDirector::Update(float realSeconds, VirtualCamera* best) {
  // shown_ and started_ are kept, so the view holds still and the next camera is blended to from
  // that last pose.
  if (!best) {
    active_.Reset();
    blendLeft_ = 0;
    return;
  }
  if (best != active_.Get()) {
    // The first camera is cut to; later ones are blended to from what shows now.
    from_ = started_ ? shown_ : best->pose();
    // A switch in mid-blend starts again from the half-blended pose with the full blendTime, so
    // the picture does not jump.
    blendLeft_ = started_ && blendTime > 0 ? blendTime : 0;
    active_ = best;
    started_ = true;
  }
  if (blendLeft_ > 0) {
    blendLeft_ = std::max(0.0f, blendLeft_ - realSeconds);
    // The end pose is read afresh each frame, so the blend lands on a camera that is itself
    // moving. With blendTime 0.6 and 0.45 left, t is 0.25, which SmoothStep turns into about
    // 0.156.
    shown_ = Blend(from_, best->pose(), SmoothStep(1 - blendLeft_ / blendTime));
  } else {
    shown_ = best->pose();
  }
  if (shown_.position != transform().position() || shown_.rotation != transform().rotation())
    transform().SetPositionAndRotation(shown_.position, shown_.rotation);
  if (auto* view = GetComponent<CameraView>()) view->fieldOfView = shown_.fieldOfView;
}

// ---- impulses ----------------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(ImpulseSource, "ImpulseSource");

void ImpulseSource::Describe(Fields<ImpulseSource>& f) {
  f.Base<Component>();
  f.Add("velocity", &ImpulseSource::velocity);
  f.Add("duration", &ImpulseSource::duration);
  f.Add("radius", &ImpulseSource::radius);
  f.Add("frequency", &ImpulseSource::frequency);
  f.Method("Generate", &ImpulseSource::Generate);
}

void ImpulseSource::GenerateWithVelocity(Vec3 impulse) {
  // The impulse copies the source's place and settings now; moving or changing the source later
  // does not alter it.
  if (Cameras* cameras = ServiceOf<Cameras>(*this))
    cameras->AddImpulse(transform().position(), impulse, duration, radius, frequency);
}

ENGINE_REGISTER_COMPONENT(ImpulseListener, "ImpulseListener");

void ImpulseListener::Describe(Fields<ImpulseListener>& f) {
  f.Base<Component>();
  f.Add("gain", &ImpulseListener::gain);
}

// ---- target group --------------------------------------------------------------------

void GroupMember::Describe(Fields<GroupMember>& f) {
  f.Add("target", &GroupMember::target);
  f.Add("weight", &GroupMember::weight);
  f.Add("radius", &GroupMember::radius);
}

ENGINE_REGISTER_COMPONENT(TargetGroup, "TargetGroup");

void TargetGroup::Describe(Fields<TargetGroup>& f) {
  f.Base<Component>();
  f.Add("targets", &TargetGroup::targets);
}

bool TargetGroup::HasLiveMembers() const {
  return std::any_of(targets.begin(), targets.end(),
                     [](const GroupMember& m) { return m.weight > 0 && m.target.IsAlive(); });
}

void TargetGroup::Update() {
  float total = 0;
  Vec3 sum(0);
  for (const GroupMember& m : targets) {
    const Transform* t = m.target.Get();
    // Written as !(weight > 0) so that a NaN weight is left out too; weight <= 0 would let it
    // through.
    if (!t || !(m.weight > 0)) continue;
    sum += t->position() * m.weight;
    total += m.weight;
  }
  // Dividing by such a total would give no usable centre. The transform and radius_ stay as they
  // are, and a group that never had a centre takes its own position.
  if (total <= 0 || !std::isfinite(total)) {
    if (!hasLast_) last_ = transform().position();
    hasLast_ = true;
    return;
  }
  // Weights 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3.
  last_ = sum / total;
  hasLast_ = true;
  radius_ = 0;
  // A second pass, since distances need the finished centre. In the example above, with radii of
  // 1, the reaches are 4 and 2, so radius_ is 4.
  for (const GroupMember& m : targets) {
    const Transform* t = m.target.Get();
    if (!t || !(m.weight > 0)) continue;
    radius_ = std::max(radius_, math::Distance(t->position(), last_) + std::max(m.radius, 0.0f));
  }
  if (transform().position() != last_) transform().SetPosition(last_);
}

Vec3 TargetGroup::Position() {
  // Recomputed on each call, so the answer fits the targets as they are now. This can also move
  // the group's own transform.
  Update();
  return last_;
}

float TargetGroup::Radius() {
  Update();
  return radius_;
}

void TargetGroup::OnEnable() {
  if (Cameras* cameras = ServiceOf<Cameras>(*this)) AddOnce(cameras->groups_, this);
}

void TargetGroup::OnDisable() {
  if (Cameras* cameras = ServiceOf<Cameras>(*this)) RemoveFrom(cameras->groups_, this);
}

}  // namespace engine
