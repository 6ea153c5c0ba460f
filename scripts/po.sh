#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The catalogues of the terminal messages (texts given to pc98::say and its relatives):
#   scripts/po.sh          remakes po/koyomi.pot from the sources and merges it into each
#                          po/LANG.po; texts that are new or changed then stand untranslated or
#                          fuzzy there until someone translates them
#   scripts/po.sh check    fails, naming the texts, when po/koyomi.pot is not what the sources
#                          make or a po/LANG.po lacks a finished translation of one of them
set -euo pipefail
shopt -s nullglob
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

make_pot() {
  # Paths relative to the top, file names only, no date: the template changes only with the
  # texts. xgettext's warnings about texts that are not ASCII are expected (「」, 変換 ...).
  local log
  log=$(mktemp)
  if ! find src tools/koyomi-dat -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    LC_ALL=C.UTF-8 xgettext --files-from=- --output="$1" --language=C++ --from-code=UTF-8 \
      --keyword --keyword=say --keyword=say_n:1,2 --keyword=translated:1 --keyword=help_text \
      --flag=say:1:c-format --flag=say_n:1:c-format --flag=say_n:2:c-format \
      --flag=translated:1:c-format --add-location=file --sort-by-file \
      --package-name=koyomi 2>"$log"; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  sed -i -e '/^"POT-Creation-Date:/d' -e 's/charset=CHARSET/charset=UTF-8/' "$1"
}

languages() { for po in po/*.po; do basename "$po" .po; done; }

if [ "${1:-}" = check ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  make_pot "$tmp/koyomi.pot"
  status=0
  if ! cmp -s "$tmp/koyomi.pot" po/koyomi.pot; then
    echo "po/koyomi.pot is not what the sources make: run scripts/po.sh and translate what is new" >&2
    diff -u po/koyomi.pot "$tmp/koyomi.pot" >&2 || true
    status=1
  fi
  for lang in $(languages); do
    if ! msgcmp "po/$lang.po" "$tmp/koyomi.pot"; then
      echo "po/$lang.po: the texts above have no finished translation (run scripts/po.sh and translate them)" >&2
      status=1
    fi
    msgfmt --check -o /dev/null "po/$lang.po" || status=1
  done
  exit $status
fi

make_pot po/koyomi.pot
for lang in $(languages); do
  msgmerge --quiet --update --backup=none --no-location --sort-output "po/$lang.po" po/koyomi.pot
done
