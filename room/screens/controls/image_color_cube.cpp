/*
 * Sorts the pixels of one grid block into a cube of colour cells, picks the cells that no
 * neighbour outnumbers and weighs their pixels as dark or bright. A request first stores the
 * clamped grid position in members, which findLocalMaxima reads to find the block. It also clears
 * cells_ and rebuilds maxima_, so each request replaces what localMaxima() shows. The shares come
 * from the maxima alone, not from all pixels of the block.
 */
#include "room/screens/controls/image_color_cube.h"

#include <algorithm>

namespace {

constexpr int kAxis = JMRoomImageColorCube::kCellsPerAxis;
constexpr size_t kCellCount = static_cast<size_t>(kAxis) * kAxis * kAxis;
// A maximum whose luma lies below this counts as dark.
constexpr double kDarkLumaLimit = 134;

// Maps 0..1 to 0..29, rounding down: byte 134 gives 134 / 255 * 29 = 15.2, so cell 15. Only byte
// 255 reaches cell 29, which keeps 1.0 inside the cube without a clamp.
int cellIndexOf(double value) { return static_cast<int>(value * (kAxis - 1)); }

}  // namespace

JMRoomImageColorCube::JMRoomImageColorCube() : cells_(kCellCount) {}

std::optional<std::array<double, 2>> JMRoomImageColorCube::extractColorBrightnessRatioFromImage(
    const appkit::Image& image, uint64_t widthBlockIndex, uint64_t heightBlockIndex, uint64_t totalWidthBlock,
    uint64_t totalHeightBlock) {
  // The totals are raised to 1 first, because the index limits below subtract 1 from them and
  // findLocalMaxima divides by them; with 0 the unsigned subtraction would wrap.
  totalWidthBlock_ = std::max<uint64_t>(totalWidthBlock, 1);
  totalHeightBlock_ = std::max<uint64_t>(totalHeightBlock, 1);
  widthBlockIndex_ = std::min(widthBlockIndex, totalWidthBlock_ - 1);
  heightBlockIndex_ = std::min(heightBlockIndex, totalHeightBlock_ - 1);
  findLocalMaxima(image);
  double dark = 0;
  double bright = 0;
  for (const auto& m : maxima_) {
    (m.luma < kDarkLumaLimit ? dark : bright) += static_cast<double>(m.hitCount);
  }
  // With no maxima the divisions below would be 0 / 0 and give NaN shares.
  if (dark == 0 && bright == 0) return std::nullopt;
  return std::array<double, 2>{dark / (dark + bright), bright / (dark + bright)};
}

void JMRoomImageColorCube::findLocalMaxima(const appkit::Image& image) {
  std::fill(cells_.begin(), cells_.end(), CCCubeCell{});
  maxima_.clear();
  const appkit::Bitmap bitmap = image.bitmap();
  // Whole-number division leaves a remainder out: 100 pixel columns over 3 blocks give 33 each, so
  // column 99 belongs to no block.
  const uint64_t blockWidth = static_cast<uint64_t>(bitmap.width) / totalWidthBlock_;
  const uint64_t blockHeight = static_cast<uint64_t>(bitmap.height) / totalHeightBlock_;
  const uint64_t x0 = widthBlockIndex_ * blockWidth;
  const uint64_t y0 = heightBlockIndex_ * blockHeight;
  // The bitmap's pixels are premultiplied, so a transparent pixel reads as black, as it does once
  // drawn into a premultiplied buffer.
  for (uint64_t y = y0; y < y0 + blockHeight; ++y) {
    const uint8_t* row = bitmap.rgba.data() + (y * static_cast<uint64_t>(bitmap.width) + x0) * 4;
    for (uint64_t x = 0; x < blockWidth; ++x) {
      const uint8_t r = row[x * 4];
      const uint8_t g = row[x * 4 + 1];
      const uint8_t b = row[x * 4 + 2];
      auto& cell = cells_[static_cast<size_t>(cellIndexOf(r / 255.0) + kAxis * cellIndexOf(g / 255.0) +
                                              kAxis * kAxis * cellIndexOf(b / 255.0))];
      ++cell.hitCount;
      cell.redAcc += r;
      cell.greenAcc += g;
      cell.blueAcc += b;
    }
  }
  // The neighbours in the order (red, green, blue) offsets 0, 1, -1, nested red outermost.
  static constexpr int kOffsets[3] = {0, 1, -1};
  for (int r = 0; r < kAxis; ++r) {
    for (int g = 0; g < kAxis; ++g) {
      for (int b = 0; b < kAxis; ++b) {
        const size_t index = static_cast<size_t>(r + kAxis * g + kAxis * kAxis * b);
        const CCCubeCell& cell = cells_[index];
        if (cell.hitCount == 0) continue;
        bool isMaximum = true;
        for (int dr : kOffsets) {
          for (int dg : kOffsets) {
            for (int db : kOffsets) {
              const int nr = r + dr;
              const int ng = g + dg;
              const int nb = b + db;
              if (nr < 0 || nr >= kAxis || ng < 0 || ng >= kAxis || nb < 0 || nb >= kAxis) continue;
              // An equal count does not rule a cell out: two touching cells of 10 pixels each can
              // both become maxima.
              if (cells_[static_cast<size_t>(nr + kAxis * ng + kAxis * kAxis * nb)].hitCount > cell.hitCount) {
                isMaximum = false;
              }
            }
          }
        }
        if (!isMaximum) continue;
        CCLocalMaximum m;
        m.hitCount = cell.hitCount;
        m.cellIndex = index;
        const double n = static_cast<double>(cell.hitCount);
        m.red = cell.redAcc / (255 * n);
        m.green = cell.greenAcc / (255 * n);
        m.blue = cell.blueAcc / (255 * n);
        m.brightness = std::max({m.red, m.green, m.blue});
        // One division of exact whole numbers: a grey of 134 has luma 134 whatever the pixel count.
        m.luma = (299 * cell.redAcc + 587 * cell.greenAcc + 114 * cell.blueAcc) / (1000 * n);
        maxima_.push_back(m);
      }
    }
  }
  // Stable, so cells with equal counts keep their scan order and the result is repeatable.
  std::stable_sort(maxima_.begin(), maxima_.end(),
                   [](const CCLocalMaximum& a, const CCLocalMaximum& b) { return a.hitCount > b.hitCount; });
}
