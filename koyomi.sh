#!/usr/bin/env bash
# Installs what is missing, builds koyomi when needed and starts it; options go to the program.
# The program chooses and readies the learner's directory itself (--dir DIR, else KOYOMI_HOME,
# else $XDG_DATA_HOME/koyomi, else ~/.local/share/koyomi).
# ./koyomi.sh --web [PORT] builds the browser edition and serves it on 127.0.0.1 instead.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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
