// Loading the glyph and script font files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "pc98/bgi.h"
#include "pc98/fake_host.h"
#include "pc98/font.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"

namespace {

using namespace pc98;
namespace fs = std::filesystem;

unsigned code_of(const char* sjis) {
  auto b0 = static_cast<unsigned char>(sjis[0]);
  return sjis[1] ? (b0 << 8 | static_cast<unsigned char>(sjis[1])) : b0;
}

TEST(FontGlyphs, TheInstalledFilesGiveEveryCharacterItsGlyph) {
  std::string error;
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(font::load_glyphs(error)) << error;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("load_ms", static_cast<int>(ms));
  EXPECT_TRUE(font::load_glyphs(error));  // again: harmless

  struct Case {
    unsigned code;
    int width;
    int row;
    unsigned short bits;  // that row as the file has it
  };
  const Case cases[] = {
      {'A', 8, 4, 0x1800},                 // 0041: ...18 24 24 42...
      {0xB1, 8, 2, 0x7F00},                // ｱ is U+FF71
      {code_of(sj("表")), 16, 2, 0x3FFE},  // U+8868, trail byte 0x5C
      {code_of(sj("一")), 16, 7, 0x7FFE},  // U+4E00
      {code_of(sj("★")), 8, 7, 0x7F00},   // drawn 8 wide by Unifont
  };
  for (const Case& c : cases) {
    font::Glyph g{};
    ASSERT_TRUE(font::glyph(c.code, g)) << std::hex << c.code;
    EXPECT_EQ(g.width, c.width) << std::hex << c.code;
    EXPECT_EQ(g.rows[c.row], c.bits) << std::hex << c.code;
  }
  font::Glyph g{};
  for (unsigned none : {0x00u, 0x0Au, 0x1Bu, 0x7Fu, 0x80u, 0xA0u, 0xFDu, 0x817Fu, 0x8140u - 1, 0xF040u, 0x10000u})
    EXPECT_FALSE(font::glyph(none, g)) << std::hex << none;
  ASSERT_TRUE(font::glyph(' ', g));
  for (unsigned short row : g.rows) EXPECT_EQ(row, 0);

  // Every kanji of JIS level 1 has a full-width glyph.
  int missing = 0;
  for (unsigned lead = 0x88; lead <= 0x98; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      char s[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
      bool ok = true;
      to_utf8(s, &ok);
      if (!ok) continue;
      if (!font::glyph(lead << 8 | trail, g) || g.width != 16) ++missing;
    }
  EXPECT_EQ(missing, 0);
}

TEST(FontGlyphs, ScriptFontHasTheAsciiLetters) {
  std::string error;
  ASSERT_TRUE(font::load_script(error)) << error;
  for (char c : std::string("See You Again Bye Mirol")) {
    const font::StrokeGlyph* g = font::script_glyph(c);
    ASSERT_NE(g, nullptr) << c;
    EXPECT_LT(g->left, g->right) << c;
    if (c != ' ') {
      EXPECT_FALSE(g->strokes.empty()) << c;
    }
  }
  EXPECT_EQ(font::script_glyph('\x1F'), nullptr);
  EXPECT_EQ(font::script_glyph('\x88'), nullptr);
}

// Font files of our own in a folder of their own; the installed ones come back afterwards.
class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("koyomi_fonts_" + std::to_string(::getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    font::set_dirs(dir.string(), dir.string());
    boot(&host);
  }
  void TearDown() override {
    font::set_dirs(font::kUnifontDir, font::kHersheyDir);
    std::string error;
    font::load_glyphs(error);
    font::load_script(error);
    fs::remove_all(dir);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

  fs::path dir;
  testing_host::FakeHost host;
};

const std::string kWide1 = "0000000000000000000000000000000000000000000000000000000000001111";
const std::string kWide2 = "FFFF000000000000000000000000000000000000000000000000000000000000";
const std::string kNarrow = "0000000018242442427E424242420000";

TEST_F(FontFiles, JapaneseShapesComeFirstAndThePlainFileFillsTheGaps) {
  write("unifont_jp.hex", "4E00:" + kWide1 + "\n" + "ZZZZ:" + kNarrow + "\n" + "0042:1234\n");
  write("unifont.hex", "4E00:" + kWide2 + "\r\n" + "0041:" + kNarrow + "\r\n");
  std::string error;
  ASSERT_TRUE(font::load_glyphs(error)) << error;
  font::Glyph g{};
  ASSERT_TRUE(font::glyph(code_of(sj("一")), g));
  EXPECT_EQ(g.rows[15], 0x1111);  // from unifont_jp.hex
  EXPECT_EQ(g.rows[0], 0);
  ASSERT_TRUE(font::glyph('A', g));
  EXPECT_EQ(g.width, 8);
  EXPECT_EQ(g.rows[4], 0x1800);
  EXPECT_FALSE(font::glyph('B', g));  // its line was cut short
}

TEST_F(FontFiles, EitherGlyphFileAloneIsEnough) {
  write("unifont.hex", "0041:" + kNarrow + "\n");
  std::string error;
  EXPECT_TRUE(font::load_glyphs(error)) << error;
  font::Glyph g{};
  EXPECT_TRUE(font::glyph('A', g));
}

TEST_F(FontFiles, MissingGlyphFilesAreReportedWithThePackageToInstall) {
  testing::internal::CaptureStderr();
  int result = registerfarbgidriver(pc98_driver);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(result, 0);
  EXPECT_NE(err.find("unifont_jp.hex"), std::string::npos) << err;
  EXPECT_NE(err.find("Debian package unifont"), std::string::npos) << err;
  // Graphics still work; text without glyphs takes its room and draws nothing.
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
  moveto(0, 0);
  outtext(sj("表A"));
  outtext("B");
  EXPECT_EQ(host.traced.back(), "text 0 24 0 15 0 \"B\"");
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_EQ(getpixel(x, y), 0);
}

TEST_F(FontFiles, MissingScriptFontIsReportedAndTheDefaultFontUsed) {
  testing::internal::CaptureStderr();
  int result = registerbgifont(script_font);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(result, 0);
  EXPECT_NE(err.find("scripts.jhf"), std::string::npos) << err;
  EXPECT_NE(err.find("Debian package hershey-fonts-data"), std::string::npos) << err;
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 4);
  EXPECT_EQ(graphresult(), grFontNotFound);
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 1);
  EXPECT_EQ(textwidth("ab"), 16);
}

TEST_F(FontFiles, ScriptFontFallsBackToScriptcAndReadsWrappedRecords) {
  // A space, then "!" whose pairs run on over a second line; a blank line between records.
  write("scriptc.jhf",
        "  699  1JZ\n"
        "\n"
        "  714  9MWRFRT R\n"
        "RYQZR[SZRY\n"
        "  717  6H]LFLM RXFXM\n");
  std::string error;
  ASSERT_TRUE(font::load_script(error)) << error;
  const font::StrokeGlyph* space = font::script_glyph(' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->left, -8);
  EXPECT_EQ(space->right, 8);
  EXPECT_TRUE(space->strokes.empty());
  const font::StrokeGlyph* bang = font::script_glyph('!');
  ASSERT_NE(bang, nullptr);
  EXPECT_EQ(bang->left, -5);
  EXPECT_EQ(bang->right, 5);
  ASSERT_EQ(bang->strokes.size(), 2u);
  EXPECT_EQ(bang->strokes[0].points, (std::vector<std::pair<int, int>>{{0, -12}, {0, 2}}));
  EXPECT_EQ(bang->strokes[1].points, (std::vector<std::pair<int, int>>{{0, 7}, {-1, 8}, {0, 9}, {1, 8}, {0, 7}}));
  const font::StrokeGlyph* quote = font::script_glyph('"');
  ASSERT_NE(quote, nullptr);  // the record after the wrapped one starts where it should
  EXPECT_EQ(quote->strokes.size(), 2u);
  EXPECT_EQ(font::script_glyph('#'), nullptr);
}

TEST_F(FontFiles, ABrokenScriptFileIsRefusedNotCrashedOn) {
  write("scripts.jhf", "  699\n");
  write("scriptc.jhf", "");
  std::string error;
  EXPECT_FALSE(font::load_script(error));
  EXPECT_NE(error.find("hershey-fonts-data"), std::string::npos);
}

}  // namespace
