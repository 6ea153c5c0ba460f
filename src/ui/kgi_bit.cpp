// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/bgi.h"
#include "ui/kgi.h"

void KGIbit::box(int x_, int y_, int w, int h, int fill, int light, int dark) {
  if (fill != 0) {
    pc98::setfillstyle(pc98::SOLID_FILL, fill);
    pc98::bar(x_, y_, x_ + w, y_ + h);
  }
  pc98::setcolor(light);
  pc98::line(x_, y_, x_ + w, y_);
  pc98::line(x_, y_ + 1, x_ + w, y_ + 1);
  pc98::line(x_, y_, x_, y_ + h);
  pc98::line(x_ + 1, y_, x_ + 1, y_ + h);
  pc98::setcolor(dark);
  pc98::line(x_ + w, y_, x_ + w, y_ + h);
  pc98::line(x_ + w + 1, y_, x_ + w + 1, y_ + h);
  pc98::line(x_, y_ + h, x_ + w, y_ + h);
  pc98::line(x_, y_ + h + 1, x_ + w, y_ + h + 1);
}

void KGIbit::shadow(int x_, int y_, int w, int h, int d, int col_) {
  pc98::setcolor(col_);
  pc98::setfillstyle(pc98::INTERLEAVE_FILL, col_);
  pc98::bar(x_ + d / 2, y_ + d / 2, x_ + w + d, y_ + h + d);
}

void KGIbit::sbox(int x_, int y_, int w, int h, int fill, int light, int dark) {
  shadow(x_, y_, w, h, w / 10, 13);
  box(x_, y_, w, h, fill, light, dark);
}

void KGIbit::gakubuti(int x_, int y_, int w, int h, int d, int line, int fill, int light,
                      int dark) {
  pc98::setcolor(line);
  pc98::rectangle(x_ - d, y_ - d, x_ + w + d, y_ + h + d);
  if (fill != 0) {
    pc98::setfillstyle(pc98::SOLID_FILL, fill);
    pc98::bar(x_, y_, x_ + w, y_ + h);
  }
  pc98::rectangle(x_, y_, x_ + w, y_ + h);
  pc98::line(x_, y_, x_ - d, y_ - d);
  pc98::line(x_ + w, y_, x_ + w + d, y_ - d);
  pc98::line(x_, y_ + h, x_ - d, y_ + h + d);
  pc98::line(x_ + w, y_ + h, x_ + w + d, y_ + h + d);
  pc98::setfillstyle(pc98::SOLID_FILL, dark);
  pc98::floodfill(x_ + w + d / 2, y_ + h / 2, line);  // right band
  pc98::floodfill(x_ + w / 2, y_ + h + d / 2, line);  // bottom band
  pc98::setfillstyle(pc98::SOLID_FILL, light);
  pc98::floodfill(x_ + w / 2, y_ - d / 2, line);  // top band
  pc98::floodfill(x_ - d / 2, y_ + h / 2, line);  // left band
}

void KGIbit::rbox(int x_, int y_, int w, int h, int r, int line, int fill) {
  pc98::setcolor(line);
  pc98::arc(x_, y_, 90, 180, r);
  pc98::arc(x_, y_ + h, 180, 270, r);
  pc98::arc(x_ + w, y_ + h, 270, 360, r);
  pc98::arc(x_ + w, y_, 0, 90, r);
  pc98::line(x_ - r, y_, x_ - r, y_ + h);
  pc98::line(x_, y_ + h + r, x_ + w, y_ + h + r);
  pc98::line(x_ + w + r, y_ + h, x_ + w + r, y_);
  pc98::line(x_ + w, y_ - r, x_, y_ - r);
  if (fill != 0) {
    pc98::setfillstyle(pc98::SOLID_FILL, fill);
    pc98::floodfill(x_ + w / 2, y_ + h / 2, line);
  }
}

void KGIbit::rboxhilight(int x_, int y_, int w, int h, int r, int col_) {
  pc98::setcolor(col_);
  pc98::setlinestyle(pc98::SOLID_LINE, 0, pc98::THICK_WIDTH);
  int cx = x_ + w / 50;
  int cy = y_ + h / 50;
  int q = r - r / 8;
  pc98::arc(cx, cy, 90, 180, q);
  pc98::line(cx - q, cy, cx - q, cy + h - h / 50);
  pc98::line(cx + w - w / 50, cy - q, cx, cy - q);
  pc98::setlinestyle(pc98::SOLID_LINE, 0, pc98::NORM_WIDTH);
}

void KGIbit::rboxdarkpart(int x_, int y_, int w, int h, int r, int col_) {
  pc98::setcolor(col_);
  pc98::setlinestyle(pc98::SOLID_LINE, 0, pc98::THICK_WIDTH);
  pc98::arc(x_ + w, y_ + h, 270, 360, r);
  pc98::line(x_ + w + r, y_ + h, x_ + w + r, y_);
  pc98::line(x_, y_ + h + r, x_ + w, y_ + h + r);
  pc98::setlinestyle(pc98::SOLID_LINE, 0, pc98::NORM_WIDTH);
}

void KGIbit::tbox(int col_, int row, int w, int h, int frame, int fill) {
  int px = (col_ - 1) * 8;
  int py = (row - 1) * 20;
  pc98::setfillstyle(pc98::SOLID_FILL, fill);
  pc98::bar(px, py, px + w * 8, py + h * 20);
  pc98::setcolor(frame);
  pc98::rectangle(px, py, px + w * 8, py + h * 20);
}
