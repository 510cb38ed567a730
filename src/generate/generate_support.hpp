// What the generators of <quill/argot/generate.hpp> share: the layout of descriptions (groups,
// captions, line length) and of positions, each option as they see it, and the words of the
// usage line. Private to the library.
#ifndef QUILL_ARGOT_SRC_GENERATE_SUPPORT_HPP
#define QUILL_ARGOT_SRC_GENERATE_SUPPORT_HPP

#include "model/model_access.hpp"

#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quill::argot::detail {

// declared_option: one option as the generators see it.
struct declared_option {
    const option_description* option = nullptr;
    // long_name (the key) without dashes, short_name with its dash; either may be empty.
    std::string long_name;
    std::string short_name;
    // long_names: the long names to show, without the deprecated ones; negatable: each also
    // has its "no-" form; deprecated_only: every long name is deprecated, and the generators
    // leave the option out.
    std::vector<std::string> long_names;
    bool negatable = false;
    bool deprecated_only = false;
    value_facts facts;
    // takes_value: the option takes a value at all; value_optional: it may be given without
    // one; adjacent_only: the value comes only from the option's own argument.
    bool takes_value = false;
    bool value_optional = false;
    bool adjacent_only = false;
    bool required = false;
    // wildcard: the long name ends in "*" and stands for every name with its stem.
    bool wildcard = false;
};

declared_option declared(const option_description& option);

// ascii_upper: `text` with the ASCII letters upper-cased and every other octet as it is.
std::string ascii_upper(const std::string& text);

// says_directory: whether a placeholder names a directory (ends in DIR or DIRECTORY, in any
// case).
bool says_directory(const std::string& placeholder);

// usage_word: one word of the usage line after the program name.
struct usage_word {
    enum kind_t { options, option, position };
    kind_t kind = options;
    // For an option: its name as written ("--name", "-x"); for a position: its name as
    // written ("SOURCE").
    std::string name;
    // For an option that takes a value: its placeholder, and whether the value may be left out.
    std::string placeholder;
    bool value_optional = false;
    // For a position: whether it takes every further argument, and whether it may be left
    // out.
    bool unlimited = false;
    bool optional = false;
};

// usage_words: "[options]", the required options and the positions, as write_usage writes
// them.
std::vector<usage_word> usage_words(const options_description& desc,
                                    const positional_options_description* positional);

// usage_text: one word in plain text.
std::string usage_text(const usage_word& word);

// positions: the names of the positions of `positional` in order (each counted position once,
// then the trailing name), with whether the last one is unlimited; nothing for null.
struct position_name {
    std::string name;
    bool unlimited = false;
};
std::vector<position_name> positions(const positional_options_description* positional);

}  // namespace quill::argot::detail

#endif
