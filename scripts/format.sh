#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The C++ of src/, tools/, tests/, fuzz/ and bench/ in the style of .clang-format, by Debian's
# clang-format-14 (another version breaks some lines otherwise):
#   scripts/format.sh          formats every file in place
#   scripts/format.sh --check  changes nothing; fails, naming the files that differ
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "$formatter is missing (apt install clang-format-14)" >&2; exit 1; }

files() { find src tools tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | LC_ALL=C sort -z; }

case "${1:-}" in
  "")
    # Twice: a comment wrapped by the first pass can move the lines around it once more.
    for _ in 1 2; do files | xargs -0 -n 16 -P "$(nproc)" "$formatter" -i; done
    ;;
  --check)
    # One file per call, so that each that differs is named once.
    unformatted=$(files | xargs -0 -n 1 -P "$(nproc)" sh -c \
      '"$0" --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' "$formatter" | LC_ALL=C sort)
    if [ -n "$unformatted" ]; then
      echo "These files are not formatted as .clang-format says:" >&2
      sed 's/^/  /' <<<"$unformatted" >&2
      echo "Format them with scripts/format.sh (or $formatter -i FILE)." >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: scripts/format.sh [--check]" >&2
    exit 2
    ;;
esac
