#include "engine/app/window_icon.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/app/shell.h"
#include "engine/platform/mouse_source.h"

namespace {

// The pixel at (x, y).
uint32_t At(const WindowIconPixels& pixels, int x, int y) {
  return pixels[static_cast<size_t>(y * kWindowIconSize + x)];
}

TEST(WindowIconTest, IsAnOpaqueEmblemOnATransparentSquare) {
  const WindowIconPixels icon = MakeWindowIcon();
  const int last = kWindowIconSize - 1;
  for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) EXPECT_EQ(At(icon, x, y) >> 24, 0u);
  std::set<uint32_t> colours;
  for (const uint32_t pixel : icon) {
    const uint32_t alpha = pixel >> 24;
    EXPECT_TRUE(alpha == 0 || alpha == 0xFF) << std::hex << pixel;
    if (alpha == 0xFF) colours.insert(pixel);
  }
  // The disc, its rim, the pole and the two colours of the flag.
  EXPECT_GE(colours.size(), 5u);
  // The middle of each edge lies on the disc's rim, so the emblem fills the square.
  EXPECT_EQ(At(icon, kWindowIconSize / 2, 0) >> 24, 0xFFu);
  EXPECT_EQ(At(icon, 0, kWindowIconSize / 2) >> 24, 0xFFu);
}

TEST(WindowIconTest, TheWindowAcceptsIt) {
  ASSERT_EQ(CreateMainWindow(), 1);
  const WindowIconPixels icon = MakeWindowIcon();
  EXPECT_TRUE(MainWindow->SetIcon(icon, kWindowIconSize, kWindowIconSize));
  DestroyMainWindow();
  platform::SystemCursor().Show(true);
}

}  // namespace
