#pragma once
// Textures of the road and what stands beside it: worn asphalt with its markings, kerb
// stones, the banners of the start arch and the checkpoints, roadside boards, the glow
// of a street lamp on the ground.

#include <cstdint>
#include <string>

#include "tools/datagen/image.h"
#include "tools/datagen/textures.h"

namespace datagen {

struct RoadLook {
  Colour asphalt{112, 112, 116};
  Colour edgeLine{240, 240, 240};
  Colour centreLine{240, 240, 240};
  bool doubleCentreLine = false;  // two solid lines instead of dashes
  float asphaltFraction = 0.8f;   // share of the width that is asphalt; gravel verges outside
  float wear = 0.5f;              // 0 new .. 1 old and patched
};

// The road surface, u across the road and v along it. The picture is `length` times as
// long as it is wide in world terms and tiles along v; dashes and wear repeat with it.
// The alpha fades the outer verges into the ground.
TexturePair RoadTexture(uint64_t seed, int width, int length, const RoadLook& look);
// Kerb stones in alternating colours along v (two blocks per repeat), bevelled.
Image KerbTexture(int width, int height, const Colour& first, const Colour& second);
// A banner with a word on a coloured ground and a border.
Image BannerTexture(int width, int height, const std::string& text, const Colour& ground, const Colour& ink,
                    const Colour& border);
// The start arch's banner: the game's title over "START  FINISH", chequered flags at
// both ends.
Image StartBannerTexture(int width, int height);
// A checkpoint banner with its number.
Image CheckpointBannerTexture(int width, int height, int number);
// A roadside board: a headline and a smaller line on a painted panel with a frame.
Image BoardTexture(int width, int height, const std::string& headline, const std::string& line,
                   const Colour& ground, const Colour& ink);
// The warm pool of light a street lamp throws on the ground, for additive drawing:
// brightest under the lamp, fading smoothly to black at the edge.
Image LightPoolTexture(int size, const Colour& light);

}  // namespace datagen
