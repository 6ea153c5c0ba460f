#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds koyomi when needed and starts it; options go to the program.
# The program chooses and readies the learner's directory itself (--dir DIR, else KOYOMI_HOME,
# else $XDG_DATA_HOME/koyomi, else ~/.local/share/koyomi).
# ./koyomi.sh --web [PORT] builds the browser edition and serves it on 127.0.0.1 instead.
# ./koyomi.sh --server [PORT] builds the browser edition and koyomi-server and runs the class
# server on 127.0.0.1 (default port 8099) with the SQLite database build/koyomi-server.db and a
# demo teacher, whose one-time password it prints.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "${1:-}" = "--server" ]; then
  port=${2:-8099}
  site=$("$here/scripts/web.sh" build)
  cmake --build "$here/build" -j"$(nproc)" --target koyomi-server >/dev/null
  db="sqlite:$here/build/koyomi-server.db"
  out=$("$here/build/koyomi-server" teacher add demo --db "$db" 2>/dev/null ||
    "$here/build/koyomi-server" teacher password demo --db "$db")
  echo "koyomi class server: the page and, under /teacher/, the teacher pages at the address below"
  echo "teacher demo, one-time password: $(tail -n 1 <<<"$out")"
  exec "$here/build/koyomi-server" serve --listen "127.0.0.1:$port" --db "$db" --site "$site"
fi
if [ "${1:-}" = "--web" ]; then
  shift
  "$here/scripts/web.sh" build >/dev/null
  exec "$here/scripts/web.sh" serve "$@"
fi
. "$here/scripts/deps.sh"
koyomi_deps
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" >/dev/null
exec "$here/build/koyomi" "$@"
