#pragma once
// ScreenBatch: screen vertices and 16-bit indices queued in one pair of dynamic buffers.
// Reservations append with no-overwrite locks; only a full buffer draws what it holds and
// starts over with a discard lock, so drawing never waits for earlier draws.

#include <cstdint>
#include <memory>

#include "engine/platform/gpu_device.h"
#include "engine/render/vertices.h"

class ScreenBatch {
public:
  static constexpr int kCapacity = 6000;

  // Writable room handed out by Reserve; all null when the request cannot be served.
  struct Reservation {
    ScreenVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint16_t baseIndex = 0;  // index of the first reserved vertex
  };

  // Makes the two buffers on the device; false when either cannot be made.
  bool Create(platform::GpuDevice& device);
  // Frees the buffers; the batch then draws nothing.
  void Release();

  // Room for vertexCount vertices and indexCount indices; draws and starts over first
  // when they would not fit. A request of more than kCapacity − 2 of either, or of none,
  // gets no room.
  Reservation Reserve(int vertexCount, int indexCount);
  // Ends the writing of the last reservation.
  void Commit();
  // Draws what was queued since the last draw as one indexed triangle list.
  void Draw();

  // Vertices queued and not yet drawn.
  int PendingVertices() const { return vertexPosition_ - firstUndrawnVertex_; }

private:
  platform::GpuDevice* device_ = nullptr;
  std::unique_ptr<platform::GpuVertexBuffer> vertexBuffer_;
  std::unique_ptr<platform::GpuIndexBuffer> indexBuffer_;
  int vertexPosition_ = 0;
  int indexPosition_ = 0;
  int firstUndrawnVertex_ = 0;
  int firstUndrawnIndex_ = 0;
};
