// SPDX-License-Identifier: GPL-2.0-or-later
// The learner's record: the header file "rec" + key + ".rec" and one result file per question
// format ("ar", "br", "cr" + key + ".rec"), and the start-up dialogue that picks or creates it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/d_fdat.h"
#include "data/d_fsys.h"
#include "data/score_class.h"

constexpr int PLAYER_SIZE = PLAYER_MAX + 1;
// The most that is read of a result file: a line of two counts per item, with room to spare.
constexpr size_t RESULT_LINE_MAX = 64;
constexpr size_t RESULT_FILE_MAX = ITEM_MAX * RESULT_LINE_MAX;

class RecordFileGet : public DataFileGet {
 public:
  // The whole start-up dialogue: 0 a record is ready, 1 a file cannot be read or written,
  // 2 the learner stopped.
  int16_t rf_getrfile();
  // Lists up to five record headers and shows them.
  void recinf();
  int16_t sel_rec();
  // Creates the record of a new key with zero counts; the key of an existing record opens that
  // record instead, without asking for the name.
  int16_t new_rec();
  // Asks for the record key until an acceptable one is typed; builds the four file names.
  void target_dpp();
  void whoplays();

  // 0 when the header named header_name was read. 1, with nothing changed, when it cannot be
  // read, lacks a value, has an empty name or title or one with control bytes, names result
  // files other than this record's own, or a data file that rf_data_name_ok refuses.
  int16_t rf_inf();
  int16_t rf_save_inf();  // 0 written, 1 not (the old file is kept)
  void rf_rec_def();      // result_name becomes the result file of rec_format
  // The counts of rec_format's result file, which each call selects first. 0 read, 1 not
  // (counts kept). Counts are taken as the program writes them: times asked 0-32767, streak 0-2.
  int16_t rf_load();
  int16_t rf_save();  // 0 written, 1 not (the old file is kept)
  void rf_ini();

  // A record key becomes part of four file names: 1 to 3 ASCII letters, digits, '-' or '_'.
  static bool rf_key_ok(const char* key);
  // A data file name from a header: printable, in the current directory, and none of the
  // program's own files (the settings, a record header or a result file).
  bool rf_data_name_ok(const char* name) const;

  int16_t rec_status = 0;
  int16_t rec_found_count = 0;
  char rec_found[REC_LIST_MAX][FNAME_SIZE] = {};
  char player_name[PLAYER_SIZE] = {};
  char header_name[FNAME_SIZE] = {};
  char ar_name[FNAME_SIZE] = {};
  char br_name[FNAME_SIZE] = {};
  char cr_name[FNAME_SIZE] = {};
  int16_t rec_format = 0;
  int16_t ask_count[ITEM_MAX] = {};
  int16_t ok_streak[ITEM_MAX] = {};

 private:
  // Whether rec_format names a question format, which alone has a result file.
  bool rf_format_ok() const { return rec_format >= 0 && rec_format < FORMAT_COUNT; }
  // The field that names the result file of a question format.
  char* rf_result_field(int format) {
    return format == FORMAT_NENGOU ? ar_name : format == FORMAT_JIKEN ? br_name : cr_name;
  }
};
