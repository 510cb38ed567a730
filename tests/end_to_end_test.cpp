// From an argument vector to the client's variables: parse, store, notify.
#include <quill/argot/detail/cmdline.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty map and with
// the variables at their initial values.
class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() {
        // Each typed value gets the address of a member below, and the tests read those members
        // only after po::notify. The members are already initialized when this body runs, so
        // nothing overwrites them afterwards.
        desc.add_options()("level", (new po::typed_value<int>(&level))->default_value(1))(
            "ratio", new po::typed_value<double>(&ratio))(
            "name", (new po::typed_value<std::string>(&name))->default_value("none"))(
            "files,f", (new po::typed_value<std::vector<std::string>>(&files))->multitoken())(
            "tags,t", (new po::typed_value<std::vector<std::string>>(&tags))->composing())(
            "verbose,v", po::bool_switch(&verbose))(
            "input", new po::typed_value<std::vector<std::string>>(&inputs));
        // The -1 sets no limit on the number of positional arguments;
        // TerminatorMakesOptionsPositional collects three of them under "input".
        positional.add("input", -1);
    }

    po::parsed_options parse(std::vector<std::string> args) {
        po::detail::cmdline engine(args);
        engine.set_options_description(desc);
        engine.set_positional_options(positional);
        // The result points to the fixture's desc, which outlives it. A local description would
        // leave the pointer dangling after the return.
        po::parsed_options parsed(&desc);
        parsed.options = engine.run();
        return parsed;
    }

    // Notifying is left to the test, so that a second source can be stored before the variables
    // are written.
    void parse_and_store(std::vector<std::string> args) { po::store(parse(std::move(args)), vm); }

    po::options_description desc;
    po::positional_options_description positional;
    po::variables_map vm;
    // Starts at 0 and not at the default of 1, so a test that expects 1 proves that the default
    // was really written.
    int level = 0;
    double ratio = 0;
    std::string name;
    std::vector<std::string> files;
    std::vector<std::string> tags;
    std::vector<std::string> inputs;
    bool verbose = false;
};

TEST_F(EndToEnd, TheRoadOfOneCommandLine) {
    // The count passed to the engine is 4 and leaves out the closing null pointer. The program's
    // name is part of the count but must not turn up as an input.
    const char* argv[] = {"prog", "--level=3", "-v", "in.txt", nullptr};
    // Untyped values keep what was given as strings, so this road needs no client variables. The
    // one built with true is a switch: it takes no argument and reads back as an empty string.
    po::options_description road;
    road.add_options()("level", new po::untyped_value())("input", new po::untyped_value())(
        "verbose,v", new po::untyped_value(true));
    po::positional_options_description every_position;
    every_position.add("input", -1);
    po::detail::cmdline engine(4, argv);
    engine.style(po::command_line_style::default_style);
    engine.set_options_description(road);
    engine.set_positional_options(every_position);
    po::parsed_options parsed(&road);
    parsed.options = engine.run();
    po::variables_map m;
    po::store(parsed, m);
    po::notify(m);
    EXPECT_EQ(m["level"].as<std::string>(), "3");
    EXPECT_EQ(m["verbose"].as<std::string>(), "");
    EXPECT_EQ(m["input"].as<std::string>(), "in.txt");

    // The vector form has no program name in front, so its first element is already an option.
    // "--lev" is the beginning of one declared name only, and the result carries the full name.
    po::detail::cmdline abbreviated(std::vector<std::string>{"--lev=3"});
    abbreviated.set_options_description(road);
    EXPECT_EQ(abbreviated.run().front().string_key, "level");

    po::detail::cmdline misspelt(std::vector<std::string>{"--colour"});
    misspelt.set_options_description(road);
    EXPECT_THROW_WHAT(misspelt.run(), po::unknown_option, "unknown option colour");
}

TEST_F(EndToEnd, TypedValuesReachTheVariables) {
    // No shell is involved, so the single quotes really reach the parser, which must remove them.
    // "-t" takes just "x", which leaves "one" as positional, and "-f" stands last because it takes
    // all that follows.
    parse_and_store({"--level", "7", "--ratio=0.25", "--name='quoted name'", "-v", "-t", "x", "one",
                     "-f", "a", "b", "c"});
    po::notify(vm);
    EXPECT_EQ(level, 7);
    EXPECT_DOUBLE_EQ(ratio, 0.25);
    EXPECT_EQ(name, "quoted name");
    EXPECT_EQ(files, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(tags, (std::vector<std::string>{"x"}));
    EXPECT_EQ(inputs, (std::vector<std::string>{"one"}));
    EXPECT_TRUE(verbose);
}

TEST_F(EndToEnd, MultitokenTakesEveryFollowingArgument) {
    // A multitoken option does not look at what follows: options and "--" become its values.
    parse_and_store({"-f", "a", "-v", "--", "b", "-t", "x"});
    po::notify(vm);
    EXPECT_EQ(files, (std::vector<std::string>{"a", "-v", "--", "b", "-t", "x"}));
    // The switch keeps its default because "-v" was used up as a file name.
    EXPECT_FALSE(verbose);
}

TEST_F(EndToEnd, TerminatorMakesOptionsPositional) {
    // The "--" itself is dropped, and what follows goes to input even where it looks like an
    // option, so level keeps its default of 1.
    parse_and_store({"one", "--", "-f", "--level=2"});
    po::notify(vm);
    EXPECT_EQ(inputs, (std::vector<std::string>{"one", "-f", "--level=2"}));
    EXPECT_EQ(level, 1);
}

TEST_F(EndToEnd, DefaultsAndSwitchesWhenNothingIsGiven) {
    parse_and_store({});
    po::notify(vm);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(name, "none");
    EXPECT_FALSE(verbose);
    // The switch is in the map although nobody gave it, marked as defaulted; ratio has no default
    // and is therefore absent.
    EXPECT_TRUE(vm["verbose"].defaulted());
    EXPECT_EQ(vm.count("ratio"), 0u);
}

TEST_F(EndToEnd, SecondSourceFillsOnlyWhatTheFirstLeftOpen) {
    // The order of the two stores decides: name keeps the value stored first, level held only a
    // default and takes 4, and the composing tags are joined with the earlier source in front.
    parse_and_store({"--name=cli", "-t", "from-cli"});
    std::istringstream file("name = file\nlevel = 4\ntags = from-file\nratio = 1.5\n");
    po::store(po::parse_config_file(file, desc), vm);
    po::notify(vm);
    EXPECT_EQ(name, "cli");
    EXPECT_EQ(level, 4) << "a default from the first source gives way";
    EXPECT_DOUBLE_EQ(ratio, 1.5);
    EXPECT_EQ(tags, (std::vector<std::string>{"from-cli", "from-file"}));
}

TEST_F(EndToEnd, ErrorTextsAUserSees) {
    // The numbers are well formed but out of range: 99999999999 exceeds a 32-bit int and 1e999
    // exceeds a double. "--level" and "--level=" fail differently, as a missing value is not the
    // same as an empty one.
    const struct {
        std::vector<std::string> args;
        const char* text;
    } table[] = {
        {{"--level=abc"}, "in option 'level': invalid option value 'abc'"},
        {{"--level", "99999999999"}, "in option 'level': invalid option value '99999999999'"},
        {{"--ratio=1e999"}, "in option 'ratio': invalid option value '1e999'"},
        {{"--level=1", "--level=2"}, "multiple_occurrences"},
        {{"--level"}, "required parameter is missing in 'level'"},
        {{"--level="}, "adjacent parameter is empty in 'level'"},
        {{"--verbose=yes"}, "extra parameter in 'verbose'"},
        {{"--colour"}, "unknown option colour"},
        {{"-x"}, "unknown option -x"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        // A new map for each row, so that nothing left by one failed store can affect the next.
        po::variables_map fresh;
        // Parsing is part of the checked expression, so the error may come from either step.
        EXPECT_THROW_WHAT(po::store(parse(row.args), fresh), po::error, row.text);
    }
}

}  // namespace
