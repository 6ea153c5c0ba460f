// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/np_rec.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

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

// A word of a header that a learner sees: something, and no control bytes (a NUL would cut it).
bool fair_word(const std::string& w) {
  if (w.empty()) return false;
  for (unsigned char c : w)
    if (c < ' ' || c == 0x7F) return false;
  return true;
}

bool has_affixes(std::string_view name, std::string_view prefix, std::string_view suffix) {
  return name.size() >= prefix.size() + suffix.size() &&
         pc98::same_file_name(name.substr(0, prefix.size()), prefix) &&
         pc98::same_file_name(name.substr(name.size() - suffix.size()), suffix);
}

// A record's files are named by a prefix, the record key and the extension: its header, and its
// result files of the three formats in their order.
constexpr std::string_view HEADER_PREFIX = "rec";
constexpr const char* RESULT_PREFIXES[FORMAT_COUNT] = {"ar", "br", "cr"};

// The result file of a format for the record of key.
std::string result_file(int format, std::string_view key, std::string_view ext) {
  return std::string(RESULT_PREFIXES[format]) + std::string(key) + std::string(ext);
}

// The key of a header named HEADER_PREFIX + key + ext.
bool record_key(std::string_view header, std::string_view ext, std::string& key) {
  if (!has_affixes(header, HEADER_PREFIX, ext)) return false;
  key = header.substr(HEADER_PREFIX.size(), header.size() - HEADER_PREFIX.size() - ext.size());
  return true;
}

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
    // Each header on its own: one that cannot be read shows no learner and no title, and the
    // rows after it still show theirs.
    bool read = rf_inf() == 0;
    MenuFiles menu;
    menu.recinf(rec_found_count, header_name, read ? player_name : "", read ? data_title : "");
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
  // The key of a record that exists, listed or not, opens that record: making it anew would
  // wipe its results.
  pc98::ffblk found;
  if (pc98::findfirst(header_name, &found, pc98::FA_NORMAL) == 0) {
    discard_line();
    pc98::clrscr();
    pc98::copy_bounded(header_name, sizeof header_name, found.ff_name);
    rec_status = rf_inf();
    return rec_status;
  }
  whoplays();
  rec_status = rf_save_inf();
  if (rec_status == 0) rf_ini();
  int16_t kept = rec_format;
  for (int16_t f = 0; f < FORMAT_COUNT; ++f) {
    rec_format = f;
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
    // What was typed may run past the field: the whole echo goes before the key is asked again.
    pc98::clrscr();
    refused = true;
  }
  pc98::copy_bounded(header_name, sizeof header_name,
                     (std::string(HEADER_PREFIX) + rec_key + rec_ext).c_str());
  for (int f = 0; f < FORMAT_COUNT; ++f)
    pc98::copy_bounded(rf_result_field(f), FNAME_SIZE, result_file(f, rec_key, rec_ext).c_str());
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
  std::string player, title, dat, names[FORMAT_COUNT];
  int16_t kind = data_kind;
  bool whole = safe_file::read_word(in, player, sizeof player_name) &&
               safe_file::read_int(in, kind) &&
               safe_file::read_word(in, title, sizeof data_title) &&
               safe_file::read_word(in, dat, FNAME_SIZE);
  for (auto& n : names) whole = whole && safe_file::read_word(in, n, FNAME_SIZE);
  // A header short of a value would keep the names of the header read before it, and this
  // learner's results would be written into another learner's files.
  if (!whole || !fair_word(player) || !fair_word(title)) return 1;
  // The result files are this record's own, and the data file none of the program's files:
  // a header naming them otherwise would have an exam set overwrite whatever file it names.
  std::string key;
  if (!record_key(header_name, rec_ext, key)) return 1;
  for (int f = 0; f < FORMAT_COUNT; ++f)
    if (!pc98::same_file_name(names[f], result_file(f, key, rec_ext))) return 1;
  if (!rf_data_name_ok(dat.c_str())) return 1;
  pc98::copy_bounded(player_name, sizeof player_name, player.c_str());
  data_kind = kind;
  pc98::copy_bounded(data_title, sizeof data_title, title.c_str());
  pc98::copy_bounded(dat_name, sizeof dat_name, dat.c_str());
  for (int f = 0; f < FORMAT_COUNT; ++f)
    pc98::copy_bounded(rf_result_field(f), FNAME_SIZE, names[f].c_str());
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
  if (rf_format_ok())
    pc98::copy_bounded(result_name, sizeof result_name, rf_result_field(rec_format));
}

int16_t RecordFileGet::rf_load() {
  // With no question format, result_name still names another format's file: leave it alone.
  if (!rf_format_ok()) return 1;
  rf_rec_def();
  std::istringstream in;
  if (!safe_file::load(result_name, RESULT_FILE_MAX, in)) return 1;
  // Line by line: a damaged line costs its own item at most, never the items after it.
  std::string line;
  for (int i = 0; i < items() && safe_file::read_line(in, line, RESULT_LINE_MAX); ++i) {
    std::istringstream counts(line);
    int16_t asked = ask_count[i], streak = ok_streak[i];
    safe_file::read_int(counts, asked);
    safe_file::read_int(counts, streak);
    // Only what the program itself writes: an item past the pass mark counts as passed.
    ask_count[i] = std::clamp<int16_t>(asked, 0, INT16_MAX);
    ok_streak[i] = std::clamp<int16_t>(streak, 0, STREAK_PASSED);
  }
  return 0;
}

int16_t RecordFileGet::rf_save() {
  if (!rf_format_ok()) return 1;
  rf_rec_def();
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
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool RecordFileGet::rf_data_name_ok(const char* name) const {
  size_t n = std::strlen(name);
  if (n == 0 || std::strchr(name, '/') != nullptr || std::strstr(name, "..") != nullptr)
    return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (pc98::is_lead(c)) {
      unsigned char t = static_cast<unsigned char>(name[i + 1]);
      if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC))) return false;
      ++i;
    } else if (!((c > ' ' && c < 0x7F) || (c >= 0xA1 && c <= 0xDF))) {
      return false;
    }
  }
  if (pc98::same_file_name(name, sys_name)) return false;
  if (has_affixes(name, HEADER_PREFIX, rec_ext)) return false;
  for (const char* prefix : RESULT_PREFIXES)
    if (has_affixes(name, prefix, rec_ext)) return false;
  return true;
}
