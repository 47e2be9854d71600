// Mesh geometry: triangle preparation, bounds, moving and baking, scaling, smoothed
// normals, tangent frames and the device vertex layout.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

struct Tri {
  Vector3 a, b, c;
};

// Writes and loads a text mesh made of the given triangles (each with its own vertices).
void LoadTriangles(t4kMeshObject& mesh, const TempWorkDir& dir, const std::vector<Tri>& triangles,
                   const std::vector<Vector3>& sharedVertices = {},
                   const std::vector<std::array<int, 3>>& sharedFaces = {}) {
  std::ostringstream text;
  text << "[ObjectBegin]\nName= test\nCentralPoint= 0 0 0\n";
  std::vector<Vector3> vertices = sharedVertices;
  std::vector<std::array<int, 3>> faces = sharedFaces;
  for (const Tri& t : triangles) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {t.a, t.b, t.c});
    faces.push_back({first, first + 1, first + 2});
  }
  text << "Verts= " << vertices.size() << "\n";
  for (const Vector3& v : vertices) text << v.x << " " << v.y << " " << v.z << "\n";
  text << "Faces= " << faces.size() << "\n";
  for (const auto& f : faces) text << "3 " << f[0] << " " << f[1] << " " << f[2] << " m 0 0 1 0 0 1\n";
  dir.WriteFile("test.sco", text.str());
  ASSERT_TRUE(mesh.LoadAscii("test.sco"));
}

struct Classification {
  const char* what;
  Tri triangle;
  Vector3 normal;
  uint32_t bits;
};

class TriangleClassification : public testing::TestWithParam<Classification> {};

TEST_P(TriangleClassification, NormalAndFlags) {
  Tri t = GetParam().triangle;
  t4kMeshFace face;
  face.vertex[0] = &t.a;
  face.vertex[1] = &t.b;
  face.vertex[2] = &t.c;
  face.flagWord = 0xABCD0000u | kTriangleClassMask;  // high bits are kept, low bits rebuilt
  PrepareTriangle(face);
  EXPECT_FLOAT_EQ(face.normal.x, GetParam().normal.x);
  EXPECT_FLOAT_EQ(face.normal.y, GetParam().normal.y);
  EXPECT_FLOAT_EQ(face.normal.z, GetParam().normal.z);
  EXPECT_EQ(face.flagWord, 0xABCD0000u | GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleClassification,
    testing::Values(
        Classification{"up", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 0}, kTriangleFacesUp | kTriangleInPlaneXZ},
        Classification{"down", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, -1, 0}, kTriangleFacesDown | kTriangleInPlaneXZ},
        Classification{"upright slanted", {{0, 0, 0}, {0, 1, 0}, {-0.8f, 0, 0.6f}}, {0.6f, 0, 0.8f},
                       kTriangleUpright | kTriangleInPlaneXY},
        Classification{"upright along x", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 0, 0},
                       kTriangleUpright | kTriangleInPlaneYZ},
        // Rises 0.0001 over 1 unit: the tiny x component is flushed, so it is flat.
        Classification{"nearly flat", {{0, 0, 0}, {0, 0, 1}, {1, -0.0001f, 0}}, {0, 1, 0},
                       kTriangleFacesUp | kTriangleInPlaneXZ},
        Classification{"sloped", {{0, 0, 0}, {0, 0, 1}, {1, 1, 0}}, {-0.70710677f, 0.70710677f, 0},
                       kTriangleInPlaneYZ},
        Classification{"no area", {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 0, 0}, kTriangleUpright | kTriangleInPlaneYZ}),
    [](const testing::TestParamInfo<Classification>& info) { return "case" + std::to_string(info.index); });

TEST(MeshGeometry, BoundsCentreIsTheLastPosition) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  LoadTriangles(mesh, dir, {{{-2, 1, 0}, {4, 1, 0}, {0, 5, 8}}});
  EXPECT_FLOAT_EQ(mesh.boundsMin.x, -2.0f);
  EXPECT_FLOAT_EQ(mesh.boundsSize.x, 6.0f);
  EXPECT_FLOAT_EQ(mesh.boundsSize.y, 4.0f);
  EXPECT_FLOAT_EQ(mesh.boundsSize.z, 8.0f);
  const Vector3& last = mesh.positions[static_cast<size_t>(mesh.vertexCount)];
  EXPECT_FLOAT_EQ(last.x, 1.0f);
  EXPECT_FLOAT_EQ(last.y, 3.0f);
  EXPECT_FLOAT_EQ(last.z, 4.0f);
}

TEST(MeshGeometry, MoveShiftsThePlacementAndBakeFoldsItIntoTheVertices) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  LoadTriangles(mesh, dir, {{{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}});
  mesh.centralPoint = {1, 1, 1};
  mesh.Move({10, 0, 0});
  EXPECT_FLOAT_EQ(mesh.position.x, 10.0f);
  EXPECT_FLOAT_EQ(mesh.centralPoint.x, 11.0f);
  EXPECT_FLOAT_EQ(mesh.Centre().x, 11.0f);
  EXPECT_FLOAT_EQ(mesh.boundsMin.x, 10.0f);
  EXPECT_FLOAT_EQ(mesh.boundsSize.x, 2.0f);
  EXPECT_FLOAT_EQ(mesh.positions[2].x, 2.0f);  // vertices untouched

  mesh.BakePosition();
  EXPECT_FLOAT_EQ(mesh.positions[0].x, 10.0f);
  EXPECT_FLOAT_EQ(mesh.positions[2].x, 12.0f);
  EXPECT_FLOAT_EQ(mesh.position.x, 0.0f);
  EXPECT_FLOAT_EQ(mesh.centralPoint.x, 21.0f);
  EXPECT_FLOAT_EQ(mesh.boundsMin.x, 10.0f);
  EXPECT_FLOAT_EQ(mesh.Centre().x, 11.0f);
  EXPECT_FLOAT_EQ(mesh.faces[0].normal.y, 1.0f);
}

TEST(MeshGeometry, ScaleWorksAboutTheCentre) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  LoadTriangles(mesh, dir, {{{0, 0, 0}, {0, 2, 4}, {2, 0, 0}}});
  mesh.Scale({2, 1, 0.5f});
  EXPECT_FLOAT_EQ(mesh.boundsMin.x, -1.0f);
  EXPECT_FLOAT_EQ(mesh.boundsSize.x, 4.0f);
  EXPECT_FLOAT_EQ(mesh.boundsSize.y, 2.0f);
  EXPECT_FLOAT_EQ(mesh.boundsMin.z, 1.0f);
  EXPECT_FLOAT_EQ(mesh.boundsSize.z, 2.0f);
  EXPECT_FLOAT_EQ(mesh.Centre().x, 1.0f);
}

TEST(MeshGeometry, AMovedMeshScalesAboutWhereItStands) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  LoadTriangles(mesh, dir, {{{0, 0, 0}, {0, 2, 4}, {2, 0, 0}}});
  mesh.Move({100, 0, 0});
  mesh.Scale({2, 1, 1});
  EXPECT_FLOAT_EQ(mesh.Centre().x, 101.0f);
  EXPECT_FLOAT_EQ(mesh.boundsMin.x, 99.0f);
  EXPECT_FLOAT_EQ(mesh.boundsSize.x, 4.0f);
  EXPECT_FLOAT_EQ(mesh.position.x, 0.0f);
}

// A unit cube: six faces of two triangles over eight shared corners, facing outwards.
void LoadCube(t4kMeshObject& mesh, const TempWorkDir& dir) {
  const std::vector<Vector3> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<std::array<int, 3>> faces = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                                 {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
  LoadTriangles(mesh, dir, {}, corners, faces);
}

TEST(MeshNormals, CornerSmoothingKeepsACubeFlat) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  LoadCube(mesh, dir);
  mesh.SmoothNormalsPerCorner();
  EXPECT_EQ(mesh.normalMode, kNormalsPerCorner);
  ASSERT_EQ(mesh.normals.size(), 36u);
  for (int t = 0; t < mesh.faceCount; ++t)
    for (int k = 0; k < 3; ++k) {
      const Vector3& n = mesh.normals[static_cast<size_t>(3 * t + k)];
      const Vector3& face = mesh.faces[static_cast<size_t>(t)].normal;
      EXPECT_FLOAT_EQ(Dot(n, face), 1.0f) << t << " " << k;
      EXPECT_FLOAT_EQ(std::fabs(face.x) + std::fabs(face.y) + std::fabs(face.z), 1.0f);
    }
}

TEST(MeshNormals, CornerSmoothingBlendsAShallowFold) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  // Two faces share the edge from (0,0,0) to (0,0,1); the second tilts by about 11 degrees.
  LoadTriangles(mesh, dir, {}, {{0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {1, -0.2f, 0}}, {{0, 2, 1}, {0, 1, 3}});
  const Vector3 first = mesh.faces[0].normal;
  const Vector3 second = mesh.faces[1].normal;
  ASSERT_GT(Dot(first, second), 0.7f);
  mesh.SmoothNormalsPerCorner();
  const auto mean = [](Vector3 a, const Vector3& b) { return NormalisedOrZero(Scaled(a.AddInPlace(b), 0.5f)); };
  const Vector3 blended = mean(first, second);
  // Vertex 0 is corner 0 of both faces. The first face's corner meets its own face, then
  // the second; the second face's corner meets the first face, then blends with its own
  // face once more, so the running blend makes the two corners differ.
  EXPECT_NEAR(mesh.normals[0].x, blended.x, 1e-6f);
  EXPECT_NEAR(mesh.normals[0].y, blended.y, 1e-6f);
  EXPECT_NEAR(mesh.normals[3].x, mean(blended, second).x, 1e-6f);
  EXPECT_NEAR(mesh.normals[3].y, mean(blended, second).y, 1e-6f);
  // Corners on a vertex of one face only keep that face's normal.
  EXPECT_FLOAT_EQ(mesh.normals[1].x, first.x);
  EXPECT_FLOAT_EQ(mesh.normals[5].x, second.x);
  EXPECT_GT(mesh.normals[0].x, 0.0f);
  EXPECT_LT(mesh.normals[0].x, second.x);
}

TEST(MeshNormals, VertexSmoothingAveragesEveryFaceOnAVertex) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  LoadCube(mesh, dir);
  mesh.SmoothNormalsPerVertex();
  EXPECT_EQ(mesh.normalMode, kNormalsPerVertex);
  ASSERT_EQ(mesh.normals.size(), 8u);
  // Corner (1,1,1) has two triangles of each of its three sides: the diagonal.
  const Vector3& even = mesh.normals[6];
  for (const float component : {even.x, even.y, even.z}) EXPECT_NEAR(component, 0.57735026f, 1e-6f);
  // Corner (1,0,0) has both triangles of the +x side but one of -y and one of -z.
  const Vector3& leaning = mesh.normals[1];
  EXPECT_NEAR(leaning.x, 2.0f / std::sqrt(6.0f), 1e-6f);
  EXPECT_NEAR(leaning.y, -1.0f / std::sqrt(6.0f), 1e-6f);
  EXPECT_NEAR(leaning.z, -1.0f / std::sqrt(6.0f), 1e-6f);
  std::vector<WorldVertex> vertices(36);
  mesh.WriteVertices(vertices);
  EXPECT_FLOAT_EQ(vertices[6].normal.x, mesh.normals[4].x);  // face 2 corner 0 is vertex 4
}

TEST(MeshNormals, FacesWithoutAreaLeaveNoNotANumber) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  LoadTriangles(mesh, dir, {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}});
  mesh.SmoothNormalsPerVertex();
  for (const Vector3& n : mesh.normals) EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
  EXPECT_FLOAT_EQ(mesh.normals[0].x, 0.0f);  // used only by the face without area
  for (int k = 0; k < 3; ++k) mesh.faces[1].u[k] = mesh.faces[1].v[k] = 0.0f;  // no texture area
  mesh.ComputeTangents();
  for (const t4kMeshFace& face : mesh.faces)
    for (const Vector3& v : {face.tangent, face.binormal, face.tangentNormal})
      EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
  EXPECT_FLOAT_EQ(mesh.faces[1].tangent.Length(), 0.0f);
}

TEST(MeshTangents, FrameFollowsTheTextureDirections) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  // An upward face with u running along +x and v along +z.
  LoadTriangles(mesh, dir, {{{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}});
  t4kMeshFace& face = mesh.faces[0];
  for (int k = 0; k < 3; ++k) {
    face.u[k] = k == 2 ? 1.0f : 0.0f;
    face.v[k] = k == 1 ? 1.0f : 0.0f;
  }
  mesh.ComputeTangents();
  EXPECT_FLOAT_EQ(face.tangent.x, 1.0f);
  EXPECT_FLOAT_EQ(face.binormal.z, 1.0f);
  EXPECT_FLOAT_EQ(face.tangentNormal.y, 1.0f);  // x cross z is -y, turned to the face normal

  std::vector<WorldVertex> vertices(3);
  mesh.WriteVertices(vertices);
  EXPECT_FLOAT_EQ(vertices[1].position.z, 2.0f);
  EXPECT_FLOAT_EQ(vertices[2].uv0[0], 1.0f);
  EXPECT_FLOAT_EQ(vertices[2].uv1[1], 1.0f);  // the file's coordinates stay in set 1
  EXPECT_FLOAT_EQ(vertices[0].uvw2[0], 1.0f);
  EXPECT_FLOAT_EQ(vertices[0].uvw3[2], 1.0f);
  EXPECT_EQ(vertices[0].diffuse, kMeshWhite);
}

TEST(MeshGeometry, ClearEmptiesAValidMesh) {
  TempWorkDir dir;
  t4kMeshObject mesh;
  LoadTriangles(mesh, dir, {{{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}});
  mesh.SmoothNormalsPerVertex();
  mesh.Move({1, 2, 3});
  ASSERT_TRUE(mesh.Clear());
  EXPECT_EQ(mesh.vertexCount, 0);
  EXPECT_EQ(mesh.faceCount, 0);
  EXPECT_TRUE(mesh.positions.empty());
  EXPECT_TRUE(mesh.normals.empty());
  EXPECT_EQ(mesh.normalMode, kNormalsPerFace);
  EXPECT_EQ(mesh.groupCount, 0);
  EXPECT_FLOAT_EQ(mesh.position.y, 0.0f);
  EXPECT_EQ(mesh.flags & kMeshValid, 0u);
  EXPECT_FALSE(mesh.Clear());
}

}  // namespace
