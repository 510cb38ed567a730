/*
 * Checks conversion between wide characters and UTF-8 in its long form, with sequences of up to
 * six octets. It goes from the rules for single octets, through single calls of the facet with
 * exact positions and room, to whole files read and written by wide streams that have the facet in
 * their locale. What is expected depends on two traits of the platform: whether wchar_t holds
 * UTF-16 units, and whether a malformed sequence is reported as a result or thrown. Conversion
 * state matters throughout: a failure or the kept half of a pair lives in the mbstate_t, so
 * independent cases start with a fresh one.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>

#include "encoding/utf8_decoding.hpp"
#include "test_support.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using argot_test::temporary_file;
using quill::argot::detail::utf8_codecvt_facet;
namespace utf8 = quill::argot::detail::utf8;
using result = std::codecvt_base::result;
using wide_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

// Lets the tests compare results as words, so a failure reads "partial" against "ok" and not two
// bare numbers.
const char* result_name(result r) {
    switch (r) {
        case std::codecvt_base::ok:
            return "ok";
        case std::codecvt_base::partial:
            return "partial";
        case std::codecvt_base::error:
            return "error";
        case std::codecvt_base::noconv:
            return "noconv";
    }
    // Reached only by a value outside the four enumerators; it matches no expected name, so the
    // comparison fails.
    return "?";
}

// libstdc++'s file buffer fails the read when the facet's in() reports error; elsewhere in()
// throws at the error instead, since the file buffers there take error for the end of the file.
#if defined(__GLIBCXX__)
constexpr bool facet_reports_error = true;
#else
constexpr bool facet_reports_error = false;
#endif

// Expects `conversion` to raise the conversion failure.
template <class Conversion>
void expect_conversion_failure(Conversion conversion) {
    // Only conversion_error is caught. A call that returns is recorded as a failure, and an
    // exception of another type leaves the function and fails the test.
    try {
        conversion();
        ADD_FAILURE() << "the conversion did not throw";
    } catch (const quill::argot::conversion_error& e) {
        EXPECT_STREQ(e.what(), "character conversion failed");
    }
}

TEST(Utf8OctetRules, OctetCountsByLeadOctet) {
    // The counter is wider than an octet on purpose: an unsigned char would wrap from 0xFF to 0
    // and the loop would not end.
    for (unsigned octet = 0; octet <= 0xFF; ++octet) {
        SCOPED_TRACE(octet);
        // Six is the answer for everything the branches below leave out: the leads 0xFC and 0xFD,
        // but also 0x80 to 0xBF, 0xFE and 0xFF, which cannot begin a sequence. The length test
        // further down depends on this, where a stray 0x80 counts as the lead of six octets.
        unsigned expected = 6;
        if (octet <= 0x7F) {
            expected = 1;
        } else if (octet >= 0xC0 && octet <= 0xDF) {
            expected = 2;
        } else if (octet >= 0xE0 && octet <= 0xEF) {
            expected = 3;
        } else if (octet >= 0xF0 && octet <= 0xF7) {
            expected = 4;
        } else if (octet >= 0xF8 && octet <= 0xFB) {
            expected = 5;
        }
        const auto lead = static_cast<unsigned char>(octet);
        EXPECT_EQ(utf8::sequence_length(lead), expected);
    }
}

TEST(Utf8OctetRules, OctetValidity) {
    for (unsigned octet = 0; octet <= 0xFF; ++octet) {
        SCOPED_TRACE(octet);
        const bool continuation = octet >= 0x80 && octet <= 0xBF;
        const auto o = static_cast<unsigned char>(octet);
        // 0xFE and 0xFF are neither lead nor continuation, so the two predicates are not
        // opposites: both are false for these octets.
        EXPECT_EQ(utf8::is_lead_octet(o), !continuation && octet < 0xFE);
        EXPECT_EQ(utf8::is_continuation_octet(o), continuation);
    }
}

TEST(Utf8OctetRules, ContinuationOctetsNeededToEncode) {
    struct row {
        std::uint32_t first;
        std::uint32_t last;
        unsigned continuation_octets;
    };
    // A continuation octet carries six bits and the lead what is left. Two octets hold 5 + 6 = 11
    // bits, up to 0x7FF; three hold 4 + 12 = 16, up to 0xFFFF; six hold 1 + 30 = 31, up to
    // 0x7FFFFFFF.
    const std::vector<row> rows = {
        {0, 0x7F, 0},           {0x80, 0x7FF, 1},         {0x800, 0xFFFF, 2},
        {0x10000, 0x1FFFFF, 3}, {0x200000, 0x3FFFFFF, 4}, {0x4000000, 0x7FFFFFFF, 5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.first);
        // Both ends of a range are tried, so a limit that is off by one shows up in one row or in
        // its neighbour.
        EXPECT_EQ(utf8::continuation_octets_to_encode(r.first), r.continuation_octets);
        EXPECT_EQ(utf8::continuation_octets_to_encode(r.last), r.continuation_octets);
    }
}

TEST(Utf8Facet, FixedProperties) {
    // The 1 is the reference count of standard facets: with it no locale takes over deletion,
    // which suits an object on the stack. Facets handed to a locale below are made without it.
    const utf8_codecvt_facet facet(1);
    // By the standard's convention 0 means that the number of octets for a character varies, so a
    // stream cannot work out file positions by multiplying.
    EXPECT_EQ(facet.encoding(), 0);
    EXPECT_FALSE(facet.always_noconv());
    EXPECT_EQ(facet.max_length(), 6);

    std::mbstate_t state{};
    char buffer[4] = {'x', 'x', 'x', 'x'};
    char* next = nullptr;
    // A fresh state has nothing pending, so unshift succeeds, writes nothing and leaves `next` at
    // the start of the buffer.
    EXPECT_EQ(facet.unshift(state, buffer, buffer + 4, next), std::codecvt_base::ok);
    EXPECT_EQ(next, buffer);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
}

// One call of in(): the octets, the room for wide characters, and what the call must report.
struct decode_case {
    const char* label;
    std::string input;
    std::size_t room;
    result expected;
    std::wstring output;
    // Octets taken when the call stops. A cut sequence is given back whole, so 'ab' and two of
    // three octets stop at 2. A wrong continuation octet is pointed at itself, so C3 41 stops at
    // 1. A value that cannot be represented stops at its lead.
    std::size_t from_next;
};

TEST(Utf8Facet, Decoding) {
    const auto ok = std::codecvt_base::ok;
    const auto partial = std::codecvt_base::partial;
    const auto error = std::codecvt_base::error;
    // These rows hold for either width of wchar_t. The overlong C0 80 is accepted and gives a zero
    // character, which is why its output is built by count and not from a literal. Room counts
    // wide characters: with room for one, the two octets of the first character are taken and the
    // next letter waits.
    std::vector<decode_case> cases = {
        {"empty", "", 4, ok, L"", 0},
        {"ascii", "\x41", 4, ok, L"\x41", 1},
        {"two octets", "\xC3\xA9", 4, ok, L"\u00E9", 2},
        {"three octets", "\xE2\x82\xAC", 4, ok, L"\u20AC", 3},
        {"four octets", "\xF0\x9F\x98\x80", 4, ok, argot_test::wide_text(0x1F600), 4},
        {"overlong zero", std::string("\xC0\x80", 2), 4, ok, std::wstring(1, 0), 2},
        {"mixed", "a\xC3\xA9\xE2\x82\xAC", 4, ok, L"a\u00E9\u20AC", 6},
        {"lead 80", "\x80", 4, error, L"", 0},
        {"lead BF", "\xBF", 4, error, L"", 0},
        {"lead FE", "\xFE", 4, error, L"", 0},
        {"lead FF", "\xFF", 4, error, L"", 0},
        {"bad lead after characters", "ab\xFF", 4, error, L"ab", 2},
        {"ascii continuation", "\xC3\x41", 4, error, L"", 1},
        {"lead as continuation", "a\xE2\x82\xE2", 4, error, L"a", 3},
        {"FE as continuation", "\xC3\xFE", 4, error, L"", 1},
        {"cut sequence", "\xE2\x82", 4, partial, L"", 0},
        {"cut after characters", "ab\xE2\x82", 4, partial, L"ab", 2},
        {"cut six-octet", "x\xFC\x84\x80\x80\x80", 4, partial, L"x", 1},
        {"lone lead", "\xC3", 4, partial, L"", 0},
        {"output full", "abc", 2, partial, L"ab", 2},
        {"output full after multi-octet", "\xC3\xA9\x41", 1, partial, L"\u00E9", 2},
        {"no room", "a", 0, partial, L"", 0},
    };
    if (argot_test::utf16_wide) {
        // UTF-16 holds a value above 0xFFFF as a pair, written only whole, and has no unit for
        // a surrogate value alone or for a value above 0x10FFFF.
        cases.insert(
            cases.end(),
            {
                {"five octets", "\xF8\x88\x80\x80\x80", 4, error, L"", 0},
                {"six octets", "\xFC\x84\x80\x80\x80\x80", 4, error, L"", 0},
                {"largest", "\xFD\xBF\xBF\xBF\xBF\xBF", 4, error, L"", 0},
                {"surrogate", "\xED\xA0\x80", 4, error, L"", 0},
                {"low surrogate after a character", "a\xED\xB0\x80", 4, error, L"a", 1},
                {"above unicode", "\xF4\x90\x80\x80", 4, error, L"", 0},
                {"lead F5", "\xF5\x80\x80\x80", 4, error, L"", 0},
                {"largest of unicode", "\xF4\x8F\xBF\xBF", 4, ok, L"\xDBFF\xDFFF", 4},
                {"pair without room for its second half", "\xF0\x9F\x98\x80", 1, partial, L"", 0},
                {"pair after a character without room", "a\xF0\x9F\x98\x80", 2, partial, L"a", 1},
            });
    } else {
        // With a 32-bit wchar_t the decoder applies no limit of Unicode: the octets that are
        // errors in UTF-16 give their plain value here. F4 90 80 80 is 0x100000 + 0x10000 =
        // 0x110000, and ED A0 80 is the surrogate value 0xD800.
        cases.insert(cases.end(), {
                                      {"five octets", "\xF8\x88\x80\x80\x80", 4, ok,
                                       std::wstring(1, static_cast<wchar_t>(0x200000)), 5},
                                      {"six octets", "\xFC\x84\x80\x80\x80\x80", 4, ok,
                                       std::wstring(1, static_cast<wchar_t>(0x4000000)), 6},
                                      {"largest", "\xFD\xBF\xBF\xBF\xBF\xBF", 4, ok,
                                       std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF)), 6},
                                      {"surrogate", "\xED\xA0\x80", 4, ok,
                                       std::wstring(1, static_cast<wchar_t>(0xD800)), 3},
                                      {"above unicode", "\xF4\x90\x80\x80", 4, ok,
                                       std::wstring(1, static_cast<wchar_t>(0x110000)), 4},
                                      {"lead F5", "\xF5\x80\x80\x80", 4, ok,
                                       std::wstring(1, static_cast<wchar_t>(0x140000)), 4},
                                  });
    }
    const utf8_codecvt_facet facet(1);
    for (const decode_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The facet's in(), and the decoding for readers that must see error; where in()
        // throws at an error (see facet_reports_error), only the latter reports it.
        for (const bool through_facet : {true, false}) {
            SCOPED_TRACE(through_facet ? "in()" : "utf8::decode");
            std::mbstate_t state{};
            // One element more than the call is told about. It keeps its '?' unless the conversion
            // writes past its room, and it gives the row with no room a real address to pass.
            std::vector<wchar_t> buffer(c.room + 1, L'?');
            const char* from = c.input.data();
            const char* from_end = from + c.input.size();
            const char* from_next = nullptr;
            wchar_t* to_next = nullptr;
            // Captures by reference, so the positions set by whichever decoder runs can be read
            // after the call. Only the facet takes a state; utf8::decode has none.
            const auto decode = [&] {
                return through_facet ? facet.in(state, from, from_end, from_next, buffer.data(),
                                                buffer.data() + c.room, to_next)
                                     : utf8::decode(from, from_end, from_next, buffer.data(),
                                                    buffer.data() + c.room, to_next);
            };
            // When the call throws there is no result to compare, so the checks of positions and
            // output are left to the pass through utf8::decode.
            if (through_facet && c.expected == error && !facet_reports_error) {
                expect_conversion_failure(decode);
                continue;
            }
            const result r = decode();
            EXPECT_STREQ(result_name(r), result_name(c.expected));
            EXPECT_EQ(from_next - from, static_cast<std::ptrdiff_t>(c.from_next));
            // An ASSERT, because the next line builds a string up to to_next; with a wrong pointer
            // that would read outside the buffer.
            ASSERT_EQ(to_next - buffer.data(), static_cast<std::ptrdiff_t>(c.output.size()));
            EXPECT_EQ(std::wstring(buffer.data(), to_next), c.output);
            EXPECT_EQ(buffer[c.room], L'?') << "wrote past the output range";
        }
    }
}

// One call of out(): the wide characters, the room for octets, and what the call must report.
struct encode_case {
    const char* label;
    std::wstring input;
    std::size_t room;
    result expected;
    std::string output;
    // Counted in wide characters, not octets, so a value written as a UTF-16 pair counts as two.
    std::size_t from_next;
};

TEST(Utf8Facet, Encoding) {
    const auto ok = std::codecvt_base::ok;
    const auto partial = std::codecvt_base::partial;
    const auto error = std::codecvt_base::error;
    // Builds text from numbers, since a literal with universal character names cannot hold a lone
    // surrogate or a negative value.
    const auto wide = [](std::initializer_list<long> values) {
        std::wstring s;
        for (long v : values) {
            s.push_back(static_cast<wchar_t>(v));
        }
        return s;
    };
    // The rows sit on both sides of the limits 0x7F, 0x7FF and 0xFFFF, where the number of octets
    // changes. A character is written whole or not at all: 'a' and the euro sign need four octets,
    // so with room for three only 'a' is written and one character is taken.
    std::vector<encode_case> cases = {
        {"empty", L"", 8, ok, "", 0},
        {"zero", wide({0}), 8, ok, std::string(1, '\0'), 1},
        {"ascii", L"A", 8, ok, "A", 1},
        {"largest one octet", wide({0x7F}), 8, ok, "\x7F", 1},
        {"smallest two octets", wide({0x80}), 8, ok, "\xC2\x80", 1},
        {"e acute", L"\u00E9", 8, ok, "\xC3\xA9", 1},
        {"largest two octets", wide({0x7FF}), 8, ok, "\xDF\xBF", 1},
        {"smallest three octets", wide({0x800}), 8, ok, "\xE0\xA0\x80", 1},
        {"euro", L"\u20AC", 8, ok, "\xE2\x82\xAC", 1},
        {"largest three octets", wide({0xFFFF}), 8, ok, "\xEF\xBF\xBF", 1},
        {"mixed", L"a\u00E9\u20AC", 8, ok, "a\xC3\xA9\xE2\x82\xAC", 3},
        {"character does not fit", L"\u20AC", 2, partial, "", 0},
        {"second character does not fit", L"a\u20AC", 3, partial, "a", 1},
        {"output full", L"abc", 2, partial, "ab", 2},
        {"exact fit", L"\u20AC", 3, ok, "\xE2\x82\xAC", 1},
        {"no room", L"a", 0, partial, "", 0},
    };
    // One unit or two, by the width of wchar_t. The rows below expect the same octets on both
    // kinds of platform, but from_next has to count units.
    const std::size_t emoji_units = argot_test::wide_text(0x1F600).size();
    cases.insert(cases.end(), {
                                  {"smallest four octets", argot_test::wide_text(0x10000), 8, ok,
                                   "\xF0\x90\x80\x80", emoji_units},
                                  {"emoji", argot_test::wide_text(0x1F600), 8, ok,
                                   "\xF0\x9F\x98\x80", emoji_units},
                              });
    if (argot_test::utf16_wide) {
        // A 16-bit wchar_t is unsigned; UTF-16 fails for a surrogate outside a pair, and a
        // pair's high half at the end of the input waits for the rest.
        cases.insert(
            cases.end(),
            {
                {"largest of unicode", wide({0xDBFF, 0xDFFF}), 8, ok, "\xF4\x8F\xBF\xBF", 2},
                {"pair does not fit", wide({0xD83D, 0xDE00}), 3, partial, "", 0},
                {"pair after a character does not fit", wide({'a', 0xD83D, 0xDE00}), 4, partial,
                 "a", 1},
                {"high surrogate at the end, kept", wide({0xD800}), 8, ok, "", 1},
                {"high surrogate at the end after characters, kept", wide({'a', 0xD800}), 8, ok,
                 "a", 2},
                {"lone low surrogate", wide({0xDC00}), 8, error, "", 0},
                {"high surrogate before a letter", wide({0xD800, 'a'}), 8, error, "", 0},
                {"two high surrogates", wide({'a', 0xD800, 0xDBFF, 0xDC00}), 8, error, "a", 1},
                {"low before high", wide({0xDFFF, 0xD800}), 8, error, "", 0},
            });
    } else {
        // The limit here is 0x7FFFFFFF, the largest value six octets hold; a negative wchar_t is
        // an error. The most negative value is written as a subtraction because 0x80000000 does
        // not fit a signed 32-bit long. In the last row two characters, three octets, are
        // converted before the call stops at the third.
        cases.insert(
            cases.end(),
            {
                {"surrogate", wide({0xD800}), 8, ok, "\xED\xA0\x80", 1},
                {"above unicode", wide({0x110000}), 8, ok, "\xF4\x90\x80\x80", 1},
                {"largest four octets", wide({0x1FFFFF}), 8, ok, "\xF7\xBF\xBF\xBF", 1},
                {"smallest five octets", wide({0x200000}), 8, ok, "\xF8\x88\x80\x80\x80", 1},
                {"largest five octets", wide({0x3FFFFFF}), 8, ok, "\xFB\xBF\xBF\xBF\xBF", 1},
                {"smallest six octets", wide({0x4000000}), 8, ok, "\xFC\x84\x80\x80\x80\x80", 1},
                {"largest", wide({0x7FFFFFFF}), 8, ok, "\xFD\xBF\xBF\xBF\xBF\xBF", 1},
                {"six octets in five", wide({0x7FFFFFFF}), 5, partial, "", 0},
                {"minus one", wide({-1}), 8, error, "", 0},
                {"most negative", wide({-0x7FFFFFFF - 1}), 8, error, "", 0},
                {"negative after characters", wide({'a', 0xE9, -0x80}), 8, error, "a\xC3\xA9", 2},
            });
    }
    const utf8_codecvt_facet facet(1);
    for (const encode_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Fresh for each case: in UTF-16 out() may succeed and still keep a high half in the
        // state, which would then spoil the following row.
        std::mbstate_t state{};
        std::vector<char> buffer(c.room + 1, '?');
        const wchar_t* from = c.input.data();
        const wchar_t* from_next = nullptr;
        char* to_next = nullptr;
        const result r = facet.out(state, from, from + c.input.size(), from_next, buffer.data(),
                                   buffer.data() + c.room, to_next);
        EXPECT_STREQ(result_name(r), result_name(c.expected));
        EXPECT_EQ(from_next - from, static_cast<std::ptrdiff_t>(c.from_next));
        ASSERT_EQ(to_next - buffer.data(), static_cast<std::ptrdiff_t>(c.output.size()));
        EXPECT_EQ(std::string(buffer.data(), to_next), c.output);
        EXPECT_EQ(buffer[c.room], '?') << "wrote past the output range";
    }
}

bool is_fresh(const std::mbstate_t& state) {
    const std::mbstate_t fresh{};
    // mbstate_t has no comparison of its own and its members differ between libraries, so the
    // bytes are compared with those of a value-initialized one.
    return std::memcmp(&state, &fresh, sizeof state) == 0;
}

// In UTF-16 a stream's buffer may end between the halves of a pair: out() keeps the high half
// for the next call, which must begin with the low half.
TEST(Utf8Facet, PairSplitBetweenTwoCallsOfOut) {
    if (!argot_test::utf16_wide) {
        GTEST_SKIP() << "a 32-bit wchar_t holds every value whole";
    }
    const utf8_codecvt_facet facet(1);
    // D83D and DE00 together are 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, the four octets F0 9F
    // 98 80 expected once the second call completes the pair.
    const std::wstring first = {L'a', static_cast<wchar_t>(0xD83D)};
    const std::wstring second = {static_cast<wchar_t>(0xDE00), L'b'};
    char buffer[16];
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;

    std::mbstate_t state{};
    ASSERT_EQ(facet.out(state, first.data(), first.data() + first.size(), from_next, buffer,
                        buffer + sizeof buffer, to_next),
              std::codecvt_base::ok);
    // The high half counts as taken although no octet was written for it. The caller will not pass
    // it again, so from here on the state is the only place that holds it.
    EXPECT_EQ(from_next, first.data() + first.size());
    EXPECT_EQ(std::string(buffer, to_next), "a");
    EXPECT_FALSE(is_fresh(state));
    char* unshift_next = nullptr;
    // unshift gets a copy, so the calls of out() that follow continue from the state as the first
    // call left it.
    std::mbstate_t kept = state;
    // A high half alone has no encoding, so text that ends here cannot be finished, and unshift
    // has to say so.
    EXPECT_EQ(facet.unshift(kept, buffer, buffer + sizeof buffer, unshift_next),
              std::codecvt_base::error);

    // The low half does not fit: nothing is written and the high half stays kept.
    ASSERT_EQ(facet.out(state, second.data(), second.data() + second.size(), from_next, buffer,
                        buffer + 3, to_next),
              std::codecvt_base::partial);
    EXPECT_EQ(from_next, second.data());
    EXPECT_EQ(to_next, buffer);
    // The same input again, now with enough room. Since the refused call took nothing and kept the
    // high half, repeating it is all a caller has to do.
    ASSERT_EQ(facet.out(state, second.data(), second.data() + second.size(), from_next, buffer,
                        buffer + sizeof buffer, to_next),
              std::codecvt_base::ok);
    EXPECT_EQ(std::string(buffer, to_next),
              "\xF0\x9F\x98\x80"
              "b");
    // Once the pair is written nothing is pending, so the state equals a fresh one and unshift
    // succeeds again.
    EXPECT_TRUE(is_fresh(state));
    EXPECT_EQ(facet.unshift(state, buffer, buffer + sizeof buffer, unshift_next),
              std::codecvt_base::ok);

    // Anything but a low half after a kept high half is an error, at the first unit.
    for (const std::wstring& next : {std::wstring(L"b"), std::wstring(1, wchar_t(0xD800))}) {
        // A new state is brought to the point of holding a high half on each pass, because the
        // error provoked below may leave its state unusable.
        std::mbstate_t with_high{};
        ASSERT_EQ(facet.out(with_high, first.data(), first.data() + first.size(), from_next, buffer,
                            buffer + sizeof buffer, to_next),
                  std::codecvt_base::ok);
        EXPECT_EQ(facet.out(with_high, next.data(), next.data() + next.size(), from_next, buffer,
                            buffer + sizeof buffer, to_next),
                  std::codecvt_base::error);
        EXPECT_EQ(from_next, next.data());
        EXPECT_EQ(to_next, buffer);
    }
}

TEST(Utf8Facet, TheStateRemembersOnlyAFailure) {
    const utf8_codecvt_facet facet(1);
    const std::string valid = "ok\xC3\xA9";
    wchar_t buffer[8];
    const char* from_next = nullptr;
    wchar_t* to_next = nullptr;

    // One call that converts, or stops for want of input or room, leaves the state as it was.
    const std::vector<std::pair<std::string, std::size_t>> converting = {
        {valid, 8}, {"a\xE2\x82", 8}, {"abc", 2}, {"", 8}};
    // Three ways to stop without failing: input used up, a sequence cut at its end, room used up.
    // The octets of a cut sequence are not kept in the state; from_next leaves them for the caller
    // to pass again with the rest.
    for (const auto& [input, room] : converting) {
        SCOPED_TRACE(input);
        std::mbstate_t state{};
        EXPECT_NE(facet.in(state, input.data(), input.data() + input.size(), from_next, buffer,
                           buffer + room, to_next),
                  std::codecvt_base::error);
        EXPECT_TRUE(is_fresh(state));
    }

    struct failing_case {
        const char* label;
        std::string input;
        std::size_t from_next;
    };
    // The position is that of the offending octet: in the last row 'a', E2 and 82 are accepted and
    // the second E2, at 3, is not.
    const std::vector<failing_case> failing = {
        {"invalid lead", "ab\xFF", 2},
        {"invalid lead first", "\x80z", 0},
        {"invalid continuation", "\xC3\x41", 1},
        {"lead as continuation", "a\xE2\x82\xE2", 3},
    };
    for (const failing_case& c : failing) {
        SCOPED_TRACE(c.label);
        std::mbstate_t state{};
        const char* const from = c.input.data();
        const char* const from_end = from + c.input.size();
        const auto first_call = [&] {
            return facet.in(state, from, from_end, from_next, buffer, buffer + 8, to_next);
        };
        if (facet_reports_error) {
            ASSERT_EQ(first_call(), std::codecvt_base::error);
            EXPECT_EQ(from_next - from, static_cast<std::ptrdiff_t>(c.from_next));
        } else {
            expect_conversion_failure(first_call);
        }
        // This holds on both branches: where in() throws, the state must be marked before the
        // exception leaves.
        EXPECT_FALSE(is_fresh(state));

        // Neither the rest of the input nor any other converts with the failed state.
        for (const std::string& next : {std::string(from + c.from_next, from_end), valid}) {
            SCOPED_TRACE(next);
            // A marker in the first place of the output, to show that the refused call wrote
            // nothing there.
            buffer[0] = L'?';
            // A state that has failed makes in() throw on every platform, also where the first
            // failure was returned as error, and even for input that is valid by itself.
            expect_conversion_failure([&] {
                return facet.in(state, next.data(), next.data() + next.size(), from_next, buffer,
                                buffer + 8, to_next);
            });
            EXPECT_EQ(buffer[0], L'?');
        }

        // The failure belongs to the state and not to the facet: the same facet converts the same
        // text as soon as the state is new.
        std::mbstate_t fresh{};
        EXPECT_EQ(facet.in(fresh, valid.data(), valid.data() + valid.size(), from_next, buffer,
                           buffer + 8, to_next),
                  std::codecvt_base::ok);
        EXPECT_EQ(std::wstring(buffer, to_next), L"ok\u00E9");
    }
}

TEST(Utf8Facet, LengthCountsWholeSequencesByTheirLeadOctets) {
    struct length_case {
        const char* label;
        std::string input;
        // The limit counts characters, while the expected result counts octets: with a limit of
        // two, 'a' and a two-octet character make 3.
        std::size_t max;
        int expected;
    };
    // length adds up what the lead octets announce and stops before a sequence that runs past the
    // input. In the first row 1 + 2 = 3, and E2 wants three octets where two are left. In the row
    // with 80, that octet claims six, 80 to 'e', and 'f' adds one: 7. Some literals are split
    // because letters from a to f right after \x80 would be read as more hex digits.
    const std::vector<length_case> cases = {
        {"cut sequence not counted", "\x61\xC3\xA9\xE2\x82", 5, 3},
        {"maximum of one", "\x61\xC3\xA9\xE2\x82", 1, 1},
        {"maximum of two", "\x61\xC3\xA9\xE2\x82", 2, 3},
        {"maximum of zero", "abc", 0, 0},
        {"empty", "", 3, 0},
        {"whole input",
         "a\xF0\x9F\x98\x80"
         "b",
         10, 6},
        {"continuation octet taken as a six-octet lead",
         "\x80"
         "abcde"
         "f",
         2, 7},
        {"invalid lead too long for the input",
         "\xFF"
         "ab",
         3, 0},
        {"continuations are not checked",
         "\xC3\x41"
         "b",
         5, 3},
    };
    const utf8_codecvt_facet facet(1);
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.label);
        std::mbstate_t state{};
        const char* from = c.input.data();
        EXPECT_EQ(facet.length(state, from, from + c.input.size(), c.max), c.expected);
    }
}

// Lines long enough that the file buffer's refills cut through multi-octet sequences.
std::vector<std::wstring> sample_lines() {
    std::vector<std::wstring> lines;
    // A group is 13 octets long, 9 for the text and 4 for the last character, and a line has one
    // to seven groups. The lengths keep changing, so the ends of buffers fall at different places
    // in the sequences; the text comes to 25,051 octets with its newlines.
    for (int i = 0; i < 400; ++i) {
        std::wstring line = L"line " + std::to_wstring(i) + L": ";
        for (int j = 0; j <= i % 7; ++j) {
            line += L"\u00E9t\u00E9 \u20AC";
            // Above 0xFFFF, so in UTF-16 this is a pair, which the stream's own buffer may split
            // when writing.
            line += argot_test::wide_text(0x1F600 + static_cast<unsigned long>(j));
        }
        lines.push_back(line);
    }
    return lines;
}

// Encodes with the facet itself, so the stream tests show that streams agree with single calls;
// that those calls give the right octets is shown by the encoding test, against literals.
std::string utf8_of(const std::vector<std::wstring>& lines) {
    const utf8_codecvt_facet facet(1);
    std::string text;
    for (const std::wstring& line : lines) {
        std::mbstate_t state{};
        // Six octets is the most a wide character can take, so out() cannot run short of room and
        // one call converts the line.
        std::vector<char> buffer(line.size() * 6);
        const wchar_t* from_next = nullptr;
        char* to_next = nullptr;
        facet.out(state, line.data(), line.data() + line.size(), from_next, buffer.data(),
                  buffer.data() + buffer.size(), to_next);
        text.append(buffer.data(), to_next);
        text.push_back('\n');
    }
    return text;
}

TEST(Utf8FacetInLocale, WideFileStreamReadsUtf8) {
    const std::vector<std::wstring> lines = sample_lines();
    temporary_file file;
    {
        // Binary, so the newlines reach the file as they are. The block closes the stream, and
        // with it writes out its buffer, before the file is opened for reading.
        std::ofstream out(file.path(), std::ios::binary);
        out << utf8_of(lines);
    }
    std::wifstream in;
    // The facet goes in before the file is opened, so the first octets read already pass through
    // it. It is made without a reference count, which leaves its deletion to the locale.
    in.imbue(std::locale(std::locale::classic(), new utf8_codecvt_facet));
    in.open(file.path());
    ASSERT_TRUE(in.is_open());
    std::vector<std::wstring> read;
    for (std::wstring line; std::getline(in, line);) {
        read.push_back(line);
    }
    // The loop also ends on a failed conversion; the end-of-file flag tells that the whole file
    // was read.
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(read, lines);
}

TEST(Utf8FacetInLocale, WideFileStreamWritesUtf8) {
    const std::vector<std::wstring> lines = sample_lines();
    temporary_file file;
    {
        std::wofstream out;
        out.imbue(std::locale(std::locale::classic(), new utf8_codecvt_facet));
        out.open(file.path());
        for (const std::wstring& line : lines) {
            out << line << L'\n';
        }
        // Checked while the stream is still open. What remains in its buffer is written when the
        // block ends, before the file is read below.
        ASSERT_TRUE(out.good());
    }
    // Read back as plain octets, with no conversion, so a mistake in writing cannot be hidden by a
    // matching one in reading.
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string expected = utf8_of(lines);
    if (argot_test::windows) {
        // A Windows file stream in text mode writes each line end as CR LF.
        std::string with_cr;
        for (const char c : expected) {
            with_cr += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        expected = with_cr;
    }
    EXPECT_EQ(text.str(), expected);
}

TEST(Utf8FacetInLocale, UndecodableFileFailsTheStreamAtItsFirstBadLine) {
    // Long files put the bad octet beyond the first refill of the file buffer.
    std::string long_text;
    // 200 lines of 50 octets each, newline included, which makes the line of any offset easy to
    // work out: 9000 / 50 = 180 and 8500 / 50 = 170 whole lines stand before the bad octets in the
    // two long cases.
    for (int i = 0; i < 200; ++i) {
        long_text += std::string(49, 'x') + "\n";
    }
    struct file_case {
        const char* label;
        std::string octets;
        // Whole lines before the one with the bad octet. In the case of a cut sequence, the
        // newline itself is the octet found where a continuation was due.
        std::size_t lines_before;
    };
    const std::vector<file_case> cases = {
        {"invalid lead on a line of its own", "ok\n\xFF\n", 1},
        {"invalid lead at the last octet", "ok\nfine\n\xFF", 2},
        {"invalid lead in a short file", "ok\n\xFFx\nmore\n", 1},
        {"invalid lead first", "\xFFok\nmore\n", 0},
        {"invalid continuation", "ok\nb=\xC3\x41\nmore\n", 1},
        {"cut sequence before a newline", "ok\nb=\xE2\x82\nmore\n", 1},
        {"invalid lead late in a long file", long_text.substr(0, 9000) + "\xFE" + long_text, 180},
        {"invalid continuation late in a long file",
         long_text.substr(0, 8500) + "\xC3\x41" + long_text, 170},
    };
    temporary_file file;
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            // The one temporary file serves all the cases, so it is truncated each time; otherwise
            // a short case would be followed by the rest of a longer one.
            std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
            out << c.octets;
        }
        std::wifstream in;
        in.imbue(std::locale(std::locale::classic(), new utf8_codecvt_facet));
        in.open(file.path());
        ASSERT_TRUE(in.is_open());
        std::size_t lines = 0;
        for (std::wstring line; std::getline(in, line);) {
            ++lines;
        }
        // badbit, not merely the end of the file: a program reading the stream can tell
        // undecodable text from text that is finished.
        EXPECT_TRUE(in.bad());
        if (facet_reports_error) {
            EXPECT_EQ(lines, c.lines_before);
        } else {
            // The facet throws at the error, and the lines decoded in the same call are lost.
            EXPECT_LE(lines, c.lines_before);
        }
    }
}

// libc++'s file buffer calls in() no more once it has read the file to its end, so it never
// shows the facet that the last sequence stays cut off; libstdc++'s fails the read.
TEST(Utf8FacetInLocale, FileCutInsideItsLastSequence) {
    temporary_file file;
    // The stream is a temporary, destroyed at the end of the statement, so the octets are in the
    // file before it is opened for reading.
    std::ofstream(file.path(), std::ios::binary) << "ok\nb=\xE2\x82";
    std::wifstream in;
    in.imbue(std::locale(std::locale::classic(), new utf8_codecvt_facet));
    in.open(file.path());
    std::vector<std::wstring> lines;
    for (std::wstring line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Where the read fails, the characters of the unfinished line are not counted, since getline
    // leaves the stream bad and the loop ends without storing them. Elsewhere 'b=' is an ordinary
    // last line without a newline, and the stream does not become bad.
    if (facet_reports_error) {
        EXPECT_TRUE(in.bad());
        EXPECT_EQ(lines, std::vector<std::wstring>{L"ok"});
    } else {
        EXPECT_FALSE(in.bad());
        EXPECT_EQ(lines, (std::vector<std::wstring>{L"ok", L"b="}));
    }
}

TEST(Utf8FacetInLocale, LocaleFindsTheFacetAndOwnsIt) {
    auto* facet = new utf8_codecvt_facet;
    // From here the locale owns the facet, so the test must not delete it; copies of the locale
    // share it, and it goes with the last of them.
    const std::locale loc(std::locale::classic(), facet);
    const std::locale copy = loc;
    // Looked up by the standard codecvt type and not by the facet's own class, which is how a wide
    // file stream finds it. Equal addresses show that the locale holds this very object.
    EXPECT_EQ(&std::use_facet<wide_codecvt>(loc), facet);
    EXPECT_EQ(&std::use_facet<wide_codecvt>(copy), facet);
}

}  // namespace
