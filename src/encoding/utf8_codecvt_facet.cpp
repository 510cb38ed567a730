#include <quill/argot/utf8_codecvt_facet.hpp>

#include <quill/argot/errors.hpp>

#include "encoding/utf8_decoding.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace quill::argot::detail {

using utf8::continuation_mark;
using utf8::continuation_value_bits;
using utf8::lead_octet_marks;
using utf8::utf16_wide;

namespace {

// A failed decoding sets every byte of the state to this value. A fresh state is all zero and
// the facet writes nothing but this mark, so only a failure leaves a state marked.
constexpr unsigned char failure_mark = 0xEE;

void mark_failed(std::mbstate_t& state) {
    std::memset(&state, failure_mark, sizeof state);
}

// In UTF-16 out() keeps the high half of a pair that ends its input in the first two bytes of
// the state, so that a stream whose buffer ends between the halves writes the pair whole at its
// next call. No failure mark has a high surrogate there. A 32-bit wchar_t needs neither
// function.
[[maybe_unused]] std::uint32_t pending_high_surrogate(const std::mbstate_t& state) {
    std::uint16_t unit = 0;
    std::memcpy(&unit, &state, sizeof unit);
    return utf8::is_high_surrogate(unit) ? unit : 0;
}

[[maybe_unused]] void keep_high_surrogate(std::mbstate_t& state, std::uint32_t unit) {
    state = std::mbstate_t{};
    const auto half = static_cast<std::uint16_t>(unit);
    std::memcpy(&state, &half, sizeof half);
}

bool has_failed(const std::mbstate_t& state) {
    unsigned char bytes[sizeof(std::mbstate_t)];
    std::memcpy(bytes, &state, sizeof bytes);
    return std::all_of(std::begin(bytes), std::end(bytes),
                       [](unsigned char byte) { return byte == failure_mark; });
}

// A stream learns of an octet that in() cannot decode from error only where its file buffer
// fails the read for it. libstdc++'s does: it fails the read when nothing was converted before
// the error, and otherwise hands out what was and calls in() again from the failing octet.
// libc++'s basic_filebuf and its std::wcin take error for the end of the input, and its file
// buffer, once it has read a file to the end, does not call in() again for the octets left
// over; there the conversion throws at the error itself, and the stream sets badbit.
#if defined(__GLIBCXX__)
constexpr bool file_buffers_fail_on_error = true;
#else
constexpr bool file_buffers_fail_on_error = false;
#endif

[[noreturn]] void conversion_failed() {
    throw conversion_error();
}

}  // namespace

utf8_codecvt_facet::utf8_codecvt_facet(std::size_t no_locale_manage)
    : std::codecvt<wchar_t, char, std::mbstate_t>(no_locale_manage) {}

utf8_codecvt_facet::~utf8_codecvt_facet() = default;

std::codecvt_base::result utf8_codecvt_facet::do_out(std::mbstate_t& state, const wchar_t* from,
                                                     const wchar_t* from_end,
                                                     const wchar_t*& from_next, char* to,
                                                     char* to_end, char*& to_next) const {
    while (from != from_end && to != to_end) {
        std::uint32_t word = utf8::wide_bits(*from);
        const wchar_t* next = from + 1;
        bool completes_pair = false;
        if constexpr (utf16_wide) {
            // A pair is one character, whose halves may come in two calls.
            const std::uint32_t high = pending_high_surrogate(state);
            if (high != 0 && utf8::is_low_surrogate(word)) {
                word = utf8::surrogate_pair_value(high, word);
                completes_pair = true;
            } else if (high == 0 && utf8::is_high_surrogate(word) && next == from_end) {
                keep_high_surrogate(state, word);
                from = next;
                continue;
            } else if (high == 0 && utf8::is_high_surrogate(word) &&
                       utf8::is_low_surrogate(utf8::wide_bits(*next))) {
                word = utf8::surrogate_pair_value(word, utf8::wide_bits(*next));
                ++next;
            } else if (high != 0 || utf8::is_surrogate(word)) {
                from_next = from;
                to_next = to;
                return error;
            }
        } else if (word > 0x7FFFFFFF) {
            // Negative values lie outside the encoding; writing their low bits would corrupt
            // text.
            from_next = from;
            to_next = to;
            return error;
        }
        const unsigned cont_octet_count = utf8::continuation_octets_to_encode(word);
        unsigned shift = continuation_value_bits * cont_octet_count;
        char* const lead = to;
        *to++ = static_cast<char>(lead_octet_marks[cont_octet_count] + (word >> shift));
        unsigned written = 0;
        while (written != cont_octet_count && to != to_end) {
            shift -= continuation_value_bits;
            *to++ = static_cast<char>(continuation_mark + ((word >> shift) & 0x3F));
            ++written;
        }
        if (written != cont_octet_count) {
            from_next = from;
            to_next = lead;
            return partial;
        }
        if (completes_pair) {
            state = std::mbstate_t{};
        }
        from = next;
    }
    from_next = from;
    to_next = to;
    return from == from_end ? ok : partial;
}

std::codecvt_base::result utf8_codecvt_facet::do_unshift(std::mbstate_t& state, char* to, char*,
                                                         char*& to_next) const {
    to_next = to;
    // A high surrogate kept by out() is half a character that never came whole.
    if constexpr (utf16_wide) {
        if (pending_high_surrogate(state) != 0) {
            return error;
        }
    }
    return ok;
}

std::codecvt_base::result utf8_codecvt_facet::do_in(std::mbstate_t& state, const char* from,
                                                    const char* from_end, const char*& from_next,
                                                    wchar_t* to, wchar_t* to_end,
                                                    wchar_t*& to_next) const {
    // A stream resumes after an error from the octet it was given back, which may lie inside
    // the broken sequence: so nothing converts with a failed state.
    if (has_failed(state)) {
        conversion_failed();
    }
    const result decoded = utf8::decode(from, from_end, from_next, to, to_end, to_next);
    if (decoded == error) {
        mark_failed(state);
        if constexpr (!file_buffers_fail_on_error) {
            conversion_failed();
        }
    }
    return decoded;
}

int utf8_codecvt_facet::do_encoding() const noexcept {
    return 0;
}

bool utf8_codecvt_facet::do_always_noconv() const noexcept {
    return false;
}

int utf8_codecvt_facet::do_length(std::mbstate_t&, const char* from, const char* from_end,
                                  std::size_t max) const {
    const char* position = from;
    std::size_t count = 0;
    while (count < max && position != from_end) {
        const unsigned octet_count = utf8::sequence_length(static_cast<unsigned char>(*position));
        // In UTF-16 a sequence of four octets stands for a pair.
        const std::size_t characters = utf16_wide && octet_count == 4 ? 2 : 1;
        if (static_cast<std::size_t>(from_end - position) < octet_count ||
            max - count < characters) {
            break;
        }
        position += octet_count;
        count += characters;
    }
    return static_cast<int>(position - from);
}

int utf8_codecvt_facet::do_max_length() const noexcept {
    return 6;
}

}  // namespace quill::argot::detail
