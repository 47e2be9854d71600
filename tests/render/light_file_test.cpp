// world.lit through the real file layer: blocks and their keys, the track's light table
// with its 512 records, unloading, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/file.h"
#include "engine/render/light.h"
#include "engine/render/light_world.h"
#include "tests/support/temp_dir.h"

namespace {

// The stored world.lit is reached through the QUELLOR_TEST_DIR macro, whereas the texts the tests
// write themselves are opened by bare name from the temporary directory.
std::string Fixture() { return std::string(QUELLOR_TEST_DIR) + "/render/light_fixtures/world.lit"; }

class LightFile : public testing::Test {
protected:
  // Declared before the system, so it is constructed first and destroyed last: whatever the system
  // logs on its way out still has a place to go.
  quellor::test::TempWorkDir dir;
  t4kLightSystem system;

  // A system destroyed with lights still in its list logs a warning, so it is emptied here, before
  // its destructor runs.
  void TearDown() override { system.RemoveAll(); }
  // Reads the whole log again on each call. The log grows through a test, so a search also finds
  // messages of earlier steps.
  std::string Log() const { return dir.ReadFile("t4klog.txt"); }
  // Reads the first block of a text with LoadBlock into `light`.
  bool LoadFirstBlock(const std::string& text, t4kLight& light) const {
    // Each call writes the same file name, so a test can load several texts one after another and
    // each load sees just its own.
    dir.WriteFile("world.lit", text);
    t4kFile file;
    if (file.Open("world.lit", "r") == 0) return false;
    return light.LoadBlock(&file);
  }
};

TEST_F(LightFile, TheTrackTableReadsEveryBlockAsAPointLightAndMarksTheFirst) {
  t4kWorldLights world;
  // An ASSERT, because the lines below index the table up to 2 and mean nothing with fewer lights.
  ASSERT_EQ(world.Load(Fixture().c_str(), system), 3);
  EXPECT_EQ(system.count, 3);
  // Each light goes in at the head, so the last read is examined first.
  EXPECT_EQ(system.head, &world[2]);
  EXPECT_EQ(world[2].next, &world[1]);
  EXPECT_EQ(world[1].next, &world[0]);

  EXPECT_EQ(world[0].marker, 1);
  EXPECT_EQ(world[1].marker, 0);
  EXPECT_FLOAT_EQ(world[0].position.x, 10.5f);
  EXPECT_FLOAT_EQ(world[0].position.z, -30.0f);
  EXPECT_EQ(world[0].radius1, 120.0f);
  EXPECT_EQ(world[0].radius2, 600.0f);
  // The inverse of the band between the radii: 1 / (600 - 120) = 1 / 480.
  EXPECT_FLOAT_EQ(world[0].inverseRange, 1.0f / 480.0f);
  EXPECT_EQ(world[0].green, 214.0f);
  // The box starts radius2 below the position, 20 - 600 = -580, so it was brought up to date with
  // the block's values.
  EXPECT_EQ(world[0].boxMin.y, 20.0f - 600.0f);
  EXPECT_EQ(world[0].strength, 1.0f);  // recognised, not read
  // Keys in lower case are read too.
  EXPECT_EQ(world[1].position.y, 2.0f);
  EXPECT_EQ(world[1].radius2, 50.0f);
  EXPECT_EQ(world[1].blue, 30.0f);
  // A block of another type was a global light while read; the table makes it a point light
  // with the block's radii.
  EXPECT_EQ(world[2].kind, kLightKindPoint);
  // The two disagree from here on: the kind says point, while the Global flag set during reading
  // stays.
  EXPECT_TRUE(world[2].flags & LightFlag::Global);
  EXPECT_EQ(world[2].radius1, 7.0f);
  EXPECT_EQ(world[2].radius2, 70.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(world[i].kind, kLightKindPoint) << i;
  // The log prints the values as whole numbers, the colour in the order red, green, blue.
  EXPECT_NE(Log().find("t4kLight: radius1 120 radius2 600 colour 255 214 160\n"), std::string::npos);
  EXPECT_NE(Log().find("t4kLight: radius1 5 radius2 50 colour 10 20 30\n"), std::string::npos);
}

TEST_F(LightFile, ATypeLineTakesEffectWhenReadAndTheBlockRadiiReplaceTheGlobalOnes) {
  t4kLight withRadii;
  // Both radius keys follow the Type line and the light ends with 3 and 9, so the radii that come
  // with the global kind do not win over the block's.
  ASSERT_TRUE(LoadFirstBlock("[LightBegin]\nType= 0\nRadius1= 3\nRadius2= 9\n[LightEnd]\n", withRadii));
  EXPECT_EQ(withRadii.kind, kLightKindGlobal);
  EXPECT_EQ(withRadii.radius1, 3.0f);
  EXPECT_EQ(withRadii.radius2, 9.0f);
  t4kLight withoutRadii;
  // A type of 5 acts like 0: the light turns global and takes the global radius2.
  ASSERT_TRUE(LoadFirstBlock("[LightBegin]\nType= 5\n[LightEnd]\n", withoutRadii));
  EXPECT_EQ(withoutRadii.radius2, kGlobalLightRadius2);  // a key left out keeps the light's value
  t4kLight point;
  ASSERT_TRUE(LoadFirstBlock("[LightBegin]\nType= 1\n[LightEnd]\n", point));
  EXPECT_EQ(point.kind, kLightKindPoint);
  // 100 is the radius2 of a freshly constructed light; the point type does not touch it.
  EXPECT_EQ(point.radius2, 100.0f);
}

TEST_F(LightFile, DamagedFilesGiveFalseOrTheDefaultsWithoutReadingPastALine) {
  // One damaged text and the light it must leave behind. The expected values are compared just for
  // cases whose block is read; for the others the return value is the whole check.
  struct Case {
    const char* what;
    std::string text;
    bool read;
    Vector3 position;
    float radius2;
    float red;
  };
  // Values are taken whole or not at all: "Position= 1 2" lacks a number, so x stays 0 and does
  // not become 1. 1e39 is beyond the float range and turns into infinity. The overlong Name line
  // must not swallow the Radius2 line after it. The binary text starts with a zero byte, so its
  // length of 18 is passed explicitly; otherwise the string would end up empty.
  const Case cases[] = {
      {"empty", "", false, {}, 100, 255},
      {"no block", "Position= 1 2 3\n[LightEnd]\n", false, {}, 100, 255},
      {"no end", "[LightBegin]\nPosition= 1 2 3\n", false, {1, 2, 3}, 100, 255},
      {"keys without values", "[LightBegin]\nPosition\nRadius2\nColor\nType\n[LightEnd]\n", true, {}, 100, 255},
      {"short values", "[LightBegin]\nPosition= 1 2\nColor= 9\nRadius2= x\n[LightEnd]\n", true, {}, 100, 255},
      {"values without a separator", "[LightBegin]\nPosition=1 2 3\nRadius2=7\n[LightEnd]\n", true, {1, 2, 3}, 7, 255},
      {"huge and odd numbers", "[LightBegin]\nRadius2= 1e39\nColor= nan -1e30 4e9\n[LightEnd]\n", true, {}, INFINITY,
       NAN},
      {"an overlong line", "[LightBegin]\nName=" + std::string(2000, 'x') + "\nRadius2= 8\n[LightEnd]\n", true, {}, 8,
       255},
      {"binary bytes", std::string("\x00\xFF[LightBegin]\n\x01\x02\n", 18), false, {}, 100, 255},
      {"block start not at the line start", " [LightBegin]\nRadius2= 8\n[LightEnd]\n", false, {}, 100, 255},
  };
  for (const Case& c : cases) {
    // A new light for each case, so that the expected defaults are not values left by the case
    // before.
    t4kLight light;
    EXPECT_EQ(LoadFirstBlock(c.text, light), c.read) << c.what;
    if (!c.read) continue;
    EXPECT_EQ(light.position.x, c.position.x) << c.what;
    EXPECT_EQ(light.position.z, c.position.z) << c.what;
    EXPECT_EQ(light.radius2, c.radius2) << c.what;
    // NaN compares unequal even to itself, so EXPECT_EQ could not confirm it.
    if (std::isnan(c.red)) {
      EXPECT_TRUE(std::isnan(light.red)) << c.what;
    } else {
      EXPECT_EQ(light.red, c.red) << c.what;
    }
  }
  // The log line of the huge numbers. Converting a float outside the int range is undefined in
  // C++, so the logged values are held to the range: infinity and 4e9 give 2147483647, -1e30 gives
  // -2147483648, and NaN gives 0.
  EXPECT_NE(Log().find("t4kLight: radius1 0 radius2 2147483647 colour 0 -2147483648 2147483647\n"),
            std::string::npos);
  t4kLight light;
  // Neither a null file nor one that was never opened may be read from; both give false.
  EXPECT_FALSE(light.LoadBlock(nullptr));
  t4kFile unopened;
  EXPECT_FALSE(light.LoadBlock(&unopened));
}

TEST_F(LightFile, TheTableKeeps512LightsAndLogsTheRest) {
  std::string text;
  // 515 blocks, three more than fit. Each has its own number as x, which shows later which block
  // ended up in which record.
  for (int i = 0; i < t4kWorldLights::kCapacity + 3; ++i)
    text += "[LightBegin]\nPosition= " + std::to_string(i) + " 0 0\n[LightEnd]\n";
  dir.WriteFile("world.lit", text);
  t4kWorldLights world;
  // The result is the number of lights kept, not the number of blocks in the file.
  EXPECT_EQ(world.Load("world.lit", system), t4kWorldLights::kCapacity);
  EXPECT_EQ(system.count, t4kWorldLights::kCapacity);
  // The last record still holds block 511: the surplus blocks are dropped and do not overwrite it.
  EXPECT_EQ(world[511].position.x, 511.0f);
  EXPECT_NE(Log().find("t4kWorldLights: world.lit holds more than 512 lights; the rest are ignored\n"),
            std::string::npos);
}

TEST_F(LightFile, UnloadingTheTrackEmptiesItsSystemAndAMissingFileGivesNoLights) {
  // Declared outside the inner scope, so it outlives the table and can be examined after the
  // unloading.
  t4kLight sunLight;
  sunLight.SetKind(kLightKindGlobal);
  {
    t4kWorldLights world;
    ASSERT_EQ(world.Load(Fixture().c_str(), system), 3);
    system.Add(&sunLight);
    EXPECT_EQ(system.count, 4);
    // Unloading empties the whole system, including the sun's light, which the table neither
    // loaded nor holds.
    world.Unload();
    EXPECT_EQ(world.Count(), 0);
    EXPECT_EQ(system.count, 0);
    EXPECT_EQ(system.head, nullptr);
    EXPECT_FALSE(sunLight.flags & LightFlag::Registered);

    // The next track starts from an empty system; the sun's light can be added again.
    ASSERT_EQ(world.Load(Fixture().c_str(), system), 3);
    system.Add(&sunLight);
    EXPECT_EQ(system.count, 4);
  }
  EXPECT_EQ(system.count, 0);  // the table's destructor unloads too

  // Marks the end of the log so far. The loads above have logged their lights, and the searches
  // below must start after those lines.
  const size_t before = Log().size();
  t4kWorldLights missing;
  EXPECT_EQ(missing.Load("Data\\Tracks\\none\\world.lit", system), 0);
  EXPECT_EQ(system.count, 0);
  // A track without lights is no fault: only the file layer notes the miss.
  EXPECT_EQ(Log().find("t4kLight", before), std::string::npos);
  EXPECT_EQ(Log().find("t4kWorldLights", before), std::string::npos);
}

}  // namespace
