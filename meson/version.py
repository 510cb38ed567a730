#!/usr/bin/env python3
# Prints the library's version, MAJOR.MINOR.PATCH, as include/quill/argot/version.hpp defines
# it: the Meson build reads it from there, as the CMake build does, so that it is written once.
import os
import re
import sys

header = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                      "include", "quill", "argot", "version.hpp")
with open(header, encoding="utf-8") as stream:
    text = stream.read()
parts = []
for part in ("MAJOR", "MINOR", "PATCH"):
    match = re.search(r"^#define QUILL_ARGOT_VERSION_%s (\d+)$" % part, text, re.MULTILINE)
    if not match:
        sys.exit("version.py: %s defines no QUILL_ARGOT_VERSION_%s" % (header, part))
    parts.append(match.group(1))
print(".".join(parts))
