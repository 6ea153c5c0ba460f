// SPDX-License-Identifier: GPL-2.0-or-later
// The environments (as env(1) takes them) under which the programs speak Japanese or English.
#pragma once

#include <clocale>
#include <string>

namespace test_support {

// LANG=ja_JP.UTF-8 when the machine has that locale (./test.sh makes it), else the
// GNU LANGUAGE list over C.UTF-8, which a machine without Japanese locales still honours.
inline std::string japanese_env() {
  if (locale_t ja = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", locale_t{})) {
    freelocale(ja);
    return "-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ja_JP.UTF-8";
  }
  return "-u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 LANGUAGE=ja";
}

inline std::string english_env() { return "-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C"; }

}  // namespace test_support
