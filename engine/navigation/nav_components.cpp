/*
 * Ties scene components to the navigation world: enabled surfaces and agents enlist in the
 * service's lists and hold handles into its world. In the animation phase, Update takes in
 * transforms that others moved, steps the world and writes the agents' new places back. Surface
 * changes are pushed only when a build is asked for. Transform version numbers tell the two
 * directions apart, so the version has to be noted after the service's own writes.
 */
#include "engine/navigation/nav_components.h"

#include <algorithm>

#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// Null when the world has no application or the application has no Navigation; callers then do
// nothing or answer with a default.
Navigation* NavigationOf(const Component& c) {
  World& w = c.world();
  return w.HasApp() ? w.app().FindService<Navigation>() : nullptr;
}

NavAgentParams ParamsOf(const NavAgent& a) {
  NavAgentParams p;
  p.speed = a.speed;
  p.angularSpeed = a.angularSpeed;
  p.acceleration = a.acceleration;
  p.radius = a.radius;
  p.height = a.height;
  p.updateRotation = a.updateRotation;
  return p;
}
}  // namespace

// ---- service -----------------------------------------------------------------

Navigation::Navigation(Application& app) : Navigation(app.world(), NavigationSettings{}) {}

Navigation::Navigation(World& world, const NavigationSettings& settings) : scene_(world), nav_(settings) {
  // Agents move with the animation of the frame, on scaled time.
  scene_.AddHook(
      Phase::Animation, this, [this] { Update(); }, -10);
}

// The hook captures this, so it has to go before the object does; this is also the key it was
// added under.
Navigation::~Navigation() { scene_.RemoveHooks(this); }

void Navigation::SyncSurfaces() {
  for (NavSurface* s : surfaces_) {
    const Transform& t = s->transform();
    // A box whose handle has gone stale is added afresh; otherwise only what differs from the last
    // look is sent, as each setter hashes the source again.
    if (!nav_.IsAlive(s->source_)) {
      s->source_ = nav_.AddBox(t.LocalToWorld(), s->size, s->walkable);
    } else {
      if (t.version() != s->seenVersion_) nav_.SetSourceTransform(s->source_, t.LocalToWorld());
      if (s->size != s->seenSize_) nav_.SetBoxSize(s->source_, s->size);
      if (s->walkable != s->seenWalkable_) nav_.SetWalkable(s->source_, s->walkable);
    }
    s->seenVersion_ = t.version();
    s->seenSize_ = s->size;
    s->seenWalkable_ = s->walkable;
  }
}

bool Navigation::BuildNow() {
  // Brings the marked shapes up to date first, or the build would run on old transforms and sizes.
  SyncSurfaces();
  return nav_.BuildNow();
}

NavBuildStart Navigation::StartBuild() {
  SyncSurfaces();
  return nav_.StartBuild();
}

void Navigation::Update() {
  // Adopt what others wrote to the agents' transforms, move, write back.
  for (NavAgent* a : agents_) {
    const Transform& t = a->transform();
    // Say writtenVersion_ is 7 and someone moves the object: the versions no longer match, so its
    // place and facing are taken in before the step.
    if (t.version() != a->writtenVersion_) {
      nav_.SetPosition(a->agent_, t.position());
      nav_.SetRotation(a->agent_, t.rotation());
    }
  }
  nav_.Update(scene_.clock().frameTime);
  for (NavAgent* a : agents_) {
    // Off the mesh the transform is left alone. Noting its version keeps the same place from being
    // sent in again next frame.
    if (!nav_.IsOnMesh(a->agent_)) {
      a->writtenVersion_ = a->transform().version();
      continue;
    }
    Transform& t = a->transform();
    if (a->updateRotation)
      t.SetPositionAndRotation(nav_.Position(a->agent_), nav_.Rotation(a->agent_));
    else
      t.SetPosition(nav_.Position(a->agent_));
    // Read after the write, so the service's own move does not look like someone else's next
    // frame.
    a->writtenVersion_ = t.version();
  }
}

// ---- surface -----------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(NavSurface, "NavSurface");

void NavSurface::Describe(Fields<NavSurface>& f) {
  f.Base<Component>();
  f.Add("size", &NavSurface::size);
  f.Add("walkable", &NavSurface::walkable);
}

void NavSurface::OnEnable() {
  Navigation* n = NavigationOf(*this);
  if (!n) return;
  n->surfaces_.push_back(this);
  source_ = n->nav_.AddBox(transform().LocalToWorld(), size, walkable);
  seenVersion_ = transform().version();
  seenSize_ = size;
  seenWalkable_ = walkable;
}

void NavSurface::OnDisable() {
  Navigation* n = NavigationOf(*this);
  if (!n) return;
  std::erase(n->surfaces_, this);
  n->nav_.RemoveSource(source_);
  source_ = {};
}

// ---- agent -------------------------------------------------------------------

ENGINE_REGISTER_COMPONENT(NavAgent, "NavAgent");

void NavAgent::Describe(Fields<NavAgent>& f) {
  f.Base<Component>();
  f.Add("speed", &NavAgent::speed);
  f.Add("angularSpeed", &NavAgent::angularSpeed);
  f.Add("acceleration", &NavAgent::acceleration);
  f.Add("radius", &NavAgent::radius);
  f.Add("height", &NavAgent::height);
  f.Add("updateRotation", &NavAgent::updateRotation);
}

Navigation* NavAgent::Service() const { return NavigationOf(*this); }

void NavAgent::OnEnable() {
  Navigation* n = Service();
  if (!n) return;
  // An agent that was only disabled still has its handle, and with it its destination, so it is
  // switched back on instead of added twice.
  if (!n->nav_.IsAlive(agent_)) {
    agent_ = n->nav_.AddAgent(transform().position(), ParamsOf(*this));
  } else {
    n->nav_.SetEnabled(agent_, true);
    n->nav_.SetPosition(agent_, transform().position());
  }
  n->nav_.SetRotation(agent_, transform().rotation());
  writtenVersion_ = transform().version();
  n->agents_.push_back(this);
}

// Leaves the agent in the navigation world, off the mesh; OnDestroy is what removes it.
void NavAgent::OnDisable() {
  Navigation* n = Service();
  if (!n) return;
  std::erase(n->agents_, this);
  n->nav_.SetEnabled(agent_, false);
}

void NavAgent::OnDestroy() {
  if (Navigation* n = Service()) n->nav_.RemoveAgent(agent_);
  agent_ = {};
}

void NavAgent::SetSpeed(float metresPerSecond) {
  speed = metresPerSecond;
  ApplyParams();
}
void NavAgent::SetAngularSpeed(float degreesPerSecond) {
  angularSpeed = degreesPerSecond;
  ApplyParams();
}
void NavAgent::SetUpdatesRotation(bool update) {
  updateRotation = update;
  ApplyParams();
}

// Once the agent has been added, a speed or size written straight to its field reaches the
// simulation only through here.
void NavAgent::ApplyParams() {
  if (Navigation* n = Service()) n->nav_.SetParams(agent_, ParamsOf(*this));
}

bool NavAgent::SetDestination(Vec3 destination) {
  Navigation* n = Service();
  return n && n->nav_.SetDestination(agent_, destination);
}
Vec3 NavAgent::destination() const {
  Navigation* n = Service();
  return n ? n->nav_.Destination(agent_) : transform().position();
}
NavPathStatus NavAgent::pathStatus() const {
  Navigation* n = Service();
  return n ? n->nav_.PathStatus(agent_) : NavPathStatus::None;
}
bool NavAgent::hasPath() const {
  Navigation* n = Service();
  return n && n->nav_.HasPath(agent_);
}
float NavAgent::remainingDistance() const {
  Navigation* n = Service();
  return n ? n->nav_.RemainingDistance(agent_) : 0.0f;
}
bool NavAgent::isStopped() const {
  Navigation* n = Service();
  return n && n->nav_.IsStopped(agent_);
}
void NavAgent::SetStopped(bool stopped) {
  if (Navigation* n = Service()) n->nav_.SetStopped(agent_, stopped);
}
Vec3 NavAgent::velocity() const {
  Navigation* n = Service();
  return n ? n->nav_.Velocity(agent_) : Vec3(0);
}
bool NavAgent::isOnNavMesh() const {
  Navigation* n = Service();
  return n && n->nav_.IsOnMesh(agent_);
}
bool NavAgent::Warp(Vec3 position) {
  Navigation* n = Service();
  if (!n || !n->nav_.Warp(agent_, position)) return false;
  // The transform gets the point found on the mesh, not the one asked for, and the version is
  // noted so Update does not adopt it as a foreign move.
  transform().SetPosition(n->nav_.Position(agent_));
  writtenVersion_ = transform().version();
  return true;
}

}  // namespace engine
