#!/usr/bin/env python3
"""Checks every include of the tree against the table of folders in
docs/ARCHITECTURE.md ("Folders and what they may include").

A row names one or more folders in backticks in its first cell and, in its
last cell, the folders (or single headers) they may include, also in
backticks; `*` allows anything.  A file belongs to the row of the longest
folder its path starts with, and may always include files of its own row.
Prints each include that crosses the rules and exits 1 when there is one.
With --graph, prints which rows include which instead.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "docs" / "ARCHITECTURE.md"
# Where a quoted include is looked for, after the including file's folder:
# the include directories the build gives.
SEARCH = ["platform", ".", "tools", "tests/support"]
PUBLIC = "platform/include"


def read_rules():
    rows = {}
    in_table = False
    for line in TABLE.read_text().splitlines():
        if line.startswith("## "):
            in_table = line.startswith("## Folders and what they may include")
            continue
        if not in_table or not line.startswith("|") or line.startswith("|---"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        folders = re.findall(r"`([^`]+)`", cells[0])
        if not folders or cells[0] == "Folder":
            continue
        allowed = [a.rstrip("/") for a in re.findall(r"`([^`]+)`", cells[-1])]
        for folder in folders:
            rows[folder.rstrip("/")] = (folders[0].rstrip("/"), allowed)
    return rows


def row_of(path, rows):
    best = None
    for folder in rows:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def allows(allowed, target):
    for rule in allowed:
        if rule == "*" or target == rule or target.startswith(rule + "/"):
            return True
    return False


def resolve(source, name, angle):
    if angle:
        candidates = [pathlib.Path(PUBLIC) / name]
    else:
        candidates = [pathlib.Path(source).parent / name] + [pathlib.Path(d) / name for d in SEARCH]
    for candidate in candidates:
        if (ROOT / candidate).is_file():
            return str(pathlib.PurePosixPath(*(ROOT / candidate).resolve().relative_to(ROOT).parts))
    return None


def source_files():
    try:
        return subprocess.run(["git", "ls-files", "*.cc", "*.h"], cwd=ROOT, check=True,
                              capture_output=True, text=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):  # not a git checkout
        paths = (p.relative_to(ROOT) for p in ROOT.rglob("*") if p.suffix in (".cc", ".h"))
        return sorted(str(p) for p in paths if not p.parts[0].startswith(("build", "out")))


def main():
    rows = read_rules()
    files = source_files()
    include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
    problems, graph = [], set()
    for source in files:
        source_row = row_of(source, rows)
        for number, line in enumerate((ROOT / source).read_text().splitlines(), 1):
            match = include.match(line)
            if match is None:
                continue
            target = resolve(source, match.group(2), match.group(1) == "<")
            if target is None:
                continue  # the system's or a library's header
            target_row = row_of(target, rows)
            if source_row is None:
                problems.append(f"{source}: no row of the table holds this file")
                break
            owner, allowed = rows[source_row]
            if target_row is not None and rows[target_row][0] == owner:
                continue
            graph.add((owner, rows[target_row][0] if target_row else target))
            if not allows(allowed, target):
                problems.append(f"{source}:{number}: includes {target}, which {owner} may not "
                                f"include (docs/ARCHITECTURE.md)")
    if "--graph" in sys.argv:
        for owner, target in sorted(graph):
            print(f"{owner} -> {target}")
        return 0
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
