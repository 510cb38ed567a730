// A stream buffer that passes text on to another without the blanks at the ends of its lines.
// Private to the library.
#ifndef QUILL_ARGOT_SRC_GENERATE_TRAILING_BLANKS_HPP
#define QUILL_ARGOT_SRC_GENERATE_TRAILING_BLANKS_HPP

#include <algorithm>
#include <cstddef>
#include <ios>
#include <streambuf>
#include <string>

namespace quill::argot::detail {

// trailing_blank_filter: holds back each run of blanks, with the escape sequences of colour
// that follow it, until a character other than a line break follows; before a line break or
// at the end it drops the blanks and passes the escapes on, so that colour ends where it did.
class trailing_blank_filter : public std::streambuf {
public:
    explicit trailing_blank_filter(std::streambuf* target) : m_target(target) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char ch = traits_type::to_char_type(c);
        return put(&ch, 1) ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        return put(text, static_cast<std::size_t>(count)) ? count : 0;
    }

public:
    // finish: passes on what is held at the end of the text but its blanks.
    bool finish() {
        std::string rest;
        rest.swap(m_held);
        rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
        return rest.empty() ||
               m_target->sputn(rest.data(), static_cast<std::streamsize>(rest.size())) ==
                   static_cast<std::streamsize>(rest.size());
    }

private:
    bool put(const char* text, std::size_t count) {
        std::string out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text[i];
            std::string& to = m_held.empty() && c != ' ' ? out : m_held;
            if (m_in_escape && c != '\n') {
                to += c;
                // An escape ends at its final byte; "[" is the one that begins its parameters.
                m_in_escape = c < '@' || c > '~' || c == '[';
            } else if (c == '\x1b') {
                to += c;
                m_in_escape = true;
            } else if (c == ' ') {
                m_held += c;
            } else {
                m_in_escape = false;
                if (c == '\n') {
                    m_held.erase(std::remove(m_held.begin(), m_held.end(), ' '), m_held.end());
                }
                out += m_held;
                m_held.clear();
                out += c;
            }
        }
        return out.empty() ||
               m_target->sputn(out.data(), static_cast<std::streamsize>(out.size())) ==
                   static_cast<std::streamsize>(out.size());
    }

    std::streambuf* m_target;
    std::string m_held;
    bool m_in_escape = false;
};

}  // namespace quill::argot::detail

#endif
