#pragma once
// The base of everything the GPU device makes (textures, buffers, depth surfaces, vertex
// programs). The device keeps a list of its live resources: a resource that dies first
// tells the device to drop every binding to it; a device that dies first tells each
// resource that its OpenGL objects are gone, so destroying it later is harmless.

namespace platform {

class GpuDevice;

// Textures and static vertex buffers give up their memory copy once OpenGL holds it and
// read it back at the next lock; one read back this many times keeps its copy.
inline constexpr int kReadBacksBeforeKeeping = 4;

class GpuResource {
public:
  GpuResource(const GpuResource&) = delete;
  GpuResource& operator=(const GpuResource&) = delete;
  virtual ~GpuResource();

  // True while the device that made the resource still exists.
  bool HasDevice() const { return device_ != nullptr; }

protected:
  explicit GpuResource(GpuDevice& device);

  // Called by a device being destroyed: forget the OpenGL names, they are deleted with it.
  virtual void OnDeviceLost() = 0;

  GpuDevice* device_;

private:
  friend class GpuDevice;
};

}  // namespace platform
