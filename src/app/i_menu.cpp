#include "app/i_menu.h"

#include "pc98/bgi.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "ui/key98.h"

int MenuMes::say_error(int code) {
  switch (code) {
    case 0:
      pc98::con() << "Graphics error" << '\n' << "Press any key to halt:" << std::flush;
      try {
        pc98::kb_wait();
      } catch (const pc98::QuitRequested&) {
        // Asked to end while waiting: end the same way.
      }
      pc98::closegraph();
      return 1;
    case 1:
      pc98::con() << "mouse driver is not installed." << '\n' << std::flush;
      pc98::closegraph();
      return 1;
    default:
      pc98::con() << '\a' << std::flush;
      return 0;
  }
}

// Stand-in until the boxes are drawn (the dialogues come later): the bell and the key wait.
void MenuMes::say_bye(int code) {
  (void)code;
  pc98::con() << '\a' << std::flush;
  Key key;
  key.get();
}

// Stand-in: the two choices without their boxes and tags; Return takes the one under the
// cursor (left, right move it), ESC is ﾒﾆｭｰへ.
int MenuQuit::on() {
  int cur = 0;
  for (;;) {
    int key = pc98::kb_wait() >> 8;
    if (key == pc98::K_RETURN) return cur;
    if (key == pc98::K_ESC) return 1;
    if (key == pc98::K_LEFT) cur = 0;
    if (key == pc98::K_RIGHT) cur = 1;
  }
}
