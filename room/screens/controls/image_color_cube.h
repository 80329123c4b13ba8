#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/appkit/image.h"

// How dark the part of a background picture behind a text is. The pixels of one block of a grid laid
// over the picture are sorted into a cube of 30 x 30 x 30 colour cells; the cells that hold more
// pixels than every neighbour are the picture's main colours there, and each counts as dark or
// bright by its luma. The answer is the dark share and the bright share of those cells' pixels; a
// caller writes white text when the dark share is the larger one, black otherwise.
//
//   JMRoomImageColorCube cube;
//   auto shares = cube.extractColorBrightnessRatioFromImage(picture, 0, 0, 3, 8);  // top left block
//   bool white = shares && (*shares)[0] > (*shares)[1];
//
// A cube holds its 27000 cells itself; callers make one per request. Main thread only.
class JMRoomImageColorCube {
 public:
  static constexpr int kCellsPerAxis = 30;

  // The sums are of the pixels' byte values (0 to 255), whole numbers a double holds exactly: a sum of
  // values divided by 255 first would drift with the pixel count, and a grey of 134 could come out a
  // hair below 134.
  struct CCCubeCell {
    uint64_t hitCount = 0;
    double redAcc = 0;
    double greenAcc = 0;
    double blueAcc = 0;
  };
  struct CCLocalMaximum {
    uint64_t hitCount = 0;
    uint64_t cellIndex = 0;
    double red = 0;
    double green = 0;
    double blue = 0;
    double brightness = 0;
    // (299 R + 587 G + 114 B) / 1000 of the average colour in bytes, from the exact sums.
    double luma = 0;
  };

  JMRoomImageColorCube();

  // {dark share, bright share}, adding up to 1, for block (column, row) of a grid of columns x rows
  // (0 counts as 1; an index past the last column or row reads as the last), row 0 at the top; none
  // when the block yields no colour (an image without pixels, a block smaller than one pixel).
  std::optional<std::array<double, 2>> extractColorBrightnessRatioFromImage(const appkit::Image& image,
                                                                            uint64_t widthBlockIndex,
                                                                            uint64_t heightBlockIndex,
                                                                            uint64_t totalWidthBlock,
                                                                            uint64_t totalHeightBlock);

  // The local maxima of the last request, most pixels first.
  const std::vector<CCLocalMaximum>& localMaxima() const { return maxima_; }

 private:
  void findLocalMaxima(const appkit::Image& image);

  std::vector<CCCubeCell> cells_;
  std::vector<CCLocalMaximum> maxima_;
  uint64_t widthBlockIndex_ = 0;
  uint64_t heightBlockIndex_ = 0;
  uint64_t totalWidthBlock_ = 1;
  uint64_t totalHeightBlock_ = 1;
};
