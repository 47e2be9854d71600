// Text meshes (".sco"): reading, the saved layout, and refusal of malformed files.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/mesh.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// A flat 1 x 1 square of two upward faces using materials "b" then "a".
constexpr const char* kSquare =
    "written by hand\n"
    "[ObjectBegin]\n"
    "Name= square\n"
    "CentralPoint= 0.5 12.6 0.5\n"
    "Verts= 4\n"
    "0 0 0\n"
    "1 0 0\n"
    "1 0 1\n"
    "0 0 1\n"
    "Faces= 2\n"
    "3 0 2 1 b 0.0 0.0 1.0 1.0 1.0 0.0\n"
    "3 0 3 2 a 0.0 0.0 0.0 1.0 0.25 0.75\n"
    "[ObjectEnd]\n";

TEST(MeshText, ReadsNameVerticesFacesAndBothCoordinateSets) {
  TempWorkDir dir;
  dir.WriteFile("square.sco", kSquare);
  t4kMeshObject mesh;
  // The free text ahead of [ObjectBegin] in kSquare has to be skipped for this load to succeed.
  ASSERT_TRUE(mesh.LoadAscii("square.sco"));
  EXPECT_STREQ(mesh.name, "square");
  EXPECT_EQ(mesh.flags & kMeshValid, kMeshValid);
  ASSERT_EQ(mesh.vertexCount, 4);
  ASSERT_EQ(mesh.faceCount, 2);
  // positions holds one entry more than vertexCount, so its size is not the number of vertices.
  EXPECT_EQ(mesh.positions.size(), 5u);
  EXPECT_FLOAT_EQ(mesh.centralPoint.y, 12.6f);
  const t4kMeshFace& second = mesh.faces[1];
  EXPECT_EQ(second.vertexIndex[1], 3);
  // Faces point straight into the mesh's own positions, so a change that reallocates that array
  // must set these pointers again. vertexIndex holds the same link as a number.
  EXPECT_EQ(second.vertex[1], &mesh.positions[3]);
  EXPECT_EQ(second.originalIndex, 1);
  EXPECT_EQ(mesh.MaterialNameOf(second), "a");
  // A face line lists u v pairs by corner, so corner 2 gets the last pair, 0.25 0.75. The file has
  // one pair per corner, and it fills the second coordinate set as well.
  EXPECT_FLOAT_EQ(second.u[2], 0.25f);
  EXPECT_FLOAT_EQ(second.v2[2], 0.75f);
  EXPECT_EQ(second.cornerColour[0], kMeshWhite);
  // -1 marks a face that has no material assigned yet. In that state the mesh has a single group,
  // although its faces name two materials.
  EXPECT_EQ(second.materialIndex, -1);
  // Finishing: face planes, classification and bounds.
  EXPECT_FLOAT_EQ(second.normal.y, 1.0f);
  // Corners 0 3 2 give the edges (0, 0, 1) and (1, 0, 1), whose cross product is (0, 1, 0), so
  // this winding faces up. The rest normal starts out equal to the current one.
  EXPECT_FLOAT_EQ(second.restNormal.y, 1.0f);
  EXPECT_EQ(second.flagWord & kTriangleClassMask, kTriangleFacesUp | kTriangleInPlaneXZ);
  EXPECT_FLOAT_EQ(mesh.boundsSize.x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.Centre().z, 0.5f);
  EXPECT_EQ(mesh.groupCount, 1);
}

TEST(MeshText, KeysAndMarkersIgnoreLetterCaseAndNamesShareTheFirstSpelling) {
  TempWorkDir dir;
  // The keys are shortened to "c", "v" and "f" and there is no [ObjectEnd]; the loader has to
  // accept both.
  dir.WriteFile("mixed.sco",
                "[OBJECTBEGIN]\nNAME= Mixed\nc 0 0 0\nv 3\n0 0 0\n1 0 0\n0 0 1\nf 2\n"
                "3 0 2 1 Stone 0 0 0 0 0 0\n3 0 1 2 STONE 0 0 0 0 0 0\n");
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("mixed.sco"));
  EXPECT_STREQ(mesh.name, "Mixed");
  // Later spellings resolve to the stored one, so "STONE" adds no entry and reads back as "Stone".
  ASSERT_EQ(mesh.nameTable.size(), 1u);
  EXPECT_EQ(mesh.MaterialNameOf(mesh.faces[1]), "Stone");
}

TEST(MeshText, LongNamesAreCutToSixtyThreeCharacters) {
  TempWorkDir dir;
  const std::string longName(100, 'n');
  dir.WriteFile("long.sco", "[ObjectBegin]\nName= " + longName + "\nC 0 0 0\nVerts= 3\n0 0 0\n1 0 0\n0 0 1\n"
                            "Faces= 1\n3 0 2 1 " + longName + "\n");
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("long.sco"));
  EXPECT_EQ(std::string(mesh.name), std::string(63, 'n'));
  EXPECT_EQ(mesh.MaterialNameOf(mesh.faces[0]), std::string(63, 'n'));
  EXPECT_FLOAT_EQ(mesh.faces[0].u[1], 0.0f);  // coordinates left out count 0
}

// Loading and validity are separate results: LoadAscii returns true, yet without faces kMeshValid
// stays off, and Clear and Move then have no effect. Code that needs a drawable mesh has to test
// the flag too.
TEST(MeshText, AMeshWithoutFacesLoadsButIsNotValid) {
  TempWorkDir dir;
  dir.WriteFile("empty.sco", "[ObjectBegin]\nName= empty\nCentralPoint= 1 2 3\nVerts= 2\n0 0 0\n5 5 5\nFaces= 0\n");
  t4kMeshObject mesh;
  EXPECT_TRUE(mesh.LoadAscii("empty.sco"));
  EXPECT_EQ(mesh.flags & kMeshValid, 0u);
  // The vertices span 5 on x, so a size of 0 shows that a mesh without faces gets no bounds from
  // them.
  EXPECT_FLOAT_EQ(mesh.boundsSize.x, 0.0f);
  EXPECT_FALSE(mesh.Clear());  // nothing valid to clear
  mesh.Move({1, 0, 0});
  EXPECT_FLOAT_EQ(mesh.position.x, 0.0f);
}

TEST(MeshText, SavedLayoutWritesTheCentreHeightWithoutDecimals) {
  TempWorkDir dir;
  dir.WriteFile("square.sco", kSquare);
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("square.sco"));
  ASSERT_TRUE(mesh.SaveAscii("out.sco"));
  // Vertices and texture coordinates get four decimals and the centre's x and z six, while its y
  // is rounded: 12.6 becomes 13. The free text before the marker is not kept.
  EXPECT_EQ(dir.ReadFile("out.sco"),
            "[ObjectBegin]\n"
            "Name= square\n"
            "CentralPoint= 0.500000 13 0.500000\n"
            "Verts= 4\n"
            "0.0000\t 0.0000\t 0.0000\n"
            "1.0000\t 0.0000\t 0.0000\n"
            "1.0000\t 0.0000\t 1.0000\n"
            "0.0000\t 0.0000\t 1.0000\n"
            "Faces= 2\n"
            "3\t   0\t   2\t   1\tb\t0.0000 0.0000 1.0000 1.0000 1.0000 0.0000\n"
            "3\t   0\t   3\t   2\ta\t0.0000 0.0000 0.0000 1.0000 0.2500 0.7500\n"
            "[ObjectEnd]\n"
            "\n");
  t4kMeshObject again;
  ASSERT_TRUE(again.LoadAscii("out.sco"));
  EXPECT_EQ(again.faceCount, 2);
  // Saving and loading again therefore shifts the centre, from 12.6 to 13.
  EXPECT_FLOAT_EQ(again.centralPoint.y, 13.0f);
}

TEST(MeshText, SavingWhereNoFileCanBeMadeFailsWithALogLine) {
  TempWorkDir dir;
  dir.WriteFile("square.sco", kSquare);
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("square.sco"));
  EXPECT_FALSE(mesh.SaveAscii("no-such-folder/out.sco"));
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("t4kMeshObject::SaveAscii(): Cant save no-such-folder/out.sco\n"),
            std::string::npos);
}

// Empty content stands for a file that does not exist. invalidName says whether the log must also
// contain "Invalid SCO"; where it is false, that line must be absent.
struct MalformedText {
  const char* what;
  std::string content;
  bool invalidName;
};

class MeshTextMalformed : public testing::TestWithParam<MalformedText> {};

TEST_P(MeshTextMalformed, IsRefusedWithTheLogLineAndLeavesTheMeshAsItWas) {
  TempWorkDir dir;
  dir.WriteFile("square.sco", kSquare);
  t4kMeshObject mesh;
  // A good mesh is loaded first, so that a failed load which had already overwritten the name, the
  // faces or the flags would show.
  ASSERT_TRUE(mesh.LoadAscii("square.sco"));
  if (!GetParam().content.empty()) dir.WriteFile("bad.sco", GetParam().content);

  EXPECT_FALSE(mesh.LoadAscii("bad.sco")) << GetParam().what;
  const std::string log = dir.ReadFile("t4klog.txt");
  EXPECT_NE(log.find("t4kMeshObject::LoadAscii(): Cant load bad.sco\n"), std::string::npos) << GetParam().what;
  EXPECT_EQ(log.find("Invalid SCO\n") != std::string::npos, GetParam().invalidName) << GetParam().what;
  EXPECT_STREQ(mesh.name, "square");
  EXPECT_EQ(mesh.faceCount, 2);
  EXPECT_EQ(mesh.flags & kMeshValid, kMeshValid);
}

const std::string kHead = "[ObjectBegin]\nName= bad\nCentralPoint= 0 0 0\n";
const std::string kThreeVertices = "Verts= 3\n0 0 0\n1 0 0\n0 0 1\n";

// The limits: 32768 is one above the largest signed 16-bit number, and 21846 faces would need
// 65538 indices, where 21845 need 65535. With three vertices the valid indices are 0 to 2, so 3 is
// refused. Tests are named by number because the descriptions contain spaces, which test names do
// not allow.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshTextMalformed,
    testing::Values(
        MalformedText{"missing file", "", false},
        MalformedText{"no object marker", "Name= bad\nVerts= 0\n", false},
        MalformedText{"wrong name key", "[ObjectBegin]\nTitle= bad\n", true},
        MalformedText{"ends after the name", "[ObjectBegin]\nName= bad\n", false},
        MalformedText{"vertex count without a number", kHead + "Verts=\n", false},
        MalformedText{"negative vertex count", kHead + "Verts= -3\n", false},
        MalformedText{"more vertices than 16-bit indices reach", kHead + "Verts= 32768\n", false},
        MalformedText{"vertex count past the end", kHead + "Verts= 5\n0 0 0\n1 1 1\n", false},
        MalformedText{"vertex with two coordinates", kHead + "Verts= 2\n0 0 0\n1 1\n", false},
        MalformedText{"faces missing", kHead + kThreeVertices, false},
        MalformedText{"more faces than 16-bit indices reach", kHead + kThreeVertices + "Faces= 21846\n", false},
        MalformedText{"face count past the end", kHead + kThreeVertices + "Faces= 2\n3 0 1 2 m\n", false},
        MalformedText{"index past the vertices", kHead + kThreeVertices + "Faces= 1\n3 0 1 3 m 0 0 0 0 0 0\n", false},
        MalformedText{"negative index", kHead + kThreeVertices + "Faces= 1\n3 0 -1 2 m 0 0 0 0 0 0\n", false},
        MalformedText{"face without a material", kHead + kThreeVertices + "Faces= 1\n3 0 1 2\n", false},
        MalformedText{"faces on vertices that are not there", kHead + "Verts= 0\nFaces= 1\n3 0 0 0 m\n", false}),
    [](const testing::TestParamInfo<MalformedText>& info) { return "case" + std::to_string(info.index); });

}  // namespace
