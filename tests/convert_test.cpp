/*
 * The tests check the conversions between wide strings and octets from several sides: fixed
 * examples, calls counted through an instrumented facet, the global locale, and random text
 * compared with a reference. The expected wide text depends on the width of wchar_t, so helpers
 * and case tables branch on argot_test::utf16_wide. Failing input is checked through
 * expect_conversion_failure for single cases and outcome_of where two conversions are compared;
 * both insist on the same exception type and message. The random tests use fixed seeds and trace
 * the iteration, so a failure can be repeated.
 */
#include <quill/argot/convert.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <locale>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

using quill::argot::detail::utf8_codecvt_facet;

// A UTF-8 facet that records how often it is called and the most it produced in one call.
class counting_facet : public utf8_codecvt_facet {
public:
    counting_facet() : utf8_codecvt_facet(1) {}

    // Mutable because the conversion functions are const. One counter serves both directions, so a
    // test that wants separate counts needs a facet for each.
    mutable int calls = 0;
    mutable std::ptrdiff_t largest_output = 0;

protected:
    result do_in(std::mbstate_t& state, const char* from, const char* from_end,
                 const char*& from_next, wchar_t* to, wchar_t* to_end,
                 wchar_t*& to_next) const override {
        // The qualified call bypasses virtual dispatch; an unqualified do_in would call this
        // override again without end.
        const result r =
            utf8_codecvt_facet::do_in(state, from, from_end, from_next, to, to_end, to_next);
        // The base class sets to_next, so the amount is known only after its call. It counts wide
        // characters here and octets in do_out.
        record(to_next - to);
        return r;
    }
    result do_out(std::mbstate_t& state, const wchar_t* from, const wchar_t* from_end,
                  const wchar_t*& from_next, char* to, char* to_end,
                  char*& to_next) const override {
        const result r =
            utf8_codecvt_facet::do_out(state, from, from_end, from_next, to, to_end, to_next);
        record(to_next - to);
        return r;
    }

private:
    void record(std::ptrdiff_t produced) const {
        ++calls;
        // The largest single output, not the total, reveals the size of the chunk the caller
        // offers.
        largest_output = std::max(largest_output, produced);
    }
};

// Expects `conversion` to fail with the conversion error, which handlers of std::logic_error
// catch too.
void expect_conversion_failure(const std::function<void()>& conversion) {
    // Three endings are told apart: no exception, the right one and a wrong one. The handler for
    // conversion_error has to come first, since std::exception would catch it too.
    try {
        conversion();
        ADD_FAILURE() << "the conversion succeeded";
    } catch (const quill::argot::conversion_error& e) {
        EXPECT_STREQ(e.what(), "character conversion failed");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "raised another exception: " << e.what();
    }
}

// Builds text from plain numbers, since lone surrogates and negative values cannot be written as
// characters in a literal.
std::wstring wide_of(std::initializer_list<long> values) {
    std::wstring s;
    for (long v : values) {
        s.push_back(static_cast<wchar_t>(v));
    }
    return s;
}

TEST(Convert, EmptySourceCallsNoFacet) {
    const counting_facet facet;
    EXPECT_EQ(quill::from_8_bit("", facet), L"");
    EXPECT_EQ(quill::to_8_bit(L"", facet), "");
    // A result that is merely empty would not show this: the count proves that the facet was not
    // asked at all.
    EXPECT_EQ(facet.calls, 0);
    EXPECT_EQ(quill::from_utf8(""), L"");
    EXPECT_EQ(quill::to_utf8(L""), "");
}

TEST(Convert, RunsInChunksOfThirtyTwoCharacters) {
    // The sizes lie on both sides of the borders at 32 and 64, with one long string in addition.
    for (std::size_t size : {1u, 31u, 32u, 33u, 64u, 65u, 1000u}) {
        SCOPED_TRACE(size);
        std::string narrow;
        std::wstring wide;
        for (std::size_t i = 0; i < size; ++i) {
            // The letters repeat after 26, out of step with the chunks of 32: the first chunk
            // starts with 'a', the second with 'g'. A chunk that was swapped or repeated would
            // therefore change the text.
            narrow.push_back(static_cast<char>('a' + i % 26));
            wide.push_back(static_cast<wchar_t>(L'a' + i % 26));
        }
        // Rounds up: size 32 gives 63 / 32 = 1 call, 33 gives 64 / 32 = 2, and 1000 gives 1031 /
        // 32 = 32.
        const int chunks = static_cast<int>((size + 31) / 32);

        const counting_facet decoder;
        EXPECT_EQ(quill::from_8_bit(narrow, decoder), wide);
        EXPECT_EQ(decoder.calls, chunks);
        // ASCII takes one octet per character, so the same limit of 32 holds here and for the
        // encoder below.
        EXPECT_EQ(decoder.largest_output,
                  static_cast<std::ptrdiff_t>(std::min<std::size_t>(size, 32)));

        const counting_facet encoder;
        EXPECT_EQ(quill::to_8_bit(wide, encoder), narrow);
        EXPECT_EQ(encoder.calls, chunks);
        EXPECT_EQ(encoder.largest_output,
                  static_cast<std::ptrdiff_t>(std::min<std::size_t>(size, 32)));
    }
}

// A character of each encoded length with its octets written out.
struct known_character {
    unsigned long value;
    std::string octets;

    // May be two units long where wchar_t has 16 bits, as for 0x1F600, so callers append a string
    // rather than a single wchar_t.
    std::wstring wide() const { return argot_test::wide_text(value); }
};

const std::vector<known_character>& known_characters() {
    // Built once, at the first call; the reference returned stays valid for the rest of the
    // program.
    static const std::vector<known_character> characters = [] {
        std::vector<known_character> known = {
            {'z', "z"},
            {0xE9, "\xC3\xA9"},
            {0x20AC, "\xE2\x82\xAC"},
            {0x1F600, "\xF0\x9F\x98\x80"},
        };
        // UTF-16 holds no value above 0x10FFFF, so the longer sequences have no wide form there.
        if (!argot_test::utf16_wide) {
            // 0x200000 is the smallest value that needs five octets, and 0x7FFFFFFF the largest
            // that six can hold.
            known.push_back({0x200000, "\xF8\x88\x80\x80\x80"});
            known.push_back({0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"});
        }
        return known;
    }();
    return characters;
}

TEST(Convert, MultiOctetCharactersAcrossChunkBorders) {
    // Every offset of every sequence length around the first and second 32-octet borders.
    for (const known_character& c : known_characters()) {
        // With prefix 31 the three octets E2 82 AC fall at positions 31 to 33, so the lead octet
        // ends one block of 32 and the rest starts the next. Going up to 70 repeats this at
        // position 64, and the second copy of the character meets the borders at other prefixes.
        for (std::size_t prefix = 0; prefix <= 70; ++prefix) {
            SCOPED_TRACE(std::to_string(c.value) + " after " + std::to_string(prefix));
            const std::wstring wide = std::wstring(prefix, L'a') + c.wide() + L"bc" + c.wide();
            const std::string octets = std::string(prefix, 'a') + c.octets + "bc" + c.octets;
            EXPECT_EQ(quill::to_utf8(wide), octets);
            EXPECT_EQ(quill::from_utf8(octets), wide);
        }
    }
}

TEST(Convert, LongMixedStrings) {
    for (std::size_t size : {31u, 32u, 33u, 1000u}) {
        SCOPED_TRACE(size);
        std::wstring wide;
        std::string octets;
        for (std::size_t i = 0; i < size; ++i) {
            // The term i / 7 shifts the pattern by one after every seven characters, so that it
            // does not simply repeat with the table. With six entries, i = 1 picks entry 5, i = 2
            // entry 4, and i = 7 gives 36 % 6 = 0.
            const known_character& c =
                known_characters()[(i * 5 + i / 7) % known_characters().size()];
            wide += c.wide();
            octets += c.octets;
        }
        EXPECT_EQ(quill::to_utf8(wide), octets);
        EXPECT_EQ(quill::from_utf8(octets), wide);
    }
}

TEST(Convert, Utf8OfOneCharacter) {
    EXPECT_EQ(quill::from_utf8("\xC3\xA9"), L"\u00E9");
    EXPECT_EQ(quill::to_utf8(L"\u00E9"), "\xC3\xA9");
    // The explicit length keeps the null character inside the string: it must be converted like
    // any other and not end the text.
    EXPECT_EQ(quill::from_utf8(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
    EXPECT_EQ(quill::to_utf8(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
}

TEST(Convert, InvalidUtf8Fails) {
    const std::string many(100, 'x');
    // The position of the bad octets matters as much as their kind. After exactly 32 characters
    // the cut sequence starts a block of its own, where nothing valid precedes it; after 100 it
    // follows valid characters of the same block.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut sequence alone", "\xE2\x82"},
        {"cut sequence after many characters", many + "\xE2\x82"},
        {"cut sequence right after a chunk", std::string(32, 'x') + "\xE2\x82"},
        {"lone lead octet at the end", many + "\xC3"},
        {"FF first", "\xFF" + many},
        {"FF in the middle", many + "\xFF" + many},
        {"FE", "ab\xFE"},
        {"lone continuation octet", many + "\x80"},
        {"ascii as continuation", many + "\xC3\x41"},
    };
    for (const auto& [label, octets] : cases) {
        SCOPED_TRACE(label);
        // The capture is written out as &octets = octets because C++17 does not let a lambda
        // capture a structured binding by name alone.
        expect_conversion_failure([&octets = octets] { quill::from_utf8(octets); });
    }
}

// Which values are invalid depends on wchar_t, so the table is chosen by its width. In {D800,
// D800, DC00} the last two units form a good pair, yet the text must fail for the first. The most
// negative value is written as -0x7FFFFFFF - 1 because 0x80000000 does not fit a signed 32-bit
// integer.
TEST(Convert, NegativeWideValuesFail) {
    // A 16-bit wchar_t is unsigned: UTF-16 text fails for a surrogate that is not in a pair.
    const std::vector<std::pair<const char*, std::wstring>> cases =
        argot_test::utf16_wide
            ? std::vector<std::pair<const char*, std::wstring>>{
                  {"lone high surrogate", wide_of({0xD800})},
                  {"lone low surrogate", wide_of({0xDFFF})},
                  {"high surrogate at the end", std::wstring(40, L'x') + wide_of({0xDBFF})},
                  {"high surrogate before a letter", L"a" + wide_of({0xD800}) + L"b"},
                  {"low before high", wide_of({0xDC00, 0xD800})},
                  {"two high surrogates", wide_of({0xD800, 0xD800, 0xDC00})},
              }
            : std::vector<std::pair<const char*, std::wstring>>{
                  {"alone", wide_of({-1})},
                  {"most negative", wide_of({-0x7FFFFFFF - 1})},
                  {"after a chunk", std::wstring(40, L'x') + wide_of({-0x80})},
                  {"between characters", L"a" + wide_of({-2}) + L"b"},
              };
    for (const auto& [label, wide] : cases) {
        SCOPED_TRACE(label);
        expect_conversion_failure([&wide = wide] { quill::to_utf8(wide); });
    }
}

TEST(Convert, FailingFacetFails) {
    // A facet that refuses everything stands for any foreign facet reporting error.
    class refusing_facet : public std::codecvt<wchar_t, char, std::mbstate_t> {
    public:
        // The reference count of 1 means that no locale would delete the facet, which suits an
        // object on the stack.
        refusing_facet() : std::codecvt<wchar_t, char, std::mbstate_t>(1) {}

    protected:
        result do_in(std::mbstate_t&, const char* from, const char*, const char*& from_next,
                     wchar_t* to, wchar_t*, wchar_t*& to_next) const override {
            // The caller may look at both pointers whatever the result is, so they are set to say
            // that nothing was read or written.
            from_next = from;
            to_next = to;
            return error;
        }
        result do_out(std::mbstate_t&, const wchar_t* from, const wchar_t*,
                      const wchar_t*& from_next, char* to, char*, char*& to_next) const override {
            from_next = from;
            to_next = to;
            return error;
        }
    };
    const refusing_facet facet;
    expect_conversion_failure([&facet] { quill::from_8_bit("a", facet); });
    expect_conversion_failure([&facet] { quill::to_8_bit(L"a", facet); });
    // Even this facet cannot make an empty source fail, since it is not called for one.
    EXPECT_EQ(quill::from_8_bit("", facet), L"");
}

// Narrow text is passed through unchanged, even when it is not valid UTF-8; only wide text is
// encoded.
TEST(Convert, ToInternal) {
    EXPECT_EQ(quill::argot::to_internal(std::string("plain")), "plain");
    EXPECT_EQ(quill::argot::to_internal(std::string("\xFF\xC3 not utf-8")), "\xFF\xC3 not utf-8");
    EXPECT_EQ(quill::argot::to_internal(std::wstring(L"ascii only")), "ascii only");
    EXPECT_EQ(quill::argot::to_internal(std::wstring(L"caf\u00E9")), "caf\xC3\xA9");
    EXPECT_EQ(quill::argot::to_internal(std::wstring()), "");
}

// Tests that set the global locale; it is restored afterwards.
class LocalEncoding : public argot_test::global_locale_test {};

TEST_F(LocalEncoding, ClassicLocaleIsAscii) {
    std::locale::global(std::locale::classic());
    std::string narrow;
    std::wstring wide;
    // The remainder runs through the 95 printable characters from the space to '~' and then starts
    // again, so that 100 characters cover them all and cross several chunk borders.
    for (int i = 0; i < 100; ++i) {
        narrow.push_back(static_cast<char>(' ' + i % 95));
        wide.push_back(static_cast<wchar_t>(L' ' + i % 95));
    }
    EXPECT_EQ(quill::from_local_8_bit(narrow), wide);
    EXPECT_EQ(quill::to_local_8_bit(wide), narrow);
    // The classic locale treats characters beyond ASCII differently by platform. On Windows each
    // octet becomes one character, so the two octets C3 A9 give two characters and U+20AC, above
    // FF, has no octet. Elsewhere both directions refuse them.
    if (argot_test::windows) {
        // Octets 80..FF are U+0080..U+00FF there (see test_support.hpp).
        EXPECT_EQ(quill::to_local_8_bit(L"caf\u00E9"), "caf\xE9");
        EXPECT_EQ(quill::from_local_8_bit("caf\xC3\xA9"), L"caf\u00C3\u00A9");
        expect_conversion_failure([] { quill::to_local_8_bit(L"caf\u20AC"); });
    } else {
        expect_conversion_failure([] { quill::to_local_8_bit(L"caf\u00E9"); });
        expect_conversion_failure([] { quill::from_local_8_bit("caf\xC3\xA9"); });
    }
}

TEST_F(LocalEncoding, Utf8Locale) {
    if (!use_utf8_locale()) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    EXPECT_EQ(quill::from_local_8_bit("\xC3\xA9"), L"\u00E9");
    EXPECT_EQ(quill::to_local_8_bit(L"\u00E9"), "\xC3\xA9");

    std::wstring wide;
    std::string octets;
    for (std::size_t i = 0; i < 1000; ++i) {
        // Only the first four table entries are used: the five- and six-octet ones lie beyond
        // Unicode, and a platform locale need not accept them.
        const known_character& c = known_characters()[(i * 5 + i / 7) % 4];
        wide += c.wide();
        octets += c.octets;
    }
    EXPECT_EQ(quill::from_local_8_bit(octets), wide);
    EXPECT_EQ(quill::to_local_8_bit(wide), octets);
    expect_conversion_failure([] { quill::from_local_8_bit("ab\xFF"); });
    // The platform's facet keeps a cut sequence in the state and reports it as consumed.
    expect_conversion_failure([] { quill::from_local_8_bit("ab\xE2\x82"); });
    // The same cut after more than a thousand valid octets, so that it is met in a later chunk and
    // not in the first.
    expect_conversion_failure([&octets] { quill::from_local_8_bit(octets + "\xE2\x82"); });
}

TEST_F(LocalEncoding, GlobalLocaleIsReadAtEachCall) {
    if (!use_utf8_locale()) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    EXPECT_EQ(quill::to_local_8_bit(L"\u00E9"), "\xC3\xA9");
    // The call just before succeeded with the other locale, so a facet kept from it would let the
    // next conversion pass.
    std::locale::global(std::locale::classic());
    expect_conversion_failure([] { quill::to_local_8_bit(L"\u00E9"); });
    // The UTF-8 conversions never depend on the global locale.
    EXPECT_EQ(quill::to_utf8(L"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(quill::from_utf8("\xC3\xA9"), L"\u00E9");
}

// The platform's converter between UTF-8 and wchar_t, as an independent reference: iconv, or
// on Windows, which has no iconv, the system's own UTF-8 code page conversions.
#if defined(_WIN32)
bool platform_to_utf8(const std::wstring& wide, std::string& octets) {
    // The system function reports failure for a length of zero, so empty text has to be answered
    // beforehand.
    if (wide.empty()) {
        octets.clear();
        return true;
    }
    const int size = static_cast<int>(wide.size());
    // The first call has no buffer and only returns the length needed. The flag makes invalid text
    // an error instead of replacing it, so zero here means that the text was refused.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, nullptr);
    if (length == 0) {
        return false;
    }
    octets.assign(static_cast<std::size_t>(length), '\0');
    // The second call fills the buffer and must produce exactly the length announced by the first.
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, octets.data(),
                               length, nullptr, nullptr) == length;
}

bool platform_from_utf8(const std::string& octets, std::wstring& wide) {
    if (octets.empty()) {
        wide.clear();
        return true;
    }
    const int size = static_cast<int>(octets.size());
    // Follows the same two steps as platform_to_utf8: ask for the length, then convert into a
    // string of that size.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, octets.data(), size, nullptr, 0);
    if (length == 0) {
        return false;
    }
    wide.assign(static_cast<std::size_t>(length), L'\0');
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, octets.data(), size, wide.data(),
                               length) == length;
}
#else
// Owns one iconv descriptor and closes it at the end. The descriptor carries conversion state
// although run() is const, so one object must not be used by two threads at once.
class platform_converter {
public:
    // The target encoding comes first, as in iconv_open itself.
    platform_converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~platform_converter() {
        // A descriptor that failed to open must not be passed to iconv_close.
        if (valid()) {
            iconv_close(m_cd);
        }
    }
    // A copy would hold the same descriptor, and it would be closed twice.
    platform_converter(const platform_converter&) = delete;
    platform_converter& operator=(const platform_converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The converted octets of `input`; false when iconv refuses it.
    bool run(const void* input, std::size_t input_size, std::string& output) const {
        // Puts the descriptor back into its initial state, since the object is reused and an
        // earlier run may have stopped in the middle of its input.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // One octet of UTF-8 gives at most one wchar_t of four octets, hence the factor 4. For the
        // three octets of U+20AC the buffer has 20 octets, of which 4 are used. The extra 8 keeps
        // it from being empty when the input is.
        std::string buffer(input_size * 4 + 8, '\0');
        // iconv takes a non-const pointer for its input, though it only advances the pointer and
        // does not write to the text.
        char* in = static_cast<char*>(const_cast<void*>(input));
        std::size_t in_left = input_size;
        char* out = buffer.data();
        std::size_t out_left = buffer.size();
        if (iconv(m_cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
            return false;
        }
        // iconv has moved `out` past the last octet written, so the range from the start of the
        // buffer to it is the result.
        output.assign(buffer.data(), out);
        return in_left == 0;
    }

private:
    iconv_t m_cd;
};

bool platform_to_utf8(const std::wstring& wide, std::string& octets) {
    // Opened at the first call and kept for the thousands that follow. The size is passed in
    // octets, hence the factor sizeof(wchar_t).
    static const platform_converter encoder("UTF-8", "WCHAR_T");
    return encoder.valid() && encoder.run(wide.data(), wide.size() * sizeof(wchar_t), octets);
}

bool platform_from_utf8(const std::string& octets, std::wstring& wide) {
    static const platform_converter decoder("WCHAR_T", "UTF-8");
    std::string bytes;
    if (!decoder.valid() || !decoder.run(octets.data(), octets.size(), bytes)) {
        return false;
    }
    // The octets are already in the byte order of wchar_t, so they are copied as they are; 20
    // octets make 5 characters where wchar_t has four.
    wide.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    return true;
}
#endif

// A random code point of Unicode (no surrogates), each encoded length equally likely.
unsigned long random_unicode(std::mt19937& random) {
    // Picks the encoded length first and a value of that length second. A single draw over all
    // values would give four-octet characters about 94 times in 100.
    static const long bounds[4][2] = {
        {0, 0x7F}, {0x80, 0x7FF}, {0x800, 0xFFFF}, {0x10000, 0x10FFFF}};
    for (;;) {
        const auto& range = bounds[std::uniform_int_distribution<int>(0, 3)(random)];
        const long value = std::uniform_int_distribution<long>(range[0], range[1])(random);
        // Surrogates lie only in the third range; a draw that hits one is thrown away and both
        // choices are made anew.
        if (value < 0xD800 || value > 0xDFFF) {
            return static_cast<unsigned long>(value);
        }
    }
}

std::wstring random_unicode_string(std::mt19937& random) {
    // Up to 80 characters, so that empty strings occur as well as strings spanning more than two
    // chunks of 32.
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 80)(random);
    std::wstring s;
    for (std::size_t i = 0; i < count; ++i) {
        s += argot_test::wide_text(random_unicode(random));
    }
    return s;
}

TEST(ConvertAgainstIconv, RandomUnicodeStrings) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 3000; ++i) {
        const std::wstring wide = random_unicode_string(random);
        SCOPED_TRACE(i);
        std::string octets;
        // Asserts rather than expects, because without the reference the comparisons after it
        // would mean nothing.
        ASSERT_TRUE(platform_to_utf8(wide, octets));
        EXPECT_EQ(quill::to_utf8(wide), octets);

        std::wstring reference;
        ASSERT_TRUE(platform_from_utf8(octets, reference));
        EXPECT_EQ(quill::from_utf8(octets), reference);
        // Checks the reference against itself: if it lost text on the way back, the comparisons
        // above would be worth little.
        EXPECT_EQ(reference, wide);
    }
}

TEST(ConvertRoundTrip, EveryValueUpToTheLargest) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> bits(0, 31);
    for (int i = 0; i < 2000; ++i) {
        const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 50)(random);
        std::wstring wide;
        for (std::size_t j = 0; j < count; ++j) {
            // Values of every magnitude, from 0 up to 0x7FFFFFFF; in UTF-16 folded into the
            // values it holds, none above 0x10FFFF and no surrogate.
            const long top = (1L << bits(random)) - 1;
            auto value =
                static_cast<unsigned long>(std::uniform_int_distribution<long>(0, top)(random));
            if (argot_test::utf16_wide) {
                // The first step brings the value to at most 0x10FFFF; the second moves a
                // surrogate down by 0x800 to just below their range, so that 0xD83D becomes
                // 0xD03D.
                value %= 0x110000;
                value -= value >= 0xD800 && value <= 0xDFFF ? 0x800 : 0;
            }
            wide += argot_test::wide_text(value);
        }
        SCOPED_TRACE(i);
        const std::string octets = quill::to_utf8(wide);
        EXPECT_EQ(quill::from_utf8(octets), wide);
        // Checks the octets as well as the wide text, so that encoding the decoded text again must
        // give the very same sequence.
        EXPECT_EQ(quill::to_utf8(quill::from_utf8(octets)), octets);
    }
}

TEST(ConvertHostileInput, RandomOctetsConvertOrFailCleanly) {
    // Octets drawn mostly from the lead and continuation ranges, so that cut, overlong and
    // broken sequences are frequent.
    const std::string alphabet =
        "a\x7F\x80\x81\xBF\xC0\xC1\xC3\xDF\xE0\xE2\xEF\xF0\xF4\xF7\xF8\xFB\xFC\xFD\xFE\xFF";
    std::mt19937 random(99);
    int converted = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string octets(std::uniform_int_distribution<std::size_t>(0, 70)(random), '\0');
        for (char& c : octets) {
            // One octet in four is arbitrary; the others come from the alphabet above.
            c = random() % 4 == 0 ? static_cast<char>(random() % 256)
                                  : alphabet[std::uniform_int_distribution<std::size_t>(
                                        0, alphabet.size() - 1)(random)];
        }
        SCOPED_TRACE(i);
        try {
            const std::wstring wide = quill::from_utf8(octets);
            ++converted;
            // A wide character comes from at least one octet, so a longer result would mean that
            // characters were made up.
            EXPECT_LE(wide.size(), octets.size());
            // Only the decoded text has to survive encoding and decoding again; the new octets are
            // not compared with the random input.
            EXPECT_EQ(quill::from_utf8(quill::to_utf8(wide)), wide);
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "character conversion failed");
        }
    }
    // Without this the test would also pass if every string were refused.
    EXPECT_GT(converted, 0);
}

// What a conversion gave: its result, or that it failed with the conversion error.
template <class Result>
struct conversion_outcome {
    // On failure the value is left empty, so two failed outcomes compare equal.
    bool failed = false;
    Result value;

    bool operator==(const conversion_outcome& other) const {
        return failed == other.failed && value == other.value;
    }
};

// Turns an exception into a value, so that two ways of converting can be compared on bad input
// too. The conversion runs inside the try block, and a failure falls through to the last return. A
// wrong exception type ends there as well, but marks the test as failed first.
template <class Conversion>
auto outcome_of(Conversion conversion) -> conversion_outcome<decltype(conversion())> {
    try {
        return {false, conversion()};
    } catch (const quill::argot::conversion_error& e) {
        EXPECT_STREQ(e.what(), "character conversion failed");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "raised another exception: " << e.what();
    }
    return {true, {}};
}

// Octet strings built from pieces that exercise every branch of the decoder: ASCII runs long
// enough for whole eight-octet words, whole sequences of one to six octets, and in the hostile
// half also sequences cut short, sequences with an invalid lead octet (80..BF, FE, FF) before
// their continuation octets, lone FE and FF, and arbitrary octets.
class octet_string_maker {
public:
    // Keeps references to both arguments, so the generator and the facet must outlive this object.
    // Drawing advances the caller's generator, so the order of calls determines the data that
    // follow.
    octet_string_maker(std::mt19937& random, const utf8_codecvt_facet& facet)
        : m_random(random), m_facet(facet) {}

    std::string make(bool hostile) {
        std::string octets;
        const int pieces = pick(0, 24);
        for (int i = 0; i < pieces; ++i) {
            // The range selects the kinds of pieces: 0 and 1, an ASCII run or a whole sequence,
            // give valid text only. Hostile text draws from 0 to 6, where 2 is a second chance for
            // a whole sequence.
            switch (pick(0, hostile ? 6 : 1)) {
                case 0:
                    for (int n = pick(1, 20); n > 0; --n) {
                        octets.push_back(static_cast<char>(pick(0, 0x7F)));
                    }
                    break;
                case 1:
                case 2:
                    octets += sequence();
                    break;
                case 3: {
                    const std::string whole = sequence();
                    octets += whole.substr(0, whole.size() - pick(1, whole.size() > 1 ? 5 : 1));
                    break;
                }
                case 4: {
                    std::string broken = sequence();
                    // Only the lead octet is replaced, in one case out of three by FE or FF. E2 82
                    // AC may thus become FF 82 AC or 90 82 AC, with its continuation octets left
                    // in place.
                    broken[0] =
                        static_cast<char>(pick(0, 2) == 0 ? pick(0xFE, 0xFF) : pick(0x80, 0xBF));
                    octets += broken;
                    break;
                }
                case 5:
                    octets.push_back(static_cast<char>(pick(0xFE, 0xFF)));
                    break;
                default:
                    octets.push_back(static_cast<char>(pick(0, 0xFF)));
                    break;
            }
        }
        return octets;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    int pick(int low, std::size_t high) { return pick(low, static_cast<int>(high)); }

    // The encoding of a value of every magnitude up to 0x7FFFFFFF, made by the facet itself.
    std::string sequence() {
        // Draws the number of bits first, so that short encodings are as much at home here as long
        // ones: 7 bits give 0 to 0x7F, 0 bits only the value 0.
        const long top = (1L << pick(0, 31)) - 1;
        const auto value =
            static_cast<wchar_t>(std::uniform_int_distribution<long>(0, top)(m_random));
        // The value goes into a single wchar_t, which holds up to 0x7FFFFFFF only if it is wide
        // enough; the test that uses this class skips itself for UTF-16.
        return quill::to_8_bit(std::wstring(1, value), m_facet);
    }

    std::mt19937& m_random;
    const utf8_codecvt_facet& m_facet;
};

// Wide strings of values of every magnitude, now and then one at a border of an encoded
// length; in half of them some values are negative.
std::wstring random_wide_string(std::mt19937& random) {
    // The last and first values of neighbouring encoded lengths, such as 0x7F with one octet and
    // 0x80 with two, followed by two negative values.
    static const long borders[] = {0,         0x7F,       0x80,     0x7FF,          0x800,
                                   0xFFFF,    0x10000,    0x1FFFFF, 0x200000,       0x3FFFFFF,
                                   0x4000000, 0x7FFFFFFF, -1,       -0x7FFFFFFF - 1};
    const bool with_negatives = random() % 2 == 0;
    std::wstring wide(std::uniform_int_distribution<std::size_t>(0, 90)(random), L'\0');
    for (wchar_t& c : wide) {
        const std::size_t border = random() % 200;
        // An index below 14 out of 200 picks a border, about 7 characters in 100. If it picks a
        // negative one in a string that must have none, the character gets an ordinary random
        // value instead.
        if (border < std::size(borders) && (with_negatives || borders[border] >= 0)) {
            c = static_cast<wchar_t>(borders[border]);
        } else if (with_negatives && random() % 40 == 0) {
            c = static_cast<wchar_t>(std::uniform_int_distribution<long>(
                std::numeric_limits<wchar_t>::min(), -1)(random));
        } else {
            // Again chooses the magnitude before the value, since an even draw up to 0x7FFFFFFF
            // would hardly ever give a short encoding.
            const long top = (1L << std::uniform_int_distribution<int>(0, 31)(random)) - 1;
            c = static_cast<wchar_t>(std::uniform_int_distribution<long>(0, top)(random));
        }
    }
    return wide;
}

TEST(ConvertUtf8WholeString, SameOutcomeAsTheChunkedFacetLoop) {
    // from_utf8 and to_utf8 convert in one pass; a facet instance passed to from_8_bit and
    // to_8_bit goes through the chunked loop, which is the reference.
    if (argot_test::utf16_wide) {
        GTEST_SKIP() << "with UTF-16 wide strings, from_utf8 and to_utf8 are the chunked loop";
    }
    const utf8_codecvt_facet facet(1);
    std::mt19937 random(314159);
    octet_string_maker maker(random, facet);
    int decoded = 0;
    int refused = 0;
    for (int i = 0; i < 6000; ++i) {
        // Even rounds get well-formed text and odd rounds hostile text, so that both outcomes turn
        // up often.
        const std::string octets = maker.make(i % 2 == 1);
        SCOPED_TRACE("octets #" + std::to_string(i));
        const auto fast = outcome_of([&] { return quill::from_utf8(octets); });
        const auto chunked = outcome_of([&] { return quill::from_8_bit(octets, facet); });
        // Says directly whether only one of the two failed; the next line also compares the text.
        EXPECT_EQ(fast.failed, chunked.failed);
        EXPECT_TRUE(fast == chunked);
        // The conditional yields the variable itself, so the increment applies to the counter of
        // the outcome seen.
        ++(fast.failed ? refused : decoded);
    }
    int encoded = 0;
    int refused_wide = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::wstring wide = random_wide_string(random);
        SCOPED_TRACE("wide #" + std::to_string(i));
        const auto fast = outcome_of([&] { return quill::to_utf8(wide); });
        const auto chunked = outcome_of([&] { return quill::to_8_bit(wide, facet); });
        EXPECT_EQ(fast.failed, chunked.failed);
        EXPECT_TRUE(fast == chunked);
        ++(fast.failed ? refused_wide : encoded);
    }
    // Both outcomes must be well represented for the comparison to mean anything.
    EXPECT_GT(decoded, 1000);
    // Hostile strings make up half of the 6000 rounds, so more than a third of them must be
    // refused to pass this.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(encoded, 1000);
    EXPECT_GT(refused_wide, 1000);
}

}  // namespace
