// SPDX-License-Identifier: GPL-2.0-or-later
// Texts that a learner reads as the same, and the usual stand-ins for characters that
// Shift-JIS lacks.
#include <iterator>

#include "chronology.h"
#include "pc98/sjis.h"

namespace dat {

namespace {

// Half-width katakana U+FF66 to U+FF9D as full-width ones.
constexpr char32_t kHalfKana[] =
    U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";

// fold_one applies one pair and stops, so each right-hand side must already be a final form; a
// target that also stood on the left would not be folded again.
constexpr struct {
  char32_t from, to;
} kSame[] = {
    {U'一', U'1'},  {U'二', U'2'},  {U'三', U'3'}, {U'四', U'4'},  {U'五', U'5'},  {U'六', U'6'},
    {U'七', U'7'},  {U'八', U'8'},  {U'九', U'9'}, {U'〇', U'0'},  {U'か', U'ケ'}, {U'カ', U'ケ'},
    {U'ヶ', U'ケ'}, {U'ヵ', U'ケ'}, {U'ｰ', U'ー'}, {U'－', U'ー'}, {U'−', U'ー'},  {U'―', U'ー'},
    {U'‐', U'ー'},  {U'-', U'ー'},  {U'　', U' '},
};

// Width is settled before kSame is searched, so the table needs only the normal-width forms. For
// example, half-width ｶ (U+FF76) takes index 16 of kHalfKana, カ, which the table then turns into
// ケ.
char32_t fold_one(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;  // full-width ASCII
  if (c >= 0xFF66 && c <= 0xFF9D) c = kHalfKana[c - 0xFF66];
  for (const auto& s : kSame)
    if (s.from == c) return s.to;
  return c;
}

void put_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Characters outside CP932 that texts of Japanese history meet, and the form CP932 has.
constexpr struct {
  const char* from;
  const char* to;
} kStandIns[] = {
    {"蔣", "蒋"}, {"鷗", "鴎"}, {"𠮟", "叱"}, {"塡", "填"}, {"剝", "剥"}, {"頰", "頬"},
    {"摑", "掴"}, {"噓", "嘘"}, {"俱", "倶"}, {"醬", "醤"}, {"麴", "麹"}, {"繫", "繋"},
    {"瘦", "痩"}, {"搔", "掻"}, {"蠟", "蝋"}, {"蟬", "蝉"}, {"顚", "顛"}, {"禱", "祷"},
    {"吞", "呑"}, {"餠", "餅"}, {"〜", "～"}, {"−", "－"},  {"‖", "∥"},   {"¢", "￠"},
    {"£", "￡"},  {"¬", "￢"},  {"—", "―"},
};

// A half-width voiced or semi-voiced mark joined to the kana before it.
bool join_mark(std::u32string& text, char32_t mark) {
  if (text.empty()) return false;
  char32_t& c = text.back();
  // Only these kana can take a mark; after any other character the caller keeps the mark as a
  // character of its own.
  const bool voices = (c >= U'カ' && c <= U'ト') || (c >= U'ハ' && c <= U'ホ') || c == U'ウ';
  if (!voices) return false;
  if (mark == 0xFF9F) {  // only the ハ row takes it
    if (c < U'ハ') return false;
    // ハ, バ and パ stand next to each other in Unicode, so the semi-voiced form is two on and the
    // voiced one is one on.
    c += 2;
    return true;
  }
  // ヴ does not follow ウ in Unicode, so it needs its own case.
  c = c == U'ウ' ? U'ヴ' : c + 1;
  return true;
}

}  // namespace

std::string fold(std::string_view utf8) {
  std::u32string text;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    // A byte that does not decode is kept as the code point of its value, unfolded: 0xE3 becomes
    // U+00E3 and leaves as C3 A3. The step of one byte keeps the loop moving.
    if (!pc98::next_utf8(utf8, i, c)) {
      text += static_cast<unsigned char>(utf8[i++]);
      continue;
    }
    // Joining needs the previous kana already in text, and so in full width. fold_one leaves both
    // marks unchanged when they cannot join.
    if ((c == 0xFF9E || c == 0xFF9F) && join_mark(text, c)) continue;
    text += fold_one(c);
  }
  std::string out;
  for (char32_t c : text) put_utf8(out, c);
  return out;
}

std::string stand_in(std::string_view utf8_char) {
  for (const auto& s : kStandIns)
    if (utf8_char == s.from) return s.to;
  return {};
}

std::string utf8_of_utf16(std::string_view bytes, bool big_endian, bool* ok) {
  std::string out;
  *ok = bytes.size() % 2 == 0;
  auto unit = [&](size_t i) -> char32_t {
    const unsigned char a = static_cast<unsigned char>(bytes[i]),
                        b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8) | b : (b << 8) | a;
  };
  // An odd last byte is never read as half a unit; the size test above has already cleared ok for
  // it.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each surrogate carries ten bits: D842 DF9F gives 0x10000 + 0x10800 + 0x39F = U+20B9F.
        // The extra step of i then skips the low unit.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A joined pair is at least 0x10000, so only an unpaired surrogate gets here. It is replaced
    // and the conversion goes on with the next unit.
    if (c >= 0xD800 && c <= 0xDFFF) {
      *ok = false;
      c = 0xFFFD;
    }
    put_utf8(out, c);
  }
  return out;
}

}  // namespace dat
