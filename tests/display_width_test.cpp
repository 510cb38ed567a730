/*
 * Pins down how UTF-8 text is validated, measured in display columns and cut to a column limit.
 * Tables give exact answers for validity, code points, strings and prefixes; generated texts then
 * check the properties a cut must have at limits from 0 to 16. Measuring and cutting accept an
 * optional flag saying whether the text is valid, so the tables run both forms, and separate tests
 * pass a wrong flag to fix the outcome. Text that is not valid UTF-8 is counted, and cut, by
 * bytes.
 */
#include "text/display_width.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quill::argot::detail::codepoint_columns;
using quill::argot::detail::is_valid_utf8;
using quill::argot::detail::prefix_fitting;
using quill::argot::detail::text_columns;

// Printable form of a byte string for failure messages.
std::string hex(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    for (const char ch : text) {
        // The conversion comes before the shift because plain char may be signed: 0xC3 would be
        // negative and index outside the table. As unsigned, it gives digits[12] and digits[3], so
        // "C3 " is appended.
        const auto byte = static_cast<unsigned char>(ch);
        result += digits[byte >> 4];
        result += digits[byte & 0xF];
        result += ' ';
    }
    return result;
}

struct validity_case {
    const char* what;
    // A std::string rather than a pointer, so that a row can hold a NUL byte and keep its full
    // length.
    std::string text;
    bool valid;
};

TEST(DisplayWidth, ValidityFollowsRfc3629) {
    // Rows stand on both sides of each limit: ED 9F BF is U+D7FF and passes, while ED A0 80 is
    // U+D800 and fails; F4 8F BF BF is U+10FFFF and passes, while F4 90 80 80 is one higher and
    // fails. The NUL row gives its length, 3, since a bare literal would end at the NUL. Some
    // literals are split in two because a hex escape swallows the hex digits after it: "\xBFb"
    // would be read as one escape.
    const validity_case cases[] = {
        {"empty", "", true},
        {"ASCII", "plain text", true},
        {"NUL inside", std::string("a\0b", 3), true},
        {"two bytes, lowest", "\xC2\x80", true},
        {"two bytes, highest", "\xDF\xBF", true},
        {"three bytes, lowest", "\xE0\xA0\x80", true},
        {"last before the surrogates", "\xED\x9F\xBF", true},
        {"first after the surrogates", "\xEE\x80\x80", true},
        {"three bytes, highest", "\xEF\xBF\xBF", true},
        {"four bytes, lowest", "\xF0\x90\x80\x80", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"mixed",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5 \xF0\x9F\x98\x80",
         true},
        {"lone continuation byte", "\x80", false},
        {"continuation byte after ASCII",
         "a\xBF"
         "b",
         false},
        {"overlong two bytes C0", "\xC0\x80", false},
        {"overlong two bytes C1", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"surrogate U+D800", "\xED\xA0\x80", false},
        {"surrogate U+DFFF", "\xED\xBF\xBF", false},
        {"U+110000", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false},
        {"six-byte form", "\xFC\x84\x80\x80\x80\x80", false},
        {"byte FE", "\xFE", false},
        {"byte FF", "\xFF", false},
        {"two bytes cut at the end", "ab\xC3", false},
        {"three bytes cut at the end", "\xE6\x97", false},
        {"four bytes cut at the end", "\xF0\x9F\x98", false},
        {"three bytes cut by ASCII",
         "\xE6\x97"
         "a",
         false},
        {"lead byte followed by a lead byte", "\xC3\xC3\xBC", false},
    };
    for (const validity_case& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.what << ": " << hex(c.text);
    }
}

// The ASCII runs are skipped eight bytes at a time, so a bad or good byte must be seen wherever
// it falls relative to those words.
TEST(DisplayWidth, ValidityDoesNotDependOnTheOffset) {
    // Offsets 0 to 23 put the tested byte at each position of three successive eight-byte words.
    for (std::size_t offset = 0; offset < 24; ++offset) {
        const std::string filler(offset, 'x');
        EXPECT_FALSE(is_valid_utf8(filler + "\x80" + filler)) << offset;
        // Here the lead byte is the last byte of the string, so the check must notice the end
        // instead of reading a continuation byte.
        EXPECT_FALSE(is_valid_utf8(filler + "\xC3")) << offset;
        EXPECT_TRUE(is_valid_utf8(filler + "\xC3\xBC" + filler)) << offset;
        // The three bytes are one character of two columns between two fillers: offset 3 gives 3 +
        // 2 + 3 = 8.
        EXPECT_EQ(text_columns(filler + "\xE6\x97\xA5" + filler), 2 * offset + 2) << offset;
    }
}

// A range of code points, both ends included, that must all have the same width.
struct columns_case {
    const char* what;
    char32_t first;
    char32_t last;
    unsigned columns;
};

TEST(DisplayWidth, CodepointColumns) {
    // Some ranges touch or nest, which fixes the exact borders. Hangul leading consonants take 2
    // columns up to 0x115F and the vowels from 0x1160 take 0, so a conjoined syllable is as wide
    // as its first part. The marks 0x302A to 0x302D must stay at 0 although their neighbours are
    // wide.
    const columns_case cases[] = {
        {"ASCII letters", U'a', U'z', 1},
        {"C0 controls, as the help text counted them in bytes", 0x00, 0x1F, 1},
        {"DEL and the C1 controls", 0x7F, 0x9F, 1},
        {"Latin-1 letters", 0xC0, 0xFF, 1},
        {"soft hyphen, drawn where the line breaks", 0xAD, 0xAD, 1},
        {"Cyrillic", 0x0410, 0x044F, 1},
        {"Mc, a spacing mark", 0x0903, 0x0903, 1},
        {"prepended concatenation mark, Cf with a glyph", 0x0600, 0x0605, 1},
        {"combining diacritical marks", 0x0300, 0x036F, 0},
        {"Me, enclosing circle", 0x20DD, 0x20DD, 0},
        {"zero-width space, joiners, direction marks", 0x200B, 0x200F, 0},
        {"line and paragraph separators, embeddings", 0x2028, 0x202E, 0},
        {"word joiner and invisible operators", 0x2060, 0x2064, 0},
        {"byte order mark", 0xFEFF, 0xFEFF, 0},
        {"variation selectors", 0xFE00, 0xFE0F, 0},
        {"variation selectors supplement", 0xE0100, 0xE01EF, 0},
        {"tag characters", 0xE0020, 0xE007F, 0},
        {"Hangul medial vowels and final consonants", 0x1160, 0x11FF, 0},
        {"Hangul Jamo extended B vowels", 0xD7B0, 0xD7C6, 0},
        {"Mn inside a wide block", 0x302A, 0x302D, 0},
        {"Hangul leading consonants", 0x1100, 0x115F, 2},
        {"Hangul syllables", 0xAC00, 0xD7A3, 2},
        {"ideographic space", 0x3000, 0x3000, 2},
        {"Hiragana", 0x3041, 0x3096, 2},
        {"CJK unified ideographs", 0x4E00, 0x9FFF, 2},
        {"fullwidth forms", 0xFF01, 0xFF60, 2},
        {"fullwidth signs", 0xFFE0, 0xFFE6, 2},
        {"emoji", 0x1F600, 0x1F64F, 2},
        {"emoji symbols", 0x1F300, 0x1F320, 2},
        {"plane 2, unassigned code points included", 0x20000, 0x2FFFD, 2},
        {"plane 3, unassigned code points included", 0x30000, 0x3FFFD, 2},
        {"halfwidth forms", 0xFF61, 0xFFDC, 1},
        {"a lone surrogate", 0xD800, 0xD800, 1},
        {"replacement character", 0xFFFD, 0xFFFD, 1},
        {"last code point", 0x10FFFF, 0x10FFFF, 1},
    };
    for (const columns_case& c : cases) {
        // The highest end in the table is 0x10FFFF, far below the limit of char32_t, so the
        // increment cannot wrap and the loop ends.
        for (char32_t code = c.first; code <= c.last; ++code) {
            if (codepoint_columns(code) != c.columns) {
                ADD_FAILURE() << c.what << ": U+" << std::hex << unsigned(code) << " takes "
                              << codepoint_columns(code) << " columns, not " << c.columns;
                // One report per range is enough; without this a wrong border could print
                // thousands of failures. The remaining ranges are still checked.
                break;
            }
        }
    }
}

struct text_case {
    const char* what;
    std::string text;
    std::size_t columns;
};

TEST(DisplayWidth, TextColumns) {
    // Built byte by byte because it starts with NUL. Each of the 128 bytes counts one column,
    // controls included.
    std::string all_ascii;
    for (int byte = 0; byte < 0x80; ++byte) {
        all_ascii += static_cast<char>(byte);
    }
    // One bad sequence changes the measure for the whole string, not just for its own bytes: a
    // three-byte character followed by two bytes of a cut one gives 5, not 2 for the character
    // plus 2.
    const text_case cases[] = {
        {"empty", "", 0},
        {"ASCII", "hello world", 11},
        {"every ASCII byte, controls too", all_ascii, 128},
        {"long ASCII", std::string(1000, 'a'), 1000},
        {"German", "Gr\u00FC\u00DFe \u00C4rger", 11},
        {"Japanese", "\u65E5\u672C\u8A9E", 6},
        {"fullwidth forms", "\uFF21\uFF22\uFF23", 6},
        {"combining acute", "e\u0301", 1},
        {"two combining marks", "a\u0301\u0323b", 2},
        {"zero-width space", "a\u200Bb", 2},
        {"emoji", "\U0001F600", 2},
        {"emoji between letters", "A\U0001F600B", 4},
        {"emoji with variation selector", "\U0001F600\uFE0F", 2},
        {"conjoining Hangul", "\u1100\u1161\u11A8", 2},
        {"cut sequence: bytes", "ab\xC3", 3},
        {"bad byte: bytes", "abc\xFF", 4},
        {"surrogate: bytes", "\xED\xA0\x80", 3},
        {"valid then cut: bytes", "\u65E5\xE6\x97", 5},
    };
    for (const text_case& c : cases) {
        EXPECT_EQ(text_columns(c.text), c.columns) << c.what;
        // A caller that has already validated the text must get the same answer as one that leaves
        // that to text_columns.
        EXPECT_EQ(text_columns(c.text, is_valid_utf8(c.text)), c.columns) << c.what;
    }
}

TEST(DisplayWidth, TextColumnsTrustsTheValidityItIsGiven) {
    // Marked invalid, the three characters count their 3 * 3 = 9 bytes instead of their 6 columns.
    EXPECT_EQ(text_columns("\u65E5\u672C\u8A9E", false), 9u);
    EXPECT_EQ(text_columns("Gr\u00FC\u00DFe", false), 7u);
    // A byte that does not decode counts one column and does not swallow its neighbours.
    EXPECT_EQ(text_columns("a\xFF"
                           "b",
                           true),
              3u);
    // The two bytes of the cut sequence count 1 each, and the lead byte after them must start a
    // fresh character of 2: 1 + 1 + 2 = 4.
    EXPECT_EQ(text_columns("\xE6\x97"
                           "\u65E5",
                           true),
              4u);
}

// The field columns is the limit passed in, and bytes is the length of the longest acceptable
// prefix.
struct prefix_case {
    const char* what;
    std::string text;
    std::size_t columns;
    std::size_t bytes;
};

TEST(DisplayWidth, PrefixFitting) {
    // Three rules meet here. A limit of 0 gives an empty prefix. With any other limit the first
    // visible character is taken even if it is too wide, so a caller cutting text piece by piece
    // always moves on. Zero-width characters go with what precedes them: "ae" with two marks and
    // then "x", in 2 columns, gives 1 + 1 + 2 + 2 = 6 bytes. An odd limit may stay unfilled: 5
    // columns hold two wide characters, 6 bytes, as a third would need 6 columns.
    const prefix_case cases[] = {
        {"no columns", "hello", 0, 0},
        {"no columns, wide", "\u65E5", 0, 0},
        {"empty", "", 5, 0},
        {"ASCII cut", "hello world", 5, 5},
        {"ASCII fits", "hello", 10, 5},
        {"ASCII exactly", "hello", 5, 5},
        {"long ASCII", std::string(100, 'x'), 37, 37},
        {"umlaut kept whole", "Gr\u00FC\u00DFe", 3, 4},
        {"wide fits exactly", "\u65E5\u672C\u8A9E", 4, 6},
        {"wide not split by an odd width", "\u65E5\u672C\u8A9E", 5, 6},
        {"wide after ASCII not split", "ab\u65E5", 3, 2},
        {"one wide character in one column", "\u65E5\u672C", 1, 3},
        {"one emoji in one column", "\U0001F600x", 1, 4},
        {"emoji does not fit after a letter", "a\U0001F600", 2, 1},
        {"emoji fits after a letter", "a\U0001F600", 3, 5},
        {"mark stays with its base", "e\u0301x", 1, 3},
        {"marks stay with a base after ASCII", "ae\u0301\u0302x", 2, 6},
        {"mark after a full ASCII run", "abcdefghij\u0301k", 10, 12},
        {"mark stays with an oversized base", "\u65E5\u0301\u672C", 1, 5},
        {"leading mark and the next character", "\u0301ab", 1, 3},
        {"leading mark and an oversized character", "\u0301\u65E5", 1, 5},
        {"trailing zero-width characters", "ab\u200B\uFEFF", 2, 8},
        {"only zero-width characters", "\u200B\u200B", 1, 6},
        {"no limit", "\u65E5\u672C", std::numeric_limits<std::size_t>::max(), 6},
        {"invalid: bytes",
         "abc\xFF"
         "def",
         4, 4},
        {"invalid: bytes, even inside a sequence", "\u65E5\u672C\xFF", 4, 4},
        {"invalid: shorter than the columns", "\xC3", 5, 1},
        {"invalid: no columns", "\xC3", 0, 0},
    };
    for (const prefix_case& c : cases) {
        EXPECT_EQ(prefix_fitting(c.text, c.columns), c.bytes) << c.what;
        EXPECT_EQ(prefix_fitting(c.text, c.columns, is_valid_utf8(c.text)), c.bytes) << c.what;
    }
}

TEST(DisplayWidth, PrefixFittingTrustsTheValidityItIsGiven) {
    // With the flag false the limit is a byte count, so the cut falls inside the second character;
    // taken as valid, the same 4 columns would hold 6 bytes.
    EXPECT_EQ(prefix_fitting("\u65E5\u672C\u8A9E", 4, false), 4u);
    EXPECT_EQ(prefix_fitting("\xFF\xFF\xFF", 2, true), 2u);
    // The two undecodable bytes use up both columns, which leaves no room for the wide character
    // behind them.
    EXPECT_EQ(prefix_fitting("\xE6\x97"
                             "\u65E5",
                             2, true),
              2u);
}

// One character of a generated text, with the columns it must take.
struct character {
    std::string bytes;
    std::size_t columns;
};

// Builds 0 to 40 characters or somewhat more: the target is compared only between picks, so a run
// of 20 letters begun at 39 characters ends at 59.
std::vector<character> random_text(std::mt19937& random) {
    // Covers widths 0, 1 and 2 in encodings of one to four bytes, so that byte length and width
    // cannot be mistaken for each other. A new entry needs its true width, as the tests add these
    // numbers up.
    static const std::vector<character> others = {
        {" ", 1},      {"\t", 1},     {"\u00FC", 1}, {"\u20AC", 1},     {"\uFF76", 1},
        {"\u0903", 1}, {"\u65E5", 2}, {"\uFF21", 2}, {"\U0001F600", 2}, {"\U00020000", 2},
        {"\u0301", 0}, {"\u0323", 0}, {"\u200B", 0}, {"\uFE0F", 0},     {"\U000E0100", 0},
    };
    std::uniform_int_distribution<std::size_t> length(0, 40);
    std::uniform_int_distribution<std::size_t> pick(0, others.size() - 1);
    // One pick in three starts a run of letters. Runs of up to 20 exceed two eight-byte words, so
    // the skipping of ASCII is exercised between other characters.
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<std::size_t> run(1, 20);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<character> text;
    for (std::size_t n = length(random); text.size() < n;) {
        if (kind(random) == 0) {
            for (std::size_t i = run(random); i > 0; --i) {
                text.push_back({std::string(1, static_cast<char>(letter(random))), 1});
            }
        } else {
            text.push_back(others[pick(random)]);
        }
    }
    return text;
}

TEST(DisplayWidth, PrefixFittingOnRandomText) {
    // A constant seed repeats the same texts on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 2000; ++round) {
        const std::vector<character> chars = random_text(random);
        std::string text;
        // Entry i is the byte offset after i characters. No character is empty, so the offsets
        // strictly rise and the index of a cut is also the number of characters before it.
        std::vector<std::size_t> boundaries = {0};
        std::size_t total = 0;
        for (const character& c : chars) {
            text += c.bytes;
            boundaries.push_back(text.size());
            total += c.columns;
        }
        ASSERT_TRUE(is_valid_utf8(text)) << hex(text);
        ASSERT_EQ(text_columns(text), total) << hex(text);

        for (std::size_t columns = 0; columns <= 16; ++columns) {
            const std::size_t bytes = prefix_fitting(text, columns);
            SCOPED_TRACE(hex(text) + "in " + std::to_string(columns) + " columns");
            ASSERT_EQ(prefix_fitting(text, columns, true), bytes);
            const auto end = std::find(boundaries.begin(), boundaries.end(), bytes);
            ASSERT_NE(end, boundaries.end()) << "cut inside a character at " << bytes;
            // An empty prefix is the only right answer here, and the checks below would wrongly
            // ask for a visible character.
            if (columns == 0 || text.empty()) {
                ASSERT_EQ(bytes, 0u);
                continue;
            }
            const std::size_t taken = static_cast<std::size_t>(end - boundaries.begin());
            std::size_t width = 0;
            std::size_t visible = 0;
            for (std::size_t i = 0; i < taken; ++i) {
                width += chars[i].columns;
                visible += chars[i].columns > 0 ? 1 : 0;
            }
            ASSERT_EQ(text_columns(std::string_view(text).substr(0, bytes), true), width);
            // A prefix may exceed the limit only when it holds a single visible character, such as
            // a wide one in one column.
            ASSERT_TRUE(width <= columns || visible == 1) << "too wide: " << width;
            // Something was left out, so the cut must be as late as possible. For "ab" and a wide
            // character in 3 columns the prefix has width 2, and taking the next one would make 4.
            // When nothing is left, there is no next character to look at.
            if (taken < chars.size()) {
                ASSERT_GE(visible, 1u) << "stopped before the first visible character";
                ASSERT_GT(chars[taken].columns, 0u) << "left a zero-width character behind";
                ASSERT_GT(width + chars[taken].columns, columns) << "stopped short";
            }
        }
    }
}

TEST(DisplayWidth, InvalidRandomTextIsMeasuredInBytes) {
    // No insertion point can make these valid. The lone 0x80 adds a continuation byte that no lead
    // byte asks for, even inside a character, and the others contain a byte or a pair that UTF-8
    // never allows.
    const std::string bad[] = {"\x80", "\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(bad) - 1);
    for (int round = 0; round < 500; ++round) {
        std::string text;
        for (const character& c : random_text(random)) {
            text += c.bytes;
        }
        // Both ends are included, so the bytes may also land before the first character or after
        // the last. The range depends on the text, hence a new distribution each round.
        std::uniform_int_distribution<std::size_t> where(0, text.size());
        text.insert(where(random), bad[pick(random)]);
        SCOPED_TRACE(hex(text));
        ASSERT_FALSE(is_valid_utf8(text));
        ASSERT_EQ(text_columns(text), text.size());
        for (std::size_t columns = 0; columns <= 16; ++columns) {
            ASSERT_EQ(prefix_fitting(text, columns), std::min(columns, text.size()));
        }
    }
}

}  // namespace
