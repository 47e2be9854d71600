#pragma once
// t4kLight and t4kLightSystem: the lights of a track (point lights from world.lit and the
// sun's global lights) in an intrusive list. For a mesh about to be drawn the system
// selects the lights that can reach its bounding box in the current view, so the mesh can
// program them into the device's hardware light slots; it also computes light intensities
// in software, so meshes can bake vertex colours from the selected lights.

#include <array>
#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/vector3.h"

struct t4kFile;
class t4kBadData;
class t4kLightSystem;

// Light flag bits.
struct LightFlag {
  enum : uint32_t {
    Enabled = 0x02,     // the light takes part in selection
    Spherical = 0x08,   // spherical falloff without the normal term
    Owned = 0x10,       // the system frees the light when it is removed
    Registered = 0x20,  // registered in a system
    Global = 0x40,      // made a global light by SetKind
  };
};

// Light kinds.
inline constexpr int32_t kLightKindPoint = 0;
inline constexpr int32_t kLightKindGlobal = 1;

// The radii a global light is given.
inline constexpr float kGlobalLightRadius1 = 1000000.0f;
inline constexpr float kGlobalLightRadius2 = 2000000.0f;

class t4kLight {
public:
  Vector3 position;
  // LightFlag bits. A new light carries 0x22: the registered bit counts only with an owner.
  uint32_t flags = LightFlag::Enabled | LightFlag::Registered;
  t4kLight* next = nullptr;    // next light of the owning system's list
  Vector3 boxMin;              // position − radius2 on each axis
  Vector3 boxSize;             // 2 × radius2 on each axis
  float strength = 1.0f;       // scales the intensity of a global light
  int32_t kind = kLightKindPoint;
  float radius1 = 0.0f;        // full intensity inside this distance
  float radius2 = 100.0f;      // no light beyond this distance
  float inverseRange = 0.01f;  // 1 / (radius2 − radius1)
  t4kLightSystem* owner = nullptr;
  float red = 255.0f;          // colour, 0..255
  float green = 255.0f;
  float blue = 255.0f;
  int32_t marker = 0;          // 1 on the first light of world.lit and on the sun's main light
  Vector3 direction;           // where a global light's hardware light shines
  int32_t hardware = 1;        // 0: never programmed into a hardware slot
  int32_t excluded = 0;        // 1: not selected through the light's box
  float attenuation0 = 1.0f;
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;

  // A white, enabled point light of radii 0 and 100 at the origin.
  t4kLight();
  // Takes itself out of the system it is registered in.
  ~t4kLight();
  t4kLight(const t4kLight&) = delete;
  t4kLight& operator=(const t4kLight&) = delete;

  // Reads the next [LightBegin] block of an open world.lit file into the light; false
  // when no complete block follows. A block cut short and key values that cannot be read
  // are noted on the report when one is given.
  bool LoadBlock(t4kFile* file, t4kBadData* report = nullptr);
  // Sets the kind; a global light (1) also gets the global radii and flag 0x40.
  void SetKind(int32_t newKind);
  // Red, green and blue from the colour's bytes; its alpha is not used.
  void SetColor(t4kColor colour);
  // Sets both radii and the inverse range between them.
  void SetRadii(float newRadius1, float newRadius2);
  // The light's box from its position and radius2.
  void UpdateBox();
  // Programs the light into a hardware slot of the render device's GPU device and
  // switches the slot on; white replaces its colour by white. False (nothing set) for a
  // light kept out of hardware, a slot the device lacks, or no device.
  bool ApplyToDevice(int slot, bool white) const;
  // How strongly the light reaches a point with a unit normal: 0 to 1 for point lights,
  // the cosine times strength for global lights.
  float Intensity(const Vector3& point, const Vector3& normal) const;
};

class t4kLightSystem {
public:
  static constexpr int kMaxSelected = 1024;

  t4kLight* head = nullptr;  // the most recently added light
  int32_t count = 0;         // lights in the list
  std::array<t4kLight*, kMaxSelected> selected{};  // result of the last Select
  int32_t selectedCount = 0;

  constexpr t4kLightSystem() = default;
  // Logs a warning when lights are still registered, and lets them go.
  ~t4kLightSystem();
  t4kLightSystem(const t4kLightSystem&) = delete;
  t4kLightSystem& operator=(const t4kLightSystem&) = delete;

  // Puts a light at the head of the list; a light already in it stays where it is, and
  // one registered in another system leaves that one first.
  void Add(t4kLight* light);
  // Takes a light out of the list; frees it when the system owns it (flag 0x10). A light
  // that is not in this list is left alone.
  void Remove(t4kLight* light);
  // Takes every light out, freeing those the system owns.
  void RemoveAll();
  // Selects the enabled lights that can reach a box (minimum corner and size) in the
  // current view: every global light, and point lights near or around the box. Point
  // lights reach through their own box only when radius2 < sizeLimit. Returns the count.
  int Select(const Vector3& boxMin, const Vector3& boxSize, float sizeLimit);
  // Adds the selected lights' contributions at a point to red, green and blue (0..255),
  // stopping once they are saturated.
  void AccumulateSelected(const Vector3& point, const Vector3& normal, float& red, float& green, float& blue) const;
  // Programs the selected lights into hardware slots 0, 1, 2, ... in selection order, at
  // most as many as the device lights at once. Returns the number of slots used.
  int ApplySelectedToDevice(bool white) const;

private:
  friend class t4kLight;
  // Unlinks a light without freeing it; false when it is not in this list.
  bool Unlink(t4kLight* light);
};

// The light system of the world, and a second one beside it.
extern t4kLightSystem g_lightSystem;
extern t4kLightSystem g_secondLightSystem;
