// The device side of a mesh: its vertex and index buffers, the lighting-map texture it
// holds, and the binding of real material libraries.
#include <cstring>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

using platform::GpuIndexFormat;
using platform::GpuLock;
using platform::GpuUsage;

t4kMeshObject::~t4kMeshObject() { ReleaseLightingMap(); }

void t4kMeshObject::ReleaseLightingMap() {
  // Without a renderer there is no cache to return the texture to, so the pointer is just
  // forgotten. Clearing it afterwards makes a second call, such as the destructor's after Clear,
  // do nothing.
  if (lightingMap != nullptr && g_renderer != nullptr) g_renderer->ReleaseTexture(lightingMap);
  lightingMap = nullptr;
}

void t4kMeshObject::AssignMaterials(const t4kMaterial* library, int count) {
  // An absent or empty library leaves the present assignment and buffers untouched.
  if (library == nullptr || count <= 0) return;
  std::vector<MeshMaterialInfo> entries(static_cast<size_t>(count));
  for (size_t i = 0; i < entries.size(); ++i) {
    const t4kMaterial& material = library[i];
    // The entry keeps the address of the library element itself, not of a copy.
    entries[i] = {material.name, material.flags, material.Opacity(), &material};
  }
  AssignMaterials(entries);
}

int t4kMeshObject::BuildBuffers() {
  if (faceCount == 0 || vertexCount == 0) return 0;
  BuildGroups();
  if (DrawingRenderer() == nullptr) return 0;
  return FillDeviceBuffers();
}

int t4kMeshObject::FillDeviceBuffers() {
  platform::GpuDevice& device = *g_renderer->device;
  const uint32_t cornerCount = 3 * static_cast<uint32_t>(faceCount);
  const uint32_t vertexBytes = cornerCount * kWorldVertexSize;
  const uint32_t indexBytes = cornerCount * sizeof(uint16_t);
  const uint32_t usage = GpuUsage::WriteOnly | (dynamicBuffers ? GpuUsage::Dynamic : 0u);
  // Every byte is written again: the old contents need not be kept or read back.
  const uint32_t lockFlags = GpuLock::Discard;

  // Buffers are reused while the triangle count stays; one of another size is remade.
  if (vertexBuffer && (vertexBuffer->Size() != vertexBytes || vertexBuffer->Usage() != usage)) vertexBuffer.reset();
  if (indexBuffer && (indexBuffer->Size() != indexBytes || indexBuffer->Usage() != usage)) indexBuffer.reset();
  if (!vertexBuffer) vertexBuffer = device.CreateVertexBuffer(vertexBytes, usage, platform::kWorldVertexFormat);
  if (!indexBuffer) indexBuffer = device.CreateIndexBuffer(indexBytes, usage, GpuIndexFormat::Index16);
  if (!vertexBuffer || !indexBuffer) return kMeshBufferFailed;

  std::vector<uint16_t> indices(cornerCount);
  WriteIndices(indices);
  uint8_t* indexBits = indexBuffer->Lock(0, 0, lockFlags);
  if (indexBits == nullptr) return kMeshBufferFailed;
  std::memcpy(indexBits, indices.data(), indexBytes);
  indexBuffer->Unlock();

  std::vector<WorldVertex> vertices(cornerCount);
  WriteVertices(vertices);
  uint8_t* vertexBits = vertexBuffer->Lock(0, 0, lockFlags);
  if (vertexBits == nullptr) return kMeshBufferFailed;
  std::memcpy(vertexBits, vertices.data(), vertexBytes);
  vertexBuffer->Unlock();
  return 0;
}
