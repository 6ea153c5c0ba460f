#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the screenshots in docs/screens/: the key scripts of docs/screens/scripts/ run in turn,
# in one fresh folder with the shipped chronology, on the headless host with a fixed clock.
#   scripts/screens.sh [BUILD_DIR]     (default: build, as koyomi.sh builds it)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
koyomi_deps
build=$(realpath -m "${1:-$here/build}")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target koyomi chronology >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/share/koyomi/jnenpyo.dat" "$work/"
mkdir "$work/snaps"
for script in "$here"/docs/screens/scripts/*.txt; do
  if ! (cd "$work" && "$build/koyomi" --headless --script "$script" --snap-dir snaps --clock 1700000000); then
    echo "screens.sh: $(basename "$script") did not run to its end" >&2
    exit 1
  fi
done
cp "$work"/snaps/*.png "$here/docs/screens/"
ls "$work"/snaps/*.png | xargs -n1 basename
