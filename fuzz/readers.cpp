// SPDX-License-Identifier: GPL-2.0-or-later
// The readers of the learner's files under any bytes: one input is read as each kind of file the
// program reads (settings, chronology codes and texts, record header, result file, and the setup
// step's id and count readers), and what each keeps must be what the program can use. A
// violation aborts, as do the sanitizers on a memory fault.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "data/d_arng.h"
#include "data/editions.h"
#include "data/np_dat.h"
#include "data/np_rec.h"

namespace {

// Every reader takes the input from this one file, in a folder of its own.
constexpr char kInput[] = "recabc.rec";

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "reader fault: %s\n", what);
  std::abort();
}

bool ended(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

bool clean(const char* text) {
  for (const char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) < ' ' || *p == 0x7F) return false;
  return true;
}

bool same_name(const char* a, const std::string& b) { return strcasecmp(a, b.c_str()) == 0; }

// The folder, removed when the process ends.
std::string g_folder;

void enter_own_folder() {
  if (!g_folder.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "koyomi-fuzz-XXXXXX").string();
  require(mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0, "a folder of its own");
  g_folder = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  });
}

void settings() {
  Options o;
  std::strcpy(o.sys_name, kInput);
  require(o.o_load_np() == 0, "settings: a file that is there is read");
  require(o.ques_format >= 0 && o.ques_format <= 2, "settings: a format with a question screen");
}

void chronology() {
  auto d = std::make_unique<DataArrange>();
  std::strcpy(d->dat_name, kInput);
  d->item_count = ITEM_COUNT;
  const int16_t status = d->dc_nenpyou();
  // A file that is there is read, unless it holds no era, no level or no item: then it is no
  // chronology.
  require(status == 0 ||
              (status == 1 && (d->jidai_count < 1 || d->mitudo_count < 1 || d->item_count == 0)),
          "data: a file that is there is read");
  require(d->item_count >= 0 && d->item_count <= ITEM_MAX,
          "data: the item count is the tables' at most");
  require(d->jidai_count >= 0 && d->jidai_count <= JIDAI_MAX, "data: era count");
  require(d->mitudo_count >= 0 && d->mitudo_count <= MITUDO_MAX, "data: level count");
  for (int i = 0; i < JIDAI_MAX; ++i)
    require(ended(d->jidai_name[i], CODE_NAME_SIZE), "data: era name");
  for (int i = 0; i < MITUDO_MAX; ++i)
    require(ended(d->mitudo_name[i], CODE_NAME_SIZE), "data: level name");
  // No era or level (-1), or one that indexes the tables: a code left unread keeps its 0.
  for (int i = 0; i < ITEM_MAX; ++i) {
    require(d->item_jidai[i] >= -1 && d->item_jidai[i] < std::max<int>(d->jidai_count, 1),
            "data: an item's era");
    require(d->item_mitudo[i] >= -1 && d->item_mitudo[i] < std::max<int>(d->mitudo_count, 1),
            "data: an item's level");
  }

  auto q = std::make_unique<DataOfQues>();
  const int16_t set[] = {0, 3, 256, 599, 1};
  for (int16_t item : set) q->q_item[q->q_count++] = item;
  require(q->dq_load(kInput, HEADER_LINES, ITEM_COUNT) == 0, "texts: a file that is there is read");
  for (int k = 0; k < q->q_count; ++k) {
    require(ended(q->q_year[k], YEAR_SIZE) && ended(q->q_jiken[k], JIKEN_SIZE),
            "texts: year and event");
    require(ended(q->q_itimon[k], ITIMON_SIZE) && ended(q->q_answer[k], ANSWER_SIZE),
            "texts: question");
    require(ended(q->q_gogun[k], GOGUN_SIZE), "texts: word group");
  }
}

void record() {
  auto r = std::make_unique<RecordFileGet>();
  std::strcpy(r->sys_name, "jnp.sys");
  std::strcpy(r->header_name, kInput);
  if (r->rf_inf() == 0) {
    require(r->player_name[0] != '\0' && clean(r->player_name), "header: a name to show");
    require(r->data_title[0] != '\0' && clean(r->data_title), "header: a title to show");
    require(same_name(r->ar_name, "arabc.rec") && same_name(r->br_name, "brabc.rec") &&
                same_name(r->cr_name, "crabc.rec"),
            "header: the record's own result files");
    require(r->rf_data_name_ok(r->dat_name), "header: a data file the program may read");
  }
  r->item_count = ITEM_MAX;
  std::strcpy(r->ar_name, kInput);
  r->rec_format = 0;
  r->rf_rec_def();
  require(r->rf_load() == 0, "results: a file that is there is read");
  for (int i = 0; i < ITEM_MAX; ++i) {
    require(r->ask_count[i] >= 0, "results: times asked");
    require(r->ok_streak[i] >= 0 && r->ok_streak[i] <= 2, "results: streak");
  }
}

void setup_step(std::string_view bytes) {
  std::vector<int> ids = editions::item_ids(bytes);
  require(ids.size() <= static_cast<size_t>(ITEM_MAX), "ids: at most the items a data set has");
  std::vector<int> shifted(ids.rbegin(), ids.rend());
  editions::move_counts(bytes, ids, shifted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  enter_own_folder();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::FILE* f = std::fopen(kInput, "wb");
    require(f != nullptr, "the input file");
    require(std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0, "the input file written");
  }
  settings();
  chronology();
  record();
  setup_step(bytes);
  return 0;
}
