// The parsed records: basic_option, one parsed occurrence of an option with its name and raw
// value tokens, as every parser produces it and store() reads it (`option`, `woption`), and
// basic_parsed_options, the bundle of one parser run (`parsed_options`, `wparsed_options`).
#ifndef QUILL_ARGOT_OPTION_HPP
#define QUILL_ARGOT_OPTION_HPP

#include <quill/argot/export.hpp>

#include <string>
#include <vector>

namespace quill::argot {

class options_description;

// basic_option<Char>: string_key is the option's name (empty for an unnamed positional
// token), position_key the ordinal of a positional token (-1 for a named option), value the
// raw tokens and unregistered whether the name matched no declared option. original_tokens
// holds the arguments or file fields exactly as the user wrote them, for the records that a
// program may hand on to another one: unregistered options and positional arguments; it stays
// empty for declared options, whose records carry nothing more than they need.
template <class Char>
class basic_option {
public:
    basic_option() = default;
    basic_option(const std::string& string_key, const std::vector<std::basic_string<Char>>& value)
        : string_key(string_key), value(value) {}

    std::string string_key;
    int position_key = -1;
    std::vector<std::basic_string<Char>> value;
    bool unregistered = false;
    std::vector<std::basic_string<Char>> original_tokens;
};

using option = basic_option<char>;
using woption = basic_option<wchar_t>;

// basic_parsed_options<Char>: the records of one parser run, with the description they were
// parsed against (not owned: it must outlive the bundle).
template <class Char>
class basic_parsed_options;

template <>
class QUILL_ARGOT_API basic_parsed_options<char> {
public:
    explicit basic_parsed_options(const options_description* description)
        : description(description) {}

    std::vector<basic_option<char>> options;
    const options_description* description;
};

// basic_parsed_options<wchar_t>: the records with their values decoded from UTF-8 to wide
// strings; utf8_encoded_options keeps the narrow bundle, which store() reads. Building it from
// a value that is not valid UTF-8 raises std::logic_error("character conversion failed").
template <>
class QUILL_ARGOT_API basic_parsed_options<wchar_t> {
public:
    explicit basic_parsed_options(const basic_parsed_options<char>& po);

    std::vector<basic_option<wchar_t>> options;
    const options_description* description;
    basic_parsed_options<char> utf8_encoded_options;
};

using parsed_options = basic_parsed_options<char>;
using wparsed_options = basic_parsed_options<wchar_t>;

}  // namespace quill::argot

#endif
