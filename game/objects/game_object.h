#pragma once
// GameObject: the base of every thing in a track world. Objects live in an object
// manager, which updates, draws and deletes them; an object never deletes itself, it
// marks itself dead (alive = 0) and the manager deletes it at the end of the frame.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "game/objects/bounding_box.h"
#include "game/objects/class_registry.h"

struct CameraView;
struct Contact;
struct Sweep;
class t4kMeshObject;

// Object flag bits (GameObject::flags).
inline constexpr int32_t kObjectNoMovementTests = 0x2;     // takes no part in movement tests
inline constexpr int32_t kObjectSweepTests = 0x8;          // movement sweeps call SweepTest
inline constexpr int32_t kObjectIgnoredByRays = 0x10;      // ray casts pass through it
inline constexpr int32_t kObjectHidden = 0x20;             // never drawn
inline constexpr int32_t kObjectAwaitingInit = 0x100000;   // created, not yet initialised

// Shape flag bit: the object's mesh is tested triangle by triangle by ray casts.
inline constexpr int32_t kShapeMeshTriangles = 0x4;

// Draw categories, drawn in this order.
inline constexpr int32_t kDrawFirst = 100;
inline constexpr int32_t kDrawSecond = 200;
inline constexpr int32_t kDrawLast = 300;

// Query id answered by every object.
inline constexpr int kQueryBase = 10000;

class GameObject : public UObject {
public:
  int32_t handle = -1;            // slot in the low 16 bits, serial number in the high 16
  GameObject* owner = nullptr;    // read only by the movement step
  int32_t shapeFlags = 1;         // kShapeMeshTriangles for mesh-backed classes
  int32_t restWhenStill = 1;      // nonzero: no movement step while the velocity is zero
  int32_t flags = 0;              // object flag bits
  std::string name = "temp GameObject";
  int32_t shapeType = 0;          // movement shape: 0 point, 1 upright cylinder, 2 mesh
  float shapeSizeA = 0.0f;        // cylinder height
  float shapeSizeB = 0.0f;        // cylinder radius
  int32_t movementMode = 2;       // 1 free, 2 slide, 3 walk, 4 touch only
  float stepHeight = 0.0f;        // walk mode: highest step climbed
  float maxSlope = 0.0f;          // walk mode: least upward normal that counts as ground
  int32_t airborne = 0;           // written by the movement step
  GameObject** candidates = nullptr;  // last overlap gathering, in the manager's buffer
  int32_t candidateCount = 0;
  int32_t alive = 1;              // 0: deleted at the next end-of-frame pass
  int32_t reserved = 0;
  BoundingBox bounds;
  Vector3 position;
  Vector3 velocity;               // world units per second
  Vector3 auxiliary;
  Vector3 orientation;            // orientation angles as the class uses them
  Vector3 previousPosition;       // state at the end of the previous frame
  Vector3 previousVelocity;
  Vector3 previousAuxiliary;
  Vector3 previousOrientation;
  float age = 0.0f;               // seconds alive
  int32_t drawCategory = kDrawSecond;

  // The virtual operations, in their slot order.
  ~GameObject() override = default;
  // Loads the object from its creation parameter; 0 marks it dead.
  virtual int Load(std::string_view param);
  // Draws the object through the camera.
  virtual void Draw(const CameraView& camera, int pass);
  // Movement sweeps against objects with kObjectSweepTests.
  virtual int SweepTest(GameObject& mover, const Sweep& sweep, Contact& contact);
  // Recolours the object.
  virtual void SetColour(t4kColor colour);
  // Scales the object per axis.
  virtual void Scale(const Vector3& factors);
  // Recomputes bounds.
  virtual void UpdateBounds();
  // Runs at the first update after creation.
  virtual int Initialise();
  // Runs before deletion.
  virtual int Shutdown();
  // Runs when the position changed during an update.
  virtual int OnMoved();
  // Runs when the orientation changed during an update.
  virtual int OnTurned();
  // Runs every frame; 0 marks the object dead.
  virtual int Update();
  // Answers a numbered question.
  virtual int Query(int id, int& out);
  // Runs after a movement contact; 0 marks the object dead.
  virtual int OnCollide(GameObject& other, Contact& contact);
  // The mesh that ray casts test and lights are handed to; mesh-backed classes return theirs.
  virtual t4kMeshObject* Mesh();

  // previous* = the current position, velocity, auxiliary and orientation.
  void SaveState();
};
