#!/usr/bin/env python3
"""Which files of platform/user call which, and how long their functions are.

A file calls another when it names a function that USER's own headers
(platform/user/*.h) declare and that the other file alone defines; the
Windows functions USER exports are its interface, which any file may
call, and do not count.  Prints every circle of files that call each other
and every function longer than --longest lines (default 60), and exits 1
when there is either.  --edges prints the whole graph.

Needs Universal Ctags (Debian's universal-ctags) for where functions begin
and end.  It reads the sources as text: a name that a file uses for
something else counts as a call.  Run by hand; it is not part of
scripts/test.sh.
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
USER = ROOT / "platform" / "user"


def strip(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\])*"', '""', text)


def definitions(files):
    """(name -> files defining it, [(lines, name, file)])."""
    out = subprocess.run(["ctags", "-f", "-", "--c++-kinds=f", "--fields=+ne",
                          "--output-format=u-ctags"] + [str(f) for f in files],
                         capture_output=True, text=True, check=True).stdout
    where, lengths = {}, []
    for line in out.splitlines():
        if line.startswith("!"):
            continue
        parts = line.split("\t")
        fields = dict(f.split(":", 1) for f in parts[3:] if ":" in f)
        name, path = parts[0], pathlib.Path(parts[1]).name
        lengths.append((int(fields.get("end", 0)) - int(fields.get("line", 0)) + 1, name, path))
        where.setdefault(name, set()).add(path)
    return where, lengths


def circles(edges, nodes):
    """The strongly connected sets of more than one file (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in nodes:
        if node not in index:
            visit(node)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--longest", type=int, default=60)
    parser.add_argument("--edges", action="store_true")
    args = parser.parse_args()
    if shutil.which("ctags") is None:
        print("ctags is missing: scripts/deps.sh universal-ctags installs it", file=sys.stderr)
        return 2
    files = sorted(USER.glob("*.cc"))
    where, lengths = definitions(files)
    declared = set()
    for header in USER.glob("*.h"):
        declared |= set(re.findall(r"\b([A-Z]\w*)\s*\(", strip(header.read_text())))
    edges = {}
    for source in files:
        for word in set(re.findall(r"\b[A-Za-z_]\w*\b", strip(source.read_text()))):
            owners = where.get(word, set())
            if word in declared and len(owners) == 1 and source.name not in owners:
                edges.setdefault(source.name, {}).setdefault(next(iter(owners)), set()).add(word)
    if args.edges:
        for a in sorted(edges):
            for b in sorted(edges[a]):
                print(f"{a} -> {b}: {' '.join(sorted(edges[a][b]))}")
    found = circles(edges, [f.name for f in files])
    for group in found:
        print("circle:", " ".join(group))
        for a in group:
            for b in group:
                if b in edges.get(a, {}):
                    print(f"  {a} -> {b}: {' '.join(sorted(edges[a][b]))}")
    long = sorted((item for item in lengths if item[0] > args.longest), reverse=True)
    for lines, name, path in long:
        print(f"{path}: {name} is {lines} lines long")
    print(f"{len(files)} files, {len(found)} circles, {len(long)} functions over {args.longest} lines")
    return 1 if found or long else 0


if __name__ == "__main__":
    sys.exit(main())
