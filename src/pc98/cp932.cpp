// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/cp932.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "pc98/jis_rows.h"
#include "pc98/say.h"
#include "pc98/shared_files.h"
#include "pc98/table_files.h"
#include "pc98/table_reader.h"

namespace pc98::cp932 {

namespace {

struct Table {
  uint16_t single[256];
  std::vector<uint16_t> pair_char;                     // by double-byte index
  std::vector<std::pair<uint16_t, uint16_t>> to_code;  // by rising character
};

enum class State { unread, loaded, failed };
State g_state = State::unread;
std::string g_error;
Table g_table;

bool parse(const std::vector<uint8_t>& bytes, Table& t) {
  tables::ByteReader in(bytes);
  in.mark(tables::kCp932Mark, tables::kMarkBytes);
  for (uint16_t& c : t.single) c = in.u16();
  t.pair_char.resize(jis::kCodes);
  for (uint16_t& c : t.pair_char) c = in.u16();
  uint32_t n = in.u32();
  if (!in.ok() || n > 0x10000) return false;
  t.to_code.resize(n);
  for (auto& [ch, code] : t.to_code) {
    ch = in.u16();
    code = in.u16();
  }
  auto by_char = [](const auto& a, const auto& b) { return a.first < b.first; };
  return in.at_end() && std::is_sorted(t.to_code.begin(), t.to_code.end(), by_char);
}

bool ready() {
  std::string error;
  return load(error);
}

}  // namespace

bool load(std::string& error) {
  if (g_state == State::unread) {
    std::string file = shared_files::path(tables::kCp932File);
    std::vector<uint8_t> bytes;
    if (!tables::read_whole(file, bytes)) {
      g_error = say("cannot read the character table %s (build koyomi again)", file);
    } else if (!parse(bytes, g_table)) {
      g_error = say("the character table %s is damaged (build koyomi again)", file);
    }
    g_state = g_error.empty() ? State::loaded : State::failed;
  }
  if (g_state == State::failed) error = g_error;
  return g_state == State::loaded;
}

bool to_unicode(unsigned code, char32_t& out) {
  if (!ready()) return false;
  uint16_t c = tables::kNoChar;
  if (code < 0x100) {
    c = g_table.single[code];
  } else if (int i = jis::index_of(code); i >= 0) {
    c = g_table.pair_char[static_cast<size_t>(i)];
  }
  if (c == tables::kNoChar) return false;
  out = c;
  return true;
}

bool from_unicode(char32_t ch, unsigned& out) {
  if (!ready() || ch > 0xFFFF) return false;
  auto& v = g_table.to_code;
  auto it = std::lower_bound(
      v.begin(), v.end(), ch,
      [](const std::pair<uint16_t, uint16_t>& p, char32_t c) { return p.first < c; });
  if (it == v.end() || it->first != ch) return false;
  out = it->second;
  return true;
}

}  // namespace pc98::cp932
