#include "engine/render/held_texture.h"

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

void t4kHeldTexture::Hold(t4kTexture* held) {
  texture_ = held;
  id_ = held != nullptr ? held->id : 0;
}

void t4kHeldTexture::Release() {
  t4kTexture* const held = texture_;
  texture_ = nullptr;
  if (held == nullptr || g_renderer == nullptr) return;
  // Ids are never reused, so a texture of that address and id on the list is this one.
  for (t4kTexture* listed = g_renderer->textures; listed != nullptr; listed = listed->next) {
    if (listed == held && listed->id == id_) {
      g_renderer->ReleaseTexture(listed);
      return;
    }
  }
}
