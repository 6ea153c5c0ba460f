#include "app/learner_dir.h"

#include "app/chronology_seal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "data/np_rec.h"
#include "pc98/bios.h"
#include "pc98/fs.h"
#include "pc98/say.h"
#include "pc98/shared_files.h"
#include "pc98/sjis.h"

namespace learner_dir {

namespace {

namespace stdfs = std::filesystem;

bool exists(const std::string& name) {
  std::error_code ec;
  return stdfs::exists(name, ec);
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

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
  std::time_t t = static_cast<std::time_t>(now);
  char stamp[32] = "";
  if (const std::tm* tm = std::localtime(&t)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", tm);
  std::string base = std::string(kBackupDir) + "/" + stamp;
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
bool read_own(const std::string& name, std::string& out) { return pc98::fs::read(name, DATA_FILE_MAX, out); }

// Takes away what an update added before it failed: its backup folder, and backup/ when the
// update made it.
void drop_backup(const std::string& folder, bool made_backup_dir) {
  std::error_code ec;
  stdfs::remove_all(folder, ec);
  if (made_backup_dir) stdfs::remove(kBackupDir, ec);
}

// Puts back the files of the backup folder that the journal names, when an update was cut short.
bool finish_cut_update(std::string& message) {
  if (!exists(kJournal)) return true;
  std::string folder;
  read_own(kJournal, folder);
  const std::string prefix = std::string(kBackupDir) + "/";
  if (folder.rfind(prefix, 0) != 0 || folder.find("..") != std::string::npos ||
      folder.find('/', prefix.size()) != std::string::npos || !stdfs::is_directory(folder)) {
    message = pc98::say(
        "an update of the chronology was cut short and %s names no backup folder; remove it once "
        "the files are checked",
        kJournal);
    return false;
  }
  for (const std::string& name : pc98::fs::regular_files(folder)) {
    std::string bytes;
    if (!read_own(folder + "/" + name, bytes) || !pc98::fs::replace(name, bytes)) {
      message = pc98::say(
          "an update of the chronology was cut short, and %s cannot be put back from %s; copy the "
          "files of %s back by hand, then remove %s",
          name, folder, folder, kJournal);
      return false;
    }
  }
  std::error_code ec;
  stdfs::remove(kJournal, ec);
  return true;
}

// Replaces the chronology and the result files: backup first, then the journal, then the files
// (the data file last); on a failure puts the old ones back.
bool apply(const std::vector<Change>& changes, long now, std::string& message) {
  const bool made_backup_dir = !exists(kBackupDir);
  const std::string folder = new_backup_folder(now);
  std::error_code ec;
  stdfs::create_directories(folder, ec);
  bool ok = !ec;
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
    for (size_t k = 0; k < i; ++k) undone = pc98::fs::replace(changes[k].name, changes[k].old_bytes) && undone;
    if (!undone) {
      message = pc98::say(
          "the chronology cannot be updated: %s cannot be written; the files written so far are "
          "put back from %s at the next start",
          changes[i].name, folder);
      return false;
    }
    stdfs::remove(kJournal, ec);
    drop_backup(folder, made_backup_dir);
    message = pc98::say("the chronology cannot be updated: %s cannot be written; nothing was changed",
                        changes[i].name);
    return false;
  }
  // Should this fail, the next start puts the old files back and updates them again.
  stdfs::remove(kJournal, ec);
  return true;
}

}  // namespace

std::string default_dir() {
  if (std::string home = env("KOYOMI_HOME"); !home.empty()) return home;
  // XDG_DATA_HOME counts only as an absolute path, as the XDG base directories have it.
  if (std::string data = env("XDG_DATA_HOME"); !data.empty() && data[0] == '/') return data + "/koyomi";
  if (std::string home = env("HOME"); !home.empty()) return home + "/.local/share/koyomi";
  return {};
}

bool enter(const std::string& dir, std::string& error) {
  std::error_code ec;
  stdfs::create_directories(dir, ec);
  if (!ec) stdfs::current_path(dir, ec);
  if (ec) error = pc98::say("the learner directory %s cannot be used: %s", dir, ec.message());
  return !ec;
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
  if (std::find(known.begin(), known.end(), editions::fingerprint(current)) == known.end()) return true;

  return replace_chronology(std::move(current), std::move(shipped), true, now, message);
}

std::vector<std::string> recorded_results() {
  std::vector<std::string> names;
  for (const std::string& name : result_files_of(kDataFile))
    if (exists(name)) names.push_back(name);  // a format never recorded has no file yet
  return names;
}

bool finish_interrupted(std::string& message) { return finish_cut_update(message); }

bool replace_chronology(std::string current, std::string next, bool by_id, long now, std::string& message) {
  const std::vector<int> old_ids = editions::item_ids(current), new_ids = editions::item_ids(next);
  std::vector<Change> changes;
  for (const std::string& name : recorded_results()) {
    std::string bytes;
    if (!read_own(name, bytes)) {
      message = pc98::say("the chronology cannot be updated: %s cannot be read; nothing was changed",
                          name);
      return false;
    }
    // Without ids every count starts again at 0 0: an empty old file gives nothing to move.
    changes.push_back({name, bytes, editions::move_counts(by_id ? bytes : std::string(), old_ids, new_ids)});
  }
  changes.push_back({kDataFile, std::move(current), std::move(next)});
  return apply(changes, now, message);
}

bool prepare(const std::string& dir, std::string& message, bool* replaced) {
  if (dir.empty()) {
    message = pc98::say("no learner directory: HOME is not set (give --dir DIR, or set KOYOMI_HOME)");
    return false;
  }
  if (!enter(dir, message) || !finish_cut_update(message)) return false;
  // A chronology put in by hand over one with records: told, and nothing moved by guess.
  if (replaced_by_hand(message)) {
    if (replaced) *replaced = true;
    return true;
  }
  const bool ready = update(pc98::shared_files::path(kDataFile), editions::shipped(), pc98::time_seconds(), message);
  if (ready) seal_chronology();
  return ready;
}

}  // namespace learner_dir
