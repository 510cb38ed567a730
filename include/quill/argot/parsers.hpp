// The parsers: the command line in one call (parse_command_line) or through the chained
// command_line_parser, with response files and pass-through of what it does not know;
// configuration streams and files; the process environment; and the splitting of a command
// string into arguments. The bundles they return (parsed_options, wparsed_options) come with
// <quill/argot/option.hpp>. The engine under the command-line parsers is cmdline_engine.
#ifndef QUILL_ARGOT_PARSERS_HPP
#define QUILL_ARGOT_PARSERS_HPP

#include <quill/argot/detail/cmdline.hpp>
#include <quill/argot/export.hpp>
#include <quill/argot/option.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill::argot {

class options_description;
class positional_options_description;
class command;
template <class Char>
class basic_parsed_commands;

/// cmdline_engine: the command-line engine itself, for clients that drive it step by step
/// (construct, configure, run()); the parsers below are built on it.
using cmdline_engine = detail::cmdline;
/// remaining_arguments: what cmdline_engine::in_place_style_parser is handed.
using remaining_arguments = detail::remaining_arguments;

/// response_file_limits: how much one expansion of response files may read, across all the files
/// it reads (a file named twice counts twice): at most max_arguments arguments and max_bytes
/// bytes. Beyond either, the expansion raises error("more than N arguments from response files,
/// at response file 'FILE'") or error("more than N bytes read from response files, at response
/// file 'FILE'"), FILE being the file that went beyond, so that files naming each other over
/// and over, or @/dev/zero, end with an error instead of exhausting memory.
struct response_file_limits {
    std::size_t max_arguments = 1000000;                     ///< The most arguments.
    std::size_t max_bytes = std::size_t(256) * 1024 * 1024;  ///< The most bytes.
};

/// basic_command_line_parser<Char>: reads a program's arguments in one chained expression:
///     auto parsed = command_line_parser(argc, argv).options(desc).positional(p).run();
/// Every setter returns the parser. Wide arguments are converted to UTF-8 for the engine, so
/// the hooks (extra_parser, extra_style_parser, extra_style_parser_in_place) see UTF-8 text, and
/// the records come back wide.
template <class Char>
class QUILL_ARGOT_API basic_command_line_parser {
public:
    ///@{
    /// basic_command_line_parser: parses argv[1] to argv[argc - 1] (the program name is
    /// dropped; a null element ends the list), or a copy of `args`. A wide argument that is not
    /// valid UTF-16/UTF-32 raises conversion_error("character conversion failed").
    basic_command_line_parser(int argc, const Char* const argv[]);
    explicit basic_command_line_parser(const std::vector<std::basic_string<Char>>& args);
    ///@}
    ///@{
    /// Copies and moves take every setting; defined in the library with the destructor, as for
    /// cmdline_engine.
    basic_command_line_parser(const basic_command_line_parser& other);
    basic_command_line_parser(basic_command_line_parser&& other) noexcept;
    basic_command_line_parser& operator=(const basic_command_line_parser& other);
    basic_command_line_parser& operator=(basic_command_line_parser&& other) noexcept;
    ~basic_command_line_parser();
    ///@}

    /// options: the declarations that names are resolved against. Required.
    basic_command_line_parser& options(const options_description& desc);
    /// positional: names the positional arguments by their position.
    basic_command_line_parser& positional(const positional_options_description& positional);
    /// style: the accepted token forms (command_line_style flags; 0 = default_style).
    basic_command_line_parser& style(int style);
    /// extra_parser: offered every argument first; see cmdline_engine::set_additional_parser.
    basic_command_line_parser& extra_parser(cmdline_engine::additional_parser parser);
    /// extra_style_parser: offered the remaining arguments before everything else; see
    /// cmdline_engine::extra_style_parser, which costs O(remaining arguments) per argument.
    basic_command_line_parser& extra_style_parser(cmdline_engine::style_parser parser);
    /// extra_style_parser_in_place: the same, handed a view that costs O(1) per argument; see
    /// cmdline_engine::extra_style_parser_in_place.
    basic_command_line_parser& extra_style_parser_in_place(
        cmdline_engine::in_place_style_parser parser);
    /// allow_unregistered: an undeclared option gives a record marked `unregistered`, with the
    /// argument as written in original_tokens, instead of raising unknown_option.
    basic_command_line_parser& allow_unregistered();
    /// stop_at_first_positional: the first positional argument and every argument after it are
    /// positional, whatever they look like, as `tool [options] COMMAND [arguments]` needs.
    basic_command_line_parser& stop_at_first_positional();
    ///@{
    /// response_files: an argument `prefix`FILE is replaced by the arguments read from FILE
    /// (see expand_response_files), within the default response_file_limits or `limits`. The
    /// wide parser reads the files as UTF-8: one that is not raises reading_error("can not read
    /// response file 'FILE': not UTF-8 at line N").
    basic_command_line_parser& response_files(char prefix = '@');
    basic_command_line_parser& response_files(char prefix, const response_file_limits& limits);
    ///@}
    /// from_variable: the arguments are the words of the environment variable `variable` (as
    /// parse_environment_arguments reads them): every record's origin, and every error's, says
    /// environment, with the variable's name as its source and the word's index (from 1) as its
    /// position, the option as written as its token.
    basic_command_line_parser& from_variable(const std::string& variable);

    /// run: the records of every argument, in argument order. Raises std::logic_error when no
    /// options(...) were given; otherwise what the engine, the response files and the hooks
    /// raise. Without positional(...), allow_unregistered() or stop_at_first_positional(), which
    /// say what becomes of them, a positional argument raises too_many_positional_options_error
    /// ("too many positional options") from where it stands, since store() would drop it.
    basic_parsed_options<Char> run();

    /// commands: the command tree that run_commands() reads the arguments against.
    basic_command_line_parser& commands(const command& root);
    /// run_commands: the chosen path of commands and the records of each level, as
    /// parse_commands describes them, with every other setting of the parser applied at every
    /// level as run() applies it to one description (options(...) and positional(...) play no
    /// part: each level has its own). Raises std::logic_error when no commands(...) were given;
    /// otherwise what run() raises, and unknown_command and missing_command.
    basic_parsed_commands<Char> run_commands();

private:
    std::vector<std::string> m_args;
    const options_description* m_desc = nullptr;
    const positional_options_description* m_positional = nullptr;
    int m_style = 0;
    cmdline_engine::additional_parser m_extra_parser;
    cmdline_engine::style_parser m_style_parser;
    cmdline_engine::in_place_style_parser m_in_place_style_parser;
    bool m_allow_unregistered = false;
    bool m_stop_at_first_positional = false;
    char m_response_file_prefix = '\0';
    response_file_limits m_response_file_limits;
    std::shared_ptr<const std::string> m_variable;
    const command* m_root = nullptr;
};

extern template class QUILL_ARGOT_API basic_command_line_parser<char>;
extern template class QUILL_ARGOT_API basic_command_line_parser<wchar_t>;

/// command_line_parser: the parser of narrow arguments.
using command_line_parser = basic_command_line_parser<char>;
/// wcommand_line_parser: the parser of wide arguments.
using wcommand_line_parser = basic_command_line_parser<wchar_t>;

///@{
/// parse_command_line: the records of argv[1] to argv[argc - 1] against `desc`, in the given
/// style, with an optional additional parser; as command_line_parser(argc, argv).options(desc)
/// .style(style).extra_parser(extra_parser).run(), so a positional argument raises
/// too_many_positional_options_error.
QUILL_ARGOT_API parsed_options
parse_command_line(int argc, const char* const argv[], const options_description& desc,
                   int style = 0, cmdline_engine::additional_parser extra_parser = {});
QUILL_ARGOT_API wparsed_options
parse_command_line(int argc, const wchar_t* const argv[], const options_description& desc,
                   int style = 0, cmdline_engine::additional_parser extra_parser = {});
///@}
///@{
/// The non-const argv of main; defined in the library, not inline, so that a program's
/// translation unit does not compile the destruction of the records they return.
QUILL_ARGOT_API parsed_options
parse_command_line(int argc, char** argv, const options_description& desc, int style = 0,
                   cmdline_engine::additional_parser extra_parser = {});
QUILL_ARGOT_API wparsed_options
parse_command_line(int argc, wchar_t** argv, const options_description& desc, int style = 0,
                   cmdline_engine::additional_parser extra_parser = {});
///@}

///@{
/// parse_command_line: as above, with the positional arguments named by `positional`; as
/// command_line_parser(argc, argv).options(desc).positional(positional).style(style).run().
QUILL_ARGOT_API parsed_options parse_command_line(int argc, const char* const argv[],
                                                  const options_description& desc,
                                                  const positional_options_description& positional,
                                                  int style = command_line_style::default_style);
QUILL_ARGOT_API wparsed_options parse_command_line(int argc, const wchar_t* const argv[],
                                                   const options_description& desc,
                                                   const positional_options_description& positional,
                                                   int style = command_line_style::default_style);
QUILL_ARGOT_API parsed_options parse_command_line(int argc, char** argv,
                                                  const options_description& desc,
                                                  const positional_options_description& positional,
                                                  int style = command_line_style::default_style);
QUILL_ARGOT_API wparsed_options parse_command_line(int argc, wchar_t** argv,
                                                   const options_description& desc,
                                                   const positional_options_description& positional,
                                                   int style = command_line_style::default_style);
///@}

/// utf8_arguments: the arguments of the running process after its name, as UTF-8, for
/// command_line_parser(args) and store(parsed, vm, true), so that a program with a plain main
/// receives every character. On Windows the narrow argv of main holds the ANSI code page, which
/// loses every character outside it: there the arguments come from the process's wide command
/// line (GetCommandLineW), split by the rules of split_winmain, and argc and argv are not read
/// (a command line that is no UTF-16 raises conversion_error("character conversion failed")).
/// Elsewhere they are argv[1] to argv[argc - 1] as they are, UTF-8 where the system's locale is.
QUILL_ARGOT_API std::vector<std::string> utf8_arguments(int argc, const char* const argv[]);
/// The non-const argv of main.
QUILL_ARGOT_API std::vector<std::string> utf8_arguments(int argc, char** argv);

/// collect_unrecognized_mode: whether collect_unrecognized hands on positional arguments too.
enum collect_unrecognized_mode { include_positional, exclude_positional };

/// collect_unrecognized: the original tokens of every unregistered record of `records` (and,
/// with include_positional, of every positional record), in order, so that a wrapper can hand
/// them to another program unchanged. A terminator "--" is no record's token: a wrapper that
/// hands on positional arguments puts one back before the first record whose origin says
/// after_terminator.
template <class Char>
QUILL_ARGOT_API std::vector<std::basic_string<Char>> collect_unrecognized(
    const std::vector<basic_option<Char>>& records, collect_unrecognized_mode mode);

///@{
/// expand_response_files: `args` with every argument `prefix`FILE replaced by the arguments
/// read from FILE, split by split_unix (line ends count as blanks; on Windows a backslash is
/// no escape character, so that paths keep theirs), recursively up to 10 files deep, within
/// `limits` (response_file_limits). A UTF-8 byte-order mark at the start of a file is skipped.
/// Arguments after "--" are never expanded, and a lone `prefix` stays an argument. A file that
/// cannot be read raises reading_error("can not read response file 'FILE'"), one that holds a
/// NUL byte reading_error("can not read response file 'FILE': a NUL byte at line N"); deeper
/// nesting, or a file that includes itself, raises error naming the chain of files. FILE may be
/// a pipe, read to its end; a FIFO that no program writes waits for one, as every reader does.
QUILL_ARGOT_API std::vector<std::string> expand_response_files(std::vector<std::string> args,
                                                               char prefix = '@');
QUILL_ARGOT_API std::vector<std::string> expand_response_files(std::vector<std::string> args,
                                                               char prefix,
                                                               const response_file_limits& limits);
///@}

///@{
/// split_unix: the arguments in `line` by the quoting rules of a POSIX shell, for the characters
/// given: `separators` split arguments outside quotes; of `quotes`, a single quote keeps
/// everything up to the next one literally and any other quote character everything but an
/// escape of the escape character or of itself; outside quotes an escape character keeps the
/// next character; an escape character before a line break (`\n`) removes both, outside quotes
/// and within quotes other than single ones, so that a line may go on on the next; an empty
/// quoted string gives an empty argument. It is no shell: "#" starts no comment, and no
/// variables, commands, "~" or patterns are expanded. An unterminated quote raises
/// error("unterminated quote"), as a shell refuses it; a trailing escape character stays as it
/// is.
QUILL_ARGOT_API std::vector<std::string> split_unix(const std::string& line,
                                                    const std::string& separators = " \t\n",
                                                    const std::string& quotes = "'\"",
                                                    const std::string& escapes = "\\");
QUILL_ARGOT_API std::vector<std::wstring> split_unix(const std::wstring& line,
                                                     const std::wstring& separators = L" \t\n",
                                                     const std::wstring& quotes = L"'\"",
                                                     const std::wstring& escapes = L"\\");
///@}

///@{
/// split_winmain: the arguments in `line` by the rules of the Windows C runtime for argv:
/// blanks and tabs split arguments outside quotes; backslashes are literal except before a
/// double quote, where 2n of them give n and the quote opens or closes quoting, and 2n + 1 give
/// n and a literal quote; "" inside quotes gives a literal quote; an unterminated quote ends the
/// argument at the end of the line.
QUILL_ARGOT_API std::vector<std::string> split_winmain(const std::string& line);
QUILL_ARGOT_API std::vector<std::wstring> split_winmain(const std::wstring& line);
///@}

/// parse_config_file: reads "name = value" lines, "[section]" headers and "#" comments from
/// `is`; option names are the long names of `desc` (wildcards included). Raises
/// error("long name required for config file") when an option of `desc` has no long name,
/// error("bad prefixes") for overlapping wildcards, unknown_option for an undeclared name,
/// invalid_syntax ("no value given", "unrecognized line") for malformed lines, and
/// reading_error ("configuration stream could not be read after line N") for a stream that
/// stops before its end (a read error, a conversion failure of its facet) or that has failed
/// before it is read; a stream whose exceptions() mask is set throws its own exceptions
/// instead. A wide stream is read as UTF-8 internally and gives wide values. With
/// allow_unregistered, a name that matches no declared option gives a record marked
/// `unregistered` (its name and value as in the file, both also in original_tokens) instead of
/// raising unknown_option. Every record's origin, and every error's, says config_file, the
/// line and the name as written, with `source_name` as the file's name when it is not empty; an
/// unknown_option carries the close names of `desc`. A UTF-8 byte-order mark at the very start
/// of the stream is skipped. Every long name of an option is read, its record named by the
/// key; a deprecated one is listed in the deprecations, a retired one raises removed_option.
template <class Char>
QUILL_ARGOT_API basic_parsed_options<Char> parse_config_file(std::basic_istream<Char>& is,
                                                             const options_description& desc,
                                                             bool allow_unregistered = false,
                                                             const std::string& source_name = "");

/// default_config_file_limit: the most octets parse_config_file reads from a file by name
/// unless it is given another limit: 1 GiB.
constexpr std::uintmax_t default_config_file_limit = std::uintmax_t(1) << 30;

///@{
/// parse_config_file: the file `filename`, read as above (a wide one decoded from UTF-8 by the
/// library's facet, through a buffer that fails the read at an undecodable octet or a read
/// error whatever the standard library), with `filename` as the records' source name. A file
/// that cannot be opened raises reading_error("can not read options configuration file '" +
/// filename + "'"); a file of more than `max_bytes` octets (default_config_file_limit unless
/// given) raises reading_error("options configuration file '" + filename + "' is larger than " +
/// max_bytes + " bytes") once the reading passes the limit, before any record is returned.
/// Both errors' origins say config_file and the file's name.
template <class Char = char>
QUILL_ARGOT_API basic_parsed_options<Char> parse_config_file(const char* filename,
                                                             const options_description& desc,
                                                             bool allow_unregistered = false);
template <class Char = char>
QUILL_ARGOT_API basic_parsed_options<Char> parse_config_file(const char* filename,
                                                             const options_description& desc,
                                                             bool allow_unregistered,
                                                             std::uintmax_t max_bytes);
template <class Char = char>
basic_parsed_options<Char> parse_config_file(const std::string& filename,
                                             const options_description& desc,
                                             bool allow_unregistered = false) {
    return parse_config_file<Char>(filename.c_str(), desc, allow_unregistered);
}
template <class Char = char>
basic_parsed_options<Char> parse_config_file(const std::string& filename,
                                             const options_description& desc,
                                             bool allow_unregistered, std::uintmax_t max_bytes) {
    return parse_config_file<Char>(filename.c_str(), desc, allow_unregistered, max_bytes);
}
///@}

/// parse_environment: one record for every environment variable whose name `name_mapper`
/// maps to a non-empty option name; the value is the variable's value unchanged, the origin
/// says environment and the variable's name. Another long name of an option becomes its key,
/// a deprecated one is listed in the deprecations, a retired one raises removed_option. Names are
/// not checked here: store() raises unknown_option for a name that `desc` does not declare.
QUILL_ARGOT_API parsed_options parse_environment(
    const options_description& desc, const std::function<std::string(std::string)>& name_mapper);

/// environment_name_mapper: a name mapper for parse_environment that reads the variables of
/// the options of `desc` (which must outlive it): PREFIX followed by one of an option's long
/// names upper-cased, with "-" and "." turned into "_", stands for that option (APP_MAX_COUNT
/// for max-count, APP_LOG_LEVEL for log.level), and a retired name's variable raises
/// removed_option. Variables without the prefix are ignored; a
/// prefixed variable that stands for no declared option raises unknown_option, with the close
/// names of `desc`. check_declarations(desc, prefix) finds options that share a variable.
QUILL_ARGOT_API std::function<std::string(std::string)> environment_name_mapper(
    const options_description& desc, const std::string& prefix);
/// environment_name_mapper: as above, but the variables named in `ignored` (full names, such
/// as APP_CONFIG), which the program reads for itself, are skipped instead of raising.
QUILL_ARGOT_API std::function<std::string(std::string)> environment_name_mapper(
    const options_description& desc, const std::string& prefix, std::vector<std::string> ignored);

/// parse_environment_arguments: the records of a command line kept in the environment variable
/// `variable` (TAR_OPTIONS="--verbose --exclude='*.o'"): its value split by split_unix and read
/// as command_line_parser(words).options(desc).style(style).from_variable(variable).run()
/// reads it; no records when the variable is not set. The records store like any other bundle,
/// so that the bundle stored first, the command line's say, takes precedence.
QUILL_ARGOT_API parsed_options
parse_environment_arguments(const std::string& variable, const options_description& desc,
                            int style = command_line_style::default_style);

///@{
/// parse_environment: the variables whose names begin with `prefix` (case-sensitive); the rest
/// of the name, lower-cased, is the option name (APP_LOG_LEVEL -> log_level for "APP_").
QUILL_ARGOT_API parsed_options parse_environment(const options_description& desc,
                                                 const std::string& prefix);
QUILL_ARGOT_API parsed_options parse_environment(const options_description& desc,
                                                 const char* prefix);
///@}

// Configuration files in the standard places, and variables in values.

/// config_file_candidates: the paths of the regular files (symbolic links followed) named
/// `file_name` in the directory `program` of each standard place, in order of precedence, the
/// user's first: $XDG_CONFIG_HOME/PROGRAM/FILE ($HOME/.config when XDG_CONFIG_HOME is unset,
/// empty or relative; no user place when HOME is unset, empty or relative too), then each
/// absolute entry of the colon-separated $XDG_CONFIG_DIRS (/etc/xdg when it is unset or empty;
/// empty and relative entries are skipped), then /etc/PROGRAM/FILE. On Windows
/// `%APPDATA%\PROGRAM\FILE`, then `%PROGRAMDATA%\PROGRAM\FILE`, each only when its variable is an
/// absolute path. Paths are UTF-8; a path that two places give is listed once, at its first
/// place. Storing the files in this order, first source wins, gives the user's file precedence
/// over the system's. `program` and `file_name` come from the program and must each be one
/// plain path component: empty, ".", "..", or one holding "/", `"\\"` or a NUL character raises
/// std::invalid_argument.
QUILL_ARGOT_API std::vector<std::string> config_file_candidates(const std::string& program,
                                                                const std::string& file_name);

/// environment_lookup: a variable's value by its name, or none when it is not defined.
using environment_lookup = std::function<std::optional<std::string>(const std::string&)>;

/// expand_environment: replaces every ${NAME} in every value token of every record of `parsed`
/// (unregistered and positional ones too) by the value `lookup` gives for NAME (the process
/// environment when `lookup` is empty; there a variable set to "" expands to ""). NAME is one
/// or more of A-Z, a-z, 0-9 and _. "$${" writes "${" and starts no variable; any other "$",
/// "$NAME" without braces included, stays as it is. The text a variable gives is not looked at
/// again, so a value cannot bring in further variables. original_tokens keep what the user
/// wrote. Raises error, with the record's origin, on the first fault: "undefined variable
/// 'NAME' in the value of 'KEY'", "invalid variable name 'TEXT' in the value of 'KEY'" for
/// ${TEXT} whose TEXT is empty or holds another character (${${A}} included), and "unterminated
/// variable in the value of 'KEY'" for a "${" without a "}" after it; a record without a key
/// (an unnamed positional argument) is "a positional argument" in place of "the value of
/// 'KEY'". On an error `parsed` is left as it was. Wide bundles are expanded before they are
/// made: a wparsed_options is built from the expanded parsed_options.
QUILL_ARGOT_API void expand_environment(parsed_options& parsed, environment_lookup lookup = {});

}  // namespace quill::argot

#endif
