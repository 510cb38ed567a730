#include <quill/argot/detail/utf8_codecvt_facet.hpp>

#include <cstdint>

namespace quill::argot::detail {

static_assert(sizeof(wchar_t) == 4, "the UTF-8 facet is written for 32-bit wide characters");

namespace {

// The bits a lead octet carries above its value bits, by number of continuation octets.
constexpr unsigned char lead_octet_marks[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

constexpr unsigned char continuation_mark = 0x80;
constexpr unsigned continuation_value_bits = 6;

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
        const unsigned cont_octet_count = get_cont_octet_out_count(*from);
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

std::codecvt_base::result utf8_codecvt_facet::do_in(std::mbstate_t&, const char* from,
                                                    const char* from_end, const char*& from_next,
                                                    wchar_t* to, wchar_t* to_end,
                                                    wchar_t*& to_next) const {
    while (from != from_end && to != to_end) {
        const auto lead_octet = static_cast<unsigned char>(*from);
        if (invalid_leading_octet(lead_octet)) {
            from_next = from;
            to_next = to;
            return error;
        }
        const unsigned cont_octet_count = get_cont_octet_count(lead_octet);
        std::uint32_t word = lead_octet - lead_octet_marks[cont_octet_count];
        const char* const lead = from++;
        unsigned read = 0;
        while (read != cont_octet_count && from != from_end) {
            const auto octet = static_cast<unsigned char>(*from);
            if (invalid_continuing_octet(octet)) {
                from_next = from;
                to_next = to;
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
        const unsigned octet_count = get_octet_count(static_cast<unsigned char>(*position));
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

unsigned utf8_codecvt_facet::get_octet_count(unsigned char lead_octet) {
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

unsigned utf8_codecvt_facet::get_cont_octet_count(unsigned char lead_octet) {
    return get_octet_count(lead_octet) - 1;
}

unsigned utf8_codecvt_facet::get_cont_octet_out_count(wchar_t word) const {
    if (word < 0x80) {
        return 0;
    }
    if (word < 0x800) {
        return 1;
    }
    if (word < 0x10000) {
        return 2;
    }
    if (word < 0x200000) {
        return 3;
    }
    if (word < 0x4000000) {
        return 4;
    }
    return 5;
}

bool utf8_codecvt_facet::invalid_leading_octet(unsigned char octet) const {
    return (octet >= 0x80 && octet <= 0xBF) || octet >= 0xFE;
}

bool utf8_codecvt_facet::invalid_continuing_octet(unsigned char octet) const {
    return octet < 0x80 || octet > 0xBF;
}

}  // namespace quill::argot::detail
