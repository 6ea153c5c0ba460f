// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the run-time tables (src/pc98/table_files.h) at build time: the glyph table from the
// 16-dot Shinonome fonts, Unifont for the CP932 characters JIS X 0208 lacks, and Hershey's
// script; the character table from this machine's iconv.
//   koyomi-glyphs OUT_DIR JIS_16_PCF KANA_8X16_PCF UNIFONT_DIR SCRIPT_JHF
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bitmap_font.h"
#include "cp932_iconv.h"
#include "hershey.h"
#include "pc98/fs.h"
#include "pc98/jis_rows.h"
#include "pc98/table_files.h"

namespace {

using namespace glyphs;
namespace jis = pc98::jis;
namespace tables = pc98::tables;

constexpr int kNecRow = 13;  // NEC's special characters: no JIS X 0208 row
constexpr int kJisLastRow = 94;
constexpr int kScriptCount = 96;  // ASCII 32-127

class Out {
 public:
  void bytes(const void* p, size_t n) {
    auto b = static_cast<const char*>(p);
    data_.append(b, n);
  }
  void u8(unsigned v) { data_ += static_cast<char>(v); }
  void u16(unsigned v) {
    u8(v & 0xFF);
    u8(v >> 8 & 0xFF);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // Replaced whole: a failed run leaves no half table.
  bool save(const std::filesystem::path& path) const {
    return pc98::fs::replace(path.string(), data_);
  }
  size_t size() const { return data_.size(); }

 private:
  std::string data_;
};

bool is_private_use(uint16_t ch) { return ch >= 0xE000 && ch <= 0xF8FF; }

// A glyph narrower than its cell, centred in it.
Bitmap centred(const Bitmap& g, int width) {
  if (g.width >= width) return g;
  Bitmap out{width, {}};
  int shift = (width - g.width) / 2;
  for (int r = 0; r < 16; ++r) out.rows[r] = static_cast<uint16_t>(g.rows[r] >> shift);
  return out;
}

struct Sources {
  PcfFont jis16, kana16;
  std::map<uint32_t, Bitmap> unifont;
};

bool fail(const std::string& message) {
  std::fprintf(stderr, "koyomi-glyphs: %s\n", message.c_str());
  return false;
}

bool load_unifont(const std::string& dir, const Cp932Map& cp, std::map<uint32_t, Bitmap>& out) {
  std::vector<bool> want(0x10000, false);
  for (uint16_t ch : cp.single)
    if (ch != tables::kNoChar) want[ch] = true;
  for (uint16_t ch : cp.pair_char)
    if (ch != tables::kNoChar) want[ch] = true;
  // The Japanese shapes first; the plain file fills in what they lack.
  bool jp = read_hex(dir + "/unifont_jp.hex", want, out);
  bool base = read_hex(dir + "/unifont.hex", want, out);
  return jp && base ? true : fail("cannot read " + dir + "/unifont_jp.hex and unifont.hex");
}

bool write_glyphs(const std::filesystem::path& path, const Cp932Map& cp, Sources& src,
                  const std::vector<StrokeGlyph>& script) {
  Out out;
  out.bytes(tables::kGlyphMark, tables::kMarkBytes);
  // Single bytes: the printable ASCII and the half-width katakana.
  std::array<uint8_t, 256> present{};
  std::array<std::array<uint8_t, 16>, 256> half{};
  for (unsigned b = 0; b < 256; ++b) {
    bool shown = (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF);
    if (!shown || cp.single[b] == tables::kNoChar) continue;
    Bitmap g;
    if (!src.kana16.glyph(b, 8, g)) {
      auto it = src.unifont.find(cp.single[b]);
      if (it == src.unifont.end() || it->second.width != 8)
        return fail("no glyph for the byte " + std::to_string(b));
      g = it->second;
    }
    present[b] = 1;
    for (int r = 0; r < 16; ++r)
      half[b][static_cast<size_t>(r)] = static_cast<uint8_t>(g.rows[r] >> 8);
  }
  out.bytes(present.data(), present.size());
  for (const auto& rows : half) out.bytes(rows.data(), rows.size());

  // Double-byte codes: JIS X 0208 from Shinonome, the rest from Unifont; identical glyphs shared.
  std::vector<std::array<uint8_t, 32>> full;
  std::map<std::array<uint8_t, 32>, unsigned> slot_of;
  std::vector<unsigned> slots(jis::kCodes, 0);
  int from_jis = 0, from_unifont = 0, without = 0;
  for (int i = 0; i < jis::kCodes; ++i) {
    uint16_t ch = cp.pair_char[static_cast<size_t>(i)];
    if (ch == tables::kNoChar || is_private_use(ch)) continue;
    int row = jis::row_of(i), cell = jis::cell_of(i);
    Bitmap g;
    bool jis_row = row <= kJisLastRow && row != kNecRow;
    if (jis_row &&
        src.jis16.glyph(static_cast<unsigned>((row + 0x20) << 8 | (cell + 0x20)), 16, g)) {
      ++from_jis;
    } else if (auto it = src.unifont.find(ch); it != src.unifont.end()) {
      g = centred(it->second, 16);
      ++from_unifont;
    } else {
      ++without;
      continue;
    }
    std::array<uint8_t, 32> bytes{};
    for (int r = 0; r < 16; ++r) {
      bytes[static_cast<size_t>(2 * r)] = static_cast<uint8_t>(g.rows[r] >> 8);
      bytes[static_cast<size_t>(2 * r + 1)] = static_cast<uint8_t>(g.rows[r] & 0xFF);
    }
    auto [it, fresh] = slot_of.emplace(bytes, static_cast<unsigned>(full.size() + 1));
    if (fresh) full.push_back(bytes);
    slots[static_cast<size_t>(i)] = it->second;
  }
  for (unsigned s : slots) out.u16(s);
  out.u32(static_cast<uint32_t>(full.size()));
  for (const auto& g : full) out.bytes(g.data(), g.size());

  out.u8(kScriptCount);
  for (int c = 0; c < kScriptCount; ++c) {
    const StrokeGlyph& g = script[static_cast<size_t>(c)];
    out.u8(static_cast<uint8_t>(g.left));
    out.u8(static_cast<uint8_t>(g.right));
    if (g.strokes.size() > 255) return fail("a script glyph of too many strokes");
    out.u8(static_cast<unsigned>(g.strokes.size()));
    for (const auto& stroke : g.strokes) {
      if (stroke.size() > 255) return fail("a script stroke of too many points");
      out.u8(static_cast<unsigned>(stroke.size()));
      for (auto [x, y] : stroke) {
        out.u8(static_cast<uint8_t>(x));
        out.u8(static_cast<uint8_t>(y));
      }
    }
  }
  if (!out.save(path)) return fail("cannot write " + path.string());
  std::printf(
      "%s: %d double-byte glyphs from Shinonome, %d from Unifont (%zu stored), %d without; %zu bytes\n",
      path.filename().c_str(), from_jis, from_unifont, full.size(), without, out.size());
  return true;
}

bool write_cp932(const std::filesystem::path& path, const Cp932Map& cp) {
  Out out;
  out.bytes(tables::kCp932Mark, tables::kMarkBytes);
  for (uint16_t ch : cp.single) out.u16(ch);
  for (uint16_t ch : cp.pair_char) out.u16(ch);
  out.u32(static_cast<uint32_t>(cp.to_code.size()));
  for (auto [ch, code] : cp.to_code) {
    out.u16(ch);
    out.u16(code);
  }
  if (!out.save(path)) return fail("cannot write " + path.string());
  std::printf("%s: %zu characters; %zu bytes\n", path.filename().c_str(), cp.to_code.size(),
              out.size());
  return true;
}

bool run(const std::string& out_dir, const std::string& jis16, const std::string& kana16,
         const std::string& unifont_dir, const std::string& script_file) {
  std::string error;
  Cp932Map cp;
  if (!cp932_from_iconv(cp, error)) return fail(error);
  Sources src;
  if (!src.jis16.open(jis16, error) || !src.kana16.open(kana16, error)) return fail(error);
  if (!load_unifont(unifont_dir, cp, src.unifont)) return false;
  std::string text;
  std::vector<StrokeGlyph> script;
  if (!pc98::fs::read_file(script_file, text) || !parse_hershey(text, script) ||
      script.size() < kScriptCount)
    return fail("cannot read the script font " + script_file);
  for (const auto& g : script)
    for (const auto& stroke : g.strokes)
      for (auto [x, y] : stroke)
        if (x < -128 || x > 127 || y < -128 || y > 127) return fail("a script point out of range");
  std::filesystem::path dir(out_dir);
  return write_glyphs(dir / tables::kGlyphFile, cp, src, script) &&
         write_cp932(dir / tables::kCp932File, cp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: koyomi-glyphs OUT_DIR JIS_16_PCF KANA_8X16_PCF UNIFONT_DIR SCRIPT_JHF\n");
    return 2;
  }
  return run(argv[1], argv[2], argv[3], argv[4], argv[5]) ? 0 : 1;
}
