#include "engine/platform/gpu_buffer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/gpu_device.h"

namespace platform {

namespace {

GLenum TargetOf(bool indices) { return indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER; }

// The storage a discard of bytes up to `end` leaves a dynamic buffer of `size` bytes.
uint32_t StorageAfterDiscard(uint32_t end, uint32_t size) {
  constexpr uint64_t kPage = 4096;
  const uint64_t rounded = (uint64_t{end} + kPage - 1) / kPage * kPage;
  return static_cast<uint32_t>(std::min<uint64_t>(size, std::max<uint64_t>(rounded, GpuBuffer::kDiscardStorageMin)));
}

}  // namespace

GpuBuffer::GpuBuffer(GpuDevice& device, uint32_t size, uint32_t usage, bool indices, uint32_t name)
    : GpuResource(device),
      bytes_((usage & GpuUsage::Dynamic) != 0 ? 0 : size, 0),
      size_(size),
      usage_(usage),
      indices_(indices),
      name_(name),
      storageSize_(size) {}

GpuBuffer::~GpuBuffer() {
  if (device_ == nullptr) return;
  // Must come before the delete: OpenGL may give the same name to a later buffer, which the cache
  // would take for this one.
  device_->ForgetBuffer(this);
  if (name_ != 0) glDeleteBuffers(1, &name_);
}

uint8_t* GpuBuffer::Lock(uint32_t offset, uint32_t size, uint32_t lockFlags) {
  if (locked_) return nullptr;
  if (offset == 0 && size == 0) size = Size();
  if (offset > Size() || size > Size() - offset || size == 0) return nullptr;
  if ((lockFlags & (GpuLock::NoOverwrite | GpuLock::ReadOnly)) == 0) SendPending();
  if (released_) {
    released_ = false;
    bytes_.assign(size_, 0);
    // After a discard nothing of the old bytes is defined: there is nothing to read back.
    const bool discard = (lockFlags & GpuLock::Discard) != 0;
    if (!discard) ++readBacks_;
    if (!discard && device_ != nullptr && name_ != 0) {
      device_->BindBufferForUpload(indices_, name_);
      glGetBufferSubData(TargetOf(indices_), 0, static_cast<GLsizeiptr>(storageSize_), bytes_.data());
    }
  }
  // A dynamic buffer holds what has been written, from its start: the rest is zeros.
  if (bytes_.size() < offset + size) bytes_.resize(offset + size, 0);
  locked_ = true;
  lockOffset_ = offset;
  lockSize_ = size;
  lockFlags_ = lockFlags;
  return bytes_.data() + offset;
}

void GpuBuffer::Unlock() {
  if (!locked_) return;
  locked_ = false;
  if ((lockFlags_ & GpuLock::ReadOnly) != 0 || device_ == nullptr || name_ == 0) return;
  if ((lockFlags_ & (GpuLock::NoOverwrite | GpuLock::Discard)) == GpuLock::NoOverwrite) {
    if (!HasPendingWrites()) {
      pendingBegin_ = lockOffset_;
      pendingEnd_ = lockOffset_ + lockSize_;
    } else {
      pendingBegin_ = std::min(pendingBegin_, lockOffset_);
      pendingEnd_ = std::max(pendingEnd_, lockOffset_ + lockSize_);
    }
    return;
  }
  const GLenum target = TargetOf(indices_);
  const uint32_t lockEnd = lockOffset_ + lockSize_;
  const bool whole = lockOffset_ == 0 && lockSize_ == Size();
  if ((lockFlags_ & GpuLock::Discard) != 0 && (usage_ & GpuUsage::Dynamic) != 0) {
    // New storage: draws already issued keep the old one, so nothing waits for them.
    // What lies outside the locked range is undefined after a discard, as it always was.
    // A static buffer keeps its storage (written once, or again while loading).
    storageSize_ = StorageAfterDiscard(lockEnd, size_);
    device_->BindBufferForUpload(indices_, name_);
    glBufferData(target, static_cast<GLsizeiptr>(storageSize_), nullptr, GL_STREAM_DRAW);
    openGlHoldsAll_ = false;
  } else if (Cover(lockEnd)) {
    ReleaseMemoryAfterWrite();
    return;
  }
  device_->BindBufferForUpload(indices_, name_);
  glBufferSubData(target, lockOffset_, lockSize_, bytes_.data() + lockOffset_);
  ++device_->counters_.bufferUploads;
  if (whole) openGlHoldsAll_ = true;
  ReleaseMemoryAfterWrite();
}

bool GpuBuffer::Cover(uint32_t end) const {
  if (end <= storageSize_ || device_ == nullptr || name_ == 0 || released_) return false;
  // Doubling keeps a run of appends past the storage to a few uploads.
  storageSize_ = static_cast<uint32_t>(std::min<uint64_t>(size_, std::max<uint64_t>(end, 2 * uint64_t{storageSize_})));
  const GLenum target = TargetOf(indices_);
  device_->BindBufferForUpload(indices_, name_);
  const auto held = static_cast<uint32_t>(std::min<size_t>(bytes_.size(), storageSize_));
  if (held == storageSize_) {
    glBufferData(target, static_cast<GLsizeiptr>(storageSize_), bytes_.data(), GL_STREAM_DRAW);
  } else {
    // Past what was written the buffer reads as zeros, in OpenGL as in memory.
    std::vector<uint8_t> whole(storageSize_, 0);
    std::copy_n(bytes_.begin(), held, whole.begin());
    glBufferData(target, static_cast<GLsizeiptr>(storageSize_), whole.data(), GL_STREAM_DRAW);
  }
  ++device_->counters_.bufferUploads;
  pendingBegin_ = pendingEnd_ = 0;  // sent with the rest
  return true;
}

void GpuBuffer::SendPending() const {
  if (!HasPendingWrites()) return;
  const uint32_t offset = pendingBegin_;
  const uint32_t size = pendingEnd_ - pendingBegin_;
  if (Cover(pendingEnd_)) return;
  pendingBegin_ = pendingEnd_ = 0;
  if (device_ == nullptr || name_ == 0) return;
  const GLenum target = TargetOf(indices_);
  device_->BindBufferForUpload(indices_, name_);
  // The range is one no earlier draw reads, so the write need not wait for them; a plain
  // sub-data upload would wait for the renderer to finish every draw that uses the buffer.
  void* mapped = nullptr;
  if (device_->UnsynchronizedMaps()) {
    mapped = glMapBufferRange(target, offset, size,
                              GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  }
  if (mapped != nullptr) {
    std::memcpy(mapped, bytes_.data() + offset, size);
    glUnmapBuffer(target);
  } else {
    glBufferSubData(target, offset, size, bytes_.data() + offset);
  }
  ++device_->counters_.bufferUploads;
}

void GpuBuffer::ReleaseMemory() {
  if (indices_ || locked_ || (usage_ & GpuUsage::Dynamic) != 0 || name_ == 0 || HasPendingWrites()) return;
  std::vector<uint8_t>().swap(bytes_);
  released_ = true;
}

void GpuBuffer::ReleaseMemoryAfterWrite() {
  if (!openGlHoldsAll_ || readBacks_ >= kReadBacksBeforeKeeping) return;
  if ((usage_ & GpuUsage::Dynamic) == 0) {
    ReleaseMemory();
    return;
  }
  // A dynamic vertex buffer written whole by one lock (a grass cell's blades) is drawn
  // as it is until the next such write, which has nothing to read back either.
  if (!indices_ && !locked_ && name_ != 0 && storageSize_ == size_ && !HasPendingWrites()) {
    std::vector<uint8_t>().swap(bytes_);
    released_ = true;
  }
}

GpuVertexProgram::GpuVertexProgram(GpuDevice& device, uint32_t program, uint32_t inputFormat)
    : GpuResource(device), program_(program), inputFormat_(inputFormat) {}

GpuVertexProgram::~GpuVertexProgram() {
  if (device_ == nullptr) return;
  device_->ForgetProgram(this);
  if (program_ != 0) glDeleteProgram(program_);
}

}  // namespace platform
