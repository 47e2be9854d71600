// world.lit: blocks of light keys between "[LightBegin]" and "[LightEnd]" lines.

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/core/bad_data.h"
#include "engine/core/text_compare.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/render/light.h"

namespace {

// Lines are read up to 255 characters while looking for a block, 279 inside one.
constexpr int kSearchLineCapacity = 256;
constexpr int kBlockLineCapacity = 280;


// The value of a key line, read from just past the key and one separator; empty when
// the line ends before that.
const char* ValueAfter(const char* line, std::string_view key) {
  const size_t start = key.size() + 1;
  return std::strlen(line) >= start ? line + start : "";
}

// Three floats of a value, when all three are there.
std::optional<Vector3> ReadTriple(const char* value) {
  Vector3 v;
  if (std::sscanf(value, "%f %f %f", &v.x, &v.y, &v.z) != 3) return std::nullopt;
  return v;
}

// One float of a value, when it is there.
std::optional<float> ReadFloat(const char* value) {
  float f = 0.0f;
  if (std::sscanf(value, "%f", &f) != 1) return std::nullopt;
  return f;
}

// A float truncated toward zero for the log, held inside the int range (NaN logs 0).
int TruncatedForLog(float value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// What one block sets; a key the block leaves out keeps the light's own value.
struct BlockValues {
  std::optional<Vector3> position;
  std::optional<float> radius1;
  std::optional<float> radius2;
  std::optional<Vector3> colour;
};

}  // namespace

bool t4kLight::LoadBlock(t4kFile* file, t4kBadData* report) {
  if (!t4kFileIsOpen(file)) return false;
  char line[kBlockLineCapacity];
  do {
    if (t4kFileReadLine(line, kSearchLineCapacity, file) == nullptr) return false;
  } while (!LineStartsWithKey(line, "[LightBegin]"));

  BlockValues values;
  // A key whose value does not scan keeps the light's own value; the report hears of it.
  const auto unread = [report](const char* key) {
    if (report != nullptr) report->Note("a light's %s cannot be read", key);
  };
  while (t4kFileReadLine(line, sizeof line, file) != nullptr) {
    if (LineStartsWithKey(line, "[LightEnd]")) {
      SetRadii(values.radius1.value_or(radius1), values.radius2.value_or(radius2));
      if (values.colour) {
        red = values.colour->x;
        green = values.colour->y;
        blue = values.colour->z;
      }
      if (values.position) position = *values.position;
      UpdateBox();
      t4kLogPrint("t4kLight: radius1 %d radius2 %d colour %d %d %d\n", TruncatedForLog(radius1),
                  TruncatedForLog(radius2), TruncatedForLog(red), TruncatedForLog(green), TruncatedForLog(blue));
      return true;
    }
    if (LineStartsWithKey(line, "Name") || LineStartsWithKey(line, "Strength")) continue;
    if (LineStartsWithKey(line, "Position")) {
      if (const auto read = ReadTriple(ValueAfter(line, "Position"))) values.position = read;
      else unread("Position");
    } else if (LineStartsWithKey(line, "Radius1")) {
      if (const auto read = ReadFloat(ValueAfter(line, "Radius1"))) values.radius1 = read;
      else unread("Radius1");
    } else if (LineStartsWithKey(line, "Radius2")) {
      if (const auto read = ReadFloat(ValueAfter(line, "Radius2"))) values.radius2 = read;
      else unread("Radius2");
    } else if (LineStartsWithKey(line, "Type")) {
      int type = 0;
      if (std::sscanf(ValueAfter(line, "Type"), "%d", &type) == 1)
        SetKind(type == 1 ? kLightKindPoint : kLightKindGlobal);
      else
        unread("Type");
    } else if (LineStartsWithKey(line, "Color")) {
      if (const auto read = ReadTriple(ValueAfter(line, "Color"))) values.colour = read;
      else unread("Color");
    }
  }
  if (report != nullptr) report->Note("the last light block has no [LightEnd]");
  return false;
}
