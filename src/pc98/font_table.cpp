// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph table (table_files.h), read whole at start.
#include <cstdint>
#include <vector>

#include "pc98/font.h"
#include "pc98/jis_rows.h"
#include "pc98/say.h"
#include "pc98/shared_files.h"
#include "pc98/table_files.h"
#include "pc98/table_reader.h"

namespace pc98::font {

namespace {

constexpr int kHalfBytes = 16;
constexpr int kFullBytes = 32;

struct Table {
  std::vector<uint8_t> bytes;
  const uint8_t* half_present = nullptr;
  const uint8_t* half_rows = nullptr;
  std::vector<uint16_t> full_slot;  // by double-byte index; 0 none
  const uint8_t* full_rows = nullptr;
  uint32_t full_count = 0;
  std::vector<StrokeGlyph> script;
};

bool g_loaded = false;
std::string g_loaded_from;
Table g_table;

bool parse(Table& t) {
  tables::ByteReader in(t.bytes);
  in.mark(tables::kGlyphMark, tables::kMarkBytes);
  t.half_present = in.take(256);
  t.half_rows = in.take(256 * kHalfBytes);
  t.full_slot.resize(jis::kCodes);
  for (uint16_t& s : t.full_slot) s = in.u16();
  t.full_count = in.u32();
  if (!in.ok() || t.full_count > jis::kCodes) return false;
  t.full_rows = in.take(static_cast<size_t>(t.full_count) * kFullBytes);
  for (uint16_t s : t.full_slot)
    if (s > t.full_count) return false;
  int count = in.u8();
  t.script.assign(static_cast<size_t>(count), StrokeGlyph{0, 0, {}});
  for (StrokeGlyph& g : t.script) {
    g.left = in.s8();
    g.right = in.s8();
    g.strokes.resize(in.u8());
    for (Stroke& s : g.strokes) {
      s.points.resize(in.u8());
      for (auto& [x, y] : s.points) {
        x = in.s8();
        y = in.s8();
      }
    }
  }
  return in.at_end();
}

}  // namespace

bool load(std::string& error) {
  std::string file = shared_files::path(tables::kGlyphFile);
  if (g_loaded && g_loaded_from == file) return true;
  g_loaded = false;
  g_table = Table{};
  Table t;
  if (!tables::read_whole(file, t.bytes)) {
    error = say("cannot read the glyph table %s (build koyomi again)", file);
    return false;
  }
  if (!parse(t)) {
    error = say("the glyph table %s is damaged (build koyomi again)", file);
    return false;
  }
  g_table = std::move(t);
  g_loaded = true;
  g_loaded_from = file;
  return true;
}

bool glyph(unsigned code, Glyph& out) {
  if (!g_loaded) return false;
  const Table& t = g_table;
  if (code < 0x100) {
    if (!t.half_present[code]) return false;
    out.width = 8;
    const uint8_t* r = t.half_rows + code * kHalfBytes;
    for (int i = 0; i < 16; ++i) out.rows[i] = static_cast<unsigned short>(r[i] << 8);
    return true;
  }
  int i = jis::index_of(code);
  if (i < 0 || t.full_slot[static_cast<size_t>(i)] == 0) return false;
  out.width = 16;
  const uint8_t* r = t.full_rows + (t.full_slot[static_cast<size_t>(i)] - 1u) * kFullBytes;
  for (int k = 0; k < 16; ++k)
    out.rows[k] = static_cast<unsigned short>(r[2 * k] << 8 | r[2 * k + 1]);
  return true;
}

const StrokeGlyph* script_glyph(char c) {
  int i = static_cast<unsigned char>(c) - tables::kScriptFirst;
  if (!g_loaded || i < 0 || i >= static_cast<int>(g_table.script.size())) return nullptr;
  return &g_table.script[static_cast<size_t>(i)];
}

}  // namespace pc98::font
