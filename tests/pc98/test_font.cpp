// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph table the build makes: what it holds, and what the machine does without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>

#include "pc98/bgi.h"
#include "pc98/cp932.h"
#include "pc98/font.h"
#include "pc98/jis_rows.h"
#include "pc98/machine.h"
#include "pc98/shared_files.h"
#include "pc98/sjis.h"
#include "support/fake_host.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

unsigned code_of(const char* sjis) {
  auto b0 = static_cast<unsigned char>(sjis[0]);
  return sjis[1] ? (b0 << 8 | static_cast<unsigned char>(sjis[1])) : b0;
}

int ink(const pc98::font::Glyph& g) {
  int n = 0;
  for (unsigned short r : g.rows) n += std::popcount(r);
  return n;
}

int widest_row(const pc98::font::Glyph& g) {
  int most = 0;
  for (unsigned short r : g.rows)
    if (r) most = std::max(most, (16 - std::countr_zero(r)) - std::countl_zero(r));
  return most;
}

class GlyphTable : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(pc98::font::load(error)) << error;
  }
  static pc98::font::Glyph glyph_of(unsigned code) {
    pc98::font::Glyph g{};
    EXPECT_TRUE(pc98::font::glyph(code, g)) << std::hex << code;
    return g;
  }
};

TEST_F(GlyphTable, FullWidthCharactersAreSixteenDotsWide) {
  struct Case {
    const char* utf8;
    int row;
    unsigned short bits;  // that row of the glyph
  };
  const Case cases[] = {
      {"★", 6, 0x7FFC},  // Shinonome's star: 13 dots across
      {"→", 0, 0},      {"↑", 0, 0},      {"↓", 0, 0},
      {"、", 0, 0},     {"。", 0, 0},     {"表", 0, 0},  // trail byte 0x5C
      {"一", 0, 0},     {"①", 0, 0x07C0},                // NEC row 13, from Unifont
      {"纊", 0, 0},                                      // 0xFA5C, an IBM extension, from Unifont
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    pc98::font::Glyph g = glyph_of(code_of(pc98::sj(c.utf8)));
    EXPECT_EQ(g.width, 16);
    EXPECT_GT(ink(g), 0);
    if (c.bits) {
      EXPECT_EQ(g.rows[c.row], c.bits);
    }
  }
  pc98::font::Glyph star = glyph_of(0x819A);
  EXPECT_EQ(widest_row(star), 13);
  EXPECT_GT(widest_row(glyph_of(code_of(pc98::sj("→")))), 8);  // an arrow across the cell
  // Unifont's 8-dot glyph of small roman one (IBM extension 0xFA40) is centred in its cell.
  pc98::font::Glyph one = glyph_of(0xFA40);
  EXPECT_EQ(one.width, 16);
  for (unsigned short r : one.rows) EXPECT_EQ(r & 0xF00F, 0);
  EXPECT_EQ(one.rows[4], 0x0080);
  // The NEC-selected copy of an IBM extension has the same glyph.
  pc98::font::Glyph selected = glyph_of(0xED40), ibm = glyph_of(0xFA5C);
  EXPECT_TRUE(std::equal(std::begin(selected.rows), std::end(selected.rows), std::begin(ibm.rows)));
}

TEST_F(GlyphTable, HalfWidthKatakanaAreShinonomesEightBySixteen) {
  pc98::font::Glyph a = glyph_of(0xB1);  // ｱ
  EXPECT_EQ(a.width, 8);
  const unsigned short want[16] = {0x0000, 0x0000, 0xFE00, 0x0200, 0x1200, 0x1200, 0x1400, 0x1800,
                                   0x1000, 0x1000, 0x2000, 0x2000, 0x4000, 0x8000, 0x0000, 0x0000};
  for (int r = 0; r < 16; ++r) EXPECT_EQ(a.rows[r], want[r]) << "row " << r;
  for (unsigned code : {0x41u, 0x5Cu, 0x7Eu, 0xA1u, 0xDFu})
    EXPECT_EQ(glyph_of(code).width, 8) << std::hex << code;
  pc98::font::Glyph g{};
  ASSERT_TRUE(pc98::font::glyph(' ', g));
  EXPECT_EQ(ink(g), 0);
}

TEST_F(GlyphTable, EveryCharacterHasAGlyphAndNothingElseHasOne) {
  int missing = 0;
  auto check = [&](unsigned code) {
    char32_t ch;
    pc98::font::Glyph g{};
    bool shown = pc98::cp932::to_unicode(code, ch) && !(ch >= 0xE000 && ch <= 0xF8FF) &&
                 (code > 0xFF || ch >= 0x20);
    if (code <= 0xFF && ch == 0x7F) shown = false;
    bool has = pc98::font::glyph(code, g);
    if (shown != has && ++missing <= 5)
      ADD_FAILURE() << std::hex << code << (has ? " has a glyph" : " has none");
  };
  for (unsigned b = 0; b < 0x100; ++b) check(b);
  for (int i = 0; i < pc98::jis::kCodes; ++i) check(pc98::jis::code_of(i));
  EXPECT_EQ(missing, 0);
  pc98::font::Glyph g{};
  for (unsigned none : {0x817Fu, 0x813Fu, 0xA0A0u, 0xF040u, 0x10000u, 0xFFFFFFFFu})
    EXPECT_FALSE(pc98::font::glyph(none, g)) << std::hex << none;
}

TEST_F(GlyphTable, ScriptFontHasTheAsciiLetters) {
  for (char c : std::string("See You Again Bye Mirol")) {
    const pc98::font::StrokeGlyph* g = pc98::font::script_glyph(c);
    ASSERT_NE(g, nullptr) << c;
    EXPECT_LT(g->left, g->right) << c;
    if (c != ' ') {
      EXPECT_FALSE(g->strokes.empty()) << c;
    }
  }
  // "!" as Hershey's scripts.jhf has it: its extent and first stroke.
  const pc98::font::StrokeGlyph* bang = pc98::font::script_glyph('!');
  ASSERT_NE(bang, nullptr);
  EXPECT_EQ(bang->left, -5);
  EXPECT_EQ(bang->right, 6);
  ASSERT_EQ(bang->strokes.size(), 4u);
  EXPECT_EQ(bang->strokes[0].points,
            (std::vector<std::pair<int, int>>{{3, -12}, {2, -11}, {0, 1}}));
  EXPECT_NE(pc98::font::script_glyph('~'), nullptr);
  EXPECT_EQ(pc98::font::script_glyph('\x1F'), nullptr);
  EXPECT_EQ(pc98::font::script_glyph('\x88'), nullptr);
}

// The glyph table read from a folder of our own (the character table read before from the real
// one); the real one comes back afterwards.
class GlyphTableFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(pc98::cp932::load(error)) << error;
    pc98::shared_files::set_dir(dir.path());
    boot(&host);
  }
  void TearDown() override {
    pc98::shared_files::set_dir(real);
    std::string error;
    EXPECT_TRUE(pc98::font::load(error)) << error;
  }
  std::string real_table() const { return test_support::read_file(real + "/glyphs.bin"); }
  void write(const std::string& bytes) { test_support::write_file(dir / "glyphs.bin", bytes); }

  const std::string real = pc98::shared_files::dir();
  test_support::TempDir dir;
  test_support::FakeHost host;
};

TEST_F(GlyphTableFile, AMissingTableIsReportedAndTextDrawsNothing) {
  testing::internal::CaptureStderr();
  int result = pc98::registerfarbgidriver(pc98::pc98_driver);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(result, 0);
  EXPECT_NE(err.find("cannot read the glyph table " + dir.path() + "/glyphs.bin"),
            std::string::npos)
      << err;
  EXPECT_LT(pc98::registerbgifont(pc98::script_font), 0);
  // Graphics still work; text without glyphs takes its room and draws nothing.
  int driver = pc98::DETECT, mode = 0;
  pc98::initgraph(&driver, &mode, "");
  ASSERT_EQ(pc98::graphresult(), pc98::grOk);
  pc98::moveto(0, 0);
  pc98::outtext(pc98::sj("表A"));
  pc98::outtext("B");
  EXPECT_EQ(host.traced.back(), "text 0 24 0 15 0 \"B\"");
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_EQ(pc98::getpixel(x, y), 0);
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4);
  EXPECT_EQ(pc98::graphresult(), pc98::grFontNotFound);
}

TEST_F(GlyphTableFile, ADamagedTableIsRefused) {
  const std::string good = real_table();
  ASSERT_GT(good.size(), 100000u);
  std::string other_mark = good;
  other_mark[14] = '2';
  std::string bad_slot = good;
  bad_slot[16 + 256 + 256 * 16] = '\xFF';  // the first double-byte code names a glyph past the end
  bad_slot[16 + 256 + 256 * 16 + 1] = '\xFF';
  for (const std::string& bytes :
       {std::string(), good.substr(0, good.size() - 1), good + '\0', other_mark, bad_slot}) {
    SCOPED_TRACE(bytes.size());
    write(bytes);
    std::string error;
    EXPECT_FALSE(pc98::font::load(error));
    EXPECT_NE(error.find("glyph table " + dir.path() + "/glyphs.bin is damaged"), std::string::npos)
        << error;
    pc98::font::Glyph g{};
    EXPECT_FALSE(pc98::font::glyph('A', g));
  }
  write(good);
  std::string error;
  EXPECT_TRUE(pc98::font::load(error)) << error;
}

}  // namespace
