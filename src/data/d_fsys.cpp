#include "data/d_fsys.h"

#include <fstream>
#include <string>

#include "data/safe_file.h"

namespace {

// File order of the saved words.
int16_t Options::* const k_saved[] = {
    &Options::siken_mode, &Options::spare2, &Options::order_mode, &Options::sound_on,
    &Options::ques_format, &Options::spare6, &Options::mitudo_range, &Options::spare8,
};

}  // namespace

int16_t Options::o_load_np() {
  std::ifstream in(sys_name, std::ios::binary);
  if (!in) return 1;
  for (auto field : k_saved) safe_file::read_int(in, this->*field);
  return 0;
}

int16_t Options::o_save_np() {
  std::string out;
  for (auto field : k_saved) safe_file::put_line(out, this->*field);
  return static_cast<int16_t>(safe_file::replace(sys_name, out));
}
