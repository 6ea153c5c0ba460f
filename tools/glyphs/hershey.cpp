// SPDX-License-Identifier: GPL-2.0-or-later
#include "hershey.h"

namespace glyphs {

bool parse_hershey(const std::string& text, std::vector<StrokeGlyph>& out) {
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
    StrokeGlyph g;
    g.left = data[0] - 'R';
    g.right = data[1] - 'R';
    std::vector<std::pair<int, int>> stroke;
    for (size_t k = 2; k + 1 < data.size(); k += 2) {
      if (data[k] == ' ' && data[k + 1] == 'R') {
        if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
        stroke.clear();
        continue;
      }
      stroke.emplace_back(data[k] - 'R', data[k + 1] - 'R');
    }
    if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
    out.push_back(std::move(g));
  }
  return !out.empty();
}

}  // namespace glyphs
