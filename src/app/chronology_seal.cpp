// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/chronology_seal.h"

#include <string>

#include "app/learner_dir.h"
#include "data/d_file.h"
#include "data/editions.h"
#include "pc98/fs.h"
#include "pc98/say.h"

namespace learner_dir {

namespace {

constexpr size_t SEAL_MAX = 64;

// "size hash" of the data file, or "" when there is none.
std::string seal_of_data_file() {
  std::string bytes;
  if (!pc98::fs::read(kDataFile, DATA_FILE_MAX, bytes)) return {};
  const editions::Fingerprint f = editions::fingerprint(bytes);
  return std::to_string(f.size) + " " + std::to_string(f.hash) + "\n";
}

}  // namespace

void seal_chronology() {
  const std::string seal = seal_of_data_file();
  // Should the seal not be written, the next start seals the file as it finds it.
  if (!seal.empty()) pc98::fs::replace(kSealFile, seal);
}

bool replaced_by_hand(std::string& message) {
  const std::string now = seal_of_data_file();
  std::string sealed;
  if (now.empty()) return false;
  if (!pc98::fs::read(kSealFile, SEAL_MAX, sealed) || sealed.empty()) {
    pc98::fs::replace(kSealFile, now);
    return false;
  }
  if (sealed == now) return false;
  pc98::fs::replace(kSealFile, now);
  if (recorded_results().empty()) return false;
  message = pc98::say(
      "the chronology %s was replaced by hand since the last start: the records were kept on "
      "another one, and are left as they are (their counts may now stand for other items). To "
      "move them by item id, put the old file back and give the new one with koyomi-dat install "
      "FILE DIR",
      kDataFile);
  return true;
}

}  // namespace learner_dir
