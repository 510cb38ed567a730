// The rules of line length that help and the usage line share, so that both keep the same
// margins. Private to the library.
#ifndef QUILL_ARGOT_SRC_TEXT_LINE_RULES_HPP
#define QUILL_ARGOT_SRC_TEXT_LINE_RULES_HPP

namespace quill::argot::detail {

// usable_length: the longest line for `line_length`: one less, so that text never reaches the
// last column, and at least one, so that wrapping always makes progress.
constexpr unsigned usable_length(unsigned line_length) {
    return line_length > 1 ? line_length - 1 : 1;
}

// Text that cannot start beside its first column (help's descriptions, the usage line's
// continuation) starts on a line of its own, this many blanks in.
inline constexpr unsigned own_line_indent = 4;

// own_line_indent_for: that indent, or none on lines too short to spare it.
constexpr unsigned own_line_indent_for(unsigned usable) {
    return usable > 2 * own_line_indent ? own_line_indent : 0;
}

}  // namespace quill::argot::detail

#endif
