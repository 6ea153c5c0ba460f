// SPDX-License-Identifier: GPL-2.0-or-later
// Shift-JIS conversion through the character table the build made: the codes that trip
// converters up, failures, and agreement with this machine's iconv on every code.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "pc98/cp932.h"
#include "pc98/jis_rows.h"
#include "pc98/sjis.h"

namespace {

std::string hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

TEST(Cp932, TrickyCodesConvertBothWays) {
  struct Case {
    const char* utf8;
    std::string sjis;
  };
  const Case cases[] = {
      {"①", "\x87\x40"},  // NEC row 13
      {"Ⅰ", "\x87\x54"},
      {"表", "\x95\x5C"},  // trail bytes that are a backslash on their own
      {"ソ", "\x83\x5C"},
      {"能", "\x94\x5C"},
      {"ⅰ", "\xFA\x40"},  // IBM extensions
      {"纊", "\xFA\x5C"},
      {"∵", "\x81\xE6"},
      {"～", "\x81\x60"},
      {"￢", "\x81\xCA"},
      {"ｱﾒﾆｭｰ", "\xB1\xD2\xC6\xAD\xB0"},
      {"\\~A", "\\~A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    bool ok = false;
    EXPECT_EQ(pc98::to_sjis(c.utf8, &ok), c.sjis);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pc98::to_utf8(c.sjis, &ok), c.utf8);
    EXPECT_TRUE(ok);
  }
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(pc98::to_utf8(with_nul), with_nul);
  EXPECT_EQ(pc98::to_sjis(with_nul), with_nul);
}

TEST(Cp932, DuplicatesAndLookalikesGoOneWayAsIconvSends) {
  struct Case {
    std::string sjis;
    const char* utf8;
    std::string back;  // what the character converts to
  };
  const Case cases[] = {
      {"\xED\x40", "纊", "\xFA\x5C"},  // NEC-selected IBM extension
      {"\x87\x90", "≒", "\x81\xE0"},   // NEC row 13's copy of a row 2 symbol
      {"\xEE\xF9", "￢", "\x81\xCA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(pc98::to_utf8(c.sjis), c.utf8);
    EXPECT_EQ(pc98::to_sjis(c.utf8), c.back);
  }
  EXPECT_EQ(pc98::to_sjis("¥〜"), "\x5C\x81\x60");
}

TEST(Cp932, AFailureKeepsWhatConvertedBeforeIt) {
  struct Case {
    std::string in;
    bool to_shift_jis;
    std::string out;
  };
  const Case cases[] = {
      {"A\xFF", true, "A"},
      {"A\xC0\x80", true, "A"},          // overlong
      {"A\xED\xA0\x80", true, "A"},      // a surrogate
      {"A\xE3\x81", true, "A"},          // cut short
      {"表é", true, "\x95\x5C"},         // no such character in CP932
      {"A\xF0\x9F\x98\x80", true, "A"},  // nor past plane 0
      {"A\x81", false, "A"},             // a lead byte at the end
      {"A\x81\x7F", false, "A"},
      {"A\x80", false, "A"},
      {"A\xFD", false, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    bool ok = true;
    EXPECT_EQ(c.to_shift_jis ? pc98::to_sjis(c.in, &ok) : pc98::to_utf8(c.in, &ok), c.out);
    EXPECT_FALSE(ok);
  }
}

// This machine's iconv, one code or character at a time: what the table was made from.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  bool run(const std::string& in, std::string& out) {
    char buf[16];
    char* src = const_cast<char*>(in.data());
    char* dst = buf;
    size_t src_left = in.size(), dst_left = sizeof buf;
    size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.assign(buf, static_cast<size_t>(dst - buf));
    return r != static_cast<size_t>(-1) && src_left == 0;
  }

 private:
  iconv_t cd_;
};

TEST(Cp932, AgreesWithIconvOnEveryCodeAndCharacter) {
  Iconv decode("UTF-8", "CP932"), encode("CP932", "UTF-8");
  ASSERT_TRUE(decode.ok() && encode.ok());
  int differ = 0;
  auto same = [&](const std::string& in, Iconv& conv, bool to_shift_jis) {
    std::string want, got;
    bool want_ok = conv.run(in, want), got_ok = true;
    got = to_shift_jis ? pc98::to_sjis(in, &got_ok) : pc98::to_utf8(in, &got_ok);
    if ((want_ok != got_ok || (want_ok && want != got)) && ++differ <= 5)
      ADD_FAILURE() << hex(in) << ": iconv " << (want_ok ? hex(want) : "fails") << ", table "
                    << (got_ok ? hex(got) : "fails");
  };
  for (unsigned b = 0; b < 0x100; ++b) same(std::string(1, static_cast<char>(b)), decode, false);
  for (int i = 0; i < pc98::jis::kCodes; ++i) {
    unsigned code = pc98::jis::code_of(i);
    same({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}, decode, false);
  }
  for (char32_t ch = 1; ch < 0x10000; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    std::string utf8;
    if (ch < 0x80) {
      utf8 = std::string(1, static_cast<char>(ch));
    } else if (ch < 0x800) {
      utf8 = {static_cast<char>(0xC0 | ch >> 6), static_cast<char>(0x80 | (ch & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | ch >> 12), static_cast<char>(0x80 | (ch >> 6 & 0x3F)),
              static_cast<char>(0x80 | (ch & 0x3F))};
    }
    same(utf8, encode, true);
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
