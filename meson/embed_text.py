#!/usr/bin/env python3
# embed_text.py INPUT OUTPUT NAME
#
# The Meson build's counterpart of cmake/embed_text.cmake, and writes the same source: a C++
# source that defines quill::argot::detail::NAME(), which returns the text of INPUT, a script
# template of the library, compiled in as an array of character literals (some compilers refuse
# a string literal as long as the templates are). Only the first line, which names the script
# that wrote the source, differs between the two.
import os
import sys

PER_LINE = 16


def character_literals(octets):
    lines = []
    for start in range(0, len(octets), PER_LINE):
        chunk = octets[start:start + PER_LINE]
        line = "".join("'\\x%02x'," % octet for octet in chunk)
        lines.append(line + ("\n    " if len(chunk) == PER_LINE else ""))
    return "".join(lines)


def main(arguments):
    if len(arguments) != 3:
        sys.exit("usage: embed_text.py INPUT OUTPUT NAME")
    template, output, name = arguments
    with open(template, "rb") as stream:
        octets = stream.read()
    if not octets:
        sys.exit("embed_text.py: %s is empty" % template)
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    template_name = os.path.relpath(os.path.abspath(template), source_root).replace(os.sep, "/")
    source = f"""// Generated from {template_name} by meson/embed_text.py: edit that file instead.
#include "generate/completion_templates.hpp"

#include <string_view>

namespace quill::argot::detail {{

namespace {{

const char text[] = {{
    {character_literals(octets)}
}};

}}  // namespace

std::string_view {name}() {{
    return std::string_view(text, sizeof text);
}}

}}  // namespace quill::argot::detail
"""
    with open(output, "w", encoding="ascii", newline="\n") as stream:
        stream.write(source)


if __name__ == "__main__":
    main(sys.argv[1:])
