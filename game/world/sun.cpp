#include "engine/core/text_compare.h"
#include "game/world/sun.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/angles.h"
#include "engine/core/bad_data.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/core/scalar.h"
#include "engine/render/renderer.h"

Sun gSun;

namespace {

constexpr int kSunLineCapacity = 128;
constexpr int kSunWordCapacity = 128;

// A colour key or a size key of Sun.ini: its name, and where its value starts.
struct SunKey {
  const char* name;
  size_t valueOffset;
};
constexpr SunKey kSunColorKey{"SunColor", 9};
constexpr SunKey kSkyColorKey{"SkyColor", 9};
constexpr SunKey kSunImageColorKey{"SunImageColor", 14};
constexpr SunKey kGlowColorKey{"GlowColor", 10};
constexpr SunKey kSunSizeKey{"SunSize", 8};
constexpr SunKey kGlowSizeKey{"GlowSize", 9};

// True when the line starts with the key, letter case ignored.
bool StartsWithKey(const char* line, const SunKey& key) {
  return LineStartsWithKey(line, key.name);
}

// The text of a key's value; empty when the line ends before it.
const char* ValueOf(const char* line, const SunKey& key) {
  return std::strlen(line) >= key.valueOffset ? line + key.valueOffset : "";
}

// A texture from Data\Images (a name beginning there), one level, no alpha; none
// without a render device.
t4kTexture* LoadImage(const std::string& path, platform::PixelFormat format) {
  return g_renderer != nullptr ? g_renderer->LoadTexture(path.c_str(), format, nullptr, 1) : nullptr;
}

// Makes a light global, with a colour, the direction its rays travel and its marker.
void SetGlobalLight(t4kLight& light, t4kColor colour, const Vector3& shinesAlong, int marker) {
  light.SetKind(kLightKindGlobal);
  light.SetColor(colour);
  light.direction = shinesAlong;
  light.marker = marker;
}

}  // namespace

void Sun::Load(const char* path) {
  // Every image held is given back, so loading again never holds an image twice.
  Release();
  godRays.Hold(LoadImage("Data\\Images\\GodRay.bmp", platform::PixelFormat::Unknown));
  sunColor = kDefaultSunColor;
  skyColor = kDefaultSkyColor;
  sunImageColor = kDefaultSunImageColor;
  glowColor = kDefaultGlowColor;
  sunSize = kDefaultSunSize;
  glowSize = kDefaultGlowSize;

  const t4kFileHandle file(t4kFileOpen(path, "rt"));
  if (file) {
    char line[kSunLineCapacity] = {};
    char sunName[kSunWordCapacity] = {};
    char glowName[kSunWordCapacity] = {};
    t4kBadData report(path);
    if (t4kFileReadLine(line, kSunLineCapacity, file.get()) != nullptr &&
        std::sscanf(line, "%127s %127s", sunName, glowName) == 2) {
      sunImage.Hold(LoadImage(std::string("Data\\Images\\Sun\\") + sunName, platform::PixelFormat::Unknown));
      glowImage.Hold(LoadImage(std::string("Data\\Images\\Sun\\") + glowName, platform::PixelFormat::A8R8G8B8));
    } else {
      report.Note("it does not start with the sun and glow images");
    }
    for (int lineNumber = 2; t4kFileReadLine(line, kSunLineCapacity, file.get()) != nullptr; ++lineNumber)
      ReadKeyLine(line, lineNumber, report);
    loaded = true;
  }
  SetAngles(0.0f, 45.0f);
}

void Sun::ReadKeyLine(const char* line, int lineNumber, t4kBadData& report) {
  const auto readColour = [&](const SunKey& key, t4kColor& colour) {
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    if (std::sscanf(ValueOf(line, key), "%f %f %f", &red, &green, &blue) == 3)
      colour = ColorFromFloats(red, green, blue, 255.0f);
    else
      report.Note("%s needs three numbers", key.name);
  };
  const auto readSize = [&](const SunKey& key, float& size) {
    if (std::sscanf(ValueOf(line, key), "%f", &size) != 1)
      report.Note("%s needs a number", key.name);
  };
  if (StartsWithKey(line, kSunColorKey)) readColour(kSunColorKey, sunColor);
  else if (StartsWithKey(line, kSkyColorKey)) readColour(kSkyColorKey, skyColor);
  else if (StartsWithKey(line, kSunImageColorKey)) readColour(kSunImageColorKey, sunImageColor);
  else if (StartsWithKey(line, kGlowColorKey)) readColour(kGlowColorKey, glowColor);
  else if (StartsWithKey(line, kSunSizeKey)) readSize(kSunSizeKey, sunSize);
  else if (StartsWithKey(line, kGlowSizeKey)) readSize(kGlowSizeKey, glowSize);
  else if (line[std::strspn(line, " \t\r\n")] != '\0') report.Note("line %d starts with no key", lineNumber);
}

void Sun::SetAngles(float azimuth, float elevation) {
  const int azimuthTenths = RoundToInt(azimuth * 10.0f);
  const int downTenths = RoundToInt(-elevation * 10.0f);
  // (0, 0, 1) turned about x by −elevation, then about y by azimuth.
  Vector3 v{0.0f, 0.0f, 1.0f};
  const float sinX = SinTenths(downTenths);
  const float cosX = CosTenths(downTenths);
  v = {v.x, v.y * cosX - v.z * sinX, v.y * sinX + v.z * cosX};
  const float sinY = SinTenths(azimuthTenths);
  const float cosY = CosTenths(azimuthTenths);
  v = {v.x * cosY + v.z * sinY, v.y, v.z * cosY - v.x * sinY};
  direction = v.Normalise();

  SetGlobalLight(mainLight, sunColor, {-direction.x, -direction.y, -direction.z}, 1);
  SetGlobalLight(skyLight, skyColor, {direction.x, 0.0f, direction.z}, 0);
  const auto fill = [this](int shift) {
    return RoundToInt(static_cast<float>((skyColor >> shift) & 0xFF) * kFillLightStrength);
  };
  SetGlobalLight(fillLight, ColorFromBytes(fill(16), fill(8), fill(0), 0xFF), {0.0f, -1.0f, 0.0f}, 0);
}

void Sun::Release() {
  sunImage.Release();
  glowImage.Release();
  godRays.Release();
  loaded = false;
}
