#include <quill/argot/convert.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>

#include "encoding/unicode_text.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <type_traits>

namespace quill {

namespace detail {

// convert: runs the facet operation `step` (in or out) over `s` in chunks of 32 target
// characters, appending each chunk to the result. The state lasts across the chunks. A chunk
// that fails, or that produces nothing (such as a sequence cut off at the end of `s`), raises
// argot::conversion_error, and so does a source that ends inside a sequence or a pair that the
// facet holds in the state.
template <class ToChar, class FromChar, class Step>
std::basic_string<ToChar> convert(const std::basic_string<FromChar>& s, Step step,
                                  std::size_t max_input_per_call) {
    constexpr std::size_t chunk_size = 32;
    std::basic_string<ToChar> result;
    std::mbstate_t state{};
    const FromChar* from = s.data();
    const FromChar* const from_end = from + s.size();
    // The end of the facet call that may take `from` on: just after the next NUL character of
    // a wide source (see below), found again only once the conversion has passed it, so that
    // the search costs one walk of the source in all.
    const FromChar* call_end = from;
    while (from != from_end) {
        // glibc's wcsnrtombs, behind the standard facet's out(), reads the octet before its
        // output when it writes nothing (as for the tag characters U+E0000..U+E007F, which it
        // drops for charsets without them) and aborts the process when that octet is NUL. So
        // the output starts after a guard octet that is not NUL, and one call takes no input
        // after a NUL character, behind whose octet the facet would write again.
        ToChar storage[chunk_size + 1];
        storage[0] = ToChar('?');
        ToChar* const buffer = storage + 1;
        if (call_end <= from) {
            call_end = from_end;
            if constexpr (std::is_same_v<FromChar, wchar_t>) {
                const wchar_t* const nul =
                    std::wmemchr(from, L'\0', static_cast<std::size_t>(from_end - from));
                if (nul != nullptr) {
                    call_end = nul + 1;
                }
            }
        }
        // Each call is offered only as much input as can fill one chunk: the standard facets
        // walk the whole input range they are given on every call, which over a long source
        // would make the conversion quadratic.
        const FromChar* const chunk_end =
            static_cast<std::size_t>(call_end - from) > max_input_per_call
                ? from + max_input_per_call
                : call_end;
        ToChar* to_next = buffer;
        const std::codecvt_base::result r =
            step(state, from, chunk_end, from, buffer, buffer + chunk_size, to_next);
        if (r == std::codecvt_base::error || to_next == buffer) {
            throw argot::conversion_error();
        }
        result.append(buffer, to_next);
    }
    // A facet may take the start of a cut sequence, or the first half of a surrogate pair, into
    // the state and report it as consumed; a source must not end inside either.
    if (!std::mbsinit(&state)) {
        throw argot::conversion_error();
    }
    return result;
}

}  // namespace detail

namespace {

using wide_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

// The whole-string UTF-8 conversions below accept and refuse exactly what the chunked loop over
// argot::detail::utf8_codecvt_facet does: sequences of up to six octets, overlong forms and
// surrogates accepted, lead octets 80..BF, FE and FF refused, continuation octets other than
// 80..BF refused, a sequence cut off at the end refused, negative wide values refused. That facet
// keeps nothing in the state but the mark of a failure, after which the loop has stopped, so one
// pass over the whole string gives the same result and the same failures without a virtual call
// and a copy per 32 characters.

[[noreturn]] void conversion_failed() {
    throw argot::conversion_error();
}

using argot::detail::utf8::is_continuation_octet;
using argot::detail::utf8::lead_octet_marks;

// The value bits of the continuation octet at `octet`; fails for any other octet.
std::uint32_t continuation_value(const unsigned char* octet) {
    if (!is_continuation_octet(*octet)) {
        conversion_failed();
    }
    return *octet & 0x3Fu;
}

// The characters a valid decoding of `s` gives: one per octet outside 80..BF, counted eight
// octets at a time (an octet 10xxxxxx has its top bit set and the next one clear).
std::size_t lead_octet_count(const std::string& s) {
    const auto* octet = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = octet + s.size();
    std::size_t count = s.size();
    for (; end - octet >= 8; octet += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, octet, 8);
        const std::uint64_t continuations = eight & ~(eight << 1) & 0x8080808080808080ULL;
        count -= ((continuations >> 7) * 0x0101010101010101ULL) >> 56;
    }
    for (; octet != end; ++octet) {
        count -= is_continuation_octet(*octet);
    }
    return count;
}

// Where a decoding stands: the octets still to read and the place of the next character.
struct decoding {
    const unsigned char* from;
    const unsigned char* const from_end;
    wchar_t* to;
};

// Text comes in words of one script, so each step takes a run of sequences of one length,
// where its branches are predictable; each returns with the next lead octet unread.

void decode_ascii_run(decoding& d) {
    std::uint32_t lead = *d.from;
    do {
        *d.to++ = static_cast<wchar_t>(lead);
    } while (++d.from != d.from_end && (lead = *d.from) < 0x80);
}

// decode_run: a run of sequences of `Continuations` continuation octets (one to three), the
// first of which `d.from` starts.
template <unsigned Continuations>
void decode_run(decoding& d) {
    constexpr std::ptrdiff_t length = Continuations + 1;
    constexpr std::uint32_t lead_mask = (0xFFu << (6 - Continuations)) & 0xFFu;
    constexpr std::uint32_t lead_mark = lead_octet_marks[Continuations];
    std::uint32_t lead = *d.from;
    do {
        if (d.from_end - d.from < length) {
            conversion_failed();
        }
        std::uint32_t word = lead & ~lead_mask;
        for (unsigned i = 1; i <= Continuations; ++i) {
            word = (word << 6) | continuation_value(d.from + i);
        }
        *d.to++ = static_cast<wchar_t>(word);
        d.from += length;
    } while (d.from != d.from_end && ((lead = *d.from) & lead_mask) == lead_mark);
}

// decode_rare_sequence: one sequence of five or six octets; fails for a continuation octet
// where a lead belongs, and for FE and FF.
void decode_rare_sequence(decoding& d) {
    const std::uint32_t lead = *d.from;
    if (lead < 0xC0 || lead >= 0xFE) {
        conversion_failed();
    }
    const unsigned count =
        argot::detail::utf8::sequence_length(static_cast<unsigned char>(lead)) - 1;
    if (static_cast<std::size_t>(d.from_end - d.from) <= count) {
        conversion_failed();
    }
    std::uint32_t word = lead - lead_octet_marks[count];
    for (unsigned i = 1; i <= count; ++i) {
        word = (word << 6) | continuation_value(d.from + i);
    }
    *d.to++ = static_cast<wchar_t>(word);
    d.from += count + 1;
}

std::wstring decode_utf8(const std::string& s) {
    std::wstring result(lead_octet_count(s), L'\0');
    const auto* from = reinterpret_cast<const unsigned char*>(s.data());
    decoding d{from, from + s.size(), result.data()};
    while (d.from != d.from_end) {
        const std::uint32_t lead = *d.from;
        if (lead < 0x80) {
            decode_ascii_run(d);
        } else if ((lead & 0xE0) == 0xC0) {
            decode_run<1>(d);
        } else if ((lead & 0xF0) == 0xE0) {
            decode_run<2>(d);
        } else if ((lead & 0xF8) == 0xF0) {
            decode_run<3>(d);
        } else {
            decode_rare_sequence(d);
        }
    }
    result.resize(static_cast<std::size_t>(d.to - result.data()));
    return result;
}

constexpr auto bits_of = argot::detail::utf8::wide_bits;

using argot::detail::utf8::continuation_octets_to_encode;

// The length of the encoding of `s`; fails when `s` holds a negative value. Runs in groups of
// eight characters, which compilers vectorize.
std::size_t encoded_length(const std::wstring& s) {
    const wchar_t* const data = s.data();
    std::size_t length = s.size();
    std::uint32_t all_bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint32_t extra = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            const auto word = bits_of(data[i + j]);
            all_bits |= word;
            extra += continuation_octets_to_encode(word);
        }
        length += extra;
    }
    for (; i < s.size(); ++i) {
        const auto word = bits_of(data[i]);
        all_bits |= word;
        length += continuation_octets_to_encode(word);
    }
    if ((all_bits & 0x80000000u) != 0) {
        conversion_failed();
    }
    return length;
}

// Writes the octets of one sequence, held in `octets` first octet lowest, as four octets; the
// caller leaves room for them and moves on by the sequence's own length. Written octet by
// octet, so the order is the same on every machine; compilers merge the four stores into one.
void put_four(unsigned char* to, std::uint32_t octets) {
    to[0] = static_cast<unsigned char>(octets);
    to[1] = static_cast<unsigned char>(octets >> 8);
    to[2] = static_cast<unsigned char>(octets >> 16);
    to[3] = static_cast<unsigned char>(octets >> 24);
}

std::string encode_utf8(const std::wstring& s) {
    const std::size_t length = encoded_length(s);
    // Three octets of room after the end for the last four-octet write.
    std::string result(length + 3, '\0');
    auto* to = reinterpret_cast<unsigned char*>(result.data());
    const wchar_t* from = s.data();
    const wchar_t* const from_end = from + s.size();
    // As for decoding, one loop per encoded length takes a run of characters.
    while (from != from_end) {
        auto word = bits_of(*from);
        if (word < 0x80) {
            do {
                *to++ = static_cast<unsigned char>(word);
            } while (++from != from_end && (word = bits_of(*from)) < 0x80);
        } else if (word < 0x800) {
            do {
                put_four(to, (0xC0 | (word >> 6)) | ((0x80 | (word & 0x3F)) << 8));
                to += 2;
            } while (++from != from_end && (word = bits_of(*from)) - 0x80 < 0x800 - 0x80);
        } else if (word < 0x10000) {
            do {
                put_four(to, (0xE0 | (word >> 12)) | ((0x80 | ((word >> 6) & 0x3F)) << 8) |
                                 ((0x80 | (word & 0x3F)) << 16));
                to += 3;
            } while (++from != from_end && (word = bits_of(*from)) - 0x800 < 0x10000 - 0x800);
        } else if (word < 0x200000) {
            do {
                put_four(to, (0xF0 | (word >> 18)) | ((0x80 | ((word >> 12) & 0x3F)) << 8) |
                                 ((0x80 | ((word >> 6) & 0x3F)) << 16) |
                                 ((0x80u | (word & 0x3F)) << 24));
                to += 4;
            } while (++from != from_end && (word = bits_of(*from)) - 0x10000 < 0x200000 - 0x10000);
        } else {
            const unsigned count = continuation_octets_to_encode(word);
            unsigned shift = 6 * count;
            *to++ = static_cast<unsigned char>(lead_octet_marks[count] + (word >> shift));
            while (shift != 0) {
                shift -= 6;
                *to++ = static_cast<unsigned char>(0x80 | ((word >> shift) & 0x3F));
            }
            ++from;
        }
    }
    result.resize(length);
    return result;
}

}  // namespace

std::wstring from_8_bit(const std::string& s, const wide_codecvt& cvt) {
    // One wide character takes at most max_length() octets.
    const std::size_t octets_per_chunk =
        32 * static_cast<std::size_t>(std::max(cvt.max_length(), 1));
    return detail::convert<wchar_t>(
        s, [&cvt](auto&&... args) { return cvt.in(args...); }, octets_per_chunk);
}

std::string to_8_bit(const std::wstring& s, const wide_codecvt& cvt) {
    // Every wide character that a chunk can hold takes at least one octet of it.
    return detail::convert<char>(
        s, [&cvt](auto&&... args) { return cvt.out(args...); }, 32);
}

// The one-pass forms hold a whole value in each wchar_t; UTF-16, with its pairs, goes through
// the facet, which is the rule that the one-pass forms follow.
std::wstring from_utf8(const std::string& s) {
    if constexpr (argot::detail::utf8::utf16_wide) {
        return from_8_bit(s, argot::detail::utf8_codecvt_facet(1));
    } else {
        return decode_utf8(s);
    }
}

std::string to_utf8(const std::wstring& s) {
    if constexpr (argot::detail::utf8::utf16_wide) {
        return to_8_bit(s, argot::detail::utf8_codecvt_facet(1));
    } else {
        return encode_utf8(s);
    }
}

std::wstring from_local_8_bit(const std::string& s) {
    const std::locale loc;
    return from_8_bit(s, std::use_facet<wide_codecvt>(loc));
}

std::string to_local_8_bit(const std::wstring& s) {
    const std::locale loc;
    return to_8_bit(s, std::use_facet<wide_codecvt>(loc));
}

namespace argot {

namespace detail {

std::string unicode_to_utf8(const std::wstring& s) {
    // UTF-16 reaches to U+10FFFF only, and the facet refuses a surrogate outside a pair.
    if constexpr (!utf8::utf16_wide) {
        bool outside = false;
        for (const wchar_t c : s) {
            const std::uint32_t value = utf8::wide_bits(c);
            outside |= (value > utf8::largest_utf16_value) | utf8::is_surrogate(value);
        }
        if (outside) {
            throw conversion_error();
        }
    }
    return to_utf8(s);
}

}  // namespace detail

std::string to_internal(const std::string& s) {
    return s;
}

std::string to_internal(const std::wstring& s) {
    return to_utf8(s);
}

}  // namespace argot

}  // namespace quill
