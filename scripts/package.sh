#!/usr/bin/env bash
# Makes the Debian package: a Release build in build-package/ and, by CPack, the package
# build-package/koyomi_<version>_<arch>.deb, then lintian's report on it (which fails on an error).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/deps.sh"
koyomi_deps dpkg-dev file lintian
build="$here/build-package"
# Debian's hardening flags, as a package built by its own tools would have them.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF -DKOYOMI_COMPRESS_DOCS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
version=$("$build/koyomi" --version | cut -d' ' -f2)
deb="$build/koyomi_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package.sh: CPack made no $deb" >&2; exit 1; }
# The fonts went into the glyph table at build time: no font package at run time.
if dpkg-deb -f "$deb" Depends | grep -Eiq 'font|unifont|hershey'; then
  echo "package.sh: the package depends on a font package: $(dpkg-deb -f "$deb" Depends)" >&2
  exit 1
fi
dpkg-deb -f "$deb" Package Version Architecture Section Depends
lintian --info "$deb"
echo "$deb"
