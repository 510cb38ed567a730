// The octet rules of UTF-8 in its original form of up to six octets (RFC 2279: values 0 to
// 0x7FFFFFFF), shared by the conversion facet and the one-pass whole-string conversions, so
// that both accept and refuse exactly the same sequences.
#ifndef QUILL_ARGOT_SRC_UTF8_HPP
#define QUILL_ARGOT_SRC_UTF8_HPP

#include <cstdint>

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

}  // namespace quill::argot::detail::utf8

#endif
