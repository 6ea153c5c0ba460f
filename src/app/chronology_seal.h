// SPDX-License-Identifier: GPL-2.0-or-later
// The seal of the learner directory's chronology: the fingerprint of the data file as the setup
// step (or koyomi-dat install) last left it, so that a file copied over it by hand is known.
#pragma once

#include <string>

namespace learner_dir {

// Hidden and no DOS name: the program's directory search never lists it.
inline constexpr char kSealFile[] = ".koyomi-chronology";

// Writes the seal of the current data file (none when there is no data file).
void seal_chronology();

// True when the data file is not the one sealed and records are kept on it: message then says
// that it was replaced by hand and that the records are left as they are. The new file is
// sealed, so that this is told once. A directory without a seal gets one, silently.
bool replaced_by_hand(std::string& message);

}  // namespace learner_dir
