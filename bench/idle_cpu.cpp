// Idle cost of the SDL host: polls keyboard and mouse and rewrites the same tags and note in a
// tight loop, as the input scanners do, and prints the CPU time this took.
// usage: koyomi_idle_bench [SECONDS] [blink]   (blink: with a blinking cell on the screen)
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "pc98/bgi.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/sdl/sdl_host.h"
#include "pc98/sjis.h"

namespace {

class CountingHost : public pc98::SdlHost {
 public:
  using SdlHost::SdlHost;
  long presents = 0;
  void present(const uint8_t* rgb) override {
    ++presents;
    SdlHost::present(rgb);
  }
};

double cpu_seconds() {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Under xvfb-run the X server is our sibling: its CPU time shows what presenting costs there.
// -1 when there is no such process.
long server_pid() {
  DIR* dir = opendir("/proc");
  if (!dir) return -1;
  long found = -1;
  while (dirent* e = readdir(dir)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    if (*end || pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string comm = line.substr(open + 1, close - open - 1);
    long ppid = 0;
    char state = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
    if (comm == "Xvfb" && ppid == getppid()) {
      found = pid;
      break;
    }
  }
  closedir(dir);
  return found;
}

double process_cpu_seconds(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  // After the name: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
  unsigned long utime = 0, stime = 0;
  if (std::sscanf(line.c_str() + close + 1,
                  " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A menu screen like the top menu: eight items with a tag each and a note line.
void draw_screen() {
  pc98::setfillstyle(pc98::SOLID_FILL, 1);
  pc98::bar(0, 0, 639, 399);
  pc98::setcolor(15);
  pc98::rectangle(520, 20, 620, 340);
  pc98::outtextxy(40, 40, pc98::sj("コヨミマスター"));
  for (int i = 0; i < 8; ++i) {
    pc98::gotoxy(69, 2 + 2 * i);
    pc98::con() << "\x1b[37m" << pc98::sj("項目") << i;
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  if (seconds <= 0) seconds = 5.0;
  bool blink = argc > 2 && std::strcmp(argv[2], "blink") == 0;

  CountingHost host(pc98::SdlHost::Options{});
  boot(&host);
  pc98::registerfarbgidriver(pc98::pc98_driver);
  pc98::registerbgifont(pc98::script_font);
  int driver = pc98::DETECT, mode = 0;
  pc98::initgraph(&driver, &mode, "");
  if (pc98::graphresult() != pc98::grOk) {
    std::fprintf(stderr, "idle_cpu: graphics did not start\n");
    return 1;
  }
  pc98::textmode(1);
  draw_screen();
  if (blink) {
    pc98::gotoxy(10, 10);
    pc98::con() << "\x1b[5;35m" << pc98::sj("→") << "\x1b[m";
  }
  pc98::MouseRegs regs{0, 0, 0, 0};
  pc98::mouse_int(regs);
  regs = {0x11, 0, 0, 8 * 20 + 18};
  mouse_int(regs);

  const char* note = pc98::sj("現在の設定で、問題を始めます        ");
  int cur = 0;
  auto tags = [&] {
    for (int i = 0; i < 8; ++i) {
      pc98::gotoxy(67, 2 + 2 * i);
      if (i == cur) pc98::con() << "\x1b[35m>";
      else pc98::con() << "\x1b[30m ";
    }
  };
  auto pass = [&] {
    tags();
    pc98::gotoxy(25, 19);
    pc98::con() << "\x1b[37m" << note;
    pc98::MouseRegs m{3, 0, 0, 0};
    pc98::mouse_int(m);
    uint16_t word = 0;
    if (pc98::kb_sense(word)) pc98::kb_take(word);
    tags();
  };

  long passes = 0;
  try {
    // Let the first frame out before measuring.
    uint64_t settle = host.ticks_ms();
    while (host.ticks_ms() - settle < 300) pass();
    long presents0 = host.presents;
    long server = server_pid();
    double server0 = server > 0 ? process_cpu_seconds(server) : -1;
    double cpu0 = cpu_seconds();
    uint64_t start = host.ticks_ms();
    while (host.ticks_ms() - start < static_cast<uint64_t>(seconds * 1000)) {
      pass();
      ++passes;
    }
    double elapsed = static_cast<double>(host.ticks_ms() - start) / 1000.0;
    double cpu = cpu_seconds() - cpu0;
    std::printf("idle CPU: %.2f %% of one core over %.1f s (%ld polling passes, %ld frames presented)\n",
                100.0 * cpu / elapsed, elapsed, passes, host.presents - presents0);
    if (server0 >= 0) {
      double server1 = process_cpu_seconds(server);
      if (server1 >= 0)
        std::printf("X server:  %.2f %% of one core over the same time\n",
                    100.0 * (server1 - server0) / elapsed);
    }
  } catch (const pc98::QuitRequested&) {
    std::fprintf(stderr, "idle_cpu: window closed\n");
  }
  pc98::closegraph();
  pc98::textmode(0);
  return 0;
}
