/*
 * Sweeps a box along a direction, reflects the path off what it hits and hands the corner points
 * to a line renderer. ResetEffect has ClearLine refill the length and rebound budgets, then
 * AppendPath spends them leg by leg while it fills _LinePositions. OnCreate has to run first,
 * since it looks up the renderer that gets drawn into.
 */
#include "game/services/line_rebound_effect.h"

#include "engine/effects/lines.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

void LineReboundEffect::Describe(engine::Fields<LineReboundEffect>& f) {
  f.Base<engine::Component>();
  f.Add("MaxReboundCount", &LineReboundEffect::MaxReboundCount);
  f.Add("MinDistance", &LineReboundEffect::MinDistance);
  f.Add("MaxDistance", &LineReboundEffect::MaxDistance);
  f.Add("ReboundLayer", &LineReboundEffect::ReboundLayer);
  f.Add("BoxSize", &LineReboundEffect::BoxSize);
}

void LineReboundEffect::OnCreate() { _Render = gameObject().GetComponent<engine::LineRenderer>(); }

void LineReboundEffect::ClearLine() {
  if (engine::LineRenderer* line = _Render.Get()) line->SetPointCount(0);
  _LineDistance = MaxDistance;
  _ReboundCount = MaxReboundCount;
  _LinePositions.clear();
}

void LineReboundEffect::ResetEffect(const engine::Transform& StartNode, engine::Vec3 Dir) {
  ClearLine();
  AppendPath(StartNode.position(), engine::math::Normalize(Dir));
  // A lone start point means the only leg was too short to keep, so the renderer stays empty as
  // ClearLine left it.
  if (_LinePositions.size() < 2) return;
  if (engine::LineRenderer* line = _Render.Get()) line->SetPoints(_LinePositions);
}

// Each bounce starts a new leg from the contact at the start's height; the leg that
// bounced ends there.
void LineReboundEffect::AppendPath(engine::Vec3 start, engine::Vec3 dir) {
  // Bounces are bounded by the count, and a leg never reaches past what is left.
  while (true) {
    _LinePositions.push_back(start);
    engine::Physics& physics = app().Service<engine::Physics>();
    const uint32_t mask = physics.world().MaskOf(ReboundLayer);
    const auto hit = physics.BoxCast(start, BoxSize, engine::math::Identity(), dir, _LineDistance, mask);
    if (hit) {
      const float d = engine::math::Distance(start, hit->point);
      // With no rebounds left the line is cut at the contact instead of turning.
      if (_ReboundCount <= 0) {
        _LineDistance = d;
      } else if (d < _LineDistance) {
        // With 50 left and a wall 20 away, the next leg has 30 to spend.
        _LineDistance -= d;
        --_ReboundCount;
        start = engine::Vec3(hit->point.x, start.y, hit->point.z);
        dir = engine::math::Reflect(dir, hit->normal);
        continue;
      }
    }
    // The minimum also applies to a leg cut short by a wall: with MinDistance 5, one ending 4 away
    // is dropped.
    if (_LineDistance > MinDistance) _LinePositions.push_back(start + dir * _LineDistance);
    return;
  }
}

ENGINE_REGISTER_COMPONENT(LineReboundEffect, "LineReboundEffect");
