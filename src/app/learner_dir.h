// SPDX-License-Identifier: GPL-2.0-or-later
// The learner directory: where a learner's records, settings and chronology live, and the step
// that readies it before the program starts in it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/editions.h"
#include "pc98/fs.h"

namespace learner_dir {

// The data file the program reads unless a record names another.
inline constexpr char kDataFile[] = "jnenpyo.dat";
// Where the old files of an update are kept: one folder per update, named by its date and time.
inline constexpr char kBackupDir[] = "backup";
// Names the backup folder of an update while its files are being replaced; hidden and no DOS
// name, so the program's directory search never lists it.
inline constexpr char kJournal[] = ".koyomi-update";

// The directory of a run with a window when none is given: $KOYOMI_HOME, else
// $XDG_DATA_HOME/koyomi, else $HOME/.local/share/koyomi; empty when none of them is set.
std::string default_dir();

// Makes dir (and its parents) when needed and makes it the current directory.
bool enter(const std::string& dir, std::string& error);

// Readies the current directory: installs the shipped chronology when it has none; when it holds
// an earlier edition of known (a fingerprint of shipped), replaces it with the shipped one and
// moves the counts in the result files of every record that uses it after each item's id, the
// old files first copied into a backup folder named after now (calendar seconds). A chronology
// of its own and its records are left alone. An update cut short (the process ended in it) is
// undone first. Every write replaces a file whole; on a failure what was written is put back,
// and false comes with a message. A message with true is a notice.
bool update(const std::string& shipped_path, std::span<const editions::Fingerprint> known, long now,
            std::string& message);

// How the setup step went.
enum class Ready { READY, FAILED, IN_USE };

// The setup step before the program starts in the learner directory dir: enter; take its lock,
// which lock holds from then on (a directory that cannot be written needs none); then update and
// seal the chronology. IN_USE, with a message, when another running copy of the program holds
// the lock: nothing in the directory is touched then. FAILED with a message as update's. A
// chronology that is not the one sealed, over records, is left alone with them: *replaced
// becomes true and the message says so.
Ready prepare(const std::string& dir, pc98::fs::FolderLock& lock, const std::string& shipped_path,
              std::span<const editions::Fingerprint> known, long now, std::string& message,
              bool* replaced = nullptr);
// The same with the chronology shipped beside the program and the machine's clock.
Ready prepare(const std::string& dir, pc98::fs::FolderLock& lock, std::string& message,
              bool* replaced = nullptr);

// The result files of the records on the data file that the directory holds.
std::vector<std::string> recorded_results();
// Puts back the files of an update that was cut short; false with a message when it cannot.
bool finish_interrupted(std::string& message);
// Replaces the data file, whose bytes are current, by next, and every recorded result file on
// it: the counts follow each item's id (by_id) or start at 0 0. Backup, journal and all or
// nothing, as update.
bool replace_chronology(std::string current, std::string next, bool by_id, long now,
                        std::string& message);

}  // namespace learner_dir
