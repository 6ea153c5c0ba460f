// SPDX-License-Identifier: GPL-2.0-or-later
// koyomi-dat install: a built chronology into a learner directory, the records on the old one
// moved by item id with the update the program itself runs for a new edition.
#include <algorithm>
#include <ctime>
#include <iostream>

#include "app/chronology_seal.h"
#include "app/learner_dir.h"
#include "chronology.h"
#include "data/d_file.h"
#include "pc98/fs.h"
#include "pc98/say.h"
#include "tool.h"

namespace dat {

namespace {

// The test for an empty list is needed because all_of is true for no items, and a file from which
// no item could be read must not count as having ids.
bool all_have_ids(const std::string& data_file) {
  const ReadResult r = read_dat(data_file);
  return !r.data.items.empty() && std::all_of(r.data.items.begin(), r.data.items.end(),
                                              [](const Item& it) { return it.id != 0; });
}

// The file to install: a data file without faults.
bool installable(const std::string& file, std::string& bytes) {
  if (!read_input(file, bytes)) return false;
  if (is_table(bytes)) {
    std::cerr << pc98::say(
                     "%s: not installed: it is a table; build the data file first (koyomi-dat "
                     "build %s jnenpyo.dat)",
                     file, file)
              << '\n';
    return false;
  }
  // A file over the limit is not parsed and counts as one fault, which also picks the singular
  // message below.
  const size_t faults = bytes.size() > DATA_FILE_MAX ? 1 : read_dat(bytes).faults.size();
  if (faults == 0) return true;
  std::cerr << pc98::say_n("%s: not installed: %s fault (koyomi-dat check %s names it)",
                           "%s: not installed: %s faults (koyomi-dat check %s names them)", faults,
                           file, faults, file)
            << '\n';
  return false;
}

}  // namespace

// Returns 0 when the chronology is installed and 1 on any failure, with the reason on stderr. The
// new file is read and checked before the learner directory is entered, so a faulty file stops the
// install before the directory is touched.
int install(const std::string& file, const std::string& dir, bool reset_records) {
  std::string next, message;
  if (!installable(file, next)) return 1;
  // The steps below name the lock folder and the data file without dir, so they depend on this
  // call having succeeded.
  if (!learner_dir::enter(dir, message)) {
    std::cerr << message << '\n';
    return 1;
  }
  // Never under a running program: it would save its records over the migrated ones.
  pc98::fs::FolderLock lock;
  if (lock.take(".") == pc98::fs::FolderLock::IN_USE) {
    std::cerr
        << pc98::say(
               "the learner directory %s is in use by another copy of koyomi; end that one first",
               dir)
        << '\n';
    return 1;
  }
  // This runs under the lock and before the current chronology and the records are read, so that
  // both are read as they stand once any interrupted work is finished.
  if (!learner_dir::finish_interrupted(message)) {
    std::cerr << message << '\n';
    return 1;
  }
  std::string current;
  // Without a current file the list of records stays empty, and a new directory takes the plain
  // replacement below.
  const bool have_current = pc98::fs::read(learner_dir::kDataFile, DATA_FILE_MAX, current);
  const std::vector<std::string> records =
      have_current ? learner_dir::recorded_results() : std::vector<std::string>{};
  if (records.empty()) {
    // With no records there is nothing to match, so ids are not required and reset_records plays
    // no part.
    if (!pc98::fs::replace(learner_dir::kDataFile, next)) {
      std::cerr << pc98::say("%s: not installed: %s cannot be written", file,
                             learner_dir::kDataFile)
                << '\n';
      return 1;
    }
    // Sealing comes only after the new file is in place, here as on the path with records.
    learner_dir::seal_chronology();
    std::cout << pc98::say("%s: installed in %s (no records to move)", file, dir) << '\n';
    return 0;
  }
  // Ids are needed on both sides, since a record is followed from an item of the old file to the
  // same id in the new one. A single item without an id in either file makes this false.
  const bool by_id = all_have_ids(current) && all_have_ids(next);
  // The option matters only when ids are lacking; when both files have them, the records are moved
  // even if it is given.
  if (!by_id && !reset_records) {
    // The second file named is the one that lacks ids: the installed one if the new file has them
    // all, otherwise the new file, also when both lack them.
    std::cerr << pc98::say(
                     "%s: not installed: %s holds records on its chronology, and %s has no "
                     "item ids, so the records cannot follow the items; nothing was changed. "
                     "Give every item an id (the id column of the table), or add "
                     "--reset-records to start the records afresh (the old ones are kept in "
                     "a backup)",
                     file, dir, all_have_ids(next) ? learner_dir::kDataFile : file.c_str())
              << '\n';
    return 1;
  }
  // Both texts are moved into the call, so neither current nor next may be used after it. by_id
  // chooses between moving the records and starting them afresh.
  if (!learner_dir::replace_chronology(std::move(current), std::move(next), by_id,
                                       static_cast<long>(std::time(nullptr)), message)) {
    std::cerr << message << '\n';
    return 1;
  }
  learner_dir::seal_chronology();
  // The number of records is passed twice: first to choose singular or plural, then as the figure
  // shown in the text.
  if (by_id)
    std::cout << pc98::say_n(
                     "%s: installed in %s; the counts of %s result file follow the items by "
                     "id (the old files are in %s/)",
                     "%s: installed in %s; the counts of %s result files follow the items by "
                     "id (the old files are in %s/)",
                     records.size(), file, dir, records.size(), learner_dir::kBackupDir)
              << '\n';
  else
    std::cout << pc98::say(
                     "%s: installed in %s; the records start afresh (the old ones are in %s/)",
                     file, dir, learner_dir::kBackupDir)
              << '\n';
  return 0;
}

}  // namespace dat
