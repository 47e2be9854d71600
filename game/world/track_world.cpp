/*
 * Defines the program-wide track state; TrackWorld's constructor and destructor stand here because
 * unique_ptr needs Sky and Terrain complete.
 */
#include "game/world/track_world.h"

#include "engine/render/renderer.h"
#include "game/world/sky.h"
#include "game/world/terrain.h"

WorldFileSettings gWorldSettings;
TrackWorld gTrackWorld;

void LoadingScreen::Release() {
  if (logo != nullptr && g_renderer != nullptr) g_renderer->ReleaseTexture(logo);
  logo = nullptr;
  loaded = false;
}

TrackWorld::TrackWorld() = default;
TrackWorld::~TrackWorld() = default;
