#pragma once
// t4kHeldTexture: a texture a long-lived object holds from the render device's cache.

#include <cstdint>

class t4kTexture;

// A texture a user holds from the render device's cache, given back only while it is
// still there: a device shut down and replaced since (its textures freed with it, their
// memory perhaps reused) is not touched, and the hold is simply forgotten.
class t4kHeldTexture {
public:
  // Remembers a texture and the id it was made with (null holds nothing).
  void Hold(t4kTexture* held);
  // Gives the texture back through the program's render device when it is still on that
  // device's list under the same id; forgets it in any case.
  void Release();
  t4kTexture* Get() const { return texture_; }

private:
  t4kTexture* texture_ = nullptr;
  int32_t id_ = 0;
};
