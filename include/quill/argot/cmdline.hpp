// The command-line style flags: which token forms the command-line engine accepts.
#ifndef QUILL_ARGOT_CMDLINE_HPP
#define QUILL_ARGOT_CMDLINE_HPP

/// quill::argot::command_line_style: the style flags of the command line.
namespace quill::argot::command_line_style {

/// style_t: bit flags, combined with |. default_style (= unix_style) accepts --long, --long=value,
/// --long value, -s, -svalue, -s value, grouped switches (-abc) and abbreviated long names.
/// allow_negative_numbers, in no predefined style: an argument that reads as a negative number
/// ("-5", "-2.5", "-1e3") is a value, of the option waiting for one or as a positional argument,
/// and no short option, as long as no declared short name is a digit.
enum style_t {
    allow_long = 1,
    allow_short = allow_long << 1,
    allow_dash_for_short = allow_short << 1,
    allow_slash_for_short = allow_dash_for_short << 1,
    long_allow_adjacent = allow_slash_for_short << 1,
    long_allow_next = long_allow_adjacent << 1,
    short_allow_adjacent = long_allow_next << 1,
    short_allow_next = short_allow_adjacent << 1,
    allow_sticky = short_allow_next << 1,
    allow_guessing = allow_sticky << 1,
    case_insensitive = allow_guessing << 1,
    allow_long_disguise = case_insensitive << 1,
    allow_negative_numbers = allow_long_disguise << 1,
    unix_style =
        (allow_short | short_allow_adjacent | short_allow_next | allow_long | long_allow_adjacent |
         long_allow_next | allow_sticky | allow_guessing | allow_dash_for_short),
    default_style = unix_style
};

}  // namespace quill::argot::command_line_style

#endif
