// Stand-in until the record screens are drawn: the same choices and input fields, keyboard
// only, without the frames and instruction lines (the screens come later).
#include "data/fmenu.h"

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/sjis.h"

void MenuFiles::recinf(int row, const char* file, const char* player, const char* title) {
  (void)row, (void)file, (void)player, (void)title;
}

int MenuFiles::recmenu(int count) {
  int row = 0;
  for (;;) {
    int key = pc98::kb_wait() >> 8;
    if (key == pc98::K_RETURN || key == pc98::K_ESC) return row;
    if ((key == pc98::K_UP || key == pc98::K_LEFT) && row > 0) --row;
    if ((key == pc98::K_DOWN || key == pc98::K_RIGHT) && row < count + 1) ++row;
  }
}

void MenuFiles::get_recname(const char* datafile, const char* title) {
  (void)datafile, (void)title;
  cinbox(9);
}

void MenuFiles::get_playername() { cinbox(10); }

void MenuFiles::bad_key() {
  pc98::gotoxy(x, y + 11);
  pc98::con() << pc98::sj("  記録名は半角の英字・数字・-・_ で３字以内です") << std::flush;
  cinbox(9);
}
