// Escapes that several texts share: a byte as \xNN where a reader must see it rather than have
// the terminal act on it. Private to the library.
#ifndef QUILL_ARGOT_SRC_TEXT_ESCAPE_HPP
#define QUILL_ARGOT_SRC_TEXT_ESCAPE_HPP

#include <string>

namespace quill::argot::detail {

inline constexpr char upper_hex_digits[] = "0123456789ABCDEF";

// append_hex_escape: `octet` as \x and two upper-case hexadecimal digits.
inline void append_hex_escape(std::string& out, unsigned char octet) {
    out += "\\x";
    out += upper_hex_digits[octet >> 4];
    out += upper_hex_digits[octet & 0xF];
}

// is_control_octet: the C0 controls and DEL.
constexpr bool is_control_octet(unsigned char octet) {
    return octet < 0x20 || octet == 0x7F;
}

}  // namespace quill::argot::detail

#endif
