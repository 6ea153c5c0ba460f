// SPDX-License-Identifier: GPL-2.0-or-later
// The application object holds every shared component once: whichever class a field is
// reached through, it is the same field.
#include <cstring>
#include <memory>

#include "app/np_main.h"
#include "data/koyomi_test.h"

namespace {

class ClassGraph : public ::testing::Test {
 protected:
  kt::TempDir dir;
  std::unique_ptr<Main> m = std::make_unique<Main>();
  // Paths through the graph that reach the same component from different sides.
  ScoreChartColor& chart() { return *m; }
  ScoreSheet& sheet() { return *m; }
  QuesParts& parts() { return *m; }
  ControlNenpyou& control() { return *m; }
};

TEST_F(ClassGraph, OneFilesRecord) {
  Options& options = static_cast<DataArrange&>(chart());
  DataCode& code = static_cast<DataArrange&>(sheet());
  DataFileGet& records = static_cast<RecordFileGet&>(chart());
  std::strcpy(static_cast<Files&>(options).dat_name, "other.dat");
  EXPECT_STREQ(static_cast<Files&>(code).dat_name, "other.dat");
  EXPECT_STREQ(static_cast<Files&>(records).dat_name, "other.dat");
  static_cast<Files&>(records).item_count = 42;
  EXPECT_EQ(parts().items(), 42);
  EXPECT_EQ(&static_cast<Files&>(options), &static_cast<Files&>(records));
}

TEST_F(ClassGraph, OneOptionsAndOneDataArrange) {
  static_cast<DataArrange&>(chart()).siken_mode = 1;
  EXPECT_EQ(static_cast<DataArrange&>(sheet()).siken_mode, 1);
  EXPECT_EQ(control().siken_mode, 1);
  EXPECT_EQ(&static_cast<DataArrange&>(chart()), &static_cast<DataArrange&>(sheet()));
}

TEST_F(ClassGraph, OneRecordFileGet) {
  static_cast<RecordFileGet&>(sheet()).ok_streak[7] = 2;
  chart().sc_color(7);
  EXPECT_EQ(chart().score_col, 8) << "never asked";
  static_cast<RecordFileGet&>(sheet()).ask_count[7] = 1;
  chart().sc_color(7);
  EXPECT_EQ(chart().score_col, 12);
  EXPECT_EQ(&static_cast<RecordFileGet&>(chart()), &static_cast<RecordFileGet&>(sheet()));
}

TEST_F(ClassGraph, OneSetStateSeenByTheEngineAndTheLoops) {
  QuesBase& base = parts();
  base.ques_abort = 1;
  EXPECT_EQ(control().ques_abort, 1);
  QuesStrSel& sel = parts();
  sel.ques.q_count = 3;
  EXPECT_EQ(control().ques.count(), 3);
  EXPECT_EQ(&static_cast<KeyInStr&>(parts()), &static_cast<KeyInStr&>(control()));
}

TEST_F(ClassGraph, AFormatChangeReachesEveryCopy) {
  control().cn_command(5);
  EXPECT_EQ(static_cast<Options&>(static_cast<DataArrange&>(chart())).ques_format, 1);
  EXPECT_EQ(static_cast<QuesBase&>(parts()).ques_form, 1);
  EXPECT_EQ(static_cast<RecordFileGet&>(sheet()).rec_format, 1);
}

TEST_F(ClassGraph, StartsWithTheDefaultsOfEachComponent) {
  EXPECT_EQ(m->end_state, 0);
  EXPECT_EQ(m->siken_mode, 0);
  EXPECT_EQ(m->ques_format, 0);
  EXPECT_EQ(m->mitudo_range, 0);
  EXPECT_EQ(m->ki_x, 380);
  EXPECT_EQ(m->off_col, 3);
  for (int i = 0; i < JIDAI_MAX; ++i) {
    EXPECT_EQ(m->jidai_on[i], 1);
    EXPECT_EQ(m->mitudo_on[i], 1);
  }
  m->m_def();
  EXPECT_STREQ(m->sys_name, "jnp.sys");
  EXPECT_STREQ(m->dat_name, "jnenpyo.dat");
  EXPECT_EQ(std::string(m->data_title), kt::sj("日本史年表"));
  EXPECT_EQ(m->item_count, 257);
  EXPECT_EQ(m->data_kind, 22);
}

}  // namespace
