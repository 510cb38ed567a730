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

// add_keyed: appends the options of `desc` to `into` under `prefix` as keyed_option names them
// (only those with a long name when `long_names_only`), each hidden as it is in `desc`, and the
// groups of `desc` with the keys of the options appended, so that they hold under those keys.
void add_keyed(options_description& into, const options_description& desc,
               const std::string& prefix, bool long_names_only);

// keyed_positional: `positional` with every name under `prefix`.
positional_options_description keyed_positional(const positional_options_description& positional,
                                                const std::string& prefix);

}  // namespace quill::argot::detail

#endif
