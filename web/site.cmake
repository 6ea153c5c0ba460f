# SPDX-License-Identifier: GPL-2.0-or-later
# Puts the page into the site beside the built program: copies the page's files and the icons,
# and writes the service worker with the site's version, a digest of every file it keeps.
#   cmake -DSRC=web -DSITE=site -DICONS=icons -DPAGE=index.html,... -DSIZES=48,... -P site.cmake
string(REPLACE "," ";" PAGE "${PAGE}")
string(REPLACE "," ";" SIZES "${SIZES}")
foreach(file IN LISTS PAGE)
  configure_file(${SRC}/${file} ${SITE}/${file} COPYONLY)
endforeach()
# The packager names its data by a random id; named by the data's digest instead, the same input
# makes the same site.
file(SHA256 ${SITE}/koyomi-wasm.data data_digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*" "\\1-\\2-\\3-\\4-\\5" data_id "${data_digest}")
file(READ ${SITE}/koyomi-wasm.js program)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]*\"" "\"package_uuid\":\"${data_id}\"" named "${program}")
if(NOT named STREQUAL program)
  file(WRITE ${SITE}/koyomi-wasm.js "${named}")
endif()
set(kept ${PAGE} koyomi-wasm.js koyomi-wasm.wasm koyomi-wasm.data)
foreach(size IN LISTS SIZES)
  configure_file(${ICONS}/${size}x${size}/apps/koyomi.png ${SITE}/icons/${size}.png COPYONLY)
  list(APPEND kept icons/${size}.png)
endforeach()
set(digests "")
set(quoted "")
foreach(file IN LISTS kept)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING ${all} 0 16 VERSION)
list(JOIN quoted ", " FILES)
configure_file(${SRC}/sw.js ${SITE}/sw.js @ONLY)
