// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/key98.h"

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/textscreen.h"
#include "ui/base.h"
#include "ui/kgi.h"

void ScanBase::set(int tag_x_, int tag_y_, int tag_dx_, int tag_dy_, int mouse_dx_, int mouse_dy_,
                   int count_, int type_) {
  tag_x = static_cast<int16_t>(tag_x_);
  tag_y = static_cast<int16_t>(tag_y_);
  tag_dx = static_cast<int16_t>(tag_dx_);
  tag_dy = static_cast<int16_t>(tag_dy_);
  mouse_dx = static_cast<int16_t>(mouse_dx_);
  mouse_dy = static_cast<int16_t>(mouse_dy_);
  count = static_cast<int16_t>(count_);
  type = static_cast<int16_t>(type_);
}

void ScanBase::items(int dx, int dy, int w, int h) {
  item_dx = static_cast<int16_t>(dx);
  item_dy = static_cast<int16_t>(dy);
  item_w = static_cast<int16_t>(w);
  item_h = static_cast<int16_t>(h);
}

int ScanBase::item_at(int x, int y) const {
  const int cell_h = pc98::text::cell_height();
  const bool set = item_w > 0 && item_h > 0;
  const int w = set ? item_w : 2 * pc98::text::CELL_W, h = set ? item_h : cell_h;
  for (int i = 0; i < count; ++i) {
    int left = (tag_x + i * tag_dx - 1) * pc98::text::CELL_W + (set ? item_dx : 0);
    int top = (tag_y + i * tag_dy - 1) * cell_h + (set ? item_dy : 0);
    if (x >= left && x < left + w && y >= top && y < top + h) return i;
  }
  return -1;
}

ScanBase::PointerSeen ScanBase::pointer_now() const {
  pc98::ScreenPointer p = pc98::screen_pointer();
  return {p.moves, p.clicks};
}

void ScanBase::follow_pointer(PointerSeen& seen) {
  pc98::ScreenPointer p = pc98::screen_pointer();
  if (!p.on_screen || p.moves == seen.moves) return;
  seen.moves = p.moves;
  if (int item = item_at(p.x, p.y); item >= 0) cur = static_cast<int16_t>(item);
}

bool ScanBase::pointer_clicked(PointerSeen& seen) {
  pc98::ScreenPointer p = pc98::screen_pointer();
  if (!p.on_screen || p.clicks == seen.clicks) return false;
  seen.clicks = p.clicks;
  int item = item_at(p.click_x, p.click_y);
  if (item < 0) return false;
  cur = static_cast<int16_t>(item);
  return true;
}

void ScanBase::tag() {
  TView t;
  for (int i = 0; i < count; ++i) {
    pc98::gotoxy(tag_x + i * tag_dx, tag_y + i * tag_dy);
    if (i == cur) {
      t.tcol(tagcol);
      pc98::con() << ">";
    } else {
      t.tcol(0);
      pc98::con() << " ";
    }
    pc98::con().flush();
  }
}

void ScanBase::tagclr() {
  TView t;
  t.tgetc(0);
  for (int i = 0; i < count; ++i) t.tsay(tag_x + i * tag_dx, tag_y + i * tag_dy, "  ");
}

void ScanBase::clamp_to_items() {
  if (cur < 0)
    cur = 0;
  else if (cur > count - 1)
    cur = static_cast<int16_t>(count - 1);
}

void ScanBase::place_pointer() {
  pc98::MouseRegs regs{4, 0, static_cast<int16_t>(mouse_dx * cur),
                       static_cast<int16_t>(mouse_dy * cur)};
  pc98::mouse_int(regs);
}

int ScanBase::scan_norm(int start) {
  cmd = 0;
  cur = static_cast<int16_t>(start);
  tag();
  done = 0;
  PointerSeen seen = pointer_now();
  while (done != 1) {
    follow_pointer(seen);
    tag();
    on_item(cur);
    int key = NoWaitKey().get();
    if (key != -1) on_key(key);
    clamp_to_items();
    if (done != 1 && pointer_clicked(seen)) done = 1;
    tag();
  }
  tagclr();
  return cur;
}

int ScanBase::scan_mouse(int start) {
  bool left_up = false;
  bool right_up = false;
  cmd = 0;
  cur = static_cast<int16_t>(start);
  tag();
  pc98::MouseRegs limit{0x11, 0, static_cast<int16_t>(count * mouse_dx + 18),
                        static_cast<int16_t>(count * mouse_dy + 18)};
  pc98::mouse_int(limit);
  place_pointer();
  done = 0;
  PointerSeen seen = pointer_now();
  while (done != 1) {
    pc98::MouseRegs m{3, 0, 0, 0};
    pc98::mouse_int(m);
    if (m.ax == 0) left_up = true;
    if (m.bx == 0) right_up = true;
    // A pointer that points chooses by where it is; the relative mouse by its travel. With
    // neither step set that selects nothing; keys and clicks still work.
    const bool pointing = pc98::screen_pointer().on_screen;
    if (pointing) {
      follow_pointer(seen);
    } else {
      if (mouse_dy != 0)
        cur = static_cast<int16_t>(static_cast<uint16_t>(m.dx) / static_cast<uint16_t>(mouse_dy));
      else if (mouse_dx != 0)
        cur = static_cast<int16_t>(static_cast<uint16_t>(m.cx) / static_cast<uint16_t>(mouse_dx));
    }
    tag();
    on_item(cur);
    int key = NoWaitKey().get();
    if (key != -1) on_key(key);
    clamp_to_items();
    // The pointer follows keyboard moves. Placed before the clamp, a key past the last item
    // would leave it in the band beyond, and the next key back would seem to do nothing.
    if (key != -1) place_pointer();
    if (pointing) {
      if (done != 1 && pointer_clicked(seen)) done = 1;
      tag();
      continue;
    }
    tag();
    if (m.ax == -1 && left_up) {
      left_up = false;
      done = 1;
    }
    if (m.bx == -1 && right_up) {
      right_up = false;
      done = 1;
    }
  }
  tagclr();
  return cur;
}

int FScan::kscan(int start) { return ismouse == 1 ? kscan_mouse(start) : kscan_norm(start); }

void FScan::table(int key) {
  if (type == SCAN_FILES) MF_table(key);
}

void FScan::MF_table(int key) {
  switch (key) {
    case pc98::K_ESC:
      cmd = CMD_ESC;
      done = 1;
      break;
    case pc98::K_RETURN: done = 1; break;
    case pc98::K_UP:
    case pc98::K_LEFT: --cur; break;
    case pc98::K_DOWN:
    case pc98::K_RIGHT: ++cur; break;
    default: break;
  }
}
