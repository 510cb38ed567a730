/*
 * Checks po::expand_environment, which rewrites the values of a parsed_options in place: ${NAME}
 * becomes what a lookup returns for NAME, and "$${" becomes a plain "${". Bundles come from
 * one_record or from a real parse, and the lookup is the map of fake_environment, a fixed answer
 * or, when none is passed, the environment of the process. A reference that cannot be expanded
 * raises a po::error naming the variable or the fault and the place of the value, and the bundle
 * keeps the values it had.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace po = quill::argot;

namespace {

// A fake environment; REF holds a variable of its own, which must come out as text.
po::environment_lookup fake_environment() {
    // Static because the returned function uses the map after this call has ended; a plain local
    // would be gone by then.
    static const std::map<std::string, std::string> variables = {
        {"HOME", "/home/ada"}, {"EMPTY", ""}, {"A_1", "x"}, {"REF", "${HOME}"}, {"9", "nine"}};
    return [](const std::string& name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        // An empty optional means undefined, which is not the same as EMPTY, a variable that
        // exists and holds no characters.
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
}

po::parsed_options one_record(const std::string& key, const std::vector<std::string>& tokens) {
    // The bundle has no options description behind it, so these expansions rest on the record's
    // key and tokens alone.
    po::parsed_options parsed(nullptr);
    parsed.options.emplace_back(key, tokens);
    return parsed;
}

TEST(ExpandEnvironment, ReplacesBracedNamesAndLeavesTheRest) {
    // In "$$${A_1}" the first "$" does not start "$${" and is copied; the next three characters
    // are the escape and give "${"; "A_1}" follows as text, so the result is "$${A_1}". In
    // "${A_1}}" the first brace ends the name and the second is text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"${HOME}/data", "/home/ada/data"},
        {"a${A_1}b${A_1}", "axbx"},
        {"${HOME}${A_1}", "/home/adax"},
        {"${EMPTY}", ""},
        {"${9}", "nine"},
        {"${A_1}}", "x}"},
        // A value is text: what it holds is not looked at again.
        {"${REF}", "${HOME}"},
        {"$${HOME}", "${HOME}"},
        {"$${", "${"},
        {"$${A_1}${A_1}", "${A_1}x"},
        // "$${" is the escape where it starts, the text is read once from the left.
        {"$$${A_1}", "$${A_1}"},
        {"$HOME", "$HOME"},
        {"cost $5, $", "cost $5, $"},
        {"$$", "$$"},
        {"{HOME}", "{HOME}"},
        {"$ {HOME}", "$ {HOME}"},
    };
    for (const auto& [token, expected] : cases) {
        SCOPED_TRACE(token);
        po::parsed_options parsed = one_record("key", {token});
        po::expand_environment(parsed, fake_environment());
        EXPECT_EQ(parsed.options[0].value, std::vector<std::string>{expected});
    }
}

TEST(ExpandEnvironment, RefusesWhatItCannotExpand) {
    // A name runs to the first "}", so "${${HOME}}" asks for "${HOME" and is refused as a name.
    // Case matters: "home" is well formed but undefined. The shell's ":-" form for defaults is not
    // supported, and a missing "}" is reported as such whatever stands before it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"${NOPE}", "undefined variable 'NOPE' in the value of 'key'"},
        {"${home}", "undefined variable 'home' in the value of 'key'"},
        {"$${HOME}${NOPE}", "undefined variable 'NOPE' in the value of 'key'"},
        {"${HOME", "unterminated variable in the value of 'key'"},
        {"a${", "unterminated variable in the value of 'key'"},
        {"${HOME}${", "unterminated variable in the value of 'key'"},
        {"${}", "invalid variable name '' in the value of 'key'"},
        {"${A-B}", "invalid variable name 'A-B' in the value of 'key'"},
        {"${ HOME}", "invalid variable name ' HOME' in the value of 'key'"},
        {"${HOME:-/tmp}", "invalid variable name 'HOME:-/tmp' in the value of 'key'"},
        {"${${HOME}}", "invalid variable name '${HOME' in the value of 'key'"},
    };
    for (const auto& [token, text] : cases) {
        SCOPED_TRACE(token);
        po::parsed_options parsed = one_record("key", {token});
        EXPECT_THROW_WHAT(po::expand_environment(parsed, fake_environment()), po::error, text);
    }
}

TEST(ExpandEnvironment, ExpandsEveryTokenOfEveryRecordButNotTheOriginals) {
    po::options_description desc;
    desc.add_options()("path", po::value<std::vector<std::string>>()->multitoken(), "");
    po::positional_options_description positional;
    positional.add("input", 1);
    desc.add_options()("input", po::value<std::string>(), "");
    // Yields three records: an option that is not declared and passes because of
    // allow_unregistered, a bare word for "input", and "--path" with two tokens.
    const std::vector<std::string> args = {"--other=${A_1}", "${HOME}/in", "--path", "${HOME}/a",
                                           "${A_1}"};
    po::parsed_options parsed = po::command_line_parser(args)
                                    .options(desc)
                                    .positional(positional)
                                    .allow_unregistered()
                                    .run();
    po::expand_environment(parsed, fake_environment());

    std::vector<std::vector<std::string>> values;
    std::vector<std::vector<std::string>> originals;
    for (const po::option& record : parsed.options) {
        values.push_back(record.value);
        originals.push_back(record.original_tokens);
    }
    EXPECT_EQ(values, (std::vector<std::vector<std::string>>{
                          {"x"}, {"/home/ada/in"}, {"/home/ada/a", "x"}}));
    // The original tokens keep the references as typed, so they still show what the user wrote.
    // The record of "--path" has none.
    EXPECT_EQ(originals,
              (std::vector<std::vector<std::string>>{{"--other=${A_1}"}, {"${HOME}/in"}, {}}));
}

TEST(ExpandEnvironment, AnErrorNamesTheRecordAndLeavesTheBundleAsItWas) {
    const po::options_description desc = argot_test::described({"cache", "log.file"});
    // The reference to LOGS stands on the fourth line, counting the blank one and the section
    // header, hence position 4 below. The section makes the key "log.file".
    std::istringstream file("cache = ${HOME}/cache\n\n[log]\nfile = ${LOGS}/app.log\n");
    po::parsed_options parsed = po::parse_config_file(file, desc, false, "app.ini");
    try {
        po::expand_environment(parsed, fake_environment());
        ADD_FAILURE() << "no error";
    } catch (const po::error& e) {
        EXPECT_STREQ(e.what(), "undefined variable 'LOGS' in the value of 'log.file'");
        EXPECT_EQ(e.origin().kind, po::option_origin::config_file);
        EXPECT_EQ(e.origin().position, 4u);
        EXPECT_EQ(e.origin().source_name(), "app.ini");
        // what() leaves out the location; describe adds the source and the line from the error's
        // origin.
        EXPECT_EQ(po::describe(e),
                  "undefined variable 'LOGS' in the value of 'log.file' in 'app.ini' at line 4");
    }
    // The first record could have been expanded, since HOME is defined, but it is unchanged too:
    // one failing record leaves the whole bundle alone.
    EXPECT_EQ(argot_test::single_value_records(parsed),
              (argot_test::records{{"cache", "${HOME}/cache"}, {"log.file", "${LOGS}/app.log"}}));
}

TEST(ExpandEnvironment, AnUnnamedPositionalArgumentIsNamedByWhatItIs) {
    po::parsed_options parsed = po::command_line_parser(std::vector<std::string>{"${NOPE}"})
                                    .options(po::options_description())
                                    .allow_unregistered()
                                    .run();
    ASSERT_EQ(parsed.options.size(), 1u);
    // With no key to quote, the message has to say "a positional argument" where it would
    // otherwise name the option.
    ASSERT_TRUE(parsed.options[0].string_key.empty());
    try {
        po::expand_environment(parsed, fake_environment());
        ADD_FAILURE() << "no error";
    } catch (const po::error& e) {
        EXPECT_STREQ(e.what(), "undefined variable 'NOPE' in a positional argument");
        EXPECT_EQ(po::describe(e),
                  "undefined variable 'NOPE' in a positional argument on the command line at "
                  "argument 1");
    }
}

TEST(ExpandEnvironment, ReadsTheProcessEnvironmentWithoutALookup) {
    // The process id makes it unlikely that the name is already set, or used by another run of the
    // tests.
    const std::string name = "ARGOT_EXPAND_TEST_" + std::to_string(::getpid());
    ASSERT_TRUE(argot_test::set_variable(name, "from the environment"));
    po::parsed_options parsed = one_record("key", {"${" + name + "}!"});
    po::expand_environment(parsed);
    EXPECT_EQ(parsed.options[0].value, std::vector<std::string>{"from the environment!"});

    argot_test::unset_variable(name);
    // Built afresh because the earlier expansion replaced the reference in the bundle; expanding
    // that one again would find nothing to look up.
    parsed = one_record("key", {"${" + name + "}"});
    EXPECT_THROW_WHAT(po::expand_environment(parsed), po::error,
                      "undefined variable '" + name + "' in the value of 'key'");
}

#if !defined(_WIN32)
// Windows removes a variable set to nothing.
TEST(ExpandEnvironment, AnEmptyVariableOfTheProcessIsDefined) {
    const std::string name = "ARGOT_EXPAND_EMPTY_" + std::to_string(::getpid());
    ASSERT_TRUE(argot_test::set_variable(name, ""));
    // The brackets make the empty replacement visible: "[]" shows that the reference went and the
    // text around it stayed.
    po::parsed_options parsed = one_record("key", {"[${" + name + "}]"});
    po::expand_environment(parsed);
    argot_test::unset_variable(name);
    EXPECT_EQ(parsed.options[0].value, std::vector<std::string>{"[]"});
}
#endif

TEST(ExpandEnvironment, AWideBundleIsBuiltFromTheExpandedOne) {
    po::parsed_options parsed = one_record("city", {"${CITY}"});
    // This lookup ignores the name it is asked for and returns a plain string, which converts to a
    // defined optional.
    po::expand_environment(parsed, [](const std::string&) { return std::string("東京"); });
    // Made after the expansion, so the wide values are converted from the replaced text and not
    // from "${CITY}".
    const po::wparsed_options wide(parsed);
    EXPECT_EQ(wide.options[0].value, std::vector<std::wstring>{L"東京"});
}

}  // namespace
