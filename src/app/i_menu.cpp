// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/i_menu.h"

#include <iterator>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "ui/key98.h"
#include "ui/kgi.h"
#include "ui/np_scan.h"

int MenuMes::say_error(int code) {
  switch (code) {
    case ERROR_GRAPHICS:
      pc98::con() << "Graphics error" << '\n' << "Press any key to halt:" << std::flush;
      try {
        pc98::kb_wait();
      } catch (const pc98::QuitRequested&) {
        // Asked to end while waiting: end the same way.
      }
      pc98::closegraph();
      return 1;
    case ERROR_MOUSE:
      pc98::con() << "mouse driver is not installed." << '\n' << std::flush;
      pc98::closegraph();
      return 1;
    default: pc98::con() << '\a' << std::flush; return 0;
  }
}

void MenuMes::say_bye(int code, bool settings_saved) {
  KGIbit b;
  b.box(120, 80, 400, 180, 9, 5, 1);
  if (code == BYE_FAREWELL) {
    b.gsay(7, 130, 100, 10, "  See You Again");
    b.gsay(7, 130, 140, 10, "  Bye Bye");
    if (!settings_saved) {
      b.gsay(0, 130, 200, 10, pc98::sj("  設定を保存できませんでした。"));
      b.gsay(0, 130, 220, 10, pc98::sj("  空き容量を確かめてください。"));
    }
  } else {
    const char* subject = nullptr;
    switch (code) {
      case BYE_SETTINGS: subject = "  環境ファイルＳＹＳが"; break;
      case BYE_FILES: subject = " 所定のファイルが "; break;
      case BYE_DATA: subject = "  ＤＡＴファイルが "; break;
      default: pc98::con() << '\a' << std::flush; break;
    }
    b.gsay(0, 130, 90, 10, pc98::sj("  ファイルが読み込めません。"));
    b.gsay(0, 130, 110, 10, pc98::sj("  いったんシステムを終了します。"));
    if (subject) b.gsay(0, 130, 130, 10, pc98::sj(subject));
    b.gsay(0, 130, 150, 10, pc98::sj("  カレントディレクトリーに存在するか。"));
    b.gsay(0, 130, 170, 10, pc98::sj("  お確かめください。"));
  }
  b.box(120, 262, 400, 40, 12, 14, 1);
  b.gsay(0, 130, 275, 8, pc98::sj("  何かキーを押してください。"));
  pc98::con() << '\a' << std::flush;
  Key key;
  key.get();
}

void MenuMes::say_unsaved() {
  // Left of the question page's event table and clear of the marks; the same on the menu page.
  const int left = 112, top = 130, right = 355, bottom = 251;
  std::vector<unsigned char> under(pc98::imagesize(left, top, right, bottom));
  pc98::getimage(left, top, right, bottom, under.data());
  // A box reaches two pixels past its width and height, its dark edge.
  const int box_w = right - left - 1;
  KGIbit b;
  b.box(left, top, box_w, 80, 9, 5, 1);
  b.gsay(0, left + 6, top + 15, 10, pc98::sj(" 成績を保存できませんでした。"));
  b.gsay(0, left + 6, top + 35, 10, pc98::sj(" 空き容量を確かめてください。"));
  b.box(left, top + 82, box_w, bottom - top - 83, 12, 14, 1);
  b.gsay(0, left + 6, top + 95, 8, pc98::sj("  何かキーを押してください。"));
  pc98::con() << '\a' << std::flush;
  Key key;
  key.get();
  pc98::putimage(left, top, under.data(), pc98::COPY_PUT);
}

void MenuMes::say_replaced() {
  KGIbit b;
  b.box(120, 80, 400, 180, 9, 5, 1);
  const char* const lines[] = {
      "  年表ファイルが前回の起動のあとで",         "  手で置き換えられています。",
      "  記録は前の年表でつけたもので、",           "  そのままにしてあります。",
      "  ほかの項目の成績に見えることがあります。", "  先生に知らせてください。"};
  for (int i = 0; i < static_cast<int>(std::size(lines)); ++i)
    b.gsay(0, 130, 95 + 25 * i, 10, pc98::sj(lines[i]));
  b.box(120, 262, 400, 40, 12, 14, 1);
  b.gsay(0, 130, 275, 8, pc98::sj("  何かキーを押してください。"));
  pc98::con() << '\a' << std::flush;
  Key key;
  key.get();
}

int MenuQuit::on() {
  KGIbit b;
  b.box(140, 130, 68, 40, 14, 12, 13);
  b.box(210, 130, 68, 40, 14, 12, 13);
  b.gsay(0, 152, 140, 4, pc98::sj("続ける"));
  b.gsay(0, 226, 140, 4, pc98::sj("ﾒﾆｭｰへ"));
  Scan scan;
  scan.getismouse(ispmouse);
  scan.set(19, 8, 9, 0, 20, 0, 2, SCAN_MENU);
  scan.items(-4, -10, 70, 40);  // the two boxes
  // Return takes the choice under the cursor, ESC puts it on ﾒﾆｭｰへ; any other key of the
  // menu table ends the choice where the cursor is.
  return scan.kscan(QUIT_GO_ON);
}
