#!/usr/bin/env python3
"""Writes platform/host/unicode_tables.cc: the simple case mappings, the
simple case folding and the letter classes of Unicode, from Python's
unicodedata (run again when a newer Unicode is wanted)."""
import sys
import unicodedata

MAX = 0x110000


def is_scalar(c):
    return not 0xD800 <= c <= 0xDFFF


def single(mapped, c):
    return ord(mapped) if len(mapped) == 1 and ord(mapped) != c else None


def mapping(convert):
    pairs = []
    for c in range(MAX):
        if not is_scalar(c):
            continue
        m = single(convert(chr(c)), c)
        if m is not None:
            pairs.append((c, m))
    return pairs


def runs(pairs):
    """Groups (from, to) pairs into (first, last, delta, stride) runs."""
    out = []
    for c, m in pairs:
        delta = m - c
        if out:
            first, last, d, stride = out[-1]
            if d == delta and (c - last == stride or (first == last and c - last in (1, 2))):
                out[-1] = (first, c, d, c - last if first == last else stride)
                continue
        out.append((c, c, delta, 1))
    return out


def ranges(test):
    out = []
    for c in range(MAX):
        if is_scalar(c) and test(chr(c)):
            if out and out[-1][1] == c - 1:
                out[-1][1] = c
            else:
                out.append([c, c])
    return out


def emit_runs(name, table, lines):
    lines.append(f"extern const CaseRun {name}[] = {{")
    for first, last, delta, stride in table:
        lines.append(f"    {{0x{first:X}, 0x{last:X}, {delta}, {stride}}},")
    lines.append("};")
    lines.append(f"extern const size_t {name}Count = {len(table)};")
    lines.append("")


def emit_ranges(name, table, lines):
    lines.append(f"extern const CodeRange {name}[] = {{")
    for first, last in table:
        lines.append(f"    {{0x{first:X}, 0x{last:X}}},")
    lines.append("};")
    lines.append(f"extern const size_t {name}Count = {len(table)};")
    lines.append("")


def main():
    lines = [
        f"// Made by scripts/make_unicode_tables.py from Unicode {unicodedata.unidata_version}; do not edit.",
        '#include "host/unicode_tables.h"',
        "",
        "namespace win16::host::unicode {",
        "",
    ]
    emit_runs("kLowerRuns", runs(mapping(str.lower)), lines)
    emit_runs("kUpperRuns", runs(mapping(str.upper)), lines)
    emit_runs("kFoldRuns", runs(mapping(str.casefold)), lines)
    emit_ranges("kAlphabetic", ranges(str.isalpha), lines)
    emit_ranges("kUppercase", ranges(str.isupper), lines)
    emit_ranges("kLowercase", ranges(str.islower), lines)
    lines.append("}  // namespace win16::host::unicode")
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
