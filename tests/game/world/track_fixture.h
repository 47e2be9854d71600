#pragma once
// Small fixture tracks written into a test's temporary folder: a 64 × 64 terrain falling
// along x, a sky of two layers, a scene library with textures, the shared object library,
// lights, an environment file and a few scene meshes (a house, a road, a fence, a lamp
// post), each a real file in the formats the game reads.

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/vector3.h"
#include "tests/game/world/terrain_fixture.h"
#include "tests/support/temp_dir.h"

namespace quellor::test {

inline constexpr const char* kFixtureTrack = "Fix";
inline constexpr int kFixtureSamples = 64;
inline constexpr float kFixtureCell = 100.0f;

// The fixture's ground: height bytes 63 − column with a height scale of 2, so the ground
// falls from 126 at x = 0 to 0 at x = 6300, the same along z.
inline float FixtureGroundHeight(float x) { return 126.0f - x / 50.0f; }
// The colour bitmap's bytes at a sample: blue 7, green 4 × column, red 4 × row.
inline Bgr FixtureSampleColour(int row, int column) {
  return {7, static_cast<uint8_t>(4 * column), static_cast<uint8_t>(4 * row)};
}

// Builds text meshes (".sco") a triangle at a time.
class MeshText {
public:
  explicit MeshText(std::string name) : name_(std::move(name)) {}

  // A quad of four corners in order as two triangles, wound so its face points along
  // `outward`; texture coordinates run 0..1 over it.
  MeshText& Quad(const Vector3 (&corners)[4], const Vector3& outward, const std::string& material) {
    Vector3 c[4] = {corners[0], corners[1], corners[2], corners[3]};
    if (Dot(Cross(Difference(c[1], c[0]), Difference(c[2], c[0])), outward) < 0.0f) std::swap(c[1], c[3]);
    const int first = static_cast<int>(vertices_.size());
    for (const Vector3& v : c) vertices_.push_back(v);
    faces_.push_back(Face(first, first + 1, first + 2, material, "0 1 0 0 1 0"));
    faces_.push_back(Face(first, first + 2, first + 3, material, "0 1 1 0 1 1"));
    return *this;
  }

  // The six faces of a box, facing outward (or inward, seen from inside).
  MeshText& Box(const Vector3& low, const Vector3& high, const std::string& material, bool inward = false) {
    const float x[2] = {low.x, high.x}, y[2] = {low.y, high.y}, z[2] = {low.z, high.z};
    for (int side = 0; side < 2; ++side) {
      const float sign = (side == 0) != inward ? -1.0f : 1.0f;
      Quad({{x[side], y[0], z[0]}, {x[side], y[1], z[0]}, {x[side], y[1], z[1]}, {x[side], y[0], z[1]}}, {sign, 0, 0},
           material);
      Quad({{x[0], y[side], z[0]}, {x[1], y[side], z[0]}, {x[1], y[side], z[1]}, {x[0], y[side], z[1]}}, {0, sign, 0},
           material);
      Quad({{x[0], y[0], z[side]}, {x[0], y[1], z[side]}, {x[1], y[1], z[side]}, {x[1], y[0], z[side]}}, {0, 0, sign},
           material);
    }
    return *this;
  }

  // An upward strip at height y over x0..x1 and z0..z1.
  MeshText& Strip(float x0, float z0, float x1, float z1, float y, const std::string& material) {
    return Quad({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, {0, 1, 0}, material);
  }

  std::string Build() const {
    std::ostringstream text;
    text << "[ObjectBegin]\nName= " << name_ << "\nCentralPoint= 0 0 0\nVerts= " << vertices_.size() << "\n";
    for (const Vector3& v : vertices_) text << v.x << " " << v.y << " " << v.z << "\n";
    text << "Faces= " << faces_.size() << "\n";
    for (const std::string& face : faces_) text << face;
    text << "[ObjectEnd]\n";
    return text.str();
  }

private:
  static std::string Face(int a, int b, int c, const std::string& material, const char* uv) {
    return "3 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + material + " " +
           uv + "\n";
  }
  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<std::string> faces_;
};

// The fixture's scene meshes.
inline std::string HouseMesh() { return MeshText("House").Box({1000, 0, 1000}, {1400, 300, 1400}, "wall").Build(); }
inline std::string RoadMesh() { return MeshText("Road_00").Strip(2000, 3000, 3000, 3100, 2, "road").Build(); }
inline std::string FenceMesh() { return MeshText("Fence_00").Box({4000, 0, 2000}, {4500, 50, 2010}, "wall").Build(); }
inline std::string LampMesh() {
  return MeshText("LampStand_000").Box({3000, 0, 3200}, {3010, 300, 3210}, "lamp").Build();
}

// A track folder "Data/Tracks/<name>" below the test's folder.
class FixtureTrack {
public:
  explicit FixtureTrack(const TempWorkDir& dir, std::string name = kFixtureTrack)
      : dir_(dir), name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  // The folder below the working folder, with a trailing slash.
  std::string Folder() const { return "Data/Tracks/" + name_ + "/"; }
  // Writes a file of the track folder.
  void Write(const std::string& relative, std::string_view bytes) const { dir_.WriteFile(Folder() + relative, bytes); }

  void WriteWorld(std::string_view worldDat) const { Write("world.dat", worldDat); }

  // The 64 × 64 falling terrain with its colour, grass, detail and one layer.
  void WriteTerrain() const {
    TerrainGrid grid(kFixtureSamples);
    for (int row = 0; row < kFixtureSamples; ++row)
      for (int column = 0; column < kFixtureSamples; ++column) {
        grid.Height(row, column) = static_cast<uint8_t>(kFixtureSamples - 1 - column);
        grid.Colour(row, column) = FixtureSampleColour(row, column);
      }
    Write("TERRAIN/terrain.def", "height.bmp 100.0 2.0\ncolour.bmp\ndetail.bmp 8\nfield.bmp field_mask.bmp 4\n");
    Write("TERRAIN/height.bmp", HeightBitmap(grid));
    Write("TERRAIN/colour.bmp", ColourBitmap(grid));
    Write("TERRAIN/GrassMap.bmp", FlatBitmap(kFixtureSamples, kFixtureSamples, {255, 255, 255}));
    Write("TERRAIN/detail.bmp", FlatBitmap(8, 8, {128, 128, 128}));
    Write("TERRAIN/field.bmp", FlatBitmap(8, 8, {40, 160, 40}));
    Write("TERRAIN/field_mask.bmp", FlatBitmap(kFixtureSamples, kFixtureSamples, {0, 0, 0}));
  }

  // Two layers: an opaque dome and alpha clouds, each a large box seen from inside.
  void WriteSky() const {
    Write("SKY/skydome.shd", "2\nDRAWNZ sky.sco sky.bmp sky.bmp\nALPHA clouds.sco clouds.bmp clouds_a.bmp\n");
    const Vector3 low{-100000, -100000, -100000}, high{100000, 100000, 100000};
    Write("SKY/sky.sco", MeshText("sky").Box(low, high, "sky", true).Build());
    Write("SKY/clouds.sco", MeshText("clouds").Box(low, high, "clouds", true).Build());
    Write("SKY/sky.bmp", FlatBitmap(8, 8, {230, 120, 40}));      // blue sky
    Write("SKY/clouds.bmp", FlatBitmap(8, 8, {255, 255, 255}));
    Write("SKY/clouds_a.bmp", FlatBitmap(8, 8, {0, 0, 0}));      // fully transparent
  }

  // The scene library, its textures and the list of scene files.
  void WriteScene(const std::vector<std::pair<std::string, std::string>>& files) const {
    Write("SCENE/room.mat",
          "[MaterialBegin]\nName= wall\nFlags= texturegouraud\nOpacity= 255\nTexture= wall.bmp\n[MaterialEnd]\n"
          "[MaterialBegin]\nName= road\nFlags= texturegouraud\nOpacity= 255\nTexture= road.bmp\n"
          "AlphaMask= road_a.bmp\n[MaterialEnd]\n"
          "[MaterialBegin]\nName= lamp\nFlags= solidgouraud\nColor24= 200 200 200\nOpacity= 255\n[MaterialEnd]\n");
    Write("SCENE/TEXTURES/wall.bmp", FlatBitmap(8, 8, {60, 60, 200}));
    Write("SCENE/TEXTURES/road.bmp", FlatBitmap(8, 8, {90, 90, 90}));
    Write("SCENE/TEXTURES/road_a.bmp", FlatBitmap(8, 8, {255, 255, 255}));
    std::string list;
    for (const auto& [file, content] : files) {
      Write("SCENE/" + file, content);
      list += file + "\n";
    }
    Write("SCENE/room.dsc", list);
  }

  // The four standard scene files.
  void WriteStandardScene() const {
    WriteScene({{"House.sco", HouseMesh()},
                {"Road_00__Road.sco", RoadMesh()},
                {"Fence_00__Stolb.sco", FenceMesh()},
                {"LampStand_000.sco", LampMesh()}});
  }

  // The shared object library "DATA\Objects\objects.mat" with two materials.
  void WriteSharedObjects() const {
    dir_.WriteFile("DATA/Objects/objects.mat",
                   "[MaterialBegin]\nName= shared_a\nFlags= solid\n[MaterialEnd]\n"
                   "[MaterialBegin]\nName= shared_b\nFlags= solid\n[MaterialEnd]\n");
  }

  // One lamp light, the environment, the sun file.
  void WriteLightsAndEnvironment() const {
    Write("world.lit", "[LightBegin]\nName=Lamp000\nPosition= 3005 320 3205\nRadius1= 120\nRadius2= 600\nType= 1\n"
                       "Color= 255 214 160\n[LightEnd]\n");
    Write("env.dat", "Fog 2000 11000 176 196 214\nAmbient 92 94 104\nSun 200.0 48.0\n");
    Write("Sun.ini", "Sun.bmp SunGlow.bmp\nSunColor= 255 246 226\nSkyColor= 110 122 140\n");
  }

  // Everything with the given world.dat.
  void WriteAll(std::string_view worldDat) const {
    WriteWorld(worldDat);
    WriteTerrain();
    WriteSky();
    WriteStandardScene();
    WriteSharedObjects();
    WriteLightsAndEnvironment();
  }

private:
  const TempWorkDir& dir_;
  std::string name_;
};

// The usual world.dat of the fixture.
inline constexpr const char* kFixtureWorld = "VisRange 50000\nScale 10\nTerraScale 100 12.25\nSky\nTerrain 1\nScene\n";

// Counts how often text occurs in a log.
inline int Occurrences(const std::string& log, const std::string& text) {
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
  return count;
}

}  // namespace quellor::test
