// The render device's texture cache: a reference-counted list of textures keyed by the
// name of the file each was loaded from.
#include <strings.h>

#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace {

// True when a cached texture serves a request: filled, the same file, and the same alpha
// file when the request names one. Names are compared in the archive's normalised form,
// letter case aside: an archive member's name is its normalised path, while a request may
// be written with '/' or doubled separators, so archived and loose files share alike.
bool Matches(const t4kTexture& texture, const std::string& path, const char* alphaPath) {
  if (!(texture.flags & kTextureFilled) || strcasecmp(NormaliseArchivePath(texture.name).c_str(), path.c_str()) != 0)
    return false;
  return alphaPath == nullptr ||
         strcasecmp(NormaliseArchivePath(texture.alphaName).c_str(), NormaliseArchivePath(alphaPath).c_str()) == 0;
}

}  // namespace

t4kTexture* t4kRenderer::LoadTexture(const char* path, platform::PixelFormat format, const char* alphaPath,
                                     int mipLevels) {
  if (path == nullptr) return nullptr;
  const std::string normalisedPath = NormaliseArchivePath(path);
  for (t4kTexture* texture = textures; texture != nullptr; texture = texture->next) {
    if (Matches(*texture, normalisedPath, alphaPath)) {
      ++texture->refCount;
      return texture;
    }
  }
  auto* texture = new t4kTexture;
  {
    t4kFile file;
    file.Open(path, "rb");
    if (!texture->Load(&file, format, mipLevels, kDefaultColourKey)) {
      delete texture;
      return nullptr;
    }
  }
  texture->next = textures;
  if (textures != nullptr) textures->prev = texture;
  textures = texture;
  if (alphaPath != nullptr) {
    t4kFile alphaFile;
    alphaFile.Open(alphaPath, "rb");
    texture->InsertAlpha(&alphaFile);
  }
  ++texture->refCount;
  return texture;
}

t4kTexture* t4kRenderer::NewTexture() {
  auto* texture = new t4kTexture;
  texture->next = textures;
  if (textures != nullptr) textures->prev = texture;
  textures = texture;
  return texture;
}

void t4kRenderer::ReleaseTexture(t4kTexture* texture) {
  if (texture == nullptr || !texture->deviceTexture) return;
  if (--texture->refCount > 0) return;
  if (texture->prev != nullptr) texture->prev->next = texture->next;
  if (texture->next != nullptr) texture->next->prev = texture->prev;
  if (textures == texture) textures = texture->next;
  delete texture;
}

bool IsPlaceholderTexture(const t4kTexture* texture) {
  return texture != nullptr && std::strncmp(texture->name, kMissingTexturePrefix, std::strlen(kMissingTexturePrefix)) == 0;
}
