#include "tools/datagen/lightmap.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr float kPiF = 3.14159265f;
// The share of the sky's light the ground reflects onto what faces it.
constexpr float kGroundBounce = 0.5f;

Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vector3 Unit(Vector3 v) {
  const float length = v.Length();
  return length > 0 ? Scaled(v, 1.0f / length) : Vector3{0, 1, 0};
}

// A triangle to test rays against, with its box.
struct Triangle {
  Vector3 a, e1, e2;
  Vector3 low, high;
};

// The triangles of a mesh, for shadow and occlusion rays.
class RayScene {
public:
  explicit RayScene(const Mesh& mesh) {
    const auto& p = mesh.Positions();
    for (const MeshFace& f : mesh.Faces()) {
      const Vector3 a = p[static_cast<size_t>(f.corner[0])], b = p[static_cast<size_t>(f.corner[1])],
                    c = p[static_cast<size_t>(f.corner[2])];
      Triangle t{a, Difference(b, a), Difference(c, a), a, a};
      for (const Vector3& v : {b, c}) {
        t.low = {std::min(t.low.x, v.x), std::min(t.low.y, v.y), std::min(t.low.z, v.z)};
        t.high = {std::max(t.high.x, v.x), std::max(t.high.y, v.y), std::max(t.high.z, v.z)};
      }
      triangles_.push_back(t);
    }
  }

  // True when a ray from origin along the unit direction meets a triangle within reach.
  bool Blocked(const Vector3& origin, const Vector3& direction, float reach) const {
    const Vector3 inverse = {1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    for (const Triangle& t : triangles_) {
      if (!BoxHit(t, origin, inverse, reach)) continue;
      // Möller and Trumbore, either side of the triangle.
      const Vector3 h = Cross(direction, t.e2);
      const float det = Dot(t.e1, h);
      if (std::fabs(det) < 1e-7f) continue;
      const float f = 1.0f / det;
      const Vector3 s = Difference(origin, t.a);
      const float u = f * Dot(s, h);
      if (u < 0 || u > 1) continue;
      const Vector3 q = Cross(s, t.e1);
      const float v = f * Dot(direction, q);
      if (v < 0 || u + v > 1) continue;
      const float distance = f * Dot(t.e2, q);
      if (distance > 0.01f && distance < reach) return true;
    }
    return false;
  }

private:
  static bool BoxHit(const Triangle& t, const Vector3& o, const Vector3& inverse, float reach) {
    float near = 0, far = reach;
    const float lows[3] = {t.low.x, t.low.y, t.low.z}, highs[3] = {t.high.x, t.high.y, t.high.z};
    const float origin[3] = {o.x, o.y, o.z}, inv[3] = {inverse.x, inverse.y, inverse.z};
    for (int axis = 0; axis < 3; ++axis) {
      float t0 = (lows[axis] - 0.01f - origin[axis]) * inv[axis], t1 = (highs[axis] + 0.01f - origin[axis]) * inv[axis];
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
      if (near > far) return false;
    }
    return true;
  }

  std::vector<Triangle> triangles_;
};

// A flat piece of the mesh mapped as one rectangle: one triangle, or two that make a quad.
struct Chart {
  std::vector<int> faces;
  Vector3 origin, axisU, axisV, normal;
  float minU = 0, minV = 0, width = 0, height = 0;  // world units on the plane
  int x = 0, y = 0, w = 0, h = 0;                   // texels, padding included
};

bool SamePoint(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

Vector3 FaceNormal(const Mesh& mesh, int f) {
  const MeshFace& face = mesh.Faces()[static_cast<size_t>(f)];
  const auto& p = mesh.Positions();
  const Vector3 a = p[static_cast<size_t>(face.corner[0])], b = p[static_cast<size_t>(face.corner[1])],
                c = p[static_cast<size_t>(face.corner[2])];
  return Unit(Cross(Difference(b, a), Difference(c, a)));
}

// True when faces f and g lie in one plane and share an edge.
bool FormQuad(const Mesh& mesh, int f, int g) {
  if (Dot(FaceNormal(mesh, f), FaceNormal(mesh, g)) < 0.999f) return false;
  const auto& p = mesh.Positions();
  int shared = 0;
  for (const int a : mesh.Faces()[static_cast<size_t>(f)].corner)
    for (const int b : mesh.Faces()[static_cast<size_t>(g)].corner)
      if (SamePoint(p[static_cast<size_t>(a)], p[static_cast<size_t>(b)])) ++shared;
  return shared == 2;
}

std::vector<Chart> MakeCharts(const Mesh& mesh) {
  std::vector<Chart> charts;
  const int faces = static_cast<int>(mesh.Faces().size());
  const auto& p = mesh.Positions();
  for (int f = 0; f < faces; ++f) {
    Chart chart;
    chart.faces.push_back(f);
    if (f + 1 < faces && FormQuad(mesh, f, f + 1)) chart.faces.push_back(++f);
    const MeshFace& first = mesh.Faces()[static_cast<size_t>(chart.faces[0])];
    chart.normal = FaceNormal(mesh, chart.faces[0]);
    chart.origin = p[static_cast<size_t>(first.corner[0])];
    // Axes along the edge that gives the tightest rectangle, so the chart wastes no texels.
    float bestArea = 1e30f;
    for (const int face : chart.faces)
      for (int k = 0; k < 3; ++k) {
        const MeshFace& f = mesh.Faces()[static_cast<size_t>(face)];
        const Vector3 edge = Difference(p[static_cast<size_t>(f.corner[(k + 1) % 3])], p[static_cast<size_t>(f.corner[k])]);
        if (edge.Length() < 1e-4f) continue;
        Chart trial = chart;
        trial.axisU = Unit(edge);
        trial.axisV = Unit(Cross(chart.normal, trial.axisU));
        float maxU = -1e30f, maxV = -1e30f;
        trial.minU = trial.minV = 1e30f;
        for (const int g : chart.faces)
          for (const int corner : mesh.Faces()[static_cast<size_t>(g)].corner) {
            const Vector3 d = Difference(p[static_cast<size_t>(corner)], chart.origin);
            const float u = Dot(d, trial.axisU), v = Dot(d, trial.axisV);
            trial.minU = std::min(trial.minU, u), maxU = std::max(maxU, u);
            trial.minV = std::min(trial.minV, v), maxV = std::max(maxV, v);
          }
        trial.width = maxU - trial.minU;
        trial.height = maxV - trial.minV;
        if (trial.width * trial.height < bestArea - 1e-3f) {
          bestArea = trial.width * trial.height;
          chart = trial;
        }
      }
    charts.push_back(chart);
  }
  return charts;
}

// Shelf packing of the charts at a density (texels per world unit); false when they do
// not fit the map.
bool Pack(std::vector<Chart>& charts, const std::vector<size_t>& order, float density, int size) {
  int x = 0, y = 0, shelf = 0;
  for (const size_t i : order) {
    Chart& c = charts[i];
    c.w = std::max(3, static_cast<int>(std::ceil(c.width * density)) + 2);
    c.h = std::max(3, static_cast<int>(std::ceil(c.height * density)) + 2);
    if (c.w > size) return false;
    if (x + c.w > size) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    if (y + c.h > size) return false;
    c.x = x;
    c.y = y;
    x += c.w;
    shelf = std::max(shelf, c.h);
  }
  return true;
}

// Fixed directions over a hemisphere about +z, weighted towards its pole.
std::vector<Vector3> HemisphereDirections(int count) {
  std::vector<Vector3> out;
  const float golden = kPiF * (3.0f - std::sqrt(5.0f));
  for (int i = 0; i < count; ++i) {
    const float r = std::sqrt((i + 0.5f) / count);
    const float a = i * golden;
    out.push_back({r * std::cos(a), r * std::sin(a), std::sqrt(std::max(0.0f, 1.0f - r * r))});
  }
  return out;
}

// The light a point of the building receives.
class Baker {
public:
  Baker(const Mesh& standing, const LightingSetup& lighting)
      : scene_(standing), lighting_(lighting), directions_(HemisphereDirections(8)) {
    const Box3 box = standing.Bounds();
    base_ = box.min.y;
    reach_ = std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z}) + 10.0f;
  }

  Colour LightAt(const Vector3& point, const Vector3& normal) const {
    const Vector3 origin = Add(point, Scaled(normal, 0.4f));
    // The open sky, less what the building and the ground hide of it.
    const Vector3 tangent = Unit(Cross(std::fabs(normal.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}, normal));
    const Vector3 bitangent = Cross(normal, tangent);
    float open = 0;
    for (const Vector3& d : directions_) {
      const Vector3 dir = Unit(Add(Add(Scaled(tangent, d.x), Scaled(bitangent, d.y)), Scaled(normal, d.z)));
      if (scene_.Blocked(origin, dir, reach_)) continue;
      // The ground hides the sky but throws some light back up.
      const bool underGround = origin.y + dir.y * 60.0f < Ground(Add(origin, Scaled(dir, 60.0f)));
      open += underGround ? kGroundBounce : 1.0f;
    }
    const float sky = open / directions_.size();
    Colour light = Scale(lighting_.skyLight, sky);
    // The sun, unless the building or a hill stands in the way.
    const float facing = Dot(normal, lighting_.sun);
    if (facing > 0 && !scene_.Blocked(origin, lighting_.sun, reach_ * 2) && !HillInTheWay(origin))
      light = {light.r + lighting_.sunLight.r * facing, light.g + lighting_.sunLight.g * facing,
               light.b + lighting_.sunLight.b * facing};
    for (const PointLamp& lamp : lighting_.lamps) {
      const Vector3 towards = Difference(lamp.position, point);
      const float distance = towards.Length();
      if (distance >= lamp.radius || distance < 1e-3f) continue;
      const float cosine = Dot(normal, Scaled(towards, 1.0f / distance));
      if (cosine <= 0) continue;
      const float fall = std::pow(1.0f - distance / lamp.radius, 2.0f) * cosine;
      light = {light.r + lamp.light.r * fall, light.g + lamp.light.g * fall, light.b + lamp.light.b * fall};
    }
    return light;
  }

private:
  float Ground(const Vector3& p) const {
    return lighting_.terrain != nullptr ? lighting_.terrain->HeightAt(p.x, p.z) : base_;
  }

  bool HillInTheWay(const Vector3& origin) const {
    if (lighting_.terrain == nullptr || lighting_.sun.y <= 0) return false;
    for (float d = 200; d <= 3000; d += 200) {
      const Vector3 p = Add(origin, Scaled(lighting_.sun, d));
      if (p.y < Ground(p)) return true;
    }
    return false;
  }

  RayScene scene_;
  const LightingSetup& lighting_;
  std::vector<Vector3> directions_;
  float base_ = 0;
  float reach_ = 100;
};

}  // namespace

float WhiteLight(const Vector3& normal, const Vector3& sun) {
  Vector3 horizontal{sun.x, 0, sun.z};
  const float flat = horizontal.Length();
  horizontal = flat > 0 ? Scaled(horizontal, 1.0f / flat) : Vector3{};
  // The sun's light falls on faces turned to it; the sky's travels horizontally away from
  // the sun.
  return std::min(1.0f, std::max(0.0f, Dot(normal, sun)) + std::max(0.0f, -Dot(normal, horizontal)));
}

Colour LightingMapValue(const Colour& wanted, const Vector3& normal, const Vector3& sun) {
  const float scale = 255.0f / (2.0f * std::max(WhiteLight(normal, sun), 0.08f));
  return {std::clamp(wanted.r * scale, 0.0f, 255.0f), std::clamp(wanted.g * scale, 0.0f, 255.0f),
          std::clamp(wanted.b * scale, 0.0f, 255.0f)};
}

void WriteLightingMap(DataSet& data, const std::string& folder, const Mesh& written, const Mesh& standing,
                      const LightingSetup& lighting) {
  const int size = lighting.size;
  std::vector<Chart> charts = MakeCharts(standing);
  std::vector<size_t> order(charts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return charts[a].height > charts[b].height; });
  // The largest density that fits.
  float low = 0.001f, high = 64.0f;
  for (int i = 0; i < 30; ++i) {
    const float mid = (low + high) * 0.5f;
    (Pack(charts, order, mid, size) ? low : high) = mid;
  }
  const float density = low;
  Pack(charts, order, density, size);

  const Baker baker(standing, lighting);
  Image map(size, size, {128, 128, 128});
  Mesh lit(written.Name());
  for (const Vector3& p : written.Positions()) lit.AddPosition(p);
  std::vector<MeshFace> faces = written.Faces();
  for (const Chart& c : charts) {
    // Corners: the chart's plane coordinates into its rectangle, inside the padding.
    for (const int f : c.faces)
      for (int k = 0; k < 3; ++k) {
        const Vector3 d = Difference(standing.Positions()[static_cast<size_t>(standing.Faces()[static_cast<size_t>(f)].corner[k])], c.origin);
        faces[static_cast<size_t>(f)].u[k] = (c.x + 1 + (Dot(d, c.axisU) - c.minU) * density) / size;
        faces[static_cast<size_t>(f)].v[k] = (c.y + 1 + (Dot(d, c.axisV) - c.minV) * density) / size;
      }
    // Every texel of the rectangle, padding included, from the nearest point of the chart.
    for (int j = 0; j < c.h; ++j)
      for (int i = 0; i < c.w; ++i) {
        const float u = std::clamp((i - 0.5f) / density, 0.0f, c.width) + c.minU;
        const float v = std::clamp((j - 0.5f) / density, 0.0f, c.height) + c.minV;
        const Vector3 point = Add(c.origin, Add(Scaled(c.axisU, u), Scaled(c.axisV, v)));
        map.Set(c.x + i, c.y + j, ToRgb(LightingMapValue(baker.LightAt(point, c.normal), c.normal, lighting.sun)));
      }
  }
  for (const MeshFace& face : faces) lit.AddFace(face);
  data.AddMesh(folder + written.Name() + ".sco", lit);
  data.Add(folder + written.Name() + "LightingMap.bmp", EncodeBmp24(map));
}

}  // namespace datagen
