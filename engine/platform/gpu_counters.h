#pragma once
// What the GPU device sent to OpenGL since the counters were last reset.

#include <cstdint>

namespace platform {

struct GpuCounters {
  uint64_t drawCalls = 0;        // glDraw* calls
  uint64_t primitives = 0;       // triangles, lines or points those calls drew
  uint64_t stateRequests = 0;    // render-state, stage-state, texture and transform calls received
  uint64_t stateChanges = 0;     // OpenGL state calls actually issued (after shadowing)
  uint64_t textureBinds = 0;     // glBindTexture calls issued
  uint64_t bufferUploads = 0;    // vertex and index data sent to OpenGL
  uint64_t textureUploads = 0;   // texture levels sent to OpenGL
  uint64_t presents = 0;         // frames presented
};

}  // namespace platform
