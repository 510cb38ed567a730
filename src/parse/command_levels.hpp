// Reading a command line against a command tree, level by level, after the front end has
// expanded the response files. Private to the library.
#ifndef QUILL_ARGOT_SRC_PARSE_COMMAND_LEVELS_HPP
#define QUILL_ARGOT_SRC_PARSE_COMMAND_LEVELS_HPP

#include <quill/argot/command.hpp>
#include <quill/argot/parsers.hpp>

#include <string>
#include <vector>

namespace quill::argot::detail {

// command_settings: what a command_line_parser was told, for every level; a null hook is none.
struct command_settings {
    int style = 0;
    const cmdline_engine::additional_parser* extra_parser = nullptr;
    const cmdline_engine::style_parser* style_parser = nullptr;
    const cmdline_engine::in_place_style_parser* in_place_style_parser = nullptr;
    bool allow_unregistered = false;
    bool stop_at_first_positional = false;
};

// parse_command_levels: the path and records of `args` (the arguments after the program's
// name, their origins positions among them) against the tree of `root`.
parsed_commands parse_command_levels(std::vector<std::string> args, const command& root,
                                     const command_settings& how);

// commands_as: the records in the parser's character type.
wparsed_commands commands_as_wide(const parsed_commands& parsed);

}  // namespace quill::argot::detail

#endif
