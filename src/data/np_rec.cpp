#include "data/np_rec.h"

#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "data/fmenu.h"
#include "data/safe_file.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"

namespace {

// The line input stops only when the run is ending (or its input has run out, which can end
// nothing else): either way the run ends as on a quit request.
void line_input_failed() {
  pc98::cin().clear();
  throw pc98::QuitRequested{};
}

void discard_line() { pc98::cin().ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

// Takes a typed line that holds no word. The word is then asked for again in its field: read on,
// it would be typed at the start of the row below the field.
bool blank_line() {
  std::streambuf* sb = pc98::cin().rdbuf();
  int c = sb->sgetc();
  while (c == ' ' || c == '\t' || c == '\r') c = sb->snextc();
  if (c != '\n') return false;
  sb->sbumpc();
  return true;
}

constexpr size_t HEADER_FILE_MAX = 4096;  // seven words
constexpr size_t RESULT_LINE_MAX = 64;
constexpr size_t RESULT_FILE_MAX = ITEM_MAX * RESULT_LINE_MAX;

}  // namespace

int16_t RecordFileGet::rf_getrfile() {
  rec_status = 0;
  recinf();
  rec_status = rec_found_count > 0 ? sel_rec() : new_rec();
  return rec_status;
}

void RecordFileGet::recinf() {
  rec_found_count = 0;
  pc98::ffblk found;
  for (int done = pc98::findfirst("rec*.rec", &found, pc98::FA_NORMAL);
       done == 0 && rec_found_count < REC_LIST_MAX; done = pc98::findnext(&found)) {
    pc98::copy_bounded(rec_found[rec_found_count], FNAME_SIZE, found.ff_name);
    pc98::copy_bounded(header_name, sizeof header_name, found.ff_name);
    if (rec_status == 0) rec_status = rf_inf();
    MenuFiles menu;
    menu.recinf(rec_found_count, header_name, player_name, data_title);
    ++rec_found_count;
  }
}

int16_t RecordFileGet::sel_rec() {
  rec_status = 0;
  int n = rec_found_count;
  int r;
  {
    MenuFiles menu;
    r = menu.recmenu(n);
  }
  if (r < 0) r = 0;
  if (r > n + 1) r = n + 1;
  if (r == n + 1) {
    rec_status = 2;
  } else if (r == n) {
    rec_status = new_rec();
  } else {
    pc98::copy_bounded(header_name, sizeof header_name, rec_found[r]);
    rec_status = rf_inf();
  }
  return rec_status;
}

int16_t RecordFileGet::new_rec() {
  target_dpp();
  whoplays();
  rec_status = rf_save_inf();
  if (rec_status == 0) rf_ini();
  int16_t kept = rec_format;
  for (int16_t f = 0; f < 3; ++f) {
    rec_format = f;
    rf_rec_def();
    if (rec_status == 0) rec_status = rf_save();
  }
  rec_format = kept;
  return rec_status;
}

void RecordFileGet::target_dpp() {
  MenuFiles menu;
  bool refused = false;
  for (;;) {
    menu.get_recname(dat_name, data_title);
    if (refused) menu.bad_key();
    pc98::con().flush();
    if (blank_line()) continue;
    char key[REC_KEY_MAX + 1] = "";
    // At most three characters; the rest of a longer word stays for whoplays to drop.
    if (!(pc98::cin() >> std::setw(sizeof key) >> key)) line_input_failed();
    if (rf_key_ok(key)) {
      pc98::copy_bounded(rec_key, sizeof rec_key, key);
      break;
    }
    discard_line();
    refused = true;
  }
  const struct {
    const char* prefix;
    char* name;
  } names[] = {{"rec", header_name}, {"ar", ar_name}, {"br", br_name}, {"cr", cr_name}};
  for (const auto& n : names) {
    pc98::copy_bounded(n.name, FNAME_SIZE, n.prefix);
    pc98::append_bounded(n.name, FNAME_SIZE, rec_key);
    pc98::append_bounded(n.name, FNAME_SIZE, rec_ext);
  }
}

void RecordFileGet::whoplays() {
  MenuFiles menu;
  menu.get_playername();
  pc98::con().flush();
  // The whole rest of the key's line, however long, so that none of it becomes the name.
  discard_line();
  while (blank_line()) {
    menu.get_playername();
    pc98::con().flush();
  }
  char name[PLAYER_SIZE] = "";
  if (!safe_file::read_word(pc98::cin(), name, sizeof name)) line_input_failed();
  pc98::clrscr();
  pc98::copy_bounded(player_name, sizeof player_name, name);
}

int16_t RecordFileGet::rf_inf() {
  std::istringstream in;
  if (!safe_file::load(header_name, HEADER_FILE_MAX, in)) return 1;
  // Read into copies, so that a refused header changes nothing.
  char player[PLAYER_SIZE], title[sizeof data_title], dat[FNAME_SIZE];
  char names[3][FNAME_SIZE];
  int16_t kind = data_kind;
  pc98::copy_bounded(player, sizeof player, player_name);
  pc98::copy_bounded(title, sizeof title, data_title);
  pc98::copy_bounded(dat, sizeof dat, dat_name);
  pc98::copy_bounded(names[0], FNAME_SIZE, ar_name);
  pc98::copy_bounded(names[1], FNAME_SIZE, br_name);
  pc98::copy_bounded(names[2], FNAME_SIZE, cr_name);
  bool whole = safe_file::read_word(in, player, sizeof player) && safe_file::read_int(in, kind) &&
               safe_file::read_word(in, title, sizeof title) && safe_file::read_word(in, dat, sizeof dat);
  for (auto& n : names) whole = whole && safe_file::read_word(in, n, FNAME_SIZE);
  // A header short of a value would keep the names of the header read before it, and this
  // learner's results would be written into another learner's files.
  if (!whole) return 1;
  // These names are opened, and the result files written, in the current directory only.
  if (!rf_plain_name(dat)) return 1;
  for (auto& n : names)
    if (!rf_plain_name(n)) return 1;
  pc98::copy_bounded(player_name, sizeof player_name, player);
  data_kind = kind;
  pc98::copy_bounded(data_title, sizeof data_title, title);
  pc98::copy_bounded(dat_name, sizeof dat_name, dat);
  pc98::copy_bounded(ar_name, sizeof ar_name, names[0]);
  pc98::copy_bounded(br_name, sizeof br_name, names[1]);
  pc98::copy_bounded(cr_name, sizeof cr_name, names[2]);
  return 0;
}

int16_t RecordFileGet::rf_save_inf() {
  std::string out;
  safe_file::put_line(out, player_name);
  safe_file::put_line(out, data_kind);
  safe_file::put_line(out, data_title);
  safe_file::put_line(out, dat_name);
  safe_file::put_line(out, ar_name);
  safe_file::put_line(out, br_name);
  safe_file::put_line(out, cr_name);
  return static_cast<int16_t>(safe_file::replace(header_name, out));
}

void RecordFileGet::rf_rec_def() {
  switch (rec_format) {
    case 0: pc98::copy_bounded(result_name, sizeof result_name, ar_name); break;
    case 1: pc98::copy_bounded(result_name, sizeof result_name, br_name); break;
    case 2: pc98::copy_bounded(result_name, sizeof result_name, cr_name); break;
    default: break;
  }
}

int16_t RecordFileGet::rf_load() {
  // With no question format, result_name still names another format's file: leave it alone.
  if (!rf_format_ok()) return 1;
  std::istringstream in;
  if (!safe_file::load(result_name, RESULT_FILE_MAX, in)) return 1;
  for (int i = 0; i < items(); ++i) {
    safe_file::read_int(in, ask_count[i]);
    safe_file::read_int(in, ok_streak[i]);
  }
  return 0;
}

int16_t RecordFileGet::rf_save() {
  if (!rf_format_ok()) return 1;
  std::string out;
  for (int i = 0; i < items(); ++i) {
    std::string line = std::to_string(ask_count[i]) + " " + std::to_string(ok_streak[i]);
    safe_file::put_line(out, line.c_str());
  }
  return static_cast<int16_t>(safe_file::replace(result_name, out));
}

void RecordFileGet::rf_ini() {
  for (int i = 0; i < items(); ++i) {
    ask_count[i] = 0;
    ok_streak[i] = 0;
  }
}

bool RecordFileGet::rf_key_ok(const char* key) {
  size_t n = std::strlen(key);
  if (n == 0 || n > REC_KEY_MAX) return false;
  for (const char* p = key; *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_';
    if (!ok) return false;
  }
  return true;
}

bool RecordFileGet::rf_plain_name(const char* name) {
  return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strstr(name, "..") == nullptr;
}
