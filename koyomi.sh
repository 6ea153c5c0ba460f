#!/usr/bin/env bash
# Builds koyomi when needed and starts it in the learner's working directory.
# KOYOMI_HOME chooses that directory (default ~/.local/share/koyomi); options go to the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/scripts/deps.sh"
koyomi_deps
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" >/dev/null
home=${KOYOMI_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/koyomi}
mkdir -p "$home"
if [ ! -e "$home/jnenpyo.dat" ]; then
  cp "$here/build/share/koyomi/jnenpyo.dat" "$home/jnenpyo.dat"
fi
cd "$home"
exec "$here/build/koyomi" "$@"
