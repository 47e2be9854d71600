// The object manager: slots and handles, the update, end-of-frame and draw passes,
// overlap gathering, lights and clearing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/clock.h"
#include "engine/render/camera_view.h"
#include "game/objects/frame_clock.h"
#include "game/objects/object_manager.h"
#include "tests/game/objects/probe_objects.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace objects_test;
using quellor::test::TempWorkDir;

// Adds an object and returns it; the test fails when the manager refuses it.
GameObject* AddTo(ObjectManager& manager, std::unique_ptr<GameObject> object) {
  // The pointer is taken first because a successful Add takes the object out of the unique_ptr.
  GameObject* const added = object.get();
  EXPECT_EQ(manager.Add(object), 1);
  return added;
}

TEST(ObjectManager, InitOnceWithAUsableCapacity) {
  ObjectManager manager;
  auto early = std::make_unique<GameObject>();
  // Before Init there are no slots, so Add refuses.
  EXPECT_EQ(manager.Add(early), 0);
  EXPECT_EQ(manager.Init(0), 0);
  EXPECT_EQ(manager.Init(ObjectManager::kMaxCapacity + 1), 0);
  // The two refused calls left the manager uninitialised, so a valid capacity is still accepted.
  // After that a second Init is refused and the capacity stays at 5000.
  EXPECT_EQ(manager.Init(5000), 1);
  EXPECT_EQ(manager.Init(10), 0);
  EXPECT_EQ(manager.Capacity(), 5000);
  EXPECT_EQ(manager.NextFree(), 0);
}

TEST(ObjectManager, HandlesCarrySlotAndSerial) {
  ObjectManager manager;
  manager.Init(10);
  for (int i = 0; i < 3; ++i) {
    const GameObject* object = AddTo(manager, std::make_unique<GameObject>());
    // The low 16 bits hold the slot and the bits above them a serial that starts at 1. The object
    // in slot 2 has serial 3, so its handle is 2 + 3 * 65536 = 196610.
    EXPECT_EQ(object->handle, i | ((i + 1) << 16));
    EXPECT_EQ(manager.At(i), object);
  }
  EXPECT_EQ(manager.NextFree(), 3);
}

TEST(ObjectManager, AFreedSlotIsReusedWithANewSerial) {
  TempWorkDir dir;
  Journal journal;
  ObjectManager manager;
  manager.Init(10);
  AddTo(manager, Probe(journal, "a"));
  GameObject* middle = AddTo(manager, Probe(journal, "b"));
  AddTo(manager, Probe(journal, "c"));
  // The handle is copied now because EndFrame deletes the object.
  const int32_t oldHandle = middle->handle;
  middle->alive = 0;
  manager.EndFrame();
  EXPECT_EQ(journal.Of("b"), (std::vector<std::string>{"Shutdown", "Deleted"}));
  EXPECT_EQ(manager.At(1), nullptr);
  // A freed slot becomes the next one to fill, although slot 3 has never been used.
  EXPECT_EQ(manager.NextFree(), 1);

  const GameObject* reused = AddTo(manager, std::make_unique<GameObject>());
  EXPECT_EQ(reused->handle & 0xFFFF, 1);
  // Serials 1 to 3 went to the first three objects. The serial keeps counting across slots, so an
  // old handle to slot 1 does not match its new occupant.
  EXPECT_EQ(reused->handle >> 16, 4);
  EXPECT_NE(reused->handle, oldHandle);
  // The search goes on from the slot just filled: slot 2 is taken, so slot 3 is next.
  EXPECT_EQ(manager.NextFree(), 3);
}

TEST(ObjectManager, TheFreeIndexRollsRoundAndAFullManagerRefuses) {
  ObjectManager manager;
  manager.Init(3);
  GameObject* slot0 = AddTo(manager, std::make_unique<GameObject>());
  GameObject* slot1 = AddTo(manager, std::make_unique<GameObject>());
  GameObject* slot2 = AddTo(manager, std::make_unique<GameObject>());
  // When no slot is free the index is -1, and Add refuses until EndFrame frees one.
  EXPECT_EQ(manager.NextFree(), -1);
  auto refused = std::make_unique<GameObject>();
  EXPECT_EQ(manager.Add(refused), 0);
  EXPECT_NE(refused, nullptr);  // still the caller's
  EXPECT_EQ(refused->handle, -1);

  slot0->alive = 0;
  manager.EndFrame();
  AddTo(manager, std::make_unique<GameObject>());  // into slot 0; slots 1 and 2 are taken
  EXPECT_EQ(manager.NextFree(), -1);
  slot1->alive = 0;
  slot2->alive = 0;
  manager.EndFrame();  // slot 1 then slot 2 are freed: slot 2 is next
  EXPECT_EQ(manager.NextFree(), 2);
  AddTo(manager, std::make_unique<GameObject>());
  EXPECT_EQ(manager.NextFree(), 1);  // searched past the end and round to the start
}

TEST(ObjectManager, FirstUpdateInitialisesThenEveryUpdateRuns) {
  Journal journal;
  ObjectManager manager;
  manager.Init(10);
  GameObject* probe = AddTo(manager, Probe(journal, "p", {1, 2, 3}));
  // The flag is set by hand because Add does not set it. Without it the first update would call
  // Update alone, as the tests below show.
  probe->flags |= kObjectAwaitingInit;
  manager.UpdateAll();
  // The move and turn operations run once for the starting placement, before Initialise, even
  // though nothing has moved yet.
  EXPECT_EQ(journal.Of("p"), (std::vector<std::string>{"OnMoved", "OnTurned", "Initialise", "Update"}));
  EXPECT_EQ(probe->flags & kObjectAwaitingInit, 0);
  // The first update has already brought previousPosition level with the starting position,
  // without an EndFrame.
  EXPECT_FLOAT_EQ(probe->previousPosition.z, 3.0f);
  journal.calls.clear();
  manager.UpdateAll();
  EXPECT_EQ(journal.Of("p"), (std::vector<std::string>{"Update"}));
}

TEST(ObjectManager, MovingAndTurningCallTheirOperationsAfterUpdate) {
  Journal journal;
  ObjectManager manager;
  manager.Init(10);
  // The probe adds this to its position in each Update, so the manager sees a change once Update
  // returns. The turner does the same with its orientation.
  auto mover = std::make_unique<ProbeObject>(&journal, "m");
  mover->moveOnUpdate = {0, 0, 1};
  auto turner = std::make_unique<ProbeObject>(&journal, "t");
  turner->turnOnUpdate = {0, 5, 0};
  AddTo(manager, std::move(mover));
  AddTo(manager, std::move(turner));
  AddTo(manager, Probe(journal, "s"));
  manager.UpdateAll();
  EXPECT_EQ(journal.Of("m"), (std::vector<std::string>{"Update", "OnMoved"}));
  EXPECT_EQ(journal.Of("t"), (std::vector<std::string>{"Update", "OnTurned"}));
  // An object that neither moves nor turns gets no further call.
  EXPECT_EQ(journal.Of("s"), (std::vector<std::string>{"Update"}));
}

TEST(ObjectManager, AnUpdateOfZeroKillsTheObjectWhichIsThenNeitherUpdatedNorDrawn) {
  Journal journal;
  ObjectManager manager;
  manager.Init(10);
  auto probe = std::make_unique<ProbeObject>(&journal, "p");
  probe->updateResult = 0;
  GameObject* object = AddTo(manager, std::move(probe));
  manager.UpdateAll();
  // The object is only marked dead here. It stays in its slot, and the pointer stays valid, until
  // EndFrame.
  EXPECT_EQ(object->alive, 0);
  manager.UpdateAll();
  manager.DrawAll(CameraView{}, 0);
  // The second update and the draw added nothing to the journal.
  EXPECT_EQ(journal.Of("p"), (std::vector<std::string>{"Update"}));
  manager.EndFrame();
  EXPECT_EQ(journal.Of("p"), (std::vector<std::string>{"Update", "Shutdown", "Deleted"}));
  EXPECT_EQ(manager.At(0), nullptr);
}

TEST(ObjectManager, EndFrameAgesAndSavesTheState) {
  ObjectManager manager;
  manager.Init(10);
  GameObject* object = AddTo(manager, std::make_unique<GameObject>());
  platform::SetFixedStep(40);
  for (int frame = 0; frame < 2; ++frame) {
    // These calls make the frame last 40 ms on the virtual clock. They come before the manager's
    // EndFrame, which adds the length of the frame to the age: 0.04 + 0.04 = 0.08 seconds.
    FrameBegin();
    platform::OnFramePresented();
    FrameEnd();
    object->velocity = {1, 0, 0};
    object->auxiliary = {0, 2, 0};
    // The value is 0 in the first frame and 1 in the second, so a saved 1 shows that the state is
    // saved again at each EndFrame.
    object->orientation = {0, 0, static_cast<float>(frame)};
    manager.EndFrame();
  }
  // The platform clock is shared by the whole process, so the fixed step must not leak into other
  // tests.
  platform::SetFixedStep(0);
  EXPECT_FLOAT_EQ(object->age, 0.08f);
  EXPECT_FLOAT_EQ(object->previousVelocity.x, 1.0f);
  EXPECT_FLOAT_EQ(object->previousAuxiliary.y, 2.0f);
  EXPECT_FLOAT_EQ(object->previousOrientation.z, 1.0f);
}

TEST(ObjectManager, DrawsByCategoryThenFarthestFirst) {
  Journal journal;
  ObjectManager manager;
  manager.Init(20);
  // This one is added first and drawn last, so the category outranks the slot order.
  AddTo(manager, Probe(journal, "last", {0, 0, 5}, kDrawLast));
  AddTo(manager, Probe(journal, "near100", {2, 0, 0}, kDrawFirst));
  AddTo(manager, Probe(journal, "near200", {0, 0, -10}));
  AddTo(manager, Probe(journal, "high200", {12, 900, 16}));  // 20 units away across the ground
  AddTo(manager, Probe(journal, "far100", {-30, 0, 0}, kDrawFirst));
  AddTo(manager, Probe(journal, "other", {50, 0, 0}, 150));  // not a drawn category
  // At 40 units the hidden and the dead object would each come before high200 if they were drawn.
  AddTo(manager, Probe(journal, "hidden", {40, 0, 0}))->flags |= kObjectHidden;
  AddTo(manager, Probe(journal, "dead", {40, 0, 0}))->alive = 0;
  // An object awaiting its first update is left out of the second category, while new100 below,
  // with the same flag, is drawn in the first.
  AddTo(manager, Probe(journal, "new200", {60, 0, 0}))->flags |= kObjectAwaitingInit;
  AddTo(manager, Probe(journal, "new100", {1, 0, 0}, kDrawFirst))->flags |= kObjectAwaitingInit;
  journal.calls.clear();
  manager.DrawAll(CameraView{}, 0);
  // Seen from the origin the first category lies at 30, 2 and 1 units and the second at 20 and 10,
  // so each group runs from far to near.
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"far100:Draw", "near100:Draw", "new100:Draw", "high200:Draw",
                                                     "near200:Draw", "last:Draw"}));
}

TEST(ObjectManager, ObjectsBeyondTheDrawListAreLeftOutWithOneLogLine) {
  TempWorkDir dir;
  Journal journal;
  ObjectManager manager;
  manager.Init(4100);
  // The capacity of 4100 takes all 4050 objects, so it is the draw list of 4000 that overflows, by
  // 50.
  for (int i = 0; i < 4050; ++i) AddTo(manager, Probe(journal, "p", {static_cast<float>(i), 0, 0}));
  journal.calls.clear();
  manager.DrawAll(CameraView{}, 0);
  manager.DrawAll(CameraView{}, 0);
  // Each of the two passes draws a full list, which makes 8000 calls.
  EXPECT_EQ(journal.calls.size(), 2u * ObjectManager::kDrawListCapacity);
  const std::string log = dir.ReadFile("t4klog.txt");
  const std::string line = "ObjectManager: 4050 objects to draw do not fit the draw list of 4000 and are left out\n";
  EXPECT_NE(log.find(line), std::string::npos);
  // The first and the last match are the same place, so the second overflowing pass logged
  // nothing.
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST(ObjectManager, GatheringCollectsEveryOtherOverlappingBox) {
  ObjectManager manager;
  manager.Init(10);
  // This box spans 0 to 2 on each axis. The next one starts at x = 2 and shares only a face with
  // it, which still counts as overlapping; the one at x = 5 does not reach it.
  GameObject* mover = AddTo(manager, BoxObject({0, 0, 0}, {2, 2, 2}));
  GameObject* touching = AddTo(manager, BoxObject({2, 0, 0}, {1, 1, 1}));
  AddTo(manager, BoxObject({5, 0, 0}, {1, 1, 1}));
  GameObject* deadOverlapping = AddTo(manager, BoxObject({1, 1, 1}, {1, 1, 1}));
  deadOverlapping->alive = 0;  // gathering does not look at alive or flags
  GameObject* other = AddTo(manager, BoxObject({9, 9, 9}, {1, 1, 1}));

  manager.GatherOverlapping(*mover, mover->bounds);
  // The mover overlaps itself but is not among its own candidates. The others come in slot order.
  ASSERT_EQ(mover->candidateCount, 2);
  EXPECT_EQ(mover->candidates[0], touching);
  EXPECT_EQ(mover->candidates[1], deadOverlapping);
  // Gathering for another object reuses the same buffer, so one object's candidates must be used
  // before the next gathering.
  manager.GatherOverlapping(*other, other->bounds);
  EXPECT_EQ(other->candidateCount, 0);
  EXPECT_EQ(other->candidates, mover->candidates);  // one shared buffer
}

TEST(ObjectManager, LightsGoToTheMeshesOfMeshBackedObjects) {
  ObjectManager manager;
  manager.Init(10);
  auto lit = std::make_unique<MeshObject>();
  auto unflagged = std::make_unique<MeshObject>();
  unflagged->shapeFlags = 1;
  // The references stay valid after the moves below, because moving a unique_ptr leaves the object
  // where it is.
  t4kMeshObject& litMesh = lit->mesh;
  t4kMeshObject& unflaggedMesh = unflagged->mesh;
  AddTo(manager, std::move(lit));
  AddTo(manager, std::move(unflagged));
  AddTo(manager, std::make_unique<GameObject>())->shapeFlags = kShapeMeshTriangles;  // no mesh
  int lights = 0;
  auto* lightSystem = reinterpret_cast<t4kLightSystem*>(&lights);
  EXPECT_EQ(manager.ApplyLights(lightSystem), 1);
  EXPECT_EQ(litMesh.lightSystem, lightSystem);
  EXPECT_EQ(unflaggedMesh.lightSystem, nullptr);
}

TEST(ObjectManager, ClearShutsDownEverythingAndRefusesNewObjectsUntilInit) {
  Journal journal;
  ObjectManager manager;
  manager.Init(10);
  AddTo(manager, Probe(journal, "a"));
  AddTo(manager, Probe(journal, "b"));
  EXPECT_EQ(manager.Clear(), 1);
  // Clear goes through the slots in order and finishes with each object, Shutdown then deletion,
  // before it turns to the next. It does not wait for an EndFrame.
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"a:Shutdown", "a:Deleted", "b:Shutdown", "b:Deleted"}));
  EXPECT_FALSE(manager.Initialised());
  EXPECT_EQ(manager.Capacity(), 0);
  auto late = std::make_unique<GameObject>();
  // The refused object stays with the caller, which is why it can be offered again after the new
  // Init.
  EXPECT_EQ(manager.Add(late), 0);
  // Clearing an already cleared manager also succeeds.
  EXPECT_EQ(manager.Clear(), 1);
  EXPECT_EQ(manager.Init(4), 1);
  EXPECT_EQ(manager.Add(late), 1);
}

}  // namespace
