#pragma once
// The reference frame of --bench: what the cheapest real frame costs on this machine and
// renderer, drawn through the game's own device (clear, one full-screen textured quad,
// finished and presented), so a run can say how many of them one of its frames costs.

// Draws and presents frames of the reference loop ("reference") on the program's render
// device; nothing without one.
void RunReferenceFrames(int frames);
