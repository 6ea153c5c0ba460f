#!/usr/bin/env bash
# Makes the Debian package: a Release build in build-package/ and, by CPack, the package
# build-package/koyomi_<version>_<arch>.deb; then lintian's report on it (which fails on an
# error), and a headless run of the unpacked package's program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
koyomi_deps dpkg-dev file lintian
build="$here/build-package"
log="$build/package.log"
mkdir -p "$build"
: >"$log"
step() {
  "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "package.sh: failed: $*  (whole log: $log)" >&2; exit 1; }
}
# Debian's hardening flags, as a package built by Debian's own tools has them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  step cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF -DKOYOMI_COMPRESS_DOCS=ON
step cmake --build "$build" -j"$(nproc)"
(cd "$build" && step cpack -G DEB)
version=$("$build/koyomi" --version | cut -d' ' -f2)
deb="$build/koyomi_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package.sh: CPack made no $deb" >&2; exit 1; }
dpkg-deb -f "$deb" Package Version Architecture Section Installed-Size Depends

# The fonts went into the glyph table at build time: no font package at run time.
if dpkg-deb -f "$deb" Depends | grep -Eiq 'font|unifont|hershey'; then
  echo "package.sh: the package depends on a font package" >&2
  exit 1
fi

echo "lintian:"
lintian --info "$deb"

# Unpacked anywhere, started from an unrelated folder with a fresh HOME: the program finds its
# files beside itself and installs its chronology into the learner directory it is given.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check/root"
mkdir "$check/home" "$check/cwd"
printf 'text abc\nkey RETURN\ntext taro\nkey RETURN\nkey ESC\nkey RETURN\n' >"$check/cwd/script"
(cd "$check/cwd" && env -u KOYOMI_HOME -u XDG_DATA_HOME HOME="$check/home" \
  "$check/root/usr/bin/koyomi" --headless --dir "$check/learner" --script script --clock 1700000000 </dev/null)
cmp "$check/learner/jnenpyo.dat" "$check/root/usr/share/koyomi/jnenpyo.dat"
[ -f "$check/learner/recabc.rec" ] || { echo "package.sh: the unpacked program made no record" >&2; exit 1; }
echo "the unpacked package runs: $(ls "$check/learner" | tr '\n' ' ')"
echo "$deb ($(stat -c %s "$deb") bytes)"
