// SPDX-License-Identifier: GPL-2.0-or-later
// koyomi-dat report: the class report from learner directories and the zips the browser edition
// exports, without a server.
#pragma once

#include <string>

// The command's part of the usage text.
std::string report_help();

// argv[first] onwards: [--html FILE] [--tsv FILE] [--clock SECONDS] DIR|ZIP...; the exit code.
int report_command(int argc, char** argv, int first);
