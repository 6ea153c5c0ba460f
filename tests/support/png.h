// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files read back, to check the snapshots the headless host writes.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

struct Png {
  bool ok = false;
  unsigned width = 0, height = 0;
  int colour_type = -1, bit_depth = 0;
  std::vector<uint8_t> rgb;  // when it is 8-bit RGB
  const uint8_t* at(unsigned x, unsigned y) const {
    return &rgb[(static_cast<size_t>(y) * width + x) * 3];
  }
};

inline Png read_png(const std::string& path) {
  Png out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return Png{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.colour_type = png_get_color_type(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  if (out.colour_type == PNG_COLOR_TYPE_RGB && out.bit_depth == 8) {
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (unsigned y = 0; y < out.height; ++y)
      png_read_row(png, &out.rgb[static_cast<size_t>(y) * out.width * 3], nullptr);
    png_read_end(png, nullptr);
    out.ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

}  // namespace test_support
