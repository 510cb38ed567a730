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

/// quill::argot: declaring a program's options and reading them from its command line,
/// configuration files and environment.
namespace quill::argot {

class options_description;
class positional_options_description;

/// option_origin: where a record, a stored value or an error came from.
struct option_origin {
    /// kind_t: the sources.
    enum kind_t {
        none,          ///< not known
        command_line,  ///< the command line
        config_file,   ///< a configuration file or stream
        environment,   ///< the environment
        default_value  ///< a declared default
    };

    /// kind says which source.
    kind_t kind = none;
    /// position is the 1-based line of a configuration file, or the index in argv of the
    /// argument that started the record (the first argument after the program name is 1), 0
    /// when not known.
    std::size_t position = 0;
    /// token is the option as the user wrote it ("--max-count" of "--max-count=3", "-m", the
    /// variable's name in the environment), empty for positional arguments and defaults; the
    /// records and values of a file leave it empty, since their string_key and key already hold
    /// the name as written there, section prefix and all, while an error of a file carries that
    /// name in its token.
    std::string token;
    /// source is the configuration file's name, shared by every record of one parse, or null.
    std::shared_ptr<const std::string> source;
    /// after_terminator says that the argument came after the terminator "--" of the command
    /// line, so that a program handing the arguments on can hand on their meaning too ("-x"
    /// after "--" is no option), though the "--" itself is the token of no record.
    bool after_terminator = false;
    /// column is the 1-based column of a configuration file's line where a syntax error was
    /// found, 0 when not known (records leave it 0).
    std::size_t column = 0;

    /// source_name: the configuration file's name, or "".
    const std::string& source_name() const {
        static const std::string no_name;
        return source ? *source : no_name;
    }
};

/// deprecation: one use of a deprecated long name (options_description::deprecate).
struct deprecation {
    /// The key of its option.
    std::string key;
    /// The program's message.
    std::string message;
    /// Where it came from, whose token is the name as the user wrote it ("--old", an
    /// abbreviation of it, "no-old", the name in a file, the variable).
    option_origin origin;
};

/// basic_option<Char>: one parsed occurrence of an option, with its name and raw value tokens.
template <class Char>
class basic_option {
public:
    /// basic_option: a record without a name or tokens.
    basic_option() = default;
    /// basic_option: the record of `string_key` with the tokens `value`.
    basic_option(const std::string& string_key, const std::vector<std::basic_string<Char>>& value)
        : string_key(string_key), value(value) {}

    /// string_key is the option's name (empty for an unnamed positional token).
    std::string string_key;
    /// position_key the ordinal of a positional token (-1 for a named option).
    int position_key = -1;
    /// value the raw tokens.
    std::vector<std::basic_string<Char>> value;
    /// unregistered whether the name matched no declared option.
    bool unregistered = false;
    /// original_tokens holds the arguments or file fields exactly as the user wrote them, for
    /// the records that a program may hand on to another one: unregistered options and
    /// positional arguments; it stays empty for declared options, whose records carry nothing
    /// more than they need.
    std::vector<std::basic_string<Char>> original_tokens;
    /// origin says where the record came from.
    option_origin origin;
};

/// option: a record of narrow text.
using option = basic_option<char>;
/// woption: a record of wide text.
using woption = basic_option<wchar_t>;

/// basic_parsed_options<Char>: the records of one parser run.
template <class Char>
class basic_parsed_options;

/// basic_parsed_options<char>: the records of narrow text, as every parser produces them.
template <>
class QUILL_ARGOT_API basic_parsed_options<char> {
public:
    ///@{
    /// basic_parsed_options: no records yet. These members are defined in the library: inline,
    /// they would make every program that includes this header compile the destruction and
    /// copying of records.
    explicit basic_parsed_options(const options_description* description);
    basic_parsed_options(const basic_parsed_options& other);
    basic_parsed_options(basic_parsed_options&& other) noexcept;
    basic_parsed_options& operator=(const basic_parsed_options& other);
    basic_parsed_options& operator=(basic_parsed_options&& other) noexcept;
    ~basic_parsed_options();
    ///@}

    /// The records.
    std::vector<basic_option<char>> options;
    /// The description they were parsed against, not owned: it must outlive the bundle.
    const options_description* description;
    /// From the command-line parsers, the positional description that named their positional
    /// arguments, or null; not owned either. store() reads the positional description to name a
    /// required option that stands for a positional argument as that argument when it is
    /// missing.
    const positional_options_description* positional = nullptr;
    /// The deprecated names among them in record order, for the program to warn of as it sees
    /// fit.
    std::vector<deprecation> deprecations;
};

/// basic_parsed_options<wchar_t>: the records with their values decoded from UTF-8 to wide
/// strings. Building it from
/// a value that is not valid UTF-8 raises conversion_error("character conversion failed").
template <>
class QUILL_ARGOT_API basic_parsed_options<wchar_t> {
public:
    /// basic_parsed_options: the records of `po`, decoded.
    explicit basic_parsed_options(const basic_parsed_options<char>& po);
    ///@{
    /// Copies and moves, defined in the library as those of the narrow bundle are.
    basic_parsed_options(const basic_parsed_options& other);
    basic_parsed_options(basic_parsed_options&& other) noexcept;
    basic_parsed_options& operator=(const basic_parsed_options& other);
    basic_parsed_options& operator=(basic_parsed_options&& other) noexcept;
    ~basic_parsed_options();
    ///@}

    /// The records, with their values decoded.
    std::vector<basic_option<wchar_t>> options;
    /// The description, as in the narrow bundle.
    const options_description* description;
    /// utf8_encoded_options keeps the narrow bundle, which store() reads.
    basic_parsed_options<char> utf8_encoded_options;
    /// The deprecated names, as in the narrow bundle.
    std::vector<deprecation> deprecations;
};

/// parsed_options: the records of a parser of narrow text.
using parsed_options = basic_parsed_options<char>;
/// wparsed_options: the records of a parser of wide text.
using wparsed_options = basic_parsed_options<wchar_t>;

}  // namespace quill::argot

#endif
