#include "data/d_file.h"

Files::Files() {
  line_buf[0] = '\0';
  sys_name[0] = '\0';
  dat_name[0] = '\0';
  result_name[0] = '\0';
  rec_key[0] = '\0';
  data_title[0] = '\0';
}

int Files::items() const {
  if (item_count < 0) return 0;
  return item_count > ITEM_MAX ? ITEM_MAX : item_count;
}
