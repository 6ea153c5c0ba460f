// SPDX-License-Identifier: GPL-2.0-or-later
// The console line input: the editor at the cursor, words read with >>, and the one keyboard
// buffer it shares with the key readers.
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "pc98/text_helpers.h"
#include "pc98/textscreen.h"

namespace {

using text_helpers::at;
using text_helpers::screen_row;

void key(uint8_t code, uint8_t ch = 0) { pc98::input().key(code, ch); }
void ret() { key(pc98::K_RETURN, 0x0D); }
void bs() { key(pc98::K_BS, 0x08); }
void typed(const char* ascii) {
  for (const char* p = ascii; *p; ++p)
    key(pc98::K_A, static_cast<uint8_t>(*p));  // the character is what counts
}

class LineInput : public test_support::Machine {
 protected:
  void SetUp() override {
    test_support::Machine::SetUp();
    pc98::gotoxy(10, 14);
  }
  // Hands one step of typing to the editor at each wait, as a person types.
  void type_slowly(std::vector<std::function<void()>> steps) {
    host.feed = [this, steps = std::move(steps), i = size_t{0}]() mutable {
      if (i < steps.size()) steps[i++]();
    };
  }
};

TEST_F(LineInput, RecordKeyKeepsThreeCharactersAndTheRestIsDiscarded) {
  typed("abcdef");
  ret();
  pc98::input().text("山田");
  ret();
  char rec_key[4] = {};
  char name[30] = {};
  pc98::cin() >> std::setw(4) >> rec_key;
  EXPECT_STREQ(rec_key, "abc");
  pc98::cin().ignore(20, '\n');
  pc98::cin() >> std::setw(30) >> name;
  EXPECT_STREQ(name, pc98::sj("山田"));
  EXPECT_EQ(screen_row(14), "         abcdef");
  EXPECT_EQ(screen_row(15), "山田");  // the line end of the first line went to column 1
}

TEST_F(LineInput, WithoutIgnoreTheLeftoverIsTheNextWord) {
  typed("abcdef");
  ret();
  char a[4] = {}, b[8] = {};
  pc98::cin() >> std::setw(4) >> a >> std::setw(8) >> b;
  EXPECT_STREQ(a, "abc");
  EXPECT_STREQ(b, "def");
  EXPECT_EQ(host.hungry_polls, 0);  // both came from the one line
}

TEST_F(LineInput, BackspaceErasesCharactersAndTheirEcho) {
  struct Case {
    const char* name;
    std::function<void()> keys;
    const char* word;
    const char* shown;
  } cases[] = {
      {"one byte",
       [] {
         typed("ab");
         bs();
         typed("c");
       },
       "ac", "ac"},
      {"two bytes",
       [] {
         pc98::input().text("あい");
         bs();
         pc98::input().text("う");
       },
       "あう", "あう"},
      {"more than typed",
       [] {
         typed("a");
         bs();
         bs();
         bs();
         typed("z");
       },
       "z", "z"},
      {"all of it",
       [] {
         pc98::input().text("x日");
         bs();
         bs();
         typed("k");
       },
       "k", "k"},
  };
  for (const Case& c : cases) {
    pc98::textmode(1);
    pc98::gotoxy(10, 14);
    c.keys();
    ret();
    char word[30] = {};
    pc98::cin() >> std::setw(30) >> word;
    EXPECT_STREQ(word, pc98::sj(c.word)) << c.name;
    EXPECT_EQ(screen_row(14), std::string(9, ' ') + c.shown) << c.name;
  }
}

// The input field is a row of underscores in reverse black; what BS erases shows the field again.
TEST_F(LineInput, BackspaceRestoresWhatWasUnderTheEcho) {
  pc98::con() << "\x1b[40m"
              << "__________";
  pc98::gotoxy(10, 14);
  pc98::con() << "\x1b[m";
  pc98::input().text("aあ");
  bs();
  bs();
  typed("b");
  ret();
  char word[8];
  pc98::cin() >> std::setw(8) >> word;
  EXPECT_STREQ(word, "b");
  EXPECT_EQ(screen_row(14), "         b_________");
  EXPECT_EQ(at(10, 14).attr, pc98::text::A_DEFAULT);
  for (int col = 11; col <= 19; ++col) {
    EXPECT_EQ(at(col, 14).ch, '_') << col;
    EXPECT_EQ(at(col, 14).attr, pc98::text::A_REVERSE | 0) << col;
  }
}

TEST_F(LineInput, KeysWithoutACharacterAreIgnored) {
  typed("a");
  key(pc98::K_LEFT);
  key(pc98::K_ESC, 0x1B);
  key(pc98::K_UP);
  key(pc98::K_TAB, '\t');
  key(pc98::K_DEL, 0x7F);
  key(pc98::K_TEXT, 0x01);
  typed("b");
  ret();
  char word[8];
  pc98::cin() >> std::setw(8) >> word;
  EXPECT_STREQ(word, "ab");
  EXPECT_EQ(screen_row(14), "         ab");
}

TEST_F(LineInput, HalfWidthKatakanaKeysAreCharacters) {
  key(pc98::K_A, 0xC1);  // ﾁ
  pc98::input().text("ﾁｰ");
  ret();
  char word[8];
  pc98::cin() >> std::setw(8) >> word;
  EXPECT_STREQ(word, pc98::sj("ﾁﾁｰ"));
}

TEST_F(LineInput, EmptyLinesKeepTheWordWaiting) {
  int step = 0;
  host.feed = [&] {
    switch (step++) {
      case 0: ret(); break;
      case 1:
        typed("   ");
        ret();
        break;
      case 2:
        typed("abc");
        ret();
        break;
      default: break;
    }
  };
  char word[8];
  pc98::cin() >> std::setw(8) >> word;
  EXPECT_STREQ(word, "abc");
  EXPECT_TRUE(pc98::cin().good());
  EXPECT_EQ(screen_row(16), "abc");  // each Return moved the cursor down a row
}

TEST_F(LineInput, LineIsBoundedByTheRoomToTheWindowsEdge) {
  pc98::gotoxy(75, 3);
  typed("abcdefgh");
  ret();
  std::string word;
  pc98::cin() >> word;
  EXPECT_EQ(word, "abcdef");
  EXPECT_EQ(host.bells, 2);
  EXPECT_EQ(screen_row(3), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(screen_row(4), "");  // nothing wrapped
}

TEST_F(LineInput, FullWidthCharacterNeedsTwoBytesOfRoom) {
  pc98::gotoxy(76, 3);
  pc98::input().text("あいう");
  typed("x");
  ret();
  std::string word;
  pc98::cin() >> word;
  EXPECT_EQ(word, std::string(pc98::sj("あい")) + "x");
  EXPECT_EQ(host.bells, 1);
}

TEST_F(LineInput, LongestLineIs79Bytes) {
  pc98::window(1, 1, 80, 20);
  pc98::gotoxy(1, 1);
  typed(std::string(85, 'm').c_str());
  ret();
  std::string word;
  pc98::cin() >> word;
  EXPECT_EQ(word.size(), 79u);
  EXPECT_EQ(host.bells, 6);
}

TEST_F(LineInput, TextInputAndCursorAreOnOnlyWhileEditing) {
  std::vector<bool> text_on, cursor_on;
  type_slowly({[&] {
                 text_on.push_back(host.text_on);
                 cursor_on.push_back(pc98::text::cursor_shown());
                 typed("ok");
               },
               [&] {
                 text_on.push_back(host.text_on);
                 EXPECT_EQ(pc98::text::cursor_col(), 9 + 2);  // the cursor follows the echo
                 ret();
               }});
  EXPECT_FALSE(host.text_on);
  std::string word;
  pc98::cin() >> word;
  EXPECT_EQ(word, "ok");
  EXPECT_EQ(text_on, (std::vector<bool>{true, true}));
  EXPECT_EQ(cursor_on, (std::vector<bool>{true}));
  EXPECT_FALSE(host.text_on);
  EXPECT_FALSE(pc98::text::cursor_shown());
}

TEST_F(LineInput, NothingTypedIntoTheLineIsLeftButLaterKeysStay) {
  typed("ab");
  ret();
  key(pc98::K_DOWN);
  std::string word;
  pc98::cin() >> word;
  uint16_t w = 0;
  ASSERT_TRUE(pc98::kb_take(w));
  EXPECT_EQ(w >> 8, pc98::K_DOWN);
  EXPECT_FALSE(pc98::kb_take(w));
}

TEST_F(LineInput, InputMethodTextSplitAcrossDeliveries) {
  const char* ta = pc98::sj("田");
  type_slowly({[&] { key(pc98::K_TEXT, static_cast<uint8_t>(ta[0])); },
               [&] { key(pc98::K_TEXT, static_cast<uint8_t>(ta[1])); }, [&] { ret(); }});
  std::string word;
  pc98::cin() >> word;
  EXPECT_EQ(word, ta);
}

TEST_F(LineInput, QuitDuringTheWaitLeavesTheRead) {
  host.feed = [] { pc98::request_quit(); };
  std::string word;
  EXPECT_THROW(pc98::cin() >> word, pc98::QuitRequested);
  EXPECT_FALSE(host.text_on);
  EXPECT_FALSE(pc98::text::cursor_shown());
}

TEST_F(LineInput, NeverEndsOnItsOwnWithADisplay) {
  int waits = 0;
  host.feed = [&] {
    if (++waits == 50) {
      typed("late");
      ret();
    }
  };
  std::string word;
  pc98::cin() >> word;
  EXPECT_EQ(word, "late");
  EXPECT_FALSE(pc98::cin().eof());
}

}  // namespace
