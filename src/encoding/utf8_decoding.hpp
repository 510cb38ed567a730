// UTF-8 octets to wide characters by the rules of utf8_codecvt_facet, with no state and no
// exception: the codecvt results (ok, partial, error) as the facet's in() reports them where
// a stream takes error for a failure. A reader that must hand out the characters decoded
// before an undecodable octet, and then fail, decodes through this rather than the facet,
// whose in() may throw at the error itself (see utf8_codecvt_facet.hpp).
#ifndef QUILL_ARGOT_ENCODING_UTF8_DECODING_HPP
#define QUILL_ARGOT_ENCODING_UTF8_DECODING_HPP

#include "text/utf8.hpp"

#include <cstdint>
#include <locale>

namespace quill::argot::detail::utf8 {

// decode_sequence: reads the sequence whose lead octet is at `from` (before `from_end`) into
// `value`. ok: `from` is after the sequence. error: `from` is at the octet that cannot lead a
// sequence or cannot continue it. partial: the input ends inside the sequence, and `from` is
// back at its lead octet.
inline std::codecvt_base::result decode_sequence(const char*& from, const char* from_end,
                                                 std::uint32_t& value) {
    const auto lead_octet = static_cast<unsigned char>(*from);
    if (!is_lead_octet(lead_octet)) {
        return std::codecvt_base::error;
    }
    const unsigned cont_octet_count = sequence_length(lead_octet) - 1;
    const char* const lead = from++;
    value = lead_octet - lead_octet_marks[cont_octet_count];
    for (unsigned read = 0; read != cont_octet_count; ++read) {
        if (from == from_end) {
            from = lead;
            return std::codecvt_base::partial;
        }
        const auto octet = static_cast<unsigned char>(*from);
        if (!is_continuation_octet(octet)) {
            return std::codecvt_base::error;
        }
        value = (value << continuation_value_bits) + (octet - continuation_mark);
        ++from;
    }
    return std::codecvt_base::ok;
}

// store_character: writes `value` at `to` (before `to_end`) as one wide character and moves
// `to` past it. In UTF-16 a value above 0xFFFF takes a pair, written only whole (partial when
// one place is left), and a surrogate value or a value above 0x10FFFF has no unit (error);
// nothing is written then.
inline std::codecvt_base::result store_character(std::uint32_t value, wchar_t*& to,
                                                 wchar_t* to_end) {
    if constexpr (utf16_wide) {
        if (is_surrogate(value) || value > largest_utf16_value) {
            return std::codecvt_base::error;
        }
        if (value > 0xFFFF) {
            if (to_end - to < 2) {
                return std::codecvt_base::partial;
            }
            value -= 0x10000;
            *to++ = static_cast<wchar_t>(0xD800 + (value >> 10));
            value = 0xDC00 + (value & 0x3FF);
        }
    } else {
        static_cast<void>(to_end);
    }
    *to++ = static_cast<wchar_t>(value);
    return std::codecvt_base::ok;
}

// decode: decodes [from, from_end) into [to, to_end) and sets from_next and to_next after what
// it converted. error: from_next at the octet that cannot lead or continue a sequence, or in
// UTF-16 at the lead octet of a value that UTF-16 cannot hold. partial: the input ends inside
// a sequence (from_next at its lead octet), or the output is full. ok: all input converted.
inline std::codecvt_base::result decode(const char* from, const char* from_end,
                                        const char*& from_next, wchar_t* to, wchar_t* to_end,
                                        wchar_t*& to_next) {
    std::codecvt_base::result result = std::codecvt_base::ok;
    while (result == std::codecvt_base::ok && from != from_end && to != to_end) {
        const char* const lead = from;
        std::uint32_t value = 0;
        result = decode_sequence(from, from_end, value);
        if (result == std::codecvt_base::ok) {
            result = store_character(value, to, to_end);
            if (result != std::codecvt_base::ok) {
                from = lead;
            }
        }
    }
    from_next = from;
    to_next = to;
    if (result == std::codecvt_base::ok && from != from_end) {
        // The output space ran out.
        return std::codecvt_base::partial;
    }
    return result;
}

}  // namespace quill::argot::detail::utf8

#endif
