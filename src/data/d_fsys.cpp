// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/d_fsys.h"

#include <sstream>
#include <string>

#include "data/safe_file.h"

namespace {

// File order of the saved words.
int16_t Options::*const k_saved[] = {
    &Options::siken_mode,  &Options::spare2, &Options::order_mode,   &Options::sound_on,
    &Options::ques_format, &Options::spare6, &Options::mitudo_range, &Options::spare8,
};

// Eight numbers, with room for any spacing between them.
constexpr size_t SETTINGS_FILE_MAX = 4096;

}  // namespace

int16_t Options::o_load_np() {
  std::istringstream in;
  if (!safe_file::load(sys_name, SETTINGS_FILE_MAX, in)) return 1;
  for (auto field : k_saved) {
    int16_t v = this->*field;
    if (!safe_file::read_int(in, v)) break;
    // A format that has no question screen is read as the first, as on a fresh start.
    if (field == &Options::ques_format && (v < 0 || v >= FORMAT_COUNT)) v = FORMAT_NENGOU;
    this->*field = v;
  }
  return 0;
}

int16_t Options::o_save_np() {
  std::string out;
  for (auto field : k_saved) safe_file::put_line(out, this->*field);
  return static_cast<int16_t>(safe_file::replace(sys_name, out));
}
