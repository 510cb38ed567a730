// A command line kept in one environment variable, and the variables a program keeps for
// itself beside those of its options.
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

// The variable of one test, removed when it ends.
class scoped_variable {
public:
    scoped_variable(std::string name, const std::string& value) : m_name(std::move(name)) {
        // A non-fatal check, because the fatal ones return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(argot_test::set_variable(m_name, value));
    }
    // The variable is removed, not set back to an earlier value, so use names that nothing else in
    // the process needs.
    ~scoped_variable() { argot_test::unset_variable(m_name); }
    // A copy would remove the variable at its own end, while the first object still stands for it.
    scoped_variable(const scoped_variable&) = delete;
    scoped_variable& operator=(const scoped_variable&) = delete;

private:
    std::string m_name;
};

// One option of each kind the tests need: a counter without a value, a list, a number and a
// string.
po::options_description tar_options() {
    po::options_description desc;
    desc.add_options()("verbose,v", po::counter(), "")("exclude",
                                                       po::value<std::vector<std::string>>(), "")(
        "blocking-factor,b", po::value<int>(), "")("file,f", po::value<std::string>(), "");
    return desc;
}

TEST(EnvironmentArguments, RecordsSayTheVariableAndTheWord) {
    const po::options_description desc = tar_options();
    // Once the quotes are taken off, the words are -vv, --exclude=*.o, -b and 20, numbered from 1.
    const scoped_variable tar("ARGOT_TEST_TAR_OPTIONS", "-vv --exclude='*.o' -b 20");
    const po::parsed_options parsed =
        po::parse_environment_arguments("ARGOT_TEST_TAR_OPTIONS", desc);
    // The word -vv gives two records, both at word 1 and both with the token "-v". The record of
    // -b carries the position of the option, 3, and not that of its value, 4.
    const struct {
        std::string key;
        std::vector<std::string> value;
        std::size_t word;
        std::string token;
    } expected[] = {
        {"verbose", {}, 1, "-v"},
        {"verbose", {}, 1, "-v"},
        {"exclude", {"*.o"}, 2, "--exclude"},
        {"blocking-factor", {"20"}, 3, "-b"},
    };
    // Fatal, because the loop uses the index of a parsed record to read the expected array.
    ASSERT_EQ(parsed.options.size(), std::size(expected));
    for (std::size_t i = 0; i < parsed.options.size(); ++i) {
        SCOPED_TRACE(i);
        const po::option& record = parsed.options[i];
        EXPECT_EQ(record.string_key, expected[i].key);
        EXPECT_EQ(record.value, expected[i].value);
        EXPECT_EQ(record.origin.kind, po::option_origin::environment);
        EXPECT_EQ(record.origin.source_name(), "ARGOT_TEST_TAR_OPTIONS");
        EXPECT_EQ(record.origin.position, expected[i].word);
        EXPECT_EQ(record.origin.token, expected[i].token);
    }
}

TEST(EnvironmentArguments, MissingVariableGivesNoRecords) {
    const po::options_description desc = tar_options();
    // Removed first, in case the test process inherited a variable of this name.
    argot_test::unset_variable("ARGOT_TEST_UNSET_OPTIONS");
    EXPECT_TRUE(po::parse_environment_arguments("ARGOT_TEST_UNSET_OPTIONS", desc).options.empty());
    // Set but empty must act like not set. On Windows the two are the same, since the C runtime
    // drops a variable with an empty value.
    const scoped_variable empty("ARGOT_TEST_EMPTY_OPTIONS", "");
    EXPECT_TRUE(po::parse_environment_arguments("ARGOT_TEST_EMPTY_OPTIONS", desc).options.empty());
}

// The command line stored first takes precedence over the variable; lists compose as usual.
TEST(EnvironmentArguments, TheCommandLineStoredFirstWins) {
    const po::options_description desc = tar_options();
    const scoped_variable tar("ARGOT_TEST_TAR_OPTIONS", "-b 20 -f from-variable.tar");
    po::variables_map vm;
    const std::vector<std::string> args = {"-f", "given.tar"};
    // The order of the two store calls decides: the file name is in both sources and the first one
    // stays, while the blocking factor is only in the variable and is taken from there.
    po::store(po::command_line_parser(args).options(desc).run(), vm);
    po::store(po::parse_environment_arguments("ARGOT_TEST_TAR_OPTIONS", desc), vm);
    po::notify(vm);
    EXPECT_EQ(vm["file"].as<std::string>(), "given.tar");
    EXPECT_EQ(vm["blocking-factor"].as<int>(), 20);
    EXPECT_EQ(vm["blocking-factor"].origin().kind, po::option_origin::environment);
}

// Errors say where in the variable they are, and name the option as written there.
TEST(EnvironmentArguments, ErrorsSayTheVariableAndTheWord) {
    const po::options_description desc = tar_options();
    // In the first row --exclud is accepted as a shortened --exclude, so the error is the third
    // word. An open quote leaves no complete list of words, so that message has no argument
    // number. For "-b x" the number is 1, the word of the option, though the bad value is word 2.
    const struct {
        std::string text;
        std::string described;
    } cases[] = {
        {"-v --exclud=x --colour",
         "unknown option '--colour' in environment variable ARGOT_TEST_TAR_OPTIONS at argument 3"},
        {"-v --blocking-factor",
         "option '--blocking-factor' in environment variable ARGOT_TEST_TAR_OPTIONS at argument 2 "
         "needs a value"},
        {"-v 'unclosed", "unterminated quote in environment variable ARGOT_TEST_TAR_OPTIONS"},
        {"stray",
         "too many positional arguments: 'stray' in environment variable "
         "ARGOT_TEST_TAR_OPTIONS at argument 1"},
        {"-b x",
         "invalid value 'x' for option '-b' in environment variable ARGOT_TEST_TAR_OPTIONS at "
         "argument 1"},
        {"--vrebose",
         "unknown option '--vrebose' in environment variable ARGOT_TEST_TAR_OPTIONS at argument "
         "1; did you mean '--verbose'?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const scoped_variable tar("ARGOT_TEST_TAR_OPTIONS", c.text);
        // Stays empty if nothing is thrown, so the comparison after the catch also fails for a
        // text that was wrongly accepted.
        std::string described;
        try {
            // Both parsing and storing are inside the try, so the test does not depend on which of
            // the two finds the error.
            po::variables_map vm;
            po::store(po::parse_environment_arguments("ARGOT_TEST_TAR_OPTIONS", desc), vm);
        } catch (const po::error& e) {
            described = po::describe(e);
            EXPECT_EQ(e.origin().kind, po::option_origin::environment);
            // All the rows must give the same status, whatever the kind of error.
            EXPECT_EQ(po::exit_status(e), 78);
        }
        EXPECT_EQ(described, c.described);
    }
}

TEST(EnvironmentArguments, ASettingOfTheCommandLineParser) {
    const po::options_description desc = tar_options();
    po::positional_options_description positional;
    // At most one positional word is taken as the value of "file"; here that is archive.tar.
    positional.add("file", 1);
    // The words come already split from this vector, and the test sets no TAR_OPTIONS variable.
    // The name given to from_variable appears as the origin of each record, with positions counted
    // from 1 in the vector.
    const std::vector<std::wstring> words = {L"-v", L"archive.tar"};
    const po::wparsed_options parsed = po::wcommand_line_parser(words)
                                           .options(desc)
                                           .positional(positional)
                                           .from_variable("TAR_OPTIONS")
                                           .run();
    ASSERT_EQ(parsed.options.size(), 2u);
    // Values stay wide strings in the wide parser, while the name of the source is a narrow one.
    EXPECT_EQ(parsed.options[1].value, std::vector<std::wstring>{L"archive.tar"});
    for (const po::woption& record : parsed.options) {
        EXPECT_EQ(record.origin.kind, po::option_origin::environment);
        EXPECT_EQ(record.origin.source_name(), "TAR_OPTIONS");
    }
    EXPECT_EQ(parsed.options[1].origin.position, 2u);
}

// The program's own variables beside those of its options: skipped, where any other
// variable with the prefix is refused.
TEST(EnvironmentNameMapper, IgnoredVariablesAreSkipped) {
    po::options_description desc;
    desc.add_options()("level", po::value<int>(), "")("log.file", po::value<std::string>(), "");
    // An option name becomes a variable name with the prefix, capitals and underscores, so
    // MYTAR_LOG_FILE leads back to "log.file". The mapper returns an empty string for a variable
    // to be skipped and throws for an unknown one with the prefix.
    const auto mapper =
        po::environment_name_mapper(desc, "MYTAR_", {"MYTAR_CONFIG", "MYTAR_LEVEL_HINT"});
    EXPECT_EQ(mapper("MYTAR_LEVEL"), "level");
    EXPECT_EQ(mapper("MYTAR_LOG_FILE"), "log.file");
    EXPECT_EQ(mapper("MYTAR_CONFIG"), "");
    // Begins like the variable of "level" but is skipped, because the list holds its whole name.
    EXPECT_EQ(mapper("MYTAR_LEVEL_HINT"), "");
    // Variables without the prefix are passed over too, listed or not.
    EXPECT_EQ(mapper("OTHER_CONFIG"), "");
    EXPECT_THROW(mapper("MYTAR_CONFIGS"), po::unknown_option);
    EXPECT_THROW(mapper("MYTAR_config"), po::unknown_option) << "names are compared exactly";

    // Lives to the end of the test, so both parses below meet it: the first mapper skips it, and
    // the one built without the list throws on it.
    const scoped_variable config("MYTAR_CONFIG", "/etc/mytar.conf");
    const scoped_variable level("MYTAR_LEVEL", "3");
    po::variables_map vm;
    po::store(po::parse_environment(desc, mapper), vm);
    EXPECT_EQ(vm["level"].as<int>(), 3);
    EXPECT_EQ(vm.count("config"), 0u);
    EXPECT_THROW(po::parse_environment(desc, po::environment_name_mapper(desc, "MYTAR_")),
                 po::unknown_option)
        << "without the list, the program's variable is refused as before";
}

}  // namespace
