/*
 * Draws a triangle mesh into a picture on the CPU. Each face gets one flat normal, which both
 * rejects faces turned away and sets the brightness; the rest are projected and filled pixel by
 * pixel with barycentric weights. Picture and depth buffer outlive the call, so several meshes can
 * be drawn in turn and still hide one another.
 */
#include "tools/datagen/raster.h"

#include <algorithm>
#include <cmath>

namespace datagen {

void RenderMesh(Image& picture, std::vector<float>& depth, const Mesh& mesh,
                const std::map<std::string, const Image*>& textures, const PictureCamera& camera, const Vector3& sun) {
  const int w = picture.Width(), h = picture.Height();
  // A buffer of the right size keeps its depths from earlier calls, so a caller starting a fresh
  // picture must reset it or old surfaces hide the new ones.
  if (depth.size() != static_cast<size_t>(w) * h) depth.assign(static_cast<size_t>(w) * h, 1e30f);
  Vector3 forward = Difference(camera.target, camera.eye).Normalise();
  Vector3 right = Cross({0, 1, 0}, forward).Normalise();
  const Vector3 up = Cross(forward, right);
  // Pixels per unit at depth 1: h = 600 and 0.6 radians give 300 / tan(0.3), about 970. Both axes
  // use it, so pixels stay square.
  const float focal = h * 0.5f / std::tan(camera.fieldOfView * 0.5f);
  struct Projected {
    float x, y, z;
  };
  auto project = [&](const Vector3& p) {
    const Vector3 d = Difference(p, camera.eye);
    const float z = Dot(d, forward);
    return Projected{w * 0.5f + Dot(d, right) * focal / z, h * 0.5f - Dot(d, up) * focal / z, z};
  };
  for (const MeshFace& face : mesh.Faces()) {
    const Vector3 a = mesh.Positions()[face.corner[0]], b = mesh.Positions()[face.corner[1]], c = mesh.Positions()[face.corner[2]];
    Vector3 normal = Cross(Difference(b, a), Difference(c, a));
    if (normal.Length() <= 0) continue;
    normal.Normalise();
    // Back faces are skipped: the faces look towards their normal.
    if (Dot(normal, Difference(camera.eye, a)) <= 0) continue;
    const Projected p[3] = {project(a), project(b), project(c)};
    // One corner nearer than 1 unit, or behind the eye, drops the whole triangle; nothing is
    // clipped.
    if (p[0].z < 1 || p[1].z < 1 || p[2].z < 1) continue;
    const auto found = textures.find(face.material);
    const Image* texture = found == textures.end() ? nullptr : found->second;
    const float light = 0.45f + 0.55f * std::max(0.0f, Dot(normal, sun)) + 0.1f * normal.y;
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int maxX = std::min(w - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int maxY = std::min(h - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    // Twice the signed area. Dividing by it makes the weights positive inside for either winding.
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::fabs(area) < 1e-6f) continue;
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
        const float w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // Perspective-correct interpolation.
        const float iz = w0 / p[0].z + w1 / p[1].z + w2 / p[2].z;
        // 1/z is linear on the screen, z is not: halfway between depths 10 and 30 this gives 15,
        // not 20.
        const float z = 1.0f / iz;
        float& stored = depth[static_cast<size_t>(y) * w + x];
        if (z >= stored) continue;
        stored = z;
        Colour colour{128, 128, 128};
        if (texture) {
          const float u = (w0 * face.u[0] / p[0].z + w1 * face.u[1] / p[1].z + w2 * face.u[2] / p[2].z) * z;
          const float v = (w0 * face.v[0] / p[0].z + w1 * face.v[1] / p[1].z + w2 * face.v[2] / p[2].z) * z;
          colour = texture->SampleWrapped(u * texture->Width() - 0.5f, v * texture->Height() - 0.5f);
        }
        picture.Set(x, y, ToRgb(Scale(colour, light)));
      }
  }
}

}  // namespace datagen
