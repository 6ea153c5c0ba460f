// SPDX-License-Identifier: GPL-2.0-or-later
// The server's time in milliseconds since 1970. KOYOMI_SERVER_CLOCK=FILE makes it the number of
// seconds written in FILE, read afresh each time: tests move it on by days without waiting.
#pragma once

#include <cstdint>

namespace server {

int64_t now_ms();

}  // namespace server
