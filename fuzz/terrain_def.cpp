// libFuzzer target: a terrain folder built from arbitrary bytes, loaded headless (no
// render device: heights and tree only), then refined, emitted and queried. Input that
// starts with "BM" becomes the height bitmap beside a fixed terrain.def and a matching
// colour bitmap; any other input is terrain.def itself, beside small valid bitmaps it
// may or may not name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image_loader.h"
#include "fuzz/fuzz_support.h"
#include "game/world/terrain.h"

namespace {

using quellor::fuzz::WriteInputFile;

// Writes a text file of the working folder.
void WriteText(const char* path, const std::string& text) {
  WriteInputFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A 24-bit bitmap of side × side pixels whose n-th pixel byte is n × 37.
std::vector<uint8_t> Bitmap(int side) {
  const int rowBytes = (side * 3 + 3) / 4 * 4;
  std::vector<uint8_t> bytes(54 + static_cast<size_t>(rowBytes * side), 0);
  const auto put = [&bytes](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(10, 54);
  put(14, 40);
  put(18, static_cast<uint32_t>(side));
  put(22, static_cast<uint32_t>(side));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side * 3; ++x)
      bytes[54 + static_cast<size_t>(y * rowBytes + x)] = static_cast<uint8_t>((y * side * 3 + x) * 37);
  return bytes;
}

// Side of the bitmap in memory, as the loader reads it (0 when it reads none).
int BitmapSide(const uint8_t* data, size_t size) {
  ImageLoader image;
  return image.LoadBytes({data, size}, "input") ? image.width : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("terrain");
  static const quellor::fuzz::QuietLog log;
  for (const int side : {4, 8, 16}) {
    const std::vector<uint8_t> bitmap = Bitmap(side);
    WriteInputFile("TERRAIN/h" + std::to_string(side) + ".bmp", bitmap.data(), bitmap.size());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    WriteInputFile("TERRAIN/input.bmp", data, size);
    // The colour bitmap matches the input's size when it is one of the prepared ones.
    const int side = BitmapSide(data, size);
    const std::string colour = side == 4 || side == 8 || side == 16 ? "h" + std::to_string(side) + ".bmp" : "h8.bmp";
    WriteText("TERRAIN/terrain.def", "input.bmp 100 3\n" + colour + "\nh4.bmp 2\n");
  } else {
    WriteInputFile("TERRAIN/terrain.def", data, size);
  }

  Terrain terrain;
  terrain.Load("TERRAIN");
  terrain.SetCellSize(50.0f);
  const float worldSize = terrain.WorldSize();
  const Vector3 probes[] = {{0, 0, 0}, {worldSize / 3, 0, worldSize / 2}, {-1e9f, 0, 1e9f}, {worldSize, 0, worldSize}, {NAN, 0, 5}};
  for (const Vector3& probe : probes) {
    const float height = terrain.HeightAt(probe);
    if (terrain.loaded && !(height >= 0.0f && height <= 65535.0f)) __builtin_trap();
    (void)terrain.ColorAt(probe);
    int column = -1, row = -1;
    terrain.NearestSample(probe, &column, &row);
    if (column < 0 || row < 0 || (terrain.loaded && (column >= terrain.heightMap.width || row >= terrain.heightMap.height)))
      __builtin_trap();
  }
  for (const Vector3& camera : {Vector3{10, 20, 30}, Vector3{worldSize / 2, 100, worldSize / 2}}) {
    terrain.Draw(CameraView(camera), true);
    terrain.rebuildPending = true;
  }
  const auto indices = terrain.buffer.Indices();
  for (const uint16_t index : indices)
    if (index >= terrain.buffer.VertexCount()) __builtin_trap();
  return 0;
}
