// Measuring and cutting text in terminal columns rather than bytes, so that the help text keeps
// its columns aligned and never splits a UTF-8 sequence. Private to the library.
//
// Text that is not valid UTF-8 is measured and cut byte by byte, as if every byte took one
// column: the library cannot tell which 8-bit encoding such text is in. Validating is a pass
// over the whole text, so a caller that cuts one text many times validates it once with
// is_valid_utf8 and hands the answer to the overloads that take `utf8`; a text cut from a valid
// one at character boundaries is valid too. Widths are per code point, not per grapheme
// cluster: a sequence joined by U+200D or a pair of regional indicators measures as the sum of
// its code points.
#ifndef QUILL_ARGOT_SRC_DISPLAY_WIDTH_HPP
#define QUILL_ARGOT_SRC_DISPLAY_WIDTH_HPP

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quill::argot::detail {

// is_valid_utf8: whether `text` is UTF-8 as RFC 3629 defines it: shortest forms only, no
// surrogates, nothing above U+10FFFF, no sequence cut off at the end.
bool is_valid_utf8(std::string_view text);

// is_ascii: whether every byte of `text` is below 0x80, where columns and bytes agree.
bool is_ascii(std::string_view text);

// codepoint_columns: 0 for combining marks (Mn, Me; spacing marks Mc take 1), format characters
// (Cf, except the soft hyphen and the prepended concatenation marks such as U+0600, which are
// drawn), the line and paragraph separators and the conjoining Hangul vowels and final
// consonants; 2 for East Asian Wide and Fullwidth characters, most emoji among them; 1 for
// everything else, control characters included.
unsigned codepoint_columns(char32_t c);

// text_columns: the sum of codepoint_columns over `text` when it is valid UTF-8, otherwise its
// size. With `utf8` false the size; with `utf8` true the sum, where a byte that does not decode
// (if `utf8` was wrong) counts one column.
std::size_t text_columns(std::string_view text);
std::size_t utf8_text_columns(std::string_view text);
// Inline, so that text measured by its size (ASCII, or not UTF-8) costs no call.
inline std::size_t text_columns(std::string_view text, bool utf8) {
    return utf8 ? utf8_text_columns(text) : text.size();
}

// prefix_fitting: the byte length of the longest prefix of `text` that ends at a character
// boundary and takes at most `columns` columns, together with the zero-column characters that
// follow it, so a combining mark stays with its base. When `text` is not empty and `columns` is
// at least 1, the prefix holds at least one character of one column or more (with the
// zero-column characters around it) even if that character is wider than `columns`, so that
// cutting a text into lines always moves on. 0 for `columns` 0. Text that is not valid UTF-8
// (`utf8` false) is cut after min(columns, text.size()) bytes. The cost is proportional to the
// length of the prefix, not of `text`.
std::size_t prefix_fitting(std::string_view text, std::size_t columns);
std::size_t utf8_prefix_fitting(std::string_view text, std::size_t columns);
inline std::size_t prefix_fitting(std::string_view text, std::size_t columns, bool utf8) {
    return utf8 ? utf8_prefix_fitting(text, columns) : std::min(columns, text.size());
}

}  // namespace quill::argot::detail

#endif
