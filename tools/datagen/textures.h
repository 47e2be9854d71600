#pragma once
// Procedural textures: ground, road, building, plant, sky and sign pictures. Every
// function is deterministic in its seed; tiling textures wrap seamlessly.

#include <cstdint>
#include <string>

#include "tools/datagen/image.h"

namespace datagen {

// A picture and, for textures with transparency, its alpha bitmap (grey).
struct TexturePair {
  Image colour;
  Image alpha;
};

// Natural ground: a base colour broken by two tones of noise and speckles.
Image GroundTexture(uint64_t seed, int size, const Colour& base, const Colour& dark, const Colour& light,
                    float roughness);
// Ploughed or planted field rows running along v.
Image FieldRowsTexture(uint64_t seed, int size, const Colour& soil, const Colour& crop, int rows);
// Rock with strata and cracks.
Image RockTexture(uint64_t seed, int size, const Colour& base, const Colour& strata);
// Rippled water.
Image WaterTexture(uint64_t seed, int size, const Colour& deep, const Colour& light);
// Brick courses.
Image BrickTexture(uint64_t seed, int size, const Colour& brick, const Colour& mortar);
// Plastered or painted wall with a few stains.
Image PlasterTexture(uint64_t seed, int size, const Colour& paint);
// Vertical timber boards.
Image PlanksTexture(uint64_t seed, int size, const Colour& wood, int boards);
// Corrugated sheet metal with rust.
Image CorrugatedTexture(uint64_t seed, int size, const Colour& metal, float rust);
// Roof tiles or shingles in rows.
Image RoofTilesTexture(uint64_t seed, int size, const Colour& tile);
// Concrete slabs.
Image ConcreteTexture(uint64_t seed, int size, const Colour& base);
// A wall of `columns` × `rows` windows over `wall` (for facades).
Image WindowWallTexture(uint64_t seed, int size, const Image& wall, int columns, int rows, bool lit);
// Tree bark.
Image BarkTexture(uint64_t seed, int size, const Colour& bark);
// A broad-leaved tree crown seen from the side, with its alpha.
TexturePair LeafCrownTexture(uint64_t seed, int size, const Colour& leaf);
// Conifer needles (tiling, for cones).
Image NeedlesTexture(uint64_t seed, int size, const Colour& needles);
// A tuft of grass blades in an atlas of four kinds, with its alpha.
TexturePair GrassBladesTexture(uint64_t seed, int size, const Colour& blade, const Colour& tip);
// Painted metal with scratches.
Image PaintedMetalTexture(uint64_t seed, int size, const Colour& paint);
// Straw of a hay bale, fibres running along u.
Image StrawTexture(uint64_t seed, int size, const Colour& straw);
// The rolled end of a round bale: a spiral of straw.
Image HayEndTexture(uint64_t seed, int size, const Colour& straw);
// A cactus skin: ribs running along v with rows of pale spines.
Image CactusTexture(uint64_t seed, int size, const Colour& skin);
// The sea's surface and its alpha (mostly opaque, clearer in the troughs).
TexturePair SeaTexture(uint64_t seed, int size, const Colour& deep, const Colour& crest);
// A black and white chequer flag band.
Image ChequerTexture(int size, int squares);
// A soft radial glow (white centre fading to black), for additive sprites.
Image GlowTexture(int size, const Colour& centre, float falloff);
// Streaks radiating from the centre, for sun rays.
Image RayTexture(uint64_t seed, int size);

}  // namespace datagen
