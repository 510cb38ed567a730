// Fuzz target: the UTF-8 facet and the whole-string conversions from_utf8 / to_utf8.
//
// Input: the first two bytes choose the output buffer sizes and the `max` of length(); the
// rest is the octet string. An independent decoder written from the facet's tables is the
// reference.
//
// Properties: from_utf8 succeeds exactly for the strings the reference decodes, with the
// same characters, and raises conversion_error("character conversion failed") otherwise;
// to_utf8 of the result gives back the input octets when they are in shortest form, and
// from_utf8 of it gives back the characters in every case; to_utf8 of arbitrary wide text
// fails exactly for a negative character and otherwise round trips; the facet's in(), out() and
// length() keep from_next / to_next inside their ranges for every buffer size, report the
// reference's characters, error positions and cut sequences, and count whole sequences only;
// in() either reports an error or throws conversion_error at it, and after an error in() with
// the same state converts nothing and throws;
// the local 8-bit conversions end with a result or the documented error, and what they accept
// comes back unchanged through the other direction.
#include "fuzz_support.hpp"

#include <quill/argot/convert.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using argot_fuzz::require;

namespace {

using facet_type = std::codecvt<wchar_t, char, std::mbstate_t>;

const facet_type& shared_facet() {
    static const quill::argot::detail::utf8_codecvt_facet facet(1);
    return facet;
}

constexpr std::uint32_t lead_marks[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

unsigned total_octets(std::uint8_t lead) {
    if (lead <= 0x7F)
        return 1;
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xF8 && lead <= 0xFB)
        return 5;
    return 6;
}

unsigned continuation_octets_needed(std::uint32_t value) {
    if (value < 0x80)
        return 0;
    if (value < 0x800)
        return 1;
    if (value < 0x10000)
        return 2;
    if (value < 0x200000)
        return 3;
    if (value < 0x4000000)
        return 4;
    return 5;
}

// The reference decoding of `octets`: the characters before the first problem, where that
// problem is (an invalid octet, or a sequence cut off by the end) and whether every sequence
// read was in shortest form.
struct reference {
    std::wstring chars;
    std::vector<std::size_t> char_ends;  // the octet offset after each character
    enum { valid, invalid, cut } status = valid;
    std::size_t problem_at = 0;  // the offending octet, or the lead of the cut sequence
    bool shortest = true;
};

reference decode(const std::string& octets) {
    reference r;
    std::size_t pos = 0;
    while (pos < octets.size()) {
        const auto lead = static_cast<std::uint8_t>(octets[pos]);
        if ((lead >= 0x80 && lead <= 0xBF) || lead >= 0xFE) {
            r.status = reference::invalid;
            r.problem_at = pos;
            return r;
        }
        const unsigned continuation = total_octets(lead) - 1;
        std::uint32_t value = lead - lead_marks[continuation];
        for (unsigned k = 1; k <= continuation; ++k) {
            if (pos + k >= octets.size()) {
                r.status = reference::cut;
                r.problem_at = pos;
                return r;
            }
            const auto octet = static_cast<std::uint8_t>(octets[pos + k]);
            if (octet < 0x80 || octet > 0xBF) {
                r.status = reference::invalid;
                r.problem_at = pos + k;
                return r;
            }
            value = value * 64 + (octet - 0x80U);
        }
        r.shortest = r.shortest && continuation == continuation_octets_needed(value);
        r.chars.push_back(static_cast<wchar_t>(value));
        pos += continuation + 1;
        r.char_ends.push_back(pos);
    }
    return r;
}

void check_whole_string(const std::string& octets, const reference& ref) {
    std::wstring wide;
    const argot_fuzz::outcome decoded =
        argot_fuzz::documented([&] { wide = quill::from_utf8(octets); });
    if (ref.status != reference::valid) {
        require(decoded == argot_fuzz::outcome::conversion_failed,
                "from_utf8 accepted an invalid or cut string");
        return;
    }
    require(decoded == argot_fuzz::outcome::completed, "from_utf8 refused a valid string");
    require(wide == ref.chars, "from_utf8 decoded other characters than the reference");

    std::string encoded;
    require(argot_fuzz::documented([&] { encoded = quill::to_utf8(wide); }) ==
                argot_fuzz::outcome::completed,
            "to_utf8 refused decoded text");
    if (ref.shortest) {
        require(encoded == octets, "to_utf8(from_utf8(s)) differs from a shortest-form s");
    } else {
        require(encoded.size() < octets.size(), "an overlong form re-encoded no shorter");
    }
    require(quill::from_utf8(encoded) == wide, "from_utf8(to_utf8(w)) differs from w");
}

// Wide text made of the input read four octets at a time, so that every 32-bit pattern,
// negative ones included, reaches to_utf8.
std::wstring wide_from_octets(const std::string& octets) {
    std::wstring wide;
    for (std::size_t i = 0; i + 4 <= octets.size(); i += 4) {
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(octets[i + k])) << (8 * k);
        }
        wide.push_back(static_cast<wchar_t>(bits));
    }
    return wide;
}

void check_encoding(const std::wstring& wide) {
    bool has_negative = false;
    for (wchar_t c : wide) {
        has_negative = has_negative || c < 0;
    }
    std::string encoded;
    const argot_fuzz::outcome outcome =
        argot_fuzz::documented([&] { encoded = quill::to_utf8(wide); });
    if (has_negative) {
        require(outcome == argot_fuzz::outcome::conversion_failed,
                "to_utf8 accepted a negative character");
        return;
    }
    require(outcome == argot_fuzz::outcome::completed, "to_utf8 refused a character");
    const reference ref = decode(encoded);
    require(ref.status == reference::valid && ref.shortest && ref.chars == wide,
            "to_utf8 wrote octets that do not decode to its input in shortest form");
}

// Decodes `octets` with in(), with output buffers of the given sizes in turn (each exactly
// that large on the heap, so that a write past it is caught), the way a caller chains calls.
void check_in(const std::string& octets, const reference& ref, const std::vector<unsigned>& sizes) {
    const facet_type& facet = shared_facet();
    std::mbstate_t state{};
    const char* from = octets.data();
    const char* const from_end = from + octets.size();
    std::wstring produced;
    // Every round of sizes holds a non-empty buffer, so each round decodes a character.
    for (std::size_t call = 0; call <= sizes.size() * (octets.size() + 1); ++call) {
        const unsigned size = sizes[call % sizes.size()];
        const std::unique_ptr<wchar_t[]> buffer(new wchar_t[size]);
        wchar_t* const to = buffer.get();
        wchar_t* const to_end = to + size;
        const char* from_next = nullptr;
        wchar_t* to_next = nullptr;
        facet_type::result r = facet_type::error;
        try {
            r = facet.in(state, from, from_end, from_next, to, to_end, to_next);
        } catch (const quill::argot::conversion_error&) {
            // Where file buffers take error for the end of the input, in() throws at it.
            require(ref.status == reference::invalid,
                    "in() threw where the reference has no error");
            return;
        }
        require(from_next >= from && from_next <= from_end, "in(): from_next out of range");
        require(to_next >= to && to_next <= to_end, "in(): to_next out of range");
        produced.append(to, to_next);
        require(produced.size() <= ref.chars.size() &&
                    ref.chars.compare(0, produced.size(), produced) == 0,
                "in() decoded other characters than the reference");
        const auto offset = static_cast<std::size_t>(from_next - octets.data());
        const std::size_t after_last = produced.empty() ? 0 : ref.char_ends[produced.size() - 1];
        if (r == facet_type::error) {
            require(ref.status == reference::invalid && produced.size() == ref.chars.size(),
                    "in() reported an error where the reference has none");
            require(offset == ref.problem_at, "in(): error not at the offending octet");
            // The failed state converts nothing more, not even the rest of the input.
            const char* again_next = nullptr;
            wchar_t* again_to_next = nullptr;
            bool threw = false;
            try {
                facet.in(state, from_next, from_end, again_next, to, to_end, again_to_next);
            } catch (const quill::argot::conversion_error&) {
                threw = true;
            }
            require(threw, "in() converted again after an error with the same state");
            return;
        }
        require(offset == after_last, "in(): from_next not just after the last character");
        if (r == facet_type::ok) {
            require(from_next == from_end && ref.status == reference::valid &&
                        produced.size() == ref.chars.size(),
                    "in() reported ok before the end");
            return;
        }
        require(r == facet_type::partial, "in() returned an unknown result");
        if (to_next != to_end) {
            require(ref.status == reference::cut && produced.size() == ref.chars.size(),
                    "in() reported partial with room left and no cut sequence");
            return;
        }
        from = from_next;
    }
    argot_fuzz::fail("in() made no progress with room to write");
}

void check_length(const std::string& octets, std::size_t max) {
    std::size_t expected = 0;
    std::size_t counted = 0;
    while (counted < max && expected < octets.size()) {
        const unsigned n = total_octets(static_cast<std::uint8_t>(octets[expected]));
        if (octets.size() - expected < n) {
            break;
        }
        expected += n;
        ++counted;
    }
    std::mbstate_t state{};
    const int length =
        shared_facet().length(state, octets.data(), octets.data() + octets.size(), max);
    require(length >= 0 && static_cast<std::size_t>(length) == expected,
            "length() counted other than the whole sequences");
}

// The reference encoding of one non-negative character.
std::string encode(wchar_t c) {
    // bugprone-signed-char-misuse takes the signed wchar_t for a signed char.
    const auto value = static_cast<std::uint32_t>(c);  // NOLINT(bugprone-signed-char-misuse)
    const unsigned continuation = continuation_octets_needed(value);
    std::string octets(1,
                       static_cast<char>(lead_marks[continuation] + (value >> (6 * continuation))));
    for (unsigned k = continuation; k > 0; --k) {
        octets.push_back(static_cast<char>(0x80U + ((value >> (6 * (k - 1))) & 0x3FU)));
    }
    return octets;
}

// Encodes `wide` with out(), with output buffers of the given sizes in turn.
void check_out(const std::wstring& wide, const std::vector<unsigned>& sizes) {
    const facet_type& facet = shared_facet();
    std::mbstate_t state{};
    const wchar_t* from = wide.data();
    const wchar_t* const from_end = from + wide.size();
    std::string produced;
    std::string expected;
    // Every round of sizes holds a buffer of 32 octets, room for any character.
    for (std::size_t call = 0; call <= sizes.size() * (wide.size() + 1); ++call) {
        const unsigned size = sizes[call % sizes.size()];
        const std::unique_ptr<char[]> buffer(new char[size]);
        char* const to = buffer.get();
        char* const to_end = to + size;
        const wchar_t* from_next = nullptr;
        char* to_next = nullptr;
        const facet_type::result r =
            facet.out(state, from, from_end, from_next, to, to_end, to_next);
        require(from_next >= from && from_next <= from_end, "out(): from_next out of range");
        require(to_next >= to && to_next <= to_end, "out(): to_next out of range");
        produced.append(to, to_next);
        for (const wchar_t* c = from; c != from_next; ++c) {
            require(*c >= 0, "out() consumed a negative character");
            expected += encode(*c);
        }
        require(produced == expected, "out() wrote other octets than the reference encoding");
        if (r == facet_type::error) {
            require(from_next != from_end && *from_next < 0, "out() refused a valid character");
            return;
        }
        if (r == facet_type::ok) {
            require(from_next == from_end, "out() reported ok before the end");
            return;
        }
        require(r == facet_type::partial, "out() returned an unknown result");
        require(from_next != from_end, "out() reported partial after the last character");
        const std::size_t room = static_cast<std::size_t>(to_end - to_next);
        require(*from_next < 0 || encode(*from_next).size() > room,
                "out() stopped before a character that fits");
        from = from_next;
    }
    argot_fuzz::fail("out() made no progress with room to write");
}

// The local 8-bit conversions with the global locale's facet (the classic "C" locale here):
// whatever they accept comes back unchanged through the other direction, except that glibc
// drops the tag characters U+E0000..U+E007F when the local charset lacks them.
void check_local(const std::string& octets, const std::wstring& wide) {
    std::wstring decoded;
    if (argot_fuzz::documented([&] { decoded = quill::from_local_8_bit(octets); }) ==
        argot_fuzz::outcome::completed) {
        require(quill::to_local_8_bit(decoded) == octets,
                "to_local_8_bit(from_local_8_bit(s)) differs from s");
    }
    const bool has_tag = std::any_of(wide.begin(), wide.end(),
                                     [](wchar_t c) { return c >= 0xE0000 && c <= 0xE007F; });
    std::string encoded;
    if (argot_fuzz::documented([&] { encoded = quill::to_local_8_bit(wide); }) ==
            argot_fuzz::outcome::completed &&
        !has_tag) {
        require(quill::from_local_8_bit(encoded) == wide,
                "from_local_8_bit(to_local_8_bit(w)) differs from w");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    argot_fuzz::byte_reader input(data, size);
    const std::uint8_t size_choice = input.next();
    const std::uint8_t max_choice = input.next();
    const std::string octets = input.rest();

    // Buffer sizes 0 to 7 and the chunk size of the conversions, in an order the input picks.
    std::vector<unsigned> sizes;
    for (unsigned k = 0; k < 4; ++k) {
        sizes.push_back((size_choice >> (2 * k)) & 0x7U);
    }
    sizes.push_back(32);

    const reference ref = decode(octets);
    check_whole_string(octets, ref);
    check_in(octets, ref, sizes);
    check_length(octets, max_choice);
    check_length(octets, static_cast<std::size_t>(-1));

    const std::wstring wide = wide_from_octets(octets);
    check_encoding(wide);
    check_out(wide, sizes);
    check_local(octets, wide);
    if (ref.status == reference::valid) {
        check_out(ref.chars, sizes);
    }
    return 0;
}
