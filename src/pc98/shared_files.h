// SPDX-License-Identifier: GPL-2.0-or-later
// Where the program's run-time files are (the glyph and character tables, the chronology as
// shipped): in the build tree in <build>/share/koyomi beside the program; installed, in
// <prefix>/share/koyomi with the program in <prefix>/bin.
#pragma once

#include <string>

namespace pc98::shared_files {

// The folder, found from the running program's place the first time it is asked for.
const std::string& dir();
// A file in it.
std::string path(const std::string& name);
// The message catalogues of the terminal messages: share/locale beside it.
std::string locale_dir();
// Use this folder from now on (a host that keeps the files elsewhere).
void set_dir(const std::string& dir);

// The folder for a program at exe: <its folder>/share/koyomi when that is a folder, else
// <its folder>/../share/koyomi. Without a place (exe empty): share/koyomi.
std::string dir_for(const std::string& exe);

}  // namespace pc98::shared_files
