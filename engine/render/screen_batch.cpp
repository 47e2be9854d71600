/*
 * Queues screen-space triangles in a vertex and an index buffer that fill up side by side. A
 * caller reserves room, writes vertices and indices, commits, and may repeat this before one Draw
 * sends everything queued. The positions mark the end of the queue and the firstUndrawn fields its
 * start, so Draw only has to move the start up to the end. Each reservation must be committed
 * before the next Reserve or Draw, because both work on unlocked buffers.
 */
#include "engine/render/screen_batch.h"

using platform::GpuLock;
using platform::GpuUsage;

bool ScreenBatch::Create(platform::GpuDevice& device) {
  device_ = &device;
  const uint32_t usage = GpuUsage::WriteOnly | GpuUsage::Dynamic;
  vertexBuffer_ = device.CreateVertexBuffer(kCapacity * kScreenVertexSize, usage, platform::kScreenVertexFormat);
  indexBuffer_ = device.CreateIndexBuffer(kCapacity * sizeof(uint16_t), usage, platform::GpuIndexFormat::Index16);
  vertexPosition_ = indexPosition_ = firstUndrawnVertex_ = firstUndrawnIndex_ = 0;
  return vertexBuffer_ && indexBuffer_;
}

void ScreenBatch::Release() {
  vertexBuffer_.reset();
  indexBuffer_.reset();
  device_ = nullptr;
}

ScreenBatch::Reservation ScreenBatch::Reserve(int vertexCount, int indexCount) {
  if (!vertexBuffer_ || !indexBuffer_) return {};
  if (vertexCount < 1 || indexCount < 1 || vertexCount > kCapacity - 2 || indexCount > kCapacity - 2) return {};
  uint32_t lockFlags = GpuLock::NoOverwrite | GpuLock::NoSysLock;
  // Both buffers restart together even if only one is full. With 5990 vertices queued, 8 more fit
  // (5999 is below 6000), while 9 more reach 6000 and force a restart.
  if (vertexPosition_ + vertexCount + 1 >= kCapacity || indexPosition_ + indexCount + 1 >= kCapacity) {
    // The queue has to be drawn before the discard lock below gives up the old contents.
    Draw();
    vertexPosition_ = indexPosition_ = firstUndrawnVertex_ = firstUndrawnIndex_ = 0;
    lockFlags = GpuLock::Discard | GpuLock::NoSysLock;
  }
  Reservation room;
  room.vertices = reinterpret_cast<ScreenVertex*>(vertexBuffer_->Lock(
      static_cast<uint32_t>(vertexPosition_) * kScreenVertexSize, static_cast<uint32_t>(vertexCount) * kScreenVertexSize,
      lockFlags));
  room.indices = reinterpret_cast<uint16_t*>(indexBuffer_->Lock(static_cast<uint32_t>(indexPosition_) * 2,
                                                                 static_cast<uint32_t>(indexCount) * 2, lockFlags));
  if (room.vertices == nullptr || room.indices == nullptr) {
    // One of the two locks may have succeeded; Commit releases just that one. The positions have
    // not moved yet, so nothing is added to the queue.
    Commit();
    return {};
  }
  // Callers add this to their own corner numbers, since Draw uses a base of 0 and indices count
  // from the start of the buffer. Positions stay below 6000, so 16 bits are enough.
  room.baseIndex = static_cast<uint16_t>(vertexPosition_);
  vertexPosition_ += vertexCount;
  indexPosition_ += indexCount;
  return room;
}

void ScreenBatch::Commit() {
  if (vertexBuffer_ && vertexBuffer_->IsLocked()) vertexBuffer_->Unlock();
  if (indexBuffer_ && indexBuffer_->IsLocked()) indexBuffer_->Unlock();
}

void ScreenBatch::Draw() {
  if (device_ == nullptr || vertexPosition_ == firstUndrawnVertex_) return;
  device_->SetVertexShader(nullptr);
  device_->SetVertexFormat(platform::kScreenVertexFormat);
  device_->SetIndices(indexBuffer_.get(), 0);
  device_->SetStreamSource(vertexBuffer_.get(), kScreenVertexSize);
  device_->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, static_cast<uint32_t>(firstUndrawnVertex_),
                                static_cast<uint32_t>(vertexPosition_ - firstUndrawnVertex_),
                                static_cast<uint32_t>(firstUndrawnIndex_),
                                static_cast<uint32_t>((indexPosition_ - firstUndrawnIndex_) / 3));
  firstUndrawnVertex_ = vertexPosition_;
  firstUndrawnIndex_ = indexPosition_;
}
