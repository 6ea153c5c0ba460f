// Shared pieces of the headless host tests: a scratch folder and PNG reading.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace headless_test {

using ScratchDir = test_support::TempDir;

struct Png {
  bool ok = false;
  unsigned width = 0, height = 0;
  int colour_type = -1, bit_depth = 0;
  std::vector<uint8_t> rgb;  // when it is 8-bit RGB
  const uint8_t* at(unsigned x, unsigned y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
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
    for (unsigned y = 0; y < out.height; ++y) png_read_row(png, &out.rgb[static_cast<size_t>(y) * out.width * 3], nullptr);
    png_read_end(png, nullptr);
    out.ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Row of a text dump (1-based), or a marker when there is none.
inline std::string line_of(const std::string& text, int row) {
  std::istringstream in(text);
  std::string line;
  for (int r = 1; std::getline(in, line); ++r)
    if (r == row) return line;
  return "<no row " + std::to_string(row) + ">";
}

}  // namespace headless_test
