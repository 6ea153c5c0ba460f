# SPDX-License-Identifier: GPL-2.0-or-later
# Writes OUT, a C++ source that defines report_assets::NAME for every NAME=FILE in ASSETS (a
# list, its entries joined by |), each the file's bytes and a NUL.
string(REPLACE "|" ";" ASSETS "${ASSETS}")
set(body "// Made by the build from the files named below; not to be edited.\n#include \"report_assets.h\"\n\nnamespace report_assets {\n")
foreach(pair IN LISTS ASSETS)
  string(REGEX MATCH "^([a-z_]+)=(.*)$" _ "${pair}")
  set(name ${CMAKE_MATCH_1})
  set(file ${CMAKE_MATCH_2})
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "(..)" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "// ${file}\nconst char ${name}[] = {${bytes}'\\0'};\n")
endforeach()
string(APPEND body "}  // namespace report_assets\n")
file(WRITE "${OUT}" "${body}")
