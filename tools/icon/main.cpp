// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the desktop icon at build time with the program's own look: a panel of the toolkit, the
// kanji 暦 from the glyph table in the title's gold, and a row of the chart's colours, drawn on
// the machine's graphics page and written as PNG files for the icon theme.
//   koyomi-icon OUT_DIR NAME WINDOW_ICON   writes OUT_DIR/<S>x<S>/apps/NAME.png for every size,
//                                          and the window's icon as raw RGB to WINDOW_ICON
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/cp932.h"
#include "pc98/font.h"
#include "pc98/fs.h"
#include "pc98/headless/headless.h"
#include "pc98/headless/png_writer.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "pc98/window_icon.h"
#include "ui/kgi.h"

namespace {

// Palette entries, with the menu's colours.
enum Colour { BLACK = 0, DARK = 1, FRAME = 5, UNANSWERED = 6, PANEL = 9, GOLD = 10, PASSED = 11 };

void icon_palette() {
  KGI g;
  g.gpal(BLACK, 0, 0, 0);
  g.gpal(DARK, 0, 0, 1);
  g.gpal(FRAME, 4, 5, 9);
  g.gpal(UNANSWERED, 10, 8, 10);
  g.gpal(PANEL, 1, 3, 7);
  g.gpal(GOLD, 13, 9, 5);
  g.gpal(PASSED, 10, 3, 2);
}

// The sizes drawn as they are, each with its text style and the height of its chart row; the
// larger sizes are the largest of these with its pixels repeated, as the program's own picture is
// when its window is scaled.
struct Design {
  int size, style, row;
};
constexpr Design kDrawn[] = {{16, 0, 0}, {32, 0, 5}, {48, 1, 6}, {64, 1, 12}};
constexpr int kGlyph[] = {16, 32};  // a kanji's size in text styles 0 and 1
constexpr int kScaled[] = {128, 256};
constexpr int kLargestDrawn = 64;
constexpr int kEdge = 2;                 // a box's light and dark edges
constexpr int kSmallestBox = 4 * kEdge;  // a smaller one would be mostly edges

// Written twice a pixel apart, as the menu bolds its title.
void kanji(int style, int x, int y, bool bold) {
  KGI g;
  g.gsay(style, x, y, GOLD, pc98::sj("暦"));
  if (bold) g.gsay(style, x + 1, y, GOLD, pc98::sj("暦"));
}

// One icon at the page's top-left corner. The smallest is the bare kanji on the panel's colour;
// the others a raised panel with the kanji over the chart's four results (not answered, passed,
// nearly, missed).
void draw(const Design& d) {
  const int size = d.size;
  pc98::setfillstyle(pc98::SOLID_FILL, BLACK);
  pc98::bar(0, 0, kLargestDrawn, kLargestDrawn);
  if (d.row == 0) {
    pc98::setfillstyle(pc98::SOLID_FILL, PANEL);
    pc98::bar(0, 0, size - 1, size - 1);
    kanji(d.style, 0, 0, false);
    return;
  }
  KGIbit b;
  b.box(0, 0, size - kEdge, size - kEdge, PANEL, FRAME, DARK);  // its dark edge reaches size - 1
  const int margin = kEdge + size / 16;
  const int top = size - margin - d.row;
  const int glyph = kGlyph[d.style];
  kanji(d.style, (size - glyph) / 2, (top - glyph) / 2, true);

  const int results[] = {UNANSWERED, PASSED, GOLD, PANEL};
  const int n = 4, gap = size / 32 + 1;
  const int cell = (size - 2 * margin - (n - 1) * gap) / n;
  const int left = (size - n * cell - (n - 1) * gap) / 2;
  for (int i = 0; i < n; ++i) {
    const int x = left + i * (cell + gap);
    if (d.row >= kSmallestBox) {
      b.box(x, top, cell - kEdge, d.row - kEdge, results[i], FRAME, DARK);
    } else {  // too small for the edges: the colours alone
      pc98::setfillstyle(pc98::SOLID_FILL, results[i] == PANEL ? FRAME : results[i]);
      pc98::bar(x, top, x + cell - 1, top + d.row - 1);
    }
  }
}

// The top-left size x size pixels of a composed frame, each repeated scale times each way.
std::vector<uint8_t> crop(const std::vector<uint8_t>& frame, int size, int scale) {
  const int out = size * scale;
  std::vector<uint8_t> rgb(static_cast<size_t>(out) * out * 3);
  for (int y = 0; y < out; ++y)
    for (int x = 0; x < out; ++x) {
      const uint8_t* from =
          &frame[(static_cast<size_t>(y / scale) * pc98::SCREEN_W + x / scale) * 3];
      uint8_t* to = &rgb[(static_cast<size_t>(y) * out + x) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  return rgb;
}

bool write(const std::filesystem::path& out_dir, const std::string& name, int size,
           const std::vector<uint8_t>& rgb) {
  std::string s = std::to_string(size);
  std::filesystem::path dir = out_dir / (s + "x" + s) / "apps";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string error;
  if (ec || !pc98::write_png((dir / (name + ".png")).string(), rgb.data(), size, size, &error)) {
    std::fprintf(stderr, "koyomi-icon: cannot write %s: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: koyomi-icon OUT_DIR NAME WINDOW_ICON\n");
    return 2;
  }
  std::string error;
  if (!pc98::cp932::load(error) || !pc98::font::load(error)) {
    std::fprintf(stderr, "koyomi-icon: %s\n", error.c_str());
    return 1;
  }
  pc98::HeadlessHost host("", {});
  pc98::boot(&host);
  int driver = pc98::DETECT, mode = 0;
  pc98::registerfarbgidriver(pc98::pc98_driver);
  pc98::initgraph(&driver, &mode, "");
  if (pc98::graphresult() != pc98::grOk) {
    std::fprintf(stderr, "koyomi-icon: the graphics do not start\n");
    return 1;
  }
  icon_palette();
  std::vector<uint8_t> frame(static_cast<size_t>(pc98::SCREEN_W) * pc98::SCREEN_H * 3);
  for (const Design& d : kDrawn) {
    const int size = d.size;
    draw(d);
    pc98::compose(frame.data(), true);
    if (!write(argv[1], argv[2], size, crop(frame, size, 1))) return 1;
    if (size == pc98::WINDOW_ICON_SIZE) {
      std::vector<uint8_t> rgb = crop(frame, size, 1);
      if (!pc98::fs::replace(
              argv[3], std::string_view(reinterpret_cast<const char*>(rgb.data()), rgb.size()))) {
        std::fprintf(stderr, "koyomi-icon: cannot write %s\n", argv[3]);
        return 1;
      }
    }
    if (size != kLargestDrawn) continue;
    for (int big : kScaled)
      if (!write(argv[1], argv[2], big, crop(frame, size, big / size))) return 1;
  }
  return 0;
}
