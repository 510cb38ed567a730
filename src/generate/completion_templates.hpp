// The completion scripts' templates, src/generate/completion/argot.SHELL.in, compiled in by the
// build (cmake/embed_text.cmake). A placeholder "@NAME@" stands for what the declarations give.
#ifndef QUILL_ARGOT_SRC_GENERATE_COMPLETION_TEMPLATES_HPP
#define QUILL_ARGOT_SRC_GENERATE_COMPLETION_TEMPLATES_HPP

#include <string_view>

namespace quill::argot::detail {

std::string_view bash_completion_template();
std::string_view zsh_completion_template();
std::string_view fish_completion_template();

// The scripts for a tree of commands, argot_commands.SHELL.in.
std::string_view bash_commands_completion_template();
std::string_view zsh_commands_completion_template();
std::string_view fish_commands_completion_template();

// The functions of both bash scripts that read and quote what the user typed,
// argot_quoting.bash.in: the value of their "@QUOTING@".
std::string_view bash_quoting_template();

// The functions that call the program back for the values it computes, argot_call.SHELL.in.
std::string_view bash_call_template();
std::string_view zsh_call_template();
std::string_view fish_call_template();

}  // namespace quill::argot::detail

#endif
