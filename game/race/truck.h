#pragma once
// obj_BasicCarObject: a truck of the race. The race makes two by truck folder name: the
// player's and the computer opponent's. A truck moves itself each frame by the arcade
// driving model (driving_model.cpp) from two small controls, throttle and steer, and is
// drawn glued to the ground under its wheels.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/objects/game_object.h"

class t4kTexture;

// Throttle values, written by the controls every frame and cleared after drawing.
inline constexpr int32_t kThrottleNone = 0;
inline constexpr int32_t kThrottleAccelerate = 1;
inline constexpr int32_t kThrottleBrake = -1;  // brakes while rolling forward, then reverses
inline constexpr int32_t kThrottleHardBrake = -2;

// Steer values, cleared by every steering step.
inline constexpr int32_t kSteerLeft = -1;
inline constexpr int32_t kSteerNone = 0;
inline constexpr int32_t kSteerRight = 1;

// Fastest steering rate, tenths of a degree per second: full lock turns the front wheels 40 degrees.
inline constexpr float kMaxSteerRate = 400.0f;

// Where the driving model's ground following put the wheels, and the tilt they give.
struct WheelContact {
  std::array<Vector3, 4> wheels;  // W1 front left, W2 front right, W3 rear right, W4 rear left
  float pitch = 0.0f;             // radians about the side axis: slope from W2 back to W3
  float roll = 0.0f;              // radians about the driving axis: slope across from W1 to W2
};

// The tilt of a truck standing on its wheel points.
WheelContact ContactFromWheels(const std::array<Vector3, 4>& wheels);

// How the two tail lights show.
struct TailLightLook {
  t4kColor colour;
  float size;
  float halfSpacing;  // each light sits this far to the side of the middle
};

class obj_BasicCarObject : public GameObject {
public:
  static constexpr int kWheelCount = 4;

  int32_t materialCount = 0;
  t4kMaterialLibrary materials;             // the truck's material library
  t4kTexture* tailLightTexture = nullptr;   // "Data\Cars\backglow.bmp", held from the texture cache
  t4kTexture* lightTexture = nullptr;       // the "_LT" texture drawn additively over the body
  t4kMeshObject body;                       // centred on the origin after loading
  std::array<t4kMeshObject, kWheelCount> wheels;  // wheels 1 to 4, each centred on the origin
  std::array<Vector3, kWheelCount> wheelOffsets;  // wheel centre minus body centre at load, y = 0
  float wheelSpin = 0.0f;                   // tenths of a degree, 0 to 3600
  std::array<int32_t, kWheelCount> wheelOrder = {0, 1, 2, 3};  // first two steered (front)
  Vector3 right{1.0f, 0.0f, 0.0f};
  Vector3 up{0.0f, 1.0f, 0.0f};
  Vector3 forward{0.0f, 0.0f, 1.0f};
  Vector3 bodyOffset;                       // body centre minus wheel 1 centre (right, up, forward)
  float wheelRadius = 0.0f;                 // half the height of wheel 1
  float axleWidth = 0.0f;                   // wheel 1 centre to wheel 2 centre
  float wheelBase = 0.0f;                   // wheel 2 centre to wheel 3 centre
  t4kColor colour = 0xFF000000;             // not read by the truck
  float penaltyMs = 0.0f;                   // added by skipped checkpoints
  Vector3 engineForce;                      // last forces of the driving model
  Vector3 dragForce;
  Vector3 frictionForce;
  float heading = 0.0f;                     // tenths of a degree: 0 = +z, 900 = +x
  float steerRate = 0.0f;                   // tenths of a degree per second, within ±maxSteerRate
  float steerResponse = 1.0f;               // seconds from 0 to full steering rate
  float maxSteerRate = kMaxSteerRate;
  std::array<float, 3> reserved = {4.0f, 4.0f, 1.0f};  // not read
  float odometer = 0.0f;                    // distance driven, world units
  float speed = 0.0f;                       // signed, along forward, world units per second
  float maxSpeed = 0.0f;                    // WorldScale × 25; read by the race and the HUD
  int32_t throttle = kThrottleNone;
  int32_t steer = kSteerNone;
  int32_t isPlayer = 0;                     // 1 for the player's truck

  obj_BasicCarObject() = default;
  ~obj_BasicCarObject() override;

  // Loads the truck of a folder under Data\Cars; always 1 (missing files leave parts empty).
  int Load(std::string_view truckName) override;
  // Opponent replay, ground following, then the body, light pass, wheels and tail lights.
  void Draw(const CameraView& camera, int pass) override;
  // A square footprint of the body's length centred on the position, as tall as the body.
  void UpdateBounds() override;
  // Takes the tail-light texture.
  int Initialise() override;
  // Frees the materials, meshes and textures.
  int Shutdown() override;
  int OnMoved() override;
  int OnTurned() override;
  // One driving step over the last frame's duration.
  int Update() override;

  // --- Driving model (driving_model.cpp) ---------------------------------------------
  // One driving step of dt seconds: axes from the heading, steering, engine, turn and move.
  void DriveStep(float dt);
  // Ramps the steering rate towards the steer control (or back to 0), then clears steer.
  void SteerStep(float dt);
  // Engine force by speed band, drag and friction: the new speed.
  void EngineStep(float dt);
  // Takes the new heading and moves along forward by speed × dt.
  void MoveStep(float dt, float newHeading);
  // Sets the height from the ground and finds the wheel points and the tilt they give.
  WheelContact FollowGround();
  // Places and rotates the body and wheel meshes from the ground contact; the body's
  // rows give right, up and forward.
  void PoseMeshes(const WheelContact& contact);

private:
  // Forward and right from the heading rounded to a whole tenth.
  void AxesFromHeading();
  // Loads one mesh of the truck folder and binds the truck's materials to it.
  void LoadPart(t4kMeshObject& mesh, const char* path);
  // The point the two tail lights sit either side of.
  Vector3 TailLightMiddle() const;
  // True unless the posed body, wheels and tail lights all lie outside the view.
  bool PartsInView(const TailLightLook& look) const;
  // The body, its additive light-texture pass and the wheels, lit by the world's lights.
  // Out of view (onScreen false) the same states are set without a draw call.
  void DrawParts(bool onScreen);
  // The two tail-light sprites for braking, reversing or idle; none out of view.
  void DrawTailLights(const TailLightLook& look, bool onScreen);
};

// Reversing lights whenever the truck rolls backwards, brake lights while it brakes going
// forwards, else the dim idle lights.
TailLightLook TailLightLookFor(float speed, int32_t throttle);

// The factory of the class registry.
std::unique_ptr<UObject> NewTruck();

// The engine force of the accelerating band a speed in km/h falls in.
float EngineBandForce(float kmh);
