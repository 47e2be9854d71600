// Creating objects by class name, with the creation flags.
#include <gtest/gtest.h>

#include "engine/render/camera_view.h"
#include "game/objects/class_registry.h"
#include "game/objects/create_object.h"
#include "game/objects/object_manager.h"
#include "tests/game/objects/probe_objects.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace objects_test;
using quellor::test::TempWorkDir;

// Factories cannot capture: the probes they make write to this journal.
Journal* factoryJournal = nullptr;

// The factory reads factoryJournal when it is called, so the fixture must set it before the first
// Create. Load will set the position to 7, 8, 9, which differs from the 1, 2, 3 that Create passes
// by default, so a test can tell whose position was kept.
std::unique_ptr<UObject> MakeProbe() {
  auto probe = std::make_unique<ProbeObject>(factoryJournal, "probe");
  probe->positionFromLoad = Vector3{7, 8, 9};
  return probe;
}
std::unique_ptr<UObject> MakeFailingProbe() {
  auto probe = std::make_unique<ProbeObject>(factoryJournal, "failing");
  probe->loadResult = 0;
  return probe;
}
std::unique_ptr<UObject> MakeFirstCategoryProbe() {
  auto probe = std::make_unique<ProbeObject>(factoryJournal, "first");
  probe->drawCategory = kDrawFirst;
  return probe;
}
// This is a UObject but not a GameObject, and it is registered under "Object", so a refusal can
// only come from looking at the object made.
std::unique_ptr<UObject> MakeBareObject() { return std::make_unique<UObject>(); }

class CreateObjectTest : public testing::Test {
protected:
  void SetUp() override {
    factoryJournal = &journal;
    for (ClassInfo* info : {&probe, &failing, &first, &bare, &core}) registry.Register(*info);
    world.Init(8);
    overlay.Init(8);
  }
  void TearDown() override {
    // Deleting a probe writes "Deleted" to the journal, so the managers are emptied while the
    // journal still exists.
    world.Clear();
    overlay.Clear();
    factoryJournal = nullptr;
  }
  GameObject* Create(std::string_view className, int flags, Vector3 position = {1, 2, 3}) {
    return CreateObject(registry, world, overlay, className, "Data\\Tracks\\x\\SCENE\\house.sco", position, flags);
  }

  TempWorkDir dir;
  // Members are destroyed in reverse order, so the journal and the class infos outlive the
  // registry and the managers declared below them.
  Journal journal;
  ClassInfo probe{-1, "obj_Probe", "Object", &UObjectClass(), &MakeProbe};
  ClassInfo failing{-1, "obj_Failing", "Object", &UObjectClass(), &MakeFailingProbe};
  ClassInfo first{-1, "obj_First", "Object", &UObjectClass(), &MakeFirstCategoryProbe};
  ClassInfo bare{-1, "obj_Bare", "Object", &UObjectClass(), &MakeBareObject};
  // It shares MakeProbe with obj_Probe and differs in its name and in "Core", which is what gets
  // it refused.
  ClassInfo core{-1, "obj_Core", "Core", &UObjectClass(), &MakeProbe};
  ClassRegistry registry;
  ObjectManager world;
  ObjectManager overlay;
};

TEST_F(CreateObjectTest, LoadsPlacesAndAddsToTheWorld) {
  // The class is registered as obj_Probe, so the lookup has to ignore case.
  GameObject* object = Create("OBJ_PROBE", 0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(world.At(0), object);
  EXPECT_EQ(object->classInfo, &probe);
  EXPECT_EQ(object->name, "Data\\Tracks\\x\\SCENE\\house.sco");
  EXPECT_FLOAT_EQ(object->position.x, 1.0f);  // the given position replaces Load's
  EXPECT_EQ(object->flags & kObjectAwaitingInit, kObjectAwaitingInit);
  EXPECT_EQ(object->alive, 1);
  EXPECT_EQ(journal.Of("probe"), (std::vector<std::string>{"Load", "UpdateBounds"}));
}

TEST_F(CreateObjectTest, FlagsChooseLoadingPlacementAndOwner) {
  GameObject* kept = Create("obj_Probe", kCreateKeepPosition);
  EXPECT_FLOAT_EQ(kept->position.x, 7.0f);
  GameObject* unloaded = Create("obj_Probe", kCreateWithoutLoad);
  EXPECT_EQ(unloaded->name, "temp GameObject");
  GameObject* onOverlay = Create("obj_Probe", kCreateOverlay);
  EXPECT_EQ(overlay.At(0), onOverlay);
  // With both flags set the overlay manager owns the object, so the test must not delete it.
  GameObject* overlayWins = Create("obj_Probe", kCreateOverlay | kCreateUnmanaged);
  EXPECT_EQ(overlay.At(1), overlayWins);
  // No manager took this object, so the caller has to delete it and its handle stays -1.
  const std::unique_ptr<GameObject> owned(Create("obj_Probe", kCreateUnmanaged));
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->handle, -1);
  // Only the first two objects went into the world, in slots 0 and 1.
  EXPECT_EQ(world.NextFree(), 2);
}

TEST_F(CreateObjectTest, AFailedLoadIsReturnedDeadNeverDrawnAndDeletedAtTheEndOfTheFrame) {
  GameObject* object = Create("obj_Failing", 0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->alive, 0);
  EXPECT_EQ(world.At(0), object);
  // The dead object stays in its slot through the update and draw passes without being called.
  // EndFrame then deletes it, so the pointer must not be used afterwards.
  world.UpdateAll();
  world.DrawAll(CameraView{}, 0);
  world.EndFrame();
  EXPECT_EQ(journal.Of("failing"), (std::vector<std::string>{"Load", "UpdateBounds", "Shutdown", "Deleted"}));
  EXPECT_EQ(world.At(0), nullptr);
}

TEST_F(CreateObjectTest, UnknownOrForeignClassesGiveNothing) {
  EXPECT_EQ(Create("obj_Nothing", 0), nullptr);
  EXPECT_EQ(Create("obj_Core", 0), nullptr);  // not a game class
  EXPECT_EQ(Create("obj_Bare", 0), nullptr);  // makes no game object
  EXPECT_EQ(world.NextFree(), 0);
}

TEST_F(CreateObjectTest, AFullManagerGivesNothingAndTheObjectIsShutDown) {
  // Eight objects fill the capacity given in SetUp.
  for (int i = 0; i < 8; ++i) ASSERT_NE(Create("obj_Probe", kCreateWithoutLoad), nullptr);
  journal.calls.clear();
  // The ninth object is loaded before the manager refuses it, so it needs a Shutdown before it is
  // deleted.
  EXPECT_EQ(Create("obj_Probe", 0), nullptr);
  EXPECT_EQ(journal.Of("probe"), (std::vector<std::string>{"Load", "UpdateBounds", "Shutdown", "Deleted"}));
}

TEST_F(CreateObjectTest, ObjectsMadeBetweenUpdateAndDrawWaitForTheirFirstUpdateInCategory200) {
  world.UpdateAll();
  // Both objects await their first update when DrawAll runs. That holds back the probe in the
  // default category but not the one in kDrawFirst.
  Create("obj_Probe", 0);
  Create("obj_First", 0);
  journal.calls.clear();
  world.DrawAll(CameraView{}, 0);
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"first:Draw"}));
  world.UpdateAll();
  journal.calls.clear();
  world.DrawAll(CameraView{}, 0);
  EXPECT_EQ(journal.calls.size(), 2u);
}

}  // namespace
