#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/scripts/deps.sh"
koyomi_deps libgtest-dev xvfb xauth desktop-file-utils appstream emscripten node-acorn node-ws chromium locales
koyomi_locale ja_JP.UTF-8
cmake -S "$here" -B "$here/build-test" -DCMAKE_BUILD_TYPE=Debug -DKOYOMI_SANITIZE=ON -DKOYOMI_WERROR=ON \
  -DKOYOMI_WEB_SITE="$here/build-web/site"
cmake --build "$here/build-test" -j"$(nproc)"
# The browser edition, tested in Chromium against the headless host built here.
"$here/scripts/web.sh" build "$here/build-test" >/dev/null
cd "$here/build-test"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
