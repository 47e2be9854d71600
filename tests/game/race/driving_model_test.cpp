// The arcade driving model: engine bands, drag and friction, the steering ramp, the turn
// rate by speed, moving along the heading, and the controls being consumed each frame.
#include <gtest/gtest.h>

#include "engine/core/angles.h"
#include "engine/platform/clock.h"
#include "engine/render/camera_view.h"
#include "game/objects/frame_clock.h"
#include "game/race/truck.h"

namespace {

constexpr float kKmh = 10.0f * 1000.0f / 3600.0f;  // world units per second in 1 km/h at scale 10

// The model reads the global WorldScale, so it is put to 10 both before and after a test.
// GoogleTest builds a new fixture for each test, which gives it a fresh truck at rest.
class DrivingModel : public testing::Test {
protected:
  void SetUp() override { WorldScale = 10.0f; }
  void TearDown() override { WorldScale = 10.0f; }
  obj_BasicCarObject truck;
};

TEST_F(DrivingModel, FirstAccelerationFromRest) {
  // Band force 7000 at full strength plus 3000, less friction, over the mass of 150.
  truck.throttle = kThrottleAccelerate;
  // Drag grows with speed and is still zero here, so only friction is taken off: 8800 / 150 =
  // 58.67, a speed of about 0.587 after 0.01 s.
  truck.EngineStep(0.01f);
  EXPECT_NEAR(truck.speed / 0.01f, (10000.0f - 1200.0f) / 150.0f, 0.01f);
  EXPECT_NEAR(truck.engineForce.Length(), 10000.0f, 0.01f);
  EXPECT_NEAR(truck.frictionForce.Length(), 1200.0f, 0.001f);
}

struct BandCase {
  float kmh;
  float force;
};

class EngineBands : public testing::TestWithParam<BandCase> {};

// The middle band owns both of its edges: 100 and 140 km/h give 20000, while 99.99 falls in the
// band below and 140.01 in the one above.
TEST_P(EngineBands, ForceOfTheBandASpeedFallsIn) {
  EXPECT_EQ(EngineBandForce(GetParam().kmh), GetParam().force) << GetParam().kmh << " km/h";
}

INSTANTIATE_TEST_SUITE_P(Edges, EngineBands,
                         testing::Values(BandCase{0.0f, 7000.0f}, BandCase{99.99f, 7000.0f},
                                         BandCase{100.0f, 20000.0f}, BandCase{120.0f, 20000.0f},
                                         BandCase{140.0f, 20000.0f}, BandCase{140.01f, 2000.0f},
                                         BandCase{250.0f, 2000.0f}));

struct EngineCase {
  const char* what;
  int32_t throttle;
  float speed;          // before the step
  // Braking at 100 units/s, for example, is (-10000 - 400 - 1200) / 150 = -77.33; hard braking
  // puts 30000 in place of the 10000.
  float acceleration;   // world units per second squared
};

class EngineStep : public testing::TestWithParam<EngineCase> {};

// At 300 km/h the bracket in the formula goes negative, 1 - 1.111, yet the expected value is (3000
// - 3333.33 - 1200) / 150 = -10.22: the band's part stops at zero and the 3000 remains.
TEST_P(EngineStep, SpeedChangeOverOneStep) {
  WorldScale = 10.0f;
  obj_BasicCarObject truck;
  truck.throttle = GetParam().throttle;
  truck.speed = GetParam().speed;
  // Short enough that the forces hardly change within the step, but not shorter: near 833 units/s
  // a float resolves about 0.00006, and halved by rounding and divided by 0.001 that is already
  // 0.03 of the 0.05 tolerated.
  constexpr float dt = 0.001f;
  truck.EngineStep(dt);
  EXPECT_NEAR((truck.speed - GetParam().speed) / dt, GetParam().acceleration, 0.05f) << GetParam().what;
}

// Expected values worked by hand: F = G (1 - v 13.333333) + 3000 with v in km per second,
// drag 4 × speed, friction 1200, mass 150.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineStep,
    testing::Values(EngineCase{"50 km/h, low band", kThrottleAccelerate, 50 * kKmh, 46.3210f},
                    EngineCase{"120 km/h, middle band", kThrottleAccelerate, 120 * kKmh, 77.1852f},
                    EngineCase{"160 km/h, high band", kThrottleAccelerate, 160 * kKmh, 5.5802f},
                    EngineCase{"300 km/h, least force", kThrottleAccelerate, 300 * kKmh, -10.2222f},
                    EngineCase{"coasting", kThrottleNone, 100.0f, -10.6667f},
                    EngineCase{"braking", kThrottleBrake, 100.0f, -77.3333f},
                    EngineCase{"hard braking", kThrottleHardBrake, 100.0f, -210.6667f},
                    EngineCase{"reversing speeds up backwards", kThrottleBrake, -100.0f, -77.3333f}));

// Ordinary coasting takes off only some 10 units/s each second, so an exact zero after 0.033 s
// shows that a backward speed is cleared outright, not slowed.
TEST_F(DrivingModel, ReleasingTheControlsWhileReversingStopsAtOnce) {
  truck.speed = -120.0f;
  truck.throttle = kThrottleNone;
  truck.EngineStep(0.033f);
  EXPECT_EQ(truck.speed, 0.0f);
}

TEST_F(DrivingModel, SteeringRampsUpInOneSecondAndBackInOne) {
  for (int frame = 0; frame < 20; ++frame) {
    // SteerStep clears the request, so it has to be written again before every step; 20 steps of
    // 0.025 s at 400 per second reach 200.
    truck.steer = kSteerRight;
    truck.SteerStep(0.025f);
    EXPECT_EQ(truck.steer, kSteerNone);
  }
  EXPECT_NEAR(truck.steerRate, 200.0f, 0.01f);
  // Another 0.625 s would bring the rate to 450 without the limit.
  for (int frame = 0; frame < 25; ++frame) {
    truck.steer = kSteerRight;
    truck.SteerStep(0.025f);
  }
  EXPECT_EQ(truck.steerRate, 400.0f);  // held at full rate
  // With no new request the rate runs back at the same 400 per second, so half a second leaves 200
  // and the next 0.625 s would overshoot to -50.
  for (int frame = 0; frame < 20; ++frame) truck.SteerStep(0.025f);
  EXPECT_NEAR(truck.steerRate, 200.0f, 0.01f);
  for (int frame = 0; frame < 25; ++frame) truck.SteerStep(0.025f);
  EXPECT_EQ(truck.steerRate, 0.0f);  // stops at 0, never swings past it
}

TEST_F(DrivingModel, SteeringLeftStopsAtFullLockAndReturnsToZero) {
  for (int frame = 0; frame < 50; ++frame) {
    truck.steer = kSteerLeft;
    truck.SteerStep(0.025f);
  }
  EXPECT_EQ(truck.steerRate, -400.0f);
  // One 0.1 s step can move the rate by 40, far more than the 5 left, so without the stop at zero
  // it would end at +35.
  truck.steerRate = -5.0f;
  truck.SteerStep(0.1f);
  EXPECT_EQ(truck.steerRate, 0.0f);
}

struct TurnCase {
  const char* what;
  float speed;
  int32_t throttle;
  float turnRate;  // tenths of a degree per second with the steering at full right
};

class TurnRate : public testing::TestWithParam<TurnCase> {};

// The ratio of turn rate to steering rate climbs with speed to 2, stays there up to at least 59
// km/h and is back to 1 at 80 km/h. Its sign follows the direction of travel.
TEST_P(TurnRate, BySpeed) {
  WorldScale = 10.0f;
  obj_BasicCarObject truck;
  truck.speed = GetParam().speed;
  truck.steerRate = 400.0f;
  truck.steer = kSteerRight;  // holds the rate at full lock
  truck.throttle = GetParam().throttle;
  // Over 0.001 s the engine changes the speed by about 0.02 km/h, which at 40 tenths per km/h
  // shifts the turn rate by less than 1, inside the tolerance of 2.
  constexpr float dt = 0.001f;
  truck.DriveStep(dt);
  EXPECT_NEAR(truck.heading / dt, GetParam().turnRate, 2.0f) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, TurnRate,
    testing::Values(TurnCase{"stopped", 0.0f, kThrottleNone, 0.0f},
                    TurnCase{"5 km/h: a quarter of the way up", 5 * kKmh, kThrottleAccelerate, 200.0f},
                    TurnCase{"10 km/h: proportional to speed", 10 * kKmh, kThrottleAccelerate, 400.0f},
                    TurnCase{"40 km/h: twice the steering rate", 40 * kKmh, kThrottleAccelerate, 800.0f},
                    TurnCase{"59 km/h: still twice", 59 * kKmh, kThrottleAccelerate, 800.0f},
                    TurnCase{"80 km/h: the steering rate", 80 * kKmh, kThrottleAccelerate, 400.0f},
                    TurnCase{"backing up at 10 km/h turns the other way", -10 * kKmh, kThrottleBrake, -400.0f}));

TEST_F(DrivingModel, HeadingIsRoundedToAWholeTenthForTheAxes) {
  truck.heading = 899.6f;
  // A step of zero seconds recomputes the axes without turning or moving the truck.
  truck.DriveStep(0.0f);
  EXPECT_EQ(truck.forward.x, 1.0f);
  EXPECT_NEAR(truck.forward.z, 0.0f, 1e-6f);
  EXPECT_NEAR(truck.right.z, -1.0f, 1e-6f);
  truck.heading = 899.4f;
  truck.DriveStep(0.0f);
  EXPECT_NEAR(truck.forward.z, CosTenths(899), 1e-7f);
  // Separates rounding from using the heading as it is: the cosine of 89.9 degrees is 0.00175,
  // that of 89.94 degrees only 0.00105.
  EXPECT_GT(truck.forward.z, 0.0015f);
}

TEST_F(DrivingModel, MovesAlongTheHeadingFromBeforeTheTurn) {
  truck.heading = 0.0f;
  truck.speed = 100.0f;
  truck.steerRate = 400.0f;
  truck.steer = kSteerRight;
  truck.throttle = kThrottleNone;
  truck.DriveStep(0.1f);
  EXPECT_GT(truck.heading, 0.0f);
  EXPECT_EQ(truck.position.x, 0.0f);  // this step still runs along +z
  EXPECT_NEAR(truck.position.z, truck.odometer, 1e-4f);
  // The engine runs before the move: the speed first drops to 98.93, which gives 9.893 units.
  // Moving at the old speed would give 10.
  EXPECT_NEAR(truck.position.z, 0.1f * (100.0f - 0.1f * 1600.0f / 150.0f), 1e-3f);
}

TEST_F(DrivingModel, OdometerCountsDistanceBothWays) {
  // At 900 tenths forward is +x, so driving backwards makes x negative while the odometer still
  // grows.
  truck.heading = 900.0f;
  truck.speed = -50.0f;
  truck.throttle = kThrottleBrake;
  truck.DriveStep(0.1f);
  EXPECT_LT(truck.position.x, 0.0f);
  EXPECT_NEAR(truck.odometer, -truck.position.x, 1e-4f);
}

TEST_F(DrivingModel, WheelsSpinWithTheSpeedAndWrapRound) {
  truck.speed = 10.0f;
  truck.throttle = kThrottleAccelerate;
  truck.wheelSpin = 3590.0f;
  truck.DriveStep(0.05f);
  // 0.05 s × about 10.2 units/s × 100 tenths per unit = about 51 tenths, past the full turn.
  EXPECT_GT(truck.wheelSpin, 30.0f);
  EXPECT_LT(truck.wheelSpin, 60.0f);
  // Backwards the angle has to wrap at the other end: 50 tenths back from 10 is -40, stored as
  // 3560.
  truck.speed = -10.0f;
  truck.throttle = kThrottleBrake;
  truck.wheelSpin = 10.0f;
  truck.DriveStep(0.05f);
  EXPECT_GT(truck.wheelSpin, 3500.0f);
}

TEST_F(DrivingModel, UpdateDrivesOverTheLastFrameAndAThrottleLeftAloneCoasts) {
  platform::SetFixedStep(33);
  // The clock has to advance between FrameBegin and FrameEnd, since the frame's length is measured
  // from one to the other.
  FrameBegin();
  platform::OnFramePresented();
  FrameEnd();  // FrameSeconds is now exactly one 33 ms step
  truck.isPlayer = 1;
  truck.throttle = kThrottleAccelerate;
  EXPECT_EQ(truck.Update(), 1);
  const float driven = truck.speed;
  EXPECT_NEAR(driven, 0.033f * (10000.0f - 1200.0f) / 150.0f, 1e-4f);
  truck.Draw(CameraView{}, 0);  // drawing clears the throttle the controls wrote
  EXPECT_EQ(truck.throttle, kThrottleNone);
  truck.Update();
  EXPECT_LT(truck.speed, driven);
  // The fixed step belongs to the process, not the fixture, so it is put back for the tests that
  // follow.
  platform::SetFixedStep(0);
}

}  // namespace
