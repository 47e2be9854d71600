// The render device's queued drawing: screen rectangles and polygons into the screen
// batch, world triangles and glow sprites into the world batch.
#include <array>

#include "engine/render/renderer.h"

namespace {

// Half the diagonal of a unit square: a glow sprite's corners lie this far out per unit of side.
constexpr float kHalfDiagonal = 0.70710677f;
// The specular colour of screen polygons.
constexpr t4kColor kPolygonSpecular = 0xFF000000;

}  // namespace

void t4kRenderer::DrawScreenRect(float x, float y, float w, float h, float wDepth, const t4kTexture* texture,
                                 float uLeft, float vTop, float uRight, float vBottom, t4kColor colour) {
  // Besides skipping rectangles under one pixel, this keeps the two divisions below away from
  // zero.
  if (w < 1.0f || h < 1.0f) return;
  // Texture step per pixel, taken from the unclipped size so that cutting an edge does not stretch
  // the picture.
  const float du = (uRight - uLeft) / w;
  const float dv = (vBottom - vTop) / h;
  // With x = -10, w = 100 and u from 0 to 1, the step is 0.01: uLeft becomes 0.1, w 90 and x 0. A
  // negative w means the rectangle lay wholly to the left.
  if (x < 0.0f) {
    uLeft -= x * du;
    w += x;
    x = 0.0f;
    if (w < 0.0f) return;
  }
  // Works on x and w as the left cut left them. With x = 600, w = 100 and a 640-wide screen, 60
  // pixels go: uRight drops from 1 to 0.4 and w becomes 40.
  if (x + w > screenWidth) {
    uRight -= (w - (screenWidth - x)) * du;
    w = screenWidth - x;
    if (w < 0.0f) return;
  }
  if (y < 0.0f) {
    vTop -= y * dv;
    h += y;
    y = 0.0f;
    if (h < 0.0f) return;
  }
  if (y + h > screenHeight) {
    vBottom -= (h - (screenHeight - y)) * dv;
    h = screenHeight - y;
    if (h < 0.0f) return;
  }
  // Bound before room is reserved, so the rectangle is queued under its own texture.
  SetTexture(texture, 0);
  const ScreenBatch::Reservation room = screenBatch.Reserve(4, 6);
  if (room.vertices == nullptr) return;
  const float corners[4][4] = {
      {x, y, uLeft, vTop}, {x + w, y, uRight, vTop}, {x + w, y + h, uRight, vBottom}, {x, y + h, uLeft, vBottom}};
  for (int k = 0; k < 4; ++k) {
    ScreenVertex vertex;
    vertex.x = corners[k][0];
    vertex.y = corners[k][1];
    vertex.z = 1.0f;
    // wDepth must not be zero. It affects only perspective, as z is fixed at the far end of the
    // depth range.
    vertex.rhw = 1.0f / wDepth;
    vertex.diffuse = colour;
    vertex.specular = 0;
    vertex.tu0 = corners[k][2];
    vertex.tv0 = corners[k][3];
    // The second coordinate set is the same at all four corners: the clipped right and bottom
    // values.
    vertex.tu1 = uRight;
    vertex.tv1 = vBottom;
    room.vertices[k] = vertex;
  }
  // Indices count from the first reserved vertex: base 8 gives 8, 9, 10 and 8, 10, 11.
  const uint16_t b = room.baseIndex;
  const uint16_t indices[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                               b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
  std::copy(indices, indices + 6, room.indices);
  screenBatch.Commit();
}

void t4kRenderer::DrawScreenPolygon(int count, const ScreenVertex* vertices) {
  // Fewer than three corners make no triangle.
  if (count < 3 || vertices == nullptr) return;
  // A fan of count corners has count - 2 triangles, so five corners need nine indices. No texture
  // is bound here; the polygon uses what stage 0 already holds.
  const ScreenBatch::Reservation room = screenBatch.Reserve(count, 3 * (count - 2));
  if (room.vertices == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const ScreenVertex& source = vertices[i];
    ScreenVertex vertex;
    vertex.x = source.x;
    vertex.y = source.y;
    vertex.z = 1.0f;
    vertex.rhw = 1.0f;
    vertex.diffuse = source.diffuse;
    vertex.specular = kPolygonSpecular;
    vertex.tu0 = source.tu0;
    vertex.tv0 = source.tv0;
    vertex.tu1 = source.tu1;
    vertex.tv1 = source.tv1;
    room.vertices[i] = vertex;
  }
  const uint16_t b = room.baseIndex;
  // Five corners give (b, b+1, b+2), (b, b+2, b+3) and (b, b+3, b+4), so the corners must follow
  // the outline in order.
  for (int i = 1; i <= count - 2; ++i) {
    uint16_t* triangle = room.indices + 3 * (i - 1);
    triangle[0] = b;
    triangle[1] = static_cast<uint16_t>(b + i);
    triangle[2] = static_cast<uint16_t>(b + i + 1);
  }
  screenBatch.Commit();
}

void t4kRenderer::AddTriangles(int count, const WorldVertex* vertices) {
  if (vertices == nullptr) return;
  // Four vertices cannot form a triangle list, which leaves this count free to mean a quad; other
  // counts pass through unchanged as whole triangles.
  if (count == 4) {
    const WorldVertex triangles[6] = {vertices[0], vertices[1], vertices[2], vertices[0], vertices[2], vertices[3]};
    worldBatch.Append(triangles, 6);
    return;
  }
  worldBatch.Append(vertices, count);
}

void t4kRenderer::DrawGlowSprite(const Vector3& centre, const Vector3& d, float size, t4kColor colour) {
  // A vector across the facing direction: d × (1, 1, 1), or another when d lies along it.
  Vector3 q{d.y - d.z, d.z - d.x, d.x - d.y};
  if (d.x == d.y && d.y == d.z) q = Vector3{d.y + d.z, d.z - d.x, -d.x - d.y};
  const float length = q.Length();
  if (length == 0.0f) return;  // a zero direction faces nowhere
  // Makes q half the diagonal long: side 2 gives 1.414, which puts neighbouring corners 2 apart.
  q.ScaleInPlace(size * kHalfDiagonal / length);
  // Perpendicular to both d and q, and as long as q only because d is a unit vector; another
  // length would skew the square.
  const Vector3 r = Cross(d, q);
  // The order q, r, -q, -r walks round the outline, as the quad split in AddTriangles and the
  // corner coordinates below require.
  const Vector3 positions[4] = {{centre.x + q.x, centre.y + q.y, centre.z + q.z},
                                {centre.x + r.x, centre.y + r.y, centre.z + r.z},
                                {centre.x - q.x, centre.y - q.y, centre.z - q.z},
                                {centre.x - r.x, centre.y - r.y, centre.z - r.z}};
  constexpr float kCornerUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  std::array<WorldVertex, 4> quad{};
  for (size_t k = 0; k < quad.size(); ++k) {
    quad[k].position = positions[k];
    quad[k].diffuse = colour;
    quad[k].uv0[0] = quad[k].uv1[0] = kCornerUv[k][0];
    quad[k].uv0[1] = quad[k].uv1[1] = kCornerUv[k][1];
  }
  AddTriangles(4, quad.data());
}
