// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/headless/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "pc98/headless/png_writer.h"
#include "pc98/key_script.h"
#include "pc98/machine.h"
#include "pc98/say.h"

namespace pc98 {

namespace {

struct CloseFile {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

struct HeadlessHost::Impl {
  Options options;
  KeyScript script;
  uint64_t now = 0;  // virtual milliseconds
  long clock_start = 0;
  std::unique_ptr<FILE, CloseFile> trace_file;

  explicit Impl(const std::string& text) : script(text) {}

  void snap(const std::string& name, int line) {
    std::error_code ec;
    std::filesystem::create_directories(options.snap_dir, ec);
    std::string base = (std::filesystem::path(options.snap_dir) / name).string();
    std::vector<uint8_t> rgb(static_cast<size_t>(SCREEN_W) * SCREEN_H * 3);
    compose(rgb.data(), true);
    std::string error;
    if (!write_png(base + ".png", rgb.data(), SCREEN_W, SCREEN_H, &error))
      throw ScriptError{line, say("snap: %s", error)};
    std::ofstream txt(base + ".txt", std::ios::binary | std::ios::trunc);
    txt << screen_text();
    txt.close();
    if (!txt) throw ScriptError{line, say("snap: cannot write %s", base + ".txt")};
  }
};

HeadlessHost::HeadlessHost(const std::string& script_text, Options options)
    : impl_(std::make_unique<Impl>(script_text)) {
  impl_->options = std::move(options);
  impl_->script.on_snap([this](const std::string& name, int line) { impl_->snap(name, line); });
  impl_->clock_start =
      impl_->options.clock >= 0 ? impl_->options.clock : static_cast<long>(std::time(nullptr));
  if (!impl_->options.trace_path.empty()) {
    impl_->trace_file.reset(std::fopen(impl_->options.trace_path.c_str(), "w"));
    if (!impl_->trace_file)
      throw std::runtime_error(say("cannot write the trace file %s: %s", impl_->options.trace_path,
                                   std::strerror(errno)));
  }
}

HeadlessHost::~HeadlessHost() = default;

size_t HeadlessHost::commands_left() const { return impl_->script.commands_left(); }

bool HeadlessHost::open_display() { return true; }
void HeadlessHost::close_display() {}
void HeadlessHost::present(const uint8_t* rgb, std::span<const FrameRect> changed) {
  (void)rgb;
  (void)changed;
}
void HeadlessHost::text_input(bool on) { (void)on; }

void HeadlessHost::poll(int ms, bool hungry, InputSink& input) {
  (void)ms;
  if (hungry && !impl_->script.give(impl_->now, input)) throw ScriptEnded{};
}

uint64_t HeadlessHost::ticks_ms() { return impl_->now; }

void HeadlessHost::sleep_ms(int ms) {
  if (ms > 0) impl_->now += static_cast<uint64_t>(ms);
}

long HeadlessHost::calendar_seconds() {
  return impl_->clock_start + static_cast<long>(impl_->now / 1000);
}

// The speaker and console code trace tones and bells themselves.
void HeadlessHost::speaker(int hz) { (void)hz; }
void HeadlessHost::bell() {}

bool HeadlessHost::has_mouse() const { return impl_->options.mouse; }

void HeadlessHost::trace(const std::string& line) {
  // Kept only when asked: a long run's trace would fill the memory.
  if (impl_->options.keep_trace) trace_.push_back(line);
  if (!impl_->trace_file) return;
  std::fputs(line.c_str(), impl_->trace_file.get());
  std::fputc('\n', impl_->trace_file.get());
  std::fflush(impl_->trace_file.get());
}

}  // namespace pc98
