// Stand-in until the application lands: starts graphics and reports when it cannot.
#include "app/np_main.h"

#include "pc98/bgi.h"
#include "pc98/bios.h"
#include "pc98/console.h"

int koyomi_main() {
  using namespace pc98;
  if (registerfarbgidriver(pc98_driver) < 0 || registerbgifont(script_font) < 0) {
    con() << "Graphics error\n" << "Press any key to halt:";
    kb_wait();
    return 1;
  }
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  if (graphresult() != grOk) {
    con() << "Graphics error\n" << "Press any key to halt:";
    kb_wait();
    closegraph();
    return 1;
  }
  textmode(1);
  kb_wait();
  closegraph();
  textmode(0);
  return 0;
}
