// SPDX-License-Identifier: GPL-2.0-or-later
// Shift-JIS (CP932) text: conversion, character widths and bounded copies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc98 {

// Shift-JIS form of a UTF-8 literal. Converted once and kept for the whole run,
// so the pointer may be stored. Source files stay UTF-8: several kanji end in 0x5C.
const char* sj(const char* utf8);

// CP932 through the character table. On a character that cannot be converted, *ok becomes false
// and the result holds what converted before it.
std::string to_sjis(std::string_view utf8, bool* ok = nullptr);
std::string to_utf8(std::string_view sjis, bool* ok = nullptr);
// The next character of well-formed UTF-8 at s[i], and i moves past it; false, i unmoved, on a
// byte that starts none, a sequence cut short, an overlong form, a surrogate or a value past
// U+10FFFF.
bool next_utf8(std::string_view s, size_t& i, char32_t& out);

// First byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool is_lead(unsigned char c);
// Bytes of the character that starts at s: 2 for a lead byte followed by a trail byte, else 1
// (0 at the terminating NUL).
int char_bytes(const char* s);

// Copies src into dst of capacity cap (cap >= 1), at most cap - 1 bytes, never splitting a
// double-byte character; always NUL-terminates. Returns the bytes copied.
size_t copy_bounded(char* dst, size_t cap, const char* src);
// Appends src to the NUL-terminated dst under the same rules. Returns the bytes appended.
size_t append_bounded(char* dst, size_t cap, const char* src);

}  // namespace pc98
