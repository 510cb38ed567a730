#include <quill/argot/utf8_codecvt_facet.hpp>

#include "utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace quill::argot::detail {

static_assert(sizeof(wchar_t) == 4, "the UTF-8 facet is written for 32-bit wide characters");

using utf8::continuation_mark;
using utf8::continuation_value_bits;
using utf8::lead_octet_marks;

namespace {

// A failed decoding sets every byte of the state to this value. A fresh state is all zero and
// the facet writes nothing but this mark, so only a failure leaves a state marked.
constexpr unsigned char failure_mark = 0xEE;

void mark_failed(std::mbstate_t& state) {
    std::memset(&state, failure_mark, sizeof state);
}

bool has_failed(const std::mbstate_t& state) {
    unsigned char bytes[sizeof(std::mbstate_t)];
    std::memcpy(bytes, &state, sizeof bytes);
    return std::all_of(std::begin(bytes), std::end(bytes),
                       [](unsigned char byte) { return byte == failure_mark; });
}

}  // namespace

utf8_codecvt_facet::utf8_codecvt_facet(std::size_t no_locale_manage)
    : std::codecvt<wchar_t, char, std::mbstate_t>(no_locale_manage) {}

utf8_codecvt_facet::~utf8_codecvt_facet() = default;

std::codecvt_base::result utf8_codecvt_facet::do_out(std::mbstate_t&, const wchar_t* from,
                                                     const wchar_t* from_end,
                                                     const wchar_t*& from_next, char* to,
                                                     char* to_end, char*& to_next) const {
    while (from != from_end && to != to_end) {
        // Negative values lie outside the encoding; writing their low bits would corrupt text.
        if (*from < 0) {
            from_next = from;
            to_next = to;
            return error;
        }
        // bugprone-signed-char-misuse takes the signed wchar_t for a signed char; the value is
        // a character code, known non-negative here.
        // NOLINTNEXTLINE(bugprone-signed-char-misuse)
        const auto word = static_cast<std::uint32_t>(*from);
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
        ++from;
    }
    from_next = from;
    to_next = to;
    return from == from_end ? ok : partial;
}

std::codecvt_base::result utf8_codecvt_facet::do_unshift(std::mbstate_t&, char* to, char*,
                                                         char*& to_next) const {
    to_next = to;
    return ok;
}

std::codecvt_base::result utf8_codecvt_facet::do_in(std::mbstate_t& state, const char* from,
                                                    const char* from_end, const char*& from_next,
                                                    wchar_t* to, wchar_t* to_end,
                                                    wchar_t*& to_next) const {
    // After error, a file buffer hands out the characters converted before it and calls in()
    // again from from_next. libstdc++'s basic_filebuf would then resume after an invalid
    // continuation octet, inside the broken sequence, and would take a second error with
    // nothing converted for the end of the file when no octets are left to read. Given partial
    // with nothing converted, it reads on until the file ends or its buffer is full and fails
    // the read either way, so the stream sets badbit.
    if (has_failed(state)) {
        from_next = from;
        to_next = to;
        return partial;
    }
    while (from != from_end && to != to_end) {
        const auto lead_octet = static_cast<unsigned char>(*from);
        if (!utf8::is_lead_octet(lead_octet)) {
            from_next = from;
            to_next = to;
            mark_failed(state);
            return error;
        }
        const unsigned cont_octet_count = utf8::sequence_length(lead_octet) - 1;
        std::uint32_t word = lead_octet - lead_octet_marks[cont_octet_count];
        const char* const lead = from++;
        unsigned read = 0;
        while (read != cont_octet_count && from != from_end) {
            const auto octet = static_cast<unsigned char>(*from);
            if (!utf8::is_continuation_octet(octet)) {
                from_next = from;
                to_next = to;
                mark_failed(state);
                return error;
            }
            word = (word << continuation_value_bits) + (octet - continuation_mark);
            ++from;
            ++read;
        }
        if (read != cont_octet_count) {
            from_next = lead;
            to_next = to;
            return partial;
        }
        *to++ = static_cast<wchar_t>(word);
    }
    from_next = from;
    to_next = to;
    return from == from_end ? ok : partial;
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
        if (static_cast<std::size_t>(from_end - position) < octet_count) {
            break;
        }
        position += octet_count;
        ++count;
    }
    return static_cast<int>(position - from);
}

int utf8_codecvt_facet::do_max_length() const noexcept {
    return 6;
}

}  // namespace quill::argot::detail
