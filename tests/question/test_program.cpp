// SPDX-License-Identifier: GPL-2.0-or-later
// Sets asked by the whole program: the built program on a key script (its snapshots, trace and
// record), and a quit asked for from outside while a set is in its second pass.
#include <array>
#include <set>

#include "app/koyomi_main.h"
#include "data/koyomi_test.h"
#include "support/files.h"
#include "support/png.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using test_support::Png;
using test_support::TempDir;

constexpr int kClock = 1000000000;

// Item i's year is 1000 + i, typed on the ten-key pad.
std::string year_keys(int item) {
  std::string keys = "key";
  for (char c : std::to_string(1000 + item)) keys += std::string(" KP") + c;
  return keys + " RETURN\n";
}

std::array<uint8_t, 3> rgb(const Png& p, int x, int y) {
  const uint8_t* px = p.at(static_cast<unsigned>(x), static_cast<unsigned>(y));
  return {px[0], px[1], px[2]};
}
std::array<uint8_t, 3> level(int r, int g, int b) {
  return {static_cast<uint8_t>(r * 17), static_cast<uint8_t>(g * 17), static_cast<uint8_t>(b * 17)};
}
bool has(const Png& p, int x0, int y0, int x1, int y1, std::array<uint8_t, 3> c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (rgb(p, x, y) == c) return true;
  return false;
}
// The colours of the strip below the panel, where only the wave pattern is drawn.
std::set<std::array<uint8_t, 3>> strip(const Png& p) {
  std::set<std::array<uint8_t, 3>> out;
  for (int y = 350; y < 400; ++y)
    for (int x = 0; x < 640; ++x) out.insert(rgb(p, x, y));
  return out;
}

std::string record_header() {
  return kt::crlf({"taro", "22", "t", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"});
}
std::string counts(const std::vector<std::string>& first, int n = 257) {
  std::vector<std::string> lines(static_cast<size_t>(n), "0 0");
  for (size_t i = 0; i < first.size(); ++i) lines[i] = first[i];
  return kt::crlf(lines);
}

TEST(Program, AnExamSetOnTheYearPadAsTheLearnerSeesIt) {
  TempDir dir;
  auto put = [&](const std::string& name, const std::string& bytes) {
    kt::write_file(dir / name, bytes);
  };
  put("jnenpyo.dat", kt::data_file(kt::items(257, 3), 3, 3));
  put("recabc.rec", record_header());
  put("arabc.rec", counts({}));
  put("jnp.sys", "1 0 0 0 0 0 0 0");                // exam, year entry, sound off
  std::string script = "key RETURN\nkey RETURN\n";  // the record, 進行
  script += "key KP0 RETURN\nsnap wrong\n" + year_keys(0);
  for (int i = 1; i < 10; ++i) script += year_keys(i);
  script += "snap redo\n" + year_keys(0) + "snap continue\nkey ESC\nkey ESC\nkey RETURN\n";
  put("script.txt", script);
  std::string cmd = "cd '" + dir.path() +
                    "' && '" KOYOMI_BIN
                    "' --headless --script script.txt --snap-dir . --trace trace.txt --clock " +
                    std::to_string(kClock) + " </dev/null >out.txt 2>err.txt";
  ASSERT_EQ(test_support::shell(cmd), 0) << test_support::read_file(dir / "err.txt");

  Png wrong = test_support::read_png(dir / "wrong.png"),
      redo = test_support::read_png(dir / "redo.png"),
      cont = test_support::read_png(dir / "continue.png");
  ASSERT_TRUE(wrong.ok && redo.ok && cont.ok);
  const auto ink4 = level(12, 12, 14), red = level(13, 5, 4), dark = level(2, 3, 3),
             yellow = level(13, 12, 1);
  // The X: dark ink on the red pointer cell of row 0; the right year shown to be copied.
  EXPECT_EQ(rgb(wrong, 20, 116), red);
  EXPECT_TRUE(has(wrong, 12, 99, 21, 114, dark));
  EXPECT_TRUE(has(wrong, 29, 99, 62, 114, ink4));
  EXPECT_EQ(strip(wrong), (std::set<std::array<uint8_t, 3>>{level(5, 5, 5), ink4}));
  // The second pass: question 0 alone, its pointer yellow, its year blank, on the new background.
  EXPECT_EQ(rgb(redo, 20, 116), yellow);
  EXPECT_FALSE(has(redo, 24, 98, 67, 117, ink4));
  EXPECT_TRUE(has(redo, 24, 122, 67, 141, ink4)) << "the settled years stay";
  EXPECT_EQ(strip(redo), (std::set<std::array<uint8_t, 3>>{level(12, 9, 2), ink4}));
  EXPECT_EQ(strip(cont), (std::set<std::array<uint8_t, 3>>{level(5, 5, 5), ink4}));
  EXPECT_TRUE(has(cont, 12, 99, 21, 114, red)) << "the O after the second pass";

  const std::string trace = test_support::read_file(dir / "trace.txt");
  EXPECT_NE(trace.find("text 1 29 99 4 0 \"1000\"\n"), std::string::npos);
  EXPECT_NE(trace.find("text 1 20 62 4 0 \" 間違えました。入れ直して下さい。      \"\n"),
            std::string::npos);
  EXPECT_EQ(trace.find("tone "), std::string::npos) << "sound off";
  std::vector<std::string> recorded(10, "1 1");
  recorded[0] = "1 0";
  EXPECT_EQ(kt::read_file(dir / "arabc.rec"), counts(recorded));
}

class Quit : public ::testing::Test {
 protected:
  void SetUp() override { pc98::boot(&host); }
  test_support::FakeHost host;
  kt::TempDir dir;
};

TEST_F(Quit, InTheSecondPassLeavesTheResultFilesAsTheyWere) {
  kt::write_file("jnenpyo.dat", kt::data_file(kt::items(257, 3), 3, 3));
  kt::write_file("recabc.rec", record_header());
  const std::string before = counts({"3 1", "2 0"});
  for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"}) kt::write_file(f, before);
  kt::write_file("jnp.sys", "1 0 0 0 0 0 0 0");
  kt::Typist typist(host);
  auto year = [&](int item) {
    static const uint8_t kp[10] = {pc98::K_KP0, pc98::K_KP1, pc98::K_KP2, pc98::K_KP3, pc98::K_KP4,
                                   pc98::K_KP5, pc98::K_KP6, pc98::K_KP7, pc98::K_KP8, pc98::K_KP9};
    for (char c : std::to_string(1000 + item)) typist.key(kp[c - '0']);
    typist.key(pc98::K_RETURN, '\r');
  };
  typist.key(pc98::K_RETURN, '\r').key(pc98::K_RETURN, '\r');  // the record, 進行
  typist.key(pc98::K_KP0).key(pc98::K_RETURN, '\r');           // question 0 missed
  for (int i = 0; i < 10; ++i) year(i);
  typist.key(pc98::K_KP1).quit();  // typing in the second pass
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  EXPECT_FALSE(typist.starved) << "no wait after the quit";
  for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"})
    EXPECT_EQ(kt::read_file(f), before) << f;
  EXPECT_EQ(kt::read_file("jnp.sys"), kt::crlf({"1", "0", "0", "0", "0", "0", "0", "0"}))
      << "saved as at 終了";
  EXPECT_FALSE(pc98::display_open());
}

}  // namespace
