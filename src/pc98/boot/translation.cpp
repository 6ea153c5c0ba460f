// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/boot/translation.h"

#include <libintl.h>

#include <clocale>

#include "pc98/say.h"
#include "pc98/shared_files.h"

namespace translation {

namespace {

constexpr const char* kDomain = "koyomi";

const char* one(const char* text) { return dgettext(kDomain, text); }

const char* count(const char* singular, const char* plural, unsigned long n) {
  return dngettext(kDomain, singular, plural, n);
}

}  // namespace

void start() {
  // Numbers, collation and the rest stay as the program has always had them.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  bindtextdomain(kDomain, pc98::shared_files::locale_dir().c_str());
  pc98::set_translator({one, count});
}

}  // namespace translation
