#!/usr/bin/env python3
"""Checks the help pages of help/: every link and picture leads somewhere.

For each .htm/.html page of the help folder:
  - every href and src names a file of the folder that exists (web and mail
    addresses excepted), and an anchor after "#" exists on its page;
  - the page is plain HTML the program's view shows: no <script>, no
    <iframe>, no <form>, no style sheet but the folder's help.css;
  - the page links back to the contents page, index.html (index.html
    itself excepted), and the contents page links to every page.
Pictures must be PNG files of at most 200 KB.

  help_links.py [--root DIR]     exit 1 and one line per fault
"""

import argparse
import html.parser
import os
import sys
from urllib.parse import unquote, urlsplit

MAX_PICTURE_BYTES = 200 * 1024
CONTENTS = "index.html"
STYLE_SHEET = "help.css"


class PageReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []     # (attribute, value, line)
        self.anchors = set()
        self.forbidden = []  # (tag, line)

    def handle_starttag(self, tag, attrs):
        line = self.getpos()[0]
        if tag in ("script", "iframe", "form", "object", "embed"):
            self.forbidden.append((tag, line))
        for name, value in attrs:
            if value is None:
                continue
            if name in ("id",) or (tag == "a" and name == "name"):
                self.anchors.add(value)
            if name in ("href", "src"):
                self.links.append((tag, name, value, line))
            if name.startswith("on"):
                self.forbidden.append((f"{tag} {name}=", line))


def read_page(path):
    reader = PageReader()
    with open(path, encoding="utf-8") as f:
        reader.feed(f.read())
    return reader


def is_page(name):
    return name.endswith((".htm", ".html"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    folder = os.path.join(args.root, "help")
    pages = sorted(n for n in os.listdir(folder) if is_page(n))
    read = {name: read_page(os.path.join(folder, name)) for name in pages}
    faults = []
    if CONTENTS not in read:
        faults.append(f"help/{CONTENTS} is missing")
    for name in pages:
        page = read[name]
        for tag, line in page.forbidden:
            faults.append(f"help/{name}:{line}: <{tag}> has no place in a help page")
        targets = set()
        for tag, attr, value, line in page.links:
            where = f"help/{name}:{line}: {attr}=\"{value}\""
            parts = urlsplit(value)
            if parts.scheme in ("http", "https", "mailto"):
                continue
            if parts.scheme or parts.netloc or value.startswith("/"):
                faults.append(f"{where}: only pages and pictures of the help folder may be named")
                continue
            target = unquote(parts.path) or name
            if "/" in target or "\\" in target:
                faults.append(f"{where}: a file of another folder")
                continue
            path = os.path.join(folder, target)
            if not os.path.isfile(path):
                faults.append(f"{where}: {target} does not exist")
                continue
            targets.add(target)
            if tag == "link" and target != STYLE_SHEET:
                faults.append(f"{where}: the one style sheet is {STYLE_SHEET}")
            if tag == "img":
                if not target.endswith(".png"):
                    faults.append(f"{where}: pictures are PNG files")
                elif os.path.getsize(path) > MAX_PICTURE_BYTES:
                    faults.append(f"{where}: {target} is larger than {MAX_PICTURE_BYTES // 1024} KB")
            if parts.fragment:
                if not is_page(target):
                    faults.append(f"{where}: an anchor on a file that is no page")
                elif parts.fragment not in read[target].anchors:
                    faults.append(f"{where}: {target} has no anchor \"{parts.fragment}\"")
        if name != CONTENTS and CONTENTS not in targets:
            faults.append(f"help/{name}: no link back to {CONTENTS}")
        if name == CONTENTS:
            missing = [p for p in pages if p != CONTENTS and p not in targets]
            for p in missing:
                faults.append(f"help/{CONTENTS}: does not list {p}")
    for line in faults:
        print(line)
    print(f"{len(pages)} pages, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
