#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The browser edition, static files only.
#   scripts/web.sh build [NATIVE_BUILD]  builds the site into build-web/site; the run-time files
#                                        (glyphs, character table, chronology) come from a native
#                                        build (default build/, made when missing)
#   scripts/web.sh serve [PORT]          serves build-web/site on 127.0.0.1 (default port 8098)
#   scripts/web.sh screenshot            docs/screens/web/: the page in Chromium with the on-screen
#                                        pad, a year-entry question on it, in a desktop window, on a
#                                        phone upright and on a tablet
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
site=$here/build-web/site

# Runs a build step quietly; on failure shows what it said.
quiet() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

build() {
  koyomi_deps emscripten node-acorn
  local native
  native=$(realpath -m "${1:-$here/build}")
  if [ ! -f "$native/CMakeCache.txt" ]; then
    quiet cmake -S "$here" -B "$native" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF
  fi
  quiet cmake --build "$native" -j"$(nproc)" --target tables chronology icons
  # emcc's optimizer needs acorn; the node on the path may not look where Debian installs it.
  local acorn
  acorn=$(dpkg -L node-acorn | grep '/acorn/package.json$')
  export NODE_PATH=$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}
  quiet emcmake cmake -S "$here" -B "$here/build-web" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF \
    -DKOYOMI_WEB_SHARE="$native/share/koyomi" -DKOYOMI_WEB_ICONS="$native/dist/icons"
  quiet cmake --build "$here/build-web" -j"$(nproc)"
  echo "$site"
}

serve() {
  koyomi_deps python3
  local port=${1:-8098}
  if [ ! -f "$site/index.html" ]; then
    echo "web.sh: no site in $site; run scripts/web.sh build first" >&2
    exit 1
  fi
  echo "koyomi: http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
}

screenshot() {
  koyomi_deps chromium node-ws
  [ -f "$site/index.html" ] || build
  local profile shots=$here/docs/screens/web
  profile=$(mktemp -d)
  shot() {  # NAME, then page.mjs's settings
    local name=$1
    shift
    rm -rf "$profile"
    NODE_PATH=/usr/share/nodejs node --no-warnings --experimental-websocket "$here/tests/web/page.mjs" \
      --site "$site" --files "$here/tests/web/scripts" --profile "$profile" \
      --path 'index.html?script=files/year-entry.txt&clock=1700000000&pad=1&lang=ja' \
      --title 'koyomi: script ended' --shot "$shots/$name.png" "$@" >/dev/null
    echo "$shots/$name.png"
  }
  shot page-with-pad --window 720x840 --clip 720x700
  shot phone-portrait --device 390x844x2
  shot tablet --device 1024x768x1
  rm -rf "$profile"
}

case "${1:-}" in
  build) shift; build "$@" ;;
  serve) shift; serve "$@" ;;
  screenshot) screenshot ;;
  *) echo "usage: scripts/web.sh build [NATIVE_BUILD] | serve [PORT] | screenshot" >&2; exit 2 ;;
esac
