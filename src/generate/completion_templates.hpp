// The completion scripts' templates, src/generate/completion/argot.SHELL.in, compiled in by the
// build (cmake/embed_text.cmake). A placeholder "@NAME@" stands for what the declarations give.
#ifndef QUILL_ARGOT_SRC_GENERATE_COMPLETION_TEMPLATES_HPP
#define QUILL_ARGOT_SRC_GENERATE_COMPLETION_TEMPLATES_HPP

#include <string_view>

namespace quill::argot::detail {

std::string_view bash_completion_template();
std::string_view zsh_completion_template();
std::string_view fish_completion_template();

}  // namespace quill::argot::detail

#endif
