#include "engine/render/model/shapes.h"

#include "engine/render/mesh_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace engine::model {

namespace {

// Solids are cut in double precision: a bevelled corner meets four or more
// planes in one point, and floats would split it into slivers.
using D3 = glm::dvec3;

struct Plane {
  D3 n;      // unit, pointing out
  double d;  // inside where dot(n, x) <= d
};

struct Face {
  int plane;  // index into the plane list, -1 for the starting block
  std::vector<D3> verts;
};

using Solid = std::vector<Face>;

constexpr double kOnPlane = 1e-7;               // metres; points this close count as on a plane
constexpr double kHardEdgeDegrees = 62;         // edges sharper than this get bevelled; an 8-sided
                                                // cylinder's sides (45) and a hexagon's (60) stay soft
constexpr float kDefaultBevelFraction = 0.15f;  // of the smallest extent
constexpr float kDefaultBevelLimit = 0.05f;     // metres: big pieces keep a small bevel
constexpr float kCapsuleRoundFraction = 0.4f;   // of the smallest extent
constexpr float kPlateBevelFraction = 0.4f;     // of a plate's thickness
constexpr int kRoundSegments = 8;
constexpr int kCapsuleSteps = 2;

double Dot(const D3& a, const D3& b) { return glm::dot(a, b); }

Plane PlaneThrough(const D3& a, const D3& b, const D3& c, const D3& inside) {
  D3 n = glm::normalize(glm::cross(b - a, c - a));
  if (Dot(n, inside - a) > 0) n = -n;
  return {n, Dot(n, a)};
}

// Two perpendicular axes in the plane such that cross(u, v) == n.
void PlaneAxes(const D3& n, D3& u, D3& v) {
  const D3 helper = std::fabs(n.x) < 0.9 ? D3(1, 0, 0) : D3(0, 1, 0);
  u = glm::normalize(glm::cross(helper, n));
  v = glm::cross(n, u);
}

// Counter-clockwise hull of points on a plane, seen from the side `n` points to.
std::vector<D3> PlaneHull(const std::vector<D3>& points, const D3& n) {
  D3 u, v;
  PlaneAxes(n, u, v);
  struct P {
    double x, y;
    D3 p;
  };
  // Neighbouring faces hand in the same corner with rounding apart; merged
  // first, or the hull could keep one copy and drop a real corner beside it.
  std::vector<P> ps;
  for (const D3& p : points) {
    bool seen = false;
    for (const P& q : ps) seen = seen || glm::length(q.p - p) < kOnPlane * 10;
    if (!seen) ps.push_back({Dot(p, u), Dot(p, v), p});
  }
  std::sort(ps.begin(), ps.end(), [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](const P& o, const P& a, const P& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  const double minArea = kOnPlane * kOnPlane;
  std::vector<P> hull(ps.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < ps.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], ps[i]) <= minArea) --k;
    hull[k++] = ps[i];
  }
  for (size_t i = ps.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], ps[i]) <= minArea) --k;
    hull[k++] = ps[i];
  }
  std::vector<D3> out;
  for (size_t i = 0; i + 1 < k; ++i) out.push_back(hull[i].p);
  return out;
}

Solid StartingBlock(double h) {
  const D3 c[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}};
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
  Solid s;
  for (const auto& q : quads) s.push_back({-1, {c[q[0]], c[q[1]], c[q[2]], c[q[3]]}});
  return s;
}

void Clip(Solid& solid, const std::vector<Plane>& planes, int id) {
  const Plane& p = planes[id];
  // A plane that a face already lies in cuts nothing and would add that face twice.
  for (const Face& f : solid)
    if (f.plane >= 0 && Dot(planes[f.plane].n, p.n) > 1 - 1e-12 && std::fabs(planes[f.plane].d - p.d) < kOnPlane)
      return;
  Solid out;
  std::vector<D3> cap;
  for (const Face& f : solid) {
    Face kept{f.plane, {}};
    const size_t n = f.verts.size();
    for (size_t i = 0; i < n; ++i) {
      const D3& a = f.verts[i];
      const D3& b = f.verts[(i + 1) % n];
      const double da = Dot(p.n, a) - p.d;
      const double db = Dot(p.n, b) - p.d;
      if (da <= kOnPlane) kept.verts.push_back(a);
      if (std::fabs(da) <= kOnPlane) cap.push_back(a);
      if ((da < -kOnPlane && db > kOnPlane) || (da > kOnPlane && db < -kOnPlane)) {
        const D3 x = a + (b - a) * (da / (da - db));
        kept.verts.push_back(x);
        cap.push_back(x);
      }
    }
    if (kept.verts.size() >= 3) out.push_back(std::move(kept));
  }
  if (cap.size() >= 3) {
    std::vector<D3> hull = PlaneHull(cap, p.n);
    if (hull.size() >= 3) out.push_back({id, std::move(hull)});
  }
  solid = std::move(out);
}

Solid Intersect(const std::vector<Plane>& planes, double extent) {
  Solid s = StartingBlock(extent);
  for (size_t i = 0; i < planes.size() && !s.empty(); ++i) Clip(s, planes, static_cast<int>(i));
  // A face of the starting block left over means the planes did not close the solid.
  for (const Face& f : s)
    if (f.plane < 0) return {};
  return s;
}

std::vector<D3> Corners(const Solid& s) {
  std::vector<D3> out;
  for (const Face& f : s)
    for (const D3& v : f.verts) {
      bool seen = false;
      for (const D3& o : out) seen = seen || glm::length(o - v) < kOnPlane * 10;
      if (!seen) out.push_back(v);
    }
  return out;
}

D3 SlerpUnit(const D3& a, const D3& b, double t) {
  const double angle = std::acos(std::clamp(Dot(a, b), -1.0, 1.0));
  if (angle < 1e-9) return a;
  return glm::normalize((std::sin((1 - t) * angle) * a + std::sin(t * angle) * b) / std::sin(angle));
}

// The point where three planes meet; false when two of them are parallel.
bool Meet(const Plane& a, const Plane& b, const Plane& c, D3& out) {
  const glm::dmat3 rows = glm::transpose(glm::dmat3(a.n, b.n, c.n));
  if (std::fabs(glm::determinant(rows)) < 1e-12) return false;
  out = glm::inverse(rows) * D3(a.d, b.d, c.d);
  return true;
}

// Which faces of a solid meet along an edge, and which three meet at a corner.
struct Adjacency {
  std::set<std::pair<int, int>> edges;  // plane indices, smaller first
  std::vector<std::array<int, 3>> corners;
  std::map<std::pair<int, int>, std::pair<D3, D3>> edgeEnds;
};

Adjacency FindAdjacency(const Solid& solid, const std::vector<Plane>& planes) {
  auto onPlanes = [&](const D3& v) {
    std::vector<int> ids;
    for (size_t i = 0; i < planes.size(); ++i)
      if (std::fabs(Dot(planes[i].n, v) - planes[i].d) < kOnPlane * 100) ids.push_back(static_cast<int>(i));
    return ids;
  };
  Adjacency adj;
  for (const Face& f : solid) {
    for (size_t k = 0; k < f.verts.size(); ++k) {
      const D3 &va = f.verts[k], &vb = f.verts[(k + 1) % f.verts.size()];
      const std::vector<int> a = onPlanes(va);
      const std::vector<int> b = onPlanes(vb);
      for (int i : a) {
        if (i == f.plane || std::find(b.begin(), b.end(), i) == b.end()) continue;
        const std::pair<int, int> key{std::min(i, f.plane), std::max(i, f.plane)};
        adj.edges.insert(key);
        adj.edgeEnds[key] = {va, vb};
      }
    }
  }
  for (const D3& v : Corners(solid)) {
    const std::vector<int> ids = onPlanes(v);
    if (ids.size() == 3) adj.corners.push_back({ids[0], ids[1], ids[2]});
  }
  return adj;
}

// Whether an edge between two planes is sharp enough to bevel.
struct EdgeRule {
  const std::vector<Plane>& planes;
  bool operator()(int i, int j) const {
    const double hardCos = std::cos(kHardEdgeDegrees * math::kDeg2Rad);
    return Dot(planes[i].n, planes[j].n) < hardCos;
  }
  bool operator()(const std::array<int, 3>& c) const {
    return (*this)(c[0], c[1]) && (*this)(c[1], c[2]) && (*this)(c[0], c[2]);
  }
};

// A flat bevel: each hard edge is cut back `width` into both its faces, however
// sharp the edge, and where three bevels meet a triangle closes the corner.
std::vector<Plane> ChamferPlanes(const std::vector<Plane>& planes, double width, double extent) {
  const Solid sharp = Intersect(planes, extent);
  if (sharp.size() < 4) return {};
  const Adjacency adj = FindAdjacency(sharp, planes);
  const EdgeRule bevelled{planes};
  std::vector<Plane> out = planes;
  std::map<std::pair<int, int>, Plane> chamfers;
  for (const auto& [key, ends] : adj.edgeEnds) {
    const auto [i, j] = key;
    if (!bevelled(i, j)) continue;
    const D3 n = glm::normalize(planes[i].n + planes[j].n);
    // Across face i, at right angles to the edge and into the face.
    const D3 along = glm::normalize(ends.second - ends.first);
    D3 across = glm::normalize(glm::cross(along, planes[i].n));
    if (Dot(across, planes[j].n) > 0) across = -across;
    const Plane cut{n, Dot(n, ends.first) - width * std::fabs(Dot(n, across))};
    chamfers[key] = cut;
    out.push_back(cut);
  }
  for (const std::array<int, 3>& c : adj.corners) {
    if (!bevelled(c)) continue;
    const Plane &ab = chamfers[{c[0], c[1]}], &bc = chamfers[{c[1], c[2]}], &ac = chamfers[{c[0], c[2]}];
    D3 pa, pb, pc;
    if (!Meet(planes[c[0]], ab, ac, pa) || !Meet(planes[c[1]], ab, bc, pb) || !Meet(planes[c[2]], ac, bc, pc)) continue;
    if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-12) continue;
    const D3 outward = planes[c[0]].n + planes[c[1]].n + planes[c[2]].n;
    out.push_back(PlaneThrough(pa, pb, pc, pa - outward));
  }
  return out;
}

// A rounded edge: shrink the solid by `radius`, then cut along directions
// between neighbouring faces (`steps` across each edge, a small fan at each
// corner), each placed where a ball of that radius rolled over the shrunk
// solid would reach.
std::vector<Plane> RoundedPlanes(const std::vector<Plane>& planes, double radius, int steps, double extent) {
  std::vector<Plane> shrunk = planes;
  for (Plane& p : shrunk) p.d -= radius;
  const Solid inner = Intersect(shrunk, extent);
  if (inner.size() < 4) return {};
  const std::vector<D3> corners = Corners(inner);
  const Adjacency adj = FindAdjacency(inner, shrunk);
  const EdgeRule bevelled{planes};
  auto reach = [&](const D3& n) {
    double r = -1e30;
    for (const D3& v : corners) r = std::max(r, Dot(n, v));
    return r + radius;
  };
  std::vector<D3> directions;
  for (const auto& [i, j] : adj.edges) {
    if (!bevelled(i, j)) continue;
    for (int s = 1; s <= steps; ++s) directions.push_back(SlerpUnit(planes[i].n, planes[j].n, s / (steps + 1.0)));
  }
  for (const std::array<int, 3>& c : adj.corners) {
    if (!bevelled(c)) continue;
    const int total = steps + 2;
    for (int a = 1; a < total; ++a)
      for (int b = 1; a + b < total; ++b)
        directions.push_back(glm::normalize(double(a) * planes[c[0]].n + double(b) * planes[c[1]].n +
                                            double(total - a - b) * planes[c[2]].n));
  }
  std::vector<Plane> out = planes;
  for (const D3& n : directions) out.push_back({n, reach(n)});
  return out;
}

double MinExtent(const Vec3& size) { return std::min({size.x, size.y, size.z}); }

// Drops repeated and in-line corners, which cutting leaves where several planes
// meet in one point; they would only add slivers to the triangle count.
std::vector<D3> Simplify(std::vector<D3> verts) {
  bool changed = true;
  while (changed && verts.size() > 3) {
    changed = false;
    for (size_t i = 0; i < verts.size() && verts.size() > 3; ++i) {
      const D3& prev = verts[(i + verts.size() - 1) % verts.size()];
      const D3& next = verts[(i + 1) % verts.size()];
      const D3 along = next - prev;
      const double span = glm::length(along);
      const double off = span < kOnPlane ? 0 : glm::length(glm::cross(verts[i] - prev, along)) / span;
      if (off < kOnPlane * 10 || glm::length(verts[i] - prev) < kOnPlane * 10) {
        verts.erase(verts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  return verts;
}

std::vector<Triangle> Triangulate(const Solid& solid) {
  std::vector<Triangle> out;
  for (const Face& face : solid) {
    const Face f{face.plane, Simplify(face.verts)};
    for (size_t i = 1; i + 1 < f.verts.size(); ++i) {
      const D3 &a = f.verts[0], &b = f.verts[i], &c = f.verts[i + 1];
      if (glm::length(glm::cross(b - a, c - a)) < 1e-12) continue;
      out.push_back({Vec3(a), Vec3(b), Vec3(c)});
    }
  }
  return out;
}

std::vector<Plane> BoxPlanes(const D3& h) {
  return {{{1, 0, 0}, h.x},  {{-1, 0, 0}, h.x}, {{0, 1, 0}, h.y},
          {{0, -1, 0}, h.y}, {{0, 0, 1}, h.z},  {{0, 0, -1}, h.z}};
}

std::vector<Plane> WedgePlanes(const D3& h, double top) {
  std::vector<Plane> p = {{{1, 0, 0}, h.x}, {{-1, 0, 0}, h.x}, {{0, -1, 0}, h.y}, {{0, 0, -1}, h.z}};
  if (top > 0.01) p.push_back({{0, 0, 1}, h.z});
  const D3 back(0, h.y, -h.z);
  const D3 front(0, -h.y + 2 * h.y * top, h.z);
  const D3 n = glm::normalize(D3(0, front.z - back.z, back.y - front.y));
  p.push_back({n, Dot(n, back)});
  return p;
}

// Cylinders and cones stand along Y; a flat side faces +X, and +Z too when the
// count is a multiple of four, so wheels rest on a flat.
std::vector<Plane> RoundPlanes(const D3& h, double top, int segments) {
  std::vector<Plane> p = {{{0, -1, 0}, h.y}};
  if (top > 0.01) p.push_back({{0, 1, 0}, h.y});
  auto base = [&](int i) {
    const double a = 2 * math::kPi * (i + 0.5) / segments;
    return D3(h.x * std::cos(a), -h.y, h.z * std::sin(a));
  };
  for (int i = 0; i < segments; ++i) {
    const D3 b0 = base(i), b1 = base(i + 1);
    D3 t0(b0.x * top, h.y, b0.z * top);
    if (top <= 0.01) t0 = D3(0, h.y, 0);
    p.push_back(PlaneThrough(b0, b1, t0, D3(0)));
  }
  return p;
}

Bounds SolidBounds(const Solid& s) {
  Bounds b{Vec3(s[0].verts[0]), Vec3(s[0].verts[0])};
  for (const Face& f : s)
    for (const D3& v : f.verts) b.Encapsulate(Vec3(v));
  return b;
}

// A bevel too big for a thin piece would swallow whole faces or pull the
// outline in; it is halved until every face survives and the extents shrink by
// no more than the bevel itself (a sharp nose does draw back a little), then
// dropped.
std::vector<Triangle> BuildConvex(const std::vector<Plane>& planes, double bevel, int steps, double extent) {
  const Solid sharp = Intersect(planes, extent);
  if (sharp.size() < 4) return {};
  const Bounds full = SolidBounds(sharp);
  for (int attempt = 0; bevel > 1e-5 && attempt < 5; ++attempt, bevel *= 0.5) {
    const std::vector<Plane> cut =
        steps == 1 ? ChamferPlanes(planes, bevel, extent) : RoundedPlanes(planes, bevel, steps, extent);
    if (cut.empty()) continue;
    const Solid s = Intersect(cut, extent);
    const auto kept = std::count_if(s.begin(), s.end(), [&](const Face& f) { return f.plane < int(planes.size()); });
    if (static_cast<size_t>(kept) != sharp.size()) continue;
    const Bounds b = SolidBounds(s);
    const Vec3 shrink = glm::max(b.min - full.min, full.max - b.max);
    if (std::max({shrink.x, shrink.y, shrink.z}) > bevel * 1.5 + 1e-5) continue;
    return Triangulate(s);
  }
  return Triangulate(sharp);
}

// Adds a triangle wound to face `outward`.
void AddTriangle(std::vector<Triangle>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
  out.push_back({a, b, c});
}

void AddQuad(std::vector<Triangle>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
  AddTriangle(out, a, b, c, outward);
  AddTriangle(out, a, c, d, outward);
}

std::vector<Triangle> BuildSphere(const Vec3& h, int segments) {
  const int rings = std::max(2, segments / 2);
  auto point = [&](int ring, int seg) {
    const float polar = math::kPi * ring / rings;
    const float a = 2 * math::kPi * seg / segments;
    return Vec3(h.x * std::sin(polar) * std::cos(a), h.y * std::cos(polar), h.z * std::sin(polar) * std::sin(a));
  };
  std::vector<Triangle> out;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      const Vec3 outward = (a + b + c + d) * 0.25f;
      // The top and bottom rings meet in a pole, so they are fans of single triangles.
      if (r > 0) AddTriangle(out, a, b, c, outward);
      if (r < rings - 1) AddTriangle(out, a, c, d, outward);
    }
  return out;
}

std::vector<Triangle> BuildRing(const Vec3& h, float hole, int segments) {
  std::vector<Triangle> out;
  auto at = [&](int i, float radius, float y) {
    const float a = 2 * math::kPi * (i + 0.5f) / segments;
    return Vec3(h.x * radius * std::cos(a), y, h.z * radius * std::sin(a));
  };
  for (int i = 0; i < segments; ++i) {
    const Vec3 o0t = at(i, 1, h.y), o1t = at(i + 1, 1, h.y), o0b = at(i, 1, -h.y), o1b = at(i + 1, 1, -h.y);
    const Vec3 i0t = at(i, hole, h.y), i1t = at(i + 1, hole, h.y), i0b = at(i, hole, -h.y), i1b = at(i + 1, hole, -h.y);
    const Vec3 radial = glm::normalize(Vec3(o0t.x + o1t.x, 0, o0t.z + o1t.z));
    AddQuad(out, o0b, o1b, o1t, o0t, radial);
    AddQuad(out, i0b, i1b, i1t, i0t, -radial);
    AddQuad(out, o0t, o1t, i1t, i0t, {0, 1, 0});
    AddQuad(out, o0b, o1b, i1b, i0b, {0, -1, 0});
  }
  return out;
}

float SignedArea(const std::vector<Vec2>& points) {
  float area = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % points.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

bool SegmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const float d1 = Cross2(b - a, c - a), d2 = Cross2(b - a, d - a);
  const float d3 = Cross2(d - c, a - c), d4 = Cross2(d - c, b - c);
  return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
         std::min(a.x, b.x) <= std::max(c.x, d.x) && std::min(c.x, d.x) <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= std::max(c.y, d.y) && std::min(c.y, d.y) <= std::max(a.y, b.y);
}

// Cuts a simple counter-clockwise outline into triangles by clipping ears.
std::vector<std::array<size_t, 3>> ClipEars(const std::vector<Vec2>& points) {
  std::vector<size_t> left(points.size());
  for (size_t i = 0; i < left.size(); ++i) left[i] = i;
  std::vector<std::array<size_t, 3>> out;
  while (left.size() > 3) {
    bool clipped = false;
    for (size_t k = 0; k < left.size() && !clipped; ++k) {
      const size_t ia = left[(k + left.size() - 1) % left.size()], ib = left[k], ic = left[(k + 1) % left.size()];
      const Vec2 a = points[ia], b = points[ib], c = points[ic];
      if (Cross2(b - a, c - b) <= 0) continue;  // a dent, not an ear
      bool empty = true;
      for (size_t other : left) {
        if (other == ia || other == ib || other == ic) continue;
        const Vec2 p = points[other];
        if (Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0) empty = false;
      }
      if (!empty) continue;
      out.push_back({ia, ib, ic});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
    }
    if (!clipped) break;  // only rounding leaves no ear; what is left is a sliver
  }
  if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
  return out;
}

// The outline moved in by `width`, each corner on the meeting of its two moved
// edges; false when that folds an edge over (the bevel is too wide).
bool InsetOutline(const std::vector<Vec2>& points, float width, std::vector<Vec2>& out) {
  const size_t n = points.size();
  out.resize(n);
  auto inward = [&](size_t i) {
    const Vec2 d = math::Normalize(points[(i + 1) % n] - points[i]);
    return Vec2(-d.y, d.x);
  };
  for (size_t i = 0; i < n; ++i) {
    const Vec2 n1 = inward((i + n - 1) % n), n2 = inward(i);
    const float meet = 1 + glm::dot(n1, n2);
    Vec2 offset = meet < 0.05f ? n2 * width : (n1 + n2) * (width / meet);
    // A needle-sharp corner would send its mitre far out; keep it near.
    if (glm::length(offset) > 3 * width) offset = math::Normalize(offset) * (3 * width);
    out[i] = points[i] + offset;
  }
  for (size_t i = 0; i < n; ++i)
    if (glm::dot(out[(i + 1) % n] - out[i], points[(i + 1) % n] - points[i]) <= 0) return false;
  return IsSimpleOutline(out);
}

// An outline in X and Y pushed out along Z, its face (+Z) bevelled.
std::vector<Triangle> BuildPlate(std::vector<Vec2> points, float thickness, float bevel) {
  if (SignedArea(points) < 0) std::reverse(points.begin(), points.end());
  const float front = thickness * 0.5f, back = -front;
  std::vector<Vec2> face;
  while (bevel > 1e-5f && !InsetOutline(points, bevel, face)) bevel *= 0.5f;
  if (bevel <= 1e-5f) face = points;
  const float shoulder = front - bevel;
  std::vector<Triangle> out;
  for (const auto& [a, b, c] : ClipEars(face))
    out.push_back({Vec3(face[a], front), Vec3(face[b], front), Vec3(face[c], front)});
  for (const auto& [a, b, c] : ClipEars(points))
    out.push_back({Vec3(points[a], back), Vec3(points[c], back), Vec3(points[b], back)});
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const Vec2 d = math::Normalize(points[j] - points[i]);
    const Vec3 outward(d.y, -d.x, 0);
    if (bevel > 1e-5f)
      AddQuad(out, Vec3(points[i], shoulder), Vec3(points[j], shoulder), Vec3(face[j], front), Vec3(face[i], front),
              outward + Vec3(0, 0, 1));
    AddQuad(out, Vec3(points[i], back), Vec3(points[j], back), Vec3(points[j], shoulder), Vec3(points[i], shoulder),
            outward);
  }
  return out;
}

}  // namespace

bool IsSimpleOutline(const std::vector<Vec2>& points) {
  const size_t n = points.size();
  if (n < 3 || std::fabs(SignedArea(points)) < 1e-8f) return false;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (glm::length(points[i] - points[j]) < 1e-5f) return false;
      // Neighbouring edges share a corner; any other pair may not touch.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (SegmentsTouch(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) return false;
    }
  return true;
}

std::vector<Triangle> BuildShape(const ShapeParams& params) {
  const Vec3 size = params.size;
  if (!(size.x > 0 && size.y > 0 && size.z > 0)) return {};
  const D3 half = D3(size) * 0.5;
  const double extent = 2.0 * std::max({half.x, half.y, half.z}) + 1.0;
  const float minExtent = MinExtent(size);
  const float defaultBevel = std::min(kDefaultBevelLimit, kDefaultBevelFraction * minExtent);
  const float bevel = params.bevel < 0 ? defaultBevel : params.bevel;
  const double chamfer = std::min(bevel, 0.45f * minExtent);
  const int segments = params.segments > 0 ? params.segments : kRoundSegments;

  switch (params.kind) {
    case ShapeKind::Box: return BuildConvex(BoxPlanes(half), chamfer, 1, extent);
    case ShapeKind::Wedge: {
      const double top = params.top < 0 ? 0.0 : std::min(params.top, 1.0f);
      return BuildConvex(WedgePlanes(half, top), chamfer, 1, extent);
    }
    case ShapeKind::Cylinder:
    case ShapeKind::Cone: {
      const double fallback = params.kind == ShapeKind::Cylinder ? 1.0 : 0.0;
      const double top = params.top < 0 ? fallback : std::min(params.top, 1.0f);
      return BuildConvex(RoundPlanes(half, top, segments), chamfer, 1, extent);
    }
    case ShapeKind::Capsule: {
      const float radius = params.bevel < 0 ? kCapsuleRoundFraction * minExtent : params.bevel;
      const int steps = params.segments > 0 ? params.segments : kCapsuleSteps;
      return BuildConvex(BoxPlanes(half), std::min<double>(radius, 0.45 * minExtent), steps, extent);
    }
    case ShapeKind::Sphere: return BuildSphere(Vec3(half), segments);
    case ShapeKind::Ring: return BuildRing(Vec3(half), math::Clamp(params.hole, 0.05f, 0.95f), segments);
    case ShapeKind::Plate: {
      if (!IsSimpleOutline(params.points)) return {};
      const float plateBevel = params.bevel < 0 ? kPlateBevelFraction * size.z : params.bevel;
      return BuildPlate(params.points, size.z, std::min(plateBevel, 0.45f * size.z));
    }
  }
  return {};
}

}  // namespace engine::model
