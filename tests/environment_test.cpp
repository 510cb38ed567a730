/*
 * Checks the way from environment entries to stored options. The iterator tests walk arrays of
 * their own. Most parser tests install a chosen set of entries through replaced_environment, turn
 * them into records by a prefix or a mapper function, and in some cases hand these to store, which
 * refuses undeclared names. The last two tests set variables in the real environment, under names
 * that contain the process id, and remove them again.
 */
#include <quill/argot/environment_iterator.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

namespace po = quill::argot;

namespace {

using entry = std::pair<std::string, std::string>;
using argot_test::described;
using argot_test::environment_array;
using argot_test::records;
using argot_test::replaced_environment;
using argot_test::single_value_records;

// Holds the awkward shapes on purpose: a prefix in the wrong case, nothing after the prefix, an
// empty value, a second equals sign, no equals sign and an empty name. Tests compare results in
// this order, so a new entry changes several expected lists.
const std::vector<std::string> sample_environment = {
    "APP_NAME=x",  "APP_Log_Dir=/tmp", "app_name=y", "APP_=z",  "APP_X=",
    "APP_OPT=a=b", "APP_NOEQUALS",     "OTHER=1",    "=hidden", "APP_9_LIVES=9",
};

TEST(EnvironmentIterator, SplitsEachEntryAtItsFirstEquals) {
    environment_array env(sample_environment);
    std::vector<entry> got;
    std::copy(quill::environment_iterator(env.data()), quill::environment_iterator(),
              std::back_inserter(got));
    // Nine of the ten entries: the one without an equals sign is passed over. "APP_OPT=a=b" keeps
    // its second equals sign in the value, and "=hidden" gives an empty name.
    const std::vector<entry> expected = {
        {"APP_NAME", "x"}, {"APP_Log_Dir", "/tmp"}, {"app_name", "y"},
        {"APP_", "z"},     {"APP_X", ""},           {"APP_OPT", "a=b"},
        {"OTHER", "1"},    {"", "hidden"},          {"APP_9_LIVES", "9"},
    };
    EXPECT_EQ(got, expected);
}

TEST(EnvironmentIterator, EveryStandardUseOfARangeSeesEveryEntry) {
    environment_array env({"A=1", "SKIPPED", "B=", "C=x=y"});
    const std::vector<entry> expected = {{"A", "1"}, {"B", ""}, {"C", "x=y"}};
    // An input iterator can be walked only once, so the helper gets a function that makes a new
    // first iterator for each use.
    const std::function<quill::environment_iterator()> first = [&env] {
        return quill::environment_iterator(env.data());
    };
    argot_test::expect_every_element_seen(first, expected, [](const entry& e) { return e; });
}

TEST(EnvironmentIterator, BehavesAsAnInputIteratorUpToTheEnd) {
    static_assert(
        std::is_same_v<std::iterator_traits<quill::environment_iterator>::reference, const entry&>);
    environment_array empty({});
    EXPECT_TRUE(quill::environment_iterator(empty.data()) == quill::environment_iterator());

    // With no well-formed entry the range must be empty from the start, so malformed entries have
    // to be skipped on construction and not only on increment.
    environment_array only_malformed({"NOEQUALS", "ALSO_NONE"});
    EXPECT_EQ(std::distance(quill::environment_iterator(only_malformed.data()),
                            quill::environment_iterator()),
              0);

    environment_array two({"A=1", "SKIPPED", "B=2"});
    quill::environment_iterator it(two.data());
    // Iterators compare equal only at the end; before it, one does not even equal itself. Use the
    // comparison only against the end iterator.
    EXPECT_FALSE(it == it);
    EXPECT_EQ(it->first, "A");
    // The old iterator must keep its own entry: it still reads "1" after the other has moved past
    // SKIPPED to B.
    const quill::environment_iterator old = it++;
    EXPECT_EQ(old->second, "1");
    EXPECT_EQ((*it).first, "B");
    ++it;
    EXPECT_TRUE(it == quill::environment_iterator());
}

TEST(ParseEnvironment, PrefixSelectsAndLowerCasesInArrayOrder) {
    const replaced_environment env(sample_environment);
    const po::options_description desc = described({"name", "log_dir", "x", "opt", "9_lives"});
    // The prefix is matched with its case and only the rest is lower-cased, so APP_Log_Dir gives
    // log_dir while app_name is left out. Also left out are "APP_=z", which has no name after the
    // prefix, and the entry without an equals sign.
    const records expected = {
        {"name", "x"}, {"log_dir", "/tmp"}, {"x", ""}, {"opt", "a=b"}, {"9_lives", "9"},
    };
    const po::parsed_options parsed = po::parse_environment(desc, "APP_");
    // The result holds the address of the description, which therefore has to outlive it.
    EXPECT_EQ(parsed.description, &desc);
    EXPECT_EQ(single_value_records(parsed), expected);
    EXPECT_EQ(single_value_records(po::parse_environment(desc, std::string("APP_"))), expected);

    // The description is not consulted: undeclared names are left for store to refuse.
    EXPECT_EQ(single_value_records(po::parse_environment(described({}), "OTH")),
              (records{{"er", "1"}}));
    EXPECT_TRUE(single_value_records(po::parse_environment(desc, "NOWHERE_")).empty());
}

TEST(ParseEnvironment, EmptyPrefixSelectsEveryVariable) {
    const replaced_environment env(sample_environment);
    const po::options_description desc = described({});
    // APP_NAME and app_name both become app_name, and both records are kept in array order.
    // "APP_=z" now has a name, but "=hidden" still has none and is left out.
    const records expected = {
        {"app_name", "x"}, {"app_log_dir", "/tmp"}, {"app_name", "y"}, {"app_", "z"},
        {"app_x", ""},     {"app_opt", "a=b"},      {"other", "1"},    {"app_9_lives", "9"},
    };
    EXPECT_EQ(single_value_records(po::parse_environment(desc, "")), expected);
}

TEST(ParseEnvironment, ClientMapperDecidesNamesAndSkips) {
    const replaced_environment env(sample_environment);
    const po::options_description desc = described({"other"});
    std::vector<std::string> seen;
    // An empty result tells the parser to skip the variable, which is how all but OTHER are
    // dropped.
    const std::function<std::string(std::string)> mapper = [&seen](std::string name) {
        seen.push_back(name);
        return name == "OTHER" ? std::string("other") : std::string();
    };
    EXPECT_EQ(single_value_records(po::parse_environment(desc, mapper)), (records{{"other", "1"}}));
    // The mapper is asked about each entry that has an equals sign, with the name unchanged in
    // case and even when it is empty. A client mapper must be ready for both.
    EXPECT_EQ(seen, (std::vector<std::string>{"APP_NAME", "APP_Log_Dir", "app_name", "APP_",
                                              "APP_X", "APP_OPT", "OTHER", "", "APP_9_LIVES"}));
}

TEST(ParseEnvironment, StoreRefusesUndeclaredNames) {
    const replaced_environment env({"APP_LEVEL=4", "APP_COLOUR=red"});
    int level = 0;
    po::options_description desc;
    desc.add_options()("level", new po::typed_value<int>(&level));

    po::variables_map vm;
    // The parser passes on APP_COLOUR as "colour", and the undeclared name is then refused with an
    // error.
    EXPECT_THROW_WHAT(po::store(po::parse_environment(desc, "APP_"), vm), po::unknown_option,
                      "unknown option colour");

    // The name by reference: g++ 12 as C++20 and later takes the string moved into a by-value
    // parameter for uninitialized where the comparison is inlined (-Wmaybe-uninitialized).
    const std::function<std::string(std::string)> only_level = [](const std::string& name) {
        return name == "APP_LEVEL" ? std::string("level") : std::string();
    };
    // A fresh map, so that nothing left by the failed store can affect the second one.
    po::variables_map chosen;
    po::store(po::parse_environment(desc, only_level), chosen);
    po::notify(chosen);
    EXPECT_EQ(level, 4);
}

// A plain switch (declared without a value) is on whatever value its variable has, so a
// variable that says "off" would turn it on: store() refuses exactly those words.
TEST(ParseEnvironment, PlainSwitchRefusesWordsThatSayOff) {
    // Three declarations that treat a word like "off" differently: gzip has no value at all,
    // verbose reads the word as a bool, and raw keeps it as text. Only the first refuses it.
    po::options_description desc;
    desc.add_options()("gzip,z", "compress")("verbose", po::bool_switch())("raw",
                                                                           new po::untyped_value());
    for (const std::string word : {"no", "No", "off", "OFF", "false", "False", "0"}) {
        SCOPED_TRACE(word);
        const replaced_environment env({"APP_GZIP=" + word});
        po::variables_map vm;
        // Written out instead of using EXPECT_THROW because the message and the origin of the
        // exception are examined too. The token there is the full variable name, not the option
        // name.
        try {
            po::store(po::parse_environment(desc, "APP_"), vm);
            ADD_FAILURE() << "the switch was stored";
        } catch (const po::invalid_option_value& e) {
            EXPECT_EQ(std::string(e.what()),
                      "in option 'gzip': invalid option value '" + word + "'");
            EXPECT_EQ(e.origin().kind, po::option_origin::environment);
            EXPECT_EQ(e.origin().token, "APP_GZIP");
        }
    }
    // Near misses such as "off!" and "0.0" show that whole words are compared, not their
    // beginnings. The empty value turns the switch on as well.
    for (const std::string word : {"", "yes", "1", "nah", "off!", "0.0"}) {
        SCOPED_TRACE(word);
        const replaced_environment env({"APP_GZIP=" + word, "APP_VERBOSE=no", "APP_RAW=off"});
        po::variables_map vm;
        ASSERT_NO_THROW(po::store(po::parse_environment(desc, "APP_"), vm));
        EXPECT_EQ(vm.count("gzip"), 1u) << "any other value turns the switch on";
        EXPECT_FALSE(vm["verbose"].as<bool>()) << "a bool switch reads the word itself";
        EXPECT_EQ(vm["raw"].as<std::string>(), "off") << "an untyped value keeps its token";
    }
}

// Runs against the real process environment, with variables whose prefix no other program
// uses.
class ProcessEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id makes it unlikely that an inherited variable has the same prefix and adds
        // a record of its own.
        prefix = "ARGOT_ENV_TEST_" + std::to_string(::getpid()) + "_";
        for (const auto& [name, value] : variables) {
            // A failure here skips the test body, but TearDown still runs and removes what was
            // already set.
            ASSERT_TRUE(argot_test::set_variable(prefix + name, value));
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : variables) {
            // The test removes LEVEL itself, so this is also called for a name that is already
            // gone.
            argot_test::unset_variable(prefix + name);
        }
    }

    // One name has mixed case and one value contains an equals sign, so the lower-casing and the
    // split are checked on real variables too.
    const std::vector<std::pair<const char*, const char*>> variables = {
        {"LEVEL", "3"}, {"Search_Path", "/a=b:/c"}, {"EMPTY", ""}};
    std::string prefix;
};

TEST_F(ProcessEnvironment, ReadsTheCurrentEnvironment) {
    const po::options_description desc = described({"level", "search_path", "empty"});
    records got = single_value_records(po::parse_environment(desc, prefix));
    // The system promises no order for its variables, so the records are sorted before they are
    // compared.
    std::sort(got.begin(), got.end());
    // The C runtime of Windows removes a variable set to an empty value.
    const records empty = argot_test::windows ? records{} : records{{"empty", ""}};
    records expected = empty;
    // Appended in sorted order, since "empty" comes before "level" and "search_path"; another
    // variable has to go in its sorted place.
    expected.insert(expected.end(), {{"level", "3"}, {"search_path", "/a=b:/c"}});
    EXPECT_EQ(got, expected);

    // Each call sees the environment of its own moment.
    argot_test::unset_variable(prefix + "LEVEL");
    // LEVEL must now be missing, which would fail if the first call had cached the environment.
    // The prefix is passed as a C string this time.
    got = single_value_records(po::parse_environment(desc, prefix.c_str()));
    std::sort(got.begin(), got.end());
    expected = empty;
    expected.push_back({"search_path", "/a=b:/c"});
    EXPECT_EQ(got, expected);
}

// Values arrive as UTF-8: on Windows converted from the wide environment, whose narrow copy
// would hold them in the ANSI code page; elsewhere as the octets they are.
TEST(ProcessEnvironmentText, NonAsciiValuesArriveAsUtf8) {
    const std::string name = "ARGOT_ENV_TEXT_" + std::to_string(::getpid());
    // Spelled as bytes, so the test does not depend on the encoding of the source. It mixes
    // sequences of two, three and four bytes with ASCII spaces.
    const std::string value = "\xE6\x9D\xB1\xE4\xBA\xAC \xC3\xA9 \xF0\x9F\x98\x80";
    ASSERT_TRUE(argot_test::set_variable(name, value));
    // Skips each variable of the real environment except the one set here, so nothing else can add
    // a record.
    const std::function<std::string(std::string)> only_ours = [&name](const std::string& v) {
        return v == name ? std::string("value") : std::string();
    };
    const records got =
        single_value_records(po::parse_environment(described({"value"}), only_ours));
    // Removed before the comparison; the records already hold the value.
    argot_test::unset_variable(name);
    EXPECT_EQ(got, (records{{"value", value}}));
}

}  // namespace
