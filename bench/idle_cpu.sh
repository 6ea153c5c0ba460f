#!/usr/bin/env bash
# The CPU the program uses while it waits: the SDL host under xvfb-run runs a loop that polls
# the keyboard and the mouse and rewrites its tags as the input scanners do, for 5 seconds.
# usage: bench/idle_cpu.sh [SECONDS [blink]]   (KOYOMI_BENCH_BUILD chooses the build directory, default build/)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-5}
variant=${2:-}
. "$here/scripts/deps.sh"
koyomi_deps xvfb xauth
build=${KOYOMI_BENCH_BUILD:-$here/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target koyomi_idle_bench -j"$(nproc)" >/dev/null
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "build: $build ($type)"
# Without a sound card libasound complains on stderr; the program plays silently then.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/koyomi_idle_bench" "$seconds" $variant 2>"$log" ||
  status=$?
grep -v '^ALSA lib' "$log" >&2 || true
exit $status
