#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window under a real X server (Xvfb): its WM_CLASS is the desktop entry's StartupWMClass, so
# that a dock groups it with the launcher, and it carries the build's icon (_NET_WM_ICON).
#   window_class.sh KOYOMI DESKTOP_FILE
set -euo pipefail
koyomi=$1 desktop=$2
for tool in Xvfb xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

SDL_AUDIODRIVER=dummy "$koyomi" --dir "$work/learner" >"$work/koyomi.log" 2>&1 &
pids+=($!)
window=$(timeout 60 xdotool search --sync --class "$(sed -n 's/^StartupWMClass=//p' "$desktop")" | sed -n 1p) ||
  { echo "no window of the class the desktop entry names appeared"; cat "$work/koyomi.log"; exit 1; }

want=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$want" ] || { echo "$desktop has no StartupWMClass"; exit 1; }
class=$(xprop -id "$window" WM_CLASS)
echo "$class"
[[ $class == *"\"$want\", \"$want\""* ]] || { echo "WM_CLASS is not \"$want\""; exit 1; }

# xprop draws an icon it finds and names its size. The window is set up after it is mapped:
# the icon may come a moment later, and on a busy machine the window first found may be one
# the program has replaced since, so the search is made again.
icon=""
for _ in $(seq 100); do
  for w in $(xdotool search --class "$want" 2>/dev/null || true); do
    icon=$(xprop -id "$w" -notype _NET_WM_ICON 2>/dev/null | sed -n 1,2p || true)
    if [[ $icon == *"Icon ("* ]]; then window=$w; break 2; fi
  done
  sleep 0.1
done
[[ $icon == *"Icon (64 x 64)"* ]] || { echo "the window has no 64 x 64 icon: ${icon:0:80}"; exit 1; }
[ "$(xprop -id "$window" WM_NAME)" = 'WM_NAME(UTF-8) = "コヨミマスター"' ] || { echo "the window's title is not コヨミマスター"; exit 1; }
echo "window class and icon as the desktop entry wants"
