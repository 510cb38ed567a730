// The two-column layout of help, for the help of one description and the help of a command,
// which lays out its options, global options and children the same way. Private to the library.
#ifndef QUILL_ARGOT_SRC_GENERATE_HELP_LAYOUT_HPP
#define QUILL_ARGOT_SRC_GENERATE_HELP_LAYOUT_HPP

#include "generate/help_names.hpp"

#include <quill/argot/options_description.hpp>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace quill::argot::detail {

// help_layout: what the style decides for every entry, with its colour decided once.
struct help_layout {
    const help_style& style;
    bool color;
};

// format_description: writes `desc` into the second column, one paragraph per line of the
// text; the usable length of `line_length` must exceed `first_column_width`.
std::ostream& format_description(std::ostream& os, const std::string& desc,
                                 unsigned first_column_width, unsigned line_length,
                                 bool break_words);

// write_entry: writes one entry, without its final newline: `column`, then `description` in
// the second column when that leaves it enough room, otherwise on the lines below. Names
// wider than a shared column leave the line to their description.
std::ostream& write_entry(std::ostream& os, const first_column& column,
                          const std::string& description, unsigned first_column_width,
                          unsigned line_length, const help_layout& how);

// column_width_for: the first column width of a section whose widest first column takes
// `widest_text` columns: one more, and at least 24.
unsigned column_width_for(std::size_t widest_text);

// own_width: the first column width of `desc` as its own section: that of the widest first
// column of its options, those of nested groups included.
unsigned own_width(const options_description& desc, const help_layout& how);

// leaves_room: whether a first column of `width` leaves the descriptions of a section of
// `line_length` their smallest column.
bool leaves_room(unsigned line_length, unsigned width);

// shared_width: the widest own width of `desc` and its groups that leaves its section room;
// 0 when none does.
unsigned shared_width(const options_description& desc, const help_layout& how);

// print_section: the caption, the options `desc` declared itself, then each group after an
// empty line; in a column of `shared` (or, when 0, of each section's own width).
void print_section(std::ostream& os, const options_description& desc, const help_layout& how,
                   unsigned shared);

// write_trimmed: runs `write` on `os`, without the blanks at the ends of lines when `trim`.
void write_trimmed(std::ostream& os, bool trim, const std::function<void(std::ostream&)>& write);

}  // namespace quill::argot::detail

#endif
