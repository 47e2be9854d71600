#pragma once
// WorldBatch: world-space triangles collected in memory and drawn as one indexed triangle
// list, rebuilt into a pair of dynamic buffers with one discard lock per draw.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/platform/gpu_device.h"
#include "engine/render/vertices.h"

class WorldBatch {
public:
  static constexpr int kCapacity = 15000;

  // Makes the two buffers on the device; false when either cannot be made.
  bool Create(platform::GpuDevice& device);
  // Frees the buffers and forgets what was collected.
  void Release();

  // Collects count vertices (a triangle list), drawing what is held first when they would
  // not fit. More than kCapacity − 2 at once are not taken.
  void Append(const WorldVertex* vertices, int count);
  // Draws what was collected and empties the batch.
  void Draw();

  // Vertices collected and not yet drawn.
  int Count() const { return count_; }
  // The collected vertices themselves, in the order they will be drawn.
  std::span<const WorldVertex> Collected() const {
    return vertices_ ? std::span<const WorldVertex>(vertices_->data(), static_cast<size_t>(count_))
                     : std::span<const WorldVertex>();
  }

private:
  platform::GpuDevice* device_ = nullptr;
  std::unique_ptr<platform::GpuVertexBuffer> vertexBuffer_;
  std::unique_ptr<platform::GpuIndexBuffer> indexBuffer_;
  std::unique_ptr<std::array<WorldVertex, kCapacity>> vertices_;
  int count_ = 0;
};
