#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds everything under AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/scripts/deps.sh"
koyomi_deps libgtest-dev xvfb xauth x11-utils xdotool python3 python3-markdown desktop-file-utils appstream \
  emscripten node-acorn node-ws chromium firefox-esr zip unzip locales clang libclang-rt-14-dev clang-format-14 \
  postgresql
koyomi_locale ja_JP.UTF-8
cmake -S "$here" -B "$here/build-test" -DCMAKE_BUILD_TYPE=Debug -DKOYOMI_SANITIZE=ON -DKOYOMI_WERROR=ON \
  -DKOYOMI_WEB_SITE="$here/build-web/site"
cmake --build "$here/build-test" -j"$(nproc)"
# The browser edition, tested in Chromium against the headless host built here.
"$here/scripts/web.sh" build "$here/build-test" >/dev/null

# The file fuzzer of the readers, with clang's libFuzzer, for KOYOMI_FUZZ_SECONDS (60 unless
# set; 0 for none), on a whole run only: not when ctest arguments narrow the run.
fuzz_seconds=${KOYOMI_FUZZ_SECONDS:-60}
if [ $# -eq 0 ] && [ "$fuzz_seconds" -gt 0 ]; then
  fuzz="$here/build-fuzz"
  mkdir -p "$fuzz/corpus"
  cmake -S "$here" -B "$fuzz" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DKOYOMI_FUZZ=ON \
    -DKOYOMI_TESTS=OFF >"$fuzz/build.log" 2>&1 || { cat "$fuzz/build.log"; exit 1; }
  cmake --build "$fuzz" -j"$(nproc)" --target koyomi-fuzz-readers >>"$fuzz/build.log" 2>&1 ||
    { cat "$fuzz/build.log"; exit 1; }
  echo "Fuzzing the readers for $fuzz_seconds s"
  if ! "$fuzz/koyomi-fuzz-readers" -max_total_time="$fuzz_seconds" -max_len=16384 -print_final_stats=1 \
      -artifact_prefix="$fuzz/" "$fuzz/corpus" "$here/fuzz/corpus" >"$fuzz/fuzz.log" 2>&1; then
    tail -n 60 "$fuzz/fuzz.log"
    echo "The reader fuzzer failed; the input is in $fuzz/ (crash-*), the log in $fuzz/fuzz.log" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$fuzz/fuzz.log" || true
fi

cd "$here/build-test"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"

# The C++ as .clang-format has it, on a whole run only (after the tests, which it never hides).
if [ $# -eq 0 ]; then
  "$here/scripts/format.sh" --check
fi
