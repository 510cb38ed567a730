// Fuzz target: splitting command strings (split_unix, split_winmain) and expanding response
// files.
//
// Input: the first byte chooses what to run; the rest is the command string, or the content of
// a response file.
//
// Properties: split_unix either splits the line or raises exactly error("unterminated quote");
// the arguments it gives, quoted again by the shell's rules and joined, split back into the
// same arguments, in single quotes, and in double quotes with a backslash-newline between any
// two characters of the line, which split_unix removes as a shell does. split_winmain never raises,
// and its arguments, quoted again by the Windows rules, split back the same way. A response file
// expands into exactly what split_unix makes of its content (line ends counting as blanks), unless
// the content names response files of its own or cannot be split, when the expansion raises an
// argot::error.
#include "fuzz_support.hpp"

#include <quill/argot.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace po = quill::argot;
using argot_fuzz::require;

namespace {

using args = std::vector<std::string>;

std::string unix_quoted(const args& arguments) {
    std::string line;
    for (const std::string& arg : arguments) {
        line += line.empty() ? "'" : " '";
        for (const char c : arg) {
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        line += "'";
    }
    return line;
}

// continued_quoted: the arguments in double quotes, with a backslash-newline between any two
// characters (an escape and what it escapes count as one).
std::string continued_quoted(const args& arguments) {
    std::vector<std::string> units;
    for (const std::string& arg : arguments) {
        if (!units.empty()) {
            units.emplace_back(" ");
        }
        units.emplace_back("\"");
        for (const char c : arg) {
            units.push_back(c == '"' || c == '\\' ? std::string{'\\', c} : std::string(1, c));
        }
        units.emplace_back("\"");
    }
    std::string line;
    for (const std::string& unit : units) {
        line += line.empty() ? unit : "\\\n" + unit;
    }
    return line;
}

std::string windows_quoted(const args& arguments) {
    std::string line;
    for (const std::string& arg : arguments) {
        line += line.empty() ? "\"" : " \"";
        std::size_t backslashes = 0;
        for (const char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, '\\');
        line += "\"";
    }
    return line;
}

void check_unix(const std::string& line) {
    args arguments;
    std::string failure;
    const auto how = argot_fuzz::documented([&] {
        try {
            arguments = po::split_unix(line);
        } catch (const po::error& e) {
            failure = e.what();
            throw;
        }
    });
    require(how != argot_fuzz::outcome::conversion_failed, "split_unix converted characters");
    if (how == argot_fuzz::outcome::argot_error) {
        require(failure == "unterminated quote", "split_unix raised '" + failure + "'");
        return;
    }
    require(po::split_unix(unix_quoted(arguments)) == arguments,
            "split_unix of the quoted arguments differs");
    require(po::split_unix(continued_quoted(arguments)) == arguments,
            "split_unix of the arguments quoted over continued lines differs");
}

void check_windows(const std::string& line) {
    const args arguments = po::split_winmain(line);
    require(po::split_winmain(windows_quoted(arguments)) == arguments,
            "split_winmain of the quoted arguments differs");
}

void check_response_file(const std::string& content) {
    static const std::string path =
        "/tmp/argot_fuzz_response_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = content.compare(0, 3, bom) == 0 ? content.substr(3) : content;
    args expected;
    bool splits = true;
    try {
        expected = po::split_unix(text, " \t\r\n");
    } catch (const po::error&) {
        splits = false;
    }
    bool nested = false;
    bool terminated = false;
    for (const std::string& arg : expected) {
        nested = nested || (!terminated && arg.size() > 1 && arg[0] == '@');
        terminated = terminated || arg == "--";
    }
    args expanded;
    bool unreadable = false;
    const auto how = argot_fuzz::documented([&] {
        try {
            expanded = po::expand_response_files({"@" + path});
        } catch (const po::reading_error&) {
            unreadable = true;
            throw;
        }
    });
    if (content.find('\0') != std::string::npos) {
        require(unreadable, "a response file with a NUL byte was read");
        return;
    }
    if (!splits || nested) {
        require(how != argot_fuzz::outcome::conversion_failed, "expansion converted characters");
        return;
    }
    require(how == argot_fuzz::outcome::completed, "a plain response file was refused");
    require(expanded == expected, "the expansion differs from the split content");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    argot_fuzz::byte_reader input(data, size);
    const std::uint8_t mode = input.next();
    const std::string text = input.rest();
    switch (mode % 3) {
        case 0:
            check_unix(text);
            break;
        case 1:
            check_windows(text);
            break;
        default:
            check_response_file(text);
            break;
    }
    return 0;
}
