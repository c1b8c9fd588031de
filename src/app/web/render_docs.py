#!/usr/bin/python3
"""Renders the user's pages (docs/*.md) to HTML for the browser edition, as the desktop shows
them in its help windows: one self-contained page each, links between the pages kept.

usage: render_docs.py DOCS_DIR OUT_DIR
"""
import html
import os
import re
import sys

import markdown

docs, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
STYLE = ("body{font:15px/1.45 sans-serif;max-width:56em;margin:1em auto;padding:0 1em}"
         "code,pre{font-family:monospace;background:#f3f3f3}pre{padding:.5em;overflow:auto}"
         "table{border-collapse:collapse}th,td{border:1px solid #ccc;padding:2px 6px;text-align:left}"
         "img{max-width:100%}")
for name in sorted(os.listdir(docs)):
    if not name.endswith(".md"):
        continue
    with open(os.path.join(docs, name), encoding="utf-8") as f:
        text = f.read()
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"])
    # A link to another page goes to its HTML form, its anchor kept.
    body = re.sub(r'href="([\w.-]+)\.md(#[^"]*)?"', r'href="\1.html\2"', body)
    first = re.search(r"^# (.+)$", text, re.M)
    title = html.escape(first.group(1) if first else name[:-3])
    page = ('<!DOCTYPE html>\n<html lang="de"><head><meta charset="utf-8"><title>%s</title><link rel="icon" href="data:,">'
            "<style>%s</style></head><body>\n%s\n</body></html>\n" % (title, STYLE, body))
    with open(os.path.join(out, name[:-3] + ".html"), "w", encoding="utf-8") as f:
        f.write(page)
