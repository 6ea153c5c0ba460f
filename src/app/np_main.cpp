// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/np_main.h"

#include <string>

#include "app/i_menu.h"
#include "app/koyomi_main.h"
#include "app/learner_dir.h"
#include "pc98/bgi.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/fs.h"
#include "pc98/machine.h"
#include "pc98/say.h"
#include "pc98/sjis.h"
#include "question/np_panel.h"
#include "ui/base.h"
#include "ui/g_spbook.h"
#include "ui/kgi.h"
#include "ui/np_scan.h"

namespace {

int16_t bump(int16_t v) { return v < INT16_MAX ? static_cast<int16_t>(v + 1) : v; }

}  // namespace

// ---- start-up and shutdown

int koyomi_main(const KoyomiStart& start) {
  pc98::fs::FolderLock lock;  // held to the end of the run
  bool replaced = false;      // the chronology was copied in by hand over records
  if (!start.learner_dir.empty() || start.default_dir) {
    std::string message;
    learner_dir::Ready ready = learner_dir::prepare(
        start.learner_dir.empty() ? learner_dir::default_dir() : start.learner_dir, lock, message,
        &replaced);
    if (ready != learner_dir::Ready::READY) {
      pc98::alert(message);
      return ready == learner_dir::Ready::IN_USE ? EXIT_LEARNER_DIR_IN_USE : EXIT_LEARNER_DIR;
    }
    if (!message.empty()) pc98::tell(message);
  }
  MenuMes mes;
  int driver_result = pc98::registerfarbgidriver(pc98::pc98_driver);
  pc98::registerbgifont(pc98::script_font);
  if (driver_result < 0) return mes.say_error(ERROR_GRAPHICS);
  int driver = pc98::DETECT, mode = 0;
  pc98::initgraph(&driver, &mode, "");
  if (pc98::graphresult() != pc98::grOk) return mes.say_error(ERROR_GRAPHICS);
  pc98::textmode(1);
  if (replaced) {
    NenpyouMenu().menu_pal();
    try {
      mes.say_replaced();
    } catch (const pc98::QuitRequested&) {
      KGI().gend();
      pc98::textmode(0);
      return 0;
    }
    pc98::cleardevice();
  }
  {
    Main app;
    app.settings_at_once = start.settings_at_once;
    app.m_main();
  }
  pc98::textmode(0);
  return 0;
}

void Main::m_main() {
  NenpyouPanel panel;
  menu_pal();
  KGI g;
  MenuMes mes;
  bool looping = false;
  try {
    m_def();
    if (end_state == END_NONE) m_systemset();
    pc98::MouseRegs regs{0, 0, 0, 0};
    pc98::mouse_int(regs);
    mouse_on = regs.ax != 0 ? 1 : 0;
    if (end_state == END_QUIT) {
      mes.say_bye(BYE_FILES);
      g.screen_0();
    } else {
      g.screen_2();
      Moyou background;
      background.seigaiha(4);
      panel.p_draw(ques_format);
      panel_format = ques_format;
      g.screen_0();
      looping = true;
      cn_mainloop();
      bool saved = o_save_np() == 0;
      mes.say_bye(BYE_FAREWELL, saved);
    }
  } catch (const pc98::QuitRequested&) {
    // Ended from outside (window closed, a signal): as 終了, minus the farewell's key wait.
    if (looping) o_save_np();
  }
  g.gend();
}

void Main::m_def() {
  pc98::copy_bounded(sys_name, sizeof sys_name, "jnp.sys");
  pc98::copy_bounded(dat_name, sizeof dat_name, "jnenpyo.dat");
  pc98::copy_bounded(data_title, sizeof data_title, pc98::sj("日本史年表"));
  item_count = ITEM_COUNT;
  data_kind = DATA_KIND;
}

void Main::m_systemset() {
  // Saves cut short by a kill leave their temporary files; they would pile up for ever. The
  // setup step's journal looks like one, and must stay.
  pc98::fs::remove_stale_temporaries(".", {learner_dir::kJournal});
  o_load_np();
  // The record dialogue's result is an end state: ready, a file failed, or stopped.
  end_state = rf_getrfile();
  lesson_group = 0;
  lesson_mode = 2;
  ques_form = ques_format;
  {
    NenpyouMenu menu;
    menu.draw();
    menu.logo();
  }
  if (end_state == END_NONE) end_state = dc_nenpyou();
  rec_format = ques_format;
  rf_load();
}

// ---- the loops

void ControlNenpyou::cn_mainloop() {
  if (end_state != END_NONE) return;
  da_set_code();
  while (end_state == END_NONE) {
    KGI g;
    g.screen_0();
    cn_menuloop();
    walk_pos = 0;
    walk_saved = 0;
    if (end_state == END_NONE) {
      walk.getarr(order_mode, items());
      cn_quesloop();
      ques_abort = 0;
    }
  }
}

void ControlNenpyou::cn_menuloop() {
  NenpyouMenu menu;
  PlaySound sound;
  pc98::clrscr();
  menu.menu_pal();
  cn_chart();
  for (bool done = false; !done;) {
    done = cn_command(menu.top(mouse_on));
    if (sound_on == 1) sound.alarm(2);
  }
  pc98::clrscr();
}

bool ControlNenpyou::cn_command(int command) {
  switch (command) {
    case MENU_START: return true;
    case MENU_END: end_state = END_QUIT; return true;
    case MENU_ERAS: cn_takejidai(); return false;
    case MENU_RANGE: mitudo_range = static_cast<int16_t>((mitudo_range + 1) % LEVEL_COUNT); break;
    case MENU_MODE: siken_mode = static_cast<int16_t>((siken_mode + 1) % 2); break;
    case MENU_FORMAT:
      cn_save_results();
      ques_format = static_cast<int16_t>((ques_format + 1) % FORMAT_COUNT);
      ques_form = ques_format;
      rec_format = ques_format;
      // What the new format's file lacks (the whole file, or its last lines) starts at zero:
      // the counts of the format left belong to that format only.
      rf_ini();
      rf_load();
      break;
    case MENU_SOUND: sound_on = sound_on == 0 ? 1 : 0; break;
    case MENU_CLEAR:
      rf_ini();
      cn_save_results();
      break;
    default: return false;
  }
  if (settings_at_once && command != MENU_CLEAR) o_save_np();
  cn_chart();
  return false;
}

void ControlNenpyou::cn_quesloop() {
  // A format without a question screen asks and records nothing: back to the menu, where
  // 設問形式 brings the format into range.
  if (!cn_format_ok()) return;
  KGI g;
  NenpyouPanel panel;
  panel.p_qpal();
  g.screen_2();
  cn_drawpanel();
  g.screen_1();
  MenuQuit quit;
  quit.getispmouse(mouse_on);
  for (int i = 0; i < items(); ++i) walk.seen[i] = 0;
  while (ques_abort == 0) {
    if (siken_mode == 1)
      ds_set_siken(ok_rate);
    else
      ds_set_rensyu();
    if (no_ques != 0) {
      ques_abort = 1;
    } else if (ques.dq_load(dat_name, HEADER_LINES, items()) == 0) {
      cq_main();
      cn_record();
    }
    if (ques_abort == 0) ques_abort = quit.on() == QUIT_TO_MENU ? 1 : 0;
  }
  menu_pal();
}

void ControlNenpyou::cn_drawpanel() {
  if (panel_format == ques_format) return;
  pc98::cleardevice();
  Moyou background;
  background.seigaiha(4);
  NenpyouPanel panel;
  panel.p_draw(ques_format);
  panel_format = ques_format;
}

// ---- chart, record, era and importance selection

void ControlNenpyou::cn_chart() {
  cn_takemitudo();
  da_set_code();
  clr();
  int admitted[LEVEL_COUNT];
  cn_range_counts(admitted);
  menuinf(siken_mode, ques_format, mitudo_range, sound_on, range_labels(admitted));
  int shown = 0;
  for (int i = 0; i < items(); ++i) shown += da_selectable(i) ? 1 : 0;
  const bool narrow = shown > CHART_FULL_CELLS;
  int n = 0;
  for (int i = 0; i < items(); ++i) {
    sc_color(i);
    const ScoreClassLook& look = score_class_look(static_cast<ScoreClass>(score_col));
    if (da_selectable(i)) nengo_view(n++, look.fill, look.light, narrow);
  }
  for (int k = 0; k < lesson_count; ++k) lesinf(jidai_on[k] != 0 ? 14 : 15, k, lesson_name[k]);
}

void ControlNenpyou::cn_range_counts(int (&admitted)[LEVEL_COUNT]) const {
  int per_level[MITUDO_MAX] = {};
  for (int i = 0; i < items(); ++i)
    if (item_mitudo[i] >= 0 && item_mitudo[i] < MITUDO_MAX) ++per_level[item_mitudo[i]];
  range_counts(per_level, MITUDO_MAX, admitted);
}

void ControlNenpyou::cn_record() {
  for (int i = 0; i < items(); ++i)
    if (ask_count[i] == 0) ok_streak[i] = 0;
  if (ques_abort != 0 || siken_mode == 0) return;
  for (int q = 0; q < ques.count(); ++q) {
    int item = ques.q_item[q];
    if (item < 0 || item >= items()) continue;
    ask_count[item] = bump(ask_count[item]);
    ok_streak[item] = first_ok[q] == 1 ? bump(ok_streak[item]) : 0;
  }
  cn_save_results();
}

void ControlNenpyou::cn_save_results() {
  // A format without a result file has nothing to save.
  if (rf_save() == 0 || !cn_format_ok()) return;
  MenuMes mes;
  mes.say_unsaved();
}

void ControlNenpyou::cn_takemitudo() {
  if (mitudo_range < 0 || mitudo_range >= LEVEL_COUNT) return;
  mitudo_on[0] = 1;
  mitudo_on[1] = mitudo_range >= 1 ? 1 : 0;
  mitudo_on[2] = mitudo_range == 2 ? 1 : 0;
}

void ControlNenpyou::cn_takejidai() {
  PlaySound sound;
  NenpyouMenu menu;
  Scan scan;
  scan.getismouse(mouse_on);
  da_set_code();
  menu.lesmenu_on();
  da_ini_lesson(0);
  int row = 0;
  for (;;) {
    cn_chart();
    scan.set(2, 4, 0, 1, 0, 20, lesson_count, SCAN_LESSON);
    scan.items(0, 0, 128, 20);  // the era's name and its cell of the chart
    row = scan.kscan(row);
    int command = scan.saycmd();
    if (cn_lesson_command(command, row)) break;
    if (command == CMD_CHOSEN || command == CMD_CLEAR_ALL || command == CMD_SELECT_ALL)
      sound.alarm(2);
  }
  menu.lesmenu_of();
  sound.alarm(0);
}

bool ControlNenpyou::cn_lesson_command(int command, int row) {
  switch (command) {
    case CMD_CONFIRM: return true;
    case CMD_CLEAR_ALL: da_ini_lesson(0); break;
    case CMD_SELECT_ALL: da_ini_lesson(1); break;
    case CMD_CHOSEN:
      if (row >= 0 && row < lesson_count && row < JIDAI_MAX)
        lesson_on[row] = lesson_on[row] == 0 ? 1 : 0;
      break;
    default: break;
  }
  if (row >= 0 && row < lesson_count && row < JIDAI_MAX) jidai_on[row] = lesson_on[row];
  return false;
}
