/*
 * Builds the texts of the command-line parsing errors: the syntax error turns its kind into a
 * phrase and hands that to invalid_syntax, while the other two pass the caller's text on
 * unchanged.
 */
#include <quill/argot/errors.hpp>

#include <string>

namespace quill::argot {

// error_message runs before the base is constructed, so it must not read members of the object.
invalid_command_line_syntax::invalid_command_line_syntax(const std::string& xtokens, kind_t kind)
    : invalid_syntax(xtokens, error_message(kind)), m_kind(kind) {}

invalid_command_line_syntax::~invalid_command_line_syntax() = default;

std::string invalid_command_line_syntax::error_message(kind_t kind) {
    switch (kind) {
        case long_not_allowed:
            return "long options are not allowed";
        case long_adjacent_not_allowed:
            return "parameters adjacent to long options not allowed";
        case short_adjacent_not_allowed:
            return "parameters adjust to short options are not allowed";
        case empty_adjacent_parameter:
            return "adjacent parameter is empty";
        case missing_parameter:
            return "required parameter is missing";
        case extra_parameter:
            return "extra parameter";
    }
    // Reached only by a kind that matches no case above, so the error still has a text.
    return "unknown error";
}

too_many_positional_options_error::too_many_positional_options_error(const std::string& what)
    : error(what) {}

too_many_positional_options_error::~too_many_positional_options_error() = default;

invalid_command_line_style::invalid_command_line_style(const std::string& what) : error(what) {}

invalid_command_line_style::~invalid_command_line_style() = default;

}  // namespace quill::argot
