#pragma once
// Vertex and index buffers of the GPU device. Each keeps its bytes in memory, so a lock
// hands out a plain pointer; unlocking sends the locked range to OpenGL. A lock with the
// discard flag lets OpenGL drop the old storage (nothing drawn earlier waits for it); a
// no-overwrite lock promises not to touch what earlier draws use: its range is held back
// and sent, with the others written since, when a draw next reads the buffer, without
// waiting for the draws already issued.
//
// A dynamic buffer's OpenGL storage after a discard covers what that lock wrote (at least
// kDiscardStorageMin bytes, at most the buffer): the batches discard a megabyte to write a
// few kilobytes, and every discard is new storage while the old one waits for the draws
// that read it. Writes and draws past the storage grow it from the bytes in memory first.
//
// A static vertex buffer gives up its bytes in memory as soon as OpenGL holds all of them
// (a writing lock of the whole buffer has been sent): the next lock reads them back. So
// does a dynamic vertex buffer written whole by one lock; the batches, which write part
// of theirs at a time, keep their bytes. One
// read back again and again keeps its bytes from then on, so a buffer the game keeps
// locking does not wait for OpenGL at every lock.

#include <cstdint>
#include <vector>

#include "engine/platform/gpu_resource.h"
#include "engine/platform/gpu_states.h"

namespace platform {

class GpuBuffer : public GpuResource {
public:
  ~GpuBuffer() override;

  // Size in bytes, and the usage flags it was made with (GpuUsage).
  uint32_t Size() const { return size_; }
  uint32_t Usage() const { return usage_; }

  // Locks `size` bytes from `offset`; offset 0 and size 0 lock the whole buffer. Null when
  // the range lies outside the buffer or the buffer is already locked.
  uint8_t* Lock(uint32_t offset, uint32_t size, uint32_t lockFlags = 0);
  // Unlocks it and sends the locked range to OpenGL (nothing after a read-only lock).
  void Unlock();
  bool IsLocked() const { return locked_; }
  // True while the buffer holds its bytes in memory (see ReleaseMemory).
  bool HoldsMemory() const { return !released_; }
  // Bytes held in memory: the whole buffer, or for a dynamic one what has been written
  // from its start (0 once given up).
  size_t HeldBytes() const { return bytes_.size(); }
  // True while no-overwrite writes wait to be sent.
  bool HasPendingWrites() const { return pendingEnd_ > pendingBegin_; }
  // Bytes of OpenGL storage the buffer has now (see above).
  uint32_t StorageSize() const { return storageSize_; }

  // The least storage a discard leaves a dynamic buffer.
  static constexpr uint32_t kDiscardStorageMin = 64 * 1024;

protected:
  GpuBuffer(GpuDevice& device, uint32_t size, uint32_t usage, bool indices, uint32_t name);

private:
  friend class GpuDevice;
  void OnDeviceLost() override {
    name_ = 0;
    pendingBegin_ = pendingEnd_ = 0;
  }
  // Sends the held-back no-overwrite writes (the device calls it before a draw reads the
  // buffer, and a lock of another kind before it writes).
  void SendPending() const;
  // Makes OpenGL's storage reach `end` bytes, sent from the bytes in memory; true when it
  // grew (everything the buffer holds has then been sent).
  bool Cover(uint32_t end) const;
  // A static vertex buffer gives up its bytes in memory (OpenGL keeps them); the next lock
  // reads them back. Index buffers keep theirs: draws read the indices to bound them.
  void ReleaseMemory();
  // After a writing unlock that left OpenGL holding every byte: gives up the bytes while
  // the buffer has been read back fewer than kReadBacksBeforeKeeping times (a dynamic
  // vertex buffer too, when OpenGL's storage is the whole buffer).
  void ReleaseMemoryAfterWrite();

  std::vector<uint8_t> bytes_;  // a dynamic buffer's grows with its locks, from empty
  bool released_ = false;       // the bytes are given up: OpenGL holds every one
  uint32_t size_;
  uint32_t usage_;
  bool indices_;
  uint32_t name_;
  bool locked_ = false;
  uint32_t lockOffset_ = 0;
  uint32_t lockSize_ = 0;
  uint32_t lockFlags_ = 0;
  bool openGlHoldsAll_ = false;  // every byte has been sent since the last partial discard
  int readBacks_ = 0;            // locks that had to read the bytes back from OpenGL
  // The range written by no-overwrite locks and not yet sent.
  mutable uint32_t pendingBegin_ = 0;
  mutable uint32_t pendingEnd_ = 0;
  mutable uint32_t storageSize_;  // bytes of OpenGL storage: size_ until a discard shrinks it
};

class GpuVertexBuffer : public GpuBuffer {
public:
  // The flexible vertex format the buffer was declared with (0 when none).
  uint32_t Format() const { return format_; }

private:
  friend class GpuDevice;
  GpuVertexBuffer(GpuDevice& device, uint32_t size, uint32_t usage, uint32_t format, uint32_t name)
      : GpuBuffer(device, size, usage, false, name), format_(format) {}
  uint32_t format_;
};

class GpuIndexBuffer : public GpuBuffer {
public:
  GpuIndexFormat Format() const { return format_; }
  // Bytes per index: 2 or 4.
  uint32_t IndexSize() const { return format_ == GpuIndexFormat::Index32 ? 4u : 2u; }
  // Indices the buffer holds.
  uint32_t IndexCapacity() const { return Size() / IndexSize(); }

private:
  friend class GpuDevice;
  GpuIndexBuffer(GpuDevice& device, uint32_t size, uint32_t usage, GpuIndexFormat format, uint32_t name)
      : GpuBuffer(device, size, usage, true, name), format_(format) {}
  GpuIndexFormat format_;
};

}  // namespace platform
