#include "text/display_width.hpp"

#include "text/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quill::argot::detail {

namespace {

struct codepoint_range {
    char32_t first;
    char32_t last;
};

#include "display_width_tables.inc"

template <std::size_t N>
constexpr bool sorted_and_disjoint(const codepoint_range (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i].first > table[i].last || (i > 0 && table[i - 1].last >= table[i].first)) {
            return false;
        }
    }
    return true;
}

// The lookups below are binary searches, which a hand-edited or badly generated table would
// silently break.
static_assert(sorted_and_disjoint(zero_width_ranges));
static_assert(sorted_and_disjoint(wide_ranges));

template <std::size_t N>
bool in_table(char32_t c, const codepoint_range (&table)[N]) {
    const codepoint_range* const end = table + N;
    const codepoint_range* const range = std::lower_bound(
        table, end, c, [](const codepoint_range& r, char32_t value) { return r.last < value; });
    return range != end && range->first <= c;
}

using utf8::decode_well_formed;
using utf8::decoded_scalar;
using utf8::not_a_scalar;

// ascii_run: the number of bytes before the first non-ASCII one among the `n` at `p`, eight at a
// time, since help text is mostly ASCII and must not get slower to lay out.
std::size_t ascii_run(const unsigned char* p, std::size_t n) {
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= n; i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if ((word & high_bits) != 0) {
            break;
        }
    }
    while (i < n && p[i] < 0x80) {
        ++i;
    }
    return i;
}

const unsigned char* bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// columns_of: the columns of `text`, a byte that does not decode counting one; `valid` tells
// whether every byte decoded.
std::size_t columns_of(std::string_view text, bool& valid) {
    const unsigned char* const p = bytes(text);
    const std::size_t n = text.size();
    std::size_t columns = 0;
    std::size_t i = 0;
    valid = true;
    while (true) {
        const std::size_t run = ascii_run(p + i, n - i);
        columns += run;
        i += run;
        if (i == n) {
            return columns;
        }
        const decoded_scalar d = decode_well_formed(p + i, p + n);
        if (d.value == not_a_scalar) {
            valid = false;
            ++columns;
        } else {
            columns += codepoint_columns(d.value);
        }
        i += d.length;
    }
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    const unsigned char* const p = bytes(text);
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (true) {
        i += ascii_run(p + i, n - i);
        if (i == n) {
            return true;
        }
        const decoded_scalar d = decode_well_formed(p + i, p + n);
        if (d.value == not_a_scalar) {
            return false;
        }
        i += d.length;
    }
}

bool is_ascii(std::string_view text) {
    // The whole text with no test per step, which compilers vectorize, where ascii_run must
    // stop at the first byte that is not ASCII.
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    const unsigned char* const p = bytes(text);
    const std::size_t n = text.size();
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + sizeof seen <= n; i += sizeof seen) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        seen |= word;
    }
    for (; i < n; ++i) {
        seen |= p[i];
    }
    return (seen & high_bits) == 0;
}

unsigned codepoint_columns(char32_t c) {
    if (c < zero_width_ranges[0].first) {
        return 1;
    }
    if (in_table(c, zero_width_ranges)) {
        return 0;
    }
    if (c >= wide_ranges[0].first && in_table(c, wide_ranges)) {
        return 2;
    }
    return 1;
}

std::size_t text_columns(std::string_view text) {
    if (is_ascii(text)) {
        return text.size();
    }
    bool valid = true;
    const std::size_t columns = columns_of(text, valid);
    return valid ? columns : text.size();
}

std::size_t utf8_text_columns(std::string_view text) {
    bool valid = true;
    return columns_of(text, valid);
}

std::size_t prefix_fitting(std::string_view text, std::size_t columns) {
    return prefix_fitting(text, columns, is_valid_utf8(text));
}

std::size_t utf8_prefix_fitting(std::string_view text, std::size_t columns) {
    const unsigned char* const p = bytes(text);
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Only characters of one column or more count here, so that while it is 0 the next such
    // character is taken whatever its width.
    std::size_t width = 0;
    while (i < n && columns > 0) {
        if (p[i] < 0x80) {
            if (width >= columns) {
                break;
            }
            // Looking no further than the room left keeps the cost to the prefix's length.
            const std::size_t run = ascii_run(p + i, std::min(columns - width, n - i));
            i += run;
            width += run;
            continue;
        }
        const decoded_scalar d = decode_well_formed(p + i, p + n);
        const unsigned w = d.value == not_a_scalar ? 1 : codepoint_columns(d.value);
        if (w > 0 && width > 0 && width + w > columns) {
            break;
        }
        width += w;
        i += d.length;
    }
    return i;
}

}  // namespace quill::argot::detail
