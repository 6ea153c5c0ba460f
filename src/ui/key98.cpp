#include "ui/key98.h"

#include "pc98/bios.h"
#include "pc98/console.h"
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
  while (done != 1) {
    tag();
    on_item(cur);
    int key = NoWaitKey().get();
    if (key != -1) on_key(key);
    clamp_to_items();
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
  while (done != 1) {
    pc98::MouseRegs m{3, 0, 0, 0};
    pc98::mouse_int(m);
    if (m.ax == 0) left_up = true;
    if (m.bx == 0) right_up = true;
    // With neither step set the pointer selects nothing; keys and clicks still work.
    if (mouse_dy != 0)
      cur = static_cast<int16_t>(static_cast<uint16_t>(m.dx) / static_cast<uint16_t>(mouse_dy));
    else if (mouse_dx != 0)
      cur = static_cast<int16_t>(static_cast<uint16_t>(m.cx) / static_cast<uint16_t>(mouse_dx));
    tag();
    on_item(cur);
    int key = NoWaitKey().get();
    if (key != -1) on_key(key);
    clamp_to_items();
    // The pointer follows keyboard moves. Placed before the clamp, a key past the last item
    // would leave it in the band beyond, and the next key back would seem to do nothing.
    if (key != -1) place_pointer();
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
    case pc98::K_ESC: cmd = CMD_ESC; done = 1; break;
    case pc98::K_RETURN: done = 1; break;
    case pc98::K_UP:
    case pc98::K_LEFT: --cur; break;
    case pc98::K_DOWN:
    case pc98::K_RIGHT: ++cur; break;
    default: break;
  }
}
