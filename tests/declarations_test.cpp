/*
 * Exercises what option declarations promise between parsing and notification: required and
 * implicit values, choices, counters, repeated options, conflicts and dependencies, and the
 * consistency check of a whole description. The tests build an options_description, send
 * arguments, file text or environment variables through a parser and store the result in a
 * variables_map, then compare values, exception types and exact message texts. Storing and
 * notifying are separate steps: values and defaults are in the map after store, while variables
 * bound in a declaration are written by notify. Between sources the one stored first wins, so the
 * order of the store calls matters.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

using args = std::vector<std::string>;

// Goes through the stream operator, so HelpForms compares the exact layout a user would see,
// column widths and line ends included.
std::string help(const po::options_description& desc) {
    std::ostringstream os;
    os << desc;
    return os.str();
}

// Parses and stores but does not notify, so bound variables and the check for required options
// stay untouched until a test calls notify itself. Errors of both steps pass through to the
// caller, which the expectations around these calls rely on. The arguments hold no program name,
// so the first element is reported as argument 1.
po::variables_map command_line(const po::options_description& desc, const args& arguments,
                               const po::positional_options_description* positional = nullptr) {
    po::command_line_parser parser(arguments);
    parser.options(desc);
    if (positional != nullptr) {
        parser.positional(*positional);
    }
    po::variables_map vm;
    po::store(parser.run(), vm);
    return vm;
}

// Writes into the caller's map instead of returning a new one, so that a test can lay a file over
// a command line that is already stored.
void store_file(po::variables_map& vm, const po::options_description& desc,
                const std::string& text) {
    std::istringstream is(text);
    po::store(po::parse_config_file(is, desc), vm);
}

// A required option must come from a source; notify checks before it writes anything.
TEST(RequiredOptions, NotifyRefusesBeforeWritingAnything) {
    // These starting values differ from what a completed notify writes, "later.source" and 80, so
    // a write that came too early would show.
    std::string upstream = "unset";
    int port = 0;
    bool notified = false;
    po::options_description desc;
    // Port has a default and a notifier and so is the witness for a partial notify: both would
    // take effect if values were written before the required options are checked. The option ",k"
    // has only a short name and is required as well as defaulted, which shows that a default does
    // not satisfy the requirement.
    desc.add_options()("help", "")("upstream", po::value<std::string>(&upstream)->required(), "")(
        "port", po::value<int>(&port)->default_value(80)->notifier([&](int) { notified = true; }),
        "")(",k", po::value<std::string>()->required()->default_value("x"), "");

    po::variables_map missing = command_line(desc, {"-k", "key"});
    EXPECT_THROW_WHAT(po::notify(missing), po::required_option,
                      "the option '--upstream' is required but missing");
    EXPECT_EQ(upstream, "unset");
    EXPECT_EQ(port, 0);
    EXPECT_FALSE(notified) << "nothing is half-notified";

    // Now upstream is given, so the complaint moves on to -k, which holds nothing but its default
    // "x".
    po::variables_map only_default = command_line(desc, {"--upstream", "u"});
    EXPECT_THROW_WHAT(po::notify(only_default), po::required_option,
                      "the option '-k' is required but missing");

    // A program answers --help before notify(), so that no required option gets in its way.
    const po::variables_map asking = command_line(desc, {"--help"});
    EXPECT_EQ(asking.count("help"), 1u);

    // After this store upstream is still missing, and no error is due yet. The requirement is
    // judged by notify over all the sources stored before it, so the second store can still supply
    // the value.
    po::variables_map complete = command_line(desc, {"-k", "key"});
    po::store(po::command_line_parser(args{"--upstream=later.source"}).options(desc).run(),
              complete);
    po::notify(complete);
    EXPECT_EQ(upstream, "later.source");
    EXPECT_EQ(port, 80);
}

// An implicit value lets the option go without a value, and then it never takes the next
// argument, which stays positional.
TEST(ImplicitValues, OptionalValuesOnEverySource) {
    po::options_description desc;
    desc.add_options()("color,c",
                       po::value<std::string>()->implicit_value("auto")->value_name("WHEN"),
                       "colour the output")("pattern", po::value<std::string>(), "");
    // The positional name catches what color leaves alone. If color consumed foo, pattern would be
    // left without it.
    po::positional_options_description positional;
    positional.add("pattern", 1);
    // Only an attached value is taken: "--color=always" and "-calways" give "always", while "-c
    // foo" gives "auto" and leaves foo to pattern. In the last row the option ends the arguments,
    // so there is no next argument it could take.
    const struct {
        args arguments;
        std::string color;
        std::string pattern;
    } cases[] = {
        {{"--color", "foo"}, "auto", "foo"}, {{"--color=always", "foo"}, "always", "foo"},
        {{"-c", "foo"}, "auto", "foo"},      {{"-calways", "foo"}, "always", "foo"},
        {{"foo", "--color"}, "auto", "foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const po::variables_map vm = command_line(desc, c.arguments, &positional);
        EXPECT_EQ(vm["color"].as<std::string>(), c.color);
        EXPECT_EQ(vm["pattern"].as<std::string>(), c.pattern);
    }
    // An empty value in a file or in the environment counts as the option given without a value,
    // so both sources yield the implicit "auto".
    po::variables_map from_file;
    store_file(from_file, desc, "color =\n");
    EXPECT_EQ(from_file["color"].as<std::string>(), "auto");
    po::variables_map from_environment;
    {
        // The inner block keeps the replaced environment alive just for the parse. The map is
        // declared outside it so that the value can be read afterwards.
        const argot_test::replaced_environment env({"APP_COLOR="});
        po::store(po::parse_environment(desc, "APP_"), from_environment);
    }
    EXPECT_EQ(from_environment["color"].as<std::string>(), "auto");
    // An occurrence without a value still counts as one, so the second --color is a repetition and
    // does not override the first.
    EXPECT_THROW_WHAT(command_line(desc, {"--color", "--color=never"}), po::multiple_occurrences,
                      "multiple_occurrences");
}

TEST(HelpForms, PlaceholdersChoicesAndOptionalValues) {
    po::options_description desc;
    desc.add_options()("color,c",
                       po::value<std::string>()->implicit_value("auto")->value_name("WHEN"),
                       "colour the output")(
        "mode", po::value<std::string>()->choices({"fast", "thorough"})->default_value("fast"),
        "how hard to try")("output,o", po::value<std::string>()->value_name("FILE"), "where")(
        "level", po::value<int>()->implicit_value(3)->default_value(1), "how much")(
        "verbose,v", po::counter(), "say more, once per -v")(
        "upstream", po::value<std::string>()->required()->value_name("HOST"), "server");
    // Brackets mark a value that may be left out, with the implicit value inside them and the
    // default after them: level has implicit 3 and default 1 and prints "[=arg(=3)] (=1)". Choices
    // take the place of the placeholder, and a counter has none. The mode line is the longest, and
    // the one space after it fixes the column in which every description starts.
    EXPECT_EQ(help(desc),
              "  -c [ --color ] [=WHEN(=auto)]  colour the output\n"
              "  --mode {fast|thorough} (=fast) how hard to try\n"
              "  -o [ --output ] FILE           where\n"
              "  --level [=arg(=3)] (=1)        how much\n"
              "  -v [ --verbose ]               say more, once per -v\n"
              "  --upstream HOST                server\n");
}

TEST(Choices, OnlyTheListedTextsAreTaken) {
    po::options_description desc;
    // The choices are written as narrow text for the wide option too, and wide input is matched
    // against them further down.
    desc.add_options()("color", po::value<std::string>()->choices({"auto", "always", "never"}), "")(
        "wide", po::wvalue<std::wstring>()->choices({"\u00e9t\u00e9", "x"}), "");
    EXPECT_EQ(command_line(desc, {"--color=never"})["color"].as<std::string>(), "never");
    // The single quotes are gone before the value is matched against the list, so the quoted form
    // is accepted as well.
    EXPECT_EQ(command_line(desc, {"--color='auto'"})["color"].as<std::string>(), "auto")
        << "a string is compared as it is stored";
    // Caught by hand because the list of choices and the described sentence are checked along with
    // what(). FAIL() ends the test if nothing is thrown.
    try {
        command_line(desc, {"--color", "sometimes"});
        FAIL() << "expected invalid_option_value";
    } catch (const po::invalid_option_value& e) {
        EXPECT_STREQ(e.what(), "in option 'color': invalid option value 'sometimes'");
        EXPECT_EQ(e.choices(), (args{"auto", "always", "never"}));
        EXPECT_EQ(po::describe(e),
                  "invalid value 'sometimes' for option '--color' on the command line at argument "
                  "1; it must be 'auto', 'always' or 'never'");
    }
    // This form of the parser expects the program name at index 0, unlike the vector of arguments
    // that the helper takes.
    const wchar_t* const argv[] = {L"prog", L"--wide=\u00e9t\u00e9"};
    po::variables_map vm;
    po::store(po::parse_command_line(2, argv, desc), vm);
    EXPECT_EQ(vm["wide"].as<std::wstring>(), L"\u00e9t\u00e9");
    EXPECT_THROW(command_line(desc, {"--wide=y"}), po::invalid_option_value);
}

TEST(Counters, CountOccurrencesOrTakeANumber) {
    // Starting at 99 shows that the case without arguments writes 0 and does not just leave the
    // variable alone.
    unsigned verbosity = 99;
    po::options_description desc;
    desc.add_options()("verbose,v", po::counter(&verbosity), "")("all,a", "");
    // In the last row "-vav" holds two v around the flag a, and "--verb" is an abbreviation of
    // verbose, so the count is 2 + 1 = 3.
    const struct {
        args arguments;
        unsigned count;
    } cases[] = {{{}, 0},
                 {{"-v"}, 1},
                 {{"-vvv"}, 3},
                 {{"-v", "-v"}, 2},
                 {{"--verbose", "--verbose"}, 2},
                 {{"-vav", "--verb"}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        po::variables_map vm = command_line(desc, c.arguments);
        po::notify(vm);
        EXPECT_EQ(verbosity, c.count);
    }
    po::variables_map from_file;
    // In a file the counter takes a number instead of counting lines: a single entry with 4 gives
    // 4, and text that is no number is refused.
    store_file(from_file, desc, "verbose = 4\n");
    EXPECT_EQ(from_file["verbose"].as<unsigned>(), 4u);
    po::variables_map refused;
    EXPECT_THROW(store_file(refused, desc, "verbose = many\n"), po::invalid_option_value);
}

// With take_last, what a shell alias put first gives way to what the user typed after it.
TEST(TakeLast, TheLastOccurrenceOfOneSourceWins) {
    po::options_description desc;
    // The option level has no take_last and serves as the control: repeating it must still raise
    // the error.
    desc.add_options()("color", po::value<std::string>()->take_last(), "")("level",
                                                                           po::value<int>(), "");
    EXPECT_EQ(command_line(desc, {"--color=auto", "--color=never"})["color"].as<std::string>(),
              "never");
    EXPECT_THROW_WHAT(command_line(desc, {"--level=1", "--level=2"}), po::multiple_occurrences,
                      "multiple_occurrences");
    po::variables_map vm = command_line(desc, {"--color=auto"});
    store_file(vm, desc, "color = red\n");
    EXPECT_EQ(vm["color"].as<std::string>(), "auto") << "an earlier source still wins";
}

TEST(Relationships, ConflictsAndDependencies) {
    po::options_description desc;
    // The default of format stands for an option that has a value without being given. The option
    // ",x" has only a short name and is addressed as "-x" in the checks.
    desc.add_options()("quiet", "")("verbose", "")("output", po::value<std::string>(), "")(
        "format", po::value<std::string>()->default_value("text"), "")(",x", "");
    const po::variables_map both = command_line(desc, {"--quiet", "--verbose"});
    EXPECT_THROW_WHAT(po::check_conflict(both, "quiet", "verbose"), po::option_conflict,
                      "the options '--quiet' and '--verbose' cannot be used together");
    const po::variables_map one = command_line(desc, {"--quiet", "-x"});
    // A bare call like this passes by returning. An exception from it would fail the test.
    po::check_conflict(one, "quiet", "verbose");
    // A default does not count as given.
    po::check_conflict(one, "quiet", "format");
    EXPECT_THROW_WHAT(po::check_conflict(one, "quiet", "-x"), po::option_conflict,
                      "the options '--quiet' and '-x' cannot be used together");
    EXPECT_THROW_WHAT(po::check_dependency(one, "quiet", "output"), po::missing_dependency,
                      "the option '--quiet' needs the option '--output'");
    // The expectation above already proves the throw, so this block only has to read the described
    // sentence, which adds the place of the option that was given.
    try {
        po::check_dependency(one, "quiet", "output");
    } catch (const po::missing_dependency& e) {
        EXPECT_EQ(po::describe(e),
                  "the option '--quiet' on the command line at argument 1 needs "
                  "the option '--output'");
    }
    // While what() names both options in the order of the call, the described sentence leads with
    // --verbose and its place, argument 2.
    try {
        po::check_conflict(both, "quiet", "verbose");
    } catch (const po::option_conflict& e) {
        EXPECT_EQ(po::describe(e),
                  "the option '--verbose' on the command line at argument 2 "
                  "cannot be used together with '--quiet'");
    }
    // A default does not meet a dependency either: format has the value "text" here and still
    // counts as missing.
    EXPECT_THROW_WHAT(po::check_dependency(one, "quiet", "format"), po::missing_dependency,
                      "the option '--quiet' needs the option '--format'");
    po::check_dependency(command_line(desc, {"--quiet", "--output=o"}), "quiet", "output");
    // Since verbose is not given, nothing is demanded of output.
    po::check_dependency(one, "verbose", "output");
}

// One call names every problem of a description, so a unit test of the declarations shows them
// all at once.
TEST(CheckDeclarations, ListsEveryProblem) {
    po::options_description desc;
    // Each flaw feeds one expected line: jobs is declared twice, -j belongs to both jobs and json,
    // and the wildcard covers plugin.path. The options flag and input are sound in themselves and
    // matter for the positional names below.
    desc.add_options()("jobs,j", po::value<int>(), "")("jobs", "")("json,j", "")(
        "plugin.*", po::value<std::string>(), "")("plugin.path", po::value<std::string>(), "")(
        "flag", "")("input", po::value<args>(), "");
    // The option without any name is added as an object of its own and not through add_options. It
    // accounts for the third line of the list.
    desc.add(std::make_shared<po::option_description>("", new po::untyped_value()));
    po::positional_options_description positional;
    // Only input is declared and takes a value, so it adds no line. The names flag and nowhere add
    // one each.
    positional.add("input", 1);
    positional.add("flag", 1);
    positional.add("nowhere", -1);
    try {
        po::check_declarations(desc, &positional);
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "the options description has 6 problems:\n"
                     "  two options have the long name 'jobs'\n"
                     "  two options have the short name '-j'\n"
                     "  an option has neither a long nor a short name\n"
                     "  the wildcard '--plugin.*' covers '--plugin.path'\n"
                     "  the positional name 'flag' is an option that takes no value\n"
                     "  the positional name 'nowhere' is no declared option");
    }

    // A consistent description must pass both forms of the check, with positional names and with
    // an environment prefix, before one clash is added to it.
    po::options_description good;
    good.add_options()("input", po::value<args>(), "")("verbose,v", "")("log.level",
                                                                        po::value<int>(), "");
    po::positional_options_description inputs;
    inputs.add("input", -1);
    po::check_declarations(good, &inputs);
    po::check_declarations(good, "APP_");

    // Both '.' and '-' turn into '_' in a variable name, so log.level and log-level meet in
    // APP_LOG_LEVEL. The names themselves differ, so the clash exists only with regard to the
    // environment.
    good.add_options()("log-level", po::value<int>(), "");
    EXPECT_THROW_WHAT(po::check_declarations(good, "APP_"), std::logic_error,
                      "the options description has 1 problem:\n"
                      "  the options 'log.level' and 'log-level' both read the environment "
                      "variable APP_LOG_LEVEL");
}

// A default or an implicit value that is none of the choices is a value no user could give.
TEST(CheckDeclarations, DefaultsAndImplicitValuesMustBeChoices) {
    po::options_description desc;
    // Three values fall outside their lists: "always", the implicit 3, and "c", since each element
    // of tags is judged by itself. The option size passes because its value 2 is compared and not
    // its display text "two", and plain passes because it has no choices.
    desc.add_options()(
        "color,c", po::value<std::string>()->choices({"auto", "never"})->default_value("always"),
        "")("level", po::value<int>()->choices({"1", "2"})->implicit_value(3), "")(
        "size", po::value<int>()->choices({"1", "2"})->default_value(2, "two")->implicit_value(1),
        "")("tags", po::value<args>()->choices({"a", "b"})->default_value(args{"a", "c"}, "a,c"),
            "")("plain", po::value<std::string>()->default_value("x"), "");
    EXPECT_THROW_WHAT(po::check_declarations(desc), std::logic_error,
                      "the options description has 3 problems:\n"
                      "  the default value 'always' of '-c [ --color ]' is none of its choices\n"
                      "  the implicit value '3' of '--level' is none of its choices\n"
                      "  the default value 'c' of '--tags' is none of its choices");
}

// Wildcards that cover other names, among many names of one beginning: the same list as a
// comparison of every wildcard with every name gives.
TEST(CheckDeclarations, WildcardCoverAgreesWithThePlainComparison) {
    // A fixed seed gives the same names in each run, so a failing round can be repeated.
    std::mt19937 random(20270104);
    for (int round = 0; round < 30; ++round) {
        po::options_description desc;
        std::set<std::string> names;
        // The set drops duplicates, which would otherwise add problem lines of their own, and
        // hands the names out in sorted order for both the declarations and the expected text. Up
        // to five letters of two kinds give 63 beginnings, or 126 names with their wildcard forms,
        // so 40 can be reached.
        while (names.size() < 40) {
            std::string name = "o";
            for (std::size_t i = random() % 6; i != 0; --i) {
                name += "ab"[random() % 2];
            }
            names.insert(random() % 2 == 0 ? name + "*" : name);
        }
        for (const std::string& name : names) {
            desc.add_options()(name.c_str(), "");
        }
        std::string expected;
        std::size_t problems = 0;
        // The reference compares each wildcard with each name. The wildcard "oa*" covers "oa"
        // itself, "oab" and also another wildcard such as "oab*".
        for (const std::string& wildcard : names) {
            if (wildcard.back() != '*') {
                continue;
            }
            for (const std::string& name : names) {
                // The first condition keeps a wildcard from covering itself. A name shorter than
                // the wildcard's beginning compares unequal and so is not covered.
                if (name != wildcard &&
                    name.compare(0, wildcard.size() - 1, wildcard, 0, wildcard.size() - 1) == 0) {
                    expected += "\n  the wildcard '--" + wildcard + "' covers '--" + name + "'";
                    ++problems;
                }
            }
        }
        SCOPED_TRACE(round);
        if (problems == 0) {
            EXPECT_NO_THROW(po::check_declarations(desc));
            continue;
        }
        EXPECT_THROW_WHAT(po::check_declarations(desc), std::logic_error,
                          "the options description has " + std::to_string(problems) +
                              (problems == 1 ? " problem:" : " problems:") + expected);
    }
}

// Variables named from the declarations reach options whose names have dashes and dots.
TEST(EnvironmentNameMapper, ReadsTheDeclaredNames) {
    po::options_description desc;
    desc.add_options()("max-count", po::value<int>(), "")("log.level", po::value<int>(), "")(
        "name", po::value<std::string>(), "");
    {
        // OTHER_NAME lacks the prefix, and "APP_" has nothing after it. Both must be passed over
        // without an error and without touching the option name.
        const argot_test::replaced_environment env(
            {"APP_MAX_COUNT=3", "APP_LOG_LEVEL=2", "OTHER_NAME=x", "APP_=y", "APP_NAME=n"});
        po::variables_map vm;
        po::store(po::parse_environment(desc, po::environment_name_mapper(desc, "APP_")), vm);
        EXPECT_EQ(vm["max-count"].as<int>(), 3);
        EXPECT_EQ(vm["log.level"].as<int>(), 2);
        EXPECT_EQ(vm["name"].as<std::string>(), "n");
    }
    {
        // The wildcard is added to a copy, as desc is used again below.
        po::options_description wild = desc;
        wild.add_options()("max-counter.*", po::value<int>(), "");
        const argot_test::replaced_environment env({"APP_MAX_COUNTER_A=1"});
        try {
            po::parse_environment(wild, po::environment_name_mapper(wild, "APP_"));
            FAIL() << "expected unknown_option";
        } catch (const po::unknown_option& e) {
            EXPECT_TRUE(e.suggestions().empty()) << "no variable sets the wildcard it is close to";
        }
    }
    // Two swapped letters make the variable unknown. The error text and suggestions() use the
    // option's spelling, "max-cuont" and "max-count", while the token and the described sentence
    // keep to the spelling of variables.
    const argot_test::replaced_environment env({"APP_MAX_CUONT=3"});
    try {
        po::parse_environment(desc, po::environment_name_mapper(desc, "APP_"));
        FAIL() << "expected unknown_option";
    } catch (const po::unknown_option& e) {
        EXPECT_STREQ(e.what(), "unknown option max-cuont");
        EXPECT_EQ(e.origin().token, "APP_MAX_CUONT");
        EXPECT_EQ(e.suggestions(), args{"max-count"});
        EXPECT_EQ(po::describe(e),
                  "unknown option in environment variable APP_MAX_CUONT; did you "
                  "mean 'APP_MAX_COUNT'?");
    }
}

}  // namespace
