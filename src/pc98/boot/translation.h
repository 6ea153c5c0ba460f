// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal messages of koyomi and koyomi-dat in the user's language, through GNU gettext:
// the catalogue share/locale/LANG/LC_MESSAGES/koyomi.mo beside the program's share/koyomi.
#pragma once

namespace translation {

// Takes the language and the character set from the environment (LANG, LC_ALL, LANGUAGE ...)
// and hands the machine's messages a translator. Nothing else of the locale changes.
void start();

}  // namespace translation
