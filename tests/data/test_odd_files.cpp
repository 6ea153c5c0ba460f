// SPDX-License-Identifier: GPL-2.0-or-later
// Files that are no regular files: every reader finds them unreadable at once, keeps what it
// had, and neither waits on them nor reads them for ever.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include "data/d_arng.h"
#include "data/d_fsys.h"
#include "data/np_dat.h"
#include "data/np_rec.h"
#include "data/safe_file.h"
#include "koyomi_test.h"

namespace {

struct Reader {
  const char* name;
  const char* file;
  // Reads file; true when it said "cannot be read" and kept the value it had.
  std::function<bool()> refuses;
};
void PrintTo(const Reader& c, std::ostream* os) { *os << c.name; }

const Reader kReaders[] = {
    {"Settings", "jnp.sys",
     [] {
       Options o;
       std::strcpy(o.sys_name, "jnp.sys");
       o.sound_on = 7;
       return o.o_load_np() == 1 && o.sound_on == 7;
     }},
    {"DataCodes", "jnenpyo.dat",
     [] {
       auto d = std::make_unique<DataArrange>();
       std::strcpy(d->dat_name, "jnenpyo.dat");
       d->item_count = 3;
       d->item_jidai[0] = 7;
       return d->dc_nenpyou() == 1 && d->item_jidai[0] == 7;
     }},
    {"DataTexts", "jnenpyo.dat",
     [] {
       auto q = std::make_unique<DataOfQues>();
       q->q_count = 1;
       std::strcpy(q->q_year[0], "kept");
       return q->dq_load("jnenpyo.dat", 17, 3) == 1 && std::strcmp(q->q_year[0], "kept") == 0;
     }},
    {"RecordHeader", "recabc.rec",
     [] {
       auto r = std::make_unique<RecordFileGet>();
       std::strcpy(r->header_name, "recabc.rec");
       std::strcpy(r->player_name, "kept");
       return r->rf_inf() == 1 && std::strcmp(r->player_name, "kept") == 0;
     }},
    {"Results", "arabc.rec",
     [] {
       auto r = std::make_unique<RecordFileGet>();
       std::strcpy(r->ar_name, "arabc.rec");
       r->item_count = 3;
       r->ask_count[0] = 7;
       return r->rf_load() == 1 && r->ask_count[0] == 7;
     }},
};

struct Odd {
  const char* name;
  std::function<bool(const char*)> make;
};
void PrintTo(const Odd& c, std::ostream* os) { *os << c.name; }

const Odd kOdd[] = {
    {"Directory", [](const char* f) { return mkdir(f, 0755) == 0; }},
    {"Fifo",
     [](const char* f) { return mkfifo(f, 0644) == 0; }},  // opening it would wait for a writer
    {"EndlessDevice",
     [](const char* f) { return symlink("/dev/zero", f) == 0; }},  // no line end, no end
};

class NoRegularFile : public ::testing::TestWithParam<std::tuple<Reader, Odd>> {
 protected:
  // A reader that waits or reads for ever is stopped here, and the test with it.
  void SetUp() override { alarm(20); }
  void TearDown() override { alarm(0); }
  kt::TempDir dir;
};

TEST_P(NoRegularFile, CannotBeReadAndChangesNothing) {
  const auto& [reader, odd] = GetParam();
  ASSERT_TRUE(odd.make(reader.file));
  EXPECT_TRUE(reader.refuses());
}

INSTANTIATE_TEST_SUITE_P(Files, NoRegularFile,
                         ::testing::Combine(::testing::ValuesIn(kReaders),
                                            ::testing::ValuesIn(kOdd)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  std::get<1>(p.param).name;
                         });

TEST(Load, StopsAtItsBound) {
  kt::TempDir dir;
  kt::write_file("big.dat", std::string(100, 'x') + " tail");
  std::istringstream in;
  ASSERT_TRUE(safe_file::load("big.dat", 50, in));
  EXPECT_EQ(in.str(), std::string(50, 'x'));
}

}  // namespace
