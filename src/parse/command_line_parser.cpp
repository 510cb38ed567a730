#include <quill/argot/convert.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/parsers.hpp>

#include "encoding/unicode_text.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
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

template <class Char>
std::vector<std::basic_string<Char>> argv_list(int argc, const Char* const argv[]) {
    std::vector<std::basic_string<Char>> args;
    if (argv != nullptr && argc > 1) {
        args.reserve(static_cast<std::size_t>(argc - 1));
        for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
            args.emplace_back(argv[i]);
        }
    }
    return args;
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

// response_file_arguments: the arguments that the response file `file` holds.
// Read through C stdio rather than a file stream: libc++'s file buffer takes a read error (such
// as reading a directory) for the end of the file, where stdio keeps its error indicator.
std::vector<std::string> response_file_arguments(const std::string& file) {
    struct closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    const std::unique_ptr<std::FILE, closer> in(std::fopen(file.c_str(), "rb"));
    std::string content;
    if (in) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
            content.append(buffer, read);
        }
    }
    if (!in || std::ferror(in.get()) != 0) {
        throw reading_error("can not read response file '" + file + "'");
    }
    try {
#if defined(_WIN32)
        // Paths on Windows hold backslashes, so there a backslash escapes nothing.
        return split_unix(content, " \t\r\n", "'\"", "");
#else
        return split_unix(content, " \t\r\n");
#endif
    } catch (const error& e) {
        throw error(std::string(e.what()) + " in response file '" + file + "'");
    }
}

// expand_into: appends `args` to `out` with their response files expanded; `chain` holds the
// files being expanded, outermost first, and `terminated` whether "--" has been seen.
void expand_into(std::vector<std::string>& out, std::vector<std::string>& args, char prefix,
                 std::vector<std::string>& chain, bool& terminated) {
    for (std::string& arg : args) {
        if (terminated || arg.size() < 2 || arg[0] != prefix) {
            terminated = terminated || arg == "--";
            out.push_back(std::move(arg));
            continue;
        }
        chain.push_back(arg.substr(1));
        if (std::find(chain.begin(), chain.end() - 1, chain.back()) != chain.end() - 1) {
            throw error("response file includes itself: " + chain_text(chain));
        }
        if (chain.size() > deepest_response_file) {
            throw error("response files nested too deeply: " + chain_text(chain));
        }
        std::vector<std::string> expanded = response_file_arguments(chain.back());
        expand_into(out, expanded, prefix, chain, terminated);
        chain.pop_back();
    }
}

// expanded_arguments: `args` with their response files expanded; `from` receives, for each
// argument of the result, the index in `args` of the argument it came from.
std::vector<std::string> expanded_arguments(std::vector<std::string> args, char prefix,
                                            std::vector<std::size_t>& from) {
    std::vector<std::string> out;
    out.reserve(args.size());
    from.clear();
    from.reserve(args.size());
    std::vector<std::string> chain;
    bool terminated = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::vector<std::string> one;
        one.push_back(std::move(args[i]));
        const std::string written = one.front();
        try {
            expand_into(out, one, prefix, chain, terminated);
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
    bool allow_unregistered = false;
    bool stop_at_first_positional = false;
    char response_file_prefix = '\0';
};

// run_front_end: the records of `args`, which the engine consumes, as `how` and `extra_parser`
// say to read them.
parsed_options run_front_end(std::vector<std::string> args, const front_end& how,
                             cmdline_engine::additional_parser extra_parser) {
    if (how.desc == nullptr) {
        throw std::logic_error("command_line_parser::run: no options description was given");
    }
    // With response files, positions count the arguments as typed, not as expanded.
    std::vector<std::size_t> typed_from;
    if (how.response_file_prefix != '\0') {
        args = expanded_arguments(std::move(args), how.response_file_prefix, typed_from);
    }
    cmdline_engine engine(std::move(args));
    engine.style(how.style);
    engine.set_options_description(*how.desc);
    if (how.positional != nullptr) {
        engine.set_positional_options(*how.positional);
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
    if (how.stop_at_first_positional) {
        engine.stop_at_first_positional();
    }
    parsed_options parsed(how.desc);
    try {
        parsed.options = engine.run();
    } catch (error& e) {
        option_origin origin = e.origin();
        restore_typed_position(origin, typed_from);
        e.set_origin(origin);
        throw;
    }
    if (!typed_from.empty()) {
        for (option& record : parsed.options) {
            restore_typed_position(record.origin, typed_from);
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
    return argv_list(argc, argv);
#endif
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return utf8_arguments(argc, const_cast<const char* const*>(argv));
}

std::vector<std::string> expand_response_files(std::vector<std::string> args, char prefix) {
    std::vector<std::size_t> from;
    return expanded_arguments(std::move(args), prefix, from);
}

template <class Char>
basic_command_line_parser<Char>::basic_command_line_parser(int argc, const Char* const argv[])
    : m_args(internal_args(argv_list(argc, argv))) {}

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
    m_response_file_prefix = prefix;
    return *this;
}

template <class Char>
basic_parsed_options<Char> basic_command_line_parser<Char>::run() {
    front_end how;
    how.desc = m_desc;
    how.positional = m_positional;
    how.style = m_style;
    how.style_parser = &m_style_parser;
    how.allow_unregistered = m_allow_unregistered;
    how.stop_at_first_positional = m_stop_at_first_positional;
    how.response_file_prefix = m_response_file_prefix;
    // A parser may run again, so the engine consumes a copy of the arguments.
    return records_as<Char>(run_front_end(m_args, how, m_extra_parser));
}

template class basic_command_line_parser<char>;
template class basic_command_line_parser<wchar_t>;

namespace {

// parse_arguments: what command_line_parser(argc, argv).options(desc).style(style)
// .extra_parser(extra_parser).run() gives, with the arguments handed to the engine rather
// than copied, as nothing runs them again.
template <class Char>
basic_parsed_options<Char> parse_arguments(int argc, const Char* const argv[],
                                           const options_description& desc, int style,
                                           cmdline_engine::additional_parser extra_parser) {
    front_end how;
    how.desc = &desc;
    how.style = style;
    return records_as<Char>(
        run_front_end(internal_args(argv_list(argc, argv)), how, std::move(extra_parser)));
}

}  // namespace

parsed_options parse_command_line(int argc, const char* const argv[],
                                  const options_description& desc, int style,
                                  cmdline_engine::additional_parser extra_parser) {
    return parse_arguments(argc, argv, desc, style, std::move(extra_parser));
}

wparsed_options parse_command_line(int argc, const wchar_t* const argv[],
                                   const options_description& desc, int style,
                                   cmdline_engine::additional_parser extra_parser) {
    return parse_arguments(argc, argv, desc, style, std::move(extra_parser));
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
