// A stream buffer that passes text on to another without the blanks at the ends of its lines.
// Private to the library.
#ifndef QUILL_ARGOT_SRC_GENERATE_TRAILING_BLANKS_HPP
#define QUILL_ARGOT_SRC_GENERATE_TRAILING_BLANKS_HPP

#include <cstddef>
#include <ios>
#include <streambuf>
#include <string>

namespace quill::argot::detail {

// trailing_blank_filter: holds back each run of blanks until a character other than a line
// break follows it, and drops it before a line break or at the end. Blanks are counted, not
// stored, so that a long run costs nothing but its count.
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

private:
    bool put(const char* text, std::size_t count) {
        std::size_t begin = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (text[i] == ' ') {
                if (!send(text + begin, i - begin)) {
                    return false;
                }
                ++m_blanks;
                begin = i + 1;
            } else if (text[i] == '\n') {
                m_blanks = 0;
            } else if (m_blanks != 0) {
                if (!send(text + begin, i - begin) || !send_blanks()) {
                    return false;
                }
                begin = i;
            }
        }
        return send(text + begin, count - begin);
    }

    bool send(const char* text, std::size_t count) {
        return count == 0 || m_target->sputn(text, static_cast<std::streamsize>(count)) ==
                                 static_cast<std::streamsize>(count);
    }

    bool send_blanks() {
        const std::string blanks(m_blanks, ' ');
        m_blanks = 0;
        return send(blanks.data(), blanks.size());
    }

    std::streambuf* m_target;
    std::size_t m_blanks = 0;
};

}  // namespace quill::argot::detail

#endif
