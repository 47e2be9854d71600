// libFuzzer target: the sky's skydome.shd and the sun's Sun.ini on arbitrary bytes (the
// same input for both), with a real layer mesh beside them.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/world/sky.h"
#include "game/world/sun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("sky-shd");
  static const quellor::fuzz::QuietLog log;
  const char mesh[] =
      "[ObjectBegin]\nName= dome\nCentralPoint= 0 0 0\nVerts= 3\n0 0 0\n0 1 0\n1 0 0\nFaces= 1\n"
      "3 0 1 2 sky 0 0 0 1 1 0\n";
  // The mesh is written once because each input replaces only skydome.shd and Sun.ini; the size
  // less one leaves out the string's closing zero byte.
  quellor::fuzz::WriteInputFile("SKY/a.sco", reinterpret_cast<const uint8_t*>(mesh), sizeof mesh - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("SKY/skydome.shd", data, size)) return 0;
  if (!quellor::fuzz::WriteInputFile("Sun.ini", data, size)) return 0;
  Sky sky;
  sky.Load("SKY");
  // The count is checked before the loop, since it bounds the indexing of layers.
  if (sky.layerCount < 0 || sky.layerCount > kSkyMaxLayers) __builtin_trap();
  for (int i = 0; i < sky.layerCount; ++i) {
    const SkyLayer& layer = sky.layers[static_cast<size_t>(i)];
    // A counted layer must hold a mesh and a blend from Opaque to Alpha, whatever the file's bytes
    // said.
    if (!layer.mesh || layer.blend < SkyBlend::Opaque || layer.blend > SkyBlend::Alpha) __builtin_trap();
  }
  sky.Destroy();
  if (sky.loaded || sky.layerCount != 0) __builtin_trap();

  Sun sun;
  sun.Load("Sun.ini");
  // Even a malformed Sun.ini must leave the sun loaded, its direction of length 1 to within 0.001.
  if (!sun.loaded || std::fabs(sun.direction.Length() - 1.0f) > 1e-3f) __builtin_trap();
  sun.Release();
  return 0;
}
