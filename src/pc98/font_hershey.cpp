// The stroked script font from a Hershey .jhf file: one glyph for each of ASCII 32-127 in
// order. A record is a 5-column number, a 3-column count of coordinate pairs and the pairs, each
// coordinate a letter counted from 'R'; the first pair is the glyph's left and right extent and
// " R" lifts the pen. Long records may continue on the next lines.
#include <string>
#include <vector>

#include "pc98/font.h"
#include "pc98/font_files.h"

namespace pc98::font {

namespace {

constexpr int kFirst = 32;
bool g_loaded = false;
std::vector<StrokeGlyph> g_glyphs;

bool parse(const std::string& text, std::vector<StrokeGlyph>& out) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    if (text.find_first_not_of(" \r", pos) >= eol) {  // a blank line
      pos = eol + 1;
      continue;
    }
    if (eol - pos < 8) return false;
    int count;
    try {
      count = std::stoi(text.substr(pos + 5, 3));
    } catch (...) {
      return false;
    }
    // The pairs: the rest of this line and as many following lines as they need.
    std::string data;
    size_t need = static_cast<size_t>(count < 0 ? 0 : count) * 2;
    size_t i = pos + 8;
    while (data.size() < need && i < text.size()) {
      char c = text[i++];
      if (c != '\n' && c != '\r') data += c;
    }
    // The next record starts on the line after the one this record ended on.
    size_t next = text.find('\n', i);
    pos = next == std::string::npos ? text.size() : next + 1;
    if (data.size() < 2) return false;
    StrokeGlyph g{data[0] - 'R', data[1] - 'R', {}};
    Stroke stroke;
    for (size_t k = 2; k + 1 < data.size(); k += 2) {
      if (data[k] == ' ' && data[k + 1] == 'R') {
        if (!stroke.points.empty()) g.strokes.push_back(std::move(stroke));
        stroke = Stroke{};
        continue;
      }
      stroke.points.emplace_back(data[k] - 'R', data[k + 1] - 'R');
    }
    if (!stroke.points.empty()) g.strokes.push_back(std::move(stroke));
    out.push_back(std::move(g));
  }
  return !out.empty();
}

}  // namespace

namespace detail {

void drop_script() {
  g_loaded = false;
  g_glyphs.clear();
}

}  // namespace detail

bool load_script(std::string& error) {
  if (g_loaded) return true;
  const std::string& dir = detail::hershey_dir();
  for (const char* name : {"scripts.jhf", "scriptc.jhf"}) {
    std::string text;
    std::vector<StrokeGlyph> glyphs;
    if (detail::read_file(dir + "/" + name, text) && parse(text, glyphs)) {
      g_glyphs = std::move(glyphs);
      g_loaded = true;
      return true;
    }
  }
  error = "cannot read the script font " + dir + "/scripts.jhf or scriptc.jhf" +
          " (install the Debian package hershey-fonts-data)";
  return false;
}

const StrokeGlyph* script_glyph(char c) {
  int i = static_cast<unsigned char>(c) - kFirst;
  if (!g_loaded || i < 0 || i >= static_cast<int>(g_glyphs.size())) return nullptr;
  return &g_glyphs[static_cast<size_t>(i)];
}

}  // namespace pc98::font
