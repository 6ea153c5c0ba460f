// SPDX-License-Identifier: GPL-2.0-or-later
// Directory search, calendar time and the random generator.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/fs.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"

namespace pc98 {

namespace {

// The listing of the last findfirst; findnext walks it.
std::vector<std::string> g_found;
unsigned long g_next = 1;

// DOS folds the letters of names, whatever language the user's locale is for.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool wild_match(const char* pat, const char* name) {
  for (; *pat; ++pat, ++name) {
    if (*pat == '*') {
      for (const char* rest = name;; ++rest) {
        if (wild_match(pat + 1, rest)) return true;
        if (*rest == '\0') return false;
      }
    }
    if (*name == '\0') return false;
    if (*pat != '?' && ascii_lower(*pat) != ascii_lower(*name)) return false;
  }
  return *name == '\0';
}

// A DOS name: at most 8 characters, optionally a dot and at most 3 more, no spaces.
bool dos_name(const char* name) {
  const char* dot = std::strchr(name, '.');
  size_t base = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
  size_t ext = dot ? std::strlen(dot + 1) : 0;
  if (base == 0 || base > 8 || ext > 3) return false;
  if (dot && std::strchr(dot + 1, '.')) return false;
  for (const char* p = name; *p; ++p)
    if (static_cast<unsigned char>(*p) <= ' ') return false;
  return true;
}

bool fill(ffblk* block) {
  if (block->ff_index < 0 || static_cast<size_t>(block->ff_index) >= g_found.size()) return false;
  copy_bounded(block->ff_name, sizeof block->ff_name,
               g_found[static_cast<size_t>(block->ff_index)].c_str());
  return true;
}

}  // namespace

bool same_file_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

int findfirst(const char* pattern, ffblk* block, int attrib) {
  (void)attrib;  // only normal files are ever asked for
  g_found.clear();
  for (std::string& name : fs::regular_files("."))
    if (dos_name(name.c_str()) && wild_match(pattern, name.c_str()))
      g_found.push_back(std::move(name));
  std::sort(g_found.begin(), g_found.end());
  block->ff_index = 0;
  return fill(block) ? 0 : -1;
}

int findnext(ffblk* block) {
  ++block->ff_index;
  return fill(block) ? 0 : -1;
}

long time_seconds() { return host().calendar_seconds(); }

void srand15(unsigned seed) { g_next = seed; }

int rand15() {
  g_next = g_next * 1103515245UL + 12345UL;
  return static_cast<int>((g_next / 65536UL) % 32768UL);
}

}  // namespace pc98
