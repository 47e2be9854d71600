/*
 * Turns text into greyscale coverage masks and reshapes those masks for soft or outlined effects.
 * TypeFace draws letters through the platform rasteriser and merges them into one Mask; Blurred
 * and Grown then work on any Mask. Both return a mask of the input's size, so Padded has to come
 * first where the spread must not be cut off at the edges.
 */
#include "tools/datagen/type_setter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/platform/font_rasteriser.h"

namespace datagen {

// Negative sizes become zero, giving an empty mask. The members are declared in the order width,
// height, values, so the clamped sizes are ready when the buffer is sized.
Mask::Mask(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      values_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0.0f) {}

float Mask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
  return values_[static_cast<size_t>(y) * width_ + x];
}

// Writes outside the mask are dropped, which lets Render and Padded store pixels without bounds
// checks of their own.
void Mask::Set(int x, int y, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  values_[static_cast<size_t>(y) * width_ + x] = std::clamp(coverage, 0.0f, 1.0f);
}

void Mask::Raise(int x, int y, float coverage) { Set(x, y, std::max(At(x, y), coverage)); }

Mask Padded(const Mask& mask, int border) {
  Mask out(mask.Width() + 2 * border, mask.Height() + 2 * border);
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) out.Set(x + border, y + border, mask.At(x, y));
  return out;
}

namespace {

// One box blur along rows (horizontal) or columns, edges reading as blank.
Mask BoxBlur(const Mask& mask, int radius, bool horizontal) {
  Mask out(mask.Width(), mask.Height());
  const int length = horizontal ? mask.Width() : mask.Height();
  const int lines = horizontal ? mask.Height() : mask.Width();
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) { return horizontal ? mask.At(i, line) : mask.At(line, i); };
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < length; ++i) {
      if (horizontal) out.Set(i, line, sum * scale);
      else out.Set(line, i, sum * scale);
      // Slides the window one pixel on instead of summing it afresh, so the cost per pixel doesn't
      // grow with the radius.
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
  return out;
}

}  // namespace

Mask Blurred(const Mask& mask, int radius) {
  if (radius < 1) return mask;
  Mask out = mask;
  // Each pass can carry ink a further radius outwards, so a radius of 4 needs a border of 12 to
  // keep it all.
  for (int pass = 0; pass < 3; ++pass) out = BoxBlur(BoxBlur(out, radius, true), radius, false);
  return out;
}

Mask Grown(const Mask& mask, float radius) {
  Mask out(mask.Width(), mask.Height());
  const int reach = static_cast<int>(std::ceil(radius)) + 1;
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      float best = mask.At(x, y);
      for (int dy = -reach; dy <= reach && best < 1.0f; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          // With radius 2, pixels up to 1.5 away count fully, one at distance 2 counts half and
          // one at 2.5 or more not at all.
          const float weight = std::clamp(radius + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
          best = std::max(best, mask.At(x + dx, y + dy) * weight);
        }
      out.Set(x, y, best);
    }
  return out;
}

TypeFace::TypeFace(std::string_view face, int emPixels, bool bold)
    : rasteriser_(platform::FontRasteriser::Open(face, -emPixels, bold, false)), emPixels_(emPixels) {
  if (!rasteriser_) throw std::runtime_error("no installed font for the face " + std::string(face));
}

// Defined here, where FontRasteriser is a complete type, because the header only declares it and
// unique_ptr must be able to delete it.
TypeFace::~TypeFace() = default;

int TypeFace::LineHeight() const { return rasteriser_->LineHeight(); }

int TypeFace::Width(std::string_view text, int tracking) const {
  int width = 0;
  for (const char c : text) width += rasteriser_->Measure(c).cx + tracking;
  // Tracking goes between letters only, so the one added after the last is taken off.
  return text.empty() ? 0 : width - tracking;
}

Mask TypeFace::Render(std::string_view text, int tracking) const {
  const int height = LineHeight();
  Mask mask(std::max(Width(text, tracking), 1), height);
  // Each letter is drawn into a cell of its own, with room for ink reaching past its
  // advance, and the brighter coverage wins where neighbours overlap.
  const int margin = emPixels_ / 2 + 2;
  int pen = 0;
  for (const char c : text) {
    const int advance = rasteriser_->Measure(c).cx;
    const int cellWidth = advance + 2 * margin;
    std::vector<uint32_t> cell(static_cast<size_t>(cellWidth) * static_cast<size_t>(height), 0u);
    rasteriser_->Draw(c, margin, 0, platform::PixelTarget{cell.data(), cellWidth, height, cellWidth});
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < cellWidth; ++x) {
        const uint32_t grey = cell[static_cast<size_t>(y) * cellWidth + x] & 0xFFu;
        // Taking off the margin puts the letter's origin back at the pen; ink left of the first
        // letter or past the mask's end is dropped.
        if (grey != 0) mask.Raise(pen + x - margin, y, static_cast<float>(grey) / 255.0f);
      }
    pen += advance + tracking;
  }
  return mask;
}

}  // namespace datagen
