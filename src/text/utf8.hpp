// The octet rules of UTF-8, written once for every reader of it. Two forms: the original one of
// up to six octets (RFC 2279: values 0 to 0x7FFFFFFF), shared by the conversion facet and the
// one-pass whole-string conversions, so that both accept and refuse exactly the same
// sequences; and well-formed UTF-8 (RFC 3629: shortest forms of scalar values only), which the
// display width, the escapes of messages and the manual page decode.
#ifndef QUILL_ARGOT_SRC_TEXT_UTF8_HPP
#define QUILL_ARGOT_SRC_TEXT_UTF8_HPP

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quill::argot::detail::utf8 {

// The bits a lead octet carries above its value bits, by number of continuation octets.
inline constexpr unsigned char lead_octet_marks[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

inline constexpr unsigned char continuation_mark = 0x80;
inline constexpr unsigned continuation_value_bits = 6;

// is_continuation_octet: 80..BF.
constexpr bool is_continuation_octet(unsigned char octet) {
    return (octet & 0xC0) == continuation_mark;
}

// is_lead_octet: an octet that may start a sequence: neither a continuation octet nor FE, FF.
constexpr bool is_lead_octet(unsigned char octet) {
    return !is_continuation_octet(octet) && octet < 0xFE;
}

// sequence_length: the total length of the sequence that `lead_octet` starts (1 to 6); 6 for
// an octet that cannot lead one.
constexpr unsigned sequence_length(unsigned char lead_octet) {
    if (lead_octet <= 0x7F) {
        return 1;
    }
    if (lead_octet >= 0xC0 && lead_octet <= 0xDF) {
        return 2;
    }
    if (lead_octet >= 0xE0 && lead_octet <= 0xEF) {
        return 3;
    }
    if (lead_octet >= 0xF0 && lead_octet <= 0xF7) {
        return 4;
    }
    if (lead_octet >= 0xF8 && lead_octet <= 0xFB) {
        return 5;
    }
    return 6;
}

// continuation_octets_to_encode: the continuation octets that the encoding of `value` takes.
constexpr unsigned continuation_octets_to_encode(std::uint32_t value) {
    return (value >= 0x80) + (value >= 0x800) + (value >= 0x10000) + (value >= 0x200000) +
           (value >= 0x4000000);
}

// Where wchar_t has 16 bits (Windows), a wide string is UTF-16: a value above 0xFFFF takes a
// pair of surrogates, a high one (D800..DBFF) and then a low one (DC00..DFFF); a surrogate
// alone, or a value above 0x10FFFF, is no character. Elsewhere a wchar_t holds a whole value.
inline constexpr bool utf16_wide = sizeof(wchar_t) == 2;

constexpr bool is_high_surrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool is_low_surrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr bool is_surrogate(std::uint32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

// The value that the surrogate pair `high`, `low` stands for.
constexpr std::uint32_t surrogate_pair_value(std::uint32_t high, std::uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

inline constexpr std::uint32_t largest_utf16_value = 0x10FFFF;

// The bits of a wide character as an unsigned value; a 32-bit wchar_t is signed and negative
// when its top bit is set.
constexpr std::uint32_t wide_bits(wchar_t c) {
    return static_cast<std::make_unsigned_t<wchar_t>>(c);
}

// ---- well-formed UTF-8 ------------------------------------------------------------------

inline constexpr char32_t not_a_scalar = 0xFFFFFFFF;

struct decoded_scalar {
    char32_t value;      // `not_a_scalar` when the octets are not a well-formed sequence
    std::size_t length;  // 1 for an ill-formed sequence, so that the caller moves on by one octet
};

// decode_well_formed: the sequence that starts at `p`, with `p` before `end`. The ranges of the
// second octet after E0, ED, F0 and F4 are what rules out overlong forms, surrogates and values
// above U+10FFFF.
constexpr decoded_scalar decode_well_formed(const unsigned char* p, const unsigned char* end) {
    const unsigned lead = p[0];
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return {not_a_scalar, 1};
    }
    if (static_cast<std::size_t>(end - p) < length) {
        return {not_a_scalar, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned octet = p[i];
        if (octet < low || octet > high) {
            return {not_a_scalar, 1};
        }
        low = 0x80;
        high = 0xBF;
        value = (value << 6) | (octet & 0x3F);
    }
    return {value, length};
}

}  // namespace quill::argot::detail::utf8

#endif
