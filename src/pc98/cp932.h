// SPDX-License-Identifier: GPL-2.0-or-later
// Shift-JIS (CP932) and Unicode, through the character table the build made with iconv, so
// every build converts alike.
#pragma once

#include <string>

namespace pc98::cp932 {

// Reads the table from the shared files, once. false with a message naming the file.
bool load(std::string& error);

// The character of a single byte (code < 0x100) or a double-byte code (lead << 8 | trail);
// false when it is none. Both read the table first if need be.
bool to_unicode(unsigned code, char32_t& out);
// The code a character converts to; false when it has none.
bool from_unicode(char32_t ch, unsigned& out);

}  // namespace pc98::cp932
