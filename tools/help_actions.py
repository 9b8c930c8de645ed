#!/usr/bin/env python3
"""Writes the help pages of the actions from the action catalog.

Reads Data/duvor.dat and writes, into help/:
  - actions.htm, the list of the action groups;
  - actions_<group>.htm, one page per group (the first three letters of an
    action's name), one section per action with the anchor of its key: what
    it gives back, whether it needs a record, its parameters;
  - the action lines of help/topics.map (after the line MARK below), which
    send each action's help topic to its section.

Run it again whenever the catalog changes; tools/help_topics.py --check
then finds every action answered.
"""

import html
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARK = "# Actions: the lines below are written by tools/help_actions.py"

# Group code: (title, file stem, what the group is for).
GROUPS = {
    "REC": ("Record actions", "rec", "Add, copy, move, change and delete records, and work with the record in use."),
    "FLD": ("Field actions", "fld", "Read the value of a field or change it, in the record in use or in another record."),
    "FLS": ("Field set actions", "fls", "Set a field of every record of a record set at once."),
    "FOL": ("Folder actions", "fol", "Make, find, open, rename and delete folders."),
    "NAV": ("Browsing actions", "nav", "Move the main window to another folder or record and open windows, as a user would with the mouse."),
    "FOR": ("Repeating actions", "for", "Run the lines up to the matching end once for each line of a text, each record of a list, each number of a range, each row of an SQL query or each match of a regular expression."),
    "VAR": ("Variable actions", "var", "Set, change and test variables: the named values a script keeps while it runs (a name starting with \"$\" keeps its value for the whole session)."),
    "FST": ("File actions", "fst", "Read and write text files, rename and delete files, make and remove folders on this computer."),
    "ATT": ("Attachment actions", "att", "Attach files to a record, make a new attachment, save attachments to a folder or delete them."),
    "COM": ("Program commands", "com", "Run a query, print, make a report of records, keep the window on top: the commands of the menus, from a script."),
    "DES": ("Design actions", "des", "Open the form designer, the report designer, the tool bar designer and the export templates."),
    "SCR": ("Script actions", "scr", "Run a VBScript, a regular expression, a parser, another script or a user function."),
    "SOF": ("Program and desktop actions", "sof", "Show a message, play a sound, run another program, open help, dial a number, call a library function or end the program."),
    "NET": ("Network actions", "net", "Share the database or stop sharing, send a message to the users of a shared database, show a notification, read a web page, send an HTTP request, upload and delete files by FTP."),
    "DBS": ("Database actions", "dbs", "Open another database and back up the one in use."),
    "DBI": ("Import actions", "dbi", "Import records from another database, from mails and from web pages."),
    "DBX": ("Export actions", "dbx", "Export records to another database or into a file through an export template."),
    "DBO": ("Outside database actions", "dbo", "Connect to an outside database (SQLite, or a server through ODBC), run SQL there, read the rows of its answer and disconnect."),
}

ENTRY = re.compile(r'^(-?\d+),"([^"]*)","([^"]*)","([^"]*)","([^"]*)",(\d+)\s*$')
ITEM = re.compile(r'"((?:[^"]|"")*)"|([^,]+)')


def items(line):
    return [(a if a or b == "" else b).replace('""', '"') for a, b in ITEM.findall(line)]


def read_catalog(path):
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    lines = lines[lines.index("***") + 1:]
    actions = []
    i = 0
    while i < len(lines):
        m = ENTRY.match(lines[i])
        if not m:
            i += 1
            continue
        needs, _group, topic, key, name, count = m.groups()
        i += 1
        hidden = name.startswith("-")
        name = name.lstrip("-")
        result = None
        if name.startswith("*"):
            name = name[1:]
            result = lines[i].strip().lstrip("!")
            i += 1
        params = []
        for _ in range(int(count)):
            fields = items(lines[i])
            i += 1
            kind, caption, desc = int(fields[0]), fields[1], fields[2]
            choices = fields[3] if kind == 200 and len(fields) > 3 else ""
            params.append((caption.lstrip("!"), caption.startswith("!"), desc, choices))
        code, _, title = name.partition(":")
        actions.append(dict(code=code.strip(), title=title.strip(), key=key, topic=topic,
                            needs=int(needs) != 0, result=result, params=params, hidden=hidden))
    return actions


HEAD = """<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>{title}</title>
<link rel="stylesheet" type="text/css" href="help.css"></head>
<body>
<p class="nav"><a href="index.html">Help topics</a> | <a href="actions.htm">Actions</a> | <a href="scripts.htm">Scripts</a></p>
<h1>{title}</h1>
"""
TAIL = """<p class="nav"><a href="index.html">Help topics</a> | <a href="actions.htm">Actions</a> | <a href="scripts.htm">Scripts</a></p>
</body>
</html>
"""


def esc(text):
    return html.escape(text, quote=True)


def group_page(code, acts):
    title, _, intro = GROUPS[code]
    out = [HEAD.format(title=esc(title)), f"<p>{esc(intro)}</p>\n",
           "<p>Add one of these to a script with <b>Add action...</b> in the script editor; "
           "the action dialog then asks for its parameters. A parameter marked "
           "<i>required</i> must be filled before OK. Texts in parameters may hold "
           "variables as <code>[$name]</code>.</p>\n<ul class=\"toc\">\n"]
    for a in acts:
        out.append(f'<li><a href="#{esc(a["key"])}">{esc(a["title"])}</a></li>\n')
    out.append("</ul>\n")
    for a in acts:
        out.append(f'<h2 id="{esc(a["key"])}">{esc(a["title"])}</h2>\n')
        facts = []
        if a["needs"]:
            facts.append("Works on the record the script runs for: without a record it can read, the action is skipped and the database log says so.")
        if a["result"]:
            facts.append(f'Gives back: {esc(a["result"])}, into the variable named under '
                         '&quot;Store the result in the variable&quot; in the action dialog.')
        if a["hidden"]:
            facts.append("Kept so that older scripts still run; the action dialog no longer offers it.")
        for fact in facts:
            out.append(f"<p>{fact}</p>\n")
        if a["params"]:
            out.append('<table class="params">\n<tr><th>Parameter</th><th>What to give</th></tr>\n')
            for caption, required, desc, choices in a["params"]:
                cell = esc(desc) if desc else "&nbsp;"
                if required:
                    cell += " <i>(required)</i>"
                if choices:
                    opts = [c.strip() for c in choices.split("*") if c.strip()]
                    cell += "<br>One of: " + "; ".join(esc(o) for o in opts)
                out.append(f"<tr><td>{esc(caption)}</td><td>{cell}</td></tr>\n")
            out.append("</table>\n")
        else:
            out.append("<p>No parameters.</p>\n")
    out.append(TAIL)
    return "".join(out)


def overview(groups):
    out = [HEAD.format(title="Actions"),
           "<p>An action is one step of a script: the scripts of buttons, tool bar buttons, "
           "timers, form events and menu items are lists of actions run from the top. "
           "Each group below lists its actions with their parameters and what they give back. "
           "In the script editor, <b>Help</b> in the action dialog opens the section of the "
           "action chosen.</p>\n<ul>\n"]
    for code in groups:
        title, stem, intro = GROUPS[code]
        out.append(f'<li><a href="actions_{stem}.htm">{esc(title)}</a>: {esc(intro)}</li>\n')
    out.append("</ul>\n")
    out.append(TAIL)
    return "".join(out)


def main():
    actions = read_catalog(os.path.join(ROOT, "Data", "duvor.dat"))
    help_dir = os.path.join(ROOT, "help")
    by_group = {}
    for a in actions:
        if a["code"] not in GROUPS:
            sys.exit(f"action {a['key']}: group {a['code']} has no entry in GROUPS")
        by_group.setdefault(a["code"], []).append(a)
    order = [c for c in GROUPS if c in by_group]
    for code in order:
        stem = GROUPS[code][1]
        with open(os.path.join(help_dir, f"actions_{stem}.htm"), "w", encoding="utf-8") as f:
            f.write(group_page(code, by_group[code]))
    with open(os.path.join(help_dir, "actions.htm"), "w", encoding="utf-8") as f:
        f.write(overview(order))
    map_path = os.path.join(help_dir, "topics.map")
    kept = []
    if os.path.exists(map_path):
        with open(map_path, encoding="utf-8") as f:
            for line in f.read().splitlines():
                if line == MARK:
                    break
                kept.append(line)
    lines = kept + [MARK]
    for code in order:
        for a in by_group[code]:
            if a["topic"]:
                lines.append(f'{a["topic"]}.htm actions_{GROUPS[code][1]}.htm#{a["key"]}')
    with open(map_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(actions)} actions in {len(order)} groups")
    return 0


if __name__ == "__main__":
    sys.exit(main())
