// Ray tests against boxes, triangles and meshes, and the manager's nearest-hit ray cast.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/mesh.h"
#include "game/objects/object_manager.h"
#include "game/objects/ray_cast.h"
#include "tests/game/objects/probe_objects.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace objects_test;
using quellor::test::TempWorkDir;

// This has unit length, so the distance along it is simply the drop in y.
constexpr Vector3 kDown{0, -1, 0};

// hit is the expected return value. distance is compared only when a hit is expected, so the 0 in
// the other cases means nothing.
struct BoxRay {
  const char* what;
  Vector3 origin;
  Vector3 direction;
  float maxLength;
  int hit;
  float distance;
};

class RayBox : public testing::TestWithParam<BoxRay> {};

TEST_P(RayBox, CandidatePlanes) {
  const BoundingBox box{{0, 0, 0}, {2, 2, 2}};
  // No expected distance is negative, so a hit that failed to write the distance would show.
  float distance = -1.0f;
  EXPECT_EQ(RayHitsBox(box, GetParam().origin, GetParam().direction, GetParam().maxLength, distance), GetParam().hit)
      << GetParam().what;
  if (GetParam().hit) {
    EXPECT_NEAR(distance, GetParam().distance, 1e-5f) << GetParam().what;
  }
}

// The box spans 0 to 2, so a ray falling from y = 5 meets its top after 3 units: a maximum length
// of 3 is enough and 2.9 is not. The edge case travels 5 * (0.6, 0.8) = (3, 4) from (-3, -4) and
// arrives exactly at the edge x = 0, y = 0. A start inside the box or on its surface is a hit at
// distance 0, even with a maximum length of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayBox,
    testing::Values(BoxRay{"from inside", {1, 1, 1}, kDown, 10, 1, 0},
                    BoxRay{"from its surface", {1, 2, 1}, kDown, 0, 1, 0},
                    BoxRay{"from above", {1, 5, 1}, kDown, 10, 1, 3},
                    BoxRay{"exactly long enough", {1, 5, 1}, kDown, 3, 1, 3},
                    BoxRay{"too short", {1, 5, 1}, kDown, 2.9f, 0, 0},
                    BoxRay{"pointing away", {1, 5, 1}, {0, 1, 0}, 10, 0, 0},
                    BoxRay{"passing beside", {3, 5, 1}, kDown, 10, 0, 0},
                    BoxRay{"through an edge", {-3, -4, 1}, {0.6f, 0.8f, 0}, 10, 1, 5},
                    BoxRay{"entering from the side", {-3, 1.5f, 0.5f}, {1, 0, 0}, 10, 1, 3},
                    BoxRay{"no direction", {1, 5, 1}, {0, 0, 0}, 10, 0, 0}),
    [](const testing::TestParamInfo<BoxRay>& info) { return "case" + std::to_string(info.index); });

struct TriangleRay {
  const char* what;
  std::array<Vector3, 3> corners;
  Vector3 origin;
  Vector3 direction;
  float maxLength;
  int hit;
  float distance;
};

class RayTriangle : public testing::TestWithParam<TriangleRay> {};

TEST_P(RayTriangle, CrossingTestInTheChosenPlane) {
  // The face stores pointers to its corners, so this copy has to live as long as the face is used.
  std::array<Vector3, 3> corners = GetParam().corners;
  t4kMeshFace face;
  for (int k = 0; k < 3; ++k) face.vertex[k] = &corners[static_cast<size_t>(k)];
  // Until this call the face has nothing but its corner pointers, so it must come after they are
  // set and before the ray test.
  PrepareTriangle(face);
  float distance = -1.0f;
  EXPECT_EQ(RayHitsTriangle(face, GetParam().origin, GetParam().direction, GetParam().maxLength, distance),
            GetParam().hit)
      << GetParam().what;
  if (GetParam().hit) {
    EXPECT_NEAR(distance, GetParam().distance, 1e-5f) << GetParam().what;
  }
}

// Upward (x-z plane), facing +x (y-z plane) and facing +z (x-y plane) triangles.
constexpr std::array<Vector3, 3> kFloor{{{0, 0, 0}, {0, 0, 4}, {4, 0, 0}}};
// The order of the corners decides which way a triangle faces. Here the edges from the first
// corner are (0, 1, 0) and (0, 0, 1), whose cross product is (1, 0, 0). Swapping two corners would
// turn the wall round and make its hit a miss.
constexpr std::array<Vector3, 3> kWallX{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr std::array<Vector3, 3> kWallZ{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};

// The sloping edge of the floor is x + z = 4: the point (1, 1) sums to 2 and is inside, (3, 3)
// sums to 6 and is outside. On the walls the sum is 1, so 0.2 + 0.2 hits and 0.8 + 0.8 misses.
// Triangles are one-sided: a ray coming from behind passes through, and so does one running along
// the plane.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayTriangle,
    testing::Values(TriangleRay{"down onto the floor", kFloor, {1, 3, 1}, kDown, 10, 1, 3},
                    TriangleRay{"up from behind", kFloor, {1, -3, 1}, {0, 1, 0}, 10, 0, 0},
                    TriangleRay{"along its plane", kFloor, {-1, 0, 1}, {1, 0, 0}, 10, 0, 0},
                    TriangleRay{"outside the edge", kFloor, {3, 3, 3}, kDown, 10, 0, 0},
                    TriangleRay{"too short", kFloor, {1, 3, 1}, kDown, 2, 0, 0},
                    TriangleRay{"starting below, going down", kFloor, {1, -1, 1}, kDown, 10, 0, 0},
                    TriangleRay{"onto a wall facing x", kWallX, {2, 0.2f, 0.2f}, {-1, 0, 0}, 10, 1, 2},
                    TriangleRay{"past a wall facing x", kWallX, {2, 0.8f, 0.8f}, {-1, 0, 0}, 10, 0, 0},
                    TriangleRay{"onto a wall facing z", kWallZ, {0.2f, 0.2f, 5}, {0, 0, -1}, 10, 1, 5},
                    TriangleRay{"past a wall facing z", kWallZ, {0.8f, 0.8f, 5}, {0, 0, -1}, 10, 0, 0}),
    [](const testing::TestParamInfo<TriangleRay>& info) { return "case" + std::to_string(info.index); });

TEST(RayMesh, NearestTriangleWins) {
  TempWorkDir dir;
  // The triangles lie at heights 0, 2 and 1. The highest is in the middle of the list, so taking
  // either the first or the last hit would give the wrong index.
  dir.WriteFile("stack.sco", UpwardTriangles({{{{0, 0, 0}, {0, 0, 4}, {4, 0, 0}}},
                                              {{{0, 2, 0}, {0, 2, 4}, {4, 2, 0}}},
                                              {{{0, 1, 0}, {0, 1, 4}, {4, 1, 0}}}}));
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("stack.sco"));
  float distance = 0.0f;
  int index = -1;
  ASSERT_EQ(RayHitsMesh(mesh, {1, 5, 1}, kDown, 100, distance, index), 1);
  // The ray falls from y = 5 to the triangle at y = 2.
  EXPECT_FLOAT_EQ(distance, 3.0f);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(RayHitsMesh(mesh, {9, 5, 9}, kDown, 100, distance, index), 0);
}

class ManagerRayCast : public testing::Test {
protected:
  void SetUp() override {
    manager.Init(10);
    auto ground = std::make_unique<MeshObject>();
    // Only the half of the square below the diagonal x + z = 10 has a triangle.
    dir.WriteFile("ground.sco", UpwardTriangles({Square(0, 0, 10, 10, 0)[0]}));
    EXPECT_TRUE(ground->mesh.LoadAscii("ground.sco"));
    // The bounds are copied from the mesh, so this has to follow loading. The ray cast depends on
    // them to reach the mesh.
    ground->UpdateBounds();
    groundObject = ground.get();
    // Add takes a reference to a unique_ptr of GameObject, so the mesh object has to be moved into
    // one first.
    std::unique_ptr<GameObject> added = std::move(ground);
    manager.Add(added);
    // No test expects this value, so a RayCast that left the kind unwritten would be noticed, also
    // when it hits nothing.
    contact.kind = 55;
  }
  GameObject* Add(std::unique_ptr<GameObject> object) {
    GameObject* const added = object.get();
    manager.Add(object);
    return added;
  }

  TempWorkDir dir;
  ObjectManager manager;
  GameObject* groundObject = nullptr;
  Contact contact;
};

TEST_F(ManagerRayCast, GroundHitFillsTheContact) {
  // The point x = 2, z = 3 sums to 5, which is inside the sloping edge at 10.
  GameObject* hit = manager.RayCast({2, 10, 3}, kDown, 100, contact);
  ASSERT_EQ(hit, groundObject);
  EXPECT_EQ(contact.kind, kContactMeshTriangle);
  EXPECT_EQ(contact.other, groundObject);
  EXPECT_FLOAT_EQ(contact.distance, 10.0f);
  // The fraction equals the distance in units; it is not a share of the maximum length, which
  // would be 0.1 here.
  EXPECT_FLOAT_EQ(contact.fraction, 10.0f);
  EXPECT_FLOAT_EQ(contact.position.x, 2.0f);
  EXPECT_FLOAT_EQ(contact.position.y, 0.0f);
  EXPECT_FLOAT_EQ(contact.position.z, 3.0f);
  EXPECT_FLOAT_EQ(contact.normal.y, 1.0f);
  EXPECT_EQ(contact.mesh, groundObject->Mesh());
  EXPECT_EQ(contact.triangleIndex, 0);
  // The contact points into the mesh's own faces, so it must not be used after the mesh is gone.
  EXPECT_EQ(contact.triangle, &groundObject->Mesh()->faces[0]);
}

TEST_F(ManagerRayCast, TrucksAndDeadObjectsAreIgnored) {
  // Both boxes lie in the ray's path and nearer than the ground: their tops are at y = 3 and y =
  // 5, so they would be hit after 7 and 5 units.
  Add(BoxObject({0, 1, 0}, {10, 2, 10}))->flags |= kObjectIgnoredByRays;
  Add(BoxObject({0, 4, 0}, {10, 1, 10}))->alive = 0;
  EXPECT_EQ(manager.RayCast({2, 10, 3}, kDown, 100, contact), groundObject);
  EXPECT_FLOAT_EQ(contact.distance, 10.0f);
}

TEST_F(ManagerRayCast, ABoxOnlyHitIsReturnedWithContactKindZero) {
  GameObject* roof = Add(BoxObject({0, 1, 0}, {10, 2, 10}));
  // This is set beforehand to show that a hit on a box alone does not fill it in. With kind zero
  // the object hit is known only from the return value.
  contact.other = groundObject;
  EXPECT_EQ(manager.RayCast({2, 10, 3}, kDown, 100, contact), roof);
  EXPECT_EQ(contact.kind, kContactNone);
  EXPECT_EQ(contact.other, groundObject);  // left as it was
}

TEST_F(ManagerRayCast, AMeshMissInsideItsBoxLetsTheRayThrough) {
  GameObject* below = Add(BoxObject({0, -5, 0}, {10, 1, 10}));
  // The point (8, 8) is inside the ground's square box, but its sum of 16 is beyond the triangle's
  // edge at 10. The ray goes on to the lower box, whose top is at y = -4.
  EXPECT_EQ(manager.RayCast({8, 10, 8}, kDown, 100, contact), below);
  EXPECT_EQ(contact.kind, kContactNone);
}

TEST_F(ManagerRayCast, NothingWithinReachGivesNothing) {
  // The ground is 10 units down, one more than the ray may travel.
  EXPECT_EQ(manager.RayCast({2, 10, 3}, kDown, 9, contact), nullptr);
  EXPECT_EQ(contact.kind, kContactNone);
  // Here the length is enough, but x = 20 is outside the ground's box, which ends at 10.
  EXPECT_EQ(manager.RayCast({20, 10, 3}, kDown, 100, contact), nullptr);
}

}  // namespace
