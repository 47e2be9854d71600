/*
 * Vertices gather in a memory array and reach the device as one triangle list, either when Append
 * runs short of room or when Draw is called. Create has to come first, because Append ignores its
 * input until the array exists. Both share count_, the next free slot while collecting and the
 * vertex and index count while drawing.
 */
#include "engine/render/world_batch.h"

#include <algorithm>
#include <cstring>

using platform::GpuLock;
using platform::GpuUsage;

bool WorldBatch::Create(platform::GpuDevice& device) {
  device_ = &device;
  const uint32_t usage = GpuUsage::WriteOnly | GpuUsage::Dynamic;
  vertexBuffer_ = device.CreateVertexBuffer(kCapacity * kWorldVertexSize, usage, platform::kWorldVertexFormat);
  indexBuffer_ = device.CreateIndexBuffer(kCapacity * sizeof(uint16_t), usage, platform::GpuIndexFormat::Index16);
  vertices_ = std::make_unique<std::array<WorldVertex, kCapacity>>();
  count_ = 0;
  return vertexBuffer_ && indexBuffer_;
}

void WorldBatch::Release() {
  vertexBuffer_.reset();
  indexBuffer_.reset();
  // With the array gone, a later Append does nothing and Collected is empty.
  vertices_.reset();
  device_ = nullptr;
  count_ = 0;
}

void WorldBatch::Append(const WorldVertex* vertices, int count) {
  if (!vertices_ || count < 1 || count > kCapacity - 2) return;
  // With 14997 held, 3 more make 15000, above 14998, so the held ones are drawn first.
  if (count_ + count > kCapacity - 2) Draw();
  std::copy(vertices, vertices + count, vertices_->begin() + count_);
  count_ += count;
}

void WorldBatch::Draw() {
  if (count_ == 0 || !vertexBuffer_ || !indexBuffer_) return;
  const auto count = static_cast<uint32_t>(count_);
  // Only the span in use is locked: discarding it frees the whole buffer all the same.
  auto* indices = reinterpret_cast<uint16_t*>(indexBuffer_->Lock(0, count * 2, GpuLock::Discard));
  auto* vertices = vertexBuffer_->Lock(0, count * kWorldVertexSize, GpuLock::Discard);
  if (indices != nullptr && vertices != nullptr) {
    // Vertices are not shared, so index i names vertex i; the largest, 14997, fits 16 bits.
    for (uint32_t i = 0; i < count; ++i) indices[i] = static_cast<uint16_t>(i);
    std::memcpy(vertices, vertices_->data(), count * kWorldVertexSize);
  }
  // One lock can fail while the other holds, so each buffer is checked separately.
  if (indexBuffer_->IsLocked()) indexBuffer_->Unlock();
  if (vertexBuffer_->IsLocked()) vertexBuffer_->Unlock();
  if (indices != nullptr && vertices != nullptr) {
    device_->SetVertexShader(nullptr);
    device_->SetVertexFormat(platform::kWorldVertexFormat);
    device_->SetIndices(indexBuffer_.get(), 0);
    device_->SetStreamSource(vertexBuffer_.get(), kWorldVertexSize);
    if (count >= 3) {
      // Division drops an incomplete triangle: 7 vertices draw 2.
      device_->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, count, 0, count / 3);
    }
  }
  // A batch whose lock failed is discarded too, not retried.
  count_ = 0;
}
