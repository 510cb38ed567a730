// The error hierarchy of argot. Every failure that the option-handling operations report is an
// exception derived from quill::argot::error, itself a std::logic_error; the text of what() is
// composed from the constructor arguments and is meant to be shown to the program's user as is.
// Every error declares its copy operations, so a handler may keep or rethrow a copy without
// leaning on their deprecated implicit forms.
#ifndef QUILL_ARGOT_ERRORS_HPP
#define QUILL_ARGOT_ERRORS_HPP

#include <quill/argot/export.hpp>
#include <quill/argot/option.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {

/// error: the base of every argot error; what() returns the text it was built from.
/// describe() turns origin() and option_token() into one sentence for the user.
class QUILL_ARGOT_API error : public std::logic_error {
public:
    /// error: the error with the text `what`.
    explicit error(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~error() override;
    error(const error&) = default;
    error& operator=(const error&) = default;
    ///@}

    /// origin() says where the record the error is about came from, once a parser or store()
    /// has set it (kind none until then).
    const option_origin& origin() const { return m_origin; }
    /// option_token() is its token, the option as the user wrote it.
    const std::string& option_token() const { return m_origin.token; }
    /// set_origin: names where the failing record came from; what() does not change.
    void set_origin(const option_origin& origin) { m_origin = origin; }

private:
    option_origin m_origin;
};

/// invalid_syntax: a syntax error in `tokens` (an option name or a configuration line).
/// what() is msg + " in '" + tokens + "'".
class QUILL_ARGOT_API invalid_syntax : public error {
public:
    /// invalid_syntax: the error of `msg` in `tokens`.
    invalid_syntax(const std::string& tokens, const std::string& msg);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~invalid_syntax() override;
    invalid_syntax(const invalid_syntax&) = default;
    invalid_syntax& operator=(const invalid_syntax&) = default;
    ///@}

    std::string tokens;  ///< The option name or configuration line in error.
    std::string msg;     ///< What is wrong with it.
};

/// invalid_command_line_syntax: a command-line syntax error of a given kind, raised by the
/// command-line engine. what() is error_message(kind) + " in '" + tokens + "'".
class QUILL_ARGOT_API invalid_command_line_syntax : public invalid_syntax {
public:
    /// kind_t: the problem; error_message gives its text. The library raises only
    /// empty_adjacent_parameter, missing_parameter and extra_parameter.
    enum kind_t : std::int32_t {
        long_not_allowed = 30,       ///< a long option where the style allows none
        long_adjacent_not_allowed,   ///< a value adjacent to a long option ("--name=value")
        short_adjacent_not_allowed,  ///< a value adjacent to a short option ("-nvalue")
        empty_adjacent_parameter,    ///< "--name=" with nothing after the "="
        missing_parameter,           ///< an option without the value it needs
        extra_parameter              ///< a value given to an option that takes none
    };

    /// invalid_command_line_syntax: the error of `kind` in `tokens`.
    invalid_command_line_syntax(const std::string& tokens, kind_t kind);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~invalid_command_line_syntax() override;
    invalid_command_line_syntax(const invalid_command_line_syntax&) = default;
    invalid_command_line_syntax& operator=(const invalid_command_line_syntax&) = default;
    ///@}

    /// kind: which command-line problem occurred.
    kind_t kind() const { return m_kind; }

protected:
    /// error_message: the fixed text of `kind`; "unknown error" for a value outside the enum.
    static std::string error_message(kind_t kind);

private:
    kind_t m_kind;
};

/// unknown_option: a name that matches no declared option. what() is "unknown option " + name.
class QUILL_ARGOT_API unknown_option : public error {
public:
    /// unknown_option: the error of `name`.
    explicit unknown_option(const std::string& name);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~unknown_option() override;
    unknown_option(const unknown_option&) = default;
    unknown_option& operator=(const unknown_option&) = default;
    ///@}

    /// suggestions() holds the declared long names close to it (see suggest()), as the parser or
    /// store() that raised it found them; empty when none is close.
    const std::vector<std::string>& suggestions() const { return m_suggestions; }
    /// set_suggestions: replaces suggestions().
    void set_suggestions(std::vector<std::string> suggestions) {
        m_suggestions = std::move(suggestions);
    }

private:
    std::vector<std::string> m_suggestions;
};

/// ambiguous_option: a name that matches more than one declared option.
/// what() is "ambiguous option " + name.
class QUILL_ARGOT_API ambiguous_option : public error {
public:
    /// max_candidates: the most keys candidates() holds.
    static constexpr std::size_t max_candidates = 20;

    /// ambiguous_option: the error of `name`, which matches `alternatives` and maybe more.
    ambiguous_option(const std::string& name, const std::vector<std::string>& alternatives);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~ambiguous_option() override;
    ambiguous_option(const ambiguous_option&) = default;
    ambiguous_option& operator=(const ambiguous_option&) = default;
    ///@}

    /// `alternatives` holds the keys of the first two matches.
    std::vector<std::string> alternatives;

    /// candidates() holds the keys of every match, in declaration order, up to max_candidates
    /// of them, as the lookup that raised it found them (empty for an error made elsewhere,
    /// when describe() lists `alternatives`).
    const std::vector<std::string>& candidates() const { return m_candidates; }
    /// set_candidates: replaces candidates().
    void set_candidates(std::vector<std::string> candidates) {
        m_candidates = std::move(candidates);
    }

private:
    std::vector<std::string> m_candidates;
};

/// multiple_values: more value tokens than a single-valued option accepts.
class QUILL_ARGOT_API multiple_values : public error {
public:
    /// multiple_values: the error with the text `what`.
    explicit multiple_values(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~multiple_values() override;
    multiple_values(const multiple_values&) = default;
    multiple_values& operator=(const multiple_values&) = default;
    ///@}
};

/// multiple_occurrences: a second occurrence of an option that accepts only one.
class QUILL_ARGOT_API multiple_occurrences : public error {
public:
    /// multiple_occurrences: the error with the text `what`.
    explicit multiple_occurrences(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~multiple_occurrences() override;
    multiple_occurrences(const multiple_occurrences&) = default;
    multiple_occurrences& operator=(const multiple_occurrences&) = default;
    ///@}
};

/// validation_error: a value that its option refuses. Once store() has named the option with
/// set_option_name, what() reads "in option 'NAME': " followed by the original text.
class QUILL_ARGOT_API validation_error : public error {
public:
    /// validation_error: the error with the text `what`.
    explicit validation_error(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~validation_error() override;
    validation_error(const validation_error&) = default;
    validation_error& operator=(const validation_error&) = default;
    ///@}

    /// set_option_name: names the option the failed value belongs to; "" restores the plain text.
    void set_option_name(const std::string& option_name);

    /// what: the original text, or "in option 'NAME': " + it once a name is set. The text is
    /// composed by set_option_name, so the result stays valid until the object is changed or
    /// destroyed, and several threads may call what() at once on a shared object.
    const char* what() const noexcept override;

private:
    std::string m_message;
    std::string m_option_name;
};

/// invalid_option_value: a token that cannot be converted to the option's type.
/// what() is "invalid option value '" + value + "'" (prefixed by the option name, as above).
/// The wide form shows a value that the local encoding cannot represent as
/// "<unrepresentable unicode string>".
class QUILL_ARGOT_API invalid_option_value : public validation_error {
public:
    ///@{
    /// invalid_option_value: the error of `value`.
    explicit invalid_option_value(const std::string& value);
    explicit invalid_option_value(const std::wstring& value);
    ///@}
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~invalid_option_value() override;
    invalid_option_value(const invalid_option_value&) = default;
    invalid_option_value& operator=(const invalid_option_value&) = default;
    ///@}

    /// choices: the values the option allows, when it declared them (typed_value::choices).
    const std::vector<std::string>& choices() const { return m_choices; }
    /// set_choices: replaces choices().
    void set_choices(std::vector<std::string> choices) { m_choices = std::move(choices); }
    ///@{
    /// least / greatest: the bounds the value is outside of, as texts, when the option declared
    /// them (typed_value::range, at_least, at_most); empty for no bound on that side.
    const std::string& least() const { return m_least; }
    const std::string& greatest() const { return m_greatest; }
    ///@}
    /// set_bounds: replaces least() and greatest().
    void set_bounds(std::string least, std::string greatest) {
        m_least = std::move(least);
        m_greatest = std::move(greatest);
    }
    /// units: the units a duration may be written in, for a value that reads as no duration.
    const std::vector<std::string>& units() const { return m_units; }
    /// set_units: replaces units().
    void set_units(std::vector<std::string> units) { m_units = std::move(units); }

private:
    std::vector<std::string> m_choices;
    std::string m_least;
    std::string m_greatest;
    std::vector<std::string> m_units;
};

/// too_many_positional_options_error: more positional arguments than the positional options
/// description allows.
class QUILL_ARGOT_API too_many_positional_options_error : public error {
public:
    /// too_many_positional_options_error: the error with the text `what`.
    explicit too_many_positional_options_error(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~too_many_positional_options_error() override;
    too_many_positional_options_error(const too_many_positional_options_error&) = default;
    too_many_positional_options_error& operator=(const too_many_positional_options_error&) =
        default;
    ///@}
};

/// invalid_command_line_style: a contradictory set of command-line style flags.
class QUILL_ARGOT_API invalid_command_line_style : public error {
public:
    /// invalid_command_line_style: the error with the text `what`.
    explicit invalid_command_line_style(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~invalid_command_line_style() override;
    invalid_command_line_style(const invalid_command_line_style&) = default;
    invalid_command_line_style& operator=(const invalid_command_line_style&) = default;
    ///@}
};

/// required_option: notify() found no value that a source gave for an option declared
/// required(). what() is "the option '--NAME' is required but missing" ("-x" for an option with
/// only a short name).
class QUILL_ARGOT_API required_option : public error {
public:
    /// required_option: the error with the text `what`.
    explicit required_option(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~required_option() override;
    required_option(const required_option&) = default;
    required_option& operator=(const required_option&) = default;
    ///@}
};

/// option_conflict: two options that must not be used together both were
/// (check_conflict). what() is "the options '--a' and '--b' cannot be used together".
class QUILL_ARGOT_API option_conflict : public error {
public:
    /// option_conflict: the error with the text `what`.
    explicit option_conflict(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~option_conflict() override;
    option_conflict(const option_conflict&) = default;
    option_conflict& operator=(const option_conflict&) = default;
    ///@}
};

/// missing_dependency: an option was used without the option it needs (check_dependency).
/// what() is "the option '--option' needs the option '--needed'".
class QUILL_ARGOT_API missing_dependency : public error {
public:
    /// missing_dependency: the error with the text `what`.
    explicit missing_dependency(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~missing_dependency() override;
    missing_dependency(const missing_dependency&) = default;
    missing_dependency& operator=(const missing_dependency&) = default;
    ///@}
};

/// reading_error: a configuration stream that stopped before its end: a read error, a
/// conversion failure of its facet, or a stream that had failed before it was read.
/// parse_config_file's text is "configuration stream could not be read after line N", N being
/// the lines read before the failure.
class QUILL_ARGOT_API reading_error : public error {
public:
    /// reading_error: the error with the text `what`.
    explicit reading_error(const std::string& what);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~reading_error() override;
    reading_error(const reading_error&) = default;
    reading_error& operator=(const reading_error&) = default;
    ///@}
};

/// conversion_error: text that a character conversion cannot take: bytes that are not UTF-8,
/// a wide character that the local 8-bit encoding cannot hold, a wide argument that is no
/// Unicode text. what() is "character conversion failed", whatever the conversion; the
/// conversion functions raise it without an origin, and store() and the wide parsers name the
/// option and the origin of the text they were converting.
class QUILL_ARGOT_API conversion_error : public error {
public:
    /// conversion_error: the error, without an option or origin.
    conversion_error();
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~conversion_error() override;
    conversion_error(const conversion_error&) = default;
    conversion_error& operator=(const conversion_error&) = default;
    ///@}

    /// option_name: the key of the option whose text did not convert, "" when none is known.
    const std::string& option_name() const { return m_option_name; }
    /// set_option_name: replaces option_name().
    void set_option_name(const std::string& option_name) { m_option_name = option_name; }

private:
    std::string m_option_name;
};

/// missing_one_of: notify() found none of the options of a one_of() group given. what() is
/// "one of the options '--create', '--extract', '--list' is required", the options in the
/// group's order ("-x" for one with only a short name).
class QUILL_ARGOT_API missing_one_of : public error {
public:
    /// missing_one_of: the error of the group of `keys`.
    explicit missing_one_of(std::vector<std::string> keys);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~missing_one_of() override;
    missing_one_of(const missing_one_of&) = default;
    missing_one_of& operator=(const missing_one_of&) = default;
    ///@}

    /// keys() are their keys.
    const std::vector<std::string>& keys() const { return m_keys; }

private:
    std::vector<std::string> m_keys;
};

/// missing_together: notify() found some options of a together() group given, but not all.
/// what() is "the option '--a' needs '--b'", "... needs '--b' and '--c'", "... needs '--b',
/// '--c' and '--d'". Its origin is that of `key`'s value.
class QUILL_ARGOT_API missing_together : public error {
public:
    /// missing_together: the error of `key` without `missing`.
    missing_together(std::string key, std::vector<std::string> missing);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~missing_together() override;
    missing_together(const missing_together&) = default;
    missing_together& operator=(const missing_together&) = default;
    ///@}

    /// `key` the first given in the group's order.
    const std::string& key() const { return m_key; }
    /// `missing` the keys of those not given, in that order.
    const std::vector<std::string>& missing() const { return m_missing; }

private:
    std::string m_key;
    std::vector<std::string> m_missing;
};

/// unknown_command: a word at a level of a command tree that has commands and no positional
/// arguments, and that names none of its commands. what() is "unknown command '" + name + "' for
/// '" + path + "'", path being the names the user typed up to that level, the program's first,
/// joined by blanks ("mygit remote").
class QUILL_ARGOT_API unknown_command : public error {
public:
    /// unknown_command: the error of `name` after `path`.
    unknown_command(const std::string& name, const std::string& path);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~unknown_command() override;
    unknown_command(const unknown_command&) = default;
    unknown_command& operator=(const unknown_command&) = default;
    ///@}

    /// name: the word that names no command.
    const std::string& name() const { return m_name; }
    /// path: the names the user typed up to that level.
    const std::string& path() const { return m_path; }
    /// suggestions() holds the names and aliases of the level's visible commands close to
    /// `name`, by the rule of suggest().
    const std::vector<std::string>& suggestions() const { return m_suggestions; }
    /// set_suggestions: replaces suggestions().
    void set_suggestions(std::vector<std::string> suggestions) {
        m_suggestions = std::move(suggestions);
    }

private:
    std::string m_name;
    std::string m_path;
    std::vector<std::string> m_suggestions;
};

/// missing_command: a command line that ends at a command that requires one of its commands
/// (command::require_command). what() is "'" + path + "' needs a command: " + the names of the
/// visible commands joined by ", ", path as for unknown_command.
class QUILL_ARGOT_API missing_command : public error {
public:
    /// missing_command: the error of `path`, whose visible commands are `commands`.
    missing_command(const std::string& path, const std::vector<std::string>& commands);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~missing_command() override;
    missing_command(const missing_command&) = default;
    missing_command& operator=(const missing_command&) = default;
    ///@}

    /// path: as for unknown_command.
    const std::string& path() const { return m_path; }
    /// commands: the names of the visible commands.
    const std::vector<std::string>& commands() const { return m_commands; }

private:
    std::string m_path;
    std::vector<std::string> m_commands;
};

/// removed_option: a name that the program once had and has retired
/// (options_description::retire). what() is "the option '--NAME' was removed: MESSAGE".
class QUILL_ARGOT_API removed_option : public error {
public:
    /// removed_option: the error of `name`, with the program's `message`.
    removed_option(const std::string& name, const std::string& message);
    ///@{
    /// The destructor, defined in the library, and the copies, which a handler may keep or
    /// rethrow.
    ~removed_option() override;
    removed_option(const removed_option&) = default;
    removed_option& operator=(const removed_option&) = default;
    ///@}

    ///@{
    /// name: the retired long name, without dashes; message: what the program says of it.
    const std::string& name() const { return m_name; }
    const std::string& message() const { return m_message; }
    ///@}

private:
    std::string m_name;
    std::string m_message;
};

/// describe: the one line a program should show its user for `e`: what went wrong in plain
/// words, naming the option as the user wrote it; where (on the command line at argument N, in
/// FILE at line N, in environment variable NAME); and for an unknown name, "did you mean ...?"
/// with the close names as the user would write them. Characters a terminal would not show
/// or that would break or reorder the line (control characters, a byte-order mark, U+2028,
/// U+2029, the bidirectional controls U+202A..U+202E and U+2066..U+2069, bytes that are not
/// UTF-8) are escaped and very long values shortened, so the line stays one readable line. For
/// an exception that is not an argot error, or one without an origin, it is what(), escaped
/// and shortened alike: each quoted piece after 60 characters, the whole after 200.
QUILL_ARGOT_API std::string describe(const std::exception& e);

/// message_templates: the sentences describe() is made of, one template per message, so that a
/// program can show them in another language. Each member is a template in which `{name}` stands
/// for a piece describe() fills in; the pieces are the user's text already escaped and
/// shortened, the options quoted ('--level'), the places as the first members say them. Fields
/// are replaced in one pass, so a piece that itself contains `{option}` is shown as it is; a
/// `{name}` that is no field of the member is written as it is, and `{{` writes one `{`.
/// A text of what() that a sentence quotes ({text}, {reason}, {needed}, {other}, and the whole of
/// an error without an origin) stays as the library or the program wrote it.
struct QUILL_ARGOT_API message_templates {
    ///@{
    /// The places, put together as "on the command line at argument 3", "in 'app.cfg' at
    /// line 3" (the file's name quoted), "in environment variable APP_LEVEL": every {where}.
    std::string on_the_command_line;      ///< the command line as a whole
    std::string at_argument;              ///< after on_the_command_line, before the number
    std::string in_file;                  ///< before the file's quoted name
    std::string in_the_configuration;     ///< a configuration stream without a name
    std::string at_line;                  ///< after the file, before the line's number
    std::string at_column;                ///< after the line, before the column's number
    std::string in_environment_variable;  ///< before the variable's name
    std::string in_a_default_value;       ///< a declared default
    ///@}

    ///@{
    /// The joints of a list ({suggestions}, {choices}, {candidates}): 'a', 'b' or 'c'. The
    /// options that a together() group misses ({missing}): 'a', 'b' and 'c'.
    std::string list_separator;
    std::string list_last_separator;
    std::string list_last_and_separator;
    ///@}

    ///@{
    /// An unknown name: {option} {where}; in the environment {where} alone, as the variable
    /// names the option. Then, when the variable the user set is the one a close option would
    /// have, the note with that {option} and the {character} its variable loses; then
    /// did_you_mean with the {suggestions} as the user would write them.
    std::string unknown_option;
    std::string unknown_variable;
    std::string unreachable_by_variable;
    std::string did_you_mean;
    ///@}

    ///@{
    /// An abbreviation of several options: {option} {where} {candidates}. Past six candidates,
    /// {candidates} is the first six followed by one of the next three, with their {count}.
    std::string ambiguous_option;
    std::string candidates_and_one_other;
    std::string candidates_and_others;
    std::string candidates_and_at_least_others;
    ///@}

    ///@{
    /// Command-line syntax: {option} {where}.
    std::string needs_a_value;
    std::string takes_no_value;
    std::string empty_value_after_equals;
    ///@}

    ///@{
    /// Configuration file syntax: `name =` ({option} {where}); a line that is no record ({line},
    /// the line quoted, {where}); another syntax error ({text} {tokens} {where}).
    std::string no_value_given;
    std::string unrecognized_line;
    std::string syntax_error;
    ///@}

    ///@{
    /// A refused value: {value} {option} {where}, in the environment {value} {where}; then
    /// it_must_be with the {choices} when the option declares them. A value refused with a
    /// reason: {option} {where} {reason}, in the environment {where} {reason}. The reasons of
    /// the library's own semantics: a word that is no bool ({value}, quoted), a wide word that
    /// is none, several values or none for one occurrence.
    std::string invalid_value;
    std::string invalid_value_in_environment;
    std::string it_must_be;
    std::string refused_value;
    std::string refused_value_in_environment;
    std::string reason_not_a_bool;
    std::string reason_invalid_bool;
    std::string reason_multiple_values;
    std::string reason_no_value;
    ///@}

    ///@{
    /// Storing and checking: {option} {where}; needs_option with the {needed} option,
    /// cannot_be_used_together with the {other}, both as what() quotes them.
    std::string given_more_than_once;
    std::string takes_only_one_value;
    std::string needs_option;
    std::string cannot_be_used_together;
    ///@}
    ///@{
    /// Groups: none of a one_of() group given (its {options}, each quoted, after one another
    /// with list_separator); some of a together() group without the others: the first given
    /// {option} {where}, the {missing} ones.
    std::string one_of_required;
    std::string needs_options;
    ///@}

    ///@{
    /// A positional argument that is missing ({argument}, its name) or one too many
    /// (too_many_arguments_from with the {argument} quoted, {where}; too_many_arguments when
    /// the argument is unknown, {where}).
    std::string argument_missing;
    std::string too_many_arguments;
    std::string too_many_arguments_from;
    ///@}

    ///@{
    /// Text that does not convert ({where}; with the option, {option} {where}).
    std::string unconvertible_characters;
    std::string unconvertible_value;
    ///@}

    ///@{
    /// Configuration files: a stream that stopped ({where}, the file, and the last {line} read);
    /// a file that cannot be opened ({file}, quoted) or is larger than {limit} bytes; an option
    /// without a long name ({option}).
    std::string configuration_unreadable_after;
    std::string file_unreadable;
    std::string file_too_large;
    std::string no_long_name;
    ///@}

    /// Any other error with an origin: its {text} and {where}.
    std::string text_and_where;

    ///@{
    /// After invalid_value, for a value outside the bounds its option declares: both bounds,
    /// the {least} alone or the {greatest} alone, as help shows them; for a text that is no
    /// duration, the {units} a duration may have.
    std::string it_must_be_between;
    std::string it_must_be_at_least;
    std::string it_must_be_at_most;
    std::string it_must_be_a_duration;
    ///@}

    ///@{
    /// A command tree: a word that names no command ({command}, quoted, {path}, the commands
    /// typed up to it, quoted, {where}), then did_you_mean with the close commands; a command
    /// line that ends where a command is required ({path}, quoted, {commands}, the commands
    /// there, quoted and listed).
    std::string unknown_command;
    std::string missing_command;
    ///@}

    ///@{
    /// A retired name ({option} {where}, in the environment {where} alone) and the program's
    /// {message}; a deprecated one, which describe_deprecation words alike.
    std::string removed_option;
    std::string removed_in_environment;
    std::string deprecated_option;
    std::string deprecated_in_environment;
    ///@}

    /// english() is describe()'s own text.
    static message_templates english();
    /// german() is a complete German set.
    static message_templates german();
};

/// describe: the sentence describe(e) gives, made of `templates`. describe(e) is
/// describe(e, message_templates::english()).
QUILL_ARGOT_API std::string describe(const std::exception& e, const message_templates& templates);

///@{
/// describe_deprecation: the one line a program may show for a deprecated name its user gave:
/// "the option '--old' on the command line at argument 2 is deprecated: use --new", the option
/// as the user wrote it and the place as describe() words them; the second form in the words of
/// `templates`.
QUILL_ARGOT_API std::string describe_deprecation(const deprecation& d);
QUILL_ARGOT_API std::string describe_deprecation(const deprecation& d,
                                                 const message_templates& templates);
///@}

/// exit_status: the status a program that stops on `e` exits with, by the conventions of
/// <sysexits.h>, decided by where the error came from:
/// - 64 (EX_USAGE): an error of the command line, response files and their contents included,
///   and an argot error that names no source: what the program's own lookups and splits of the
///   user's text raise, and a required option or a one_of() group that no source gave, which
///   the user mends on the command line (a conflict or a missing_together is an error of the
///   source of the option it is placed at);
/// - 78 (EX_CONFIG): an error of a configuration file or stream (a file over its byte limit, a
///   stream that stopped before its end) or of the environment;
/// - 66 (EX_NOINPUT): a configuration file that parse_config_file cannot open, and a response
///   file that cannot be opened or read (one that holds a NUL byte or is no UTF-8 where UTF-8
///   is due is an error of the command line);
/// - 70 (EX_SOFTWARE): a std::logic_error that is not an argot error (check_declarations, a
///   malformed declaration, a misused interface), an argot error that only the declarations
///   cause (a contradictory command-line style, a paragraph with two tabs, wildcards of which
///   one begins the other, an option without a long name in a configuration file), and a
///   refusal of an option's default value, which the program chose;
/// - 1 for every other exception (std::bad_alloc, std::runtime_error, ...).
QUILL_ARGOT_API int exit_status(const std::exception& e);

}  // namespace quill::argot

#endif
