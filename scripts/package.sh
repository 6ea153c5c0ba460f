#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the Debian packages from debian/ with dpkg-buildpackage, in a clean copy of the tree
# (the files git knows, as they stand) under build-package/, prints lintian's report on the
# .changes (failing on an error or a warning) and runs the unpacked program headless.
#   scripts/package.sh                       the packages, in build-package/
#   scripts/package.sh --check-reproducible  two builds in different folders at different times,
#                                            which must give the same bytes (diffoscope says where not)
#   scripts/package.sh --install             also installs the package, runs it and removes it
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
mode=${1:-}
case "$mode" in
  "" | --check-reproducible | --install) ;;
  *) echo "usage: scripts/package.sh [--check-reproducible | --install]" >&2; exit 2 ;;
esac
# What debian/control's Build-Depends names (of alternatives, one installed already, else the
# first), and the tools of the packaging itself.
build_depends=()
while IFS= read -r entry; do
  pick=""
  IFS='|' read -ra alternatives <<<"$entry"
  for a in "${alternatives[@]}"; do
    a=$(sed 's/(.*//; s/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$a")
    [ -z "$pick" ] && pick=$a
    if dpkg-query -W -f='${Status}' "$a" 2>/dev/null | grep -q 'install ok installed'; then pick=$a; break; fi
  done
  [ -n "$pick" ] && [ "$pick" != debhelper-compat ] && build_depends+=("$pick")
done < <(sed -n '/^Build-Depends:/,/^[A-Z][-A-Za-z]*:/p' "$here/debian/control" | sed '1s/^Build-Depends://; $d' |
  tr ',' '\n' | grep -v '^[[:space:]]*$')
koyomi_deps dpkg-dev debhelper fakeroot file lintian diffoscope curl "${build_depends[@]}"
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
out="$here/build-package"

# build DIR: a clean copy of the tree in DIR/koyomi-VERSION, built there; the packages land in DIR.
build() {
  local dir=$1 src="$1/koyomi-$version"
  rm -rf "$dir"
  mkdir -p "$src"
  (cd "$here" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$src"
  local log="$dir/build.log"
  if ! (cd "$src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "package.sh: dpkg-buildpackage failed (whole log: $log)" >&2
    exit 1
  fi
}

if [ "$mode" = --check-reproducible ]; then
  build "$out/first"
  sleep 2
  # Another folder, deeper, another umask and time zone: nothing of them may reach the packages.
  (umask 0002; TZ=Asia/Tokyo build "$out/second/elsewhere")
  same=1
  for deb in "$out/first"/*.deb; do
    other="$out/second/elsewhere/$(basename "$deb")"
    if cmp -s "$deb" "$other"; then
      echo "same: $(basename "$deb")"
    else
      same=0
      echo "differs: $(basename "$deb")"
      diffoscope "$deb" "$other" || true
    fi
  done
  [ "$same" = 1 ] || { echo "package.sh: the two builds differ" >&2; exit 1; }
  echo "the two builds are byte-identical"
  exit 0
fi

build "$out"
changes="$out/koyomi_${version}_${arch}.changes"
deb="$out/koyomi_${version}_${arch}.deb"
server_deb="$out/koyomi-server_${version}_${arch}.deb"
for d in "$deb" "$server_deb"; do
  dpkg-deb -f "$d" Package Version Architecture Section Installed-Size Depends Built-Using
  echo
done

# The fonts went into the glyph table at build time: no font package at run time.
if dpkg-deb -f "$deb" Depends | grep -Eiq 'font|unifont|hershey'; then
  echo "package.sh: the package depends on a font package" >&2
  exit 1
fi

echo "lintian -EvIL +pedantic:"
report=$(lintian -EvIL +pedantic "$changes" 2>&1 || true)
printf '%s\n' "$report"
if printf '%s\n' "$report" | grep -Eq '^[EW]: '; then
  echo "package.sh: lintian reports errors or warnings" >&2
  exit 1
fi

# Unpacked anywhere, started from an unrelated folder with a fresh HOME: the program finds its
# files beside itself and installs its chronology into the learner directory it is given.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
run_headless() {  # run_headless PROGRAM SHARE: a first start, a record made
  mkdir -p "$check/home" "$check/cwd"
  rm -rf "$check/learner"
  printf 'text abc\nkey RETURN\ntext taro\nkey RETURN\nkey ESC\nkey RETURN\n' >"$check/cwd/script"
  (cd "$check/cwd" && env -u KOYOMI_HOME -u XDG_DATA_HOME HOME="$check/home" \
    "$1" --headless --dir "$check/learner" --script script --clock 1700000000 </dev/null)
  cmp "$check/learner/jnenpyo.dat" "$2/jnenpyo.dat"
  [ -f "$check/learner/recabc.rec" ] || { echo "package.sh: $1 made no record" >&2; exit 1; }
}
dpkg-deb -x "$deb" "$check/root"
dpkg-deb -x "$server_deb" "$check/root"
run_headless "$check/root/usr/bin/koyomi" "$check/root/usr/share/koyomi"
echo "the unpacked package runs: $(ls "$check/learner" | tr '\n' ' ')"

# The class server of the package, on a free port, serving the site it ships.
run_server() {  # run_server PROGRAM SITE
  local db="sqlite:$check/server.db" log="$check/server.log"
  rm -f "$check/server.db"*
  "$1" teacher add demo --db "$db" >/dev/null
  "$1" serve --listen 127.0.0.1:0 --db "$db" --site "$2" >"$log" 2>&1 &
  local pid=$! url=""
  for _ in $(seq 100); do
    url=$(sed -n 's/^listening on //p' "$log")
    [ -n "$url" ] && break
    sleep 0.1
  done
  [ -n "$url" ] || { cat "$log"; echo "package.sh: $1 did not start" >&2; kill "$pid"; exit 1; }
  [ "$(curl -fsS "$url/healthz")" = ok ] && curl -fsS "$url/" | grep -q 'コヨミマスター' ||
    { kill "$pid"; echo "package.sh: $1 does not serve its site" >&2; exit 1; }
  kill -TERM "$pid"
  wait "$pid"
}
run_server "$check/root/usr/bin/koyomi-server" "$check/root/usr/share/koyomi/site"
echo "the unpacked class server runs and serves its site"

if [ "$mode" = --install ]; then
  apt-get install -y -q "$deb" "$server_deb" >"$out/install.log" 2>&1 || { cat "$out/install.log"; exit 1; }
  run_headless /usr/bin/koyomi /usr/share/koyomi
  run_server /usr/bin/koyomi-server /usr/share/koyomi/site
  echo "the installed packages run"
  apt-get remove -y -q --purge koyomi-server koyomi >>"$out/install.log" 2>&1
  left=$(dpkg -L koyomi koyomi-server 2>/dev/null || true)
  [ -z "$left" ] && [ ! -e /usr/bin/koyomi ] && [ ! -e /usr/bin/koyomi-server ] && [ ! -d /usr/share/koyomi ] ||
    { echo "package.sh: files left after the removal" >&2; exit 1; }
  echo "the packages remove cleanly"
fi
echo "$deb ($(stat -c %s "$deb") bytes)"
