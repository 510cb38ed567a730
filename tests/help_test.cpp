/*
 * Pins down the help text that an options_description writes to a stream, character by character,
 * down to the blanks at line ends. Most tests build a description, turn it into a string with
 * help() and compare it with a literal or with text put together from blanks() and repeated(). The
 * numbers rest on one sum: a line may fill one column less than its length, and the first column
 * is 24 wide unless longer names widen it, so a length of 80 leaves 80 - 1 - 24 = 55 columns for
 * descriptions. Layout tables run through expect_layouts(), and the last tests use very large or
 * very small sizes.
 */
#include <quill/argot/options_description.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

std::string help(const po::options_description& desc) {
    std::ostringstream os;
    os << desc;
    return os.str();
}

std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

std::string repeated(const std::string& text, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// The newline that ends the text does not produce an empty last line, so back() is the last
// printed line and size() the number of printed lines. Empty lines in the middle are kept, and an
// empty text gives an empty vector.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream is(text);
    for (std::string line; std::getline(is, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Counts octets, not display columns, so the result is a width only for ASCII text. An empty text
// gives 0.
std::size_t longest_line(const std::string& text) {
    std::size_t longest = 0;
    for (const std::string& line : lines_of(text)) {
        longest = std::max(longest, line.size());
    }
    return longest;
}

// Works on its own copy: remove_if moves the kept characters to the front and erase cuts off the
// rest. Wrapping may drop blanks and add newlines and indentation, so two texts are comparable
// only after this.
std::string without_whitespace(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == ' ' || c == '\n' || c == '\t'; }),
               text.end());
    return text;
}

// Makes a new object on each call, because each one is handed to a single option and no test
// deletes it. The null pointer stands where the address of a variable could go; the tests here
// only print and never store a value.
po::typed_value<int>* int_value() {
    return new po::typed_value<int>(nullptr);
}

// The first column of "General" is 26 wide: "  -S [ --source-dir ] arg" takes 25 and a blank
// follows, which leaves 80 - 1 - 26 = 53 columns for text. "Advanced" keeps a column of 24, so a
// wide section does not widen the group nested in it. The tab follows 21 characters, "directories
// to read: ", so the continuation lines start at 26 + 21 = 47.
TEST(Help, WorkedExample) {
    po::options_description general("General");
    general.add_options()("help,h", "print this help text")(
        "depth", int_value(),
        "search depth; deeper searches find more matches but take much more time and memory")(
        "source-dir,S", int_value(),
        "directories to read: \tthe working directory first, then each listed directory in "
        "turn")("verbose", "say more\nsay even more when given twice")("version",
                                                                       new po::untyped_value(true));
    po::options_description advanced("Advanced");
    advanced.add_options()("jobs", int_value(), "number of parallel jobs");
    general.add(advanced);

    // Four lines end in a blank: both "depth" and "source-dir" first lines, the second
    // "source-dir" line and the "version" line.
    EXPECT_EQ(help(general), R"(General:
  -h [ --help ]           print this help text
  --depth arg             search depth; deeper searches find more matches but 
                          take much more time and memory
  -S [ --source-dir ] arg directories to read: the working directory first, 
                                               then each listed directory in 
                                               turn
  --verbose               say more
                          say even more when given twice
  --version 

Advanced:
  --jobs arg            number of parallel jobs
)");
}

// One switch "o" with a description, laid out at a line length.
struct layout_case {
    const char* what;
    unsigned line_length;
    std::string description;
    // Holds the text without its final newline, which expect_layouts() appends.
    std::string expected;
};

// Takes the array by reference so that N is deduced and the range-based for knows its end. Each
// case gets a fresh description, since the line length is fixed at construction, and its name goes
// into the trace because all cases fail at the same line.
template <std::size_t N>
void expect_layouts(const layout_case (&cases)[N]) {
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.what);
        po::options_description desc(c.line_length);
        desc.add_options()("o", c.description.c_str());
        EXPECT_EQ(help(desc), c.expected + "\n");
    }
}

// One switch "o", whose first column is "  --o " padded to 24; with line length 76 the
// second column holds 51 characters (half of it is 25).
TEST(Help, SecondColumnLayouts) {
    // "  --o " is 6 characters, so 18 blanks bring it to column 24. A continuation line in next
    // starts at that same column.
    const std::string lead = "  --o " + blanks(18);
    const std::string next = "\n" + blanks(24);
    // Thirty letters are enough to fall on either side of the half-column rule. After 26 letters
    // and a blank, 51 - 27 = 24 characters are free, fewer than 25, so the word moves down whole.
    // After 25 letters and a blank, 25 are free, so 25 letters stay and 5 go on the next line.
    const std::string word30(30, 'w');
    // In the tab case "ab: " is 4 wide, so 51 - 4 = 47 letters fit on the first line and the other
    // 13 start at 24 + 4 = 28. The switch between the two layouts lies between 45 and 44: 45 - 1 -
    // 24 = 20 columns are still used, while 19 send the text below the names, indented by 4.
    const layout_case cases[] = {
        {"a word of which 24 characters fit moves to the next line", 76,
         std::string(26, 'x') + " " + word30, lead + std::string(26, 'x') + " " + next + word30},
        {"a word of which 25 characters fit is cut", 76, std::string(25, 'x') + " " + word30,
         lead + std::string(25, 'x') + " " + word30.substr(0, 25) + next + word30.substr(25)},
        {"a single blank at a line start is dropped", 76, std::string(51, 'a') + " bbbbb",
         lead + std::string(51, 'a') + next + "bbbbb"},
        {"two blanks at a line start are kept", 76, std::string(51, 'a') + "  bbbbb",
         lead + std::string(51, 'a') + next + "  bbbbb"},
        {"a single blank at the start of a paragraph is kept", 76, " " + std::string(60, 'c'),
         lead + " " + std::string(50, 'c') + next + std::string(10, 'c')},
        {"a word longer than the line is cut without hyphens", 76, std::string(120, 'w'),
         lead + std::string(51, 'w') + next + std::string(51, 'w') + next + std::string(18, 'w')},
        {"a paragraph one shorter than the column is written as is", 76,
         std::string(20, 'a') + " " + std::string(29, 'b'),
         lead + std::string(20, 'a') + " " + std::string(29, 'b')},
        {"a paragraph as long as the column still fits on one line", 76,
         std::string(20, 'a') + " " + std::string(30, 'b'),
         lead + std::string(20, 'a') + " " + std::string(30, 'b')},
        {"a tab indents the continuation lines", 76, "ab: \t" + std::string(60, 'c'),
         lead + "ab: " + std::string(47, 'c') + "\n" + blanks(28) + std::string(13, 'c')},
        {"a tab beyond the column is removed and ignored", 76,
         std::string(55, 'y') + "\t" + std::string(10, 'z'),
         lead + std::string(51, 'y') + next + "yyyy" + std::string(10, 'z')},
        {"a short paragraph loses its tab and nothing else", 80, "say\tmore", lead + "saymore"},
        {"one tab in each of two paragraphs is allowed", 80, "a\tb\nc\td",
         lead + "ab" + next + "cd"},
        {"double newline gives an empty paragraph", 80, "a\n\nb", lead + "a" + next + next + "b"},
        {"leading newline gives an empty first paragraph", 80, "\nx", lead + next + "x"},
        {"trailing newline gives an empty last paragraph", 80, "x\n", lead + "x" + next},
        {"a second column of 20 columns is kept", 45, std::string(25, 'x'),
         lead + std::string(20, 'x') + next + std::string(5, 'x')},
        {"a second column narrower than 20 columns moves below", 44, "ab cd", "  --o \n    ab cd"},
        {"no second column: the description goes below, indented", 25, "ab cd",
         "  --o \n    ab cd"},
    };
    expect_layouts(cases);
}

// Text in UTF-8 is measured in display columns and never cut inside a character: umlauts take
// one column of two octets, Japanese characters two columns of three octets.
TEST(Help, Utf8TextIsMeasuredInColumns) {
    const std::string lead = "  --o " + blanks(18);
    const std::string next = "\n" + blanks(24);
    // Each character is three octets, so the substr() offsets below must be multiples of 3 to cut
    // between characters.
    const std::string japanese = "日本語の説明文は二つの列に分けて表示される";  // 20 characters
    // Length 50 leaves 25 columns: 12 wide characters fill 24 of them, the 13th would need two,
    // and the cut falls at 12 * 3 = 36 octets. Length 51 leaves 26, room for 13 characters or 39
    // octets. Length 45 leaves 20 columns, which 20 letters with combining marks fill exactly, so
    // only the "x" wraps.
    const layout_case cases[] = {
        {"umlauts take one column each", 50, "Maßeinheit für die Größe der Blöcke",
         lead + "Maßeinheit für die Größe " + next + "der Blöcke"},
        {"wide characters take two columns each", 50, japanese,
         lead + japanese.substr(0, 36) + next + japanese.substr(36)},
        {"the next wide character fits exactly", 51, japanese,
         lead + japanese.substr(0, 39) + next + japanese.substr(39)},
        {"a combining mark stays with its letter", 45, repeated("e\u0301", 20) + "x",
         lead + repeated("e\u0301", 20) + next + "x"},
        {"text that is not UTF-8 is measured octet by octet", 45, std::string(21, '\xe9'),
         lead + std::string(20, '\xe9') + next + "\xe9"},
    };
    expect_layouts(cases);
}

// Non-ASCII option names and placeholders count in columns too, so every description of a
// section starts in the same column.
TEST(Help, Utf8FirstColumnsKeepTheDescriptionsAligned) {
    // Both names are 28 columns wide, but the first takes 31 octets because of its three two-octet
    // letters. Padding by octets would shift the two descriptions against each other by 3.
    po::options_description desc;
    desc.add_options()("größe-des-puffers-in-blöcken", int_value(), "Größe")(
        "size-of-the-buffer-in-blocks", int_value(), "size");
    EXPECT_EQ(help(desc),
              "  --größe-des-puffers-in-blöcken arg Größe\n"
              "  --size-of-the-buffer-in-blocks arg size\n");
}

// A section whose first column leaves fewer than 20 columns puts every description below its
// option; a section with room keeps the two columns.
TEST(Help, LongFirstColumnsMoveTheDescriptionsBelow) {
    // The first column is chosen per section, not per option: "--level arg" is short, yet its
    // description goes below too, because the default of "config" makes the column 78 characters
    // long. "Narrow" is nested in this section and still keeps its own column of 24.
    po::options_description wide("Wide");
    wide.add_options()(
        "config",
        (new po::typed_value<std::string>(nullptr))
            ->default_value("/usr/local/share/example/configuration/example-settings.conf"),
        "the configuration file to read before the command line")("level", int_value(),
                                                                  "how much to report");
    po::options_description narrow("Narrow");
    narrow.add_options()("jobs,j", int_value(), "parallel jobs");
    wide.add(narrow);
    EXPECT_EQ(help(wide),
              "Wide:\n"
              "  --config arg (=/usr/local/share/example/configuration/example-settings.conf)\n"
              "    the configuration file to read before the command line\n"
              "  --level arg\n"
              "    how much to report\n"
              "\n"
              "Narrow:\n"
              "  -j [ --jobs ] arg     parallel jobs\n");
}

// A value that may be left out shows in brackets with the text of the value it then takes,
// and with nothing after the placeholder when that text is empty.
TEST(Help, ImplicitValuesInTheFirstColumn) {
    struct implicit_case {
        const char* what;
        // The pointer goes to add_options() in the loop, so each entry can be used for one option
        // only.
        po::typed_value<std::string>* value;
        std::string first_column;
    };
    const implicit_case cases[] = {
        {"its own text", po::value<std::string>()->implicit_value("auto"), "--o [=arg(=auto)]"},
        {"a given text", po::value<std::string>()->implicit_value("auto", "AUTO"),
         "--o [=arg(=AUTO)]"},
        {"an empty value", po::value<std::string>()->implicit_value(""), "--o [=arg]"},
        {"an empty value and text", po::value<std::string>()->implicit_value("", ""), "--o [=arg]"},
        {"an empty text and a default",
         po::value<std::string>()->implicit_value("on", "")->default_value("off"),
         "--o [=arg] (=off)"},
    };
    for (const implicit_case& c : cases) {
        SCOPED_TRACE(c.what);
        po::options_description desc;
        desc.add_options()("o", c.value, "x");
        // Two leading blanks, the names and the padding must add up to 24. "--o [=arg(=auto)]" is
        // 17 long and gets 22 - 17 = 5 blanks. A first column longer than 22 would make the
        // unsigned subtraction wrap to a huge count.
        EXPECT_EQ(help(desc), "  " + c.first_column + blanks(22 - c.first_column.size()) + "x\n");
    }
}

TEST(Help, EntriesWithoutDescription) {
    po::options_description desc;
    desc.add_options()("depth", int_value())("version", new po::untyped_value(true));
    // Without a description nothing is padded. The value option ends right after its placeholder,
    // while the switch keeps the one blank that follows its name.
    EXPECT_EQ(help(desc), "  --depth arg\n  --version \n");
}

TEST(Help, EmptyCaptionsPrintNoCaptionLineButGroupsKeepTheirEmptyLine) {
    po::options_description inner;
    inner.add_options()("b", "B");
    po::options_description outer;
    outer.add_options()("a", "A");
    outer.add(inner);
    EXPECT_EQ(help(outer), "  --a                   A\n\n  --b                   B\n");
}

TEST(Help, GroupNestedTwoDeepIsPrintedAfterItsParentsOptions) {
    po::options_description inner("Inner");
    inner.add_options()("c", "C");
    po::options_description middle("Middle");
    middle.add_options()("b", "B");
    middle.add(inner);
    po::options_description outer("Outer");
    outer.add_options()("a", "A");
    outer.add(middle);
    // Added after the group, yet expected right below "a": a section prints all its own options
    // before any nested group, whatever the order of the calls.
    outer.add_options()("z", "Z");
    EXPECT_EQ(help(outer), R"(Outer:
  --a                   A
  --z                   Z

Middle:
  --b                   B

Inner:
  --c                   C
)");
}

// The names line is 2 + 24 + 4 = 30 characters, and one blank makes the column 31, so "  --a" is
// followed by 26 blanks. Width passes from a nested group up to the section that holds it.
TEST(Help, ThirtyCharacterFirstColumnWidensTheSectionIncludingViaAGroup) {
    po::options_description group;
    group.add_options()("abcdefghijklmnopqrstuv", int_value(), "long");
    po::options_description outer("Outer");
    outer.add_options()("a", "A");
    outer.add(group);
    EXPECT_EQ(help(outer), R"(Outer:
  --a                          A

  --abcdefghijklmnopqrstuv arg long
)");
}

TEST(Help, SecondTabInAParagraphThrowsAfterTheEarlierOutput) {
    po::options_description desc;
    // The second option has two paragraphs: "ok" is fine, and only "t\two\ttabs" holds two tabs.
    desc.add_options()("fine", "one\ttab")("bad", "ok\nt\two\ttabs");
    std::ostringstream os;
    EXPECT_THROW_WHAT(desc.print(os), po::error, "Only one tab per paragraph is allowed");
    // Tabs are checked when their paragraph is reached, so the stream already holds the first
    // option, the "ok" line and the indentation of the paragraph that throws.
    EXPECT_EQ(os.str(),
              "  --fine                onetab\n  --bad                 ok\n" + blanks(24));
}

// Wrapping must neither lose text nor exceed the usable line, whatever the words and blanks.
TEST(Help, WrappedTextKeepsEveryCharacterWithinTheLine) {
    // A fixed seed makes every run produce the same texts, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition, and the result is taken from the upper bits. The
    // bound must not be 0.
    unsigned seed = 12345;
    const auto next_random = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    // The lengths 26, 33 and 40 leave fewer than 20 columns beside the names and put the text
    // below; from 47 on it stands in the second column.
    for (unsigned line_length = 26; line_length <= 120; line_length += 7) {
        std::string description;
        for (int word = 0; word < 60; ++word) {
            // About one word in four may be up to 90 letters long, which forces cuts inside words;
            // the others have 1 to 12.
            description += std::string(1 + next_random(next_random(4) == 0 ? 90 : 12),
                                       static_cast<char>('a' + word % 26));
            description += blanks(1 + next_random(3));
            if (next_random(10) == 0) {
                description += '\n';
            }
        }
        SCOPED_TRACE("line length " + std::to_string(line_length) + ": " + description);
        po::options_description desc(line_length);
        desc.add_options()("o", description.c_str());
        const std::string text = help(desc);
        EXPECT_LE(longest_line(text), line_length - 1);
        EXPECT_EQ(without_whitespace(text), "--o" + without_whitespace(description));
    }
}

TEST(HelpHostile, MegabyteWithoutBlanksIsCutIntoFullLines) {
    const std::string description(1 << 20, 'm');
    po::options_description desc;
    desc.add_options()("o", description.c_str());
    const std::string text = help(desc);
    const std::vector<std::string> lines = lines_of(text);
    // Rounds up: 1048576 = 19065 * 55 + 1, so there are 19066 lines and the last holds a single
    // letter. The check of back() relies on that remainder not being 0.
    ASSERT_EQ(lines.size(), (description.size() + 54) / 55);
    EXPECT_EQ(lines.front(), "  --o " + blanks(18) + std::string(55, 'm'));
    EXPECT_EQ(lines.back(), blanks(24) + std::string(description.size() % 55, 'm'));
}

TEST(HelpHostile, TenThousandOptions) {
    po::options_description desc("Many");
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) {
        names.push_back("option-" + std::to_string(i));
    }
    for (const std::string& name : names) {
        desc.add_options()(name.c_str(), int_value(), "a value of some kind");
    }
    const std::vector<std::string> lines = lines_of(help(desc));
    // One line for the caption and one for each option. "  --option-9999 arg" is 19 characters,
    // hence the 5 blanks up to column 24.
    ASSERT_EQ(lines.size(), 10001u);
    EXPECT_EQ(lines.back(), "  --option-9999 arg" + blanks(5) + "a value of some kind");
}

// Below a line length of 2 the usable line is one character, so the description follows the
// names on lines of its own, one character per line.
TEST(HelpHostile, TinyLineLengthsPrintOneCharacterPerLine) {
    for (unsigned line_length : {0u, 1u, 2u}) {
        SCOPED_TRACE(line_length);
        po::options_description desc(line_length);
        desc.add_options()("o", "ab cd\n\tef")("depth", int_value());
        // The names are never wrapped, even here. Blanks, the empty stretch before the tab and the
        // tab itself leave no lines of their own, and the usual indentation by 4 is gone.
        EXPECT_EQ(help(desc), "  --o \na\nb\nc\nd\ne\nf\n  --depth arg\n");
    }
}

// The names line is 117 characters long and is written uncut. With the text below it, indented by
// 4, a line holds 80 - 1 - 4 = 75 characters, so 200 letters split into 75, 75 and 50.
TEST(HelpHostile, PlaceholderLongerThanTheLine) {
    const std::string placeholder(100, 'p');
    const std::string description(200, 'd');
    po::options_description desc;
    desc.add_options()("depth", int_value()->default_value(0, placeholder), "search depth")(
        "o", description.c_str());
    const std::string names = "  --depth arg (=" + placeholder + ")";
    EXPECT_EQ(help(desc), names + "\n    search depth\n  --o \n    " + std::string(75, 'd') +
                              "\n    " + std::string(75, 'd') + "\n    " + std::string(50, 'd') +
                              "\n");
}

}  // namespace
