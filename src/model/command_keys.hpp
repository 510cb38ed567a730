// How the options and positional arguments of a command are keyed in a variables map: under the
// command's key prefix. Private to the library.
#ifndef QUILL_ARGOT_SRC_MODEL_COMMAND_KEYS_HPP
#define QUILL_ARGOT_SRC_MODEL_COMMAND_KEYS_HPP

#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include <memory>
#include <string>

namespace quill::argot::detail {

// keyed_option: `option` under `prefix`: itself for the empty prefix, otherwise an option whose
// only name is the prefix followed by its key (its long name, or its short name with the dash
// for a short-only option), sharing the semantic.
std::shared_ptr<option_description> keyed_option(const std::shared_ptr<option_description>& option,
                                                 const std::string& prefix);

// keyed_positional: `positional` with every name under `prefix`.
positional_options_description keyed_positional(const positional_options_description& positional,
                                                const std::string& prefix);

}  // namespace quill::argot::detail

#endif
