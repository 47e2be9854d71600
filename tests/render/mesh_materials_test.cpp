// Material binding: name lookup, triangle order with blending last, groups and indices.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// A text mesh of one face per material name, in the given order, over four vertices.
std::string FacesNamed(const std::vector<std::string>& materials) {
  std::ostringstream text;
  text << "[ObjectBegin]\nName= m\nCentralPoint= 0 0 0\nVerts= 4\n0 0 0\n1 0 0\n1 0 1\n0 0 1\nFaces= "
       << materials.size() << "\n";
  // Even faces take corners 0 2 1 and odd ones 0 3 2, the two halves of a unit square, so the
  // second corner tells them apart: its x is 1 for an even face and 0 for an odd one. The six
  // zeros are u and v for the three corners.
  for (size_t i = 0; i < materials.size(); ++i)
    text << "3 0 " << (i % 2 == 0 ? "2 1 " : "3 2 ") << materials[i] << " 0 0 0 0 0 0\n";
  return text.str();
}

// Puts a default entry at index 0 ahead of the given ones, so the first material passed in has
// index 1 and a materialIndex of 0 means the fallback.
std::vector<MeshMaterialInfo> Library(std::initializer_list<MeshMaterialInfo> entries) {
  std::vector<MeshMaterialInfo> library{{"-DEFAULT-", 0x4, 255, nullptr}};
  library.insert(library.end(), entries);
  return library;
}

TEST(MeshMaterials, FacesAreSortedByMaterialNameIntoGroups) {
  TempWorkDir dir;
  dir.WriteFile("m.sco", FacesNamed({"b", "a"}));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("m.sco"));
  mesh.AssignMaterials(Library({{"a", 0, 255, nullptr}, {"b", 0, 255, nullptr}}));

  EXPECT_EQ(mesh.MaterialNameOf(mesh.faces[0]), "a");
  // originalIndex keeps the face's place in the file, which the sort would otherwise lose.
  EXPECT_EQ(mesh.faces[0].originalIndex, 1);
  EXPECT_EQ(mesh.faces[1].originalIndex, 0);
  EXPECT_EQ(mesh.faces[0].materialIndex, 1);
  EXPECT_EQ(mesh.faces[1].materialIndex, 2);
  ASSERT_EQ(mesh.groupCount, 2);
  EXPECT_EQ(mesh.groups[0].materialIndex, 1);
  EXPECT_EQ(mesh.groups[0].firstIndex, 0);
  // endIndex is exclusive and counts indices, three to a face: the first group covers 0 to 2 and
  // the second 3 to 5.
  EXPECT_EQ(mesh.groups[0].endIndex, 3);
  EXPECT_EQ(mesh.groups[1].materialIndex, 2);
  EXPECT_EQ(mesh.groups[1].firstIndex, 3);
  EXPECT_EQ(mesh.groups[1].endIndex, 6);
  // The filler 99 exposes an entry that WriteIndices leaves out. Faces do not share device
  // vertices, so the expected indices simply count up.
  std::vector<uint16_t> indices(6, 99);
  mesh.WriteIndices(indices);
  EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
  // The corners follow their faces: the first device vertices are the "a" face's.
  std::vector<WorldVertex> vertices(6);
  mesh.WriteVertices(vertices);
  // The "a" face came second in the file with corners 0 3 2, so its second corner is (0, 0, 1);
  // the "b" face would give x = 1 here.
  EXPECT_FLOAT_EQ(vertices[1].position.z, 1.0f);
  EXPECT_FLOAT_EQ(vertices[1].position.x, 0.0f);
}

struct BlendCase {
  const char* what;
  uint32_t flags;
  bool drawnLast;
};

class MeshMaterialBlending : public testing::TestWithParam<BlendCase> {};

TEST_P(MeshMaterialBlending, BlendingMaterialsGoAfterOpaqueOnes) {
  TempWorkDir dir;
  dir.WriteFile("m.sco", FacesNamed({"b", "a", "b"}));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("m.sco"));
  mesh.AssignMaterials(Library({{"a", GetParam().flags, 255, nullptr}, {"b", 0, 255, nullptr}}));
  // By name "a" precedes both "b" faces; a blending flag sends it behind them, to position 2 of 0
  // to 2. Either way the "b" faces become neighbours and form one group.
  const size_t aPosition = GetParam().drawnLast ? 2 : 0;
  EXPECT_EQ(mesh.MaterialNameOf(mesh.faces[aPosition]), "a") << GetParam().what;
  EXPECT_EQ(mesh.groupCount, 2);
}

// alphaop does not count as blending for the order, so it keeps its place by name just as the
// texture flag does.
INSTANTIATE_TEST_SUITE_P(Flags, MeshMaterialBlending,
                         testing::Values(BlendCase{"addop", 0x100, true}, BlendCase{"subop", 0x200, true},
                                         BlendCase{"alphamask", 0x800, true}, BlendCase{"alphaop", 0x400, false},
                                         BlendCase{"texture", 0x1, false}),
                         [](const testing::TestParamInfo<BlendCase>& info) { return info.param.what; });

TEST(MeshMaterials, AlphaOpGivesTheCornersTheMaterialOpacity) {
  TempWorkDir dir;
  dir.WriteFile("m.sco", FacesNamed({"glass", "wall"}));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("m.sco"));
  mesh.SetCornerColours(0xFF336699);
  mesh.AssignMaterials(Library({{"glass", 0x400, 0x80, nullptr}, {"wall", 0, 0x40, nullptr}}));
  EXPECT_EQ(mesh.MaterialNameOf(mesh.faces[0]), "glass");
  // The top byte alone changes: 0xFF336699 with opacity 0x80 becomes 0x80336699. "wall" has
  // opacity 0x40 but lacks flag 0x400, so its corners keep 0xFF.
  for (const t4kColor colour : mesh.faces[0].cornerColour) EXPECT_EQ(colour, 0x80336699u);
  for (const t4kColor colour : mesh.faces[1].cornerColour) EXPECT_EQ(colour, 0xFF336699u);
}

TEST(MeshMaterials, UnknownOrDifferentlyCasedNamesTakeTheDefaultMaterial) {
  TempWorkDir dir;
  dir.WriteFile("m.sco", FacesNamed({"Brick", "zinc", "brick"}));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("m.sco"));
  mesh.AssignMaterials(Library({{"brick", 0, 255, nullptr}}));
  // "Brick" and "brick" share the first spelling met in the name table, which the
  // case-sensitive library lookup does not find.
  for (const t4kMeshFace& face : mesh.faces) EXPECT_EQ(face.materialIndex, 0);
  // Groups follow the material index, not the name: two different names that both fall back to
  // index 0 share one group.
  EXPECT_EQ(mesh.groupCount, 1);
  EXPECT_EQ(mesh.groups[0].endIndex, 9);
}

TEST(MeshMaterials, MoreThan256MaterialsShareTheLastGroup) {
  TempWorkDir dir;
  std::vector<std::string> names;
  std::vector<std::string> storage;
  // Counting from 1000 gives the names equal length, so text order matches numeric order; from 0,
  // "mat10" would sort before "mat2".
  for (int i = 0; i < 300; ++i) names.push_back("mat" + std::to_string(1000 + i));
  dir.WriteFile("m.sco", FacesNamed(names));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("m.sco"));
  std::vector<MeshMaterialInfo> library = Library({});
  for (const std::string& name : names) library.push_back({name, 0, 255, nullptr});
  mesh.AssignMaterials(library);
  ASSERT_EQ(mesh.groupCount, kMeshMaxGroups);
  EXPECT_EQ(mesh.groups[254].endIndex, 255 * 3);
  // Groups 0 to 254 hold one face apiece, and the last takes the other 45, indices 765 to 899.
  EXPECT_EQ(mesh.groups[255].firstIndex, 255 * 3);
  EXPECT_EQ(mesh.groups[255].endIndex, 300 * 3);
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("t4kMeshObject::BuildBuffers(): m uses more than 256 materials\n"),
            std::string::npos);
}

TEST(MeshMaterials, AnInvalidMeshOrAnEmptyLibraryChangesNothing) {
  TempWorkDir dir;
  dir.WriteFile("m.sco", FacesNamed({"b", "a"}));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("m.sco"));
  mesh.AssignMaterials({});
  // A sort would have moved face 1 to the front; -1 is the value the loader leaves.
  EXPECT_EQ(mesh.faces[0].originalIndex, 0);
  EXPECT_EQ(mesh.faces[0].materialIndex, -1);
  t4kMeshObject empty;
  empty.AssignMaterials(Library({{"a", 0, 255, nullptr}}));
  EXPECT_EQ(empty.groupCount, 0);
}

}  // namespace
