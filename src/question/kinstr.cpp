// Stand-in until the year entry is built: the buffer exists, no key is read yet (the key-in
// comes later).
#include "question/kinstr.h"

KeyInStr::KeyInStr() : digit{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"} {
  ans[0] = '\0';
  ans_work[0] = '\0';
}

void KeyInStr::ki_getkey() {
  ans_len = 0;
  ki_key = 0;
  ans[0] = '\0';
  ki_abort = 1;
}

void KeyInStr::ki_putans() {}
void KeyInStr::ki_delone() {}
void KeyInStr::ki_delall() {
  ans_len = 0;
  ans[0] = '\0';
}
void KeyInStr::ki_fixans() {}
