// The lines of a help text as every generator but help shows them: split at line breaks, without
// the tab that tells help where continuation lines start. Private to the library.
#ifndef QUILL_ARGOT_SRC_TEXT_HELP_LINES_HPP
#define QUILL_ARGOT_SRC_TEXT_HELP_LINES_HPP

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace quill::argot::detail {

// without_tabs: `line` with every tab removed.
inline std::string without_tabs(std::string_view line) {
    std::string text(line);
    text.erase(std::remove(text.begin(), text.end(), '\t'), text.end());
    return text;
}

// help_lines: every line of `help` without its tabs. Each line break starts a line, so a text
// that ends in one ends in an empty line, and an empty text is one empty line.
inline std::vector<std::string> help_lines(std::string_view help) {
    std::vector<std::string> lines;
    for (;;) {
        const std::string_view::size_type end = help.find('\n');
        lines.push_back(without_tabs(help.substr(0, end)));
        if (end == std::string_view::npos) {
            return lines;
        }
        help.remove_prefix(end + 1);
    }
}

// help_text_lines: the same lines, but a final line break ends the last line, as a reader of
// lines takes it: "a\n" is the one line "a", and an empty text has none.
inline std::vector<std::string> help_text_lines(std::string_view help) {
    std::vector<std::string> lines = help_lines(help);
    if (lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// first_help_line: the first line of `help` without its tabs.
inline std::string first_help_line(std::string_view help) {
    return without_tabs(help.substr(0, help.find('\n')));
}

}  // namespace quill::argot::detail

#endif
