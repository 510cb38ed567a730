// The parsed records: basic_option, one parsed occurrence of an option with its name and raw
// value tokens, as every parser produces it and store() reads it (`option`, `woption`), with
// the option_origin that says where it came from, and basic_parsed_options, the bundle of one
// parser run (`parsed_options`, `wparsed_options`).
#ifndef QUILL_ARGOT_OPTION_HPP
#define QUILL_ARGOT_OPTION_HPP

#include <quill/argot/export.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quill::argot {

class options_description;
class positional_options_description;

// option_origin: where a record, a stored value or an error came from. kind says which source;
// position is the 1-based line of a configuration file, or the index in argv of the argument
// that started the record (the first argument after the program name is 1), 0 when not known;
// token is the option as the user wrote it ("--max-count" of "--max-count=3", "-m", the
// variable's name in the environment), empty for positional arguments and defaults; the
// records and values of a file leave it empty, since their string_key and key already hold the
// name as written there, section prefix and all, while an error of a file carries that name in
// its token; source is the configuration file's name, shared by every record of one parse, or
// null; after_terminator says that the argument came after the terminator "--" of the command
// line, so that a program handing the arguments on can hand on their meaning too ("-x" after
// "--" is no option), though the "--" itself is the token of no record; column is the 1-based
// column of a configuration file's line where a syntax error was found, 0 when not known
// (records leave it 0).
struct option_origin {
    enum kind_t { none, command_line, config_file, environment, default_value };

    kind_t kind = none;
    std::size_t position = 0;
    std::string token;
    std::shared_ptr<const std::string> source;
    bool after_terminator = false;
    std::size_t column = 0;

    // source_name: the configuration file's name, or "".
    const std::string& source_name() const {
        static const std::string no_name;
        return source ? *source : no_name;
    }
};

// deprecation: one use of a deprecated long name (options_description::deprecate): the key of
// its option, the program's message, and where it came from, whose token is the name as the
// user wrote it ("--old", an abbreviation of it, "no-old", the name in a file, the variable).
struct deprecation {
    std::string key;
    std::string message;
    option_origin origin;
};

// basic_option<Char>: string_key is the option's name (empty for an unnamed positional
// token), position_key the ordinal of a positional token (-1 for a named option), value the
// raw tokens and unregistered whether the name matched no declared option. original_tokens
// holds the arguments or file fields exactly as the user wrote them, for the records that a
// program may hand on to another one: unregistered options and positional arguments; it stays
// empty for declared options, whose records carry nothing more than they need. origin says
// where the record came from.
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
    option_origin origin;
};

using option = basic_option<char>;
using woption = basic_option<wchar_t>;

// basic_parsed_options<Char>: the records of one parser run, with the description they were
// parsed against, the deprecated names among them in record order (`deprecations`, for the
// program to warn of as it sees fit), and, from the command-line parsers, the positional
// description that named their positional arguments, or null (neither owned: they must
// outlive the bundle). store() reads the positional description to name a required option
// that stands for a positional argument as that argument when it is missing.
template <class Char>
class basic_parsed_options;

template <>
class QUILL_ARGOT_API basic_parsed_options<char> {
public:
    // basic_parsed_options: no records yet. These members are defined in the library: inline,
    // they would make every program that includes this header compile the destruction and
    // copying of records.
    explicit basic_parsed_options(const options_description* description);
    basic_parsed_options(const basic_parsed_options& other);
    basic_parsed_options(basic_parsed_options&& other) noexcept;
    basic_parsed_options& operator=(const basic_parsed_options& other);
    basic_parsed_options& operator=(basic_parsed_options&& other) noexcept;
    ~basic_parsed_options();

    std::vector<basic_option<char>> options;
    const options_description* description;
    const positional_options_description* positional = nullptr;
    std::vector<deprecation> deprecations;
};

// basic_parsed_options<wchar_t>: the records with their values decoded from UTF-8 to wide
// strings; utf8_encoded_options keeps the narrow bundle, which store() reads. Building it from
// a value that is not valid UTF-8 raises conversion_error("character conversion failed").
template <>
class QUILL_ARGOT_API basic_parsed_options<wchar_t> {
public:
    explicit basic_parsed_options(const basic_parsed_options<char>& po);
    basic_parsed_options(const basic_parsed_options& other);
    basic_parsed_options(basic_parsed_options&& other) noexcept;
    basic_parsed_options& operator=(const basic_parsed_options& other);
    basic_parsed_options& operator=(basic_parsed_options&& other) noexcept;
    ~basic_parsed_options();

    std::vector<basic_option<wchar_t>> options;
    const options_description* description;
    basic_parsed_options<char> utf8_encoded_options;
    std::vector<deprecation> deprecations;
};

using parsed_options = basic_parsed_options<char>;
using wparsed_options = basic_parsed_options<wchar_t>;

}  // namespace quill::argot

#endif
