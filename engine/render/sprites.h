#pragma once
// Screen sprites and the texture filtering switch, on the program's render device: the
// textured rectangle every HUD element, image screen and menu picture is drawn with,
// and the point or linear filtering 2D screens switch to around their images.

#include "engine/core/color.h"

class t4kTexture;

// Queues a width × height rectangle at (x, y), shifted by half a pixel so texel centres
// land on pixel centres, tinted by colour. corners, when given, holds four u, v pairs for
// the corners clockwise from the top-left; otherwise the whole texture is drawn. No
// texture draws a plain coloured rectangle; the blend mode in force mixes it.
void DrawSprite(float x, float y, float width, float height, t4kColor colour, const t4kTexture* texture,
                const float* corners = nullptr);

// Flushes, then sets the magnification, minification and mip filters of one stage, or of
// all eight when stage is negative, to linear or to point.
void SetTextureFiltering(bool linear, int stage);
