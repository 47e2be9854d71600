/*
 * Collects the terrain mesh in memory and copies it to the device in one go. Begin resets the
 * counts and sets the scale, EmitTriangles appends one square at a time, and End uploads what was
 * gathered; the memory copy stays readable until the next Begin or Create.
 */
#include "game/world/terrain_buffer.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/gpu_buffer.h"
#include "engine/platform/gpu_device.h"
#include "engine/render/renderer.h"

using platform::GpuLock;
using platform::GpuUsage;

TerrainBuffer::TerrainBuffer(uint32_t capacity) : capacity_(capacity) {}

void TerrainBuffer::Reserve() {
  // The vectors are sized in full once and keep that size; the two counts say how much of them is
  // mesh.
  if (positions_.empty()) positions_.resize(static_cast<size_t>(capacity_) * 3);
  if (indices_.empty()) indices_.resize(capacity_);
}

// Defined here because the header only declares the device buffer types, and deleting them needs
// their full definitions.
TerrainBuffer::~TerrainBuffer() = default;

void TerrainBuffer::Create() {
  vertexCount_ = indexCount_ = 0;
  deviceVertices_.reset();
  deviceIndices_.reset();
  if (g_renderer != nullptr && g_renderer->device) {
    // Dynamic goes with the discard locks End takes on every upload.
    constexpr uint32_t usage = GpuUsage::Dynamic | GpuUsage::WriteOnly;
    deviceVertices_ =
        g_renderer->device->CreateVertexBuffer(capacity_ * kVertexSize, usage, platform::kPositionVertexFormat);
    deviceIndices_ = g_renderer->device->CreateIndexBuffer(capacity_ * static_cast<uint32_t>(sizeof(uint16_t)),
                                                           usage, platform::GpuIndexFormat::Index16);
  }
  t4kLogPrint("TerraVertex %d\n", static_cast<int>(kVertexSize));
}

void TerrainBuffer::Begin(float worldPerTree) {
  Reserve();
  worldPerTree_ = worldPerTree;
  vertexCount_ = indexCount_ = 0;
}

void TerrainBuffer::End() {
  if (!deviceVertices_ || !deviceIndices_ || indexCount_ == 0) return;
  // The whole mesh is rewritten from offset 0, so the old contents can be discarded.
  constexpr uint32_t flags = GpuLock::Discard | GpuLock::NoSysLock;
  const uint32_t vertexBytes = vertexCount_ * kVertexSize;
  const uint32_t indexBytes = indexCount_ * static_cast<uint32_t>(sizeof(uint16_t));
  if (uint8_t* target = deviceVertices_->Lock(0, vertexBytes, flags)) {
    std::memcpy(target, positions_.data(), vertexBytes);
    deviceVertices_->Unlock();
  }
  if (uint8_t* target = deviceIndices_->Lock(0, indexBytes, flags)) {
    std::memcpy(target, indices_.data(), indexBytes);
    deviceIndices_->Unlock();
  }
}

void TerrainBuffer::EmitTriangles(const std::array<TerrainTreeVertex, kSquareVertices>& vertices,
                                  std::span<const uint8_t> indices) {
  const uint32_t count = static_cast<uint32_t>(indices.size());
  // Tested before anything is written, so a refused square leaves no partial triangles. Nine
  // vertices are assumed even if fewer are used: at 65527 the square still fits, with 65535 as its
  // highest index, and at 65528 it does not.
  if (indexCount_ + count >= capacity_ || vertexCount_ + kSquareVertices >= capacity_ ||
      vertexCount_ + kSquareVertices > kIndexableVertices) {
    return;
  }
  Reserve();
  // number[v]: 1 + the place of vertex v in order of first use; 0 while unused.
  std::array<uint32_t, kSquareVertices> number{};
  uint32_t used = 0;
  for (const uint8_t local : indices) {  // local indices are 0..8
    if (number[local] == 0) {
      number[local] = ++used;
      float* position = &positions_[static_cast<size_t>(vertexCount_ + used - 1) * 3];
      position[0] = static_cast<float>(vertices[local].x) * worldPerTree_;
      // Heights are already in world units, so y is not scaled.
      position[1] = static_cast<float>(vertices[local].y);
      position[2] = static_cast<float>(vertices[local].z) * worldPerTree_;
    }
    // With 100 vertices present, local indices 0 4 3 0 3 2 become 100 101 102 100 102 103, and the
    // count grows to 104.
    indices_[indexCount_++] = static_cast<uint16_t>(vertexCount_ + number[local] - 1);
  }
  vertexCount_ += used;
}
