#include <quill/argot/parsers.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

// The comparison with /bin/sh needs a POSIX shell, which Windows programs do not have.
#if !defined(_WIN32)
#include <sys/wait.h>
#define ARGOT_TEST_HAS_SHELL 1
#endif

namespace po = quill::argot;

namespace {

using args = std::vector<std::string>;

TEST(SplitUnix, QuotingRules) {
    const struct {
        const char* line;
        args expected;
    } cases[] = {
        {"", {}},
        {"  \t\n ", {}},
        {"a b\tc\nd", {"a", "b", "c", "d"}},
        {"'a b' \"c d\"", {"a b", "c d"}},
        {"'' \"\" x", {"", "", "x"}},
        {"a'b'\"c\"d", {"abcd"}},
        {"'it\\'", {"it\\"}},
        {"\"say \\\"hi\\\" \\\\ \\n\"", {"say \"hi\" \\ \\n"}},
        {"a\\ b \\'c \\\\", {"a b", "'c", "\\"}},
        {"'a\"b' \"a'b\"", {"a\"b", "a'b"}},
        {"end\\", {"end\\"}},
        // A backslash before a line break continues the line, outside quotes and in double
        // quotes; in single quotes both stay.
        {"--level=3 \\\n--name=x", {"--level=3", "--name=x"}},
        {"a\\\nb \\\n \\\n", {"ab"}},
        {"\"a\\\nb\" 'c\\\nd'", {"ab", "c\\\nd"}},
        {"\\\\\nx", {"\\", "x"}},
        // No comments, no expansions.
        {"# $HOME ~ *", {"#", "$HOME", "~", "*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(po::split_unix(c.line), c.expected);
    }
    for (const char* line : {"'open", "\"open", "a 'b\" c", "\"\\\""}) {
        SCOPED_TRACE(line);
        EXPECT_THROW_WHAT(po::split_unix(line), po::error, "unterminated quote");
    }
}

TEST(SplitUnix, GivenCharactersOnly) {
    EXPECT_EQ(po::split_unix("a,b;c d", ",;"), (args{"a", "b", "c d"}));
    EXPECT_EQ(po::split_unix("'a b' |c d|", " ", "|"), (args{"'a", "b'", "c d"}));
    EXPECT_EQ(po::split_unix("a\\ b ^ c", " ", "'\"", "^"), (args{"a\\", "b", " c"}));
    EXPECT_EQ(po::split_unix(L"'\u00e9 t\u00e9' x"),
              (std::vector<std::wstring>{L"\u00e9 t\u00e9", L"x"}));
}

#if defined(ARGOT_TEST_HAS_SHELL)
// What /bin/sh makes of `line` as the arguments of a command, or nothing when it refuses it.
bool shell_split(const std::string& line, args& result) {
    // The marker tells a line without arguments from one with an empty argument; a NUL ends
    // each argument, which may hold line breaks.
    const std::string command = "printf '%s\\000' MARK " + line;
    const std::string quoted = "'" + [&] {
        std::string q;
        for (const char c : command) {
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return q;
    }() + "'";
    FILE* pipe = popen(("/bin/sh -c " + quoted + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    std::string output;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    result.clear();
    std::size_t begin = 0;
    for (std::size_t end; (end = output.find('\0', begin)) != std::string::npos; begin = end + 1) {
        result.push_back(output.substr(begin, end - begin));
    }
    if (result.empty() || result.front() != "MARK") {
        return false;
    }
    result.erase(result.begin());
    return true;
}

// Random lines of the characters that matter to quoting, split by split_unix and by /bin/sh
// itself: both agree, and both refuse the same lines. A line break that stands unquoted ends a
// command for the shell, where split_unix, no shell, only splits; such lines (where a line break
// among the separators changes what split_unix gives) are not compared.
TEST(SplitUnix, AgreesWithTheShell) {
    std::mt19937 random(20261221);
    const std::vector<std::string> alphabet = {"a", "b", " ", "'", "\"", "\\", "\t", "\n", "\\\n"};
    int compared = 0;
    int continued = 0;
    for (int round = 0; round < 800; ++round) {
        std::string line;
        for (std::size_t length = 1 + random() % 12; length > 0; --length) {
            line += alphabet[random() % alphabet.size()];
        }
        SCOPED_TRACE("line [" + line + "]");
        args from_shell;
        const bool shell_accepts = shell_split(line, from_shell);
        try {
            const args ours = po::split_unix(line, " \t");
            if (ours != po::split_unix(line, " \t\n")) {
                continue;
            }
            EXPECT_TRUE(shell_accepts);
            if (shell_accepts) {
                EXPECT_EQ(ours, from_shell);
                ++compared;
                continued += line.find("\\\n") != std::string::npos ? 1 : 0;
            }
        } catch (const po::error& e) {
            EXPECT_FALSE(shell_accepts) << e.what();
        }
    }
    EXPECT_GT(compared, 100) << "too few lines that the shell accepts";
    EXPECT_GT(continued, 10) << "too few of them with a backslash before a line break";
}
#endif

// Before a quote, two backslashes make one, and an odd one left over makes the quote literal:
// three and a quote give \". Elsewhere backslashes stay as they are. Unlike split_unix, an
// unterminated quote is accepted and runs to the end.
TEST(SplitWinmain, DocumentedCases) {
    const struct {
        const char* line;
        args expected;
    } cases[] = {
        {"", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b c\" d e", {"a b c", "d", "e"}},
        {"\"ab\\\"c\" \"\\\\\" d", {"ab\"c", "\\", "d"}},
        {"a\\\\\\b d\"e f\"g h", {"a\\\\\\b", "de fg", "h"}},
        {"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
        {"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
        {"\"\" x", {"", "x"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        {"C:\\dir\\file.txt \"C:\\Program Files\\\\\"",
         {"C:\\dir\\file.txt", "C:\\Program Files\\"}},
        {"\"unterminated arg", {"unterminated arg"}},
        {"trailing\\", {"trailing\\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(po::split_winmain(c.line), c.expected);
    }
    EXPECT_EQ(po::split_winmain(L"\"\u00e9 a\" b"), (std::vector<std::wstring>{L"\u00e9 a", L"b"}));
}

}  // namespace
