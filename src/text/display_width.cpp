#include "text/display_width.hpp"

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

constexpr char32_t invalid = 0xFFFFFFFF;

struct decoded {
    char32_t c;          // `invalid` when the bytes are not a well-formed sequence
    std::size_t length;  // 1 for an invalid sequence, so that the caller moves on by one byte
};

// decode: the sequence that starts at `p`, with `p` before `end`. The ranges of the second byte
// after E0, ED, F0 and F4 are what rules out overlong forms, surrogates and code points above
// U+10FFFF.
decoded decode(const unsigned char* p, const unsigned char* end) {
    const unsigned lead = p[0];
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t c = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return {invalid, 1};
    }
    if (static_cast<std::size_t>(end - p) < length) {
        return {invalid, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned byte = p[i];
        if (byte < low || byte > high) {
            return {invalid, 1};
        }
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (byte & 0x3F);
    }
    return {c, length};
}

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
        const decoded d = decode(p + i, p + n);
        if (d.c == invalid) {
            valid = false;
            ++columns;
        } else {
            columns += codepoint_columns(d.c);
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
        const decoded d = decode(p + i, p + n);
        if (d.c == invalid) {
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
        const decoded d = decode(p + i, p + n);
        const unsigned w = d.c == invalid ? 1 : codepoint_columns(d.c);
        if (w > 0 && width > 0 && width + w > columns) {
            break;
        }
        width += w;
        i += d.length;
    }
    return i;
}

}  // namespace quill::argot::detail
