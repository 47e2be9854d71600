// The class registry and the ordered registration of the game classes.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "game/objects/class_registry.h"
#include "game/objects/game_classes.h"
#include "game/objects/game_object.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// Returns the base pointer type so that its address fits the factory field of ClassInfo.
std::unique_ptr<UObject> MakeGameObject() { return std::make_unique<GameObject>(); }

TEST(ClassRegistry, HoldsAtMost1023Classes) {
  TempWorkDir dir;
  ClassRegistry registry;
  // The registry writes each index into the caller's record and refers to that record later, so
  // records must not move. A deque keeps its elements in place as it grows at the end; a vector
  // would not.
  std::deque<ClassInfo> records;
  for (int i = 0; i < 1023; ++i) {
    records.push_back({-1, "class" + std::to_string(i), "Object", &UObjectClass(), &MakeGameObject});
    // Register returns 1 when it takes a class and 0 when the table is full.
    ASSERT_EQ(registry.Register(records.back()), 1) << i;
  }
  EXPECT_EQ(records.back().index, 1022);
  ClassInfo oneTooMany{-1, "overflow", "Object", &UObjectClass(), &MakeGameObject};
  EXPECT_EQ(registry.Register(oneTooMany), 0);
  // A refused record keeps the index it came with.
  EXPECT_EQ(oneTooMany.index, -1);
  EXPECT_EQ(registry.Count(), 1023);
  EXPECT_EQ(registry.FindClass("overflow", "Object"), kClassNotFound);
  EXPECT_EQ(registry.FindClass("class1022", "Object"), 1022);
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("UObjectLog:  Cannot Register Class  More thsan max allowed\n\n"),
            std::string::npos);
}

TEST(ClassRegistry, FindIgnoresLetterCaseAndNeedsBothNames) {
  ClassRegistry registry;
  // Takes index 0, which puts obj_Road at 1 and shows that a class with an empty name can be
  // registered though it can't be found.
  ClassInfo unnamed{-1, "", "Object", &UObjectClass(), &MakeGameObject};
  ClassInfo road{-1, "obj_Road", "Object", &UObjectClass(), &MakeGameObject};
  registry.Register(unnamed);
  registry.Register(road);
  EXPECT_EQ(registry.FindClass("OBJ_ROAD", "object"), 1);
  EXPECT_EQ(registry.FindClass("obj_Road", "Core"), kClassNotFound);
  EXPECT_EQ(registry.FindClass("obj_Roa", "Object"), kClassNotFound);
  EXPECT_EQ(registry.FindClass("", "Object"), kClassNotFound);  // an empty name never matches
}

TEST(ClassRegistry, InstantiateMakesObjectsOfValidEntriesOnly) {
  TempWorkDir dir;
  ClassRegistry registry;
  ClassInfo building{-1, "obj_Building", "Object", &UObjectClass(), &MakeGameObject};
  // With no factory it registers like the others, but no object can be made from it.
  ClassInfo unwritten{-1, "obj_Lamp", "Object", &building, nullptr};
  registry.Register(building);
  registry.Register(unwritten);
  const std::unique_ptr<UObject> made = registry.Instantiate(0);
  ASSERT_NE(made, nullptr);
  // The object points to the very record that was registered, not to a copy.
  EXPECT_EQ(made->classInfo, &building);
  EXPECT_NE(dynamic_cast<GameObject*>(made.get()), nullptr);
  EXPECT_EQ(registry.Instantiate(-1), nullptr);
  // Two classes are registered, so 2 is the first index past the end. Index 1 below is in range
  // and fails for its missing factory.
  EXPECT_EQ(registry.Instantiate(2), nullptr);
  EXPECT_EQ(registry.Instantiate(kClassNotFound), nullptr);
  EXPECT_EQ(registry.Instantiate(1), nullptr);
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("UObjectLog:  Class obj_Lamp cannot be created: it has no code yet\n"),
            std::string::npos);
}

TEST(ClassRegistry, TheRootClassStandsOutsideTheTable) {
  const ClassInfo& root = UObjectClass();
  EXPECT_EQ(root.name, "UObject");
  EXPECT_EQ(root.parentName, "Core");
  // The root is its own parent, so a walk up the parents must stop there and not wait for null.
  EXPECT_EQ(root.parent, &root);
  EXPECT_NE(root.factory(), nullptr);
  ClassRegistry registry;
  RegisterGameClasses(registry);
  EXPECT_EQ(registry.FindClass("UObject", "Core"), kClassNotFound);
}

TEST(GameClasses, RegisterInTheirFixedOrderOnce) {
  ClassRegistry registry;
  RegisterGameClasses(registry);
  // The second call must add nothing; the count below would otherwise exceed seven.
  RegisterGameClasses(registry);
  const char* names[] = {"obj_Building", "obj_BasicCarObject", "obj_CheckPoint", "obj_GrassArray",
                         "obj_Lamp",     "obj_Road",           "obj_Stolb"};
  ASSERT_EQ(registry.Count(), 7);
  for (int index = 0; index < 7; ++index) EXPECT_EQ(registry.FindClass(names[index], "Object"), index) << names[index];
}

TEST(GameClasses, DerivedClassesNameTheirBase) {
  ClassRegistry registry;
  RegisterGameClasses(registry);
  const ClassInfo* building = registry.Info(0);
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(building->parent, &UObjectClass());
  // Checkpoint, lamp, road and stolb derive from the building, which is why it has to be
  // registered before them.
  for (const int derived : {2, 4, 5, 6}) EXPECT_EQ(registry.Info(derived)->parent, building) << derived;
  for (const int direct : {1, 3}) EXPECT_EQ(registry.Info(direct)->parent, &UObjectClass()) << direct;
  for (int index = 0; index < 7; ++index) {
    // parentName is "Object" even where the parent is the building. It is the second name
    // FindClass matches, not the name of the parent class.
    EXPECT_EQ(registry.Info(index)->parentName, "Object");
    EXPECT_EQ(registry.Info(index)->index, index);
  }
  EXPECT_EQ(registry.Info(7), nullptr);
}

TEST(GameClasses, TheProgramRegistryIsFilledTheSameWay) {
  // Without an argument the call fills gClassRegistry, which outlives the test; the repeated call
  // must leave it at seven classes.
  RegisterGameClasses();
  RegisterGameClasses();
  EXPECT_EQ(gClassRegistry.Count(), 7);
  EXPECT_EQ(gClassRegistry.FindClass("obj_stolb", "OBJECT"), 6);
}

}  // namespace
