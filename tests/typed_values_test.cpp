// Typed values that need no code of the client's: enumerations by name, optionals, paths,
// durations, and bounds on numbers; what help, check_declarations, describe() and the
// completion scripts make of them.
#include <quill/argot/errors.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ratio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace po = quill::argot;
using namespace std::chrono_literals;

namespace {

// The enumerators count from 0, so posix is 1. The check_declarations test relies on that: an
// enumerator without a name is shown there as its number, and inserting one before posix would
// change the expected message.
enum class archive_format { gnu, posix, ustar };

// store_arguments: the arguments stored and notified into `vm` against `desc`.
void store_arguments(const po::options_description& desc, std::vector<std::string> args,
                     po::variables_map& vm) {
    // Both steps may raise, and nothing is caught here: refusal turns a po::error into text, while
    // a test calling this directly fails on an unexpected exception.
    po::store(po::command_line_parser(args).options(desc).run(), vm);
    po::notify(vm);
}

// refusal: describe() of what storing `args` raises, or "" when nothing is raised.
std::string refusal(const po::options_description& desc, std::vector<std::string> args) {
    // A fresh map for each call, so no value stored by an earlier case can affect whether this one
    // is refused.
    po::variables_map vm;
    try {
        store_arguments(desc, std::move(args), vm);
    } catch (const po::error& e) {
        // Only po::error becomes text. An exception of another type passes through and fails the
        // test, so a wrong kind of exception cannot pass for a refusal.
        return po::describe(e);
    }
    return std::string();
}

std::string help_of(const po::options_description& desc) {
    std::ostringstream out;
    out << desc;
    return out.str();
}

// text_of: the value_text of what `semantic` reads from `token`.
std::string text_of(const po::value_semantic& semantic, const std::string& token) {
    // The any starts empty, so the text depends on this token alone; parse can also be given an
    // any that already holds values, as the Bounds tests do.
    std::any value;
    semantic.parse(value, {token}, false);
    std::vector<std::string> texts;
    // EXPECT_TRUE and not ASSERT_TRUE: the ASSERT macros return without a value, which does not
    // compile in a function that returns a string.
    EXPECT_TRUE(semantic.value_text(value, texts));
    // A count other than one gives a text such as "<0 texts>", which equals no expected text, so
    // the caller's comparison fails and shows the count.
    return texts.size() == 1 ? texts.front() : "<" + std::to_string(texts.size()) + " texts>";
}

// Two names, 'posix' and 'pax', stand for one value. The order of this table matters twice: help,
// refusals and completion list the names in it, and the first name of a value is the one used in
// writing. With a null `store` no variable is bound.
po::typed_value<archive_format>* format_value(archive_format* store = nullptr) {
    return po::enum_value<archive_format>({{"gnu", archive_format::gnu},
                                           {"posix", archive_format::posix},
                                           {"pax", archive_format::posix},
                                           {"ustar", archive_format::ustar}},
                                          store);
}

TEST(EnumValue, ReadAndWrittenByName) {
    // Starts at gnu, which neither storing below should produce: 'pax' must give posix and the
    // default must give ustar, so a variable left unwritten shows up as a failure.
    archive_format format = archive_format::gnu;
    po::options_description desc;
    desc.add_options()("format", format_value(&format)->default_value(archive_format::ustar),
                       "the archive format");
    po::variables_map vm;
    store_arguments(desc, {"--format=pax"}, vm);
    EXPECT_EQ(format, archive_format::posix);
    // The first name of a value is the one written.
    const po::value_semantic& semantic = *desc.find("format", false).semantic();
    // The token 'pax' reads as archive_format::posix, and writing that value finds 'posix' before
    // 'pax' in the table, so the text changes on the way through.
    EXPECT_EQ(text_of(semantic, "pax"), "posix");
    EXPECT_EQ(semantic.facts().default_text, "ustar");
    EXPECT_EQ(semantic.facts().type, po::value_facts::value_type::enumeration);
    EXPECT_NE(help_of(desc).find("--format {gnu|posix|pax|ustar} (=ustar)"), std::string::npos)
        << help_of(desc);
    EXPECT_EQ(refusal(desc, {"--format=zip"}),
              "invalid value 'zip' for option '--format' on the command line at argument 1; it "
              "must be 'gnu', 'posix', 'pax' or 'ustar'");

    // With no arguments the default is stored, and notify must write it over the posix that the
    // first storing left in `format`. A new map is used because `vm` already holds a value for the
    // option.
    po::variables_map defaulted;
    store_arguments(desc, {}, defaulted);
    EXPECT_EQ(format, archive_format::ustar);
}

TEST(OptionalValue, EmptyWhenNotGivenAValueOtherwise) {
    std::optional<int> level;
    std::optional<std::string> name;
    po::options_description desc;
    desc.add_options()("level", po::value(&level)->range(0, 9), "")("name", po::value(&name), "");
    po::variables_map vm;
    // Only --name is given, and level has no default, so the map gets no entry for it and notify
    // must leave the optional empty.
    store_arguments(desc, {"--name='a b'"}, vm);
    EXPECT_FALSE(level.has_value());
    EXPECT_EQ(vm.count("level"), 0u);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, "a b");  // read as a string is: one pair of quotes removed

    // The same map serves again: it holds no level yet, so this storing adds one. The value 0 is
    // both the lower bound and the number most easily confused with no value.
    store_arguments(desc, {"--level=0"}, vm);
    // Compared as an optional, so an empty `level` fails the check instead of being dereferenced.
    EXPECT_EQ(level, std::optional<int>(0));
    // 10 is the first integer above the range. Only the reason at the end is compared here; the
    // full wording of such messages is checked in the Bounds tests.
    EXPECT_NE(refusal(desc, {"--level=10"}).find("; it must be between 0 and 9"),
              std::string::npos);
    // An optional is written, and reports its type, as the value it holds: '7' and number, with no
    // trace of the optional.
    EXPECT_EQ(text_of(*desc.find("level", false).semantic(), "7"), "7");
    EXPECT_EQ(desc.find("level", false).semantic()->facts().type,
              po::value_facts::value_type::number);
}

TEST(PathValue, TheWholeTokenBlanksAndQuotesKept) {
    po::options_description desc;
    desc.add_options()("file", po::value<std::filesystem::path>(), "")(
        "dirs", po::value<std::vector<std::filesystem::path>>()->composing(), "");
    // The braces make a list of char pointers, from which each pass builds a std::string; adding
    // two char pointers in "--file=" + token would not compile.
    for (const std::string token : {"plain", "with blank", "\"quoted\"", "'single'", " lead"}) {
        SCOPED_TRACE(token);
        po::variables_map vm;
        // The token goes in both ways, joined by '=' and as an argument of its own, so neither
        // form may trim the blank of ' lead' or drop quotes. The second --dirs checks that
        // composing adds to the list and does not replace it.
        store_arguments(desc, {"--file=" + token, "--dirs", token, "--dirs=x"}, vm);
        // The quotes of '"quoted"' are still there, unlike in the optional string above, where a
        // surrounding pair is removed.
        EXPECT_EQ(vm["file"].as<std::filesystem::path>().string(), token);
        EXPECT_EQ(vm["dirs"].as<std::vector<std::filesystem::path>>(),
                  (std::vector<std::filesystem::path>{token, "x"}));
        EXPECT_EQ(text_of(*desc.find("file", false).semantic(), token), token);
    }
    EXPECT_EQ(desc.find("file", false).semantic()->facts().type, po::value_facts::value_type::path);
    // Shown as it reads back, not in the quotes of operator<<.
    po::options_description defaulted;
    defaulted.add_options()("out", po::value<std::filesystem::path>()->default_value("/tmp/a b"),
                            "");
    EXPECT_EQ(defaulted.find("out", false).semantic()->facts().default_text, "/tmp/a b");
}

// Durations of several types: what each text reads as, or that it is refused.
TEST(DurationValue, ReadsUnitsPartsAndBareNumbers) {
    using seconds_d = std::chrono::duration<double>;
    // One row gives a text and what it must read as in three types; nullopt means that type
    // refuses it. An integral type takes a text only when it is a whole number of ticks: '1.5s' is
    // 1500 milliseconds but no whole number of seconds, and '1500us' suits only the floating type.
    // A bare '90' is 90 milliseconds in one column and 90 seconds in the next. 9223372036854775808
    // is one more than the largest 64-bit signed integer, so as milliseconds it overflows, while a
    // double still takes it.
    const struct {
        std::string text;
        std::optional<std::chrono::milliseconds> as_milliseconds;
        std::optional<std::chrono::seconds> as_seconds;
        std::optional<double> as_floating_seconds;
    } cases[] = {
        {"250ms", 250ms, std::nullopt, 0.25},
        {"10s", 10s, 10s, 10.0},
        {"5m", 5min, 5min, 300.0},
        {"2h", 2h, 2h, 7200.0},
        {"1d", 24h, 24h, 86400.0},
        {"1h30m", 90min, 90min, 5400.0},
        {"1h30m15s", 5415s, 5415s, 5415.0},
        {"1.5s", 1500ms, std::nullopt, 1.5},
        {"1.50000000000000000000000000000000000000000s", 1500ms, std::nullopt, 1.5},
        {"0.5m", 30s, 30s, 30.0},
        {"1500us", std::nullopt, std::nullopt, 0.0015},
        {"1000000ns", 1ms, std::nullopt, 0.001},
        {"90", 90ms, 90s, 90.0},  // a bare number is in the duration's own unit
        {"1.5", std::nullopt, std::nullopt, 1.5},
        {"0", 0ms, 0s, 0.0},
        {"1s500ms", 1500ms, std::nullopt, 1.5},
        // Refused: signs, no number, unknown or repeated units, units out of order, a bare
        // number after a part, blanks, exponents, overflow.
        {"-5s", std::nullopt, std::nullopt, std::nullopt},
        {"+5s", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"s", std::nullopt, std::nullopt, std::nullopt},
        {".5s", std::nullopt, std::nullopt, std::nullopt},
        {"1.s", std::nullopt, std::nullopt, std::nullopt},
        {"5x", std::nullopt, std::nullopt, std::nullopt},
        {"5S", std::nullopt, std::nullopt, std::nullopt},
        {"1s1s", std::nullopt, std::nullopt, std::nullopt},
        {"30s1m", std::nullopt, std::nullopt, std::nullopt},
        {"1h30", std::nullopt, std::nullopt, std::nullopt},
        {"1h 30m", std::nullopt, std::nullopt, std::nullopt},
        {"1e3s", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"9223372036854775808ms", std::nullopt, std::nullopt, 9223372036854775.808},
        {"99999999999999999999999999999999999999999h", std::nullopt, std::nullopt, std::nullopt},
    };
    po::options_description desc;
    // One option for each column of the table, so a text meets the three types under the same
    // rules of parsing.
    desc.add_options()("ms", po::value<std::chrono::milliseconds>(), "")(
        "s", po::value<std::chrono::seconds>(), "")("f", po::value<seconds_d>(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        // The type of `expected` carries the duration type, even when it is empty; from it the
        // lambda takes both the type to read from the map and whether to expect a value or a
        // refusal.
        const auto check = [&](const char* name, auto expected) {
            using duration = typename decltype(expected)::value_type;
            po::variables_map vm;
            // The text is an argument of its own, so the empty text arrives as an empty argument
            // and '-5s' as one that begins with a dash; both must end as invalid values.
            const std::vector<std::string> args = {std::string("--") + name, c.text};
            if (expected) {
                store_arguments(desc, args, vm);
                // Floating durations are compared exactly, not within a tolerance: '1500us' has to
                // read as the same double as the literal 0.0015.
                EXPECT_EQ(vm[name].template as<duration>(), *expected) << name;
            } else {
                EXPECT_THROW(store_arguments(desc, args, vm), po::invalid_option_value) << name;
            }
        };
        check("ms", c.as_milliseconds);
        check("s", c.as_seconds);
        if (c.as_floating_seconds) {
            check("f", std::optional<seconds_d>(seconds_d(*c.as_floating_seconds)));
        } else {
            // Still an optional of seconds_d, because check needs its type to know which duration
            // is being refused.
            check("f", std::optional<seconds_d>());
        }
    }
}

TEST(DurationValue, RefusalNamesTheUnits) {
    po::options_description desc;
    desc.add_options()("timeout", po::value<std::chrono::seconds>(), "");
    // In '1m30' the 30 has no unit but follows a part that has one, so it is not read in the
    // type's own unit: the whole text is refused.
    EXPECT_EQ(refusal(desc, {"--timeout=1m30"}),
              "invalid value '1m30' for option '--timeout' on the command line at argument 1; it "
              "must be a duration such as '1h30m', in the units 'd', 'h', 'm', 's', 'ms', 'us' "
              "or 'ns'");
    EXPECT_EQ(refusal(desc, {"--timeout=1ms"}).find("in the units") != std::string::npos, true)
        << "a duration finer than the type's ticks is refused as no duration of it";
}

// value_text writes the shortest text with units that reads back equal.
TEST(DurationValue, WritesTheShortestTextThatReadsBack) {
    using floating_minutes = std::chrono::duration<float, std::ratio<60>>;
    using thirds = std::chrono::duration<int, std::ratio<1, 3>>;
    // Writes a duration through a typed_value of its own type, reads the text back and compares,
    // then returns the text. So each expectation below checks both the spelling and that nothing
    // was lost.
    const auto text = [](auto duration) {
        using type = decltype(duration);
        // Lives on the stack and has no variable bound to it; parsing and writing work on the
        // std::any they are given.
        po::typed_value<type> typed(nullptr);
        const po::value_semantic& semantic = typed;
        std::vector<std::string> texts;
        EXPECT_TRUE(semantic.value_text(std::any(duration), texts));
        // Whatever it writes reads back as the same value.
        std::any back;
        semantic.parse(back, texts, false);
        // The .at(0) here and in the return throws when nothing was written, so an empty result
        // fails the test and is not read out of bounds.
        EXPECT_EQ(std::any_cast<type>(back), duration) << texts.at(0);
        return texts.at(0);
    };
    EXPECT_EQ(text(250ms), "250ms");
    EXPECT_EQ(text(std::chrono::milliseconds(1500)), "1.5s");
    // Length decides: '90s' has three characters and '1m30s' five. For 3601 seconds it goes the
    // other way, as '1h1s' is shorter than '3601s'.
    EXPECT_EQ(text(std::chrono::seconds(90)), "90s");
    EXPECT_EQ(text(std::chrono::seconds(3600)), "1h");
    EXPECT_EQ(text(std::chrono::seconds(3601)), "1h1s");
    EXPECT_EQ(text(std::chrono::seconds(86400 * 2)), "2d");
    // Zero keeps a unit, though a bare '0' would be shorter and would read back too: text without
    // a unit is left for values that have none.
    EXPECT_EQ(text(std::chrono::seconds(0)), "0s");
    EXPECT_EQ(text(std::chrono::nanoseconds(1)), "1ns");
    // The largest count must be written and read back without overflow. '9223372036.854775807s' is
    // just as long, 21 characters, so the form without a point wins.
    EXPECT_EQ(text(std::chrono::nanoseconds(INT64_MAX)), "9223372036854775807ns");
    EXPECT_EQ(text(std::chrono::hours(3)), "3h");
    EXPECT_EQ(text(std::chrono::duration<double>(0.1)), "0.1s");
    EXPECT_EQ(text(std::chrono::duration<double>(0.25)), "250ms");  // no point where as short
    EXPECT_EQ(text(std::chrono::duration<double>(2.5)), "2.5s");
    // 1.5 minutes would be '1.5m', four characters; '90s' has three and still reads back equal,
    // although the type counts in minutes.
    EXPECT_EQ(text(floating_minutes(1.5f)), "90s");
    // One third of a second has no finite decimal form, so the bare tick count is used, which
    // reads back in the type's own unit. Three thirds are a whole second and get a unit again.
    EXPECT_EQ(text(thirds(1)), "1");  // a third of a second has no text with units
    EXPECT_EQ(text(thirds(3)), "1s");

    po::options_description desc;
    // The default given in seconds converts to 90000 milliseconds, yet help shows '90s', since the
    // text is made from the value and not from how it was declared.
    desc.add_options()("timeout", po::value<std::chrono::milliseconds>()->default_value(90s), "");
    EXPECT_NE(help_of(desc).find("--timeout arg (=90s)"), std::string::npos) << help_of(desc);
    EXPECT_EQ(desc.find("timeout", false).semantic()->facts().type,
              po::value_facts::value_type::duration);
}

TEST(Bounds, RefuseValuesOutsideAndSayWhy) {
    po::options_description desc;
    // Both ends of a range belong to it, as the rows for 1, 64, -20, 0.5 and 1h show. For the list
    // option the range applies to its elements, not to their number.
    desc.add_options()("jobs,j", po::value<int>()->range(1, 64), "")(
        "nice", po::value<int>()->at_least(-20), "")("ratio", po::value<double>()->at_most(0.5),
                                                     "")(
        "sizes", po::value<std::vector<unsigned>>()->range(1u, 9u)->composing(), "")(
        "timeout", po::value<std::chrono::seconds>()->range(1s, 1h), "");
    // A refusal names the option as it was typed, '-j' or '--jobs', and counts arguments from 1.
    // In the --sizes row the second --sizes is argument 3, and that position is reported, not that
    // of its value 10.
    const struct {
        std::vector<std::string> args;
        std::string described;  // "" when the value is taken
    } cases[] = {
        {{"-j", "1"}, ""},
        {{"-j", "64"}, ""},
        {{"-j", "0"},
         "invalid value '0' for option '-j' on the command line at argument 1; it must be "
         "between 1 and 64"},
        {{"--jobs=65"},
         "invalid value '65' for option '--jobs' on the command line at argument 1; it must be "
         "between 1 and 64"},
        {{"--nice=-20"}, ""},
        {{"--nice=-21"},
         "invalid value '-21' for option '--nice' on the command line at argument 1; it must be "
         "at least -20"},
        {{"--ratio=0.5"}, ""},
        {{"--ratio=0.50001"},
         "invalid value '0.50001' for option '--ratio' on the command line at argument 1; it "
         "must be at most 0.5"},
        {{"--sizes", "3", "--sizes", "10"},
         "invalid value '10' for option '--sizes' on the command line at argument 3; it must be "
         "between 1 and 9"},
        {{"--timeout=1h"}, ""},
        {{"--timeout=1h1s"},
         "invalid value '1h1s' for option '--timeout' on the command line at argument 1; it "
         "must be between 1s and 1h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        // One comparison covers both outcomes, since refusal returns an empty string when the
        // value is taken.
        EXPECT_EQ(refusal(desc, c.args), c.described);
    }
    const std::string help = help_of(desc);
    // Help writes a range as least..greatest and leaves out the end that is not bounded: '-20..'
    // comes from at_least, '..0.5' from at_most.
    for (const char* shown : {"-j [ --jobs ] 1..64", "--nice -20..", "--ratio ..0.5",
                              "--sizes 1..9", "--timeout 1s..1h"}) {
        EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
    }
}

TEST(Bounds, KeepTheValuesGivenBefore) {
    po::options_description desc;
    desc.add_options()("size", po::value<std::vector<int>>()->range(1, 9)->composing(), "")(
        "level", po::value<int>()->range(1, 9)->take_last(), "");
    const po::value_semantic& sizes = *desc.find("size", false).semantic();
    std::any value;
    sizes.parse(value, {"1", "2"}, false);
    // 3 is within bounds and comes before the bad 10, so a parse that appended elements while
    // checking them would leave {1, 2, 3}. The list must change only once the whole group of
    // tokens has passed.
    EXPECT_THROW(sizes.parse(value, {"3", "10", "4"}, false), po::invalid_option_value);
    EXPECT_EQ(std::any_cast<std::vector<int>>(value), (std::vector<int>{1, 2}));

    const po::value_semantic& level = *desc.find("level", false).semantic();
    std::any last;
    level.parse(last, {"3"}, false);
    // take_last lets a later value replace an earlier one, but a refused value must not: the bound
    // is checked before 3 is overwritten.
    EXPECT_THROW(level.parse(last, {"0"}, false), po::invalid_option_value);
    EXPECT_EQ(std::any_cast<int>(last), 3);
}

TEST(Bounds, HelpShowsAValueNameOrChoicesInstead) {
    po::options_description desc;
    // Two ways to displace the range in help: a value name takes its place for jobs, and the list
    // of choices does so for level. The bounds stay in facts() even when help does not show them.
    desc.add_options()("jobs", po::value<int>()->range(1, 64)->value_name("N"), "")(
        "level", po::value<int>()->range(1, 3)->choices({"1", "2", "3"})->default_value(2), "");
    const std::string help = help_of(desc);
    // The newline in the text looked for proves that nothing, such as 1..64, follows the name.
    EXPECT_NE(help.find("--jobs N\n"), std::string::npos) << help;
    EXPECT_NE(help.find("--level {1|2|3} (=2)"), std::string::npos) << help;
    const po::value_facts facts = desc.find("jobs", false).semantic()->facts();
    EXPECT_EQ(facts.least, "1");
    EXPECT_EQ(facts.greatest, "64");
}

// check_declarations refuses what no user could give: a default or an implicit value outside
// the bounds or the choices.
TEST(Bounds, CheckDeclarationsRefusesDefaultsOutside) {
    // Each row brings its own semantic, used in one description only. In the list row just the 0
    // is below 1, but the message quotes the default's whole text '1 0'. In the enumeration row
    // posix has no name in the table, so its number 1 is shown.
    const struct {
        const char* what_case;
        po::value_semantic* semantic;
        std::string problem;  // "" for none
    } cases[] = {
        {"default inside", po::value<int>()->range(1, 64)->default_value(4), ""},
        {"default below", po::value<int>()->range(1, 64)->default_value(0),
         "the default value '0' of '--x' is outside its range 1..64"},
        {"implicit above", po::value<int>()->at_most(9)->implicit_value(10),
         "the implicit value '10' of '--x' is outside its range ..9"},
        {"list element outside",
         po::value<std::vector<int>>()->at_least(1)->default_value({1, 0}, "1 0"),
         "the default value '1 0' of '--x' is outside its range 1.."},
        {"duration outside", po::value<std::chrono::seconds>()->range(1s, 1h)->default_value(2h),
         "the default value '2h' of '--x' is outside its range 1s..1h"},
        {"enum default without a name",
         po::enum_value<archive_format>({{"gnu", archive_format::gnu}})
             ->default_value(archive_format::posix),
         "the default value '1' of '--x' is none of its choices"},
        {"choice default outside",
         po::value<std::string>()->choices({"a", "b"})->default_value("c"),
         "the default value 'c' of '--x' is none of its choices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what_case);
        po::options_description desc;
        desc.add_options()("x", c.semantic, "");
        if (c.problem.empty()) {
            EXPECT_NO_THROW(po::check_declarations(desc));
            // Leaves before the try block, where coming back from check_declarations without an
            // exception counts as a failure.
            continue;
        }
        try {
            po::check_declarations(desc);
            ADD_FAILURE() << "no problem found";
        } catch (const std::logic_error& e) {
            // The whole text is compared, including the count, so a second problem reported for
            // the same declaration would fail the case too.
            EXPECT_EQ(std::string(e.what()),
                      "the options description has 1 problem:\n  " + c.problem);
        }
    }
}

// A value that is a number, a duration, an enumeration or text with a name of its own
// completes to nothing; paths, and values whose name says file or directory, to file names.
TEST(TypedValueCompletion, FileNamesOnlyForFilesAndPaths) {
    // The type is weighed before the name: count is called FILE but is a number, so it offers
    // nothing, and archive is a path, so it offers files whatever its name. For strings the name
    // decides, and a value with no name, such as plain or raw, falls back to files.
    po::options_description desc;
    desc.add_options()("count", po::value<int>()->value_name("FILE"), "")(
        "wait", po::value<std::chrono::seconds>(), "")("format", format_value(), "")(
        "pattern", po::value<std::string>()->value_name("PATTERN"), "")(
        "archive", po::value<std::filesystem::path>()->value_name("ARCHIVE"), "")(
        "into", po::value<std::filesystem::path>()->value_name("DIR"), "")(
        "config", po::value<std::string>()->value_name("CONFIG_FILE"), "")(
        "plain", po::value<std::string>(), "")("raw", new po::untyped_value(), "");
    std::ostringstream bash;
    po::write_completion(bash, po::shell::bash, "tool", desc);
    const std::string script = bash.str();
    // These are branches of the generated script's case statement, looked for one at a time, so
    // the test does not depend on their order or indentation. An empty choices=() is how a value
    // that completes to nothing appears.
    for (const char* line :
         {"'--count') kind=choice next=1 choices=() ;;",
          "'--wait') kind=choice next=1 choices=() ;;",
          "'--format') kind=choice next=1 choices=('gnu' 'posix' 'pax' 'ustar') ;;",
          "'--pattern') kind=choice next=1 choices=() ;;", "'--archive') kind=file next=1 ;;",
          "'--into') kind=dir next=1 ;;", "'--config') kind=file next=1 ;;",
          "'--plain') kind=file next=1 ;;", "'--raw') kind=file next=1 ;;"}) {
        EXPECT_NE(script.find(line), std::string::npos) << line;
    }
}

}  // namespace
