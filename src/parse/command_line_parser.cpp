#include <quill/argot/command.hpp>
#include <quill/argot/convert.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>

#include "parse/argv.hpp"
#include "parse/command_levels.hpp"
#include "parse/split.hpp"
#include "text/display_width.hpp"

#include "encoding/unicode_text.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace quill::argot {

namespace {

// internal_args: the arguments in the engine's narrow form, UTF-8 for wide ones.
std::vector<std::string> internal_args(std::vector<std::string> args) {
    return args;
}

// A wide argument must be Unicode text; one that is not is refused where the user gave it.
std::vector<std::string> internal_args(const std::vector<std::wstring>& args) {
    std::vector<std::string> result;
    result.reserve(args.size());
    for (const std::wstring& arg : args) {
        try {
            result.push_back(detail::unicode_to_utf8(arg));
        } catch (conversion_error& e) {
            option_origin origin;
            origin.kind = option_origin::command_line;
            origin.position = result.size() + 1;
            e.set_origin(origin);
            throw;
        }
    }
    return result;
}

// Response files may name response files, this many deep.
constexpr std::size_t deepest_response_file = 10;

std::string chain_text(const std::vector<std::string>& chain) {
    std::string text;
    for (const std::string& file : chain) {
        text += text.empty() ? "'" : " -> '";
        text += file;
        text += "'";
    }
    return text;
}

// expansion: what one expansion of response files is told and has read so far.
struct expansion {
    char prefix = '@';
    response_file_limits limits;
    // Whether the files must be UTF-8, as the wide parsers read them.
    bool utf8 = false;
    // The files being expanded, outermost first.
    std::vector<std::string> chain;
    // Whether "--" has been seen: nothing after it is expanded.
    bool terminated = false;
    std::size_t arguments = 0;
    std::size_t bytes = 0;
};

// line_at: the 1-based line of `text` that holds the octet at `offset`.
std::size_t line_at(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

[[noreturn]] void refuse_content(const std::string& file, const std::string& why,
                                 std::size_t line) {
    throw reading_error("can not read response file '" + file + "': " + why + " at line " +
                        std::to_string(line));
}

// response_file_content: the octets of the response file `file`, within what `how` may still
// read; a NUL byte ends the reading at once, so that @/dev/zero fails on its first block.
// Read through C stdio rather than a file stream: libc++'s file buffer takes a read error (such
// as reading a directory) for the end of the file, where stdio keeps its error indicator.
std::string response_file_content(const std::string& file, expansion& how) {
    struct closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    const std::unique_ptr<std::FILE, closer> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        throw reading_error("can not read response file '" + file + "'");
    }
    std::string content;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        if (read > how.limits.max_bytes - how.bytes) {
            throw error("more than " + std::to_string(how.limits.max_bytes) +
                        " bytes read from response files, at response file '" + file + "'");
        }
        how.bytes += read;
        content.append(buffer, read);
        const std::size_t nul = content.find('\0', content.size() - read);
        if (nul != std::string::npos) {
            refuse_content(file, "a NUL byte", line_at(content, nul));
        }
    }
    if (std::ferror(in.get()) != 0) {
        throw reading_error("can not read response file '" + file + "'");
    }
    return content;
}

// check_utf8: refuses the first line of `content` that is not UTF-8; no line break is part of
// a UTF-8 sequence, so that lines are checked on their own.
void check_utf8(const std::string& file, std::string_view content) {
    std::size_t line = 1;
    for (std::size_t begin = 0; begin <= content.size(); ++line) {
        const std::size_t end = std::min(content.find('\n', begin), content.size());
        if (!detail::is_valid_utf8(content.substr(begin, end - begin))) {
            refuse_content(file, "not UTF-8", line);
        }
        begin = end + 1;
    }
}

// response_file_arguments: the arguments that the response file `file` holds.
std::vector<std::string> response_file_arguments(const std::string& file, expansion& how) {
    std::string content = response_file_content(file, how);
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        content.erase(0, 3);
    }
    if (how.utf8) {
        check_utf8(file, content);
    }
#if defined(_WIN32)
    // Paths on Windows hold backslashes, so there a backslash escapes nothing.
    const char* const escapes = "";
#else
    const char* const escapes = "\\";
#endif
    bool over = false;
    std::vector<std::string> arguments;
    try {
        arguments = detail::split_unix_at_most(content, " \t\r\n", "'\"", escapes,
                                               how.limits.max_arguments - how.arguments, over);
    } catch (const error& e) {
        throw error(std::string(e.what()) + " in response file '" + file + "'");
    }
    if (over) {
        throw error("more than " + std::to_string(how.limits.max_arguments) +
                    " arguments from response files, at response file '" + file + "'");
    }
    how.arguments += arguments.size();
    return arguments;
}

// expand_into: appends `args` to `out` with their response files expanded.
void expand_into(std::vector<std::string>& out, std::vector<std::string>& args, expansion& how) {
    for (std::string& arg : args) {
        if (how.terminated || arg.size() < 2 || arg[0] != how.prefix) {
            how.terminated = how.terminated || arg == "--";
            out.push_back(std::move(arg));
            continue;
        }
        std::vector<std::string>& chain = how.chain;
        chain.push_back(arg.substr(1));
        if (std::find(chain.begin(), chain.end() - 1, chain.back()) != chain.end() - 1) {
            throw error("response file includes itself: " + chain_text(chain));
        }
        if (chain.size() > deepest_response_file) {
            throw error("response files nested too deeply: " + chain_text(chain));
        }
        std::vector<std::string> expanded = response_file_arguments(chain.back(), how);
        expand_into(out, expanded, how);
        chain.pop_back();
    }
}

// expanded_arguments: `args` with their response files expanded as `how` says; `from`
// receives, for each argument of the result, the index in `args` of the argument it came from.
std::vector<std::string> expanded_arguments(std::vector<std::string> args, expansion how,
                                            std::vector<std::size_t>& from) {
    std::vector<std::string> out;
    out.reserve(args.size());
    from.clear();
    from.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::vector<std::string> one;
        one.push_back(std::move(args[i]));
        const std::string written = one.front();
        try {
            expand_into(out, one, how);
        } catch (error& e) {
            // An error of a response file is the error of the argument that named it.
            option_origin origin;
            origin.kind = option_origin::command_line;
            origin.position = i + 1;
            origin.token = written;
            e.set_origin(origin);
            throw;
        }
        from.resize(out.size(), i);
    }
    return out;
}

// restore_typed_position: makes `origin`'s position the one the user typed for the expanded
// argument at `position`.
void restore_typed_position(option_origin& origin, const std::vector<std::size_t>& from) {
    if (origin.kind == option_origin::command_line && origin.position >= 1 &&
        origin.position <= from.size()) {
        origin.position = from[origin.position - 1] + 1;
    }
}

// front_end: what a command_line_parser was told, for run_front_end; a null hook is none.
struct front_end {
    const options_description* desc = nullptr;
    const positional_options_description* positional = nullptr;
    int style = 0;
    const cmdline_engine::style_parser* style_parser = nullptr;
    const cmdline_engine::in_place_style_parser* in_place_style_parser = nullptr;
    bool allow_unregistered = false;
    bool stop_at_first_positional = false;
    char response_file_prefix = '\0';
    response_file_limits response_limits;
    // Whether response files must be UTF-8, as the wide parsers read them.
    bool utf8_response_files = false;
    // The environment variable the arguments are the words of, or null.
    std::shared_ptr<const std::string> variable;
};

// from_variable_origin: a command-line origin, or none, as one of the words of the environment
// variable `variable`.
void from_variable_origin(option_origin& origin,
                          const std::shared_ptr<const std::string>& variable) {
    if (variable &&
        (origin.kind == option_origin::command_line || origin.kind == option_origin::none)) {
        origin.kind = option_origin::environment;
        origin.source = variable;
    }
}

// configure: sets up `engine` as `how` says. Without a positional description, nor a way to
// keep positional arguments, a word that nothing takes would be dropped by store without a
// word: `no_positionals` then refuses it as one too many.
void configure(cmdline_engine& engine, const front_end& how,
               cmdline_engine::additional_parser extra_parser,
               const positional_options_description& no_positionals) {
    engine.style(how.style);
    engine.set_options_description(*how.desc);
    if (how.positional != nullptr) {
        engine.set_positional_options(*how.positional);
    } else if (!how.allow_unregistered && !how.stop_at_first_positional) {
        engine.set_positional_options(no_positionals);
    }
    if (how.allow_unregistered) {
        engine.allow_unregistered();
    }
    if (extra_parser) {
        engine.set_additional_parser(std::move(extra_parser));
    }
    if (how.style_parser != nullptr && *how.style_parser) {
        engine.extra_style_parser(*how.style_parser);
    }
    if (how.in_place_style_parser != nullptr && *how.in_place_style_parser) {
        engine.extra_style_parser_in_place(*how.in_place_style_parser);
    }
    if (how.stop_at_first_positional) {
        engine.stop_at_first_positional();
    }
}

// expanded_for: `args` with the response files expanded when `how` asks for them; `typed_from`
// as expanded_arguments gives it, or empty when nothing was expanded. With response files,
// positions count the arguments as typed, not as expanded.
std::vector<std::string> expanded_for(std::vector<std::string> args, const front_end& how,
                                      std::vector<std::size_t>& typed_from) {
    typed_from.clear();
    if (how.response_file_prefix == '\0') {
        return args;
    }
    expansion files;
    files.prefix = how.response_file_prefix;
    files.limits = how.response_limits;
    files.utf8 = how.utf8_response_files;
    return expanded_arguments(std::move(args), std::move(files), typed_from);
}

// run_front_end: the records of `args`, which the engine consumes, as `how` and `extra_parser`
// say to read them.
parsed_options run_front_end(std::vector<std::string> args, const front_end& how,
                             cmdline_engine::additional_parser extra_parser) {
    if (how.desc == nullptr) {
        throw std::logic_error("command_line_parser::run: no options description was given");
    }
    std::vector<std::size_t> typed_from;
    args = expanded_for(std::move(args), how, typed_from);
    cmdline_engine engine(std::move(args));
    const positional_options_description no_positionals;
    configure(engine, how, std::move(extra_parser), no_positionals);
    parsed_options parsed(how.desc);
    parsed.positional = how.positional;
    try {
        parsed.options = engine.run();
    } catch (error& e) {
        option_origin origin = e.origin();
        restore_typed_position(origin, typed_from);
        from_variable_origin(origin, how.variable);
        e.set_origin(origin);
        throw;
    }
    parsed.deprecations = engine.deprecations();
    if (!typed_from.empty() || how.variable) {
        for (option& record : parsed.options) {
            restore_typed_position(record.origin, typed_from);
            from_variable_origin(record.origin, how.variable);
        }
        for (deprecation& used : parsed.deprecations) {
            restore_typed_position(used.origin, typed_from);
        }
    }
    return parsed;
}

// records_as: the records in the parser's character type.
template <class Char>
basic_parsed_options<Char> records_as(parsed_options parsed) {
    if constexpr (std::is_same_v<Char, char>) {
        return parsed;
    } else {
        return basic_parsed_options<Char>(parsed);
    }
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, const char* const argv[]) {
#if defined(_WIN32)
    static_cast<void>(argc);
    static_cast<void>(argv);
    // The program name ends at the first blank outside quotes; it knows no backslash rules.
    const wchar_t* rest = GetCommandLineW();
    for (bool quoted = false; *rest != L'\0' && (quoted || (*rest != L' ' && *rest != L'\t'));
         ++rest) {
        quoted = quoted != (*rest == L'"');
    }
    return split_winmain(to_utf8(rest));
#else
    return detail::argv_list(argc, argv);
#endif
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return utf8_arguments(argc, const_cast<const char* const*>(argv));
}

std::vector<std::string> expand_response_files(std::vector<std::string> args, char prefix) {
    return expand_response_files(std::move(args), prefix, response_file_limits());
}

std::vector<std::string> expand_response_files(std::vector<std::string> args, char prefix,
                                               const response_file_limits& limits) {
    expansion how;
    how.prefix = prefix;
    how.limits = limits;
    std::vector<std::size_t> from;
    return expanded_arguments(std::move(args), std::move(how), from);
}

template <class Char>
basic_command_line_parser<Char>::basic_command_line_parser(int argc, const Char* const argv[])
    : m_args(internal_args(detail::argv_list(argc, argv))) {}

template <class Char>
basic_command_line_parser<Char>::basic_command_line_parser(
    const std::vector<std::basic_string<Char>>& args)
    : m_args(internal_args(args)) {}

template <class Char>
basic_command_line_parser<Char>::basic_command_line_parser(const basic_command_line_parser& other) =
    default;

template <class Char>
basic_command_line_parser<Char>::basic_command_line_parser(
    basic_command_line_parser&& other) noexcept = default;

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::operator=(
    const basic_command_line_parser& other) = default;

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::operator=(
    basic_command_line_parser&& other) noexcept = default;

template <class Char>
basic_command_line_parser<Char>::~basic_command_line_parser() = default;

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::options(
    const options_description& desc) {
    m_desc = &desc;
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::positional(
    const positional_options_description& positional) {
    m_positional = &positional;
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::style(int style) {
    m_style = style;
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::extra_parser(
    cmdline_engine::additional_parser parser) {
    m_extra_parser = std::move(parser);
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::extra_style_parser(
    cmdline_engine::style_parser parser) {
    m_style_parser = std::move(parser);
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::extra_style_parser_in_place(
    cmdline_engine::in_place_style_parser parser) {
    m_in_place_style_parser = std::move(parser);
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::allow_unregistered() {
    m_allow_unregistered = true;
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::stop_at_first_positional() {
    m_stop_at_first_positional = true;
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::response_files(char prefix) {
    return response_files(prefix, response_file_limits());
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::response_files(
    char prefix, const response_file_limits& limits) {
    m_response_file_prefix = prefix;
    m_response_file_limits = limits;
    return *this;
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::from_variable(
    const std::string& variable) {
    m_variable = std::make_shared<const std::string>(variable);
    return *this;
}

template <class Char>
basic_parsed_options<Char> basic_command_line_parser<Char>::run() {
    front_end how;
    how.desc = m_desc;
    how.positional = m_positional;
    how.style = m_style;
    how.style_parser = &m_style_parser;
    how.in_place_style_parser = &m_in_place_style_parser;
    how.allow_unregistered = m_allow_unregistered;
    how.stop_at_first_positional = m_stop_at_first_positional;
    how.response_file_prefix = m_response_file_prefix;
    how.response_limits = m_response_file_limits;
    how.utf8_response_files = std::is_same_v<Char, wchar_t>;
    how.variable = m_variable;
    // A parser may run again, so the engine consumes a copy of the arguments.
    return records_as<Char>(run_front_end(m_args, how, m_extra_parser));
}

template <class Char>
basic_command_line_parser<Char>& basic_command_line_parser<Char>::commands(const command& root) {
    m_root = &root;
    return *this;
}

template <class Char>
basic_parsed_commands<Char> basic_command_line_parser<Char>::run_commands() {
    if (m_root == nullptr) {
        throw std::logic_error("command_line_parser::run_commands: no command tree was given");
    }
    front_end files;
    files.response_file_prefix = m_response_file_prefix;
    files.response_limits = m_response_file_limits;
    files.utf8_response_files = std::is_same_v<Char, wchar_t>;
    std::vector<std::size_t> typed_from;
    detail::command_settings how;
    how.style = m_style;
    how.extra_parser = &m_extra_parser;
    how.style_parser = &m_style_parser;
    how.in_place_style_parser = &m_in_place_style_parser;
    how.allow_unregistered = m_allow_unregistered;
    how.stop_at_first_positional = m_stop_at_first_positional;
    parsed_commands parsed;
    try {
        parsed =
            detail::parse_command_levels(expanded_for(m_args, files, typed_from), *m_root, how);
    } catch (error& e) {
        option_origin origin = e.origin();
        restore_typed_position(origin, typed_from);
        e.set_origin(origin);
        throw;
    }
    for (parsed_options& level : parsed.levels) {
        for (option& record : level.options) {
            restore_typed_position(record.origin, typed_from);
        }
        for (deprecation& used : level.deprecations) {
            restore_typed_position(used.origin, typed_from);
        }
    }
    if constexpr (std::is_same_v<Char, char>) {
        return parsed;
    } else {
        return detail::commands_as_wide(parsed);
    }
}

template class basic_command_line_parser<char>;
template class basic_command_line_parser<wchar_t>;

namespace {

// parse_arguments: what command_line_parser(argc, argv).options(desc).style(style)
// .extra_parser(extra_parser), with .positional(*positional) when it is not null, .run()
// gives, with the arguments handed to the engine rather than copied, as nothing runs them
// again.
template <class Char>
basic_parsed_options<Char> parse_arguments(int argc, const Char* const argv[],
                                           const options_description& desc,
                                           const positional_options_description* positional,
                                           int style,
                                           cmdline_engine::additional_parser extra_parser) {
    front_end how;
    how.desc = &desc;
    how.positional = positional;
    how.style = style;
    return records_as<Char>(
        run_front_end(internal_args(detail::argv_list(argc, argv)), how, std::move(extra_parser)));
}

}  // namespace

parsed_options parse_command_line(int argc, const char* const argv[],
                                  const options_description& desc, int style,
                                  cmdline_engine::additional_parser extra_parser) {
    return parse_arguments(argc, argv, desc, nullptr, style, std::move(extra_parser));
}

wparsed_options parse_command_line(int argc, const wchar_t* const argv[],
                                   const options_description& desc, int style,
                                   cmdline_engine::additional_parser extra_parser) {
    return parse_arguments(argc, argv, desc, nullptr, style, std::move(extra_parser));
}

parsed_options parse_command_line(int argc, char** argv, const options_description& desc, int style,
                                  cmdline_engine::additional_parser extra_parser) {
    return parse_command_line(argc, const_cast<const char* const*>(argv), desc, style,
                              std::move(extra_parser));
}

wparsed_options parse_command_line(int argc, wchar_t** argv, const options_description& desc,
                                   int style, cmdline_engine::additional_parser extra_parser) {
    return parse_command_line(argc, const_cast<const wchar_t* const*>(argv), desc, style,
                              std::move(extra_parser));
}

parsed_options parse_command_line(int argc, const char* const argv[],
                                  const options_description& desc,
                                  const positional_options_description& positional, int style) {
    return parse_arguments(argc, argv, desc, &positional, style, {});
}

wparsed_options parse_command_line(int argc, const wchar_t* const argv[],
                                   const options_description& desc,
                                   const positional_options_description& positional, int style) {
    return parse_arguments(argc, argv, desc, &positional, style, {});
}

parsed_options parse_command_line(int argc, char** argv, const options_description& desc,
                                  const positional_options_description& positional, int style) {
    return parse_arguments(argc, const_cast<const char* const*>(argv), desc, &positional, style,
                           {});
}

wparsed_options parse_command_line(int argc, wchar_t** argv, const options_description& desc,
                                   const positional_options_description& positional, int style) {
    return parse_arguments(argc, const_cast<const wchar_t* const*>(argv), desc, &positional, style,
                           {});
}

template <class Char>
std::vector<std::basic_string<Char>> collect_unrecognized(
    const std::vector<basic_option<Char>>& records, collect_unrecognized_mode mode) {
    std::vector<std::basic_string<Char>> tokens;
    for (const basic_option<Char>& record : records) {
        const bool positional = record.position_key != -1;
        if (record.unregistered || (positional && mode == include_positional)) {
            tokens.insert(tokens.end(), record.original_tokens.begin(),
                          record.original_tokens.end());
        }
    }
    return tokens;
}

template QUILL_ARGOT_API std::vector<std::string> collect_unrecognized(
    const std::vector<option>& records, collect_unrecognized_mode mode);
template QUILL_ARGOT_API std::vector<std::wstring> collect_unrecognized(
    const std::vector<woption>& records, collect_unrecognized_mode mode);

}  // namespace quill::argot
