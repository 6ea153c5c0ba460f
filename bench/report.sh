#!/usr/bin/env bash
# The class report's costs: a class of 40 students with 8 weeks of generated history opened in
# headless Chromium (ms from navigation until the page is drawn, median of 5 fresh profiles).
# Run from the top with a build in build/ (or BUILD=...). bench/server.sh calls it too.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-$here/build}
cmake --build "$build" -j6 --target koyomi_report_class >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
node_flags=(--no-warnings)
node --experimental-websocket -e "" 2>/dev/null && node_flags+=(--experimental-websocket)

# 2027-01-05 18:00 in Japan, as the screenshot of the guide.
"$build/koyomi_report_class" 40 56 1799139600 "$build/share/koyomi/jnenpyo.dat" "$tmp/class.html"
times=()
for i in 1 2 3 4 5; do
  t=$(node "${node_flags[@]}" "$here/tests/report/chrome.mjs" --url "file://$tmp/class.html" \
        --profile "$tmp/profile$i" | sed -n 's/.*"drawn_ms":\([0-9]*\).*/\1/p')
  times+=("$t")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "report page, 40 students x 8 weeks: drawn in $median ms (median of 5: ${times[*]}), $(stat -c %s "$tmp/class.html") bytes"
