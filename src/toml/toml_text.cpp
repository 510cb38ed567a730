#include "toml/toml_text.hpp"

#include "text/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot::detail {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_beyond_ascii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool starts_key(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '"' || c == '\'';
}

bool is_value_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '+' || c == '.' || c == ':';
}

bool ends_value(char c) {
    return is_blank(c) || (c >= '\n' && c <= '\r') || c == ']' || c == '}' || c == ',' || c == '#';
}

// is_date_without_time: whether `rest` starts with what toml++ may take for a date and a space
// before a time: up to the end of a value ten characters besides underscores, a dash fifth and
// eighth, and then a space and one digit alone, where it assumes more of the time to come. The
// look stops after eleven characters, which keeps the scan linear.
bool is_date_without_time(std::string_view rest) {
    std::string date;
    std::size_t at = 0;
    for (; at < rest.size() && !ends_value(rest[at]) && date.size() <= 10; ++at) {
        if (rest[at] != '_') {
            date += rest[at];
        }
    }
    const std::string_view after = rest.substr(at);
    return date.size() == 10 && date[4] == '-' && date[7] == '-' && after.size() >= 3 &&
           after[0] == ' ' && after[1] >= '0' && after[1] <= '9' && ends_value(after[2]);
}

// is_date_and_t_without_time: whether `rest` starts with a date and a 'T' before anything but
// a digit, where toml++ assumes the digits of a time.
bool is_date_and_t_without_time(std::string_view rest) {
    constexpr std::string_view shape = "0000-00-00T0";
    if (rest.size() < shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = rest[i] >= '0' && rest[i] <= '9';
        const bool fits = shape[i] == '-'   ? rest[i] == '-'
                          : shape[i] == 'T' ? (rest[i] == 'T' || rest[i] == 't')
                                            : digit;
        if (i + 1 < shape.size() ? !fits : fits) {
            return false;
        }
    }
    return true;
}

// escape_of: the TOML escape of the scalar `value`.
std::string escape_of(char32_t value) {
    char escape[16];
    if (value <= 0xFFFF) {
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(value));
    } else {
        std::snprintf(escape, sizeof escape, "\\U%08X", static_cast<unsigned>(value));
    }
    return escape;
}

// An escape written for a character: toml++ counts the columns after it on its line so many
// columns further than the text has them.
struct written_escape {
    std::size_t line;
    std::size_t column;
    std::size_t extra_columns;
};

// toml_scan: one pass over a text with its line and column (in characters, from 1), which
// follows strings, comments, the brackets of values and table headers as toml++ reads them.
class toml_scan {
public:
    explicit toml_scan(std::string_view text) : m_text(text) {
        if (m_text.substr(0, byte_order_mark.size()) == byte_order_mark) {
            m_at = byte_order_mark.size();
            m_copied = m_at;
        }
    }

    // run: raises toml::parse_error for a text toml++ must not see.
    void run() {
        while (!at_end()) {
            const char c = current();
            if (c == '#') {
                skip_comment();
            } else if (c == '"' || c == '\'') {
                m_line_start = false;
                m_last_mark = c;
                string(c);
            } else if (c == '[' && m_brackets.empty() && m_line_start && !m_in_header) {
                table_header();
            } else if (!m_expect_key && ((c >= '0' && c <= '9') || c == '+' || c == '-') &&
                       (m_at == 0 || !is_value_character(m_text[m_at - 1]))) {
                number_like_value();
            } else {
                punctuation(c);
            }
        }
    }

    bool rewritten() const { return !m_escapes.empty(); }

    // text: the text to hand toml++.
    std::string text() {
        m_written.append(m_text.substr(m_copied));
        m_copied = m_text.size();
        return std::move(m_written);
    }

    // column_in_text: the column in the text of what toml++ finds at `line`, `column`.
    std::size_t column_in_text(std::size_t line, std::size_t column) const {
        for (const written_escape& escape : m_escapes) {
            if (escape.line == line && escape.column < column) {
                return column - escape.extra_columns;
            }
        }
        return column;
    }

private:
    bool at_end() const { return m_at >= m_text.size(); }
    char current() const { return m_text[m_at]; }
    bool next_is(std::string_view what) const { return m_text.substr(m_at, what.size()) == what; }

    void advance() {
        if (current() == '\n') {
            ++m_line;
            m_column = 1;
        } else if (!utf8::is_continuation_octet(static_cast<unsigned char>(current()))) {
            ++m_column;
        }
        ++m_at;
    }

    [[noreturn]] void refuse(const char* what) const {
        throw toml::parse_error(what,
                                toml::source_position{static_cast<toml::source_index>(m_line),
                                                      static_cast<toml::source_index>(m_column)});
    }

    void punctuation(char c) {
        if (is_beyond_ascii(c)) {
            refuse("characters beyond ASCII are allowed only in strings and comments");
        }
        if (c == '}' && (m_last_mark == '[' || m_last_mark == ',')) {
            refuse("expected a value before '}'");
        }
        if (c == '\n') {
            m_line_start = true;
            m_in_header = false;
        } else if (!is_blank(c) && c != '\r') {
            m_line_start = false;
            m_last_mark = c;
        }
        if (!m_in_header) {
            bracket(c);
        }
        advance();
    }

    // bracket: the brackets of values, and whether a key or a value comes next.
    void bracket(char c) {
        if (c == '[' || c == '{') {
            m_brackets.push_back(c);
            m_expect_key = c == '{';
        } else if ((c == ']' || c == '}') && !m_brackets.empty()) {
            m_brackets.pop_back();
            m_expect_key = false;
        } else if (c == ',') {
            m_expect_key = !m_brackets.empty() && m_brackets.back() == '{';
        } else if (c == '=') {
            m_expect_key = false;
        } else if (c == '\n' && m_brackets.empty()) {
            m_expect_key = true;
        }
    }

    // number_like_value: a value that starts with a digit or a sign, which toml++ looks through
    // to its end for what it is, quotes and all, asking of each character whether it ends it.
    void number_like_value() {
        const std::string_view rest = m_text.substr(m_at);
        if (is_date_without_time(rest) || is_date_and_t_without_time(rest)) {
            refuse("expected a time after the date");
        }
        m_line_start = false;
        while (!at_end() && !ends_value(current())) {
            if (is_beyond_ascii(current())) {
                refuse("characters beyond ASCII are allowed only in strings and comments");
            }
            m_last_mark = current();
            advance();
        }
    }

    void skip_comment() {
        while (!at_end() && current() != '\n') {
            advance();
        }
    }

    // table_header: the opening brackets of a header, which toml++ takes to be followed by a
    // key, a closing bracket or the end.
    void table_header() {
        m_line_start = false;
        m_in_header = true;
        advance();
        if (!at_end() && current() == '[') {
            advance();
        }
        while (!at_end() && is_blank(current())) {
            advance();
        }
        if (!at_end() && !starts_key(current()) && current() != ']') {
            refuse("expected a key in the table header");
        }
    }

    void string(char quote) {
        const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
        if (next_is(triple)) {
            for (int i = 0; i < 3; ++i) {
                advance();
            }
            multi_line_string(quote);
            return;
        }
        advance();
        while (!at_end() && current() != quote && current() != '\n') {
            if (quote == '"' && current() == '\\') {
                escape(false);
            } else {
                advance();
            }
        }
        if (!at_end() && current() == quote) {
            advance();
        }
    }

    void multi_line_string(char quote) {
        while (!at_end()) {
            if (current() == quote) {
                std::size_t quotes = 0;
                while (!at_end() && current() == quote && quotes < 5) {
                    advance();
                    ++quotes;
                }
                if (quotes >= 3) {
                    return;
                }
            } else if (quote == '"' && current() == '\\') {
                escape(true);
            } else {
                advance();
            }
        }
    }

    // escape: a backslash in a basic string and what it escapes.
    void escape(bool multi_line) {
        advance();
        if (at_end()) {
            return;
        }
        if (is_beyond_ascii(current())) {
            refuse("unknown escape sequence");
        }
        if (multi_line && (is_blank(current()) || current() == '\r' || current() == '\n')) {
            line_ending_backslash();
            return;
        }
        advance();
    }

    // line_ending_backslash: the blanks and line breaks it trims, and the character after them.
    void line_ending_backslash() {
        while (!at_end() && (is_blank(current()) || current() == '\r')) {
            advance();
        }
        if (!at_end() && is_beyond_ascii(current())) {
            refuse("line-ending backslashes must be the last non-whitespace character on the line");
        }
        while (!at_end() && (is_blank(current()) || current() == '\r' || current() == '\n')) {
            advance();
        }
        if (!at_end() && is_beyond_ascii(current())) {
            write_as_escape();
        }
    }

    // write_as_escape: the character here as its escape, where it is well-formed UTF-8 (toml++
    // refuses the rest before it asks anything of them).
    void write_as_escape() {
        const auto* octets = reinterpret_cast<const unsigned char*>(m_text.data());
        const utf8::decoded_scalar scalar =
            utf8::decode_well_formed(octets + m_at, octets + m_text.size());
        if (scalar.value == utf8::not_a_scalar) {
            return;
        }
        const std::string escape = escape_of(scalar.value);
        m_written.append(m_text.substr(m_copied, m_at - m_copied));
        m_written += escape;
        m_escapes.push_back({m_line, m_column, escape.size() - 1});
        for (std::size_t i = 0; i < scalar.length; ++i) {
            advance();
        }
        m_copied = m_at;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    std::size_t m_column = 1;
    // The open brackets of values, innermost last.
    std::string m_brackets;
    bool m_expect_key = true;
    bool m_line_start = true;
    bool m_in_header = false;
    // The last character outside blanks, line breaks and comments, the quote of a string;
    // toml++ takes a '}' after an opening bracket or a comma for the start of a value.
    char m_last_mark = '\0';
    std::string m_written;
    std::size_t m_copied = 0;
    std::vector<written_escape> m_escapes;
};

}  // namespace

toml::table parse_toml_text(std::string_view text) {
    toml_scan scan(text);
    scan.run();
    if (!scan.rewritten()) {
        return toml::parse(text);
    }
    const std::string written = scan.text();
    try {
        return toml::parse(written);
    } catch (const toml::parse_error& e) {
        toml::source_position at = e.source().begin;
        at.column = static_cast<toml::source_index>(scan.column_in_text(at.line, at.column));
        throw toml::parse_error(std::string(e.description()).c_str(), at);
    }
}

}  // namespace quill::argot::detail
