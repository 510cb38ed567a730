/*
 * Checks what an option error tells the user: its what() text, its origin, the sentence that
 * describe() builds in the English, the German or a program's own templates, and the suggestions
 * for mistyped names. Many tests wrap a parse or a store in a lambda, let failure_of run it and
 * copy the caught error into a failure record, and compare that record with a table row. The fast
 * suggestion search is held against a plain reference search on random names, and the last test
 * follows origins into stored values. Expected texts are compared character by character, so a
 * change of wording in the library shows up here.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace po = quill::argot;

namespace {

using args = std::vector<std::string>;
using kind = po::option_origin::kind_t;

// Returns a new description on each call, so a test may add options of its own. The names matter:
// verbose and verbose-level share a beginning and make "--verb" ambiguous, while max-count and
// log.level hold characters that the plain environment prefix cannot express. Another name here
// can change the suggestions and candidate lists that tests expect.
po::options_description grep_options() {
    po::options_description desc;
    desc.add_options()("ignore-case,i", "")("max-count,m", po::value<int>(), "")(
        "context", po::value<int>(), "")("color", po::value<std::string>(), "")(
        "log.level", po::value<int>(), "")("flag", po::value<bool>(), "")("verbose", "")(
        "verbose-level", po::value<int>(), "");
    return desc;
}

// The outcome of parsing and storing one source: the error it raised.
struct failure {
    // The record holds copies, because the exception itself is gone once the handler in failure_of
    // ends.
    std::string what;
    po::option_origin origin;
    // The sentence in the default template set, which is English.
    std::string described;
    std::vector<std::string> suggestions;
    // The same error in the German set, taken in the same handler so that a row can compare the
    // two.
    std::string in_german;
};

// Runs one action and turns the error it raises into a record. Only po::error is caught, so an
// exception of another type leaves this function and fails the test. If nothing is thrown, the
// test is marked as failed and an empty record goes back, so the caller's comparisons still run.
failure failure_of(const std::function<void()>& run) {
    try {
        run();
    } catch (const po::error& e) {
        // The values are assigned by position and must keep the order of the members. The
        // suggestions start out empty and are filled in below where there are any.
        failure f{e.what(),
                  e.origin(),
                  po::describe(e),
                  {},
                  po::describe(e, po::message_templates::german())};
        // This holds for each error that passes through here: the token can be read from the error
        // directly and must agree with the one in its origin.
        EXPECT_EQ(e.option_token(), e.origin().token);
        // The cast of a pointer yields null for other kinds of error, which leaves their
        // suggestions empty.
        if (const auto* unknown = dynamic_cast<const po::unknown_option*>(&e)) {
            f.suggestions = unknown->suggestions();
        }
        return f;
    }
    // FAIL() contains a plain return and cannot be used in a function that returns a value, hence
    // ADD_FAILURE() and an explicit return.
    ADD_FAILURE() << "expected an error";
    return {};
}

// Runs both steps, since some errors arise in the parser and others only when a value is stored.
// The map is dropped, as only the error is of interest.
void store_command_line(const po::options_description& desc, const args& arguments) {
    po::variables_map vm;
    po::store(po::command_line_parser(arguments).options(desc).run(), vm);
}

// The name "grep.cfg" is just what errors report as the source. The text comes from the string,
// and no file is opened.
void store_config(const po::options_description& desc, const std::string& text) {
    std::istringstream is(text);
    po::variables_map vm;
    po::store(po::parse_config_file(is, desc, false, "grep.cfg"), vm);
}

// The environment has to stay replaced until the parse has read it, so env lives to the end of the
// function. The plain prefix form lowers the case of a name and keeps its underscores:
// DEMO_MAX_COUNT becomes max_count and does not reach the option max-count.
void store_environment(const po::options_description& desc, const std::string& entry) {
    const argot_test::replaced_environment env({entry});
    po::variables_map vm;
    po::store(po::parse_environment(desc, "DEMO_"), vm);
}

// Every error of every source names where its record came from and the option as the user
// wrote it, and describe() turns that into one sentence; what() stays as it always was.
TEST(ErrorContext, EverySourceAndKind) {
    const po::options_description desc = grep_options();
    const struct {
        const char* what_case;
        std::function<void()> run;
        // The short message names the option without dashes and, once it is recognized, by its
        // declared name: "-m" appears here as 'max-count'.
        std::string what;
        kind origin_kind;
        // Counts from 1: the argument on the command line or the line in a file. Errors from the
        // environment have 0, as variables have no order.
        std::size_t position;
        // The option in the spelling of its source: with dashes on the command line, with its
        // section in a file, so that "levle" under [log] becomes "log.levle", and as the whole
        // variable name in the environment. It is empty for a line that holds no option.
        std::string token;
        std::string described;
    } cases[] = {
        {"unknown on the command line",
         [&] {
             // The x takes place 1, so the unknown option has to be reported at argument 2.
             store_command_line(desc, {"x", "--ignroe-case"});
         },
         "unknown option ignroe-case", kind::command_line, 2, "--ignroe-case",
         "unknown option '--ignroe-case' on the command line at argument 2; did you mean "
         "'--ignore-case'?"},
        {"ambiguous on the command line", [&] { store_command_line(desc, {"--verb"}); },
         "ambiguous option verb", kind::command_line, 1, "--verb",
         "ambiguous option '--verb' on the command line at argument 1: it could be '--verbose' or "
         "'--verbose-level'"},
        {"missing value",
         [&] {
             // With -m at the end there is nothing left to serve as its value. The sentence quotes
             // "-m" as typed, while what() gives the long name.
             store_command_line(desc, {"-i", "-m"});
         },
         "required parameter is missing in 'max-count'", kind::command_line, 2, "-m",
         "option '-m' on the command line at argument 2 needs a value"},
        {"extra value", [&] { store_command_line(desc, {"--ignore-case=yes"}); },
         "extra parameter in 'ignore-case'", kind::command_line, 1, "--ignore-case",
         "option '--ignore-case' on the command line at argument 1 takes no value"},
        {"empty adjacent value", [&] { store_command_line(desc, {"--color="}); },
         "adjacent parameter is empty in 'color'", kind::command_line, 1, "--color",
         "option '--color' on the command line at argument 1 has an empty value after '='"},
        {"multiple occurrences",
         [&] {
             // Values count as arguments too: in "-m", "1", "-m", "2" the repetition stands at
             // argument 3.
             store_command_line(desc, {"-m", "1", "-m", "2"});
         },
         "multiple_occurrences", kind::command_line, 3, "-m",
         "option '-m' is given more than once, again on the command line at argument 3"},
        {"invalid value", [&] { store_command_line(desc, {"--max-count=lots"}); },
         "in option 'max-count': invalid option value 'lots'", kind::command_line, 1, "--max-count",
         "invalid value 'lots' for option '--max-count' on the command line at "
         "argument 1"},
        {"refused bool",
         [&] {
             // The refused text is argument 2, but the error points at the option it belongs to,
             // argument 1.
             store_command_line(desc, {"--flag", "maybe"});
         },
         "in option 'flag': 'maybe' doesn't look like a bool value.", kind::command_line, 1,
         "--flag",
         "invalid value for option '--flag' on the command line at argument 1: "
         "'maybe' doesn't look like a bool value."},
        {"unknown in a file", [&] { store_config(desc, "# top\n[log]\nlevle = 3\n"); },
         "unknown option log.levle", kind::config_file, 3, "log.levle",
         "unknown option 'log.levle' in 'grep.cfg' at line 3; did you mean 'log.level'?"},
        {"bad value in a file", [&] { store_config(desc, "context = 2\nmax-count = x\n"); },
         "in option 'max-count': invalid option value 'x'", kind::config_file, 2, "max-count",
         "invalid value 'x' for option 'max-count' in 'grep.cfg' at line 2"},
        {"no value in a file", [&] { store_config(desc, "\n\ncolor =\n"); },
         "no value given in 'color ='", kind::config_file, 3, "color",
         "no value given for option 'color' in 'grep.cfg' at line 3"},
        {"unrecognized line", [&] { store_config(desc, "color = red\njunk\n"); },
         "unrecognized line in 'junk'", kind::config_file, 2, "",
         "unrecognized line 'junk' in 'grep.cfg' at line 2"},
        {"twice in a file", [&] { store_config(desc, "context = 1\ncontext = 2\n"); },
         "multiple_occurrences", kind::config_file, 2, "context",
         "option 'context' is given more than once, again in 'grep.cfg' at line 2"},
        {"unknown in the environment", [&] { store_environment(desc, "DEMO_COLOUR=red"); },
         "unknown option colour", kind::environment, 0, "DEMO_COLOUR",
         "unknown option in environment variable DEMO_COLOUR; did you mean 'DEMO_COLOR'?"},
        {"a name with a '-' in the environment",
         [&] { store_environment(desc, "DEMO_MAX_COUNT=3"); }, "unknown option max_count",
         kind::environment, 0, "DEMO_MAX_COUNT",
         "unknown option in environment variable DEMO_MAX_COUNT; the option 'max-count' has a "
         "'-' in its name, which this program's environment variables cannot stand for"},
        {"a name with a '.' in the environment",
         [&] { store_environment(desc, "DEMO_LOG_LEVEL=3"); }, "unknown option log_level",
         kind::environment, 0, "DEMO_LOG_LEVEL",
         "unknown option in environment variable DEMO_LOG_LEVEL; the option 'log.level' has a "
         "'.' in its name, which this program's environment variables cannot stand for"},
        {"an empty name in a file", [&] { store_config(desc, "= 5\n"); }, "unknown option ",
         kind::config_file, 1, "", "unknown option '' in 'grep.cfg' at line 1"},
        {"bad value in the environment", [&] { store_environment(desc, "DEMO_CONTEXT=wide"); },
         "in option 'context': invalid option value 'wide'", kind::environment, 0, "DEMO_CONTEXT",
         "invalid value 'wide' in environment variable DEMO_CONTEXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what_case);
        const failure f = failure_of(c.run);
        EXPECT_EQ(f.what, c.what);
        EXPECT_EQ(f.origin.kind, c.origin_kind);
        EXPECT_EQ(f.origin.position, c.position);
        EXPECT_EQ(f.origin.token, c.token);
        EXPECT_EQ(f.described, c.described);
        EXPECT_EQ(f.described.find('\n'), std::string::npos);
        // A source name belongs to the stream alone. Errors from the command line and the
        // environment must leave it empty.
        EXPECT_EQ(f.origin.source_name(), c.origin_kind == kind::config_file ? "grep.cfg" : "");
    }
}

TEST(ErrorContext, ReadingAndPositionalErrors) {
    const po::options_description desc = grep_options();
    // There is one positional place, which "red" fills, so "blue" at argument 3 is one too many.
    // The parser finds this by itself, without a store.
    po::positional_options_description one;
    one.add("color", 1);
    const failure extra = failure_of([&] {
        po::command_line_parser(args{"-i", "red", "blue"}).options(desc).positional(one).run();
    });
    EXPECT_EQ(extra.origin.position, 3u);
    EXPECT_EQ(extra.described,
              "too many positional arguments: 'blue' on the command line at argument 3");

    std::istringstream failed("color = red\n");
    failed.setstate(std::ios::failbit);
    const failure unread = failure_of([&] { po::parse_config_file(failed, desc, false, "a.cfg"); });
    EXPECT_EQ(unread.what, "configuration stream could not be read after line 0");
    EXPECT_EQ(unread.origin.position, 1u);
    EXPECT_EQ(unread.described, "the configuration could not be read in 'a.cfg' after line 0");

    // Without an origin, describe() is what().
    EXPECT_EQ(po::describe(po::unknown_option("x")), "unknown option x");
    // An exception that is no option error at all is described by its own text.
    EXPECT_EQ(po::describe(std::runtime_error("plain")), "plain");
}

// Whatever the user typed, the sentence stays one readable line.
TEST(ErrorContext, DescribeEscapesAndShortens) {
    const po::options_description desc = grep_options();
    // The escape octet and the line feed inside the value are shown as \x1B and \x0A, and the
    // printable characters between them stay as typed.
    const failure control =
        failure_of([&] { store_command_line(desc, {"--max-count=\x1b[31m\nred"}); });
    EXPECT_EQ(control.described,
              "invalid value '\\x1B[31m\\x0Ared' for option '--max-count' on the command line at "
              "argument 1");
    // The octet FF cannot occur in UTF-8 text, so it is shown by its value and not passed on.
    const failure invalid = failure_of([&] { store_command_line(desc, {"--co\xff"}); });
    EXPECT_EQ(invalid.described, "unknown option '--co\\xFF' on the command line at argument 1");
    // Of the 100 digits 60 are kept and followed by "...". Only the quoted text is cut, so the
    // option and its place still follow.
    const failure longer =
        failure_of([&] { store_command_line(desc, {"--max-count=" + std::string(100, '9')}); });
    EXPECT_EQ(longer.described, "invalid value '" + std::string(60, '9') +
                                    "...' for option '--max-count' on the command line at "
                                    "argument 1");
}

// Characters that would break the line or reorder it on a terminal are escaped wherever the
// user's text appears; a message made of what() alone has its user text cut short too.
TEST(ErrorContext, DescribeEscapesLayoutControlsAndShortensWhatAlone) {
    const po::options_description desc = grep_options();
    const struct {
        const char* typed;
        const char* shown;
    } controls[] = {
        {"\xE2\x80\xA8", "\\u2028"},      {"\xE2\x80\xA9", "\\u2029"}, {"\xE2\x80\xAA", "\\u202A"},
        {"\xE2\x80\xAE", "\\u202E"},      {"\xE2\x81\xA6", "\\u2066"}, {"\xE2\x81\xA9", "\\u2069"},
        {"\xE2\x80\xA7", "\xE2\x80\xA7"},  // U+2027 is no control
        {"\xE2\x81\xA5", "\xE2\x81\xA5"},  // nor is U+2065
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.shown);
        // The character stands between two digits, so the row also shows that the text after it is
        // kept.
        const std::string typed = std::string("--max-count=1") + c.typed + "2";
        EXPECT_EQ(failure_of([&] { store_command_line(desc, {typed}); }).described,
                  std::string("invalid value '1") + c.shown +
                      "2' for option '--max-count' on the command line at argument 1");
        // This error has no origin, so its sentence is what() alone. The escaping has to happen on
        // that path too.
        EXPECT_EQ(po::describe(po::unknown_option(std::string("a") + c.typed)),
                  std::string("unknown option a") + c.shown);
    }

    const std::string long_text(5000, 'x');
    const std::string cut = std::string(60, 'x') + "...";
    // The reason quoted from what() holds the user's text. Only the part between the quotes is cut
    // to 60 characters, and the words after it survive.
    EXPECT_EQ(failure_of([&] { store_command_line(desc, {"--flag=" + long_text}); }).described,
              "invalid value for option '--flag' on the command line at argument 1: '" + cut +
                  "' doesn't look like a bool value.");
    EXPECT_EQ(po::describe(po::invalid_syntax(long_text, "unrecognized line")),
              "unrecognized line in '" + cut + "'");
    // Without quotes there is no telling where the user's text begins, so the whole message is cut
    // at 200 characters: "unknown option " takes 15 of them, 185 remain for the x, and "..."
    // follows.
    EXPECT_EQ(po::describe(po::unknown_option(long_text)),
              "unknown option " + std::string(200 - 15, 'x') + "...");
    // A message of nothing but quotes also ends at 200 characters, which with the three dots makes
    // 203.
    EXPECT_EQ(po::describe(std::logic_error(std::string(5000, '\''))).size(), 203u)
        << "quotes of the user's own cannot make the line long";
}

// An ambiguity lists what the lookup found: two as they always were, up to six in full, and
// past six the first six and a count of the others.
TEST(ErrorContext, AmbiguityListsTheCandidates) {
    // All four names begin with "ver". They are listed in the order of their declaration, verify
    // before verbose, with commas between them and "or" before the last.
    po::options_description tar;
    tar.add_options()("verbatim-files-from", "")("verify,W", "")("verbose,v", "")("version", "");
    EXPECT_EQ(failure_of([&] { store_command_line(tar, {"--ver"}); }).described,
              "ambiguous option '--ver' on the command line at argument 1: it could be "
              "'--verbatim-files-from', '--verify', '--verbose' or '--version'");
    // Declares n1, n2 and so on up to count, so "--n" fits each of them and the number of
    // candidates equals the number of options.
    const auto numbered = [](int count) {
        po::options_description desc;
        for (int i = 1; i <= count; ++i) {
            desc.add_options()(("n" + std::to_string(i)).c_str(), "");
        }
        return desc;
    };
    // Six names are written out and the rest is counted: 7 options leave "one other", 8 leave 2
    // and 19 leave 13. From 20 on the count is only a lower bound, 20 - 6 = 14, so 500 options
    // read the same as 20.
    const struct {
        int options;
        std::string listed;
    } cases[] = {
        {2, "'--n1' or '--n2'"},
        {3, "'--n1', '--n2' or '--n3'"},
        {6, "'--n1', '--n2', '--n3', '--n4', '--n5' or '--n6'"},
        {7, "'--n1', '--n2', '--n3', '--n4', '--n5', '--n6' or one other"},
        {8, "'--n1', '--n2', '--n3', '--n4', '--n5', '--n6' or one of 2 others"},
        {19, "'--n1', '--n2', '--n3', '--n4', '--n5', '--n6' or one of 13 others"},
        {20, "'--n1', '--n2', '--n3', '--n4', '--n5', '--n6' or one of at least 14 others"},
        {500, "'--n1', '--n2', '--n3', '--n4', '--n5', '--n6' or one of at least 14 others"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const po::options_description desc = numbered(c.options);
        EXPECT_EQ(
            failure_of([&] { store_command_line(desc, {"--n"}); }).described,
            "ambiguous option '--n' on the command line at argument 1: it could be " + c.listed);
    }
}

// Errors that once named nothing: an option without a long name in a file, text that does
// not convert.
TEST(ErrorContext, LongNameAndConversionErrorsNameTheirOption) {
    po::options_description shorts;
    // The file sets only color, which has a long name. The mere declaration of ",o" is enough for
    // the error, so it depends on the description and not on the text of the file.
    shorts.add_options()("color", po::value<std::string>(), "")(",o", po::value<int>(), "");
    const failure no_long_name = failure_of([&] { store_config(shorts, "color = red\n"); });
    EXPECT_EQ(no_long_name.what, "long name required for config file");
    EXPECT_EQ(no_long_name.origin.token, "-o");
    EXPECT_EQ(no_long_name.described,
              "the option '-o' has no long name, and a configuration file needs one");

    po::options_description desc = grep_options();
    // A wide option fed by a narrow parser makes the store convert the value. The octet FF does
    // not convert, and the error must name the option and argument 2, not the -i before it.
    desc.add_options()("title", po::wvalue<std::wstring>(), "");
    const failure stored = failure_of([&] {
        po::variables_map vm;
        po::store(po::command_line_parser(args{"-i", "--title=caf\xFF"}).options(desc).run(), vm,
                  true);
    });
    EXPECT_EQ(stored.what, "character conversion failed");
    EXPECT_EQ(stored.origin.position, 2u);
    EXPECT_EQ(stored.described,
              "option '--title' on the command line at argument 2 has a value with characters "
              "that cannot be converted");
    // Parsing the same text raises nothing, since the value stays narrow. The constructor of
    // wparsed_options converts it and has to name the option just as the store does.
    po::parsed_options narrow =
        po::command_line_parser(args{"--title=caf\xFF"}).options(desc).run();
    const failure widened = failure_of([&] { po::wparsed_options wide(narrow); });
    EXPECT_EQ(widened.described,
              "option '--title' on the command line at argument 1 has a value with characters "
              "that cannot be converted");
}

// A wide argument must be Unicode text: no value above U+10FFFF, no surrogate outside a pair.
TEST(ErrorContext, WideArgumentsMustBeUnicode) {
    const po::options_description desc = grep_options();
    // The rows stand on both sides of each border: 0xD7FF and 0xE000 enclose the surrogates, and
    // 0x10FFFF is the last value allowed. Inside the surrogates the first and last of both halves
    // are tried.
    const struct {
        unsigned long value;
        bool refused;
    } cases[] = {
        {0x41, false},    {0xD7FF, false},   {0xE000, false},  {0xFFFF, false},
        {0x10000, false}, {0x10FFFF, false}, {0x110000, true}, {0x7FFFFFFF, true},
        {0xD800, true},   {0xDBFF, true},    {0xDC00, true},   {0xDFFF, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::wstring value;
        // A lone surrogate is put into the string as a single unit, because it has no valid
        // encoding of its own in either width of wchar_t.
        if (c.value >= 0xD800 && c.value <= 0xDFFF) {
            value = std::wstring(1, static_cast<wchar_t>(c.value));  // a lone surrogate
        } else if (c.value > 0x10FFFF && sizeof(wchar_t) == 2) {
            continue;  // UTF-16 cannot hold it
        } else {
            value = argot_test::wide_text(c.value);
        }
        // The -i at place 1 makes sure that argument 2 is reported for a refused value. For an
        // accepted one it is the first of the two options that are counted.
        const std::vector<std::wstring> arguments = {L"-i", L"--color=" + value};
        if (!c.refused) {
            EXPECT_EQ(po::wcommand_line_parser(arguments).options(desc).run().options.size(), 2u);
            continue;
        }
        // The refusal comes from run() itself. The sentence gives the place of the argument and
        // names no option.
        try {
            po::wcommand_line_parser(arguments).options(desc).run();
            ADD_FAILURE() << "expected conversion_error";
        } catch (const po::conversion_error& e) {
            EXPECT_STREQ(e.what(), "character conversion failed");
            EXPECT_EQ(e.origin().kind, kind::command_line);
            EXPECT_EQ(e.origin().position, 2u);
            EXPECT_EQ(po::describe(e),
                      "characters that cannot be converted on the command line at argument 2");
        }
    }
}

// A character above U+FFFF in wide input, which is a surrogate pair where wchar_t has 16 bits,
// reaches a sentence as the one four-octet UTF-8 sequence of its value, and counts as one
// character of the text shown.
class WideInputDescribed : public argot_test::global_locale_test {};

// The body replaces the global locale, a state the whole process shares, so this test has a
// fixture of its own.
TEST_F(WideInputDescribed, ACharacterAboveTheBasicPlaneIsOne) {
    // A local encoding that holds every character on every platform, so that the values reach
    // the semantics.
    std::locale::global(std::locale(std::locale::classic(), new po::detail::utf8_codecvt_facet));
    // Each character exists twice: in wide form as the input and as four UTF-8 octets for the
    // expected text. The frown is left out of the choices on purpose, so that it can be refused.
    const std::wstring smile = argot_test::wide_text(0x1F600);
    const std::string smile_utf8 = "\xF0\x9F\x98\x80";
    const std::wstring frown = argot_test::wide_text(0x1F641);
    const std::string frown_utf8 = "\xF0\x9F\x99\x81";
    po::options_description desc = grep_options();
    desc.add_options()("mood", po::wvalue<std::wstring>()->choices({smile_utf8, "calm"}), "");
    // The array points into the argument, which must outlive the parse. Index 0 is the program
    // name, so the argument itself is reported as number 1.
    const auto store_wide_command_line = [&desc](const std::wstring& argument) {
        const wchar_t* const argv[] = {L"grep", argument.c_str()};
        po::variables_map vm;
        po::store(po::parse_command_line(2, argv, desc), vm);
        return vm;
    };
    // No source name is passed, so the sentences say "in the configuration" where the rows with
    // grep.cfg name the file.
    const auto store_wide_config = [&desc](const std::wstring& text) {
        std::wistringstream is(text);
        po::variables_map vm;
        po::store(po::parse_config_file(is, desc), vm);
    };

    // The choice is declared in UTF-8 and the input is wide, so this passes only if both are
    // compared as the same text. The stored value comes back in wide form.
    EXPECT_EQ(store_wide_command_line(L"--mood=" + smile)["mood"].as<std::wstring>(), smile);
    std::wstring smiles;
    std::string smiles_utf8;
    // The input gets 61 characters, one more than a sentence shows, and the expected text gets 60
    // and then "...". A limit that counted octets would stop after 15 of them, and one that
    // counted 16-bit units after 30.
    for (int i = 0; i < 61; ++i) {
        smiles += smile;
        smiles_utf8 += i < 60 ? smile_utf8 : "...";
    }
    const struct {
        const char* what;
        std::function<void()> run;
        std::string described;
    } cases[] = {
        {"a value that is none of the choices",
         [&] { store_wide_command_line(L"--mood=" + frown); },
         "invalid value '" + frown_utf8 + "' for option '--mood' on the command line at argument " +
             "1; it must be '" + smile_utf8 + "' or 'calm'"},
        {"a value shown up to its 60th character",
         [&] { store_wide_command_line(L"--max-count=" + smiles); },
         "invalid value '" + smiles_utf8 +
             "' for option '--max-count' on the command line at argument 1"},
        {"an unknown name", [&] { store_wide_command_line(L"--" + smile); },
         "unknown option '--" + smile_utf8 + "' on the command line at argument 1"},
        {"an unknown name in a wide file", [&] { store_wide_config(smile + L" = 1\n"); },
         "unknown option '" + smile_utf8 + "' in the configuration at line 1"},
        {"a value in a wide file", [&] { store_wide_config(L"context = " + smile + L"\n"); },
         "invalid value '" + smile_utf8 + "' for option 'context' in the configuration at line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failure_of(c.run).described, c.described);
    }
}

// A byte-order mark that an editor put at the start of a file is no part of the first name.
TEST(ConfigFileByteOrderMark, IsSkippedAtTheStartOnly) {
    const po::options_description desc = grep_options();
    // The literal is split because a hexadecimal escape takes in as many hexadecimal digits as
    // follow: without the break, the c of "color" would become part of \xBF.
    std::istringstream narrow(
        "\xEF\xBB\xBF"
        "color = red\n");
    // Comparing the parsed name is enough here: a mark left in front of it would make the option
    // unknown.
    EXPECT_EQ(po::parse_config_file(narrow, desc).options.at(0).string_key, "color");
    std::wistringstream wide(L"\uFEFFcolor = red\n");
    EXPECT_EQ(po::parse_config_file(wide, desc).options.at(0).string_key, "color");
    std::istringstream later(
        "color = red\n\xEF\xBB\xBF"
        "context = 1\n");
    const failure f = failure_of([&] { po::parse_config_file(later, desc); });
    EXPECT_EQ(f.what,
              "unknown option \xEF\xBB\xBF"
              "context");
    EXPECT_EQ(f.described,
              "unknown option '\\uFEFFcontext' in the configuration at line 2; did "
              "you mean 'context'?");
}

// Every kind of error, raised for real, in the German set: a program that hands describe()
// another set sees every sentence in it, the places and the lists included.
TEST(MessageTemplates, GermanForEveryKind) {
    po::options_description desc = grep_options();
    // These options provoke errors that grep_options cannot: pair may take several tokens and none
    // takes no token although both hold an int, wide-flag has a wide bool, tag is untyped, mode
    // has choices, and quality has a notifier that refuses each value.
    desc.add_options()("title", po::wvalue<std::wstring>(), "")(
        "mode", po::value<std::string>()->choices({"fast", "slow"}), "")(
        "pair", po::value<int>()->multitoken(), "")("none", po::value<int>()->zero_tokens(), "")(
        "wide-flag", po::wvalue<bool>(), "")("tag", new po::untyped_value(), "")(
        "quality", po::value<int>()->notifier([](int) { throw po::validation_error("too low"); }),
        "")("url", po::value<std::string>()->required()->value_name("URL"), "");
    po::options_description shorts;
    shorts.add_options()(",o", po::value<int>(), "");
    // The option url is required and is also the only positional argument. A row that reaches
    // notify without it fails for that reason, which is why several rows pass "u".
    po::positional_options_description one;
    one.add("url", 1);
    const auto many = [](int count) {
        po::options_description numbered;
        for (int i = 1; i <= count; ++i) {
            numbered.add_options()(("n" + std::to_string(i)).c_str(), "");
        }
        return numbered;
    };
    // Seven, eight and twenty candidates lead to the three wordings for the names past the sixth:
    // one other, a counted rest and a lower bound.
    const po::options_description seven = many(7);
    const po::options_description eight = many(8);
    const po::options_description twenty = many(20);
    // Unlike store_command_line, this one knows the positional name and calls notify, so a missing
    // required option and a refusal by a notifier can show. It returns the map for the rows that
    // check a dependency or a conflict.
    const auto command_line = [&](const args& arguments) {
        po::variables_map vm;
        po::store(po::command_line_parser(arguments).options(desc).positional(one).run(), vm);
        po::notify(vm);
        return vm;
    };
    argot_test::temporary_file large;
    // The stream is a temporary, so the file is written and closed at the end of this statement.
    // Its text is longer than the 4 bytes that the row for a large file allows.
    std::ofstream(large.path(), std::ios::binary) << "color = red\n";
    const std::string large_path = large.path().string();
    const struct {
        const char* what_case;
        std::function<void()> run;
        std::string in_german;
    } cases[] = {
        {"unknown", [&] { command_line({"--levle"}); },
         "unbekannte Option '--levle' in der Befehlszeile bei Argument 1"},
        {"unknown with a suggestion",
         [&] {
             command_line({"x", "--ignroe-case"});
         },
         "unbekannte Option '--ignroe-case' in der Befehlszeile bei Argument 2; meinten Sie "
         "'--ignore-case'?"},
        {"unknown with two suggestions", [&] { store_config(desc, "verbos = 1\n"); },
         "unbekannte Option 'verbos' in der Datei 'grep.cfg' in Zeile 1; meinten Sie 'verbose' "
         "oder 'verbose-level'?"},
        {"unknown in the environment", [&] { store_environment(desc, "DEMO_COLOUR=red"); },
         "unbekannte Option in der Umgebungsvariablen DEMO_COLOUR; meinten Sie 'DEMO_COLOR'?"},
        {"a name with a '-' in the environment",
         [&] { store_environment(desc, "DEMO_MAX_COUNT=3"); },
         "unbekannte Option in der Umgebungsvariablen DEMO_MAX_COUNT; der Name der Option "
         "'max-count' enthält ein '-', das die Umgebungsvariablen dieses Programms nicht "
         "wiedergeben können"},
        {"ambiguous", [&] { command_line({"--verb"}); },
         "mehrdeutige Option '--verb' in der Befehlszeile bei Argument 1: in Frage kommen "
         "'--verbose' oder '--verbose-level'"},
        {"ambiguous among seven", [&] { store_command_line(seven, {"--n"}); },
         "mehrdeutige Option '--n' in der Befehlszeile bei Argument 1: in Frage kommen '--n1', "
         "'--n2', '--n3', '--n4', '--n5', '--n6' oder eine weitere"},
        {"ambiguous among eight", [&] { store_command_line(eight, {"--n"}); },
         "mehrdeutige Option '--n' in der Befehlszeile bei Argument 1: in Frage kommen '--n1', "
         "'--n2', '--n3', '--n4', '--n5', '--n6' oder eine von 2 weiteren"},
        {"ambiguous past the count", [&] { store_command_line(twenty, {"--n"}); },
         "mehrdeutige Option '--n' in der Befehlszeile bei Argument 1: in Frage kommen '--n1', "
         "'--n2', '--n3', '--n4', '--n5', '--n6' oder eine von mindestens 14 weiteren"},
        {"missing value",
         [&] {
             command_line({"-i", "-m"});
         },
         "die Option '-m' in der Befehlszeile bei Argument 2 braucht einen Wert"},
        {"extra value", [&] { command_line({"--ignore-case=yes"}); },
         "die Option '--ignore-case' in der Befehlszeile bei Argument 1 nimmt keinen Wert an"},
        {"empty adjacent value", [&] { command_line({"--color="}); },
         "die Option '--color' in der Befehlszeile bei Argument 1 hat nach '=' einen leeren "
         "Wert"},
        {"no value in a file", [&] { store_config(desc, "\n\ncolor =\n"); },
         "für die Option 'color' in der Datei 'grep.cfg' in Zeile 3 ist kein Wert angegeben"},
        {"unrecognized line", [&] { store_config(desc, "color = red\njunk\n"); },
         "unverständlicher Eintrag 'junk' in der Datei 'grep.cfg' in Zeile 2"},
        {"invalid value", [&] { command_line({"--max-count=lots"}); },
         "ungültiger Wert 'lots' für die Option '--max-count' in der Befehlszeile bei Argument 1"},
        {"invalid value among choices", [&] { command_line({"--mode=quick"}); },
         "ungültiger Wert 'quick' für die Option '--mode' in der Befehlszeile bei Argument 1; "
         "erlaubt sind 'fast' oder 'slow'"},
        {"invalid value in the environment", [&] { store_environment(desc, "DEMO_CONTEXT=wide"); },
         "ungültiger Wert 'wide' in der Umgebungsvariablen DEMO_CONTEXT"},
        {"invalid value in a stream without a name",
         [&] {
             // Without a source name the sentence speaks of the configuration in general and still
             // gives the line.
             std::istringstream is("context = x\n");
             po::variables_map vm;
             po::store(po::parse_config_file(is, desc), vm);
         },
         "ungültiger Wert 'x' für die Option 'context' in der Konfiguration in Zeile 1"},
        {"no bool",
         [&] {
             command_line({"--flag", "maybe"});
         },
         "ungültiger Wert für die Option '--flag' in der Befehlszeile bei Argument 1: 'maybe' "
         "ist kein Wahrheitswert."},
        {"no bool in the environment", [&] { store_environment(desc, "DEMO_FLAG=maybe"); },
         "ungültiger Wert in der Umgebungsvariablen DEMO_FLAG: 'maybe' ist kein Wahrheitswert."},
        {"no wide bool",
         [&] {
             // The wide bool has a reason of its own, which does not repeat the refused text as
             // the narrow one does.
             po::variables_map vm;
             po::store(po::wcommand_line_parser(std::vector<std::wstring>{L"--wide-flag=maybe"})
                           .options(desc)
                           .run(),
                       vm);
         },
         "ungültiger Wert für die Option '--wide-flag' in der Befehlszeile bei Argument 1: "
         "ungültiger Wahrheitswert"},
        {"several values",
         [&] {
             // The parser takes both values because the option is multitoken, but an int holds
             // one, so the refusal concerns the value and not the syntax.
             command_line({"--pair", "1", "2"});
         },
         "ungültiger Wert für die Option '--pair' in der Befehlszeile bei Argument 1: mehrere "
         "Werte sind nicht erlaubt"},
        {"no value", [&] { command_line({"--none"}); },
         "ungültiger Wert für die Option '--none' in der Befehlszeile bei Argument 1: mindestens "
         "ein Wert ist nötig"},
        {"a notifier's own reason",
         [&] {
             // The reason comes from the program's notifier. No template matches it, so "too low"
             // stays as written inside the German sentence.
             command_line({"u", "--quality=3"});
         },
         "ungültiger Wert für die Option '--quality' in der Befehlszeile bei Argument 2: too low"},
        {"multiple occurrences",
         [&] {
             command_line({"-m", "1", "-m", "2"});
         },
         "die Option '-m' ist mehrfach angegeben, erneut in der Befehlszeile bei Argument 3"},
        {"multiple values",
         [&] {
             // The record is filled in by hand to give an untyped option two values at once. Its
             // token "+tag" must appear as recorded, with no dashes put in front of it.
             po::parsed_options parsed(&desc);
             parsed.options.emplace_back("tag", std::vector<std::string>{"a", "b"});
             parsed.options.back().origin.kind = kind::command_line;
             parsed.options.back().origin.position = 1;
             parsed.options.back().origin.token = "+tag";
             po::variables_map vm;
             po::store(parsed, vm);
         },
         "die Option '+tag' in der Befehlszeile bei Argument 1 nimmt nur einen Wert an"},
        {"missing dependency",
         [&] {
             // The "u" satisfies url, so notify passes and the dependency is reached. The option
             // that was given is quoted as typed, "-i", and the missing one by its long name.
             po::check_dependency(command_line({"u", "-i"}), "ignore-case", "context");
         },
         "die Option '-i' in der Befehlszeile bei Argument 2 setzt die Option '--context' "
         "voraus"},
        {"conflict",
         [&] {
             // The sentence places --verbose at argument 3. The other option is given by its
             // declared name, although the user typed "-i".
             po::check_conflict(command_line({"u", "-i", "--verbose"}), "ignore-case", "verbose");
         },
         "die Option '--verbose' in der Befehlszeile bei Argument 3 kann nicht zusammen mit "
         "'--ignore-case' verwendet werden"},
        {"missing argument", [&] { command_line({"-i"}); },
         "das Argument URL ist erforderlich, fehlt aber"},
        {"too many arguments",
         [&] {
             // The one positional place goes to "u", so "v" is left over.
             command_line({"u", "v"});
         },
         "zu viele Positionsargumente: 'v' in der Befehlszeile bei Argument 2"},
        {"characters that do not convert",
         [&] {
             po::wcommand_line_parser(std::vector<std::wstring>{L"-i", std::wstring(1, 0xD800)})
                 .options(desc)
                 .run();
         },
         "nicht umwandelbare Zeichen in der Befehlszeile bei Argument 2"},
        {"a value that does not convert",
         [&] {
             po::variables_map vm;
             po::store(po::command_line_parser(args{"--title=caf\xFF"}).options(desc).run(), vm,
                       true);
         },
         "die Option '--title' in der Befehlszeile bei Argument 1 hat einen Wert mit nicht "
         "umwandelbaren Zeichen"},
        {"a stream that fails",
         [&] {
             std::istringstream failed("color = red\n");
             failed.setstate(std::ios::failbit);
             po::parse_config_file(failed, desc, false, "a.cfg");
         },
         "die Konfiguration in der Datei 'a.cfg' konnte nach Zeile 0 nicht weiter gelesen "
         "werden"},
        {"a file that cannot be opened",
         [&] { po::parse_config_file("/nonexistent/argot.cfg", desc); },
         "die Konfigurationsdatei '/nonexistent/argot.cfg' kann nicht gelesen werden"},
        {"a file too large", [&] { po::parse_config_file(large_path.c_str(), desc, false, 4); },
         "die Konfigurationsdatei '" + large_path + "' ist größer als 4 Bytes"},
        {"no long name", [&] { store_config(shorts, "o = 1\n"); },
         "die Option '-o' hat keinen langen Namen, den eine Konfigurationsdatei aber braucht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what_case);
        const failure f = failure_of(c.run);
        EXPECT_EQ(f.in_german, c.in_german);
        // The default sentence of the same error must read differently, which catches a row or a
        // template that was left in English.
        EXPECT_NE(f.in_german, f.described);
    }
}

// Every member of the German set is German: none is empty, and none keeps the English words,
// so that no English shows through a sentence. Members made of fields and punctuation alone
// may stay as they are.
TEST(MessageTemplates, GermanLeavesNoMemberInEnglish) {
    using templates = po::message_templates;
    const struct {
        const char* name;
        // A pointer to a member lets one loop read the same field from both template sets. The
        // name beside it only labels a failure.
        std::string templates::*member;
    } members[] = {
        {"on_the_command_line", &templates::on_the_command_line},
        {"at_argument", &templates::at_argument},
        {"in_file", &templates::in_file},
        {"in_the_configuration", &templates::in_the_configuration},
        {"at_line", &templates::at_line},
        {"in_environment_variable", &templates::in_environment_variable},
        {"at_column", &templates::at_column},
        {"in_a_default_value", &templates::in_a_default_value},
        {"list_separator", &templates::list_separator},
        {"list_last_separator", &templates::list_last_separator},
        {"list_last_and_separator", &templates::list_last_and_separator},
        {"unknown_option", &templates::unknown_option},
        {"unknown_variable", &templates::unknown_variable},
        {"unreachable_by_variable", &templates::unreachable_by_variable},
        {"did_you_mean", &templates::did_you_mean},
        {"ambiguous_option", &templates::ambiguous_option},
        {"candidates_and_one_other", &templates::candidates_and_one_other},
        {"candidates_and_others", &templates::candidates_and_others},
        {"candidates_and_at_least_others", &templates::candidates_and_at_least_others},
        {"needs_a_value", &templates::needs_a_value},
        {"takes_no_value", &templates::takes_no_value},
        {"empty_value_after_equals", &templates::empty_value_after_equals},
        {"no_value_given", &templates::no_value_given},
        {"unrecognized_line", &templates::unrecognized_line},
        {"syntax_error", &templates::syntax_error},
        {"invalid_value", &templates::invalid_value},
        {"invalid_value_in_environment", &templates::invalid_value_in_environment},
        {"it_must_be", &templates::it_must_be},
        {"refused_value", &templates::refused_value},
        {"refused_value_in_environment", &templates::refused_value_in_environment},
        {"reason_not_a_bool", &templates::reason_not_a_bool},
        {"reason_invalid_bool", &templates::reason_invalid_bool},
        {"reason_multiple_values", &templates::reason_multiple_values},
        {"reason_no_value", &templates::reason_no_value},
        {"given_more_than_once", &templates::given_more_than_once},
        {"takes_only_one_value", &templates::takes_only_one_value},
        {"needs_option", &templates::needs_option},
        {"cannot_be_used_together", &templates::cannot_be_used_together},
        {"one_of_required", &templates::one_of_required},
        {"needs_options", &templates::needs_options},
        {"argument_missing", &templates::argument_missing},
        {"too_many_arguments", &templates::too_many_arguments},
        {"too_many_arguments_from", &templates::too_many_arguments_from},
        {"unconvertible_characters", &templates::unconvertible_characters},
        {"unconvertible_value", &templates::unconvertible_value},
        {"configuration_unreadable_after", &templates::configuration_unreadable_after},
        {"file_unreadable", &templates::file_unreadable},
        {"file_too_large", &templates::file_too_large},
        {"no_long_name", &templates::no_long_name},
        {"text_and_where", &templates::text_and_where},
        {"it_must_be_between", &templates::it_must_be_between},
        {"it_must_be_at_least", &templates::it_must_be_at_least},
        {"it_must_be_at_most", &templates::it_must_be_at_most},
        {"it_must_be_a_duration", &templates::it_must_be_a_duration},
        {"unknown_command", &templates::unknown_command},
        {"missing_command", &templates::missing_command},
        {"removed_option", &templates::removed_option},
        {"removed_in_environment", &templates::removed_in_environment},
        {"deprecated_option", &templates::deprecated_option},
        {"deprecated_in_environment", &templates::deprecated_in_environment},
    };
    // The quotient is the number of rows, and as many strings must fill the struct exactly. This
    // works as long as message_templates holds nothing but std::string members: one more member
    // there stops the build until the table gets its row.
    static_assert(sizeof(members) / sizeof(members[0]) * sizeof(std::string) == sizeof(templates),
                  "every member of message_templates is in the table");
    const templates english = templates::english();
    const templates german = templates::german();
    // The words of a template: what is left once its fields are taken out.
    const auto has_words = [](const std::string& text) {
        std::string rest;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A brace that is not closed yields npos, and the character is then kept as ordinary
            // text.
            const std::size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
            if (close != std::string::npos) {
                // Jumps to the closing brace, and the loop's own increment steps past it. A
                // template such as "{a}: {b}" leaves ": ", which holds no letter and so no word.
                i = close;
            } else {
                rest += text[i];
            }
        }
        // The cast is needed because isalpha is undefined for negative values, and a char of UTF-8
        // text may be negative.
        return std::any_of(rest.begin(), rest.end(),
                           [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.name);
        EXPECT_FALSE((german.*m.member).empty());
        EXPECT_FALSE((english.*m.member).empty());
        // The English text decides whether the two sets have to differ. A member made of fields
        // and punctuation may be equal in both.
        if (has_words(english.*m.member)) {
            EXPECT_NE(german.*m.member, english.*m.member);
        }
    }
}

// A program's own set: each member is used where it says, a field is filled once (user text
// that looks like a field stays text), a name that is no field stays as written, and `{{`
// writes `{`.
TEST(MessageTemplates, AProgramsOwnSet) {
    const po::options_description desc = grep_options();
    // Starting from the English set keeps the members that are not replaced below. The last row of
    // the table relies on this, as it uses the English words for an invalid value with the new "$"
    // in front of the variable.
    po::message_templates own = po::message_templates::english();
    own.unknown_option = "{{option} is {option}, {nothing} {where}";
    // The pieces of a place are joined with nothing added between them: "CL", "#" and the number
    // give "CL#1", and "FILE ", the quoted name, ":" and the line give "FILE 'grep.cfg':1".
    own.on_the_command_line = "CL";
    own.at_argument = "#";
    own.in_file = "FILE ";
    own.at_line = ":";
    own.in_environment_variable = "$";
    own.did_you_mean = " -> {suggestions}";
    own.list_last_separator = " | ";
    const struct {
        const char* what_case;
        std::function<void()> run;
        std::string described;
    } cases[] = {
        {"user text that looks like a field", [&] { store_command_line(desc, {"--{where}"}); },
         "{option} is '--{where}', {nothing} CL#1"},
        {"a suggestion",
         [&] {
             // The -i moves the misspelt option to argument 2, and the suggestion is appended
             // through the replaced did_you_mean.
             store_command_line(desc, {"-i", "--colr"});
         },
         "{option} is '--colr', {nothing} CL#2 -> '--color'"},
        {"two suggestions", [&] { store_config(desc, "verbos = 1\n"); },
         "{option} is 'verbos', {nothing} FILE 'grep.cfg':1 -> 'verbose' | 'verbose-level'"},
        {"a template that ends in a brace", [&] { store_environment(desc, "DEMO_CONTEXT=x"); },
         "invalid value 'x' $DEMO_CONTEXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what_case);
        // The error is described here and not through failure_of, which uses only the two built-in
        // sets. This has to happen in the handler, while the exception still exists.
        try {
            c.run();
            ADD_FAILURE() << "expected an error";
        } catch (const po::error& e) {
            EXPECT_EQ(po::describe(e, own), c.described);
        }
    }
    // The second field is not closed, so it stays as text, while the complete field before it is
    // still filled.
    own.invalid_value_in_environment = "{value} {where";
    try {
        store_environment(desc, "DEMO_CONTEXT=x");
    } catch (const po::error& e) {
        EXPECT_EQ(po::describe(e, own), "'x' {where");
    }
}

// suggest() as it was first written: every declared name against the typed one, a name offered
// once. The fast search must give exactly its results.
std::size_t reference_distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        for (std::size_t j = 0; j <= b.size(); ++j) {
            // Against an empty beginning the cost is the length of the other side. One of the two
            // is 0 here, so the sum gives it.
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // A swap builds on the cell before both characters. The bounds keep i - 2 and j - 2
            // from going below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// Scores each declared long name against the typed one, keeps those that are near enough or begin
// with it, and returns up to max of them, the nearest first.
std::vector<std::string> reference_suggest(const po::options_description& desc,
                                           const std::string& name, std::size_t max) {
    // An empty text is the beginning of any name, so without this exit everything would be
    // offered.
    if (name.empty()) {
        return {};
    }
    // The tolerance grows with the length of the typed name: "help" may be 1 off, "colour" 2, and
    // "ignroe-case" 3.
    const std::size_t limit = name.size() <= 4 ? 1 : name.size() <= 8 ? 2 : 3;
    std::vector<std::pair<std::string, std::size_t>> close;
    for (const auto& option : desc.options()) {
        std::string offered = option->long_name();
        std::string compared = name;
        // A wildcard is compared without its star, and the typed name is cut to the same length.
        // For "plugin.*" the text "plugn.path" becomes "plugn.p", which is 2 away from "plugin."
        // and within the tolerance of 3.
        if (!offered.empty() && offered.back() == '*') {
            offered.pop_back();
            compared = compared.substr(0, offered.size());
        }
        // Skips options without a long name, a wildcard that is nothing but a star, and the name
        // that was typed, since offering it again would be no correction.
        if (offered.empty() || offered == name) {
            continue;
        }
        // Every distance beyond the limit counts as one beyond it.
        std::size_t distance = std::min(reference_distance(compared, offered), limit + 1);
        const bool begins =
            offered.compare(0, name.size(), name) == 0 && offered.size() >= name.size();
        // A completion beyond the tolerance is ranked by the characters still to come: for
        // "verbos", verbose is 1 away and verbose-level lacks 7, so it comes second. For a typed
        // text of one or two characters such names stay at limit + 1 and thus tie.
        if (distance > limit && name.size() >= 3 && begins) {
            distance = offered.size() - name.size();
        }
        // A name can come up twice, through a repeated declaration or a wildcard that equals
        // another name without its star. The first one found keeps its place.
        const bool known = std::any_of(close.begin(), close.end(),
                                       [&](const auto& c) { return c.first == offered; });
        if ((distance <= limit || begins) && !known) {
            close.emplace_back(offered, distance);
        }
    }
    // The sort has to be stable, because names at the same distance are offered in the order of
    // their declaration.
    std::stable_sort(close.begin(), close.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < close.size() && i < max; ++i) {
        names.push_back(close[i].first);
    }
    return names;
}

TEST(Suggest, AgreesWithThePlainSearch) {
    std::mt19937 random(20270104);
    // Four characters are few enough to make near misses, swaps and shared beginnings common. The
    // dash is among them since it also ends the prefix "opt-".
    const std::string alphabet = "ab-c";
    const auto random_text = [&](std::size_t max_length) {
        // The length runs from 0 to max_length, so empty names and empty typed texts occur too.
        std::string text(random() % (max_length + 1), ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        return text;
    };
    for (int round = 0; round < 40; ++round) {
        po::options_description desc;
        // The size may be 0, so a description without options is covered, and it stays below 60.
        const std::size_t size = random() % 60;
        for (std::size_t i = 0; i < size; ++i) {
            // Many names that share a beginning, repeated names and wildcards.
            std::string name = (random() % 2 == 0 ? "opt-" : "") + random_text(6);
            if (random() % 5 == 0) {
                name += "*";
            }
            desc.add_options()(name.c_str(), "");
        }
        for (int q = 0; q < 30; ++q) {
            const std::string typed = (random() % 2 == 0 ? "opt-" : "") + random_text(5);
            // The limits 1 and 3 can cut the list short, whereas 100 is more than the 59 options
            // there can be and compares it whole.
            for (std::size_t max : {1, 3, 100}) {
                SCOPED_TRACE(::testing::Message()
                             << "round " << round << " '" << typed << "' " << max);
                EXPECT_EQ(po::suggest(desc, typed, max), reference_suggest(desc, typed, max));
            }
        }
    }
}

TEST(Suggest, FindsTheIntendedName) {
    const po::options_description desc = grep_options();
    // Each row depends on the names in grep_options. The text "help" has four characters and may
    // be only 1 off, which no name there meets, and "lo.level" is one letter short of log.level.
    const struct {
        const char* typed;
        std::vector<std::string> expected;
    } cases[] = {
        {"ignroe-case", {"ignore-case"}},   // a swap
        {"ignore-cse", {"ignore-case"}},    // a missing character
        {"ignore-casse", {"ignore-case"}},  // an extra character
        {"max-cuont", {"max-count"}},
        {"colour", {"color"}},
        {"contxt", {"context"}},
        {"verbos", {"verbose", "verbose-level"}},
        {"lo.level", {"log.level"}},
        {"xyzzy", {}},
        {"", {}},  // close to every short name, and so to none
        {"help", {}},
        {"q", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(po::suggest(desc, c.typed), c.expected);
    }
    // The nearest name survives when only one is asked for: verbose is 1 away, verbose-level 7.
    EXPECT_EQ(po::suggest(desc, "verbos", 1), std::vector<std::string>{"verbose"});

    po::options_description wild;
    wild.add_options()("plugin.*", "")("alpha", "")("alpah", "")("alphas", "");
    // The wildcard is offered as "plugin.", without its star.
    EXPECT_EQ(po::suggest(wild, "plugn.path"), std::vector<std::string>{"plugin."});
    // Both alpha and alpah are one insertion away from "alph" and keep their declared order. The
    // name alphas is 2 away, beyond the tolerance of 1, and gets in because it begins with the
    // typed text.
    EXPECT_EQ(po::suggest(wild, "alph"), (std::vector<std::string>{"alpha", "alpah", "alphas"}))
        << "ties in declaration order";
}

// Each stored value says where it came from, so a program can show it.
TEST(ValueOrigin, EveryValueRemembersItsSource) {
    po::options_description desc;
    // The option level is given by neither source, and tags is composing, so it can collect values
    // from both.
    desc.add_options()("level", po::value<int>()->default_value(1), "")(
        "name", po::value<std::string>(), "")("tags", po::value<args>()->composing(), "")(
        "color", po::value<std::string>(), "");
    po::variables_map vm;
    // The value "a" counts as argument 2, which puts --name=x at 3.
    po::store(po::command_line_parser(args{"--tags", "a", "--name=x"}).options(desc).run(), vm);
    // The file is stored second. It adds "b" to tags and supplies color, which the command line
    // left out.
    std::istringstream file("tags = b\ncolor = red\n");
    po::store(po::parse_config_file(file, desc, false, "app.cfg"), vm);

    // The default is in the map after the stores alone, with no notify, and its origin says so.
    EXPECT_EQ(vm["level"].origin().kind, kind::default_value);
    EXPECT_EQ(vm["name"].origin().kind, kind::command_line);
    EXPECT_EQ(vm["name"].origin().position, 3u);
    EXPECT_EQ(vm["name"].origin().token, "--name");
    EXPECT_EQ(vm["tags"].as<args>(), (args{"a", "b"}));
    EXPECT_EQ(vm["tags"].origin().position, 1u) << "a composed value keeps its first origin";
    EXPECT_EQ(vm["color"].origin().kind, kind::config_file);
    // The color entry is the second line of the file, and the position of a file entry is its
    // line.
    EXPECT_EQ(vm["color"].origin().position, 2u);
    EXPECT_EQ(vm["color"].origin().source_name(), "app.cfg");
}

}  // namespace
