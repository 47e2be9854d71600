// Queued drawing on a real context: screen rectangles clipped at the screen's edges with
// their texture coordinates moved in proportion, screen polygons, world triangles and
// glow sprites, the camera with its frustum and the box test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/sprites.h"
#include "engine/render/texture.h"
#include "tests/render/render_fixture.h"

namespace {

using platform::PixelFormat;
using quellor::test::FramePixel;

// Colours are 0xAARRGGBB with full alpha, the same layout FramePixel returns, so a drawn colour
// can be compared directly with a presented pixel.
constexpr t4kColor kRed = 0xFFFF0000;
constexpr t4kColor kGreen = 0xFF00FF00;
constexpr t4kColor kBlue = 0xFF0000FF;
constexpr t4kColor kWhite = 0xFFFFFFFF;
constexpr t4kColor kBlack = 0xFF000000;

// The device and its settings are shared by the whole suite, so whatever a test changes on it must
// be put back in TearDown. Strip makes textures for a test and Frame draws and reads back one
// picture.
class RendererDraw : public quellor::test::SharedRenderDeviceTest {
protected:
  void SetUp() override {
    SharedRenderDeviceTest::SetUp();
    // With filtering off, texels are not blended into their neighbours, so the tests can expect
    // exact colours close to a texel's edge.
    SetTextureFiltering(false, -1);
  }
  void TearDown() override {
    // Filtering goes back on because the device outlives this test. The textures are released
    // through the renderer that made them, before the base class tears down.
    SetTextureFiltering(true, -1);
    for (t4kTexture* texture : made_) renderer().ReleaseTexture(texture);
    SharedRenderDeviceTest::TearDown();
  }
  // A texture of texels in a row (or a column), each one colour.
  t4kTexture* Strip(const std::vector<t4kColor>& texels, bool vertical) {
    t4kTexture* texture = renderer().NewTexture();
    const int count = static_cast<int>(texels.size());
    // EXPECT is used because ASSERT macros need a function returning void, and this one returns
    // the texture.
    EXPECT_TRUE(texture->Create(vertical ? 1 : count, vertical ? count : 1, PixelFormat::A8R8G8B8, 1));
    uint8_t* bits = texture->Lock(false);
    for (int i = 0; i < count; ++i) {
      // In a column the next texel is one row on, which is pitch bytes and may be more than 4; in
      // a row it is the next 4 bytes of A8R8G8B8.
      uint8_t* texel = vertical ? bits + i * texture->pitch : bits + i * 4;
      texture->pixelFormat->Write(texel, texels[static_cast<size_t>(i)]);
    }
    texture->Unlock();
    made_.push_back(texture);
    return texture;
  }
  // Draws one frame on black with the given drawing and returns what was presented.
  template <typename Draw>
  platform::GpuFrame Frame(Draw draw) {
    renderer().fogColor = kBlack;
    // The callback must run between BeginFrame and EndFrame, and the picture is read only after
    // EndFrame, since Presented returns the frame presented last.
    renderer().BeginFrame(true);
    draw();
    renderer().EndFrame();
    return Presented();
  }

private:
  // Textures handed out by Strip. Tests use the plain pointers without releasing them; TearDown
  // does that.
  std::vector<t4kTexture*> made_;
};

TEST_F(RendererDraw, ARectangleHalfOffTheLeftEdgeShowsTheRightHalfOfItsTexture) {
  t4kTexture* strip = Strip({kRed, kGreen, kBlue, kWhite}, false);
  // The rectangle covers x from -32 to 32, so each of the four texels is 16 pixels wide. Clipping
  // at 0 must move u to 0.5, leaving blue on 0 to 15 and white on 16 to 31. Squeezing the whole
  // strip into the visible half would put red at x = 1.
  const platform::GpuFrame frame = Frame([&] { renderer().DrawScreenRect(-32, 100, 64, 16, 1.0f, strip, 0, 0, 1, 1, kWhite); });
  for (const int x : {1, 14}) EXPECT_EQ(FramePixel(frame, x, 108), kBlue) << x;
  for (const int x : {18, 30}) EXPECT_EQ(FramePixel(frame, x, 108), kWhite) << x;
  EXPECT_EQ(FramePixel(frame, 33, 108), kBlack);
}

TEST_F(RendererDraw, ARectangleHalfOffTheRightEdgeShowsTheLeftHalfOfItsTexture) {
  t4kTexture* strip = Strip({kRed, kGreen, kBlue, kWhite}, false);
  const platform::GpuFrame frame =
      Frame([&] { renderer().DrawScreenRect(kWidth - 32, 100, 64, 16, 1.0f, strip, 0, 0, 1, 1, kWhite); });
  EXPECT_EQ(FramePixel(frame, kWidth - 30, 108), kRed);
  EXPECT_EQ(FramePixel(frame, kWidth - 18, 108), kRed);
  EXPECT_EQ(FramePixel(frame, kWidth - 14, 108), kGreen);
  EXPECT_EQ(FramePixel(frame, kWidth - 1, 108), kGreen);
  EXPECT_EQ(FramePixel(frame, kWidth - 34, 108), kBlack);
}

TEST_F(RendererDraw, ARectangleHalfOffTheTopEdgeShowsTheLowerHalfOfItsTexture) {
  t4kTexture* strip = Strip({kRed, kGreen, kBlue, kWhite}, true);
  // The same clipping for v: the rectangle runs from y = -32 to 32, so rows 0 to 15 are blue and
  // 16 to 31 white. Column 108 is the middle of its 16-pixel width.
  const platform::GpuFrame frame = Frame([&] { renderer().DrawScreenRect(100, -32, 16, 64, 1.0f, strip, 0, 0, 1, 1, kWhite); });
  for (const int y : {1, 14}) EXPECT_EQ(FramePixel(frame, 108, y), kBlue) << y;
  for (const int y : {18, 30}) EXPECT_EQ(FramePixel(frame, 108, y), kWhite) << y;
  EXPECT_EQ(FramePixel(frame, 108, 33), kBlack);
}

TEST_F(RendererDraw, RectanglesTooSmallOrWhollyOffTheScreenQueueNothing) {
  struct Rect {
    float x, y, w, h;
  };
  // In order: width below one pixel, height below one pixel, negative width, ending left of the
  // screen at x = -10, ending above it at y = -10, and off both edges.
  const Rect nothing[] = {{10, 10, 0.5f, 10}, {10, 10, 10, 0.9f}, {10, 10, -5, 10}, {-20, 10, 10, 10},
                          {10, -20, 10, 10},  {-300, -300, 50, 50}};
  renderer().BeginFrame(false);
  for (const Rect& rect : nothing) {
    renderer().DrawScreenRect(rect.x, rect.y, rect.w, rect.h, 1.0f, nullptr, 0, 0, 1, 1, kWhite);
    EXPECT_EQ(renderer().screenBatch.PendingVertices(), 0) << rect.x << "," << rect.y << "," << rect.w;
  }
  // Exactly one pixel each way is the smallest size accepted, and a rectangle queues four
  // vertices.
  renderer().DrawScreenRect(10, 10, 1, 1, 1.0f, nullptr, 0, 0, 1, 1, kWhite);
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 4);
  renderer().EndFrame();
}

TEST_F(RendererDraw, AScreenPolygonIsDrawnAsAFanAndFewerThanThreeCornersAsNothing) {
  renderer().BeginFrame(false);
  ScreenVertex corners[5];
  const float points[5][2] = {{100, 100}, {140, 100}, {150, 130}, {120, 150}, {90, 130}};
  for (int i = 0; i < 5; ++i) {
    corners[i].x = points[i][0];
    corners[i].y = points[i][1];
    corners[i].diffuse = kGreen;
  }
  renderer().DrawScreenPolygon(2, corners);
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 0);
  renderer().EndFrame();
  const platform::GpuFrame frame = Frame([&] { renderer().DrawScreenPolygon(5, corners); });
  // A fan over 5 corners makes 5 - 2 = 3 triangles. The counters run on from SetUp, so this also
  // shows that the two-corner call drew nothing.
  EXPECT_EQ(gpu().Counters().primitives, 3u);
  // The points fall in all three triangles of the fan around corner 0: (120,105) in the first,
  // (95,128) in the last and the others in the middle one.
  for (const auto& [x, y] : {std::pair{120, 105}, {145, 128}, {120, 145}, {95, 128}, {120, 125}}) {
    EXPECT_EQ(FramePixel(frame, x, y), kGreen) << x << "," << y;
  }
  // Inside the polygon's bounding box but below its lower left edge, which is at about y = 137 for
  // x = 100.
  EXPECT_EQ(FramePixel(frame, 100, 145), kBlack);
}

TEST_F(RendererDraw, FourVerticesAreQueuedAsTheTriangles012And023) {
  WorldVertex quad[4];
  // The colour serves as a tag holding the vertex's index, so the queued order can be read back.
  for (int i = 0; i < 4; ++i) quad[i].diffuse = static_cast<t4kColor>(i);
  renderer().BeginFrame(false);
  renderer().AddTriangles(4, quad);
  const std::vector<t4kColor> expected = {0, 1, 2, 0, 2, 3};
  std::vector<t4kColor> queued;
  for (const WorldVertex& vertex : renderer().worldBatch.Collected()) queued.push_back(vertex.diffuse);
  EXPECT_EQ(queued, expected);
  // Other counts are a triangle list as given.
  renderer().AddTriangles(3, quad);
  // Six vertices from the quad plus these three; the flush draws them as 9 / 3 = 3 primitives and
  // empties the batch.
  EXPECT_EQ(renderer().worldBatch.Count(), 9);
  renderer().Flush();
  EXPECT_EQ(renderer().worldBatch.Count(), 0);
  EXPECT_EQ(gpu().Counters().primitives, 3u);
  renderer().EndFrame();
}

TEST_F(RendererDraw, AFullWorldBatchDrawsFirstAndAnOversizedAppendIsRefused) {
  std::vector<WorldVertex> triangle(3);
  renderer().BeginFrame(false);
  // 4999 triangles give 14997 vertices with nothing drawn yet. The next append draws those first
  // and then queues its own 3.
  for (int i = 0; i < 4999; ++i) renderer().AddTriangles(3, triangle.data());
  EXPECT_EQ(renderer().worldBatch.Count(), 14997);
  EXPECT_EQ(gpu().Counters().drawCalls, 0u);
  renderer().AddTriangles(3, triangle.data());
  EXPECT_EQ(gpu().Counters().drawCalls, 1u);
  EXPECT_EQ(renderer().worldBatch.Count(), 3);
  // A refused append neither queues nor draws, so the 3 waiting vertices stay. EndFrame then draws
  // them, which makes the second draw call.
  const std::vector<WorldVertex> oversized(WorldBatch::kCapacity - 1);
  renderer().AddTriangles(static_cast<int>(oversized.size()), oversized.data());
  EXPECT_EQ(renderer().worldBatch.Count(), 3);
  renderer().EndFrame();
  EXPECT_EQ(gpu().Counters().drawCalls, 2u);
}

// A camera at the origin looking along +z with a 90-degree field of view.
CameraView StraightAhead() {
  CameraView camera;
  // Half of 90 degrees has a tangent of 1, so the view's half height equals the distance ahead and
  // its half width is 1.33333 times that. The expected numbers in the tests below rely on this.
  camera.fov = 90.0f;
  camera.nearPlane = 1.0f;
  camera.farPlane = 100.0f;
  return camera;
}

TEST_F(RendererDraw, TheCameraSetsTheTransformsAndTheFrustum) {
  CameraView camera = StraightAhead();
  camera.position = {5, 2, -3};
  renderer().SetCamera(camera);
  EXPECT_FLOAT_EQ(renderer().eye.x, 5.0f);
  EXPECT_EQ(std::memcmp(&gpu().GetTransform(platform::GpuTransform::View), &renderer().view, sizeof(Matrix4)), 0);
  EXPECT_EQ(std::memcmp(&gpu().GetTransform(platform::GpuTransform::Projection), &renderer().projection,
                        sizeof(Matrix4)), 0);
  const Matrix4 identity = IdentityMatrix();
  EXPECT_EQ(std::memcmp(&gpu().GetTransform(platform::GpuTransform::World), &identity, sizeof(Matrix4)), 0);
  // The aspect stays 1.33333 and the corners lie on the near and far planes.
  EXPECT_NEAR(renderer().projection.m[1][1] / renderer().projection.m[0][0], 1.33333f, 1e-5f);
  const auto& corners = renderer().frustum.corners;
  // The eye is at z = -3, so the near corners lie at -3 + 1 = -2 and the far ones at -3 + 100 =
  // 97. Corners 0 to 3 are near, 4 to 7 far; corner 0 has the low x and y, corner 7 the high ones.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(corners[static_cast<size_t>(i)].z, -2.0f, 1e-3f) << i;
  for (int i = 4; i < 8; ++i) EXPECT_NEAR(corners[static_cast<size_t>(i)].z, 97.0f, 0.05f) << i;
  EXPECT_NEAR(corners[0].x, 5.0f - 1.33333f, 1e-3f);
  EXPECT_NEAR(corners[0].y, 2.0f - 1.0f, 1e-3f);
  EXPECT_NEAR(corners[7].x, 5.0f + 133.333f, 0.1f);
  EXPECT_NEAR(corners[7].y, 2.0f + 100.0f, 0.1f);
  // Every plane faces into the volume.
  for (const FrustumPlane& plane : renderer().frustum.planes) EXPECT_GT(plane.Distance({5, 2, 20}), 0.0f);
}

TEST_F(RendererDraw, BoxVisibilityInsideStraddlingAndOutside) {
  renderer().SetCamera(StraightAhead());
  struct BoxCase {
    const char* what;
    float x, y, z, sx, sy, sz;
    int expected;
  };
  // Boxes are given by their lowest corner and their size. The result is 1 when a corner is inside
  // the volume, 2 when the box overlaps it without one, and 0 when it is outside. At z = 10 the
  // view reaches only 13.3 to each side, so a box from x = -50 to 50 crosses it with every corner
  // outside.
  const BoxCase cases[] = {
      {"inside", -1, -1, 10, 2, 2, 2, 1},
      {"one corner inside", 0, 0, 50, 500, 500, 500, 1},
      {"across the view, no corner inside", -50, -1, 10, 100, 2, 2, 2},
      {"enclosing the whole volume", -1000, -1000, -1000, 2000, 2000, 2000, 2},
      {"behind the near plane", -1, -1, -20, 2, 2, 2, 0},
      {"between the eye and the near plane", -0.1f, -0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0},
      {"beyond the far plane", -1, -1, 200, 2, 2, 2, 0},
      {"wholly to the right", 60, -1, 10, 5, 2, 2, 0},
      {"wholly above", -1, 40, 10, 2, 5, 2, 0},
  };
  for (const BoxCase& box : cases) {
    EXPECT_EQ(renderer().BoxVisibility(box.x, box.y, box.z, box.sx, box.sy, box.sz), box.expected) << box.what;
  }
}

TEST_F(RendererDraw, WorldTrianglesAndGlowSpritesAreDrawnThroughTheCamera) {
  const platform::GpuFrame frame = Frame([&] {
    renderer().SetCamera(StraightAhead());
    WorldVertex quad[4];
    const float corners[4][2] = {{-2, -1}, {-2, 1}, {-1, 1}, {-1, -1}};  // left of the centre, clockwise
    for (int i = 0; i < 4; ++i) {
      quad[i].position = {corners[i][0], corners[i][1], 10};
      quad[i].diffuse = kRed;
    }
    renderer().AddTriangles(4, quad);
    renderer().DrawGlowSprite({1.5f, 0, 10}, {0, 0, -1}, 1.0f, kGreen);
  });
  // The quad and the sprite go through the same world batch, so one draw call covers both.
  EXPECT_EQ(gpu().Counters().drawCalls, 1u);
  // At z = 10 with a 90-degree view, one world unit is 24 pixels across the 480 rows.
  EXPECT_EQ(FramePixel(frame, 320 - 36, 240), kRed);
  EXPECT_EQ(FramePixel(frame, 320 - 36, 240 + 20), kRed);
  EXPECT_EQ(FramePixel(frame, 320 + 36, 240), kGreen);
  EXPECT_EQ(FramePixel(frame, 320, 240), kBlack);
  // The sprite's side of 1 reaches only 12 pixels above and below its centre, so 20 pixels down is
  // background, while the quad, 2 units high, still covers that row.
  EXPECT_EQ(FramePixel(frame, 320 + 36, 240 + 20), kBlack);
}

TEST_F(RendererDraw, AGlowSpriteIsASquareAcrossItsFacing) {
  struct GlowCase {
    Vector3 facing;
  };
  // Gives the diagonal facings a length of 1.
  const float third = 1.0f / std::sqrt(3.0f);
  for (const Vector3 facing : {Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{0, -1, 0}, Vector3{third, third, third},
                               Vector3{-third, -third, -third}}) {
    renderer().BeginFrame(false);
    const Vector3 centre{3, 4, 5};
    renderer().DrawGlowSprite(centre, facing, 2.0f, kBlue);
    const auto collected = renderer().worldBatch.Collected();
    ASSERT_EQ(collected.size(), 6u);
    // The quad is queued as 0, 1, 2, 0, 2, 3, so its fourth corner is at index 5.
    const WorldVertex corner[4] = {collected[0], collected[1], collected[2], collected[5]};
    for (int k = 0; k < 4; ++k) {
      const Vector3 out = Difference(corner[k].position, centre);
      // Half the diagonal of a square with side 2 is 2 × 0.7071 = 1.414. The zero dot product
      // below puts the corner in the plane through the centre, across the facing.
      EXPECT_NEAR(out.Length(), 2.0f * 0.70710677f, 1e-4f) << k;
      EXPECT_NEAR(Dot(out, facing), 0.0f, 1e-4f) << k;
      EXPECT_EQ(corner[k].diffuse, kBlue);
      EXPECT_EQ(corner[k].uv0[0], corner[k].uv1[0]);
      EXPECT_EQ(corner[k].uv0[1], corner[k].uv1[1]);
    }
    // Neighbouring corners are a side apart: the four make a square of side 2.
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(Difference(corner[k].position, corner[(k + 1) % 4].position).Length(), 2.0f, 1e-4f) << k;
    }
    EXPECT_EQ(corner[1].uv0[0], 1.0f);
    EXPECT_EQ(corner[2].uv0[1], 1.0f);
    // Empties the batch, as the next facing expects to find only its own 6 vertices.
    renderer().Flush();
    renderer().EndFrame();
  }
}

}  // namespace
