// The light system: the intrusive list with owned and registered lights, selection for a
// box in the view of a real camera frustum, and the software accumulation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gpu_toolkit.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "tests/support/temp_dir.h"

namespace {

// The lights of a system from the head on.
std::vector<const t4kLight*> ListOf(const t4kLightSystem& system) {
  std::vector<const t4kLight*> lights;
  // Follows the links themselves and not the count, so a link left wrong by an insertion or
  // removal shows up as a wrong list.
  for (const t4kLight* light = system.head; light != nullptr; light = light->next) lights.push_back(light);
  return lights;
}

class LightSystem : public testing::Test {
protected:
  quellor::test::TempWorkDir dir;
  t4kLightSystem system;

  // Runs after the test body, whose local lights have already left the list through their
  // destructors. It frees the Owned lights that remain and keeps the destructor's warning out of
  // the log.
  void TearDown() override { system.RemoveAll(); }
};

TEST_F(LightSystem, AddPutsLightsAtTheHeadOnceAndRemoveTakesThemOut) {
  t4kLight a, b, c;
  system.Add(&a);
  system.Add(&b);
  system.Add(&c);
  // The second Add neither moves the light to the head nor counts it twice: the order stays c, b,
  // a.
  system.Add(&b);  // already in the list
  EXPECT_EQ(ListOf(system), (std::vector<const t4kLight*>{&c, &b, &a}));
  EXPECT_EQ(system.count, 3);
  EXPECT_EQ(b.owner, &system);
  EXPECT_TRUE(b.flags & LightFlag::Registered);

  // Takes out the middle light, so c must be linked directly to a.
  system.Remove(&b);
  EXPECT_EQ(ListOf(system), (std::vector<const t4kLight*>{&c, &a}));
  EXPECT_EQ(system.count, 2);
  EXPECT_FALSE(b.flags & LightFlag::Registered);
  EXPECT_EQ(b.owner, nullptr);
  // Without a check for membership this second removal would bring the count down to 1.
  system.Remove(&b);  // no longer in the list: nothing changes
  EXPECT_EQ(system.count, 2);
  system.Add(&b);
  EXPECT_EQ(ListOf(system).front(), &b);
}

TEST_F(LightSystem, OwnedLightsAreFreedWhenRemovedAndOthersAreOnlyLetGo) {
  auto* owned = new t4kLight;
  // The flag hands the light over: the system deletes it when it is removed. It therefore belongs
  // only on lights made with new, and the pointer must not be used after the removal.
  owned->flags |= LightFlag::Owned;
  auto* ownedToo = new t4kLight;
  ownedToo->flags |= LightFlag::Owned;
  t4kLight kept;
  system.Add(owned);
  system.Add(ownedToo);
  system.Add(&kept);
  system.Remove(owned);  // freed here (the sanitizer build reports a leak otherwise)
  EXPECT_EQ(system.count, 2);
  // Treats the two remaining lights differently: ownedToo is deleted, kept is merely unlinked.
  system.RemoveAll();
  EXPECT_EQ(system.head, nullptr);
  EXPECT_EQ(system.count, 0);
  EXPECT_FALSE(kept.flags & LightFlag::Registered);
  // kept was linked to ownedToo, which is freed by now, so a link left in place would dangle.
  EXPECT_EQ(kept.next, nullptr);
  system.Add(&kept);  // a light let go can be added again
  EXPECT_EQ(system.count, 1);
}

TEST_F(LightSystem, ADestroyedLightLeavesItsSystemAndAMovedLightLeavesItsFirstSystem) {
  t4kLight first;
  system.Add(&first);
  {
    // Goes in at the head. When its scope ends, its destructor has to move the head back to the
    // first light.
    t4kLight passing;
    system.Add(&passing);
    EXPECT_EQ(system.count, 2);
  }
  EXPECT_EQ(ListOf(system), (std::vector<const t4kLight*>{&first}));
  EXPECT_EQ(system.count, 1);

  t4kLightSystem other;
  // A light has a single next link and a single owner, so it can be in one list at a time. Adding
  // it elsewhere must unlink it here first.
  other.Add(&first);
  EXPECT_EQ(system.head, nullptr);
  EXPECT_EQ(system.count, 0);
  EXPECT_EQ(first.owner, &other);
  // The second system is destroyed before the light, as the later declared of the two. Still
  // holding the light, it would log the warning about active lights.
  other.Remove(&first);
}

TEST_F(LightSystem, DestroyingASystemWithLightsWarnsAndLetsThemGo) {
  // Declared outside the scope so that it outlives the system and its state can be read
  // afterwards.
  t4kLight survivor;
  {
    t4kLightSystem shortLived;
    shortLived.Add(&survivor);
  }
  const std::string warning = "---- WARNING: t4kLightSystem::~t4kLightSystem called with active lights";
  // Compared with the whole file: the warning is the only text logged so far, and it ends without
  // a line break.
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), warning);
  EXPECT_EQ(survivor.owner, nullptr);
  EXPECT_FALSE(survivor.flags & LightFlag::Registered);
  { t4kLightSystem empty; }
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), warning);  // an empty system says nothing
}

// Selection against the frustum of a camera at the origin looking along +z (a render
// device without a GPU device: its camera and box test are plain data).
class LightSelection : public LightSystem {
protected:
  t4kRenderer renderer;

  void SetUp() override {
    const Matrix4 view = platform::MatrixLookAtLH({0, 0, 0}, {0, 0, 10}, {0, 1, 0});
    const Matrix4 projection = platform::MatrixPerspectiveFovLH(1.5f, 1.33333f, 1.0f, 10000.0f);
    Matrix4 inverse;
    // The frustum is built from the inverse of view times projection, in this order. A failed
    // ASSERT in SetUp keeps the test body from running with an unset frustum.
    ASSERT_TRUE(platform::MatrixInverse(view * projection, inverse));
    renderer.frustum.FromInverseViewProjection(inverse);
    renderer.eye = {0, 0, 0};
    // Select has no renderer parameter; the frustum and the eye reach it through this global.
    g_renderer = &renderer;
  }
  void TearDown() override {
    // The lights go first, while the renderer is still set; then the global is cleared so that it
    // does not point at a destroyed fixture member.
    LightSystem::TearDown();
    g_renderer = nullptr;
  }
  // A point light at a position with a radius2, added to the system.
  t4kLight& PointLight(const Vector3& position, float radius2) {
    // The system links the lights by address. Each one is allocated separately so that it stays in
    // place when the vector grows.
    lights_.push_back(std::make_unique<t4kLight>());
    t4kLight& light = *lights_.back();
    light.position = position;
    light.SetRadii(0.0f, radius2);
    system.Add(&light);
    return light;
  }

private:
  // The lights made by PointLight lack the Owned flag, so RemoveAll only unlinks them and they
  // live here until the fixture is destroyed.
  std::vector<std::unique_ptr<t4kLight>> lights_;
};

TEST_F(LightSelection, GlobalLightsAreAlwaysSelectedWhateverTheBox) {
  // They are added in this order, so the system examines off first, then sky, then sun. The
  // disabled light must leave no gap: sky takes place 0 of the selection.
  t4kLight sun, sky, off;
  for (t4kLight* light : {&sun, &sky, &off}) {
    light->SetKind(kLightKindGlobal);
    light->position = {0, 0, -50000};  // behind the camera
    system.Add(light);
  }
  // Clears the one bit and keeps the others. The cast makes the complement a 32-bit unsigned value
  // like the flags.
  off.flags &= ~static_cast<uint32_t>(LightFlag::Enabled);
  for (const Vector3 boxMin : {Vector3{0, 0, 100}, Vector3{-90000, 5, -90000}, Vector3{1e7f, 1e7f, 1e7f}}) {
    ASSERT_EQ(system.Select(boxMin, {1, 1, 1}, 50.0f), 2);
    EXPECT_EQ(system.selected[0], &sky);
    EXPECT_EQ(system.selected[1], &sun);
  }
}

TEST_F(LightSelection, PointLightsReachBoxesAroundThemOrInsideTheirRangeWhenSmallEnough) {
  // The inputs of one selection of a single light. The size limit and the excluded mark both keep
  // a light away from a box in its range, but neither counts when the box surrounds the light.
  struct Case {
    const char* what;
    Vector3 lightAt;
    float radius2;
    bool excluded;
    Vector3 boxMin;
    Vector3 boxSize;
    float sizeLimit;
    bool selected;
  };
  // The light at x = 0 with radius2 100 reaches from -100 to 100. A box starting at 100 touches it
  // and is lit, one starting at 100.5 is not. With a limit of 100 a light of radius2 100 is
  // already too big. Behind the camera the radius decides: 500 behind the eye, a light of radius2
  // 100 is dropped and one of 450 is kept.
  const Case cases[] = {
      {"box in range, light small enough", {0, 0, 500}, 100, false, {50, 0, 500}, {10, 10, 10}, 100000, true},
      {"box in range, light too big", {0, 0, 500}, 100, false, {50, 0, 500}, {10, 10, 10}, 100, false},
      {"box in range, light excluded", {0, 0, 500}, 100, true, {50, 0, 500}, {10, 10, 10}, 100000, false},
      {"box around the light, too big and excluded", {0, 0, 500}, 100, true, {-5, -5, 495}, {10, 10, 10}, 50, true},
      {"box touching the light's box", {0, 0, 500}, 100, false, {100, 0, 500}, {10, 10, 10}, 100000, true},
      {"box just beyond the light's box", {0, 0, 500}, 100, false, {100.5f, 0, 500}, {10, 10, 10}, 100000, false},
      {"light behind the camera, far off", {0, 0, -500}, 100, false, {0, 0, -550}, {10, 10, 10}, 100000, false},
      {"light behind the camera, eye in reach", {0, 0, -500}, 450, false, {0, 0, -550}, {10, 10, 10}, 100000, true},
  };
  for (const Case& c : cases) {
    // Unlinks the light of the previous case, which could otherwise be selected as well and spoil
    // the count.
    system.RemoveAll();
    t4kLight& light = PointLight(c.lightAt, c.radius2);
    light.excluded = c.excluded ? 1 : 0;
    EXPECT_EQ(system.Select(c.boxMin, c.boxSize, c.sizeLimit), c.selected ? 1 : 0) << c.what;
    // Holds for rejected lights too: the box is refreshed before the decision is made.
    EXPECT_EQ(light.boxMin.x, c.lightAt.x - c.radius2) << c.what;  // selection updates the box
  }
}

TEST_F(LightSelection, SelectionStopsAtItsCapacity) {
  // Created at full size and never grown, because the list keeps pointers to the elements.
  std::vector<t4kLight> lights(t4kLightSystem::kMaxSelected + 6);
  for (t4kLight& light : lights) {
    light.SetKind(kLightKindGlobal);
    system.Add(&light);
  }
  EXPECT_EQ(system.Select({0, 0, 0}, {1, 1, 1}, 100000), t4kLightSystem::kMaxSelected);
  // The light added last is the head, so it is examined first; the six added first are the ones
  // left out.
  EXPECT_EQ(system.selected[0], &lights.back());
  system.RemoveAll();
}

TEST_F(LightSelection, AccumulationAddsColoursStopsWhenSaturatedAndClamps) {
  t4kLight warm, blue, faint;
  for (t4kLight* light : {&warm, &blue, &faint}) light->SetKind(kLightKindGlobal);
  warm.position = {0, 1000, 0};
  blue.position = {0, 1000, 0};
  faint.position = {0, 1000, 0};
  // The channels are chosen to sum to 500 + 265 + 0 = 765 = 3 * 255, just enough to count as
  // saturated even though blue is still 0.
  warm.red = 500.0f, warm.green = 265.0f, warm.blue = 0.0f;
  blue.red = 0.0f, blue.green = 0.0f, blue.blue = 255.0f;
  faint.strength = 0.0004f;  // at or below the threshold: skipped
  // The order of these calls decides the result: faint goes in last and is examined first, then
  // warm, then blue.
  system.Add(&blue);
  system.Add(&warm);
  system.Add(&faint);
  ASSERT_EQ(system.Select({0, 0, 0}, {1, 1, 1}, 100000), 3);
  // The lights stand straight above, so this normal faces them and each adds its full colour times
  // its strength.
  const Vector3 up{0, 1, 0};
  float r = 0, g = 0, b = 0;
  system.AccumulateSelected({0, 0, 0}, up, r, g, b);
  // The warm light saturates the sum (765) before the blue one is reached.
  EXPECT_EQ(r, 255.0f);
  EXPECT_EQ(g, 255.0f);
  EXPECT_EQ(b, 0.0f);

  // Select is not called again: the selection points at the lights, so the new strength takes
  // effect at once.
  warm.strength = 0.1f;
  // The three values are input as well as output; the lights add to what the caller passes in. The
  // warm light now adds 50, 26.5 and 0, the sum of 136.5 is far from 765, and the blue light is
  // reached this time.
  r = 10, g = 20, b = 30;
  system.AccumulateSelected({0, 0, 0}, up, r, g, b);
  EXPECT_NEAR(r, 10 + 50.0f, 1e-3f);
  EXPECT_NEAR(g, 20 + 26.5f, 1e-3f);
  EXPECT_NEAR(b, 255.0f, 1e-3f);  // 30 + 255, held to 255
}

}  // namespace
