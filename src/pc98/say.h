// SPDX-License-Identifier: GPL-2.0-or-later
// Messages for the person at the terminal (bad options, files that cannot be used, faults of a
// script or a data file), written in English with %s where a value goes. The process entry may
// hand in a translator that gives each message in the user's language; without one the English
// stands. Translations may place the values in another order with %1$s, %2$s ...
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace pc98 {

struct Translator {
  const char* (*one)(const char* text) = nullptr;
  // The form of a counted message for n (the language's own plural rule).
  const char* (*count)(const char* one, const char* many, unsigned long n) = nullptr;
};
void set_translator(Translator t);

// text (translated) with %s filled by values in order; %% stands for %.
std::string fill(const char* text, const std::vector<std::string>& values);

// Values of a message: texts as they are, whole numbers in decimal.
inline std::string value_text(std::string_view s) { return std::string(s); }
inline std::string value_text(std::integral auto n) { return std::to_string(n); }

const char* translated(const char* text);
const char* translated(const char* one, const char* many, unsigned long n);

// A message on standard error, after "koyomi: ".
void tell(const std::string& message);

template <class... V>
std::string say(const char* text, const V&... values) {
  return fill(translated(text), {value_text(values)...});
}

// A message with a count: one for n = 1 in English, many otherwise.
template <class... V>
std::string say_n(const char* one, const char* many, unsigned long n, const V&... values) {
  return fill(translated(one, many, n), {value_text(values)...});
}

}  // namespace pc98
