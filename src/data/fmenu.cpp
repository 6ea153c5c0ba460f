// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/fmenu.h"

#include "pc98/bgi.h"
#include "pc98/console.h"
#include "pc98/sjis.h"
#include "ui/key98.h"
#include "ui/kgi.h"

namespace {

// The colours of a heading, a listed row and the cursor's cell: fill, top-left edge,
// bottom-right edge, text.
struct Colours {
  int fill, light, dark, text;
};
constexpr Colours kHeading{14, 12, 13, 4}, kRow{9, 5, 13, 4}, kTag{8, 6, 13, 6};

void frame_line(int col, int row, int w, const Colours& c, const char* text) {
  MesFrm f;
  f.lin(col, row, w, c.fill, c.light, c.dark, c.text, text);
}

// The instruction window of the key screen and the name prompt.
void window() {
  MesFrm f;
  f.win(10, 7, 40, 6, 9, 5, 13);
}

void clear_screen() {
  pc98::setfillstyle(pc98::SOLID_FILL, 0);
  pc98::floodfill(1, 1, 0);
  pc98::cleardevice();
}

}  // namespace

void MenuFiles::recinf(int row, const char* file, const char* player, const char* title) {
  int text_row = y + 1 + row;
  frame_line(x, text_row, w2, kRow, file);
  frame_line(x + w2, text_row, w_title, kRow, title);
  frame_line(x + w2 + w_title, text_row, w_name, kRow, player);
}

int MenuFiles::recmenu(int count) {
  int width = w2 + w_title + w_name;
  frame_line(x, y, width, kHeading, pc98::sj("  成績ﾌｧｲﾙを選んでください"));
  frame_line(x, y + count + 1, width, kHeading, pc98::sj("  新しいレコードファイルを作る"));
  frame_line(x, y + count + 2, width, kHeading, pc98::sj("  選択を中止して終了する。"));
  for (int i = 0; i < count + 2; ++i) frame_line(x - 1, y + 1 + i, 1, kTag, "");
  // Keys only: the record menu never uses the mouse.
  FScan scan;
  scan.set(x - 2, y + 1, 0, 1, 0, 20, count + 2, SCAN_FILES);
  scan.items(0, 0, (width + 2) * 8, 20);  // tag, its frame and the row
  int row = scan.kscan(0);
  clear_screen();
  return row;
}

void MenuFiles::get_recname(const char* datafile, const char* title) {
  clear_screen();
  frame_line(x, y, w2, kHeading, datafile);
  frame_line(x + w2, y, w_title, kHeading, title);
  window();
  static const char* const lines[] = {
      "  成績ファイル名を入力してください",
      "  半角３字以内。拡張子はいらない  ",
      "  訂正はＢＳキーで消し再入力      ",
      "  リターンキーを押すと確定        ",
  };
  KGI g;
  for (int i = 0; i < 4; ++i) g.gsay(0, 8 * x, 20 * y + 40 + 20 * i, 4, pc98::sj(lines[i]));
  cinbox(9);
}

void MenuFiles::get_playername() {
  window();
  KGI g;
  g.gsay(0, 80, 140, 4, pc98::sj(" あなたの名前を入力してください   "));
  g.gsay(0, 80, 160, 4, pc98::sj(" 半角１０字以内文字種類は問わない "));
  cinbox(10);
}

void MenuFiles::bad_key() {
  // In the window's free last line, under the four instructions.
  KGI g;
  g.gsay(0, 8 * x, 20 * y + 120, 12, pc98::sj("  半角の英数字と - _ で３字以内"));
  cinbox(9);
}
