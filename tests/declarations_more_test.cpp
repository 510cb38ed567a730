// Several long names per option, negatable switches, deprecated and retired names, and
// negative numbers as values.
#include <quill/argot/errors.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

using args = std::vector<std::string>;

// padded: `desc` with enough further options that lookups go through the name index; the
// answers must be those of the plain scan.
po::options_description padded(po::options_description desc) {
    // The filler names begin with "zz-", which no name or abbreviation used in these tests does.
    // So they add entries without matching a lookup, making an abbreviation ambiguous or colliding
    // with a declared name.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "zz-filler-" + std::to_string(i);
        desc.add_options()(name.c_str(), "");
    }
    return desc;
}

// Tests of errors raised while parsing call this directly, so that nothing is stored first. The
// style argument matters only where a test turns on an extra flag; otherwise the default style
// applies.
po::parsed_options parsed(const po::options_description& desc, const args& arguments,
                          int style = po::command_line_style::default_style) {
    po::command_line_parser parser(arguments);
    parser.options(desc).style(style);
    return parser.run();
}

// Stops after store and leaves notify to the caller. Until notify runs, variables bound to options
// keep their old values, so a test that checks a bound variable must call po::notify on the result
// itself.
po::variables_map stored(const po::options_description& desc, const args& arguments) {
    po::variables_map vm;
    po::store(parsed(desc, arguments), vm);
    return vm;
}

po::parsed_options from_file(const po::options_description& desc, const std::string& text) {
    std::istringstream is(text);
    return po::parse_config_file(is, desc, false, "app.cfg");
}

// An archiver's options, as a port of tar's table declares them.
po::options_description archiver() {
    // In a declaration "|" separates the long names and the letter after the comma is the short
    // name. The first long name is the key that values are stored under: "gzip|gunzip|ungzip,z"
    // has the key "gzip", however the option is spelled when used.
    po::options_description desc;
    desc.add_options()("catenate|concatenate,A", "append archives")(
        "gzip|gunzip|ungzip,z", po::bool_switch(), "filter through gzip")(
        "check-links", "check hard links")("file,f", po::value<std::string>(), "the archive");
    return desc;
}

TEST(SeveralLongNames, EveryNameIsANameOfTheOneOption) {
    const po::options_description small = archiver();
    const po::options_description large = padded(archiver());
    // With false as the second argument only a whole name matches. Asking by the second name must
    // still return the one option, whose long_name and key are the first name.
    const po::option_description& catenate = small.find("concatenate", false);
    EXPECT_EQ(catenate.long_name(), "catenate");
    EXPECT_EQ(catenate.long_names(), (std::vector<std::string>{"catenate", "concatenate"}));
    EXPECT_EQ(catenate.key("concatenate"), "catenate");
    EXPECT_TRUE(small.find("file", false).long_names() == std::vector<std::string>{"file"});

    struct lookup {
        std::string name;
        bool approx;
        std::string key;  // "" when nothing matches
    };
    // Rows with approx true also accept a beginning of a name: "conc" begins only the second name,
    // yet the key is "catenate". The same kind of beginning with approx false, "cat", finds
    // nothing. "ungzips" is longer than the name it resembles, so it matches nothing even with
    // approx true.
    const lookup lookups[] = {
        {"catenate", false, "catenate"},
        {"concatenate", false, "catenate"},
        {"-A", false, "catenate"},
        {"cat", true, "catenate"},
        {"conc", true, "catenate"},
        {"cat", false, ""},
        {"gunzip", false, "gzip"},
        {"ungzip", false, "gzip"},
        // A beginning of two names of one option is no ambiguity.
        {"g", true, "gzip"},
        {"un", true, "gzip"},
        {"ungzips", true, ""},
    };
    // The same table runs against the small and the padded description, so that a difference
    // between the plain scan and the name index shows up as a failed row.
    for (const po::options_description* desc : {&small, &large}) {
        for (const lookup& l : lookups) {
            const po::option_description* found = desc->find_nothrow(l.name, l.approx);
            if (l.key.empty()) {
                EXPECT_EQ(found, nullptr) << l.name;
            } else {
                // ASSERT rather than EXPECT, because the next line dereferences the pointer; a
                // null result must end the test here.
                ASSERT_NE(found, nullptr) << l.name;
                EXPECT_EQ(found->key(l.name), l.key) << l.name;
            }
        }
        // "c" begins names of two options; the option with two names counts once.
        try {
            // Three names begin with "c": catenate, concatenate and check-links. They belong to
            // two options, so two alternatives are expected, each listed by its first name. The
            // ADD_FAILURE after this call is reached only if find returns instead of throwing.
            desc->find("c", true);
            ADD_FAILURE() << "expected ambiguous_option";
        } catch (const po::ambiguous_option& e) {
            EXPECT_EQ(e.alternatives, (std::vector<std::string>{"catenate", "check-links"}));
            EXPECT_EQ(e.candidates(), (std::vector<std::string>{"catenate", "check-links"}));
        }
    }
}

// A whole long name of one option denotes it, whatever longer names of others begin with it.
TEST(SeveralLongNames, AWholeAliasWinsOverLongerNames) {
    po::options_description desc;
    desc.add_options()("gzip|gunzip", "")("gunzip-level", po::value<int>(), "");
    for (const po::options_description& d : {desc, padded(desc)}) {
        // "gunzip" is also a beginning of "gunzip-level", and approx is true, so a lookup that
        // merely collected beginnings would find two options. The whole name has to be settled
        // first. "gunz" is nobody's whole name, begins names of both options, and so stays
        // ambiguous.
        EXPECT_EQ(d.find("gunzip", true).long_name(), "gzip");
        EXPECT_THROW(d.find("gunz", true), po::ambiguous_option);
    }
}

// Two options bound to one variable lost a value: notify wrote the default of the one not
// given after the value of the one given. One option with two names keeps it.
TEST(SeveralLongNames, AnAliasKeepsItsValueThroughNotify) {
    // Four spellings of one switch: the first name, another name, a beginning of a third name and
    // the short name.
    for (const char* given : {"--gzip", "--gunzip", "--ung", "-z"}) {
        // Declared inside the loop so that each spelling starts from false, and before the
        // description that holds its address, because notify writes through that pointer.
        bool gzip = false;
        po::options_description desc;
        desc.add_options()("gzip|gunzip|ungzip,z", po::bool_switch(&gzip), "");
        po::variables_map vm = stored(desc, {given});
        po::notify(vm);
        EXPECT_TRUE(gzip) << given;
        // Only the key is a key of the map. The spelling survives in the origin instead: for
        // "--ung" the token is "--ung", not the completed name.
        EXPECT_EQ(vm.count("gunzip"), 0u);
        EXPECT_EQ(vm["gzip"].origin().token, given);
    }
    // Both names are one option given twice.
    EXPECT_THROW(stored(archiver(), {"--gzip", "--gunzip"}), po::multiple_occurrences);
}

TEST(SeveralLongNames, FilesAndTheEnvironmentStoreUnderTheKey) {
    const po::options_description desc = archiver();
    po::variables_map vm;
    // The file uses only second names. Both must land under the first names, and the sum below is
    // zero only if neither alias became an entry of its own.
    po::store(from_file(desc, "gunzip = on\nconcatenate = 1\n"), vm);
    EXPECT_TRUE(vm["gzip"].as<bool>());
    EXPECT_EQ(vm.count("catenate"), 1u);
    EXPECT_EQ(vm.count("gunzip") + vm.count("concatenate"), 0u);

    // Has to be in place before parse_environment reads the variables. The mapper turns TAR_UNGZIP
    // into an option by way of the prefix "TAR_" and the third name of gzip, so the value arrives
    // under "gzip".
    const argot_test::replaced_environment environment({"TAR_UNGZIP=1", "TAR_FILE=a.tar"});
    po::variables_map from_environment;
    po::store(po::parse_environment(desc, po::environment_name_mapper(desc, "TAR_")),
              from_environment);
    EXPECT_TRUE(from_environment["gzip"].as<bool>());
    EXPECT_EQ(from_environment["file"].as<std::string>(), "a.tar");
}

// Another long name or a "no-" form may collide with a name of another option, and another
// long name may share its variable with another option.
TEST(SeveralLongNames, CheckDeclarationsKnowsEveryName) {
    po::options_description desc;
    // Sets up three collisions. "gunzip" is an alias of one option and the name of another;
    // negatable "cache" brings in "no-cache", which is also declared; "log-level" and "log.level"
    // become the same variable once "-" and "." are both written as "_". Adding these does not
    // throw, since the conflicts are left for check_declarations to find.
    desc.add_options()("gzip|gunzip", "")("gunzip", "")("cache", po::bool_switch()->negatable(),
                                                        "")("no-cache", "")("log-level|level", "")(
        "level.x|log.level", "");
    try {
        po::check_declarations(desc, "APP_");
        ADD_FAILURE() << "expected std::logic_error";
    } catch (const std::logic_error& e) {
        // The three problems are looked for in one message, so the check has to gather what it
        // finds and not stop at the first conflict.
        const std::string what = e.what();
        for (const char* problem :
             {"two options have the long name 'gunzip'",
              "two options have the long name 'no-cache'",
              "the options 'log-level' and 'log.level' both read the environment variable "
              "APP_LOG_LEVEL"}) {
            EXPECT_NE(what.find(problem), std::string::npos) << what;
        }
    }
    // The names of one option never collide with each other.
    po::options_description fine;
    // Both names map to APP_LOG_LEVEL, as in the failing case above, but here they lead to the
    // same option, so reading the variable is not ambiguous.
    fine.add_options()("log-level|log.level", "")("verbose", po::bool_switch()->negatable(), "");
    EXPECT_NO_THROW(po::check_declarations(fine, "APP_"));
}

TEST(SeveralLongNames, MalformedNamesAreRefused) {
    // The first four cases contain an empty long name: in the middle, at the start, at the end,
    // and just before the comma. The last joins a wildcard name with a second name, which is
    // refused too.
    for (const char* name : {"a||b", "|a", "a|", "a|b|,x", "plugin.*|plugins"}) {
        po::options_description desc;
        EXPECT_THROW(desc.add_options()(name, ""), std::invalid_argument) << name;
    }
}

// The pointers are optional, for tests that read only the map. When they are given, the variables
// must outlive the last notify on a map filled from this description. Both switch-like options
// fall back to false, "color" through its explicit default, which is why an empty command line
// gives false for both.
po::options_description negatable(bool* verbose = nullptr, bool* color = nullptr) {
    po::options_description desc;
    desc.add_options()("verbose,v", po::bool_switch(verbose)->negatable(), "")(
        "color", po::value<bool>(color)->default_value(false)->negatable(), "")(
        "gzip|gunzip", po::bool_switch()->negatable(), "")("level", po::value<int>(), "");
    return desc;
}

TEST(NegatableSwitches, NoBeforeANameSetsFalse) {
    struct run {
        args arguments;
        bool verbose;
        bool color;
    };
    // The rows mix whole names, short names and beginnings. In {"--verb", "--no-col"} the second
    // completes to "--no-color", so verbose is true and color false; {"--no-verb", "--col=1"}
    // gives the reverse. Plain "--color" still takes a value, joined or as the next argument.
    const run runs[] = {
        {{}, false, false},
        {{"--verbose", "--color=yes"}, true, true},
        {{"-v", "--color", "on"}, true, true},
        {{"--no-verbose", "--no-color"}, false, false},
        {{"--verb", "--no-col"}, true, false},
        {{"--no-verb", "--col=1"}, false, true},
    };
    for (const bool large : {false, true}) {
        for (const run& r : runs) {
            // Both variables start as the opposite of what the row expects. If notify failed to
            // write one of them, the leftover value would fail the comparison instead of passing
            // by chance.
            bool verbose = !r.verbose;
            bool color = !r.color;
            // Built anew in each turn because it holds the addresses of this turn's two variables.
            const po::options_description desc =
                large ? padded(negatable(&verbose, &color)) : negatable(&verbose, &color);
            po::variables_map vm = stored(desc, r.arguments);
            po::notify(vm);
            EXPECT_EQ(verbose, r.verbose) << ::testing::PrintToString(r.arguments);
            EXPECT_EQ(color, r.color) << ::testing::PrintToString(r.arguments);
        }
        const po::options_description desc = large ? padded(negatable()) : negatable();
        // The "no-" form exists for the other long names as well: "--no-gunzip" stores false under
        // the key "gzip".
        EXPECT_FALSE(stored(desc, {"--no-gunzip"})["gzip"].as<bool>());
    }
}

TEST(NegatableSwitches, OriginsAndErrorsNameWhatWasTyped) {
    const po::options_description desc = negatable();
    // The token keeps the abbreviation as typed and is not completed to "--no-verbose".
    EXPECT_EQ(stored(desc, {"--no-verb"})["verbose"].origin().token, "--no-verb");
    try {
        // A name and its negation are the same option, so using both is a repetition, not an
        // override by the later one. Positions count from 1, so the error points at argument 2,
        // the second use.
        stored(desc, {"--verbose", "--no-verbose"});
        ADD_FAILURE() << "expected multiple_occurrences";
    } catch (const po::multiple_occurrences& e) {
        EXPECT_EQ(e.origin().token, "--no-verbose");
        EXPECT_EQ(e.origin().position, 2u);
    }
    try {
        // The negated form already carries its value, false, so an attached "=yes" is an extra
        // parameter. This is raised during parsing, before any store.
        parsed(desc, {"--no-color=yes"});
        ADD_FAILURE() << "expected invalid_command_line_syntax";
    } catch (const po::invalid_command_line_syntax& e) {
        EXPECT_EQ(e.kind(), po::invalid_command_line_syntax::extra_parameter);
        EXPECT_EQ(po::describe(e),
                  "option '--no-color' on the command line at argument 1 takes no value");
    }
    // The next argument stays an argument of its own.
    EXPECT_THROW(parsed(desc, {"--no-color", "yes"}), po::too_many_positional_options_error);
}

// A beginning of both a name and its negation leaves the user's meaning open.
TEST(NegatableSwitches, ABeginningOfBothSensesIsAmbiguous) {
    po::options_description desc;
    desc.add_options()("notify", po::bool_switch()->negatable(), "");
    for (const po::options_description& d : {desc, padded(desc)}) {
        try {
            // "--no" is a beginning of "notify" and of "no-notify". Both belong to one option but
            // mean opposite values, so the rule that two names of one option are no ambiguity does
            // not apply here.
            parsed(d, {"--no"});
            ADD_FAILURE() << "expected ambiguous_option";
        } catch (const po::ambiguous_option& e) {
            EXPECT_EQ(po::describe(e),
                      "ambiguous option '--no' on the command line at argument 1: it could be "
                      "'--notify' or '--no-notify'");
        }
        // One more character decides it: "--not" begins only "notify" and gives true, while
        // "--no-" begins only "no-notify" and gives false.
        EXPECT_TRUE(stored(d, {"--not"})["notify"].as<bool>());
        EXPECT_FALSE(stored(d, {"--no-"})["notify"].as<bool>());
    }
}

TEST(NegatableSwitches, FilesAndTheEnvironmentReadWordsAsBefore) {
    const po::options_description desc = negatable();
    // In a file the value does the negating, so these four words must give false for a switch and
    // for an ordinary bool value alike.
    for (const char* word : {"false", "no", "off", "0"}) {
        po::variables_map vm;
        po::store(from_file(desc, std::string("verbose = ") + word + "\ncolor = " + word), vm);
        EXPECT_FALSE(vm["verbose"].as<bool>()) << word;
        EXPECT_FALSE(vm["color"].as<bool>()) << word;
    }
    // The "no-" form belongs to the command line. In a file it is an undeclared name, even though
    // the option it would negate is declared.
    EXPECT_THROW(from_file(desc, "no-verbose = 1\n"), po::unknown_option);
    const argot_test::replaced_environment environment({"APP_VERBOSE=yes"});
    po::variables_map vm;
    po::store(po::parse_environment(desc, po::environment_name_mapper(desc, "APP_")), vm);
    EXPECT_TRUE(vm["verbose"].as<bool>());
}

TEST(NegatableSwitches, ANegatableOptionNeedsALongName) {
    // Neither declaration offers a fixed long name to put "no-" in front of: the first has only a
    // short name, the second is a wildcard.
    for (const char* name : {",v", "plugin.*"}) {
        po::options_description desc;
        EXPECT_THROW(desc.add_options()(name, po::bool_switch()->negatable()),
                     std::invalid_argument)
            << name;
    }
}

po::options_description with_deprecations() {
    po::options_description desc;
    // "new" is a whole name and also a beginning of "newer", while "ol" begins only "old", so both
    // "--new" and "--ol" resolve without ambiguity in the tests that use this description.
    desc.add_options()("new|old", po::value<int>(), "")("newer", po::value<int>(), "")(
        "legacy,L", po::bool_switch()->negatable(), "")("keep", "");
    // deprecate marks a name that is already declared, so it has to follow add_options. retire is
    // for a name that no option has, here "gone". A deprecated option goes on working; using a
    // retired name is an error.
    desc.deprecate("old", "use --new").deprecate("legacy", "it does nothing now");
    desc.retire("gone", "use --new instead");
    return desc;
}

TEST(DeprecatedNames, TheCommandLineListsEachUse) {
    struct run {
        args arguments;
        std::vector<std::string> tokens;  // of the listed uses
    };
    // Abbreviations and negations count as uses of the name they complete to: "--ol" is listed for
    // "old", and "--no-leg" for "legacy". The tokens keep the typed form and the order of use.
    const run runs[] = {
        {{"--keep", "--new=1"}, {}},
        {{"--keep", "--old=3"}, {"--old"}},
        {{"--ol", "3"}, {"--ol"}},
        {{"--legacy"}, {"--legacy"}},
        {{"--no-leg"}, {"--no-leg"}},
        // The short name is not the deprecated long name.
        {{"-L"}, {}},
        {{"--old=1", "--legacy"}, {"--old", "--legacy"}},
    };
    for (const bool large : {false, true}) {
        const po::options_description desc =
            large ? padded(with_deprecations()) : with_deprecations();
        for (const run& r : runs) {
            const po::parsed_options result = parsed(desc, r.arguments);
            std::vector<std::string> tokens;
            for (const po::deprecation& d : result.deprecations) {
                tokens.push_back(d.origin.token);
            }
            EXPECT_EQ(tokens, r.tokens) << ::testing::PrintToString(r.arguments);
        }
    }
    const po::options_description desc = with_deprecations();
    const po::parsed_options result = parsed(desc, {"--keep", "--old=3"});
    ASSERT_EQ(result.deprecations.size(), 1u);
    const po::deprecation& used = result.deprecations.front();
    // The key is the first name of the option, although the user typed the deprecated one; the
    // typed name is found only in the origin.
    EXPECT_EQ(used.key, "new");
    EXPECT_EQ(used.message, "use --new");
    EXPECT_EQ(used.origin.kind, po::option_origin::command_line);
    EXPECT_EQ(po::describe_deprecation(used),
              "the option '--old' on the command line at argument 2 is deprecated: use --new");
    // Only the sentence around the message is translated. The text given to deprecate is inserted
    // as it stands.
    EXPECT_EQ(po::describe_deprecation(used, po::message_templates::german()),
              "die Option '--old' in der Befehlszeile bei Argument 2 ist veraltet: use --new");
    // The option works as before.
    po::variables_map vm;
    po::store(result, vm);
    EXPECT_EQ(vm["new"].as<int>(), 3);
}

TEST(DeprecatedNames, FilesTheEnvironmentAndWideBundlesListThemToo) {
    const po::options_description desc = with_deprecations();
    const po::parsed_options file = from_file(desc, "newer = 1\nold = 4\n");
    ASSERT_EQ(file.deprecations.size(), 1u);
    EXPECT_EQ(po::describe_deprecation(file.deprecations.front()),
              "the option 'old' in 'app.cfg' at line 2 is deprecated: use --new");
    EXPECT_EQ(file.options.back().string_key, "new");

    // Wide input yields a wide result type, but the deprecation still carries the key as a narrow
    // string.
    std::wistringstream wide(L"legacy = yes\n");
    const po::wparsed_options wide_file = po::parse_config_file(wide, desc);
    ASSERT_EQ(wide_file.deprecations.size(), 1u);
    EXPECT_EQ(wide_file.deprecations.front().key, "legacy");

    // Both variables name the same option, and only the one spelled with the deprecated name is
    // listed. The message names the variable itself, not the option.
    const argot_test::replaced_environment environment({"APP_OLD=5", "APP_NEW=6"});
    const po::parsed_options variables =
        po::parse_environment(desc, po::environment_name_mapper(desc, "APP_"));
    ASSERT_EQ(variables.deprecations.size(), 1u);
    EXPECT_EQ(po::describe_deprecation(variables.deprecations.front()),
              "the option in environment variable APP_OLD is deprecated: use --new");
}

// The mark belongs to the option, so a container that took the group before sees it too.
TEST(DeprecatedNames, AGroupMarkedLaterIsMarkedInItsContainer) {
    po::options_description group("Compression");
    group.add_options()("gzip|gunzip", "");
    po::options_description all;
    all.add(group);
    // The container took the group before this mark was made. The mark still has to show up when
    // parsing with the container and in its help, where "gunzip" is no longer listed.
    group.deprecate("gunzip", "use --gzip");
    EXPECT_EQ(parsed(all, {"--gunzip"}).deprecations.size(), 1u);
    std::ostringstream help;
    help << all;
    EXPECT_EQ(help.str(), "\nCompression:\n  --gzip \n");
}

TEST(DeprecatedNames, OnlyDeclaredLongNamesCanBeDeprecated) {
    po::options_description desc = with_deprecations();
    // A beginning such as "ol" and a short name such as "-L" are refused although both would work
    // on the command line: the mark needs a whole long name.
    EXPECT_THROW(desc.deprecate("ol", "no"), std::invalid_argument);
    EXPECT_THROW(desc.deprecate("-L", "no"), std::invalid_argument);
    // Retiring is refused for a name that is still declared, as one name cannot be both usable and
    // removed.
    EXPECT_THROW(desc.retire("newer", "no"), std::invalid_argument);
}

TEST(RetiredNames, UsingOneRaisesRemovedOption) {
    const po::options_description desc = with_deprecations();
    const std::string what = "the option '--gone' was removed: use --new instead";
    // The declared "--keep" in front does not help; the retired name ends the parse. The text of
    // what() has no position, which only describe adds.
    EXPECT_THROW_WHAT(parsed(desc, {"--keep", "--gone"}), po::removed_option, what);
    try {
        po::command_line_parser parser(args{"--gone=1"});
        // allow_unregistered lets unknown names through, but a retired name is known to be gone,
        // so it raises the error even here.
        parser.options(desc).allow_unregistered().run();
        ADD_FAILURE() << "expected removed_option";
    } catch (const po::removed_option& e) {
        // The name comes without the dashes and without the "=1" that was attached.
        EXPECT_EQ(e.name(), "gone");
        EXPECT_EQ(po::describe(e),
                  "the option '--gone' on the command line at argument 1 was "
                  "removed: use --new instead");
        EXPECT_EQ(po::describe(e, po::message_templates::german()),
                  "die Option '--gone' in der Befehlszeile bei Argument 1 wurde entfernt: use "
                  "--new instead");
        EXPECT_EQ(po::exit_status(e), 64);
    }
    try {
        from_file(desc, "newer = 1\ngone = 1\n");
        ADD_FAILURE() << "expected removed_option";
    } catch (const po::removed_option& e) {
        // what() is the same text as for the command line, with dashes, whatever the source.
        // describe fits the name to the source and writes 'gone' for a file.
        EXPECT_EQ(e.what(), what);
        EXPECT_EQ(po::describe(e),
                  "the option 'gone' in 'app.cfg' at line 2 was removed: use --new instead");
        // The exit status depends on where the name was used: 64 for the command line, 78 for a
        // file or an environment variable.
        EXPECT_EQ(po::exit_status(e), 78);
    }
    const argot_test::replaced_environment environment({"APP_GONE=1"});
    try {
        po::parse_environment(desc, po::environment_name_mapper(desc, "APP_"));
        ADD_FAILURE() << "expected removed_option";
    } catch (const po::removed_option& e) {
        EXPECT_EQ(po::describe(e),
                  "the option in environment variable APP_GONE was removed: use --new instead");
        EXPECT_EQ(po::exit_status(e), 78);
    }
    // A container that takes this one as a group takes its retired names.
    po::options_description outer;
    // Adding a description as a group must carry its retired names along with its options, or
    // "--gone" would be reported as merely unknown.
    outer.add(desc);
    EXPECT_THROW(parsed(outer, {"--gone"}), po::removed_option);
    // A name that only begins the retired one is unknown.
    EXPECT_THROW(parsed(desc, {"--gon"}), po::unknown_option);
}

TEST(NegativeNumbers, ReadAsValuesWithTheStyleFlag) {
    namespace style = po::command_line_style;
    // The flag is not part of the default style, so existing programs keep reading "-5" as a short
    // option unless they ask for it.
    EXPECT_EQ(style::default_style & style::allow_negative_numbers, 0);
    const int with_numbers = style::default_style | style::allow_negative_numbers;
    po::options_description desc;
    desc.add_options()("level,l", po::value<int>(), "")("all,a", "")("e", "");
    po::positional_options_description positional;
    // A count of -1 means no limit, so each argument left over goes to "numbers".
    positional.add("numbers", -1);
    desc.add_options()("numbers", po::value<std::vector<std::string>>(), "");

    struct run {
        args arguments;
        std::vector<std::string> numbers;
        bool refused;
    };
    // The accepted forms include a missing digit before or after the point, as in "-.5" and "-4.",
    // and an exponent of either case. In the second row "-5" becomes the value of "-l" and "-3" is
    // left as positional. The refused ones are not whole numbers: a trailing letter, an exponent
    // without digits, a point alone, and an exponent without a number before it.
    const run runs[] = {
        {{"-5", "-2.5", "-1e3", "-.5", "-7E-2", "-4."},
         {"-5", "-2.5", "-1e3", "-.5", "-7E-2", "-4."},
         false},
        {{"-l", "-5", "-3"}, {"-3"}, false},
        {{"-a", "--", "-a"}, {"-a"}, false},
        {{"-5x"}, {}, true},
        {{"-1e"}, {}, true},
        {{"-."}, {}, true},
        {{"-e3"}, {}, true},
    };
    for (const run& r : runs) {
        po::command_line_parser parser(r.arguments);
        parser.options(desc).positional(positional).style(with_numbers);
        if (r.refused) {
            // Caught by the base class, because the rows need not fail with the same error type;
            // what matters is that none is read as a number.
            EXPECT_THROW(parser.run(), po::error) << ::testing::PrintToString(r.arguments);
            continue;
        }
        po::variables_map vm;
        po::store(parser.run(), vm);
        const std::vector<std::string> none;
        // When no positional argument was given the map has no "numbers" entry to convert, so the
        // count is checked first and an empty list stands in.
        EXPECT_EQ(vm.count("numbers") ? vm["numbers"].as<std::vector<std::string>>() : none,
                  r.numbers)
            << ::testing::PrintToString(r.arguments);
    }
    // Without the flag, "-5" is a short option.
    EXPECT_THROW_WHAT(parsed(desc, {"-5"}), po::unknown_option, "unknown option -5");
    // With a digit among the short names, it is that option.
    desc.add_options()("one,1", "");
    EXPECT_EQ(parsed(desc, {"-1"}, with_numbers).options.front().string_key, "one");
}

// The archiver again, with a negatable switch, a negatable value, a deprecated alias and an
// option whose only name is deprecated, as every generator shows them.
po::options_description shown_archiver() {
    po::options_description desc("Archiver");
    desc.add_options()("catenate|concatenate,A", "append archives")(
        "gzip|gunzip|ungzip,z", po::bool_switch(), "filter through gzip")(
        "verbose,v", po::bool_switch()->negatable(), "list the files")(
        "color", po::value<bool>()->negatable()->required(), "colour")("oldgnu-format",
                                                                       "write the old GNU format")(
        "file,f", po::value<std::string>()->value_name("ARCHIVE"), "the archive");
    desc.deprecate("ungzip", "use --gunzip").deprecate("oldgnu-format", "use --format");
    return desc;
}

TEST(GeneratedNames, HelpShowsEveryKeptNameAndTheNegation) {
    const po::options_description desc = shown_archiver();
    std::ostringstream bracketed;
    bracketed << desc;
    // "ungzip" is missing from the -z row and "oldgnu-format" has no row at all, since both are
    // deprecated. A negatable option shows one combined form, "--[no-]verbose", not two names.
    EXPECT_EQ(bracketed.str(),
              "Archiver:\n"
              "  -A [ --catenate | --concatenate ]  append archives\n"
              "  -z [ --gzip | --gunzip ]           filter through gzip\n"
              "  -v [ --[no-]verbose ]              list the files\n"
              "  --[no-]color arg                   colour\n"
              "  -f [ --file ] ARCHIVE              the archive\n");
    // The coloured layout builds the same text another way.
    po::help_style coloured;
    // Colour is forced on because the output goes to a string stream, not a terminal.
    coloured.color = po::color_mode::always;
    std::ostringstream with_color;
    desc.print(with_color, coloured);
    // Each name is wrapped in its own bold sequence and the " | " between them stays plain, so the
    // codes must be placed name by name and not around the whole group.
    EXPECT_NE(with_color.str().find("\x1b[1m--catenate\x1b[0m | \x1b[1m--concatenate\x1b[0m"),
              std::string::npos)
        << with_color.str();
    std::ostringstream gnu;
    // In this layout an option without a short name is indented so that its long name lines up
    // with the others, and "=" joins a long name to its value.
    desc.print(gnu, po::help_style::gnu());
    EXPECT_EQ(gnu.str(),
              "Archiver:\n"
              "  -A, --catenate, --concatenate append archives\n"
              "  -z, --gzip, --gunzip          filter through gzip\n"
              "  -v, --[no-]verbose            list the files\n"
              "      --[no-]color=arg          colour\n"
              "  -f, --file=ARCHIVE            the archive\n");
    EXPECT_EQ(desc.find("verbose", false).format_name(), "-v [ --[no-]verbose ]");
    EXPECT_EQ(desc.find("gzip", false).format_name(), "-z [ --gzip | --gunzip ]");
}

TEST(GeneratedNames, UsageManPageAndMarkdownListThemToo) {
    const po::options_description desc = shown_archiver();
    std::ostringstream usage;
    po::write_usage(usage, "tar", desc);
    // Only the required option is spelled out; the optional ones are folded into "[options]".
    EXPECT_EQ(usage.str(), "Usage: tar [options] --[no-]color arg\n");

    po::man_page page;
    page.name = "tar";
    page.date = "2025-01-01";
    page.version = "1";
    page.summary = "an archiver";
    std::ostringstream man;
    po::write_man_page(man, page, desc);
    // Hyphens in the man page are written as "\-", including the one inside "[no\-]", so the tags
    // looked for have to be escaped the same way.
    for (const char* tag :
         {".TP\n\\fB\\-A\\fR, \\fB\\-\\-catenate\\fR, \\fB\\-\\-concatenate\\fR\n",
          ".TP\n\\fB\\-z\\fR, \\fB\\-\\-gzip\\fR, \\fB\\-\\-gunzip\\fR\n",
          ".TP\n\\fB\\-v\\fR, \\fB\\-\\-[no\\-]verbose\\fR\n"}) {
        EXPECT_NE(man.str().find(tag), std::string::npos) << tag << man.str();
    }
    std::ostringstream markdown;
    po::write_markdown(markdown, "tar", desc);
    for (const char* row : {"| `-A`, `--catenate`, `--concatenate` | append archives |\n",
                            "| `-z`, `--gzip`, `--gunzip` | filter through gzip |\n",
                            "| `-v`, `--[no-]verbose` | list the files |\n"}) {
        EXPECT_NE(markdown.str().find(row), std::string::npos) << row << markdown.str();
    }
    // Neither a deprecated alias nor an option whose only name is deprecated is taught.
    for (const std::string& text : {man.str(), markdown.str()}) {
        // "gunzip" does not contain "ungzip", so this search cannot be set off by the alias that
        // is kept.
        EXPECT_EQ(text.find("ungzip"), std::string::npos) << text;
        EXPECT_EQ(text.find("oldgnu"), std::string::npos) << text;
    }
    std::ostringstream bash;
    po::write_completion(bash, po::shell::bash, "tar", desc);
    EXPECT_EQ(bash.str().find("ungzip"), std::string::npos);
    // A completion list needs words that can be typed, so the negation appears written out as
    // "--no-verbose" and not in the bracketed form of the help.
    EXPECT_NE(bash.str().find("'--no-verbose'"), std::string::npos);
}

}  // namespace
