#pragma once

// JPEG pictures for tests, made with libjpeg itself (no tool of the machine is needed): one colour
// over the whole picture, or a picture split into a left and a right colour. Link libjpeg (-ljpeg).

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace room::test {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// A JPEG of width x height whose left half is `left` and right half `right`, at quality 95.
inline std::string jpegPicture(int width, int height, Rgb left, Rgb right) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    const Rgb& c = x < width / 2 ? left : right;
    row[static_cast<size_t>(x) * 3] = c.r;
    row[static_cast<size_t>(x) * 3 + 1] = c.g;
    row[static_cast<size_t>(x) * 3 + 2] = c.b;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

inline std::string jpegPicture(int width, int height, Rgb colour) { return jpegPicture(width, height, colour, colour); }

}  // namespace room::test
