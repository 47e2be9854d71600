#pragma once
// Sun: the track's global lighting. It is not drawn; from the track's Sun.ini and two
// angles it makes a unit direction towards the sun and three global lights: the sun
// itself, the sky's light from the sun's side, and a faint fill light from above.

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "engine/render/held_texture.h"
#include "engine/render/light.h"

class t4kBadData;
class t4kTexture;

// The defaults Sun.ini overrides.
inline constexpr t4kColor kDefaultSunColor = 0xFFC8BEA0u;
inline constexpr t4kColor kDefaultSkyColor = 0xFF646478u;
inline constexpr t4kColor kDefaultSunImageColor = 0xFFFF9600u;
inline constexpr t4kColor kDefaultGlowColor = 0xFFFFA078u;
inline constexpr float kDefaultSunSize = 30000.0f;
inline constexpr float kDefaultGlowSize = 200000.0f;
// The fill light is the sky colour at this strength.
inline constexpr float kFillLightStrength = 0.3f;

class Sun {
public:
  t4kHeldTexture sunImage;   // first image of Sun.ini's first line
  t4kHeldTexture glowImage;  // second image of that line
  t4kHeldTexture godRays;    // Data\Images\GodRay.bmp
  Vector3 direction{0.0f, 0.0f, 1.0f};  // unit vector towards the sun
  bool loaded = false;              // Sun.ini was read
  t4kLight mainLight;               // the sun, shining along −direction
  t4kLight skyLight;                // the sky on the sun's side
  t4kLight fillLight;               // from straight above; never registered
  t4kColor sunColor = kDefaultSunColor;
  t4kColor skyColor = kDefaultSkyColor;
  t4kColor sunImageColor = kDefaultSunImageColor;  // read and kept; nothing draws with it
  t4kColor glowColor = kDefaultGlowColor;          // read and kept
  float sunSize = kDefaultSunSize;                 // read and kept
  float glowSize = kDefaultGlowSize;               // read and kept

  Sun() = default;
  Sun(const Sun&) = delete;
  Sun& operator=(const Sun&) = delete;

  // Releases the images held, loads GodRay.bmp, takes the defaults, then reads the file:
  // the two image names on its first line (in Data\Images\Sun\) and the colour and size
  // keys. Ends with SetAngles(0, 45). A missing file leaves the defaults and loaded false.
  void Load(const char* path);
  // Azimuth and elevation in degrees (used in tenths of a degree): the direction and the
  // three lights.
  void SetAngles(float azimuth, float elevation);
  // Gives the three images back; loaded becomes false.
  void Release();

private:
  // Handles one key line of Sun.ini; a line of no key is skipped and a value that cannot
  // be read keeps its default, both noted on the report.
  void ReadKeyLine(const char* line, int lineNumber, t4kBadData& report);
};

// The program's sun.
extern Sun gSun;
