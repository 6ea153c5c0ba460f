// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/key_script.h"

#include <charconv>
#include <string_view>

#include "pc98/bios.h"
#include "pc98/keymap.h"
#include "pc98/say.h"
#include "pc98/sjis.h"

namespace pc98 {

namespace {

using Op = KeyScript::Op;
using Command = KeyScript::Command;

constexpr int kMaxWaitMs = 24 * 60 * 60 * 1000;
constexpr int kMaxMotion = 32767;

bool key_by_name(std::string_view name, uint8_t& code) {
  struct Named {
    const char* name;
    uint8_t code;
  };
  static const Named kNames[] = {
      {"ESC", K_ESC},   {"BS", K_BS},         {"TAB", K_TAB},   {"Q", K_Q},
      {"R", K_R},       {"RETURN", K_RETURN}, {"A", K_A},       {"S", K_S},
      {"X", K_X},       {"SPACE", K_SPACE},   {"DEL", K_DEL},   {"UP", K_UP},
      {"LEFT", K_LEFT}, {"RIGHT", K_RIGHT},   {"DOWN", K_DOWN}, {"HOME", K_HOME},
      {"HELP", K_HELP}, {"KP-", K_KP_MINUS},  {"KP0", K_KP0},   {"KP1", K_KP1},
      {"KP2", K_KP2},   {"KP3", K_KP3},       {"KP4", K_KP4},   {"KP5", K_KP5},
      {"KP6", K_KP6},   {"KP7", K_KP7},       {"KP8", K_KP8},   {"KP9", K_KP9},
      {"0", K_0},       {"1", K_1},           {"2", K_2},       {"3", K_3},
      {"4", K_4},       {"5", K_5},           {"6", K_6},       {"7", K_7},
      {"8", K_8},       {"9", K_9},
  };
  for (const Named& n : kNames)
    if (name == n.name) {
      code = n.code;
      return true;
    }
  // 0xNN: one or two hex digits.
  if (name.size() >= 3 && name.size() <= 4 && name[0] == '0' &&
      (name[1] == 'x' || name[1] == 'X')) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), value, 16);
    if (ec == std::errc() && end == name.data() + name.size()) {
      code = static_cast<uint8_t>(value);
      return true;
    }
  }
  return false;
}

bool parse_int(std::string_view s, long lo, long hi, int& out) {
  long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  if (ec != std::errc() || end != s.data() + s.size() || value < lo || value > hi) return false;
  out = static_cast<int>(value);
  return true;
}

bool snap_name_ok(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

Command parse_line(std::string_view line, int number) {
  auto fail = [number](const std::string& message) { return KeyScript::Error{number, message}; };
  size_t start = line.find_first_not_of(" \t");
  std::string_view rest = line.substr(start);
  size_t end = rest.find_first_of(" \t");
  std::string_view verb = rest.substr(0, end);
  Command cmd{Op::Key, number, {}, {}, 0, 0};

  if (verb == "text") {
    if (end == std::string_view::npos || end + 1 >= rest.size())
      throw fail(say("text needs a string"));
    std::string utf8(rest.substr(end + 1));
    bool ok = true;
    to_sjis(utf8, &ok);
    if (!ok) throw fail(say("text has a character that Shift-JIS cannot hold"));
    cmd.op = Op::Text;
    cmd.text = std::move(utf8);
    return cmd;
  }

  std::string_view args = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  args = args.substr(0, args.find('#'));
  std::vector<std::string_view> arg = words(args);
  std::string v(verb);
  auto want = [&](size_t n) {
    if (arg.size() < n) throw fail(say_n("%s needs %s argument", "%s needs %s arguments", n, v, n));
    if (arg.size() > n) throw fail(say("%s: too many arguments", v));
  };

  if (verb == "key") {
    if (arg.empty()) throw fail(say("key needs at least one key name"));
    cmd.op = Op::Key;
    for (std::string_view name : arg) {
      uint8_t code = 0;
      if (!key_by_name(name, code)) throw fail(say("unknown key name '%s'", name));
      cmd.keys.push_back(code);
    }
  } else if (verb == "mouse") {
    want(2);
    cmd.op = Op::Mouse;
    if (!parse_int(arg[0], -kMaxMotion, kMaxMotion, cmd.a) ||
        !parse_int(arg[1], -kMaxMotion, kMaxMotion, cmd.b))
      throw fail(say("mouse needs two whole numbers from -32767 to 32767"));
  } else if (verb == "press" || verb == "release") {
    want(1);
    cmd.op = verb == "press" ? Op::Press : Op::Release;
    if (arg[0] == "L")
      cmd.a = 0;
    else if (arg[0] == "R")
      cmd.a = 1;
    else
      throw fail(say("%s needs L or R", v));
  } else if (verb == "snap") {
    want(1);
    if (!snap_name_ok(arg[0]))
      throw fail(say("bad snap name '%s' (letters, digits, '.', '_', '-')", arg[0]));
    cmd.op = Op::Snap;
    cmd.text = std::string(arg[0]);
  } else if (verb == "wait") {
    want(1);
    cmd.op = Op::Wait;
    if (!parse_int(arg[0], 0, kMaxWaitMs, cmd.a))
      throw fail(say("wait needs milliseconds from 0 to %s", kMaxWaitMs));
  } else {
    throw fail(say("unknown command '%s'", v));
  }
  return cmd;
}

std::vector<Command> parse_script(const std::string& text) {
  std::vector<Command> out;
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    out.push_back(parse_line(line, number));
  }
  return out;
}

}  // namespace

KeyScript::KeyScript(const std::string& text) : commands_(parse_script(text)) {}

size_t KeyScript::commands_left() const { return commands_.size() - next_; }

bool KeyScript::give(uint64_t& now, InputSink& input) {
  for (;;) {
    if (next_ >= commands_.size()) return false;
    const Command& cmd = commands_[next_];
    switch (cmd.op) {
      case Op::Key: {
        uint8_t code = cmd.keys[next_key_];
        input.key(code, key_char(code));
        if (++next_key_ == cmd.keys.size()) {
          next_key_ = 0;
          ++next_;
        }
        return true;
      }
      case Op::Text:
        ++next_;
        input.text(cmd.text);
        return true;
      case Op::Mouse:
        ++next_;
        input.mouse_motion(cmd.a, cmd.b);
        return true;
      case Op::Press:
      case Op::Release:
        ++next_;
        input.mouse_button(cmd.a, cmd.op == Op::Press);
        return true;
      case Op::Wait:
        ++next_;
        now += static_cast<uint64_t>(cmd.a);
        return true;
      case Op::Snap:
        ++next_;
        if (snap_) snap_(cmd.text, cmd.line);
        break;  // a snapshot is no input: go on with the script
    }
  }
}

}  // namespace pc98
