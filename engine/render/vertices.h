#pragma once
// The two vertex layouts the render device batches: pre-transformed screen vertices and
// world vertices, each laid out exactly as its flexible vertex format says.

#include <cstddef>

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "engine/platform/gpu_states.h"

// A screen vertex (format 0x4C4): x, y in pixels, depth 0..1, reciprocal w, two colours
// and four texture-coordinate pairs.
struct ScreenVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float rhw = 0.0f;
  t4kColor diffuse = 0;
  t4kColor specular = 0;
  float tu0 = 0.0f, tv0 = 0.0f;
  float tu1 = 0.0f, tv1 = 0.0f;
  float tu2 = 0.0f, tv2 = 0.0f;
  float tu3 = 0.0f, tv3 = 0.0f;
};
static_assert(sizeof(ScreenVertex) == 56);

// A world vertex (format 0x500452, also the device's default): position, normal, diffuse,
// two texture-coordinate pairs and two triples.
struct WorldVertex {
  Vector3 position;
  Vector3 normal;
  t4kColor diffuse = 0;
  float uv0[2] = {};
  float uv1[2] = {};
  float uvw2[3] = {};
  float uvw3[3] = {};
};
static_assert(sizeof(WorldVertex) == 68);
static_assert(offsetof(WorldVertex, diffuse) == 24);

inline constexpr uint32_t kScreenVertexSize = sizeof(ScreenVertex);
inline constexpr uint32_t kWorldVertexSize = sizeof(WorldVertex);
