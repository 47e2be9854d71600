// Corner colours, vertex-colour files and the lighting-map coordinate set.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_vertex_colours.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// Two faces, "roof" then "floor" in file order; each corner's uv tells it apart.
std::string House(const char* name, float uvBase, int faces = 2) {
  std::ostringstream text;
  text << "[ObjectBegin]\nName= " << name << "\nCentralPoint= 0 0 0\nVerts= 4\n0 0 0\n1 0 0\n1 0 1\n0 0 1\n"
       << "Faces= " << faces << "\n";
  // One name per face, so faces may be at most 2.
  const char* materials[] = {"roof", "floor"};
  for (int t = 0; t < faces; ++t) {
    text << "3 0 " << (t == 0 ? "2 1 " : "3 2 ") << materials[t];
    // Written as u0 v0 u1 v1 u2 v2. The step of 10 exceeds the six values of a face, so none
    // repeats: with uvBase 0, face 0 gets 0 to 5 and face 1 gets 10 to 15.
    for (int c = 0; c < 6; ++c) text << " " << uvBase + static_cast<float>(10 * t + c);
    text << "\n";
  }
  return text.str();
}

// Floor stands before roof, the reverse of the file, so AssignMaterials swaps the two faces and
// the tests can tell current order from file order.
const std::vector<MeshMaterialInfo> kLibrary = {{"-DEFAULT-"}, {"floor"}, {"roof"}};

TEST(MeshColours, VertexColourFileGivesOpaqueColoursInFaceOrder) {
  TempWorkDir dir;
  dir.WriteFile("house.sco", House("house", 0));
  dir.WriteFile("house.VCP", "Faces 2\n1 2 3\n4 5 6\n7 8 9\n300 -5 255\n10 20 30\n40 50 60\n");
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("house.sco"));
  mesh.AssignMaterials(kLibrary);  // "floor" (file face 1) now comes first
  const auto colours = LoadVertexColours("house.VCP");
  ASSERT_TRUE(colours.has_value());
  ASSERT_EQ(colours->size(), 6u);
  EXPECT_EQ((*colours)[0], 0xFF010203u);
  EXPECT_EQ((*colours)[3], 0xFFFF00FFu);  // channels outside 0..255 are held to it
  // Colours are dealt out in current face order, three per face, not by originalIndex: the first
  // three rows go to the floor face although it is second in house.sco, and 300 -5 255 goes to the
  // roof's corner 0.
  mesh.SetCornerColourList(*colours);
  EXPECT_EQ(mesh.MaterialNameOf(mesh.faces[0]), "floor");
  EXPECT_EQ(mesh.faces[0].cornerColour[2], 0xFF070809u);
  EXPECT_EQ(mesh.faces[1].cornerColour[0], 0xFFFF00FFu);
}

TEST(MeshColours, AShortListRecolorsOnlyTheFacesItCovers) {
  TempWorkDir dir;
  dir.WriteFile("house.sco", House("house", 0));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("house.sco"));
  mesh.SetCornerColours(0xFF000000);
  // Four colours cover face 0 and one corner of face 1. A face is recoloured only when all three
  // of its colours are there, so 0xFF444444 is dropped and face 1 stays black.
  mesh.SetCornerColourList(std::vector<t4kColor>{0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444});
  EXPECT_EQ(mesh.faces[0].cornerColour[2], 0xFF333333u);
  EXPECT_EQ(mesh.faces[1].cornerColour[0], 0xFF000000u);
}

TEST(MeshColours, RecolouringForgetsTheLights) {
  TempWorkDir dir;
  dir.WriteFile("house.sco", House("house", 0));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("house.sco"));
  int someLights = 0;
  // Only the address matters, as a non-null value for the recolouring to reset; it points at an
  // int, so nothing may read through it.
  mesh.SetLightSystem(reinterpret_cast<t4kLightSystem*>(&someLights));
  mesh.flags |= kMeshLit;
  mesh.SetCornerColours(0xFF808080);
  EXPECT_EQ(mesh.lightSystem, nullptr);
  EXPECT_EQ(mesh.flags & kMeshLit, 0u);
  for (const t4kMeshFace& face : mesh.faces)
    for (const t4kColor colour : face.cornerColour) EXPECT_EQ(colour, 0xFF808080u);
}

struct MalformedColours {
  const char* what;
  std::string content;
};

class VertexColoursMalformed : public testing::TestWithParam<MalformedColours> {};

TEST_P(VertexColoursMalformed, GivesNothingWithALogLine) {
  TempWorkDir dir;
  // Empty content leaves the file unwritten, which makes the "missing" case.
  if (!GetParam().content.empty()) dir.WriteFile("bad.VCP", GetParam().content);
  EXPECT_FALSE(LoadVertexColours("bad.VCP").has_value()) << GetParam().what;
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("t4kMeshObject::LoadVertexColours(): Cant load bad.VCP\n"),
            std::string::npos)
      << GetParam().what;
}

// 21846 faces would need 65538 corners, more than 16-bit indices can number; 21845 need 65535. The
// last case has all three rows, so the short one must make it fail.
INSTANTIATE_TEST_SUITE_P(Cases, VertexColoursMalformed,
                         testing::Values(MalformedColours{"missing", ""},
                                         MalformedColours{"count without a number", "Faces\n1 2 3\n"},
                                         MalformedColours{"negative count", "Faces -1\n"},
                                         MalformedColours{"more faces than a mesh holds", "Faces 21846\n"},
                                         MalformedColours{"ends early", "Faces 1\n1 2 3\n4 5 6\n"},
                                         MalformedColours{"corner with two channels", "Faces 1\n1 2 3\n4 5\n7 8 9\n"}),
                         [](const testing::TestParamInfo<MalformedColours>& info) {
                           // Test names can't contain spaces, so the index stands in for the
                           // description.
                           return "case" + std::to_string(info.index);
                         });

TEST(MeshLightingMap, SecondSetComesFromTheFolderMeshByFileOrder) {
  TempWorkDir dir;
  dir.WriteFile("house.sco", House("house", 0));
  dir.WriteFile("LMaps/house.sco", House("house", 100));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("house.sco"));
  mesh.AssignMaterials(kLibrary);
  // Without the swap, matching by position and by originalIndex would give the same coordinates
  // and prove nothing.
  ASSERT_EQ(mesh.faces[0].originalIndex, 1);
  ASSERT_TRUE(mesh.LoadLightingMap("LMaps"));
  // File face 1's coordinates are 110..115: u0 v0 u1 v1 u2 v2.
  EXPECT_FLOAT_EQ(mesh.faces[0].u2[0], 110.0f);
  EXPECT_FLOAT_EQ(mesh.faces[0].v2[2], 115.0f);
  EXPECT_FLOAT_EQ(mesh.faces[1].u2[1], 102.0f);
  EXPECT_FLOAT_EQ(mesh.faces[0].u[0], 10.0f);  // the first set is kept
}

TEST(MeshLightingMap, AFolderMeshWithFewerFacesLeavesTheRest) {
  TempWorkDir dir;
  dir.WriteFile("house.sco", House("house", 0));
  dir.WriteFile("LMaps/house.sco", House("house", 100, 1));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("house.sco"));
  ASSERT_TRUE(mesh.LoadLightingMap("LMaps"));
  EXPECT_FLOAT_EQ(mesh.faces[0].u2[0], 100.0f);
  // 10 is this face's own u0: the second set starts as a copy of the file's coordinates and keeps
  // it where the folder mesh has no matching face.
  EXPECT_FLOAT_EQ(mesh.faces[1].u2[0], 10.0f);
}

TEST(MeshLightingMap, MissingOrBrokenFolderMeshChangesNothing) {
  TempWorkDir dir;
  dir.WriteFile("house.sco", House("house", 0));
  // The text ends where nine promised vertices should follow, so this mesh exists but can't be
  // loaded. LMaps is never written here and serves as the missing one.
  dir.WriteFile("Broken/house.sco", "[ObjectBegin]\nName= house\nC 0 0 0\nVerts= 9\n");
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("house.sco"));
  EXPECT_FALSE(mesh.LoadLightingMap("LMaps"));
  EXPECT_FALSE(mesh.LoadLightingMap("Broken"));
  EXPECT_FLOAT_EQ(mesh.faces[0].u2[0], 0.0f);
  EXPECT_FLOAT_EQ(mesh.faces[1].v2[2], 15.0f);
}

}  // namespace
