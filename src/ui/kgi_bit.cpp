#include "pc98/bgi.h"
#include "ui/kgi.h"

using namespace pc98;

void KGIbit::box(int x, int y, int w, int h, int fill, int light, int dark) {
  if (fill != 0) {
    setfillstyle(SOLID_FILL, fill);
    bar(x, y, x + w, y + h);
  }
  setcolor(light);
  line(x, y, x + w, y);
  line(x, y + 1, x + w, y + 1);
  line(x, y, x, y + h);
  line(x + 1, y, x + 1, y + h);
  setcolor(dark);
  line(x + w, y, x + w, y + h);
  line(x + w + 1, y, x + w + 1, y + h);
  line(x, y + h, x + w, y + h);
  line(x, y + h + 1, x + w, y + h + 1);
}

void KGIbit::shadow(int x, int y, int w, int h, int d, int col) {
  setcolor(col);
  setfillstyle(INTERLEAVE_FILL, col);
  bar(x + d / 2, y + d / 2, x + w + d, y + h + d);
}

void KGIbit::sbox(int x, int y, int w, int h, int fill, int light, int dark) {
  shadow(x, y, w, h, w / 10, 13);
  box(x, y, w, h, fill, light, dark);
}

void KGIbit::gakubuti(int x, int y, int w, int h, int d, int line_, int fill, int light, int dark) {
  setcolor(line_);
  rectangle(x - d, y - d, x + w + d, y + h + d);
  if (fill != 0) {
    setfillstyle(SOLID_FILL, fill);
    bar(x, y, x + w, y + h);
  }
  rectangle(x, y, x + w, y + h);
  line(x, y, x - d, y - d);
  line(x + w, y, x + w + d, y - d);
  line(x, y + h, x - d, y + h + d);
  line(x + w, y + h, x + w + d, y + h + d);
  setfillstyle(SOLID_FILL, dark);
  floodfill(x + w + d / 2, y + h / 2, line_);  // right band
  floodfill(x + w / 2, y + h + d / 2, line_);  // bottom band
  setfillstyle(SOLID_FILL, light);
  floodfill(x + w / 2, y - d / 2, line_);  // top band
  floodfill(x - d / 2, y + h / 2, line_);  // left band
}

void KGIbit::rbox(int x, int y, int w, int h, int r, int line_, int fill) {
  setcolor(line_);
  arc(x, y, 90, 180, r);
  arc(x, y + h, 180, 270, r);
  arc(x + w, y + h, 270, 360, r);
  arc(x + w, y, 0, 90, r);
  line(x - r, y, x - r, y + h);
  line(x, y + h + r, x + w, y + h + r);
  line(x + w + r, y + h, x + w + r, y);
  line(x + w, y - r, x, y - r);
  if (fill != 0) {
    setfillstyle(SOLID_FILL, fill);
    floodfill(x + w / 2, y + h / 2, line_);
  }
}

void KGIbit::rboxhilight(int x, int y, int w, int h, int r, int col) {
  setcolor(col);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  int cx = x + w / 50;
  int cy = y + h / 50;
  int q = r - r / 8;
  arc(cx, cy, 90, 180, q);
  line(cx - q, cy, cx - q, cy + h - h / 50);
  line(cx + w - w / 50, cy - q, cx, cy - q);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void KGIbit::rboxdarkpart(int x, int y, int w, int h, int r, int col) {
  setcolor(col);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  arc(x + w, y + h, 270, 360, r);
  line(x + w + r, y + h, x + w + r, y);
  line(x, y + h + r, x + w, y + h + r);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void KGIbit::tbox(int col, int row, int w, int h, int frame, int fill) {
  int px = (col - 1) * 8;
  int py = (row - 1) * 20;
  setfillstyle(SOLID_FILL, fill);
  bar(px, py, px + w * 8, py + h * 20);
  setcolor(frame);
  rectangle(px, py, px + w * 8, py + h * 20);
}
