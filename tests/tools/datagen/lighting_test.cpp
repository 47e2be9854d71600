// The light the generator bakes: lighting maps of buildings (scaled for the game's white
// sun and sky lights, shadowed by the building itself) and the shadows on the ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>

#include "engine/render/image_loader.h"
#include "tools/datagen/data_set.h"
#include "tools/datagen/ground_light.h"
#include "tools/datagen/lightmap.h"
#include "tools/datagen/mesh.h"

namespace datagen {
namespace {

Vector3 Unit(Vector3 v) { return v.Normalise(); }

TEST(LightingMapValue, DividesTheWantedLightByTwiceTheGamesWhiteLight) {
  struct Case {
    Vector3 normal, sun;
    float wanted, value;
  };
  const Vector3 overhead{0, 1, 0}, slanting = Unit({0.6f, 0.8f, 0});
  for (const Case& c : {
           Case{{0, 1, 0}, overhead, 1.0f, 127.5f},      // a roof under the sun
           Case{{0, 1, 0}, overhead, 0.5f, 63.75f},
           Case{{0, 1, 0}, overhead, 3.0f, 255.0f},      // more than the map can give
           Case{{1, 0, 0}, slanting, 0.6f, 127.5f},      // a wall turned to the sun
           Case{{-1, 0, 0}, slanting, 1.0f, 127.5f},     // the wall behind it, lit by the sky light
           Case{{1, 0, 0}, overhead, 0.05f, 79.7f},      // lit by neither: the map saturates soon
           Case{{0, 0, 1}, slanting, 0.5f, 255.0f},
       }) {
    SCOPED_TRACE(testing::Message() << c.normal.x << "," << c.normal.y << "," << c.normal.z << " wanted " << c.wanted);
    const Colour value = LightingMapValue({c.wanted, c.wanted, c.wanted}, c.normal, c.sun);
    EXPECT_NEAR(value.r, c.value, 0.5f);
    EXPECT_FLOAT_EQ(value.r, value.b);
  }
}

// The map's value at a point of the mesh, on whichever of the given faces holds it, read
// through the lit mesh's texture coordinates as the game would; -1 when none holds it.
float MapAt(const Mesh& standing, const Mesh& lit, const ImageLoader& map, std::initializer_list<int> faces,
            const Vector3& point) {
  for (const int face : faces) {
    const MeshFace& f = standing.Faces()[static_cast<size_t>(face)];
    const Vector3 a = standing.Positions()[static_cast<size_t>(f.corner[0])];
    const Vector3 b = standing.Positions()[static_cast<size_t>(f.corner[1])];
    const Vector3 c = standing.Positions()[static_cast<size_t>(f.corner[2])];
    // Barycentric coordinates of the point in the triangle.
    const Vector3 e1 = Difference(b, a), e2 = Difference(c, a), d = Difference(point, a);
    const float d11 = Dot(e1, e1), d12 = Dot(e1, e2), d22 = Dot(e2, e2), d1 = Dot(d, e1), d2 = Dot(d, e2);
    const float denominator = d11 * d22 - d12 * d12;
    const float wb = (d22 * d1 - d12 * d2) / denominator, wc = (d11 * d2 - d12 * d1) / denominator, wa = 1 - wb - wc;
    if (std::min({wa, wb, wc}) < -1e-3f) continue;
    const MeshFace& uv = lit.Faces()[static_cast<size_t>(face)];
    const float u = wa * uv.u[0] + wb * uv.u[1] + wc * uv.u[2], v = wa * uv.v[0] + wb * uv.v[1] + wc * uv.v[2];
    const int x = std::clamp(static_cast<int>(u * map.width), 0, map.width - 1);
    const int y = std::clamp(static_cast<int>(v * map.height), 0, map.height - 1);
    return map.Pixel(x, y)[2];  // red
  }
  return -1;
}

// A text mesh back into a mesh (positions and faces with their coordinates).
Mesh ReadBack(const std::string& text) {
  Mesh mesh("ReadBack");
  std::istringstream in(text);
  std::string word;
  int count = 0;
  while (in >> word && word != "Verts=") {}
  in >> count;
  for (int i = 0; i < count; ++i) {
    Vector3 p;
    in >> p.x >> p.y >> p.z;
    mesh.AddPosition(p);
  }
  in >> word >> count;
  for (int i = 0; i < count; ++i) {
    MeshFace f;
    int corners = 0;
    in >> corners >> f.corner[0] >> f.corner[1] >> f.corner[2] >> f.material;
    for (int k = 0; k < 3; ++k) in >> f.u[k] >> f.v[k];
    mesh.AddFace(f);
  }
  return mesh;
}

TEST(LightingMap, AWallShadesTheRoofBehindIt) {
  // A long low shed (faces 0..9: front, back, right, left, top) with a tall wall along its
  // back edge; the sun is low, behind the wall, so the wall's shadow falls across the
  // near half of the roof.
  HeightField ground(32, 100, 1);
  Mesh building("Shed");
  const Frame frame = Frame::Heading({1500, 0, 1500}, 0);
  AddBox(building, "m", frame, {0, 0, 0}, {80, 20, 200}, {0, {0, 0, 1, 1}});
  AddBox(building, "m", frame, {0, 0, -106}, {80, 60, 12}, {0, {0, 0, 1, 1}});
  LightingSetup lighting;
  lighting.sun = Unit({0, 0.45f, -1});  // towards the sun: behind the wall, 24 degrees up
  lighting.sunLight = {0.8f, 0.8f, 0.8f};
  lighting.skyLight = {0.4f, 0.4f, 0.4f};
  lighting.terrain = &ground;
  lighting.size = 128;
  DataSet data;
  WriteLightingMap(data, "LMaps/", building, building, lighting);

  const DataFile* mapFile = data.Find("LMaps/ShedLightingMap.bmp");
  const DataFile* meshFile = data.Find("LMaps/Shed.sco");
  ASSERT_NE(mapFile, nullptr);
  ASSERT_NE(meshFile, nullptr);
  ImageLoader map;
  ASSERT_TRUE(map.LoadBytes(mapFile->bytes, "map"));
  EXPECT_EQ(map.width, 128);
  const Mesh lit = ReadBack(std::string(meshFile->bytes.begin(), meshFile->bytes.end()));
  // The same faces in the same order, every corner inside the map.
  ASSERT_EQ(lit.Faces().size(), building.Faces().size());
  for (const MeshFace& f : lit.Faces())
    for (int k = 0; k < 3; ++k) {
      EXPECT_GT(f.u[k], 0.0f);
      EXPECT_LT(f.u[k], 1.0f);
      EXPECT_GT(f.v[k], 0.0f);
      EXPECT_LT(f.v[k], 1.0f);
    }
  // The roof (faces 8 and 9): in the shadow next to the wall, in the sun at the far end.
  const float shaded = MapAt(building, lit, map, {8, 9}, frame.Point({0, 20, -80}));
  const float sunny = MapAt(building, lit, map, {8, 9}, frame.Point({0, 20, 80}));
  ASSERT_GE(shaded, 0);
  ASSERT_GE(sunny, 0);
  EXPECT_LT(shaded, sunny * 0.6f) << "shaded " << shaded << " sunny " << sunny;
  // The shed's front wall faces away from the sun and sees half the sky: lit by the sky
  // alone, about a third as bright as the sunny roof once the game's lighting is applied.
  const float wall = MapAt(building, lit, map, {0, 1}, frame.Point({10, 10, 100}));
  EXPECT_GT(wall, 20.0f);
  EXPECT_LT(wall, sunny);
}

TEST(GroundLight, ThingsAndHillsShadeTheGroundAwayFromTheSun) {
  // Flat ground, a tower in the middle, the sun 45 degrees up from +x.
  HeightField flat(64, 100, 1);
  GroundLight light(flat, Unit({1, 1, 0}));
  Mesh tower("Tower");
  AddBox(tower, "m", Frame::Heading({3200, 0, 3200}, 0), {0, 0, 0}, {200, 600, 200}, {0, {0, 0, 1, 1}});
  light.CastShadow(tower, 1.0f);
  light.CastTerrainShadows();
  EXPECT_LT(light.Sunlight(29, 32), 0.3f);   // 300 units away from the sun: in its shadow
  EXPECT_LT(light.Sunlight(27, 32), 0.3f);
  EXPECT_GT(light.Sunlight(36, 32), 0.99f);  // towards the sun
  EXPECT_GT(light.Sunlight(29, 40), 0.99f);  // off to the side
  EXPECT_GT(light.Sunlight(10, 10), 0.99f);

  // A ridge along z at column 30, 200 units high; the sun low from +x.
  HeightField ridge(64, 100, 1);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) ridge.SetSample(c, r, static_cast<uint8_t>(std::max(0, 200 - 40 * std::abs(c - 30))));
  GroundLight evening(ridge, Unit({1, 0.25f, 0}));
  evening.CastTerrainShadows();
  EXPECT_LT(evening.Sunlight(25, 20), 0.5f);  // behind the ridge
  EXPECT_GT(evening.Sunlight(40, 20), 0.99f);  // on the sunny side
}

}  // namespace
}  // namespace datagen
