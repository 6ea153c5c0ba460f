#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the program costs while a learner looks at it: idle CPU and wake-ups of a real window on
# four screens (Xvfb, SDL's dummy audio driver, all threads from /proc/PID/task/*/schedstat),
# the resident memory and threads of the running window, the headless start to the first wait,
# and the same window figures of a bare SDL2 window-surface program.
# usage: bench/bench.sh [SECONDS]   idle time per screen (default 8)
#   KOYOMI_BENCH_BUILD   build directory (default build/, made as a Release build)
#   KOYOMI_BENCH_SHOTS   a folder for a screenshot of each screen measured (to check them)
#   KOYOMI_BENCH_ARGS    more options for the program's window (e.g. --gpu)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ "${1:-}" != --inner ]; then
  seconds=${1:-8}
  . "$here/scripts/deps.sh"
  koyomi_deps xvfb xauth xdotool x11-apps imagemagick
  build=$(realpath -m "${KOYOMI_BENCH_BUILD:-$here/build}")
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" -j"$(nproc)" --target koyomi chronology koyomi_bench_launch \
    koyomi_bare_window koyomi_tone_latency >/dev/null
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  echo "build: $build ($type), $seconds s per screen"
  exec xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" "$0" --inner "$build" "$seconds"
fi

build=$2
seconds=$3
koyomi=$build/koyomi
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# CPU nanoseconds and times scheduled, summed over the threads of PID.
schedstat() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1; n += $3} END {print ns, n}'
}

# "CPU% WAKEUPS/s" of PID over SECONDS.
idle_cost() {
  local a b
  a=$(schedstat "$1")
  sleep "$2"
  b=$(schedstat "$1")
  echo "$a $b $2" | awk '{printf "%.3f %.1f", ($3 - $1) / ($5 * 1e7), ($4 - $2) / $5}'
}

# "RSS_MB THREADS" of PID.
footprint() {
  local kb
  kb=$(awk '/^VmRSS:/ {print $2}' /proc/"$1"/status)
  echo "$(awk -v kb="$kb" 'BEGIN {printf "%.1f", kb / 1024}') $(ls /proc/"$1"/task | wc -l)"
}

# A folder with the chronology; with "record", also one learner's record made headless.
make_home() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp "$build/share/koyomi/jnenpyo.dat" "$dir/"
  if [ "${2:-}" = record ]; then
    printf 'text abc\nkey RETURN\ntext hanako\nkey RETURN\nkey ESC RETURN\n' >"$dir/make.txt"
    (cd "$dir" && "$koyomi" --headless --script make.txt --clock 1700000000 >/dev/null)
  fi
  echo "$dir"
}

# Starts PROGRAM in DIR (more arguments follow); sets $pid and $wid once its window shows.
start_window() {
  local dir=$1
  shift
  (cd "$dir" && exec "$@" 2>>"$work/stderr.log") &
  pid=$!
  pids+=("$pid")
  wid=$(timeout 15 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
  [ -n "$wid" ] || { echo "bench: no window from $*" >&2; exit 1; }
  xdotool windowfocus --sync "$wid"
}

stop_window() {
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

shot() {
  [ -n "${KOYOMI_BENCH_SHOTS:-}" ] || return 0
  mkdir -p "$KOYOMI_BENCH_SHOTS"
  xwd -silent -id "$wid" | convert xwd:- "$KOYOMI_BENCH_SHOTS/$1.png"
}

# One screen of the program: HOME_KIND, NAME, then the keys that lead there from the start.
# Settles 3 s first: a menu command's chirp keeps the audio device open for a second after it.
screen() {
  local kind=$1 name=$2
  shift 2
  local dir
  dir=$(make_home "$name" "$kind")
  # shellcheck disable=SC2086
  start_window "$dir" "$koyomi" --dir "$dir" ${KOYOMI_BENCH_ARGS:-}
  sleep 1
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.5
  done
  sleep 3
  shot "$name"
  local cost fp
  cost=$(idle_cost "$pid" "$seconds")
  fp=$(footprint "$pid")
  stop_window
  set -- $cost $fp
  printf '%-32s %8s %%   %6s/s   %6s MB  %3s threads\n' "$name" "$1" "$2" "$3" "$4"
}

echo
printf '%-32s %10s %10s %10s %11s\n' "idle window" "CPU" "wake-ups" "resident" ""
screen none key-screen
screen record record-menu
screen record top-menu Return
screen record year-entry Return Return

bare=$(make_home bare)
start_window "$bare" "$build/koyomi_bare_window"
sleep 2
set -- $(idle_cost "$pid" "$seconds") $(footprint "$pid")
stop_window
printf '%-32s %8s %%   %6s/s   %6s MB  %3s threads\n' "bare SDL2 window (surface)" "$1" "$2" "$3" "$4"

# The headless start: an empty script, so the run ends at the program's first wait.
dir=$(make_home headless)
: >"$dir/empty.txt"
runs=()
for _ in $(seq 9); do
  runs+=("$(cd "$dir" && "$build/koyomi_bench_launch" "$koyomi" --headless --script empty.txt \
    2>/dev/null)")
done
ms=$(printf '%s\n' "${runs[@]}" | awk '{print $1}' | sort -n | tr '\n' ' ')
kb=$(printf '%s\n' "${runs[@]}" | awk '{print $2}' | sort -n | tr '\n' ' ')
echo "$ms" "$kb" | awk '{
  printf "\nheadless start to first wait: %.1f ms median of 9 (%.1f-%.1f), %.1f MB resident (median)\n",
    $5, $1, $9, $14 / 1024
}'

# A tone that opens the closed audio device: from the request to its first sample in the stream.
# With a sound server running (PulseAudio or PipeWire's), its driver is measured too.
tone() {
  set -- $("$build/koyomi_tone_latency" 2>/dev/null) || return 0
  printf 'tone start, device closed before:  %s driver %s ms median of 9, %s ms at worst\n' "$1" "$2" "$3"
}
echo
tone
if command -v pactl >/dev/null && pactl info >/dev/null 2>&1; then SDL_AUDIODRIVER=pulseaudio tone; fi
