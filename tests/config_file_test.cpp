/*
 * Checks how configuration text becomes option records, from single lines up to whole files, in
 * narrow and wide characters. Most tests declare the names they allow, feed text through a stream,
 * an iterator or a file name, and compare the resulting name and value pairs, or the exception
 * with its exact text. Tables of cases drive most of the work, with small helpers turning a parse
 * into comparable data. Later tests carry the records on into a variables_map, and others make the
 * input itself fail: undecodable octets, streams in a failed state, a buffer that throws, files
 * over a size limit. The temporary files are written and closed before they are read, since the
 * parser opens them by name.
 */
#include <quill/argot/convert.hpp>
#include <quill/argot/detail/config_file.hpp>
#include <quill/argot/eof_iterator.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <ios>
#include <iterator>
#include <locale>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace po = quill::argot;

namespace {

using argot_test::described;
using argot_test::records;

// Reduces a parse to its name and value pairs, so that tables can be compared with ==. The result
// must point at the very description passed in, not at a copy, so the caller's description has to
// outlive it. Exceptions pass through, which lets check() wrap the call in its expectations.
records parse(const std::string& text, const po::options_description& desc) {
    std::istringstream is(text);
    const po::parsed_options parsed = po::parse_config_file(is, desc);
    EXPECT_EQ(parsed.description, &desc);
    return argot_test::single_value_records(parsed);
}

enum class failure { none, unknown_option, invalid_syntax, error };

// One row of a grammar table. The last two fields have defaults, so a row that should parse stops
// after its records; a row that should fail leaves the records empty and names the exception and
// its full text. Depending on thrown, check() reads either expected or what, so the other field
// has no effect.
struct config_case {
    const char* label;
    std::string input;
    records expected;
    failure thrown = failure::none;
    std::string what = "";
};

// Runs one case and checks either its records or the exact exception; an invalid_syntax also
// carries the trimmed line as tokens.
void check(const config_case& c, const po::options_description& desc) {
    SCOPED_TRACE(c.label);
    // The exception type is an argument of the macro and must be known when compiling, so each
    // value of the enum needs a branch of its own instead of one call with a variable type.
    switch (c.thrown) {
        case failure::none:
            EXPECT_EQ(parse(c.input, desc), c.expected);
            break;
        case failure::unknown_option:
            EXPECT_THROW_WHAT(parse(c.input, desc), po::unknown_option, c.what);
            break;
        case failure::invalid_syntax:
            EXPECT_THROW_WHAT(parse(c.input, desc), po::invalid_syntax, c.what);
            break;
        case failure::error:
            EXPECT_THROW_WHAT(parse(c.input, desc), po::error, c.what);
            break;
    }
}

TEST(ConfigFileGrammar, LinesGiveRecordsOrExactErrors) {
    // The odd names are declared on purpose: each is what one reading of a line must produce, so a
    // different reading ends in an unknown option. For example "[ sec ]" followed by "x=1" has to
    // give " sec .x", blanks included, and "[sec = 1" has to be an option named "[sec", because
    // the bracket is not closed.
    const po::options_description desc =
        described({"a", "b", "c", "sec.c", "a.b.c", "two.c", " sec .x", "a=b.x", "[sec"});
    // Rows that show an order of steps matter most here. "nope=" lacks both a declared name and a
    // value, and must report the name, so names are checked first. "[sec#x]" is cut at the '#'
    // before the brackets are looked at, so it fails as "[sec". "[sec.]" with "c=1" gives "sec.c"
    // with a single dot, since a dot is added to the prefix only where it is missing.
    const std::vector<config_case> cases = {
        {"comment after value", "a = 1 # note", {{"a", "1"}}},
        {"comment glued to value", "a=1#2", {{"a", "1"}}},
        {"value keeps later equals signs", "a = b = c", {{"a", "b = c"}}},
        {"blanks and tabs around name and value", " \t a \t=\t 1 2 \t", {{"a", "1 2"}}},
        {"header already ending in a dot", "[sec.]\nc=1", {{"sec.c", "1"}}},
        {"dotted header", "[a.b]\nc=1", {{"a.b.c", "1"}}},
        {"headers replace each other", "[one]\n[two]\nc=1", {{"two.c", "1"}}},
        {"inner blanks stay in the prefix", "[ sec ]\nx=1", {{" sec .x", "1"}}},
        {"brackets win over equals", "[a=b]\nx=1", {{"a=b.x", "1"}}},
        {"unclosed bracket with equals is an option", "[sec = 1", {{"[sec", "1"}}},
        {"empty header returns to top level", "[sec]\nc=1\n[]\na=2", {{"sec.c", "1"}, {"a", "2"}}},
        {"empty header alone", "[]", {}},
        {"records in file order, repeats kept",
         "b=2\na=1\nb=3",
         {{"b", "2"}, {"a", "1"}, {"b", "3"}}},
        {"CRLF lines", "a=1\r\n\r\n[sec]\r\nc=2\r\n", {{"a", "1"}, {"sec.c", "2"}}},
        {"last line without newline", "a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"only blanks, comments and headers", "\n  \n# x = 1\n\t# y\n[sec]\n\r\n", {}},
        {"empty input", "", {}},
        {"unclosed bracket", "[sec", {}, failure::invalid_syntax, "unrecognized line in '[sec'"},
        {"comment cuts a header",
         "[sec#x]",
         {},
         failure::invalid_syntax,
         "unrecognized line in '[sec'"},
        {"plain text",
         "  just text  # c",
         {},
         failure::invalid_syntax,
         "unrecognized line in 'just text'"},
        {"no value", "a =", {}, failure::invalid_syntax, "no value given in 'a ='"},
        {"no value, line trimmed and comment removed",
         "  a =  \t# nothing\r",
         {},
         failure::invalid_syntax,
         "no value given in 'a ='"},
        {"empty name at top level", "=1", {}, failure::unknown_option, "unknown option "},
        {"undeclared name", "nope=1", {}, failure::unknown_option, "unknown option nope"},
        {"name checked before value", "nope=", {}, failure::unknown_option, "unknown option nope"},
        {"prefix makes the name undeclared",
         "[sec]\na=1",
         {},
         failure::unknown_option,
         "unknown option sec.a"},
        {"names are case-sensitive", "A=1", {}, failure::unknown_option, "unknown option A"},
        {"no abbreviation", "se=1", {}, failure::unknown_option, "unknown option se"},
        {"an error after a record discards the result",
         "a=1\nbogus\nb=2",
         {},
         failure::invalid_syntax,
         "unrecognized line in 'bogus'"},
    };
    for (const config_case& c : cases) {
        check(c, desc);
    }
}

TEST(ConfigFileGrammar, InvalidSyntaxCarriesTrimmedLineAndMessage) {
    const po::options_description desc = described({"a"});
    // The comment goes first, then the blanks on both sides: "\t a =  # none\r" becomes "\t a =  "
    // and then "a =". The two fields are checked apart, because the text of what() joins them and
    // would not show where one ends.
    std::istringstream is("\t a =  # none\r\n");
    try {
        po::parse_config_file(is, desc);
        FAIL() << "expected invalid_syntax";
    } catch (const po::invalid_syntax& e) {
        EXPECT_EQ(e.tokens, "a =");
        EXPECT_EQ(e.msg, "no value given");
    }
}

TEST(ConfigFileGrammar, StreamStopsJustAfterTheFailingLine) {
    const po::options_description desc = described({"a"});
    std::istringstream is("a=1\nbad line\nnext line\n");
    // The reader takes one line at a time and does not look ahead, so a caller that catches the
    // error can go on with the same stream. The failing line itself is already consumed: the next
    // getline gives "next line", not "bad line".
    EXPECT_THROW(po::parse_config_file(is, desc), po::invalid_syntax);
    std::string rest;
    std::getline(is, rest);
    EXPECT_EQ(rest, "next line");
}

// cut_at_first_hash: `text` with every line cut at its first '#', as the reader once read every
// line: what is left holds no '#', so the reader of today gives of it what the old rule gave.
std::string cut_at_first_hash(const std::string& text) {
    std::string cut;
    std::string::size_type begin = 0;
    // The bound is <= so that text ending in a line break gets one last empty round, which adds
    // nothing. For "a#b\nc", of size 5, the first round has begin 0 and end 3 and gives "a" and a
    // line break; the second has begin 4 and end 5 and gives "c"; begin is then 6 and the loop
    // ends.
    while (begin <= text.size()) {
        std::string::size_type end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(begin, end - begin);
        // Without a '#', find returns npos and substr keeps the whole line.
        cut += line.substr(0, line.find('#'));
        // A line break is written only where the text had one. The cut text therefore has the same
        // number of lines, and errors from both readings can be compared with their line numbers.
        if (end < text.size()) {
            cut += '\n';
        }
        begin = end + 1;
    }
    return cut;
}

// outcome_of: the records of `text` as "name=value" lines, each with "(unregistered)" where it
// is, or the error the reader raises, with its type, its fields and its line.
std::string outcome_of(const std::string& text, const po::options_description& desc,
                       bool allow_unregistered) {
    // Only the two errors that a line of text can cause are turned into strings. Anything else,
    // such as a reading_error, leaves the function and fails the test that called it, so it can't
    // pass for an expected outcome.
    std::istringstream is(text);
    try {
        std::string records;
        for (const po::option& record :
             po::parse_config_file(is, desc, allow_unregistered).options) {
            // Each record from this reader is expected to hold one value, which front() relies on.
            // The mark for unregistered names keeps two readings apart that agree in name and
            // value but not in whether the name was declared.
            records += record.string_key + "=" + record.value.front() +
                       (record.unregistered ? " (unregistered)" : "") + "\n";
        }
        return records;
    } catch (const po::invalid_syntax& e) {
        return "invalid_syntax: " + e.msg + " in '" + e.tokens + "' at line " +
               std::to_string(e.origin().position);
    } catch (const po::unknown_option& e) {
        return std::string("unknown_option: ") + e.what() + " at line " +
               std::to_string(e.origin().position);
    }
}

// A '#' inside the double quotes that open a value is part of it; every other '#' starts a
// comment as it always has. Each line with what the reader gave before and gives now.
TEST(ConfigFileQuotedHash, OldAndNewReadingSideBySide) {
    // Two of these names serve the header that contains '='. Cut at its '#', the line [sec = "#"]
    // is left as [sec = " and reads as an option named "[sec" with a lone quote as its value. Read
    // whole, it is a header, and the "a" below it gets the prefix sec = "#" and a dot.
    const po::options_description desc =
        described({"a", "sec.a", "[sec", "sec = \"#\".a", "sec = \"."});
    // A quote protects a '#' only if it opens the value and is closed on the same line. In the row
    // with backslashes, the quote after the last backslash closes the value although a backslash
    // stands before it, so "# c" is still a comment and the value ends with a backslash and a
    // quote.
    const struct {
        const char* label;
        std::string input;
        std::string before;
        std::string now;
    } cases[] = {
        {"a '#' in quotes", "a = \"#ff8800\"", "a=\"\n", "a=\"#ff8800\"\n"},
        {"a comment after the closing quote", "a = \"http://host/page#part\" # the docs",
         "a=\"http://host/page\n", "a=\"http://host/page#part\"\n"},
        {"blanks inside the quotes", "a = \"a # b\"", "a=\"a\n", "a=\"a # b\"\n"},
        {"tabs before the opening quote", "a =\t\t\"#\"\t# c", "a=\"\n", "a=\"#\"\n"},
        {"an '=' inside the quotes", "a = \"x = #y\"", "a=\"x =\n", "a=\"x = #y\"\n"},
        {"backslashes are ordinary, so a backslash does not keep the quote open",
         "a = \"C:\\dir\\#1\\\" # c", "a=\"C:\\dir\\\n", "a=\"C:\\dir\\#1\\\"\n"},
        {"text after the closing quote, then a '#'", "a = \"x#\"y # c", "a=\"x\n", "a=\"x#\"y\n"},
        {"a '#' right after the closing quote", "a = \"x\"#\"y\"", "a=\"x\"\n", "a=\"x\"\n"},
        {"several lines, each on its own", "a = \"#1\"\na = \"2\" # c\na = 3 # \"c\"",
         "a=\"\na=\"2\"\na=3\n", "a=\"#1\"\na=\"2\"\na=3\n"},
        {"under a section", "[sec]\na = \"v#\"", "sec.a=\"v\n", "sec.a=\"v#\"\n"},
        {"a quote that never closes protects nothing", "a = \"a # b", "a=\"a\n", "a=\"a\n"},
        {"an empty pair of quotes closes at once", "a = \"\" # c", "a=\"\"\n", "a=\"\"\n"},
        {"a value that opens with something else", "a = x \"#y\"", "a=x \"\n", "a=x \"\n"},
        {"a second quoted word", "a = \"x\" \"#y\"", "a=\"x\" \"\n", "a=\"x\" \"\n"},
        {"a '#' before the '=' cuts the name", "a# = \"b\"",
         "invalid_syntax: unrecognized line in 'a' at line 1",
         "invalid_syntax: unrecognized line in 'a' at line 1"},
        {"a '#' that opens the value leaves none", "a = # \"x\"",
         "invalid_syntax: no value given in 'a =' at line 1",
         "invalid_syntax: no value given in 'a =' at line 1"},
        {"a '#' cuts a header without '='", "[sec#\"x\"]",
         "invalid_syntax: unrecognized line in '[sec' at line 1",
         "invalid_syntax: unrecognized line in '[sec' at line 1"},
        {"a header with '=' and a quoted '#' is a header now", "[sec = \"#\"]\na = 1",
         "[sec=\"\na=1\n", "sec = \"#\".a=1\n"},
        {"the name is still checked first", "b = \"#\"",
         "unknown_option: unknown option b at line 1",
         "unknown_option: unknown option b at line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both columns come from the reader as it is now; only the input differs. A change of the
        // grammar unrelated to quotes can therefore make the first expectation fail as well as the
        // second.
        EXPECT_EQ(outcome_of(cut_at_first_hash(c.input), desc, false), c.before);
        EXPECT_EQ(outcome_of(c.input, desc, false), c.now);
    }
}

// The quotes stay in the record; a string value strips them, keeping everything inside,
// backslashes included; an untyped value keeps the token as written.
TEST(ConfigFileQuotedHash, StringValuesGetTheTextInsideTheQuotes) {
    po::options_description desc;
    desc.add_options()("path", po::value<std::string>(), "")(
        "colors", po::value<std::vector<std::string>>(), "")("raw", new po::untyped_value(), "")(
        "title", po::wvalue<std::wstring>(), "");
    // The path ends in a backslash just before its closing quote, so a reader that took backslash
    // and quote as an escape would run on into the comment. The three lines for colors mix quoted
    // and plain values, to show that the quotes are stripped from each value by itself and that
    // "red" is left as it is.
    const std::string file =
        "path = \"C:\\tmp\\#1\\\" # where\ncolors = \"#ff8800\"\ncolors = red # plain\n"
        "colors = \"a#b\"\nraw = \"x#y\" # kept\ntitle = \"w#1\"\n";
    // The same file is read in both widths into a fresh map, against the same expected values. The
    // wide run also shows that a narrow string option can be filled from wide input, and the
    // narrow run that a wide option can be filled from narrow input.
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        po::variables_map vm;
        if (wide) {
            std::wistringstream is(quill::from_utf8(file));
            po::store(po::parse_config_file(is, desc), vm);
        } else {
            std::istringstream is(file);
            po::store(po::parse_config_file(is, desc), vm);
        }
        EXPECT_EQ(vm["path"].as<std::string>(), "C:\\tmp\\#1\\");
        EXPECT_EQ(vm["colors"].as<std::vector<std::string>>(),
                  (std::vector<std::string>{"#ff8800", "red", "a#b"}));
        EXPECT_EQ(vm["raw"].as<std::string>(), "\"x#y\"");
        EXPECT_EQ(vm["title"].as<std::wstring>(), L"w#1");
    }
}

// Every input of the fuzz corpus whose lines have no '"' before their first '#' reads as it read
// before the quotes protected a '#': the same records, or the same error on the same line.
TEST(ConfigFileQuotedHash, TheCorpusReadsAsBeforeWithoutAQuoteBeforeAHash) {
    const std::filesystem::path corpus = std::filesystem::path(ARGOT_TEST_DATA_DIR) / ".." / ".." /
                                         "fuzz" / "corpus" / "config_file";
    // An assertion rather than an expectation: without the directory, the iteration below would
    // throw a filesystem error that says less than the path printed here.
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    const po::options_description desc = described({"name", "port", "server.host", "log.*"});
    const auto quote_before_hash = [](const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::string::size_type quote = line.find('"');
            // A quote on a line without any '#' counts too, because npos is greater than every
            // position. Such an input is left out of the comparison although both readings would
            // agree on it; that costs coverage but can't give a wrong result.
            if (quote != std::string::npos && quote < line.find('#')) {
                return true;
            }
        }
        return false;
    };
    bool compared_a_hash = false;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        // Binary mode keeps carriage returns as stored on platforms that would otherwise translate
        // line ends, so the comparison sees the octets of the corpus.
        std::ifstream in(entry.path(), std::ios::binary);
        // The braces matter: with parentheses this line would declare a function instead of
        // reading the file into a string.
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        if (quote_before_hash(text)) {
            continue;
        }
        // Remembers whether at least one compared input held a '#'. Without one, cutting changes
        // nothing and both sides of the comparison are the same text, so the loop would pass and
        // prove nothing; the expectation after the loop catches that.
        compared_a_hash = compared_a_hash || text.find('#') != std::string::npos;
        const std::string before = cut_at_first_hash(text);
        for (const bool allow_unregistered : {true, false}) {
            ASSERT_EQ(outcome_of(text, desc, allow_unregistered),
                      outcome_of(before, desc, allow_unregistered))
                << entry.path();
        }
    }
    EXPECT_TRUE(compared_a_hash) << "the corpus has no input with a '#' to compare";
}

TEST(ConfigFileWildcards, AdmitNamesLongerThanTheStem) {
    // A name ending in '*' admits names that begin with the part before the star and are longer
    // than it. With "foo*", "foobar" passes and "foo" does not. The same rule refuses an empty
    // name in section "sec": prefix and name together are "sec.", which is exactly the stem of
    // "sec.*".
    const po::options_description desc = described({"foo*", "sec.*", "plain"});
    const std::vector<config_case> cases = {
        {"name beyond the stem", "foobar=1", {{"foobar", "1"}}},
        {"wildcard name itself is a literal name", "foo*=1", {{"foo*", "1"}}},
        {"section stem", "[sec]\nx=1\ny.z=2", {{"sec.x", "1"}, {"sec.y.z", "2"}}},
        {"stem itself refused", "foo=1", {}, failure::unknown_option, "unknown option foo"},
        {"shorter than stem", "fo=1", {}, failure::unknown_option, "unknown option fo"},
        {"empty name in a wildcard section",
         "[sec]\n=1",
         {},
         failure::unknown_option,
         "unknown option sec."},
        {"other stem not matched",
         "foxbar=1",
         {},
         failure::unknown_option,
         "unknown option foxbar"},
        {"plain names stay exact",
         "plainer=1",
         {},
         failure::unknown_option,
         "unknown option plainer"},
    };
    for (const config_case& c : cases) {
        check(c, desc);
    }
}

TEST(ConfigFileWildcards, EmptyStemAdmitsEveryNonEmptyName) {
    // The stem of "*" is empty, so the rule that a name must be longer than its stem leaves just
    // one name out: the empty one, as "=1" at top level gives it. Under a section the prefix
    // counts as part of the name.
    const po::options_description desc = described({"*"});
    EXPECT_EQ(parse("[s]\nanything=1\nz=2", desc), (records{{"s.anything", "1"}, {"s.z", "2"}}));
    EXPECT_THROW_WHAT(parse("=1", desc), po::unknown_option, "unknown option ");
}

TEST(ConfigFileWildcards, OverlappingStemsAreRefusedBeforeReading) {
    // Two wildcards clash when one stem begins the other, whatever the order in which they were
    // declared; hence the first two rows, which swap the same names. "a*" and "a**" have the stems
    // "a" and "a*", so they clash as well. The plain names in between take no part in the check.
    const std::vector<std::vector<const char*>> overlapping = {
        {"a*", "ab*"}, {"ab*", "a*"},      {"a*", "a**"}, {"x", "pre*", "prefix*", "z*"},
        {"*", "b*"},   {"b*", "ba*", "c"},
    };
    for (const auto& names : overlapping) {
        po::options_description desc;
        for (const char* name : names) {
            desc.add_options()(name, new po::untyped_value());
        }
        SCOPED_TRACE(names.front() + std::string(" ") + names[1]);
        // The text is empty, so no line could have caused the error: the declared names are
        // checked before anything is read. A program with clashing wildcards therefore fails on
        // its first parse, whatever its file holds.
        EXPECT_THROW_WHAT(parse("", desc), po::error, "bad prefixes");
    }
    // Neighbours in sort order that are not prefixes of each other coexist.
    const po::options_description disjoint = described({"ab*", "ac*", "a", "b*"});
    // The plain name "a" is also the beginning of both "ab*" and "ac*", and is still allowed,
    // since it has no star and matches by equality alone.
    EXPECT_EQ(parse("abx=1\nacy=2\na=3\nbq=4", disjoint),
              (records{{"abx", "1"}, {"acy", "2"}, {"a", "3"}, {"bq", "4"}}));
}

TEST(ConfigFileDescription, EveryOptionNeedsALongName) {
    po::options_description desc = described({"a"});
    // An empty part before the comma declares an option with a short name only. A configuration
    // file has no way to write such a name, so the whole description is refused, even for empty
    // text and even though "a" alone would be fine.
    desc.add_options()(",v", "short only");
    EXPECT_THROW_WHAT(parse("a=1", desc), po::error, "long name required for config file");
    EXPECT_THROW_WHAT(parse("", desc), po::error, "long name required for config file");
}

TEST(ConfigFileDescription, OptionsOfNestedGroupsAreAllowed) {
    po::options_description inner = described({"inner.level"});
    po::options_description outer = described({"name"});
    outer.add(inner);
    EXPECT_EQ(parse("name=x\n[inner]\nlevel=3", outer),
              (records{{"name", "x"}, {"inner.level", "3"}}));
}

TEST(ConfigFileIterator, EmptyAllowedNameIsAProgrammingError) {
    std::istringstream is("=1\n");
    const std::set<std::string> names = {""};
    // The argot error is caught first, so an exception of that type lands in the branch that fails
    // even if it is a std::logic_error too. The other way round, such an error would be accepted.
    try {
        po::detail::basic_config_file_iterator<char> it(is, names);
        FAIL() << "expected std::logic_error";
    } catch (const po::error&) {
        FAIL() << "a broken precondition is not an argot error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "an allowed configuration file option name must not be empty");
    }
}

TEST(ConfigFileIterator, WorksWithStandardAlgorithms) {
    using iterator = po::detail::basic_config_file_iterator<char>;
    static_assert(
        std::is_same_v<std::iterator_traits<iterator>::iterator_category, std::input_iterator_tag>);
    static_assert(std::is_same_v<std::iterator_traits<iterator>::reference, const po::option&>);
    static_assert(std::is_same_v<decltype(++std::declval<iterator&>()), iterator&>);

    const std::set<std::string> names = {"a", "b"};
    std::istringstream counted("a=1\n# skip\nb=2\n\na=3\n");
    // The iterator stands on records, not on lines: five lines give three steps, since the comment
    // and the blank line are passed over while advancing.
    EXPECT_EQ(std::distance(iterator(counted, names), iterator()), 3);

    std::istringstream copied("a=1\nb=2\n");
    std::vector<po::option> out;
    std::copy(iterator(copied, names), iterator(), std::back_inserter(out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].string_key, "b");
    EXPECT_EQ(out[1].value, std::vector<std::string>{"2"});
}

TEST(ConfigFileIterator, EveryStandardUseOfARangeSeesEveryRecord) {
    const std::set<std::string> names = {"a", "b", "s.c"};
    const records expected = {{"a", "1"}, {"b", "2"}, {"s.c", "3"}, {"a", "4"}};
    const auto key_and_value = [](const po::option& o) {
        return std::make_pair(o.string_key, o.value.at(0));
    };
    {
        SCOPED_TRACE("narrow");
        using iterator = po::detail::basic_config_file_iterator<char>;
        std::istringstream is;
        // Starts a new pass over the same text. clear() is needed because the pass before ran the
        // stream to its end and left its state bits set; with those the next iterator could not
        // read. Iterators from an earlier call share this stream, so they must not be advanced
        // after a new call.
        const std::function<iterator()> first = [&] {
            is.clear();
            is.str("a=1\n# skip\nb=2\n[s]\nc=3\n[]\na=4\n");
            return iterator(is, names);
        };
        argot_test::expect_every_element_seen(first, expected, key_and_value);
    }
    {
        SCOPED_TRACE("wide");
        using iterator = po::detail::basic_config_file_iterator<wchar_t>;
        std::wistringstream is;
        const std::function<iterator()> first = [&] {
            is.clear();
            // Unlike the narrow text, this one has no line break at the end, so the last record
            // must also come through when the end of the stream closes its line.
            is.str(L"a=1\n# skip\nb=2\n[s]\nc=3\n[]\na=4");
            return iterator(is, names);
        };
        argot_test::expect_every_element_seen(first, expected, key_and_value);
    }
}

TEST(ConfigFileIterator, ComparesEqualOnlyWhenBothAreAtTheEnd) {
    using iterator = po::detail::basic_config_file_iterator<char>;
    const std::set<std::string> names = {"a"};
    std::istringstream is("a=1\na=2\n");
    iterator it(is, names);
    const iterator end;
    // Two iterators are equal only if both are at the end, so one that still holds a record does
    // not even equal itself. That is enough for loops against an end iterator, but equality can't
    // be used to find out whether two iterators stand on the same record.
    EXPECT_FALSE(it == it);
    EXPECT_TRUE(it != end);
    EXPECT_TRUE(end == iterator());
    EXPECT_EQ(it->string_key, "a");
    // The copy returned by the postfix form must own its record: the stream has already moved on
    // to "a=2" when the value "1" is read from it.
    EXPECT_EQ((*it++).value.front(), "1");
    EXPECT_EQ(it->value.front(), "2");
    ++it;
    EXPECT_TRUE(it == end);
    EXPECT_TRUE(it == it);
    ++it;  // the exhausted stream gives no further line: the end is final
    EXPECT_TRUE(it == end);

    std::istringstream nothing("# only a comment\n[sec]\n");
    EXPECT_TRUE(iterator(nothing, names) == end);
}

TEST(ConfigFileIterator, CopiesShareTheStreamButKeepTheirPrefix) {
    using iterator = po::detail::basic_config_file_iterator<char>;
    const std::set<std::string> names = {"a", "s.a"};
    std::istringstream is("[s]\na=1\na=2\n[]\na=3\n");
    iterator first(is, names);
    // Trace of the shared stream: the constructor reads "[s]" and "a=1", so both iterators hold
    // s.a=1 with the prefix of section s. Advancing the first reads "a=2". Advancing the copy then
    // goes on from there and not from its own record: it meets "[]", which clears its prefix, and
    // takes "a=3" as plain "a". The value "2" is never seen by the copy.
    iterator copy = first;
    ++first;
    EXPECT_EQ(first->string_key, "s.a");
    EXPECT_EQ(first->value.front(), "2");
    ++copy;  // reads past the shared position, with the prefix it had when copied
    EXPECT_EQ(copy->string_key, "a");
    EXPECT_EQ(copy->value.front(), "3");
}

// The smallest eof_iterator source: counts down from n to 1.
class countdown : public quill::eof_iterator<countdown, int> {
public:
    // A default-made object is the end of the range, so it has to be marked as ended here; it
    // never calls get().
    countdown() { found_eof(); }
    // Fetches the first value at once, because an iterator must be ready to be dereferenced before
    // its first increment. With n equal to 0 this call already finds the end.
    explicit countdown(int n) : m_left(n) { get(); }

    void get() {
        if (m_left == 0) {
            found_eof();
            return;
        }
        // Stores the count before lowering it. countdown(2) holds 2 with 1 left, then 1 with 0
        // left, and the following call finds 0 and reports the end. The value 0 itself is never
        // handed out.
        value() = m_left--;
    }

private:
    int m_left = 0;
};

TEST(EofIterator, DrivesAnyDerivedSource) {
    EXPECT_EQ(std::distance(countdown(4), countdown()), 4);
    std::vector<int> out;
    std::copy(countdown(3), countdown(), std::back_inserter(out));
    EXPECT_EQ(out, (std::vector<int>{3, 2, 1}));
    // A source that is empty from the start equals the end right after construction, so the
    // distance is 0 and not 1.
    EXPECT_EQ(std::distance(countdown(0), countdown()), 0);

    countdown it(2);
    const countdown old = it++;
    EXPECT_EQ(*old, 2);
    EXPECT_EQ(*it, 1);
    // The two differ because neither has ended, not because their values differ: the comparison
    // looks at the end state alone.
    EXPECT_TRUE(old != it);
    EXPECT_EQ(*std::find(countdown(5), countdown(), 2), 2);
}

TEST(ConfigFileStore, ValuesReachTypedOptions) {
    int level = 0;
    std::string name;
    std::vector<std::string> paths;
    po::options_description desc;
    desc.add_options()("level", new po::typed_value<int>(&level))(
        "server.name", new po::typed_value<std::string>(&name))(
        "path", (new po::typed_value<std::vector<std::string>>(&paths))->composing());
    // The "[]" before the paths is needed, since the section would otherwise still hold and the
    // names would become "server.path", which is not declared. Quotes around the name are removed
    // by the string option, and the two path lines end up in one vector in the order of the file.
    std::istringstream is("level = 7\n[server]\nname = \"alpha beta\"\n[]\npath=/a\npath=/b\n");
    po::variables_map vm;
    po::store(po::parse_config_file(is, desc), vm);
    // The variables are checked after both calls: store() puts the parsed values into the map, and
    // notify() hands them on to the variables given with the options.
    po::notify(vm);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(name, "alpha beta");
    EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/b"}));
}

TEST(ConfigFileStore, ReadsAFileFromDisk) {
    std::ifstream file(ARGOT_TEST_DATA_DIR "/config/service.cfg");
    ASSERT_TRUE(file.is_open());
    const po::options_description desc =
        described({"name", "listen.port", "listen.address", "log.*"});
    po::parsed_options parsed = po::parse_config_file(file, desc);
    records got;
    for (const po::option& opt : parsed.options) {
        got.emplace_back(opt.string_key, opt.value.front());
    }
    EXPECT_EQ(got, (records{{"name", "demo service"},
                            {"listen.port", "8080"},
                            {"listen.address", "127.0.0.1"},
                            {"log.level", "debug"},
                            {"log.file", "/var/log/demo.log"}}));
}

TEST(ConfigFileByName, ReadsTheFileOrNamesIt) {
    const po::options_description desc =
        described({"name", "listen.port", "listen.address", "log.*"});
    const po::parsed_options parsed =
        po::parse_config_file(ARGOT_TEST_DATA_DIR "/config/service.cfg", desc);
    EXPECT_EQ(parsed.options.size(), 5u);
    EXPECT_EQ(parsed.description, &desc);

    argot_test::temporary_file utf8;
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file. With a named stream still open, the parser below might find the file empty.
    std::ofstream(utf8.path(), std::ios::binary) << "name = gr\xc3\xbc\xc3\x9f\n";
    // The file holds UTF-8 whatever the width of the result. The octets C3 BC and C3 9F are
    // decoded into the single characters U+00FC and U+00DF.
    const po::wparsed_options wide =
        po::parse_config_file<wchar_t>(utf8.path().string().c_str(), desc);
    ASSERT_EQ(wide.options.size(), 1u);
    EXPECT_EQ(wide.options[0].value, std::vector<std::wstring>{L"gr\u00fc\u00df"});

    // The same missing file goes through the form taking a string, the one taking a character
    // pointer and the wide one, all of which have to give the same text with the path in it.
    const std::string missing = ARGOT_TEST_DATA_DIR "/config/no-such-file.cfg";
    EXPECT_THROW_WHAT(po::parse_config_file(missing, desc), po::reading_error,
                      "can not read options configuration file '" + missing + "'");
    EXPECT_THROW_WHAT(po::parse_config_file(missing.c_str(), desc), po::reading_error,
                      "can not read options configuration file '" + missing + "'");
    EXPECT_THROW_WHAT(po::parse_config_file<wchar_t>(missing.c_str(), desc), po::reading_error,
                      "can not read options configuration file '" + missing + "'");
}

// An error about the file as a whole says where it comes from: the file, at no line.
TEST(ConfigFileByName, ErrorsAboutTheWholeFileNameIt) {
    const po::options_description desc = described({"name"});
    const std::string missing = ARGOT_TEST_DATA_DIR "/config/no-such-file.cfg";
    // Every lambda has a type of its own, so std::function is what lets them share one array.
    const std::function<void()> reads[] = {
        [&] { po::parse_config_file(missing, desc); },
        [&] { po::parse_config_file(missing.c_str(), desc, false, 100); },
        [&] { po::parse_config_file<wchar_t>(missing.c_str(), desc); },
    };
    for (const auto& read : reads) {
        try {
            read();
            ADD_FAILURE() << "a missing file was read";
        } catch (const po::reading_error& e) {
            EXPECT_EQ(e.origin().kind, po::option_origin::config_file);
            EXPECT_EQ(e.origin().source_name(), missing);
            // Lines are counted from 1, so 0 stands for the file as a whole and can't be mistaken
            // for its first line.
            EXPECT_EQ(e.origin().position, 0u);
        }
    }
}

// A file by name is read up to its limit: one octet more raises reading_error naming the file
// and the limit, however the octets fall into lines, and in both widths.
TEST(ConfigFileByName, FilesPastTheLimitAreRefused) {
    const po::options_description desc = described({"name", "other"});
    argot_test::temporary_file file;
    const std::string path = file.path().string();
    const struct {
        const char* what;
        std::string text;
    } files[] = {
        {"lines", "name = a\nother = b\n"},
        {"a last line without a line break", "name = a\nother = bcd"},
        {"one line", "name = " + std::string(200, 'x')},
        {"blank lines", std::string(300, '\n')},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        // Opening the file again for output empties it, so each case replaces the text of the one
        // before. Binary mode keeps every line break at one octet; otherwise the size taken from
        // the string might not be the size of the file.
        std::ofstream(file.path(), std::ios::binary) << f.text;
        // The limit is inclusive. The first text has 9 and 10 octets in its two lines, 19 in all:
        // a limit of 19 reads it, and a limit of 18 refuses it with a message that names 18. The
        // blank lines show that octets count even if they give no record.
        const std::uintmax_t size = f.text.size();
        EXPECT_NO_THROW(po::parse_config_file(path, desc, false, size));
        EXPECT_NO_THROW(po::parse_config_file<wchar_t>(path, desc, false, size));
        const std::string refused = "options configuration file '" + path + "' is larger than " +
                                    std::to_string(size - 1) + " bytes";
        EXPECT_THROW_WHAT(po::parse_config_file(path, desc, false, size - 1), po::reading_error,
                          refused);
        EXPECT_THROW_WHAT(po::parse_config_file<wchar_t>(path.c_str(), desc, false, size - 1),
                          po::reading_error, refused);
        try {
            // Zero is a limit like any other and does not mean unlimited: any file with at least
            // one octet is refused.
            po::parse_config_file(path.c_str(), desc, false, 0);
            ADD_FAILURE() << "a file was read past a limit of 0";
        } catch (const po::reading_error& e) {
            EXPECT_EQ(e.origin().kind, po::option_origin::config_file);
            EXPECT_EQ(e.origin().source_name(), path);
        }
    }
    EXPECT_EQ(po::default_config_file_limit, std::uintmax_t(1) << 30);
}

// A plain switch (declared without a value) is on whatever value a file gives it, so a file
// that says "off" would turn it on: store() refuses exactly those words.
TEST(ConfigFileStore, PlainSwitchRefusesWordsThatSayOff) {
    po::options_description desc;
    desc.add_options()("gzip,z", "compress")("verbose", po::bool_switch())("raw",
                                                                           new po::untyped_value());
    for (const std::string word : {"no", "NO", "off", "Off", "false", "FALSE", "0"}) {
        SCOPED_TRACE(word);
        std::istringstream is("[]\n\ngzip = " + word + "\n");
        po::variables_map vm;
        try {
            // The parse succeeds, as the reader does not judge values; the refusal comes from
            // store(). The file name passed here travels with the record, which is how an error
            // raised that late can still say where the value stood.
            po::store(po::parse_config_file(is, desc, false, "app.cfg"), vm);
            ADD_FAILURE() << "the switch was stored";
        } catch (const po::invalid_option_value& e) {
            EXPECT_EQ(std::string(e.what()),
                      "in option 'gzip': invalid option value '" + word + "'");
            EXPECT_EQ(e.origin().kind, po::option_origin::config_file);
            EXPECT_EQ(e.origin().position, 3u);
            EXPECT_EQ(e.origin().source_name(), "app.cfg");
        }
    }
    // Near misses of the refused words. The whole value is compared, without regard to case, so
    // "nope" and "offline" pass although they begin with such a word, and so do "00", the word in
    // single quotes and the word written twice.
    for (const std::string word : {"yes", "on", "1", "nope", "offline", "00", "'no'", "no no"}) {
        SCOPED_TRACE(word);
        std::istringstream is("gzip = " + word + "\nverbose = no\nraw = off\n");
        po::variables_map vm;
        ASSERT_NO_THROW(po::store(po::parse_config_file(is, desc), vm));
        EXPECT_EQ(vm.count("gzip"), 1u) << "any other word turns the switch on";
        EXPECT_FALSE(vm["verbose"].as<bool>()) << "a bool switch reads the word itself";
        EXPECT_EQ(vm["raw"].as<std::string>(), "off") << "an untyped value keeps its token";
    }
}

// With unregistered names allowed, an unknown name becomes a record that keeps the name with
// its section prefix and the value, for a program to hand on; malformed lines still fail.
TEST(ConfigFileUnregistered, UnknownNamesBecomeRecords) {
    const po::options_description desc = described({"name", "log.level"});
    std::istringstream is("name = a\n[log]\nlevel = 3\ncolour = red\n[]\nextra=  x y \n");
    const po::parsed_options parsed = po::parse_config_file(is, desc, true);
    ASSERT_EQ(parsed.options.size(), 4u);
    const struct {
        const char* key;
        bool unregistered;
        std::vector<std::string> original;
    } expected[] = {{"name", false, {}},
                    {"log.level", false, {}},
                    {"log.colour", true, {"log.colour", "red"}},
                    {"extra", true, {"extra", "x y"}}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(parsed.options[i].string_key, expected[i].key);
        EXPECT_EQ(parsed.options[i].unregistered, expected[i].unregistered);
        EXPECT_EQ(parsed.options[i].original_tokens, expected[i].original);
    }
    // Only the unregistered records contribute, each with its name followed by its value, in the
    // order of the file. The result is one flat list of tokens.
    EXPECT_EQ(po::collect_unrecognized(parsed.options, po::exclude_positional),
              (std::vector<std::string>{"log.colour", "red", "extra", "x y"}));

    std::istringstream refused("colour = red\n");
    EXPECT_THROW_WHAT(po::parse_config_file(refused, desc), po::unknown_option,
                      "unknown option colour");
    // Allowing unknown names lifts the check of the name and nothing more. A line without a value
    // is still an error, even for a name that nobody declared.
    std::istringstream empty_value("colour =\n");
    EXPECT_THROW_WHAT(po::parse_config_file(empty_value, desc, true), po::invalid_syntax,
                      "no value given in 'colour ='");
    std::wistringstream wide(L"\u00e9t\u00e9 = \u00fc\n");
    const po::wparsed_options wparsed = po::parse_config_file(wide, desc, true);
    ASSERT_EQ(wparsed.options.size(), 1u);
    EXPECT_EQ(wparsed.options[0].original_tokens,
              (std::vector<std::wstring>{L"\u00e9t\u00e9", L"\u00fc"}));
}

TEST(ConfigFileHostileInput, OneMegabyteLines) {
    const po::options_description desc = described({"a"});
    const std::string big(1 << 20, 'x');

    // The blanks after the long value are trimmed without touching the value, whose size must stay
    // at 1048576 characters.
    const records one = parse("a = " + big + "   \n", desc);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.front().second.size(), big.size());

    try {
        parse(big, desc);
        FAIL() << "expected invalid_syntax";
    } catch (const po::invalid_syntax& e) {
        // The error carries the line in full, not shortened, so a program that prints it may have
        // to cut it itself.
        EXPECT_EQ(e.tokens.size(), big.size());
    }

    EXPECT_TRUE(parse("#" + big, desc).empty());
    // A line of blanks alone and a line of carriage returns alone both trim down to nothing and
    // count as blank lines, however long they are.
    EXPECT_TRUE(parse(std::string(1 << 20, ' ') + "\n" + std::string(1 << 20, '\r'), desc).empty());
    EXPECT_THROW(parse(big + "=1", desc), po::unknown_option);
    EXPECT_THROW(parse("[" + big + "]\na=1", desc), po::unknown_option);
}

TEST(ConfigFileHostileInput, AMillionShortLines) {
    const po::options_description desc = described({"a", "s.b"});
    std::string text;
    const int groups = 100000;  // ten lines each, two of them options
    // Each group takes 30 characters, so 40 leaves room to spare and the string does not have to
    // grow in the loop.
    text.reserve(static_cast<std::size_t>(groups) * 40);
    for (int i = 0; i < groups; ++i) {
        text += "a=1\n#\n\n\t\n# c\n[s]\n\r\nb = 2\n#\n[]\n";
    }
    std::istringstream is(text);
    const po::parsed_options parsed = po::parse_config_file(is, desc);
    ASSERT_EQ(parsed.options.size(), static_cast<std::size_t>(groups) * 2);
    EXPECT_EQ(parsed.options.back().string_key, "s.b");
    // Index 2 is the first record of the second group. It is "a" and not "s.a" only because the
    // "[]" closing each group clears the prefix that "[s]" had set.
    EXPECT_EQ(parsed.options[2].string_key, "a");
}

TEST(ConfigFileHostileInput, NulBytesAreOrdinaryCharacters) {
    const po::options_description desc = described({"a"});
    using namespace std::string_literals;
    // The s suffix builds the string with its full length. Passed as a plain literal, the text
    // would end at its first NUL and the test would read no more than "a = x".
    const records got = parse("a = x\0y\n#\0\n"s, desc);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front().second, "x\0y"s);
    EXPECT_THROW(parse("a\0b = 1"s, desc), po::unknown_option);
    try {
        // A lone NUL is no blank: it is not trimmed away, so the line counts as text without an
        // '=' and is reported with that one character.
        parse("\0"s, desc);
        FAIL() << "expected invalid_syntax";
    } catch (const po::invalid_syntax& e) {
        EXPECT_EQ(e.tokens, "\0"s);
    }
}

TEST(ConfigFileHostileInput, RandomBytesEndInRecordsOrArgotErrors) {
    const po::options_description exact = described({"a", "b"});
    const po::options_description everything = described({"*"});
    // A fixed seed makes a run repeatable with the same standard library, so a blob that fails can
    // be produced again. The distributions may give other sequences in another library.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    // The alphabet has 10 characters and the pick has 16 values. In an odd blob, 10 of 16 picks
    // therefore give a character of the grammar and the other 6 a random octet; an even blob
    // ignores the pick.
    std::uniform_int_distribution<int> pick(0, 15);
    const std::string alphabet = "ab=#[] \t\r\n";
    for (int blob = 0; blob < 200; ++blob) {
        // Even blobs are pure noise; odd ones are rich in the grammar's own characters, so that
        // headers, comments and option lines are reached too.
        const bool noise_only = blob % 2 == 0;
        std::string text(1024, '\0');
        for (char& ch : text) {
            const auto choice = static_cast<std::size_t>(pick(random));
            ch = !noise_only && choice < alphabet.size() ? alphabet[choice]
                                                         : static_cast<char>(byte(random));
        }
        // The first description refuses nearly every name, which ends most parses early. The one
        // with the wildcard accepts any name that is not empty, so the same text gets further into
        // the reader.
        for (const po::options_description* desc : {&exact, &everything}) {
            // Both a result and an argot error are fine here. Any other exception is not caught
            // and fails the test, and so does a wrong description, which parse() checks.
            try {
                parse(text, *desc);
            } catch (const po::error&) {
            }
        }
    }
}

// A stream buffer that hands out `text`, then fails as a device does: its underflow throws.
template <class Char>
class failing_buffer : public std::basic_streambuf<Char> {
public:
    explicit failing_buffer(std::basic_string<Char> text) : m_text(std::move(text)) {
        // The read area must point into the member, which already holds the moved text when this
        // body runs; the parameter is left without it and dies with the constructor.
        this->setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
    }

protected:
    // The stream calls this once all of the text has been handed out. The standard input functions
    // catch what a buffer throws and set badbit, unless the stream was told to throw, so the
    // parser meets a bad stream and not this exception.
    typename std::basic_streambuf<Char>::int_type underflow() override {
        throw std::ios_base::failure("device error");
    }

private:
    std::basic_string<Char> m_text;
};

std::string reading_error_text(std::size_t lines_read) {
    return "configuration stream could not be read after line " + std::to_string(lines_read);
}

// What a parse gives, as text: its number of records, or its error.
template <class Parse>
std::string outcome_of(Parse parse) {
    // Takes the parse as a function, so that narrow and wide results, which differ in type, go
    // through the same code. The reading error is caught before the general one; in the other
    // order its case would be described as another error and no expectation would match.
    try {
        return std::to_string(parse().options.size()) + " records";
    } catch (const po::reading_error& e) {
        return std::string("reading_error: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("another error: ") + e.what();
    }
}

// What reading a stream gives: its records, or the line after which it could not be read.
struct read_case {
    std::string label;
    std::string octets;
    std::optional<std::size_t> failed_after;  // none: read to the end, one record per line
};

// Lines of 50 octets ("a=", then x up to the newline) cut to `size` octets, for files longer
// than the buffer of a file stream.
std::string long_text(std::size_t size) {
    std::string text;
    while (text.size() < size) {
        text += "a=" + std::string(47, 'x') + "\n";
    }
    // Cuts the last line if the size is no multiple of 50. For 20000 the cut falls right after a
    // line break, which gives exactly 400 whole lines.
    text.resize(size);
    return text;
}

// The bad octets of every kind at `offset` of a long file; the line that holds them is the
// first that cannot be read.
std::vector<read_case> long_files_broken_at(std::size_t offset) {
    const std::vector<std::pair<const char*, std::string>> breaks = {
        {"invalid lead", "\xFF"},
        {"continuation as lead", "\x80"},
        {"invalid continuation", "\xC3\x41"},
        {"cut sequence then newline", "\xE2\x82\n"},
    };
    std::vector<read_case> cases;
    for (const auto& [kind, octets] : breaks) {
        std::string text = long_text(20000);
        // Replaces as many octets as it inserts, so the file keeps its size and every line after
        // the break stays where it was.
        text.replace(offset, octets.size(), octets);
        const auto newlines_before =
            static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
        cases.push_back(
            {std::string(kind) + " at " + std::to_string(offset), text, newlines_before});
    }
    return cases;
}

TEST(ConfigFileReading, EveryUndecodableWideFileRaisesReadingError) {
    // The number in each row is that of the last whole line. In "a=1\na=2\xFF" the second line has
    // a readable beginning, but it is not given as a record, because the line breaks off before it
    // is complete: the expected count is 1.
    std::vector<read_case> cases = {
        {"invalid lead at the start", "\xFF=1\na=2\n", 0},
        {"invalid lead in the middle", "a=1\na=\xFF\na=3\n", 1},
        {"invalid lead as the last octet", "a=1\na=2\n\xFF", 2},
        {"invalid lead ending the last line", "a=1\na=2\xFF", 1},
        {"FE", "a=1\na=\xFE\n", 1},
        {"FF in a value", "a=1\na=2\na=x\xFFy\n", 2},
        {"continuation octet as lead", "a=1\na=\x80\n", 1},
        {"invalid continuation octet", "a=1\na=\xC3\x41\na=3\n", 1},
        {"lead octet as continuation", "a=\xE2\x82\xE2\x82\xAC\n", 0},
        {"cut sequence at the end of the file", "a=1\na=\xE2\x82", 1},
        {"cut six-octet sequence at the end of the file", "a=1\na=\xFC\x84\x80", 1},
        {"cut sequence then newline", "a=1\na=\xE2\x82\na=3\n", 1},
        {"valid multi-octet file", "a=\xC3\xA9\na=\xE2\x82\xAC\na=\xF0\x9F\x98\x80\n", {}},
        // UTF-16 holds no value above 0x10FFFF, so there the largest six-octet value is
        // undecodable as well.
        {"largest value without final newline", "a=1\na=\xFD\xBF\xBF\xBF\xBF\xBF",
         argot_test::utf16_wide ? std::optional<std::size_t>(1) : std::nullopt},
        {"valid file without final newline", "a=1\na=\xF4\x8F\xBF\xBF", {}},
        {"empty file", "", {}},
        {"valid long file", long_text(20000), {}},
    };
    // Most offsets lie at or next to a multiple of 4096, so that a sequence of two or three octets
    // begins in one block of that size and ends in the next. The first and the last offset put the
    // break near the start and the end of the file.
    for (const std::size_t offset :
         {1, 4094, 4095, 4096, 4097, 8189, 8190, 8191, 8192, 8193, 12287, 16383, 19996}) {
        const std::vector<read_case> broken = long_files_broken_at(offset);
        cases.insert(cases.end(), broken.begin(), broken.end());
    }

    const po::options_description desc = described({"a"});
    argot_test::temporary_file file;
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
            out << c.octets;
        }
        // One record per line: the line breaks, plus one if the text does not end with one. The
        // test for empty text comes first because back() needs at least one character; an empty
        // file gives 0 records.
        const auto lines =
            std::count(c.octets.begin(), c.octets.end(), '\n') +
            static_cast<std::ptrdiff_t>(!c.octets.empty() && c.octets.back() != '\n');
        const std::string expected = c.failed_after
                                         ? "reading_error: " + reading_error_text(*c.failed_after)
                                         : std::to_string(lines) + " records";
        // The form that takes a name reads through a buffer of its own on every platform.
        const std::string path = file.path().string();
        EXPECT_EQ(outcome_of([&] { return po::parse_config_file<wchar_t>(path.c_str(), desc); }),
                  expected);
        // A std::wifstream tells its reader of a failed conversion only where the file buffer
        // does (see test_support.hpp).
        if (argot_test::file_buffer_reports_failures) {
            std::wifstream in;
            // The locale is set before the file is opened, so the conversion from UTF-8 applies
            // from the first octet on.
            in.imbue(std::locale(std::locale::classic(), new po::detail::utf8_codecvt_facet));
            in.open(file.path());
            ASSERT_TRUE(in.is_open());
            EXPECT_EQ(outcome_of([&] { return po::parse_config_file(in, desc); }), expected);
        }
    }
}

// Files written on Windows end their lines with CR LF; both forms that read a file by name
// take them as line ends.
TEST(ConfigFileReading, FilesByNameWithCrLfLineEnds) {
    argot_test::temporary_file file;
    std::ofstream(file.path(), std::ios::binary) << "a = 1\r\n[s]\r\nb = caf\xC3\xA9\r\n";
    const std::string path = file.path().string();
    const po::options_description desc = described({"a", "s.b"});
    // The carriage returns must be gone from the values as well as from the header; if one stayed
    // in "[s]\r", that line would not be read as a header.
    EXPECT_EQ(argot_test::single_value_records(po::parse_config_file(path.c_str(), desc)),
              (records{{"a", "1"}, {"s.b", "caf\xC3\xA9"}}));
    const po::wparsed_options wide = po::parse_config_file<wchar_t>(path.c_str(), desc);
    ASSERT_EQ(wide.options.size(), 2u);
    EXPECT_EQ(wide.options[0].value, std::vector<std::wstring>{L"1"});
    EXPECT_EQ(wide.options[1].value, std::vector<std::wstring>{L"caf\u00E9"});
}

TEST(ConfigFileReading, StreamsThatFailRaiseReadingError) {
    const po::options_description desc = described({"a"});
    // Takes the stream as auto& so that one body serves both widths. The count is the number of
    // lines read before the failure.
    const auto expect_failure = [&desc](auto& stream, std::size_t lines_read) {
        EXPECT_THROW_WHAT(po::parse_config_file(stream, desc), po::reading_error,
                          reading_error_text(lines_read));
    };
    // Windows opens no directory as a file, so there is no such stream to read there; libc++
    // reads one as an empty file (see test_support.hpp).
    if (!argot_test::windows && argot_test::file_buffer_reports_failures) {
        SCOPED_TRACE("a directory read as a file");
        const std::string directory = std::filesystem::temp_directory_path().string();
        std::ifstream narrow(directory);
        ASSERT_TRUE(narrow.is_open());
        expect_failure(narrow, 0);
        std::wifstream wide(directory);
        ASSERT_TRUE(wide.is_open());
        expect_failure(wide, 0);
    }
    // A stream that comes in failed must not look like an empty file. This holds even if eofbit is
    // set as well, the state in which an earlier read to the end leaves a stream.
    const std::vector<std::pair<const char*, std::ios_base::iostate>> failed_before = {
        {"failbit", std::ios_base::failbit},
        {"failbit with eofbit, as left by a read to the end",
         std::ios_base::failbit | std::ios_base::eofbit},
        {"badbit", std::ios_base::badbit},
    };
    for (const auto& [label, state] : failed_before) {
        SCOPED_TRACE(label);
        std::istringstream narrow("a=1\n");
        narrow.setstate(state);
        expect_failure(narrow, 0);
        std::wistringstream wide(L"a=1\n");
        wide.setstate(state);
        expect_failure(wide, 0);
    }
    {
        SCOPED_TRACE("a read error");
        // Three whole lines are read, the comment among them. The buffer throws while the reader
        // is looking for the end of "a=3", so that line is not counted and gives no record, and
        // the error says 3.
        failing_buffer<char> narrow_buffer("a=1\n# note\na=2\na=3");
        std::istream narrow(&narrow_buffer);
        expect_failure(narrow, 3);
        failing_buffer<wchar_t> wide_buffer(L"a=1\na=2\n");
        std::wistream wide(&wide_buffer);
        expect_failure(wide, 2);
        failing_buffer<char> at_once("");
        std::istream nothing(&at_once);
        expect_failure(nothing, 0);
    }
    {
        SCOPED_TRACE("caught as every argot error");
        std::istringstream failed("a=1\n");
        failed.setstate(std::ios_base::failbit);
        EXPECT_THROW(po::parse_config_file(failed, desc), po::error);
    }
    {
        SCOPED_TRACE("eofbit alone reads as an ended stream");
        std::istringstream narrow("a=1\n");
        // With eofbit alone the stream has nothing more to give but has not failed, so the text in
        // its buffer stays unread and the result is empty, without an error. This is what sets it
        // apart from the states above that contain failbit.
        narrow.setstate(std::ios_base::eofbit);
        EXPECT_TRUE(po::parse_config_file(narrow, desc).options.empty());
    }
}

TEST(ConfigFileReading, TheIteratorRaisesReadingErrorWhereItReads) {
    using iterator = po::detail::basic_config_file_iterator<char>;
    const std::set<std::string> names = {"a"};

    failing_buffer<char> buffer("a=1\n[]\na=2\n");
    std::istream is(&buffer);
    iterator it(is, names);
    EXPECT_EQ(it->value.front(), "1");
    // This step reads two lines, the empty header and "a=2", so three lines have been read when
    // the next step fails. The count is kept from one step to the next and includes lines without
    // a record.
    ++it;
    EXPECT_EQ(it->value.front(), "2");
    EXPECT_THROW_WHAT(++it, po::reading_error, reading_error_text(3));

    failing_buffer<char> no_record("# only a comment\n");
    std::istream before_first(&no_record);
    // The constructor already looks for the first record, so it raises the error itself when the
    // stream breaks before one is found. Code that makes an iterator needs the same handling as
    // code that advances it.
    EXPECT_THROW_WHAT(iterator(before_first, names), po::reading_error, reading_error_text(1));

    std::istringstream failed("a=1\n");
    failed.setstate(std::ios_base::failbit);
    EXPECT_THROW_WHAT(iterator(failed, names), po::reading_error, reading_error_text(0));
}

TEST(WideConfigFile, ValuesComeBackWideAndStayUtf8Inside) {
    const po::options_description desc = described({"name"});
    std::wistringstream is(L"name = \u00e9\n");
    const po::wparsed_options parsed = po::parse_config_file(is, desc);
    EXPECT_EQ(parsed.description, &desc);
    ASSERT_EQ(parsed.options.size(), 1u);
    // The name stays a narrow UTF-8 string even in a wide result; only the values are wide. The
    // same record is also held with its value in UTF-8, and the two copies must agree: U+00E9 here
    // is the two octets C3 A9 there.
    EXPECT_EQ(parsed.options.front().string_key, "name");
    EXPECT_EQ(parsed.options.front().value, std::vector<std::wstring>{L"\u00e9"});
    ASSERT_EQ(parsed.utf8_encoded_options.options.size(), 1u);
    EXPECT_EQ(parsed.utf8_encoded_options.options.front().value,
              std::vector<std::string>{"\xC3\xA9"});
}

TEST(WideConfigFile, NamesAreComparedInUtf8) {
    const po::options_description desc = described({"caf\xC3\xA9.\xE2\x82\xAC"});
    std::wistringstream is(L"[caf\u00e9]\r\n\u20ac = x \u4e2d\r\n");
    const po::wparsed_options parsed = po::parse_config_file(is, desc);
    ASSERT_EQ(parsed.options.size(), 1u);
    EXPECT_EQ(parsed.options.front().string_key, "caf\xC3\xA9.\xE2\x82\xAC");
    EXPECT_EQ(parsed.options.front().value, std::vector<std::wstring>{L"x \u4e2d"});

    std::wistringstream unknown(L"\u00e9=1");
    // The message is narrow, so the unknown wide name appears in it as UTF-8.
    EXPECT_THROW_WHAT(po::parse_config_file(unknown, desc), po::unknown_option,
                      "unknown option \xC3\xA9");
}

TEST(WideConfigFile, StoresThroughTheUtf8Copy) {
    std::wstring name;
    po::options_description desc;
    // The option is declared for wide characters, so a value that the parser keeps in UTF-8 has to
    // be turned back into wide text before it reaches the variable. The two characters beyond
    // ASCII would show a conversion that was left out or done twice.
    desc.add_options()("name", new po::typed_value<std::wstring, wchar_t>(&name));
    std::wistringstream is(L"name = gr\u00fc\u00df\n");
    po::variables_map vm;
    po::store(po::parse_config_file(is, desc), vm);
    po::notify(vm);
    EXPECT_EQ(name, L"gr\u00fc\u00df");
}

}  // namespace
