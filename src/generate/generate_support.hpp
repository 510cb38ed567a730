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
#include <iosfwd>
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

// says_file: whether a placeholder names a file or a path (ends in FILE, FILES, FILENAME, PATH
// or PATHS, in any case).
bool says_file(const std::string& placeholder);

// static_completion: what a value completes to where the program computes nothing for it:
// `offered` the choices (none for a number, a duration or an enumeration without choices, or
// a text whose placeholder names no file), or file or directory names.
enum class static_completion { offered, files, directories };
static_completion static_completion_of(const declared_option& d);

// usage_word: one word of the usage line after the program name.
struct usage_word {
    enum kind_t { options, option, position, alternatives };
    kind_t kind = options;
    // For an option: its name as written ("--name", "-x"); for a position: its name as
    // written ("SOURCE").
    std::string name;
    // For the options of an exclusive or one_of group: the name of each, its short name where
    // it has one ("-c", "--delete"), and whether one must be given: "{-c|-x}", else "[-c|-x]".
    std::vector<std::string> names;
    bool one_required = false;
    // For an option that takes a value: its placeholder, and whether the value may be left out.
    std::string placeholder;
    bool value_optional = false;
    // For a position: whether it takes every further argument, and whether it may be left
    // out.
    bool unlimited = false;
    bool optional = false;
};

// usage_words: "[options]", the required options, the exclusive and one_of groups and the
// positions, as write_usage writes them; hidden options left out.
std::vector<usage_word> usage_words(const options_description& desc,
                                    const positional_options_description* positional);

// usage_text: one word in plain text.
std::string usage_text(const usage_word& word);

// write_usage_line: "Usage: " + program and `words` in `style`, broken as write_usage breaks
// its line for `line_length`.
void write_usage_line(std::ostream& os, const std::string& program,
                      const std::vector<usage_word>& words, unsigned line_length,
                      const help_style& style);

// positions: the names of the positions of `positional` in order (each counted position once,
// then the trailing name), with whether the last one is unlimited; nothing for null.
struct position_name {
    std::string name;
    bool unlimited = false;
};
std::vector<position_name> positions(const positional_options_description* positional);

// group_names: the options of `group` in `desc` that are not hidden, each by its long name
// ("--create") or, for one with only a short name, its short name; by its short name where it
// has one when `short_first`.
std::vector<std::string> group_names(const options_description& desc, const option_group& group,
                                     bool short_first);

// group_sentence: what `group` asks of the user, in words, with `names` as group_names gives
// them, each as `shown` writes it: "Exactly one of --create, --extract, --list must be given."
std::string group_sentence(const option_group& group, const std::vector<std::string>& names,
                           std::string (*shown)(const std::string&));

}  // namespace quill::argot::detail

#endif
