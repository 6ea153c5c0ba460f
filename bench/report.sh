#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The class report's costs (bench/server.sh runs it too):
# - the report page of a class of 40 students with 8 weeks of generated history, opened in
#   headless Chromium: ms from navigation until drawn, median of 5 fresh profiles;
# - the report query of a school of 1,000 students (25 classes of 40, 8 weeks of history) as the
#   server makes it, on SQLite and on a throwaway PostgreSQL: median and slowest class.
# usage: bench/report.sh   KOYOMI_BENCH_BUILD: build directory (default build/, made as a Release build)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${KOYOMI_BENCH_BUILD:-$here/build}")
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF >/dev/null
cmake --build "$build" -j6 --target koyomi_report_class koyomi_report_school chronology >/dev/null
work=$(mktemp -d)
pg_data=
cleanup() {
  [ -n "$pg_data" ] && $pg_as "$pg_bin/pg_ctl" -D "$pg_data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
dat=$build/share/koyomi/jnenpyo.dat
now=1799139600  # 2027-01-05 18:00 in Japan, as the guide's screenshot
node_flags=(--no-warnings)
node --experimental-websocket -e "" 2>/dev/null && node_flags+=(--experimental-websocket)

"$build/koyomi_report_class" 40 56 $now "$dat" "$work/class.html"
times=()
for i in 1 2 3 4 5; do
  times+=("$(node "${node_flags[@]}" "$here/tests/report/chrome.mjs" --url "file://$work/class.html" \
    --profile "$work/profile$i" | sed -n 's/.*"drawn_ms":\([0-9]*\).*/\1/p')")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "report page, 40 students x 8 weeks: drawn in $median ms (of 5: ${times[*]}), $(stat -c %s "$work/class.html") bytes"

echo "report query, SQLite:"
"$build/koyomi_report_school" "sqlite:$work/school.db" 1000 56 $now "$dat" | sed 's/^/  /'

pg_bin=$(dirname "$(ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1)")
if [ ! -x "$pg_bin/initdb" ]; then
  echo "report query, PostgreSQL: skipped (no /usr/lib/postgresql/*/bin/initdb)"
  exit 0
fi
pg_as=
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$work"
  pg_as="runuser -u postgres --"
fi
pg_data=$work/pg
$pg_as "$pg_bin/initdb" -D "$pg_data" -U postgres --auth=trust -E UTF8 >/dev/null
$pg_as "$pg_bin/pg_ctl" -D "$pg_data" -w -l "$work/pg.log" -o "-k $work -c listen_addresses=''" start >/dev/null
echo "report query, PostgreSQL:"
"$build/koyomi_report_school" "postgresql:///postgres?host=$work&user=postgres" 1000 56 $now "$dat" | sed 's/^/  /'
