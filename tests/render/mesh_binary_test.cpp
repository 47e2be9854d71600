// Binary meshes: reading, round trips with and without corner colours, and refusal of
// malformed files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// Builds binary mesh files field by field, little-endian.
class BinaryMeshBytes {
public:
  // The header is 152 bytes: two four-byte ids, the version at 8, a name field of 128 bytes from
  // 12 to 139, then the vertex count at 140, the face count at 144 and the colour flag at 148.
  // Starting from zeros terminates the name. The counts are written as given and not checked
  // against what is added later, which lets tests make them disagree.
  BinaryMeshBytes(int32_t vertices, int32_t faces, int32_t colourFlag) : bytes_(152, 0) {
    std::memcpy(bytes_.data(), "t4k2", 4);
    std::memcpy(bytes_.data() + 4, "Mesh", 4);
    SetU32(8, 0x00020001);
    std::memcpy(bytes_.data() + 12, "binmesh", 7);
    SetU32(140, static_cast<uint32_t>(vertices));
    SetU32(144, static_cast<uint32_t>(faces));
    SetU32(148, static_cast<uint32_t>(colourFlag));
  }
  // This overwrites bytes that exist already and does not grow the file, so the offset must leave
  // room for four bytes.
  void SetU32(size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  void AddFloat(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void AddPosition(float x, float y, float z) {
    AddFloat(x);
    AddFloat(y);
    AddFloat(z);
  }
  // A face record is 94 bytes: three 16-bit indices (6), a material name padded with zeros to 64,
  // then three u values followed by three v values (24). The name must fit into the 64 bytes. An
  // index is made unsigned before the shift, so -2 is written as FE FF.
  void AddFace(int16_t a, int16_t b, int16_t c, const char* material) {
    for (const int16_t index : {a, b, c}) {
      bytes_.push_back(static_cast<uint8_t>(index));
      bytes_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(index) >> 8));
    }
    std::vector<uint8_t> name(64, 0);
    std::memcpy(name.data(), material, std::strlen(material));
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    for (const float u : {0.0f, 1.0f, 0.5f}) AddFloat(u);
    for (const float v : {0.25f, 0.0f, 1.0f}) AddFloat(v);
  }
  void AddBytes(std::initializer_list<uint8_t> values) { bytes_.insert(bytes_.end(), values); }
  // Building the string from a range keeps the zero bytes, which a conversion from a character
  // pointer would cut off at.
  std::string Text() const { return {bytes_.begin(), bytes_.end()}; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

private:
  std::vector<uint8_t> bytes_;
};

// One upward triangle over three vertices and its centre entry.
BinaryMeshBytes OneTriangle(int32_t colourFlag) {
  // The header says 3 vertices while four positions follow: the centre entry is stored but not
  // counted.
  BinaryMeshBytes file(3, 1, colourFlag);
  // The order of the corners decides which way the face looks. The edges from the first corner are
  // (0, 0, 2) and (2, 0, 0), and their cross product is (0, 4, 0), so the normal points up.
  file.AddPosition(0, 0, 0);
  file.AddPosition(0, 0, 2);
  file.AddPosition(2, 0, 0);
  file.AddPosition(9, 9, 9);  // the centre entry; recomputed from the bounds
  file.AddFace(0, 1, 2, "grass");
  return file;
}

TEST(MeshBinary, ReadsPositionsFacesAndCoordinates) {
  TempWorkDir dir;
  dir.WriteFile("tri.scb", OneTriangle(0).Text());
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadBin("tri.scb"));
  EXPECT_STREQ(mesh.name, "binmesh");
  ASSERT_EQ(mesh.vertexCount, 3);
  ASSERT_EQ(mesh.faceCount, 1);
  const t4kMeshFace& face = mesh.faces[0];
  EXPECT_EQ(mesh.MaterialNameOf(face), "grass");
  // The three u values come before the three v values. Reading them as pairs would give v[0] = 1
  // and not 0.25.
  EXPECT_FLOAT_EQ(face.u[2], 0.5f);
  EXPECT_FLOAT_EQ(face.v[0], 0.25f);
  EXPECT_FLOAT_EQ(face.u2[2], 0.5f);  // the second set starts as the first
  EXPECT_FLOAT_EQ(face.v2[0], 0.25f);
  for (const t4kColor colour : face.cornerColour) EXPECT_EQ(colour, kMeshWhite);  // no colour section
  EXPECT_FLOAT_EQ(face.normal.y, 1.0f);
  // The bounds run from 0 to 2 in x and are flat in y, which gives 1 and 0. Had the stored entry
  // of 9, 9, 9 been used or counted into the bounds, both values would differ.
  EXPECT_FLOAT_EQ(mesh.Centre().x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.Centre().y, 0.0f);
}

TEST(MeshBinary, ColourSectionGivesOpaqueCornerColours) {
  TempWorkDir dir;
  BinaryMeshBytes file = OneTriangle(1);
  // One face takes nine bytes, red, green and blue for each corner. The file has no alpha, so
  // loading adds FF: 10, 20, 30 becomes 0xFF0A141E.
  file.AddBytes({10, 20, 30, 40, 50, 60, 70, 80, 90});
  dir.WriteFile("tri.scb", file.Text());
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadBin("tri.scb"));
  EXPECT_EQ(mesh.faces[0].cornerColour[0], 0xFF0A141Eu);
  EXPECT_EQ(mesh.faces[0].cornerColour[2], 0xFF46505Au);
}

TEST(MeshBinary, HeaderNameWithoutTerminatorIsCut) {
  TempWorkDir dir;
  BinaryMeshBytes file = OneTriangle(0);
  // This fills the whole name field, bytes 12 to 139, and stops just before the vertex count, so
  // no zero ends the name.
  std::memset(file.Bytes().data() + 12, 'x', 128);
  dir.WriteFile("tri.scb", file.Text());
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadBin("tri.scb"));
  EXPECT_EQ(std::string(mesh.name), std::string(63, 'x'));
}

struct RoundTrip {
  // This text becomes part of the generated test name, where GoogleTest accepts only letters,
  // digits and underscores.
  const char* what;
  bool saveColours;
};

class MeshBinaryRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(MeshBinaryRoundTrip, SaveThenLoadGivesTheSameMesh) {
  TempWorkDir dir;
  dir.WriteFile("m.sco",
                "[ObjectBegin]\nName= shed\nCentralPoint= 0 0 0\nVerts= 4\n0 0 0\n4 0 0\n4 2 6\n0 2 6\n"
                "Faces= 2\n3 0 2 1 roof 0 0 1 1 1 0\n3 0 3 2 wall 0 0 0 1 1 1\n");
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("m.sco"));
  // There are three colours for each of the two faces. Their alpha is FF throughout, because the
  // file drops alpha and loading puts FF back; another value would not survive the round trip.
  mesh.SetCornerColourList(std::vector<t4kColor>{0xFF010203, 0xFF040506, 0xFF070809, 0xFFA0B0C0,
                                                 0xFFD0E0F0, 0xFF112233});
  if (GetParam().saveColours) mesh.flags |= kMeshSaveColours;
  ASSERT_TRUE(mesh.SaveBin("m.scb"));

  const std::string bytes = dir.ReadFile("m.scb");
  // The header is followed by four vertices and the centre at 12 bytes each, then two faces of 94
  // bytes: 152 + 60 + 188 = 400. Saved colours add 9 bytes for each face, which makes 418.
  const size_t expectedSize = 152 + 5 * 12 + 2 * 94 + (GetParam().saveColours ? 2 * 9 : 0);
  ASSERT_EQ(bytes.size(), expectedSize);
  // The last saved position is the bounding-box centre.
  float centre[3];
  // The centre follows the four vertices, at byte 200. The box runs from 0 to 2 in y and from 0 to
  // 6 in z, so its middle is 1 and 3.
  std::memcpy(centre, bytes.data() + 152 + 4 * 12, 12);
  EXPECT_FLOAT_EQ(centre[0], mesh.boundsMin.x + mesh.boundsSize.x / 2);
  EXPECT_FLOAT_EQ(centre[1], 1.0f);
  EXPECT_FLOAT_EQ(centre[2], 3.0f);

  t4kMeshObject loaded;
  ASSERT_TRUE(loaded.LoadBin("m.scb"));
  EXPECT_STREQ(loaded.name, "shed");
  ASSERT_EQ(loaded.faceCount, 2);
  for (int t = 0; t < 2; ++t) {
    const t4kMeshFace& a = mesh.faces[static_cast<size_t>(t)];
    const t4kMeshFace& b = loaded.faces[static_cast<size_t>(t)];
    EXPECT_EQ(loaded.MaterialNameOf(b), mesh.MaterialNameOf(a));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(b.vertexIndex[k], a.vertexIndex[k]);
      EXPECT_FLOAT_EQ(b.u[k], a.u[k]);
      EXPECT_FLOAT_EQ(b.v[k], a.v[k]);
      EXPECT_EQ(b.cornerColour[k], GetParam().saveColours ? a.cornerColour[k] : kMeshWhite);
    }
  }
  // Five positions are compared, so the centre entry is covered along with the four vertices.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(loaded.positions[static_cast<size_t>(i)].z, mesh.positions[static_cast<size_t>(i)].z);
}

INSTANTIATE_TEST_SUITE_P(Colours, MeshBinaryRoundTrip,
                         testing::Values(RoundTrip{"without", false}, RoundTrip{"with", true}),
                         [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.what; });

TEST(MeshBinary, SavingWhereNoFileCanBeMadeFailsWithALogLine) {
  TempWorkDir dir;
  dir.WriteFile("tri.scb", OneTriangle(0).Text());
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadBin("tri.scb"));
  // The folder "missing" does not exist, and saving must report that instead of creating it.
  EXPECT_FALSE(mesh.SaveBin("missing/tri.scb"));
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("t4kMeshObject::SaveBin(): Cant save missing/tri.scb\n"),
            std::string::npos);
}

struct MalformedBinary {
  const char* what;
  std::string content;
  // An empty string means that the case expects no line of its own, only the "Cant load" line.
  const char* extraLine;  // the line naming the fault, before the "Cant load" line
};

class MeshBinaryMalformed : public testing::TestWithParam<MalformedBinary> {};

TEST_P(MeshBinaryMalformed, IsRefusedWithTheLogLinesAndLeavesTheMeshAsItWas) {
  TempWorkDir dir;
  // A good mesh is loaded first so that there is something to lose: after the refused load its
  // name, face count and valid flag must still be there.
  dir.WriteFile("good.scb", OneTriangle(0).Text());
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadBin("good.scb"));
  // Empty content stands for a file that is not written at all, which makes the missing-file case.
  if (!GetParam().content.empty()) dir.WriteFile("bad.scb", GetParam().content);

  EXPECT_FALSE(mesh.LoadBin("bad.scb")) << GetParam().what;
  const std::string log = dir.ReadFile("t4klog.txt");
  const size_t cantLoad = log.find("t4kMeshObject::LoadBin(): Cant load bad.scb\n");
  EXPECT_NE(cantLoad, std::string::npos) << GetParam().what;
  if (*GetParam().extraLine != '\0') {
    // find gives npos, the largest value, when the line is absent, so this one comparison checks
    // both that the line exists and that it comes first.
    EXPECT_LT(log.find(GetParam().extraLine), cantLoad) << GetParam().what;
  }
  EXPECT_STREQ(mesh.name, "binmesh");
  EXPECT_EQ(mesh.faceCount, 1);
  EXPECT_EQ(mesh.flags & kMeshValid, kMeshValid);
}

// The one-triangle file with some change made to it.
template <typename Change>
std::string Changed(Change change) {
  BinaryMeshBytes file = OneTriangle(0);
  change(file);
  return file.Text();
}

// The file is taken by value, so the cut affects only this copy.
std::string Truncated(BinaryMeshBytes file, size_t size) {
  file.Bytes().resize(size);
  return file.Text();
}

std::string WithFace(int16_t a, int16_t b, int16_t c) {
  BinaryMeshBytes file(3, 1, 0);
  // The points (0, 0, 0), (1, 0, 1) and (2, 0, 4) are not on one line, which leaves the index as
  // the only thing wrong with the face. The fourth point is the centre entry: index 3 has bytes
  // behind it in the file but is not a vertex, so it must be refused.
  for (int i = 0; i < 4; ++i) file.AddPosition(static_cast<float>(i), 0, static_cast<float>(i * i));
  file.AddFace(a, b, c, "m");
  return file.Text();
}

// The limits follow from 16-bit indices: 32768 is one more than a signed one can hold, and 21846
// faces need 65538 corners where 65535 is the largest unsigned value. The cuts fall inside a
// record: 30 bytes end within the third position, and 50 bytes end a face record within its
// material name. The version is logged in hexadecimal, so 0x00020002 appears as 20002. Tests are
// named by index because the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshBinaryMalformed,
    testing::Values(
        MalformedBinary{"missing file", "", ""},
        MalformedBinary{"short header", std::string("t4k2Mesh", 8), ""},
        MalformedBinary{"wrong id", Changed([](BinaryMeshBytes& f) { std::memcpy(f.Bytes().data() + 4, "Mash", 4); }),
                        "t4kMeshObject::LoadBin(): invalid header id\n"},
        MalformedBinary{"wrong version", Changed([](BinaryMeshBytes& f) { f.SetU32(8, 0x00020002); }),
                        "t4kMeshObject::LoadBin(): invalid version 20002\n"},
        MalformedBinary{"no vertices", Changed([](BinaryMeshBytes& f) { f.SetU32(140, 0); }), ""},
        MalformedBinary{"no faces", Changed([](BinaryMeshBytes& f) { f.SetU32(144, 0); }), ""},
        MalformedBinary{"negative vertex count", Changed([](BinaryMeshBytes& f) { f.SetU32(140, 0xFFFFFFFF); }), ""},
        MalformedBinary{"negative face count", Changed([](BinaryMeshBytes& f) { f.SetU32(144, 0x80000000); }), ""},
        MalformedBinary{"vertices beyond 16 bits", Changed([](BinaryMeshBytes& f) { f.SetU32(140, 32768); }), ""},
        MalformedBinary{"faces beyond 16-bit indices", Changed([](BinaryMeshBytes& f) { f.SetU32(144, 21846); }), ""},
        MalformedBinary{"counts past the end", Changed([](BinaryMeshBytes& f) { f.SetU32(144, 2); }), ""},
        MalformedBinary{"positions cut short", Truncated(OneTriangle(0), 152 + 30), ""},
        MalformedBinary{"face record cut short", Truncated(OneTriangle(0), 152 + 48 + 50), ""},
        MalformedBinary{"colour section missing", OneTriangle(1).Text(), ""},
        MalformedBinary{"index past the vertices", WithFace(0, 1, 3), ""},
        MalformedBinary{"negative index", WithFace(0, -2, 1), ""}),
    [](const testing::TestParamInfo<MalformedBinary>& info) { return "case" + std::to_string(info.index); });

}  // namespace
