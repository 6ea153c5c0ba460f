#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Every source file names its licence on an SPDX line at its top.

  scripts/spdx.py check   lists the files without one (exit 1 if any)
  scripts/spdx.py add     gives them one

The code is GPL-2.0-or-later; the chronology's data (share/, tests/editions/) is CC-BY-4.0 and
is data, not source: debian/copyright says so, the files themselves carry no comment.
"""
import os
import subprocess
import sys

LICENCE = "GPL-2.0-or-later"
TAG = "SPDX-License-Identifier: " + LICENCE

# How a line of each kind of file is a comment.
SLASHES = ("// ", "")
HASH = ("# ", "")
KINDS = {
    ".cpp": SLASHES, ".h": SLASHES, ".js": SLASHES, ".mjs": SLASHES,
    ".css": ("/* ", " */"), ".html": ("<!-- ", " -->"),
    ".sh": HASH, ".py": HASH, ".cmake": HASH, ".txt": HASH, ".service": HASH,
}
NAMED = {"CMakeLists.txt": HASH, "rules": HASH, "run": HASH}
SKIP_DIRS = ("share/", "tests/editions/", "fuzz/corpus/", "LICENSES/", "po/", "docs/")


def kind(path):
    name = os.path.basename(path)
    if path.startswith(SKIP_DIRS):
        return None
    if name in NAMED:
        return NAMED[name]
    if name.endswith(".txt"):
        return None  # only CMakeLists.txt of the text files is code
    return KINDS.get(os.path.splitext(name)[1])


def files(top):
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         cwd=top, check=True, capture_output=True).stdout.decode()
    for path in out.split("\0"):
        if path and os.path.isfile(os.path.join(top, path)) and kind(path):
            yield path


def has_tag(text):
    return TAG in "\n".join(text.splitlines()[:3])


# The line goes first, after a #! line or an HTML doctype, which must stay first.
def with_tag(text, comment):
    line = comment[0] + TAG + comment[1] + "\n"
    first, sep, rest = text.partition("\n")
    if first.startswith("#!") or first.lower().startswith("<!doctype"):
        return first + sep + line + rest
    return line + text


def main(mode):
    top = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                         capture_output=True, text=True, cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
    missing = []
    for path in files(top):
        full = os.path.join(top, path)
        with open(full, encoding="utf-8") as f:
            text = f.read()
        if has_tag(text):
            continue
        missing.append(path)
        if mode == "add":
            with open(full, "w", encoding="utf-8") as f:
                f.write(with_tag(text, kind(path)))
    if mode == "check" and missing:
        print("Files without the line '%s' at their top:" % TAG)
        for path in missing:
            print("  " + path)
        print("Give them one with: scripts/spdx.py add")
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in ("check", "add"):
        print("usage: scripts/spdx.py check | add", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
