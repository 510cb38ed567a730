// The first column of an option's help entry, in the name layout of a help style. Private to
// the library.
#ifndef QUILL_ARGOT_SRC_GENERATE_HELP_NAMES_HPP
#define QUILL_ARGOT_SRC_GENERATE_HELP_NAMES_HPP

#include <quill/argot/options_description.hpp>

#include <cstddef>
#include <string>

namespace quill::argot::detail {

// first_column: the text as it is measured, and as it is written (with the escapes of colour
// when the style has it on; empty when it is the plain text), with its width in display
// columns.
struct first_column {
    std::string plain;
    std::string shown;
    std::size_t columns = 0;

    const std::string& written() const { return shown.empty() ? plain : shown; }
};

// first_column_of: the indentation, names and placeholder of `option` in `style`; in the
// default style "  " + format_name() + " " + format_parameter().
first_column first_column_of(const option_description& option, const help_style& style, bool color);

}  // namespace quill::argot::detail

#endif
