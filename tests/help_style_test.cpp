/*
 * Checks the text that argot's option descriptions and usage lines produce under different help
 * styles: names, colour, choices, columns, word breaks, trimming and footer. Most tests build a
 * description, render it into a string through the two help() overloads, and compare that with
 * literal text or with a second rendering. Coloured output is stripped of its escapes and compared
 * with the uncoloured text, so colour may never move the layout. The colour decision is tested
 * first as a function of plain values, then with real descriptors and environment variables, which
 * are process-wide and are put back after use.
 */
#include <quill/argot.hpp>
#include <quill/argot/generate.hpp>

#include "generate/help_color.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
// Guards the test that opens a real pseudo-terminal, together with its helpers; on other platforms
// they are not compiled and the remaining tests still run.
#define ARGOT_HAVE_PSEUDO_TERMINALS 1
#endif

namespace po = quill::argot;

namespace {

// Renders through operator<<, which takes no style. Tests use this text as the reference that a
// styled rendering must match or differ from.
std::string help(const po::options_description& desc) {
    std::ostringstream os;
    os << desc;
    return os.str();
}

// Renders through print() with a style. The stream is a string stream and no terminal, so tests
// that expect escapes set the colour mode to always or name a descriptor in the style.
std::string help(const po::options_description& desc, const po::help_style& style) {
    std::ostringstream os;
    desc.print(os, style);
    return os.str();
}

// Splits at newlines and drops them. A newline at the end adds no empty last line, so "a\n" and
// "a" both give one line, while an empty line at the start or in the middle is kept and counts in
// the indexes the tests use.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream is(text);
    for (std::string line; std::getline(is, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Drops everything from an escape character up to and including the next 'm', which is the form of
// an SGR sequence. The text passed in must hold only sequences that end in 'm'.
std::string without_escapes(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            // Leaves i on the 'm' itself; the loop's increment then steps past it. For "\x1b[1m-c"
            // i goes from 0 to 3, and copying resumes at '-'.
            i = text.find('m', i);
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// Computes the expected result of trim_trailing_blanks independently of the library. Each line
// comes back with a newline, even if the last one had none.
std::string without_trailing_blanks(const std::string& text) {
    std::string result;
    for (const std::string& line : lines_of(text)) {
        // For a line that is empty or all blanks find_last_not_of returns npos, and npos + 1 wraps
        // to 0, so the line becomes empty. For "ab  " it returns 1 and two characters are kept.
        result += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return result;
}

// Makes a new object on each call, so settings chained onto one option's value do not reach
// another's. The tests pass the pointer on to add_options() and never delete it themselves.
po::typed_value<int>* int_value() {
    return new po::typed_value<int>(nullptr);
}

po::typed_value<std::string>* string_value() {
    return new po::typed_value<std::string>(nullptr);
}

// The help of the demo among the examples: two groups under an untitled description.
po::options_description demo_description() {
    // The entries cover the forms a first column can take: with and without a short name, a
    // switch, a placeholder, choices with a value_name, and defaults. Several tests index lines of
    // this help by number, so adding, removing or rewording an entry shifts their expectations.
    po::options_description general("General");
    general.add_options()("help,h", "print this help text and exit")(
        "config,c", string_value(), "read further settings from this configuration file")(
        "show-config", po::bool_switch(),
        "list every setting with its value and where it came from, then exit")(
        "completion", string_value()->choices({"bash", "zsh", "fish"})->value_name("SHELL"),
        "print a completion script for SHELL and exit")("man", "print a manual page and exit");
    po::options_description tuning("Tuning");
    tuning.add_options()("verbose,v", po::bool_switch(), "say what is going on")(
        "level,l", int_value()->default_value(1), "how hard to work, from 1 to 9")(
        "name", string_value()->default_value("world"), "whom to greet")(
        "include,I", (new po::typed_value<std::vector<std::string>>(nullptr))->composing(),
        "a directory to search; may be given in every source, all of them count");
    // Has no caption, which is why the rendered help begins with an empty line and "General:" is
    // at index 1 rather than 0.
    po::options_description all;
    all.add(general).add(tuning);
    return all;
}

// The layout rules' own example: a tab, paragraphs, a switch without a description, a group.
po::options_description worked_example() {
    // Unlike the demo, the outer description has a caption and options of its own, and the second
    // group is nested in it. The default rendering has blanks at the ends of some lines, which the
    // trimming test depends on.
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
    return general;
}

// Every field of a default style leaves the text exactly as print(os) writes it, for the
// layouts that differ most: narrow lines, descriptions below their names, UTF-8, choices.
TEST(HelpStyle, TheDefaultStyleIsThePlainLayout) {
    // A line length of 30 leaves little room beside the names and forces the narrow layout. The
    // description "Größe des " has multibyte characters and ends in a blank, so both renderings
    // must treat these alike.
    po::options_description narrow("Narrow", 30);
    narrow.add_options()("a-rather-long-option-name", string_value()->value_name("PATH"),
                         "descriptions go below the names here")(
        "format", string_value()->choices({"gnu", "pax"})->value_name("FORMAT"), "Größe des ");
    po::options_description nested = worked_example();
    nested.add(narrow);
    for (const po::options_description& desc : {demo_description(), worked_example(), nested}) {
        // Compares two renderings with each other and not with fixed text, so a change made to
        // both paths at once passes here and has to be caught by the tests with literal output.
        EXPECT_EQ(help(desc, po::help_style()), help(desc));
    }
}

// Pins the whole preset. Both groups start their descriptions at column 26, one past the widest
// first column, "      --name=arg (=world)" with 25 characters, although that entry is in the
// second group only. The newline that opens the literal is part of the expected text: it is the
// empty line of the untitled outer description.
TEST(HelpStyle, TheGnuPresetOfTheDemo) {
    EXPECT_EQ(help(demo_description(), po::help_style::gnu()), R"(
General:
  -h, --help              print this help text and exit
  -c, --config=arg        read further settings from this configuration file
      --show-config       list every setting with its value and where it came
                          from, then exit
      --completion=SHELL  print a completion script for SHELL and exit
      --man               print a manual page and exit

Tuning:
  -v, --verbose           say what is going on
  -l, --level=arg (=1)    how hard to work, from 1 to 9
      --name=arg (=world) whom to greet
  -I, --include=arg       a directory to search; may be given in every source,
                          all of them count
)");
}

// Bold names, underlined placeholders, captions in their own SGR; the layout is that of the
// text without colour.
TEST(HelpStyle, ColouredPresetsOfTheDemo) {
    po::help_style gnu = po::help_style::gnu();
    // The output goes to a string stream, so colour has to be forced; the mode always does not
    // depend on a terminal or the environment.
    gnu.color = po::color_mode::always;
    gnu.caption_sgr = "1;34";
    const std::string coloured = help(demo_description(), gnu);
    // Padding has to be worked out from the visible characters. If escapes counted towards the
    // width, the descriptions would start further left or lines would wrap earlier, and the
    // stripped text would differ.
    EXPECT_EQ(without_escapes(coloured), help(demo_description(), po::help_style::gnu()));
    const std::vector<std::string> lines = lines_of(coloured);
    // Stops the test before the fixed indexes below are read. Index 12 is the last one used, hence
    // at least 13 lines.
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[1], "\x1b[1;34mGeneral:\x1b[0m");
    // The separators ", " and "=" and the padding stay outside the escapes; only the names and the
    // placeholder are wrapped, each with its own reset.
    EXPECT_EQ(lines[3],
              "  \x1b[1m-c\x1b[0m, \x1b[1m--config\x1b[0m=\x1b[4marg\x1b[0m        read "
              "further settings from this configuration file");
    EXPECT_EQ(lines[12], "      \x1b[1m--name\x1b[0m=\x1b[4marg\x1b[0m (=world) whom to greet");

    // The same checks for the default name layout, where the brackets around the long name stay
    // plain while both names are bold.
    po::help_style bracketed;
    bracketed.color = po::color_mode::always;
    const std::string plain = help(demo_description());
    const std::string coloured_default = help(demo_description(), bracketed);
    EXPECT_EQ(without_escapes(coloured_default), plain);
    const std::vector<std::string> default_lines = lines_of(coloured_default);
    ASSERT_GE(default_lines.size(), 12u);
    EXPECT_EQ(default_lines[11],
              "  \x1b[1m-l\x1b[0m [ \x1b[1m--level\x1b[0m ] \x1b[4marg\x1b[0m (=1) how hard to "
              "work, from 1 to 9");
}

// One option's first column in the GNU layout.
TEST(HelpStyle, GnuNames) {
    // An entry's semantic is handed to exactly one description in the loop below, so a case cannot
    // be reused for a second rendering without creating a new value.
    struct name_case {
        const char* name;
        const po::value_semantic* semantic;
        std::string expected;
    };
    // A long name takes its value after "=", and an optional value, one with an implicit_value,
    // puts the "=" inside the brackets: "--backup[=CONTROL]". An option with only a short name has
    // a blank before a required value, "-b BLOCKS", but none before an optional one, "-z[arg]".
    // Options without a short name are indented to column 6 to line up with the long names of the
    // others.
    const name_case cases[] = {
        {"file,f", string_value()->value_name("ARCHIVE"), "  -f, --file=ARCHIVE"},
        {"exclude", string_value()->value_name("PATTERN"), "      --exclude=PATTERN"},
        {"backup", string_value()->value_name("CONTROL")->implicit_value("existing"),
         "      --backup[=CONTROL]"},
        {",b", int_value()->value_name("BLOCKS"), "  -b BLOCKS"},
        {",z", int_value()->implicit_value(9), "  -z[arg]"},
        {"jobs,j", int_value()->default_value(4), "  -j, --jobs=arg (=4)"},
        {"verbose,v", po::bool_switch(), "  -v, --verbose"},
        {"one-line", new po::untyped_value(true), "      --one-line"},
    };
    po::help_style style;
    style.names = po::name_layout::gnu;
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        po::options_description desc;
        desc.add_options()(c.name, c.semantic);
        // No description text is given, so the line ends right after the first column, without
        // padding.
        EXPECT_EQ(help(desc, style), c.expected + "\n");
    }
}

// The choices follow the value_name when the style shows them; without a value_name they are
// the placeholder already and are not repeated.
TEST(HelpStyle, ChoicesWithTheName) {
    po::options_description desc;
    desc.add_options()("format,H", string_value()->choices({"gnu", "pax"})->value_name("FORMAT"),
                       "archive format")(
        "level", int_value()->choices({"1", "2"})->value_name("N")->default_value(1), "depth")(
        "shell", string_value()->choices({"bash", "zsh"}), "shell");
    po::help_style style;
    style.show_choices_with_name = true;
    // The choices count towards the width of the first column: "  -H [ --format ] FORMAT
    // {gnu|pax}" takes 34 characters, so all descriptions start at 35. A default value comes after
    // the choices.
    EXPECT_EQ(help(desc, style),
              "  -H [ --format ] FORMAT {gnu|pax} archive format\n"
              "  --level N {1|2} (=1)             depth\n"
              "  --shell {bash|zsh}               shell\n");
    // Only the name layout changes; show_choices_with_name stays on from above. The widest entry
    // is now 31 characters, which moves the descriptions to column 32.
    style.names = po::name_layout::gnu;
    EXPECT_EQ(help(desc, style),
              "  -H, --format=FORMAT {gnu|pax} archive format\n"
              "      --level=N {1|2} (=1)      depth\n"
              "      --shell={bash|zsh}        shell\n");
}

// Every section starts its descriptions in the widest column that leaves a section room; a
// first column wider than that puts its description on the next line.
TEST(HelpStyle, SharedColumn) {
    po::options_description outer("Outer", 60);
    outer.add_options()("a", "first");
    po::options_description wide("Wide", 60);
    wide.add_options()("a-somewhat-longer-name", string_value(), "second");
    po::options_description narrow("Narrow", 60);
    narrow.add_options()("b", "third")("a-name-much-too-long-to-share-a-column",
                                       string_value()->value_name("PATH"), "fourth");
    outer.add(wide).add(narrow);
    po::help_style style;
    style.column = po::column_layout::shared;
    // "  --a-somewhat-longer-name arg" takes 30 characters and sets column 31 for all three
    // sections. The PATH entry would need 47 of the 60 columns, so it does not widen the shared
    // column; its description goes to the next line, again at 31.
    EXPECT_EQ(help(outer, style), R"(Outer:
  --a                          first

Wide:
  --a-somewhat-longer-name arg second

Narrow:
  --b                          third
  --a-name-much-too-long-to-share-a-column PATH
                               fourth
)");
}

// Without word breaks a word moves whole whenever the line has a blank before it; only a word
// longer than the whole second column is cut.
TEST(HelpStyle, WordsAreNotBroken) {
    struct break_case {
        const char* what;
        std::string description;
        std::string expected;
    };
    // "  --o " padded to 24; line length 76 leaves 51 columns.
    const std::string lead = "  --o " + std::string(18, ' ');
    // Where a continued line starts: a line break and then blanks up to the description column.
    const std::string next = "\n" + std::string(24, ' ');
    const std::string word30(30, 'w');
    // In the first case 25 x and a blank use 26 of the 51 columns, so only 25 of the 30 w would
    // fit and the whole word moves; the blank stays at the end of the first line. In the third, 60
    // y exceed even an empty line, so the word moves first and is then cut into 51 and 9. In the
    // last, the tab sets the indent at 28, after "ab: ", leaving 47 columns: the c fill them
    // exactly, the blank after them is dropped at the break, and 20 + 1 + 30 is too much for the
    // next line.
    const break_case cases[] = {
        {"a word of which 25 characters fit moves", std::string(25, 'x') + " " + word30,
         lead + std::string(25, 'x') + " " + next + word30},
        {"a word of which 50 characters fit moves", "x " + std::string(51, 'y'),
         lead + "x " + next + std::string(51, 'y')},
        {"a word longer than the column is cut", "x " + std::string(60, 'y'),
         lead + "x " + next + std::string(51, 'y') + next + std::string(9, 'y')},
        {"a word moves on a line indented by a tab",
         "ab: \t" + std::string(47, 'c') + " " + std::string(20, 'e') + " " + word30,
         lead + "ab: " + std::string(47, 'c') + "\n" + std::string(28, ' ') + std::string(20, 'e') +
             " \n" + std::string(28, ' ') + word30},
    };
    po::help_style style;
    // The one field that differs from the default style, so trailing blanks are still written and
    // the expected strings include them.
    style.break_words = false;
    for (const break_case& c : cases) {
        SCOPED_TRACE(c.what);
        po::options_description desc(76);
        desc.add_options()("o", c.description.c_str());
        EXPECT_EQ(help(desc, style), c.expected + "\n");
    }
}

TEST(HelpStyle, TrailingBlanksAreTrimmed) {
    po::help_style style;
    style.trim_trailing_blanks = true;
    const std::string trimmed = help(worked_example(), style);
    EXPECT_EQ(trimmed, without_trailing_blanks(help(worked_example())));
    // Makes sure the untrimmed help really has blanks at line ends; without them the comparison
    // above would pass even if trimming did nothing.
    EXPECT_NE(trimmed, help(worked_example()));

    // In colour the blank before an escape at the end of a line goes too.
    style.color = po::color_mode::always;
    EXPECT_EQ(without_escapes(help(worked_example(), style)), trimmed);
    po::options_description ending;
    ending.add_options()("p", string_value()->value_name("NAME "));
    // The blank belongs to the value_name and so lies inside the underlined part. It must go while
    // the reset after it is kept, or the underline would run on into the text that follows.
    EXPECT_EQ(help(ending, style), "  \x1b[1m--p\x1b[0m \x1b[4mNAME\x1b[0m\n");
    style.color = po::color_mode::never;
    // An escape of the program's own text at the end of the help is kept.
    po::options_description escaped;
    escaped.add_options()("o", "\x1b");
    // The padding between "--o" and the description is gone as well: an escape does not count as
    // visible text that would protect the blanks before it.
    EXPECT_EQ(help(escaped, style), "  --o\x1b\n");

    // Blanks inside a line stay, and a line of blanks between paragraphs becomes empty.
    po::options_description desc;
    desc.add_options()("o", "a  b \n\nc");
    // The empty paragraph gets no indentation at all, while "c" starts at column 24 as usual. Only
    // the blank after "b" is removed; the two between "a" and "b" stay.
    EXPECT_EQ(help(desc, style), "  --o                   a  b\n\n" + std::string(24, ' ') + "c\n");
}

// The footer follows the last group after an empty line, wrapped to the outer line length.
TEST(HelpStyle, Footer) {
    po::options_description desc("Options", 50);
    desc.add_options()("help", "print this help");
    po::options_description group("Group", 50);
    group.add_options()("x", "ex");
    desc.add(group);
    po::help_style style = po::help_style::gnu();
    style.footer =
        "Report bugs to <bugs@example.org>; the home page is at https://example.org.\n"
        "Thanks.";
    // The first footer line is 48 characters long and " is" would make it 51, over the limit of
    // 50, so it wraps there. The newline inside the footer starts a new line, and the output ends
    // in a newline although the footer text does not. The descriptions stay at column 24 even
    // though the widest name ends at 12.
    EXPECT_EQ(help(desc, style), R"(Options:
      --help            print this help

Group:
      --x               ex

Report bugs to <bugs@example.org>; the home page
is at https://example.org.
Thanks.
)");
}

// A long first column in GNU programs' layout: names at columns 2 and 6, descriptions at 30
// when the names fit (the widest here takes 29 columns), continued at 30, nothing past 79.
TEST(HelpStyle, GnuLayoutOfATarSizedHelp) {
    // Checks the layout by rules applied to each line, plus a few exact lines, instead of one
    // large literal. None of the options has a default value, so the first blank after the names
    // marks the end of the first column.
    po::options_description operation("Main operation mode");
    operation.add_options()("append,r", "append files to the end of an archive")(
        "create,c", "create a new archive")("diff,d",
                                            "find differences between archive and "
                                            "file system")(
        "delete", "delete from the archive (not on mag tapes!)")(
        "extract,x", "extract files from an archive")("list,t", "list the contents of an archive");
    po::options_description handling("Handling of file attributes");
    handling.add_options()("wildcards-match-slash", "wildcards match '/' (default for exclusion)")(
        "group", string_value()->value_name("NAME"), "force NAME as group for added files")(
        "mode", string_value()->value_name("CHANGES"),
        "force (symbolic) mode CHANGES for added files")(
        "mtime", string_value()->value_name("DATE-OR-FILE"),
        "set mtime for added files from DATE-OR-FILE")(
        "preserve-permissions,p",
        "extract information about file permissions (default for "
        "superuser)");
    po::options_description device("Device selection and switching");
    device.add_options()("file,f", string_value()->value_name("ARCHIVE"),
                         "use archive file or device ARCHIVE")(
        "backup", string_value()->value_name("CONTROL")->implicit_value("existing"),
        "backup before removal, choose version CONTROL")(
        "format,H", string_value()->value_name("FORMAT"),
        "create archive of the given format; FORMAT is one of gnu, oldgnu, pax, posix, ustar, "
        "v7; same as --format=posix when given as posix")(
        "sparse-version", string_value()->value_name("M.N"),
        "set version of the sparse format to use (implies --sparse)")(
        "pax-option", string_value()->value_name("keyword[[:]=value][,keyword[[:]=value]]..."),
        "control pax keywords");
    po::options_description all;
    all.add(operation).add(handling).add(device);

    const std::vector<std::string> lines = lines_of(help(all, po::help_style::gnu()));
    std::size_t entries = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), 79u);
        EXPECT_TRUE(line.empty() || line.back() != ' ');
        // Captions start in column 0 and empty lines separate the groups; neither is an entry.
        if (line.empty() || line[0] != ' ') {
            continue;
        }
        // Thirty leading blanks mean a continued description, or one moved below its names. It
        // must start exactly at column 30, so the next character cannot be a blank.
        if (line.compare(0, 30, std::string(30, ' ')) == 0) {
            EXPECT_NE(line[30], ' ');
            continue;
        }
        ++entries;
        // In "  -f, --file" the character at index 3 is the short name. A dash there would mean a
        // long name starting at column 2, which the check below then rejects because it is not
        // indented to 6.
        const bool short_name = line.compare(0, 3, "  -") == 0 && line[3] != '-';
        EXPECT_TRUE(short_name ? line.compare(4, 4, ", --") == 0
                               : line.compare(0, 8, "      --") == 0);
        // The search starts at the long name: from 6 it skips the blank after the comma at index
        // 5, and from 8 it skips the six blanks of indentation and the dashes.
        const std::size_t names_end = line.find(' ', short_name ? 6 : 8);
        // Nothing follows the names, so the description was moved to the next line. That is right
        // only if the names are too wide, 30 characters or more.
        if (names_end == std::string::npos) {
            EXPECT_GT(line.size(), 29u) << "names that fit are followed by their description";
            continue;
        }
        EXPECT_LE(names_end, 29u);
        EXPECT_EQ(line.find_first_not_of(' ', names_end), 30u);
    }
    // 6 operations, 5 file attributes and 5 device options. The count shows that no entry was
    // taken for a caption or a continued line and so left unchecked.
    EXPECT_EQ(entries, 16u);
    const auto pax = std::find(lines.begin(), lines.end(),
                               "      --pax-option=keyword[[:]=value][,keyword[[:]=value]]...");
    ASSERT_NE(pax, lines.end());
    // Indexes from the iterator, so this is the line right after the one found; the assertion
    // above must have confirmed the match first.
    EXPECT_EQ(pax[1], std::string(30, ' ') + "control pax keywords");
    // This line is filled to the limit: 30 columns of names and padding plus 49 of text make
    // exactly 79.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  -H, --format=FORMAT         create archive of the given format; FORMAT "
                        "is one"),
              lines.end());
}

// The usage line takes the names and the colour of a style, and breaks where the line without
// escapes does.
TEST(HelpStyle, UsageLine) {
    po::options_description desc(50);
    // The three required options are written out one by one; "verbose" is not required and is
    // covered by "[options]".
    desc.add_options()("file,f", string_value()->value_name("ARCHIVE")->required(), "archive")(
        "level", int_value()->implicit_value(3)->value_name("N")->required(), "level")(
        ",x", int_value()->required(), "x")("verbose", "more");
    po::positional_options_description positional;
    // The count of -1 puts no limit on the positional arguments, which gives the dots in
    // "[INPUT...]".
    positional.add("input", -1);
    const auto usage = [&](const po::help_style& style) {
        std::ostringstream os;
        po::write_usage(os, "tar", desc, &positional, style);
        return os.str();
    };
    std::ostringstream plain;
    po::write_usage(plain, "tar", desc, &positional);
    EXPECT_EQ(usage(po::help_style()), plain.str());
    // The first line takes 47 of 50 columns and " -x arg" would make it 54, so the option moves
    // down together with its placeholder. The next line is indented by 11, the width of "Usage:
    // tar ".
    EXPECT_EQ(plain.str(),
              "Usage: tar [options] --file ARCHIVE --level[=N]\n"
              "           -x arg [INPUT...]\n");
    po::help_style style = po::help_style::gnu();
    EXPECT_EQ(usage(style),
              "Usage: tar [options] --file=ARCHIVE --level[=N]\n"
              "           -x arg [INPUT...]\n");
    style.color = po::color_mode::always;
    const std::string coloured = usage(style);
    // The coloured line is longer than 50 characters when its escapes are counted, so equal text
    // here shows that the break is chosen from the visible width.
    EXPECT_EQ(without_escapes(coloured), usage(po::help_style::gnu()));
    EXPECT_NE(coloured.find("\x1b[1m--file\x1b[0m=\x1b[4mARCHIVE\x1b[0m"), std::string::npos);
    // The brackets stay plain, while the dots are underlined as part of the placeholder.
    EXPECT_NE(coloured.find("[\x1b[4mINPUT...\x1b[0m]"), std::string::npos);
}

// The decision of automatic colour, from a terminal and the variables; never and always ask
// nothing.
TEST(HelpStyle, ColourDecisions) {
    // For the three variables a null pointer means unset, which differs from an empty string: the
    // table has cases for both.
    struct decision_case {
        bool is_terminal;
        const char* no_color;
        const char* term;
        const char* clicolor_force;
        po::color_mode mode;
        bool expected;
    };
    using po::color_mode;
    // In automatic mode CLICOLOR_FORCE decides first: any value except "0", even an empty one,
    // gives colour without a terminal and despite NO_COLOR or TERM=dumb, while "0" acts as if it
    // were unset. Otherwise colour needs a terminal, a NO_COLOR that is unset or empty, and a TERM
    // other than exactly "dumb"; an unset TERM is no obstacle and "dumber" does not match. The
    // modes never and always override all of this, including CLICOLOR_FORCE.
    const decision_case cases[] = {
        {true, nullptr, "xterm", nullptr, color_mode::automatic, true},
        {true, nullptr, nullptr, nullptr, color_mode::automatic, true},
        {false, nullptr, "xterm", nullptr, color_mode::automatic, false},
        {true, "1", "xterm", nullptr, color_mode::automatic, false},
        {true, "", "xterm", nullptr, color_mode::automatic, true},
        {true, nullptr, "dumb", nullptr, color_mode::automatic, false},
        {true, nullptr, "dumber", nullptr, color_mode::automatic, true},
        {false, nullptr, "xterm", "1", color_mode::automatic, true},
        {false, "1", "dumb", "yes", color_mode::automatic, true},
        {false, nullptr, "xterm", "0", color_mode::automatic, false},
        {true, nullptr, "xterm", "0", color_mode::automatic, true},
        {false, nullptr, "xterm", "", color_mode::automatic, true},
        {true, nullptr, "xterm", nullptr, color_mode::never, false},
        {true, nullptr, "xterm", "1", color_mode::never, false},
        {false, "1", "dumb", nullptr, color_mode::always, true},
    };
    for (const decision_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "terminal " << c.is_terminal << ", NO_COLOR "
                                          << (c.no_color ? c.no_color : "unset") << ", TERM "
                                          << (c.term ? c.term : "unset") << ", CLICOLOR_FORCE "
                                          << (c.clicolor_force ? c.clicolor_force : "unset")
                                          << ", mode " << static_cast<int>(c.mode));
        // The members are filled by position, and three of them are alike in type, so their order
        // must be kept: terminal, NO_COLOR, TERM, CLICOLOR_FORCE.
        const po::detail::color_environment environment{c.is_terminal, c.no_color, c.term,
                                                        c.clicolor_force};
        EXPECT_EQ(po::detail::wants_color(c.mode, environment), c.expected);
    }
}

#if defined(ARGOT_HAVE_PSEUDO_TERMINALS)

// Only the exact value "true" counts; an unset variable or another value such as "1" gives false.
bool in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// Sets or unsets a variable for the life of the object, then puts back what was there.
class scoped_variable {
public:
    scoped_variable(std::string name, const char* value) : m_name(std::move(name)) {
        // The old value is copied into a string before the variable is changed, because the
        // pointer from getenv may no longer be valid after that.
        if (const char* old = std::getenv(m_name.c_str())) {
            m_old = old;
        }
        if (value == nullptr) {
            argot_test::unset_variable(m_name);
        } else {
            argot_test::set_variable(m_name, value);
        }
    }
    ~scoped_variable() {
        if (m_old) {
            argot_test::set_variable(m_name, *m_old);
        } else {
            argot_test::unset_variable(m_name);
        }
    }
    // A copy would restore the variable a second time, possibly after other code had set it anew.
    scoped_variable(const scoped_variable&) = delete;
    scoped_variable& operator=(const scoped_variable&) = delete;

private:
    std::string m_name;
    // Empty if the variable was unset before. This keeps unset apart from set to an empty string,
    // so the destructor knows whether to set or to unset.
    std::optional<std::string> m_old;
};

// Automatic colour asks isatty about the descriptor of the style: the terminal side of a real
// pseudo-terminal gets colour, a pipe does not, and NO_COLOR and TERM=dumb turn it off.
TEST(HelpStyle, AutomaticColourOnAPseudoTerminal) {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process. The
    // descriptor has to stay open while the other side is in use.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    int terminal = -1;
    // Access has to be granted and the terminal unlocked before its other side can be opened by
    // name. If any step fails, terminal stays at -1 and the block below handles it.
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
        if (const char* name = ::ptsname(master)) {
            terminal = ::open(name, O_RDWR | O_NOCTTY);
        }
    }
    if (terminal < 0) {
        if (master >= 0) {
            ::close(master);
        }
        // Where a pseudo-terminal is expected, its absence is a failure; a skip there would let
        // the test drop out unnoticed.
        if (in_ci()) {
            FAIL() << "no pseudo-terminal, though CI has them";
        }
        GTEST_SKIP() << "no pseudo-terminal";
    }
    int pipe_ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipe_ends), 0);

    po::options_description desc;
    desc.add_options()("file,f", string_value()->value_name("ARCHIVE"), "the archive");
    po::help_style style;
    style.color = po::color_mode::automatic;
    // The reference is taken through operator<<, without a style, and serves all the cases below
    // in which colour must stay off.
    const std::string plain = help(desc);
    // Unset for the whole test: a value from the surrounding environment would force colour on for
    // the pipe and under NO_COLOR and TERM=dumb as well.
    const scoped_variable force("CLICOLOR_FORCE", nullptr);
    {
        // Both variables are fixed for this block, since NO_COLOR or TERM=dumb in the environment
        // of the test run would turn off the colour expected on the terminal.
        const scoped_variable no_color("NO_COLOR", nullptr);
        const scoped_variable term("TERM", "xterm");
        // Only the question of colour goes to this descriptor; the text itself is still written to
        // the string stream in help().
        style.color_fd = terminal;
        EXPECT_EQ(help(desc, style),
                  "  \x1b[1m-f\x1b[0m [ \x1b[1m--file\x1b[0m ] \x1b[4mARCHIVE\x1b[0m the "
                  "archive\n");
        // The same variables with a descriptor that is no terminal, so the difference in the
        // result comes from the descriptor alone.
        style.color_fd = pipe_ends[1];
        EXPECT_EQ(help(desc, style), plain);
    }
    // Back to the terminal, so that the plain output expected below cannot be put down to the
    // pipe.
    style.color_fd = terminal;
    {
        const scoped_variable no_color("NO_COLOR", "1");
        EXPECT_EQ(help(desc, style), plain);
    }
    {
        // NO_COLOR from the previous block has been restored by now, as the object ended with its
        // scope, so TERM is the only variable this block sets.
        const scoped_variable term("TERM", "dumb");
        EXPECT_EQ(help(desc, style), plain);
    }
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ::close(terminal);
    ::close(master);
}

#endif

}  // namespace
