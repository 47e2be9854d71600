#pragma once
// The frame clock every per-frame motion reads, and the track's world scale.

// Marks the start of a frame on the game clock.
void FrameBegin();
// Marks the end of a frame; FrameSeconds becomes its duration.
void FrameEnd();
// Duration of the last frame in seconds; 1.0 until the first FrameEnd.
float FrameSeconds();

// World units per metre of the current track; 10.0 until the track loader sets it.
// Speeds in km/h become world units per second with WorldScale * 1000 / 3600.
extern float WorldScale;
