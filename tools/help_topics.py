#!/usr/bin/env python3
"""Collects the help topics the program names and checks that help/ answers each.

A topic is named in two places:
  - the sources under app/: every string literal of the form "name.htm" or
    "name.htm#anchor" (a Help button, F1 or a wizard page passes it to
    suShowHelp);
  - the action catalog Data/duvor.dat: each entry's third item, to which the
    action dialog's Help button adds ".htm".

A topic is answered when help/ holds the page of that name, or when
help/topics.map sends it to a page ("topic page.htm#anchor"); an anchor,
named or reached through the map, must exist on its page (id="..." or
name="...").

  help_topics.py [--root DIR]            lists the topics, one a line
  help_topics.py [--root DIR] --check    also checks them; exit 1 and one line
                                         per topic without an answer
"""

import argparse
import os
import re
import sys

LITERAL = re.compile(r'"([A-Za-z0-9_]+\.htm(?:#[A-Za-z0-9_-]+)?)"')
CATALOG_ENTRY = re.compile(r'^-?\d+,"[^"]*","([^"]*)","[^"]*","[^"]*",\d+\s*$')
ANCHOR = re.compile(r'\b(?:id|name)\s*=\s*"([^"]+)"')


def source_topics(root):
    """(topic, where) for each literal topic in app/."""
    found = []
    for folder, _, files in os.walk(os.path.join(root, "app")):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    for m in LITERAL.finditer(line):
                        found.append((m.group(1), f"{os.path.relpath(path, root)}:{number}"))
    return found


def catalog_topics(root):
    """(topic, where) for each action of the catalog."""
    path = os.path.join(root, "Data", "duvor.dat")
    found = []
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    body = lines[lines.index("***") + 1:] if "***" in lines else []
    for number, line in enumerate(body, lines.index("***") + 2 if body else 1):
        m = CATALOG_ENTRY.match(line)
        if m and m.group(1):
            found.append((m.group(1) + ".htm", f"Data/duvor.dat:{number}"))
    return found


def read_map(help_dir):
    """topic -> target of help/topics.map (blank lines and # comments skipped)."""
    mapping = {}
    path = os.path.join(help_dir, "topics.map")
    if not os.path.exists(path):
        return mapping
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            if len(parts) == 2:
                mapping[parts[0]] = parts[1]
    return mapping


def anchors_of(page_path, cache):
    if page_path not in cache:
        with open(page_path, encoding="utf-8") as f:
            cache[page_path] = set(ANCHOR.findall(f.read()))
    return cache[page_path]


def answer(topic, help_dir, mapping, cache):
    """None when help/ answers the topic, else why not."""
    page, _, anchor = topic.partition("#")
    target = topic
    if not os.path.isfile(os.path.join(help_dir, page)):
        if page not in mapping:
            return "no page and no line in topics.map"
        target = mapping[page]
        if anchor and "#" not in target:
            target += "#" + anchor
        page, _, anchor = target.partition("#")
        if not os.path.isfile(os.path.join(help_dir, page)):
            return f"topics.map sends it to {page}, which does not exist"
    if anchor and anchor not in anchors_of(os.path.join(help_dir, page), cache):
        return f"{page} has no anchor \"{anchor}\""
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    topics = source_topics(args.root) + catalog_topics(args.root)
    if not args.check:
        for topic in sorted({t for t, _ in topics}):
            print(topic)
        return 0
    help_dir = os.path.join(args.root, "help")
    mapping = read_map(help_dir)
    cache = {}
    failures = []
    for topic, where in topics:
        why = answer(topic, help_dir, mapping, cache)
        if why:
            failures.append(f"{where}: {topic}: {why}")
    # A line of the map that leads nowhere is a fault too.
    for topic, target in sorted(mapping.items()):
        page, _, anchor = target.partition("#")
        if not os.path.isfile(os.path.join(help_dir, page)):
            failures.append(f"help/topics.map: {topic}: {page} does not exist")
        elif anchor and anchor not in anchors_of(os.path.join(help_dir, page), cache):
            failures.append(f"help/topics.map: {topic}: {page} has no anchor \"{anchor}\"")
    if not topics:
        failures.append("no topics found: wrong --root?")
    for line in failures:
        print(line)
    print(f"{len({t for t, _ in topics})} topics, {len(failures)} without an answer")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
