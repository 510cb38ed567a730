/*
 * Splits a line of text into arguments by two sets of rules: shell-like ones, whose separators,
 * quotes and escapes the caller chooses, and Windows ones, with fixed blanks, double quotes and
 * counted backslashes. Both walk the line once and gather characters into a current argument, with
 * a flag beside it that tells an empty argument from none. Narrow and wide strings share the same
 * templates, and the bounded form gives the shell-like splitter a limit.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/parsers.hpp>

#include "parse/split.hpp"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace quill::argot {

namespace {

// unix_splitter: the state of one split_unix run, one character at a time.
template <class Char>
class unix_splitter {
public:
    using string = std::basic_string<Char>;

    // The three sets are held by reference and must outlive the splitter. The default limit is the
    // largest std::size_t, which no count exceeds, so over() then stays false.
    unix_splitter(const string& separators, const string& quotes, const string& escapes,
                  std::size_t most = std::numeric_limits<std::size_t>::max())
        : m_separators(separators), m_quotes(quotes), m_escapes(escapes), m_most(most) {}

    // Moves the collected arguments out at the end, so a splitter serves for one line.
    std::vector<string> split(const string& line) {
        for (std::size_t i = 0; i < line.size() && !over(); ++i) {
            const Char c = line[i];
            if (m_quote != Char()) {
                // in_quotes returns the last position it consumed, and the loop's own increment
                // steps past it.
                i = in_quotes(line, i);
            } else if (is_in(m_escapes, c) && i + 1 < line.size() && line[i + 1] == Char('\n')) {
                // A line continued on the next one, as in a shell.
                ++i;
            } else if (is_in(m_escapes, c)) {
                // A trailing escape character has nothing to keep and stays itself.
                m_current += i + 1 < line.size() ? line[++i] : c;
                m_in_argument = true;
            } else if (is_in(m_quotes, c)) {
                // A quote may open in the middle of an argument: a"b c"d gives the single argument
                // ab cd.
                m_quote = c;
                m_in_argument = true;
            } else if (is_in(m_separators, c)) {
                // Does nothing when no argument has begun, so a run of separators yields no empty
                // arguments.
                end_argument();
            } else {
                m_current += c;
                m_in_argument = true;
            }
        }
        if (m_quote != Char() && !over()) {
            throw error("unterminated quote");
        }
        // The last argument has no separator after it. It can itself be the one that passes the
        // limit.
        end_argument();
        return std::move(m_arguments);
    }

    // over: whether the line has given more arguments than it may.
    bool over() const { return m_arguments.size() > m_most; }

private:
    static bool is_in(const string& set, Char c) { return set.find(c) != string::npos; }

    // in_quotes: takes the character at `i` inside quotes; returns the position it ends at.
    std::size_t in_quotes(const string& line, std::size_t i) {
        const Char c = line[i];
        // Between single quotes an escape character is ordinary text. Within other quotes it acts
        // only before a line feed, the open quote or an escape character; otherwise it is kept, so
        // "a\b" gives a\b.
        const bool escaping = m_quote != Char('\'') && is_in(m_escapes, c) && i + 1 < line.size();
        if (c == m_quote) {
            m_quote = Char();
        } else if (escaping && line[i + 1] == Char('\n')) {
            ++i;
        } else if (escaping && (line[i + 1] == m_quote || is_in(m_escapes, line[i + 1]))) {
            m_current += line[++i];
        } else {
            m_current += c;
        }
        return i;
    }

    void end_argument() {
        if (m_in_argument) {
            m_arguments.push_back(std::move(m_current));
            m_current.clear();
            m_in_argument = false;
        }
    }

    const string& m_separators;
    const string& m_quotes;
    const string& m_escapes;
    const std::size_t m_most;
    std::vector<string> m_arguments;
    string m_current;
    // Whether an argument has begun, so that an empty quoted string is one.
    bool m_in_argument = false;
    // The quote character that is open, or none.
    Char m_quote = Char();
};

// Blanks separate arguments only outside quotes, and a pair of quotes alone gives an empty
// argument.
template <class Char>
std::vector<std::basic_string<Char>> split_windows(const std::basic_string<Char>& line) {
    std::vector<std::basic_string<Char>> arguments;
    std::basic_string<Char> current;
    bool in_argument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size();) {
        const Char c = line[i];
        if (c == Char('\\')) {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == Char('\\')) {
                ++backslashes;
                ++i;
            }
            const bool before_quote = i < line.size() && line[i] == Char('"');
            // Backslashes are halved only before a quote: two leave one and the quote still
            // delimits, three leave one and a literal quote. Elsewhere they are all kept, as in
            // C:\dir.
            current.append(before_quote ? backslashes / 2 : backslashes, Char('\\'));
            if (before_quote && backslashes % 2 == 1) {
                current += Char('"');
                ++i;
            }
            in_argument = true;
        } else if (c == Char('"')) {
            // A doubled quote inside quotes is one literal quote and leaves them open: "a""b"
            // gives a"b.
            if (quoted && i + 1 < line.size() && line[i + 1] == Char('"')) {
                current += Char('"');
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            in_argument = true;
        } else if (!quoted && (c == Char(' ') || c == Char('\t'))) {
            if (in_argument) {
                arguments.push_back(std::move(current));
                current.clear();
                in_argument = false;
            }
            ++i;
        } else {
            current += c;
            in_argument = true;
            ++i;
        }
    }
    // A quote still open here is no error; its text ends the last argument.
    if (in_argument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

}  // namespace

namespace detail {

std::vector<std::string> split_unix_at_most(const std::string& line, const std::string& separators,
                                            const std::string& quotes, const std::string& escapes,
                                            std::size_t most, bool& over) {
    unix_splitter<char> splitter(separators, quotes, escapes, most);
    std::vector<std::string> arguments = splitter.split(line);
    over = arguments.size() > most;
    return arguments;
}

}  // namespace detail

std::vector<std::string> split_unix(const std::string& line, const std::string& separators,
                                    const std::string& quotes, const std::string& escapes) {
    return unix_splitter<char>(separators, quotes, escapes).split(line);
}

std::vector<std::wstring> split_unix(const std::wstring& line, const std::wstring& separators,
                                     const std::wstring& quotes, const std::wstring& escapes) {
    return unix_splitter<wchar_t>(separators, quotes, escapes).split(line);
}

std::vector<std::string> split_winmain(const std::string& line) {
    return split_windows(line);
}

std::vector<std::wstring> split_winmain(const std::wstring& line) {
    return split_windows(line);
}

}  // namespace quill::argot
