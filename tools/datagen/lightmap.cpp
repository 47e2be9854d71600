#include "tools/datagen/lightmap.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/image.h"
#include "tools/datagen/noise.h"

namespace datagen {

void WriteLightingMap(DataSet& data, const std::string& folder, const Mesh& mesh, const Vector3& sun, float lift) {
  const int size = 256;
  const int faces = static_cast<int>(mesh.Faces().size());
  const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(faces)))));
  const float cell = static_cast<float>(size) / columns;
  const float base = mesh.Bounds().min.y + lift;
  const float top = mesh.Bounds().max.y + lift;
  Image map(size, size, {128, 128, 128});
  Mesh lit(mesh.Name());
  for (const Vector3& p : mesh.Positions()) lit.AddPosition(p);
  for (int f = 0; f < faces; ++f) {
    const MeshFace& face = mesh.Faces()[f];
    const Vector3 a = mesh.Positions()[face.corner[0]], b = mesh.Positions()[face.corner[1]], c = mesh.Positions()[face.corner[2]];
    Vector3 normal = Cross(Difference(b, a), Difference(c, a));
    if (normal.Length() > 0) normal.Normalise();
    // Each triangle gets its own cell: corners at the cell's corners, one pixel in.
    const float x0 = (f % columns) * cell + 1.5f, y0 = (f / columns) * cell + 1.5f, span = cell - 3.0f;
    MeshFace mapped = face;
    const float us[3] = {x0, x0 + span, x0}, vs[3] = {y0, y0, y0 + span};
    for (int k = 0; k < 3; ++k) {
      mapped.u[k] = us[k] / size;
      mapped.v[k] = vs[k] / size;
    }
    lit.AddFace(mapped);
    const float direct = std::max(0.0f, Dot(normal, sun));
    const float sky = 0.5f + 0.5f * normal.y;
    for (int y = static_cast<int>(y0) - 1; y <= static_cast<int>(y0 + span) + 1; ++y)
      for (int x = static_cast<int>(x0) - 1; x <= static_cast<int>(x0 + span) + 1; ++x) {
        // Barycentric position of the texel on the triangle (clamped into it).
        const float s = std::clamp((x + 0.5f - x0) / span, 0.0f, 1.0f), t = std::clamp((y + 0.5f - y0) / span, 0.0f, 1.0f);
        const float height = a.y + (b.y - a.y) * s + (c.y - a.y) * t + lift;
        const float rise = std::clamp((height - base) / std::max(1.0f, top - base), 0.0f, 1.0f);
        const float occlusion = 0.62f + 0.38f * std::sqrt(rise);
        const float light = (0.78f + 0.22f * sky + 0.25f * direct) * occlusion;
        const float v = std::clamp(128.0f * light, 0.0f, 255.0f);
        map.Set(x, y, ToRgb({v, v * 0.98f, v * 0.95f}));
      }
  }
  data.AddText(folder + mesh.Name() + ".sco", lit.ToSco());
  data.Add(folder + mesh.Name() + "LightingMap.bmp", EncodeBmp24(map));
}

}  // namespace datagen
