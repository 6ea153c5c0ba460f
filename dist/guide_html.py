#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Renders the Markdown guide as one web page: guide_html.py GUIDE.md OUT.html.

The headings get the anchors that the guide's own links use (its text, spaces as hyphens), so
that its table of contents works in the page as it does where the Markdown is shown.
"""
import re
import sys

import markdown


def slug(text, separator):
    text = re.sub(r"[^\w\- ]", "", text.strip().lower())
    return text.replace(" ", separator)


def main(source, target):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "koyomi")
    body = markdown.markdown(text, extensions=["tables", "toc"],
                             extension_configs={"toc": {"slugify": slug}})
    page = ("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{title}</title>\n"
            "<style>body{max-width:48em;margin:auto;padding:0 1em;line-height:1.7}"
            "table{border-collapse:collapse}td,th{border:1px solid #999;padding:.2em .5em}"
            "img{max-width:100%}</style>\n</head>\n<body>\n" + body + "\n</body>\n</html>\n")
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
