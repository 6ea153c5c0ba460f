// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/learner_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "app/chronology_seal.h"
#include "data/np_rec.h"
#include "pc98/bios.h"
#include "pc98/env.h"
#include "pc98/fs.h"
#include "pc98/say.h"
#include "pc98/shared_files.h"
#include "pc98/sjis.h"

namespace learner_dir {

namespace {

using pc98::env::get;
using pc98::fs::exists;

// The result files of every record whose header names the data file, each once.
std::vector<std::string> result_files_of(const char* data_file) {
  std::vector<std::string> names;
  pc98::ffblk found;
  for (int done = pc98::findfirst("rec*.rec", &found, pc98::FA_NORMAL); done == 0;
       done = pc98::findnext(&found)) {
    RecordFileGet record;
    pc98::copy_bounded(record.header_name, sizeof record.header_name, found.ff_name);
    // A header the program refuses names no file it would open.
    if (record.rf_inf() != 0 || std::strcmp(record.dat_name, data_file) != 0) continue;
    for (const char* n : {record.ar_name, record.br_name, record.cr_name})
      if (std::find(names.begin(), names.end(), n) == names.end()) names.emplace_back(n);
  }
  return names;
}

// backup/<date>-<time>, with a number after it when an update of the same second has one.
std::string new_backup_folder(long now) {
  std::string base = std::string(kBackupDir) + "/" + pc98::env::local_stamp(now);
  std::string folder = base;
  for (int n = 2; exists(folder); ++n) folder = base + "-" + std::to_string(n);
  return folder;
}

// A file to replace: its old and its new contents.
struct Change {
  std::string name, old_bytes, new_bytes;
};

// A file of the learner directory, which anyone may have put there: never waited on, and never
// read past the most that a file of the program holds (a data file).
bool read_own(const std::string& name, std::string& out) {
  return pc98::fs::read(name, DATA_FILE_MAX, out);
}

// Takes away what an update added before it failed: its backup folder, and backup/ when the
// update made it.
void drop_backup(const std::string& folder, bool made_backup_dir) {
  pc98::fs::remove_tree(folder);
  if (made_backup_dir) pc98::fs::remove(kBackupDir);
}

// The most a file of a backup may hold: what the program reads of a file of its kind.
size_t backup_bound(const std::string& name) {
  return name == kDataFile ? DATA_FILE_MAX : RESULT_FILE_MAX;
}

// Puts back the files of the backup folder that the journal names, when an update was cut short.
// Only a folder of the learner directory's own backup folder counts, reached through no link, and
// only files of the program's own sizes: nothing comes in from elsewhere, nothing is cut.
bool finish_cut_update(std::string& message) {
  if (!exists(kJournal)) return true;
  std::string folder;
  read_own(kJournal, folder);
  const std::string prefix = std::string(kBackupDir) + "/";
  std::vector<pc98::fs::File> files;
  pc98::fs::FolderFault fault;
  if (folder.rfind(prefix, 0) != 0 || folder.find("..") != std::string::npos ||
      folder.find('/', prefix.size()) != std::string::npos ||
      (!pc98::fs::read_real_folder(folder, backup_bound, files, fault) &&
       fault.kind == pc98::fs::FolderFault::NO_FOLDER)) {
    message = pc98::say(
        "an update of the chronology was cut short and %s names no backup folder; remove it once "
        "the files are checked",
        kJournal);
    return false;
  }
  if (fault.kind == pc98::fs::FolderFault::NOT_A_FILE) {
    message = pc98::say(
        "an update of the chronology was cut short, and %s in %s is no file (a link, a folder or a "
        "device), so nothing is put back from there; copy the files back by hand, then remove %s",
        fault.name, folder, kJournal);
    return false;
  }
  if (fault.kind == pc98::fs::FolderFault::TOO_BIG) {
    message = pc98::say(
        "an update of the chronology was cut short, and %s in %s is larger than such a file can be "
        "(%s bytes), so nothing is put back from there; copy the files back by hand, then remove %s",
        fault.name, folder, backup_bound(fault.name), kJournal);
    return false;
  }
  // What is left: a file of the backup that cannot be read, or one that cannot be written back.
  for (size_t i = 0; fault.kind == pc98::fs::FolderFault::NONE && i < files.size(); ++i)
    if (!pc98::fs::replace(files[i].name, files[i].bytes))
      fault = {pc98::fs::FolderFault::UNREADABLE, files[i].name};
  if (fault.kind != pc98::fs::FolderFault::NONE) {
    message = pc98::say(
        "an update of the chronology was cut short, and %s cannot be put back from %s; copy the "
        "files of %s back by hand, then remove %s",
        fault.name, folder, folder, kJournal);
    return false;
  }
  pc98::fs::remove(kJournal);
  return true;
}

// Replaces the chronology and the result files: backup first, then the journal, then the files
// (the data file last); on a failure puts the old ones back.
bool apply(const std::vector<Change>& changes, long now, std::string& message) {
  const bool made_backup_dir = !exists(kBackupDir);
  // A backup written through a link would land outside the learner directory.
  if (!made_backup_dir && !pc98::fs::real_folder(kBackupDir)) {
    message = pc98::say(
        "the chronology cannot be updated: %s in the learner directory is no folder of its own (a "
        "symbolic link or a file), and the old files are kept only in a folder of its own; nothing "
        "was changed",
        kBackupDir);
    return false;
  }
  const std::string folder = new_backup_folder(now);
  bool ok = (!made_backup_dir || pc98::fs::make_real_folder(kBackupDir)) &&
            pc98::fs::make_real_folder(folder);
  for (size_t i = 0; ok && i < changes.size(); ++i)
    ok = pc98::fs::replace(folder + "/" + changes[i].name, changes[i].old_bytes);
  ok = ok && pc98::fs::replace(kJournal, folder);
  if (!ok) {
    drop_backup(folder, made_backup_dir);
    message = pc98::say(
        "the chronology cannot be updated: the old files cannot be copied into %s; nothing was "
        "changed",
        folder);
    return false;
  }
  for (size_t i = 0; i < changes.size(); ++i) {
    if (pc98::fs::replace(changes[i].name, changes[i].new_bytes)) continue;
    bool undone = true;
    for (size_t k = 0; k < i; ++k)
      undone = pc98::fs::replace(changes[k].name, changes[k].old_bytes) && undone;
    if (!undone) {
      message = pc98::say(
          "the chronology cannot be updated: %s cannot be written; the files written so far are "
          "put back from %s at the next start",
          changes[i].name, folder);
      return false;
    }
    pc98::fs::remove(kJournal);
    drop_backup(folder, made_backup_dir);
    message =
        pc98::say("the chronology cannot be updated: %s cannot be written; nothing was changed",
                  changes[i].name);
    return false;
  }
  // Should this fail, the next start puts the old files back and updates them again.
  pc98::fs::remove(kJournal);
  return true;
}

}  // namespace

std::string default_dir() {
  if (std::string home = get("KOYOMI_HOME"); !home.empty()) return home;
  // XDG_DATA_HOME counts only as an absolute path, as the XDG base directories have it.
  if (std::string data = get("XDG_DATA_HOME"); !data.empty() && data[0] == '/')
    return data + "/koyomi";
  if (std::string home = get("HOME"); !home.empty()) return home + "/.local/share/koyomi";
  return {};
}

bool enter(const std::string& dir, std::string& error) {
  if (pc98::fs::make_folders(dir) && pc98::fs::enter(dir)) return true;
  error = pc98::say("the learner directory %s cannot be used: %s", dir, std::strerror(errno));
  return false;
}

bool update(const std::string& shipped_path, std::span<const editions::Fingerprint> known, long now,
            std::string& message) {
  if (!finish_cut_update(message)) return false;
  std::string shipped;
  const bool have_own = exists(kDataFile);
  if (!pc98::fs::read_file(shipped_path, shipped)) {
    if (!have_own) {
      message = pc98::say("the shipped chronology %s cannot be read", shipped_path);
      return false;
    }
    message = pc98::say(
        "the shipped chronology %s cannot be read; the chronology in the learner directory stays "
        "as it is",
        shipped_path);
    return true;
  }
  if (!have_own) {
    if (pc98::fs::replace(kDataFile, shipped)) return true;
    message = pc98::say("the chronology cannot be installed: %s cannot be written", kDataFile);
    return false;
  }
  std::string current;
  if (!read_own(kDataFile, current)) {
    message = pc98::say("%s cannot be read", kDataFile);
    return false;
  }
  if (current == shipped) return true;
  if (std::find(known.begin(), known.end(), editions::fingerprint(current)) == known.end())
    return true;

  return replace_chronology(std::move(current), std::move(shipped), true, now, message);
}

std::vector<std::string> recorded_results() {
  std::vector<std::string> names;
  for (const std::string& name : result_files_of(kDataFile))
    if (exists(name)) names.push_back(name);  // a format never recorded has no file yet
  return names;
}

bool finish_interrupted(std::string& message) { return finish_cut_update(message); }

bool replace_chronology(std::string current, std::string next, bool by_id, long now,
                        std::string& message) {
  const std::vector<int> old_ids = editions::item_ids(current), new_ids = editions::item_ids(next);
  std::vector<Change> changes;
  for (const std::string& name : recorded_results()) {
    std::string bytes;
    if (!read_own(name, bytes)) {
      message = pc98::say(
          "the chronology cannot be updated: %s cannot be read; nothing was changed", name);
      return false;
    }
    // Without ids every count starts again at 0 0: an empty old file gives nothing to move.
    changes.push_back(
        {name, bytes, editions::move_counts(by_id ? bytes : std::string(), old_ids, new_ids)});
  }
  changes.push_back({kDataFile, std::move(current), std::move(next)});
  return apply(changes, now, message);
}

Ready prepare(const std::string& dir, pc98::fs::FolderLock& lock, const std::string& shipped_path,
              std::span<const editions::Fingerprint> known, long now, std::string& message,
              bool* replaced) {
  if (!enter(dir, message)) return Ready::FAILED;
  switch (lock.take(".")) {
    case pc98::fs::FolderLock::HELD:
    case pc98::fs::FolderLock::READ_ONLY:  // what cannot be written cannot be overwritten
      break;
    case pc98::fs::FolderLock::IN_USE:
      message = pc98::say(
          "the learner directory %s is in use by another copy of koyomi; end that one first", dir);
      return Ready::IN_USE;
    case pc98::fs::FolderLock::FAILED:
      message =
          pc98::say("the learner directory %s cannot be locked: %s", dir, std::strerror(errno));
      return Ready::FAILED;
  }
  if (!finish_cut_update(message)) return Ready::FAILED;
  // A chronology put in by hand over one with records: told, and nothing moved by guess.
  if (replaced_by_hand(message)) {
    if (replaced) *replaced = true;
    return Ready::READY;
  }
  if (!update(shipped_path, known, now, message)) return Ready::FAILED;
  seal_chronology();
  return Ready::READY;
}

Ready prepare(const std::string& dir, pc98::fs::FolderLock& lock, std::string& message,
              bool* replaced) {
  if (dir.empty()) {
    message =
        pc98::say("no learner directory: HOME is not set (give --dir DIR, or set KOYOMI_HOME)");
    return Ready::FAILED;
  }
  return prepare(dir, lock, pc98::shared_files::path(kDataFile), editions::shipped(),
                 pc98::time_seconds(), message, replaced);
}

}  // namespace learner_dir
