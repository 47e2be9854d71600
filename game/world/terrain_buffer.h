#pragma once
// TerrainBuffer: the terrain mesh of the last rebuild, position-only vertices (x, y, z
// floats in world units, 12 bytes each) and 16-bit indices of a triangle list. The mesh
// is written into memory here and sent to one dynamic vertex buffer and one dynamic index
// buffer of the render device, each locked once with the discard flag per rebuild. With
// no render device (headless tools) the mesh stays in memory only.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {
class GpuIndexBuffer;
class GpuVertexBuffer;
}  // namespace platform

// A vertex of a square in tree units.
struct TerrainTreeVertex {
  int x = 0;
  int y = 0;
  int z = 0;
};

class TerrainBuffer {
public:
  static constexpr uint32_t kDefaultCapacity = 90000;
  static constexpr uint32_t kVertexSize = 12;
  // The most vertices one square writes.
  static constexpr uint32_t kSquareVertices = 9;
  // 16-bit indices reach no vertex past this one.
  static constexpr uint32_t kIndexableVertices = 65536;

  // Room for `capacity` vertices and as many indices, taken at the first mesh (a terrain
  // that never loads never needs it).
  explicit TerrainBuffer(uint32_t capacity = kDefaultCapacity);
  ~TerrainBuffer();
  TerrainBuffer(const TerrainBuffer&) = delete;
  TerrainBuffer& operator=(const TerrainBuffer&) = delete;

  // Makes the device buffers when a render device exists and logs the vertex size.
  void Create();
  // Starts a new mesh (both counts 0); positions are scaled by worldPerTree in x and z.
  void Begin(float worldPerTree);
  // Ends the mesh and sends it to the device buffers.
  void End();

  // Appends the triangles of one square: `indices` (n entries) name its nine vertices.
  // Only the vertices used are written, numbered in order of first use. A square that
  // does not fit (index count + n at or past the index capacity, or vertex count + 9 at
  // or past the vertex capacity or the reach of 16-bit indices) is left out.
  void EmitTriangles(const std::array<TerrainTreeVertex, kSquareVertices>& vertices,
                     std::span<const uint8_t> indices);

  uint32_t VertexCount() const { return vertexCount_; }
  uint32_t IndexCount() const { return indexCount_; }
  uint32_t VertexCapacity() const { return capacity_; }
  uint32_t IndexCapacity() const { return capacity_; }
  // The mesh written: three floats per vertex, then the indices.
  std::span<const float> Positions() const { return {positions_.data(), vertexCount_ * 3}; }
  std::span<const uint16_t> Indices() const { return {indices_.data(), indexCount_}; }

  // The device buffers; null without a render device.
  const platform::GpuVertexBuffer* DeviceVertices() const { return deviceVertices_.get(); }
  const platform::GpuIndexBuffer* DeviceIndices() const { return deviceIndices_.get(); }

private:
  // Allocates the memory mesh the first time one is written.
  void Reserve();

  uint32_t capacity_;
  uint32_t vertexCount_ = 0;
  uint32_t indexCount_ = 0;
  float worldPerTree_ = 0.0f;
  std::vector<float> positions_;
  std::vector<uint16_t> indices_;
  std::unique_ptr<platform::GpuVertexBuffer> deviceVertices_;
  std::unique_ptr<platform::GpuIndexBuffer> deviceIndices_;
};
