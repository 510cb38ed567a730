#!/usr/bin/env python3
"""Writes src/text/display_width_tables.inc, the code point ranges that src/text/display_width.cpp measures
with, from the Unicode character database as Debian's unicode-data package installs it.

Usage: python3 src/text/gen_display_width.py [--unicode-dir DIR] [--output FILE]

Zero columns: general categories Mn, Me, Cf, Zl and Zp, and the conjoining Hangul vowels and
final consonants (Hangul_Syllable_Type V and T), which a terminal draws inside the leading
consonant's cell. The soft hyphen and the prepended concatenation marks are Cf but drawn with a
glyph of their own, so they keep one column.
Two columns: East_Asian_Width W and F, including the unassigned code points that the data files
give W by default (so ideographs added after this Unicode version already measure 2), less the
zero-column code points.
"""

import argparse
import os
import re
import sys

MAX_CODE_POINT = 0x10FFFF
ZERO_CATEGORIES = {"Mn", "Me", "Cf", "Zl", "Zp"}
SOFT_HYPHEN = 0x00AD
# UAX #11 gives these blocks W by default; used only if the data files carry no @missing line
# for them, as EastAsianWidth.txt before 15.1 does not.
DEFAULT_WIDE = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD),
                (0x30000, 0x3FFFD)]


def code_points(field):
    first, _, last = field.strip().partition("..")
    return int(first, 16), int(last or first, 16)


def property_lines(path):
    """Yields (first, last, value) for each data line of a UCD property file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            data = line.split("#", 1)[0].strip()
            if data:
                fields = [x.strip() for x in data.split(";")]
                first, last = code_points(fields[0])
                yield first, last, fields[1]


def missing_lines(path):
    """Yields (first, last, value) for each '# @missing:' default of a UCD property file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"#\s*@missing:\s*([0-9A-Fa-f.]+)\s*;\s*(\w+)", line)
            if m:
                first, last = code_points(m.group(1))
                yield first, last, m.group(2)


def file_version(path):
    with open(path, encoding="utf-8") as f:
        m = re.match(r"#\s*\w+-(\d+\.\d+\.\d+)\.txt", f.readline())
    if not m:
        sys.exit(f"{path}: no version in the first line")
    return m.group(1)


def general_categories(unicode_dir):
    """Maps every assigned code point to its general category."""
    categories = {}
    derived = os.path.join(unicode_dir, "extracted", "DerivedGeneralCategory.txt")
    if os.path.exists(derived):
        for first, last, category in property_lines(derived):
            if category != "Cn":
                for c in range(first, last + 1):
                    categories[c] = category
        return categories, derived
    path = os.path.join(unicode_dir, "UnicodeData.txt")
    range_first = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            c, name, category = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                range_first = c
                continue
            first = range_first if name.endswith(", Last>") else c
            range_first = None
            for d in range(first, c + 1):
                categories[d] = category
    return categories, path


def east_asian_widths(unicode_dir):
    """Maps every code point that is W or F, explicitly or by default, to its width class."""
    path = os.path.join(unicode_dir, "EastAsianWidth.txt")
    defaults = list(missing_lines(path))
    derived = os.path.join(unicode_dir, "extracted", "DerivedEastAsianWidth.txt")
    if os.path.exists(derived):
        defaults += missing_lines(derived)
    aliases = {"Wide": "W", "Fullwidth": "F"}
    wide_defaults = [(first, last) for first, last, value in defaults
                     if aliases.get(value, value) in ("W", "F")]
    widths = {}
    for first, last in wide_defaults or DEFAULT_WIDE:
        for c in range(first, last + 1):
            widths[c] = "W"
    for first, last, value in property_lines(path):
        for c in range(first, last + 1):
            widths[c] = value
    return {c for c, value in widths.items() if value in ("W", "F")}, path


def code_points_with(path, wanted):
    return {c for first, last, value in property_lines(path) if value in wanted
            for c in range(first, last + 1)}


def ranges(points):
    """Merges a set of code points into sorted (first, last) ranges of consecutive ones."""
    result = []
    for c in sorted(points):
        if result and result[-1][1] + 1 == c:
            result[-1][1] = c
        else:
            result.append([c, c])
    return result


def table(name, rows):
    """A C++ array of the ranges, in the aligned columns clang-format would lay them out in."""
    cells = [f"{{0x{first:04X}, 0x{last:04X}}}," for first, last in rows]
    width = max(len(cell) for cell in cells) + 1
    per_line = max(1, (100 - 4 + 1) // width)
    lines = ["    " + " ".join(cell.ljust(width - 1) for cell in cells[i:i + per_line]).rstrip()
             for i in range(0, len(cells), per_line)]
    return f"constexpr codepoint_range {name}[] = {{\n" + "\n".join(lines) + "\n};\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unicode-dir", default="/usr/share/unicode")
    parser.add_argument("--output",
                        default=os.path.join(here, "display_width_tables.inc"))
    args = parser.parse_args()

    categories, category_file = general_categories(args.unicode_dir)
    wide, width_file = east_asian_widths(args.unicode_dir)
    # UnicodeData.txt names no version; the other files do, and must agree.
    versions = {file_version(path) for path in (width_file, category_file)
                if not path.endswith("UnicodeData.txt")}
    if len(versions) != 1:
        sys.exit(f"the data files are of different Unicode versions: {sorted(versions)}")
    version = versions.pop()

    zero = {c for c, category in categories.items() if category in ZERO_CATEGORIES}
    zero.discard(SOFT_HYPHEN)
    zero -= code_points_with(os.path.join(args.unicode_dir, "PropList.txt"),
                             {"Prepended_Concatenation_Mark"})
    zero |= code_points_with(os.path.join(args.unicode_dir, "HangulSyllableType.txt"),
                             {"V", "T"})
    wide -= zero
    zero_ranges, wide_ranges = ranges(zero), ranges(wide)
    assert all(0 <= first <= last <= MAX_CODE_POINT for first, last in zero_ranges + wide_ranges)

    text = (f"// Display width ranges of Unicode {version}, generated by src/text/gen_display_width.py\n"
            "// from Debian's unicode-data files; do not edit. To regenerate after an update of the\n"
            "// package: python3 src/text/gen_display_width.py [--unicode-dir /usr/share/unicode]\n"
            "\n"
            "// Code points that take no column of their own.\n"
            + table("zero_width_ranges", zero_ranges) +
            "\n"
            "// Code points that take two columns.\n"
            + table("wide_ranges", wide_ranges))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"{args.output}: Unicode {version}, {len(zero_ranges)} zero-width and "
          f"{len(wide_ranges)} wide ranges")


if __name__ == "__main__":
    main()
