// SPDX-License-Identifier: GPL-2.0-or-later
// The Japanese of the shared terminal messages (koyomi-dat's checker says its faults through
// them), from the compiled catalogue share/locale/ja/LC_MESSAGES/koyomi.mo, whatever the
// server's own locale: the pages are Japanese.
#pragma once

#include <string>

namespace server::messages {

// Reads the catalogue and makes it the messages' translator. false when it cannot be read: the
// messages then stay English.
bool start_japanese(const std::string& locale_dir);

}  // namespace server::messages
