/*
 * Runs the command line engine po::detail::cmdline over argument lists and compares the records or
 * errors it gives with expected ones. Most cases go through parse(), which builds an engine, sets
 * style and description, lets an optional function configure it, runs it and flattens the records
 * to short texts; check_table() does this for each row of a table. Cases about a second run, a
 * copy or single record fields drive an engine themselves. The in-place cases send one hook
 * through both style parser forms and compare records, errors and leftovers. Running an engine
 * uses up its arguments, so each table row needs a fresh one, and the description has to be set
 * before run().
 */
#include <quill/argot/detail/cmdline.hpp>

#include <quill/argot/cmdline.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace po = quill::argot;
namespace style = quill::argot::command_line_style;

namespace {

// A value semantic with chosen token counts, to reach the token rules that the shipped
// semantics (0/0, 1/1, 1/32000) do not.
class counted_tokens : public po::value_semantic {
public:
    // The pair is stored unchecked, so the caller keeps min no greater than max. The cases use
    // 2/3, where one token is too few, and 0/1, where a value is optional.
    counted_tokens(unsigned min, unsigned max) : m_min(min), m_max(max) {}
    std::string name() const override { return "arg"; }
    unsigned min_tokens() const override { return m_min; }
    unsigned max_tokens() const override { return m_max; }
    // No case here stores records in a map or notifies, so this member and the three after it are
    // inert: parse leaves the value untouched and apply_default reports that there is no default.
    bool is_composing() const override { return false; }
    void parse(std::any&, const std::vector<std::string>&, bool) const override {}
    bool apply_default(std::any&) const override { return false; }
    void notify(const std::any&) const override {}

private:
    unsigned m_min;
    unsigned m_max;
};

// The options most cases use: switches verbose,v and all,a; output,o and level taking one
// value each.
po::options_description standard_options() {
    // The four long names begin with different letters, so "--verb" and "--lev" each abbreviate
    // exactly one of them. A further option beginning with v, a, o or l could turn the
    // abbreviation cases into ambiguity errors. level has no letter of its own, so it can be
    // reached by its long name only.
    po::options_description desc;
    // An option declared with just a text is a switch and refuses a value; one declared with a
    // semantic takes tokens. The semantics are handed over as raw pointers and nothing here
    // deletes them.
    desc.add_options()("verbose,v", "say more")("all,a", "everything")(
        "output,o", new po::untyped_value(), "output file")("level", new po::untyped_value());
    return desc;
}

// One record as a compact text: key, "#position" for a positional record, "?" when
// unregistered, and the values as "[a|b]" ("[]" is one empty value, nothing is no value).
std::string describe(const po::option& record) {
    // The flattened form lets a whole run be written as a list of strings. A record with key
    // "output" and the value "file" gives "output[file]"; the first positional token "x", without
    // a name for its position, has an empty key and gives "#0[x]".
    std::string text = record.string_key;
    // Positions count from zero, so the mark for a record that is not positional has to be -1; a
    // test for zero would drop the first positional token's number.
    if (record.position_key != -1) {
        text += "#" + std::to_string(record.position_key);
    }
    if (record.unregistered) {
        text += "?";
    }
    if (!record.value.empty()) {
        text += "[";
        for (std::size_t i = 0; i < record.value.size(); ++i) {
            // The separator goes before each value but the first, so a, b, c gives "[a|b|c]".
            // Nothing is escaped: a value holding "|" would look like two values, so inputs should
            // keep clear of that character.
            text += (i == 0 ? "" : "|") + record.value[i];
        }
        text += "]";
    }
    return text;
}

// The texts keep the order of the records, so comparing two lists also checks the order in which
// the engine gave them.
std::vector<std::string> describe(const std::vector<po::option>& records) {
    std::vector<std::string> texts;
    for (const po::option& record : records) {
        texts.push_back(describe(record));
    }
    return texts;
}

using configure_fn = std::function<void(po::detail::cmdline&)>;

// One complete run on a fresh engine. Style 0 stands for the default style, and configure comes
// last, so it can add hooks or override what was set before it. Errors from style(), the hooks or
// run() go through to the caller, which is why cases can wrap the whole call in an expectation of
// an exception.
std::vector<std::string> parse(const po::options_description& desc,
                               const std::vector<std::string>& args, int style_flags = 0,
                               const configure_fn& configure = {}) {
    po::detail::cmdline cmd(args);
    cmd.style(style_flags);
    cmd.set_options_description(desc);
    // A default std::function holds no target and tests false; calling it would throw
    // std::bad_function_call.
    if (configure) {
        configure(cmd);
    }
    return describe(cmd.run());
}

// One row of a table: style 0 means the default style, and expected holds texts as describe()
// writes them. The label only serves to name the row when it fails.
struct parse_case {
    const char* label;
    int style;
    std::vector<std::string> args;
    std::vector<std::string> expected;
};

void check_table(const po::options_description& desc, const std::vector<parse_case>& table,
                 const configure_fn& configure = {}) {
    for (const parse_case& c : table) {
        // The trace lasts until the end of the loop body, so a failure names its own row and no
        // other. EXPECT_EQ does not leave the function, so the remaining rows still run.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(parse(desc, c.args, c.style, configure), c.expected);
    }
}

// Flags replace the style as a whole, so an addition has to be joined to default_style. Passing
// allow_slash_for_short alone would lose the other default forms, not extend them.
constexpr int with_slash = style::default_style | style::allow_slash_for_short;
constexpr int with_disguise = style::default_style | style::allow_long_disguise;
constexpr int without_sticky = style::default_style & ~style::allow_sticky;
constexpr int without_guessing = style::default_style & ~style::allow_guessing;
// Short options need a leading character and a way to take a value, or style() refuses the flags;
// these four give both. Sticky groups and guessing are left out, which the style tests rely on to
// tell this style from the default.
constexpr int short_only = style::allow_short | style::allow_dash_for_short |
                           style::short_allow_adjacent | style::short_allow_next;
// allow_long alone is refused, since long options then have no way to take a value, so the two
// value forms have to come along.
constexpr int long_only = style::allow_long | style::long_allow_adjacent | style::long_allow_next;

// ---- The scanning loop end to end ----------------------------------------------------------

TEST(CmdlineRun, WorkedExampleThroughArgcArgv) {
    // Traced through: "-vo" splits into -v and -o, and -o takes "result.txt"; "--lev=3"
    // abbreviates level; "first.c" is position 0; "--" ends the options and leaves no record, so
    // "-x" becomes position 1 and not an unknown option.
    const po::options_description desc = standard_options();
    po::positional_options_description positional;
    // A count of -1 gives the name to every position not claimed by a counted name, here both 0
    // and 1.
    positional.add("input", -1);
    const char* argv[] = {"prog", "-vo", "result.txt", "--lev=3", "first.c", "--", "-x", nullptr};

    // The count of 7 covers the program name and the six arguments, but not the closing null
    // pointer.
    po::detail::cmdline cmd(7, argv);
    cmd.style(style::default_style);
    cmd.set_options_description(desc);
    cmd.set_positional_options(positional);
    const std::vector<po::option> result = cmd.run();

    // This has to be an ASSERT: the loop below indexes the five expected rows by the size of the
    // result, so a longer result would read past them.
    ASSERT_EQ(result.size(), 5u);
    const struct {
        const char* key;
        int position;
        std::vector<std::string> value;
    } expected[] = {
        {"verbose", -1, {}},       {"output", -1, {"result.txt"}}, {"level", -1, {"3"}},
        {"input", 0, {"first.c"}}, {"input", 1, {"-x"}},
    };
    for (std::size_t i = 0; i < result.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result[i].string_key, expected[i].key);
        EXPECT_EQ(result[i].position_key, expected[i].position);
        EXPECT_EQ(result[i].value, expected[i].value);
        EXPECT_FALSE(result[i].unregistered);
    }
}

// The same arguments as in the worked example, with two other outcomes. With no positional
// description set, positional tokens are accepted in any number and their keys stay empty. With
// one that names too few positions, the run fails as a whole.
TEST(CmdlineRun, WorkedExampleWithoutOrWithTooSmallPositionalDescription) {
    const po::options_description desc = standard_options();
    const std::vector<std::string> args = {"-vo", "result.txt", "--lev=3", "first.c", "--", "-x"};
    EXPECT_EQ(parse(desc, args), (std::vector<std::string>{"verbose", "output[result.txt]",
                                                           "level[3]", "#0[first.c]", "#1[-x]"}));

    po::positional_options_description first_only;
    // One position is allowed and "first.c" takes it; "-x", positional because it follows "--", is
    // then one too many.
    first_only.add("input", 1);
    po::detail::cmdline cmd(args);
    cmd.set_options_description(desc);
    cmd.set_positional_options(first_only);
    EXPECT_THROW_WHAT(cmd.run(), po::too_many_positional_options_error,
                      "too many positional options");
}

TEST(CmdlineRun, ScanningRules) {
    // Some rows need a closer look. allow_guessing alone is not zero, so it does not select the
    // default, and it turns on neither long nor short options; "--" still ends the options there
    // and gives no record, hence "#3[x]". A following argument is taken as a value without a look
    // at its form, so "--output --" stores "--" and "--level --verbose" stores "--verbose".
    const po::options_description desc = standard_options();
    check_table(
        desc, {
                  {"empty list", 0, {}, {}},
                  {"long forms off", short_only, {"--verbose", "-v"}, {"#0[--verbose]", "verbose"}},
                  {"short forms off", long_only, {"-v", "--verbose"}, {"#0[-v]", "verbose"}},
                  {"neither long nor short",
                   style::allow_guessing,
                   {"--verbose", "-v", "/v", "--", "x"},
                   {"#0[--verbose]", "#1[-v]", "#2[/v]", "#3[x]"}},
                  {"value taken by the last record only",
                   0,
                   {"-vo", "file", "x"},
                   {"verbose", "output[file]", "#0[x]"}},
                  {"a taken value is not scanned again",
                   0,
                   {"--output", "--", "x"},
                   {"output[--]", "#0[x]"}},
                  {"a following option is swallowed as a value",
                   0,
                   {"--level", "--verbose"},
                   {"level[--verbose]"}},
                  {"records keep argument order",
                   0,
                   {"a", "-a", "b", "--level=1", "c"},
                   {"#0[a]", "all", "#1[b]", "level[1]", "#2[c]"}},
              });
}

TEST(CmdlineRun, TokenCountsOfTheValueSemantic) {
    po::options_description desc;
    // pair takes two or three tokens, maybe none or one. For "--pair=a b c d" the adjacent a
    // counts as the first, b and c fill up to three, and d is left as positional. Tokens are taken
    // up to the maximum and not just the minimum, so maybe takes x although it could do without.
    desc.add_options()("pair", new counted_tokens(2, 3))("maybe", new counted_tokens(0, 1))(
        "files", (new po::typed_value<std::vector<std::string>>(nullptr))->multitoken());
    check_table(
        desc,
        {
            {"adjacent value counts towards max",
             0,
             {"--pair=a", "b", "c", "d"},
             {"pair[a|b|c]", "#0[d]"}},
            {"minimum met from following tokens", 0, {"--pair", "a", "b"}, {"pair[a|b]"}},
            {"optional value absent", 0, {"--maybe"}, {"maybe"}},
            {"optional value present", 0, {"--maybe", "x", "y"}, {"maybe[x]", "#0[y]"}},
            {"multitoken takes all that follow", 0, {"--files", "a", "-v", "b"}, {"files[a|-v|b]"}},
        });
    // A try block, because the kind of the error is checked as well as its type and text. pair
    // needs two tokens and gets only "a".
    try {
        parse(desc, {"--pair", "a"});
        // Reached only if nothing was thrown; without it the test would pass when the error fails
        // to appear.
        ADD_FAILURE() << "expected missing_parameter";
    } catch (const po::invalid_command_line_syntax& e) {
        EXPECT_EQ(e.kind(), po::invalid_command_line_syntax::missing_parameter);
        EXPECT_EQ(std::string(e.what()), "required parameter is missing in 'pair'");
    }
}

TEST(CmdlineRun, SecondRunReturnsNothing) {
    const po::options_description desc = standard_options();
    po::detail::cmdline cmd(std::vector<std::string>{"-v", "x"});
    cmd.set_options_description(desc);
    EXPECT_EQ(describe(cmd.run()), (std::vector<std::string>{"verbose", "#0[x]"}));
    // The first run used up both arguments, and a later run goes on from where the earlier one
    // stopped, not from the start.
    EXPECT_TRUE(cmd.run().empty());
}

TEST(CmdlineRun, ArgumentsNotConsumedSurviveAnError) {
    const po::options_description desc = standard_options();
    // The failing run uses up "a" and "--colour": the unknown name is reported after its token was
    // taken. "b" and "c" stay for the next run.
    po::detail::cmdline unknown(std::vector<std::string>{"a", "--colour", "b", "c"});
    unknown.set_options_description(desc);
    EXPECT_THROW_WHAT(unknown.run(), po::unknown_option, "unknown option colour");
    // The extra style parser sees exactly what was left, in order.
    std::vector<std::vector<std::string>> seen;
    // This hook claims nothing and returns no records, so each token goes on to the built-in
    // recognizers. It is asked once for each token, first with b and c left and then with c alone.
    unknown.extra_style_parser([&](std::vector<std::string>& rest) {
        seen.push_back(rest);
        return std::vector<po::option>{};
    });
    // Positions start again at zero. The record of "a" was lost with the run that threw.
    EXPECT_EQ(describe(unknown.run()), (std::vector<std::string>{"#0[b]", "#1[c]"}));
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"b", "c"}, {"c"}}));

    // A token refused before it was consumed stays at the front.
    po::detail::cmdline empty_value(std::vector<std::string>{"--output=", "x"});
    empty_value.set_options_description(desc);
    EXPECT_THROW(empty_value.run(), po::invalid_command_line_syntax);
    EXPECT_THROW(empty_value.run(), po::invalid_command_line_syntax);
}

TEST(CmdlineRunDeathTest, RunWithoutDescriptionStops) {
    // No description is set on purpose. That is a broken precondition and ends the process instead
    // of throwing, so EXPECT_DEATH runs the call in a child process and matches the message
    // against what it writes to stderr.
    po::detail::cmdline cmd(std::vector<std::string>{"-v"});
    EXPECT_DEATH(cmd.run(), "precondition failed: m_desc");
}

// ---- Construction and style ----------------------------------------------------------------

TEST(CmdlineSetup, ArgcArgvSkipsTheProgramName) {
    // An empty description declares no options, so each plain word comes back as a positional
    // record and shows exactly which arguments were read.
    const po::options_description desc;
    const char* argv[] = {"prog", "one", "two", nullptr};
    // argc decides where the list ends, not the null pointer: with 2 only "one" is read. A count
    // of 1 or 0, a negative count and a null argv each give an empty list; a negative count must
    // not turn into a huge unsigned size.
    const struct {
        int argc;
        const char* const* argv;
        std::vector<std::string> expected;
    } table[] = {
        {3, argv, {"#0[one]", "#1[two]"}},
        {2, argv, {"#0[one]"}},
        {1, argv, {}},
        {0, argv, {}},
        {-5, argv, {}},
        {3, nullptr, {}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.argc);
        po::detail::cmdline cmd(c.argc, c.argv);
        cmd.set_options_description(desc);
        EXPECT_EQ(describe(cmd.run()), c.expected);
    }
}

TEST(CmdlineSetup, AcceptsTheArgvOfMain) {
    // char** converts to const char* const* without a cast, but not to const char**. The assertion
    // keeps the constructor's parameter in a form that takes the argv of main as it is.
    static_assert(std::is_constructible_v<po::detail::cmdline, int, char**>);
    // Writable arrays, because a char* may not point at a string literal.
    char program[] = "prog";
    char flag[] = "--verbose";
    char* argv[] = {program, flag, nullptr};
    const po::options_description desc = standard_options();
    po::detail::cmdline cmd(2, argv);
    cmd.set_options_description(desc);
    EXPECT_EQ(describe(cmd.run()), (std::vector<std::string>{"verbose"}));
}

TEST(CmdlineSetup, CopiesAndMovesKeepEverySetting) {
    const po::options_description desc = standard_options();
    po::positional_options_description positional;
    positional.add("output", 1);
    // Each argument depends on one setting: "/v" on the slash style, "@3" on the additional
    // parser, "first" on the positional names, "--colour" on allow_unregistered and "=all" on the
    // in-place hook. A setting lost in a copy or move changes a record or raises an error.
    po::detail::cmdline cmd(std::vector<std::string>{"/v", "@3", "first", "--colour", "=all"});
    cmd.style(with_slash);
    cmd.allow_unregistered();
    cmd.set_options_description(desc);
    cmd.set_positional_options(positional);
    // A pair with an empty name is how this parser declines a token, which then goes on to the
    // next recognizer.
    cmd.set_additional_parser([](const std::string& token) {
        return token == "@3" ? std::make_pair(std::string("level"), std::string("3"))
                             : std::make_pair(std::string(), std::string());
    });
    // The hook is called only while an argument remains, so rest[0] can be read without asking for
    // the size. The comparison has to come before consume(), after which rest[0] would mean the
    // next argument.
    cmd.extra_style_parser_in_place([](po::detail::remaining_arguments& rest) {
        std::vector<po::option> records;
        if (rest[0] == "=all") {
            records.emplace_back("all", std::vector<std::string>{});
            rest.consume();
        }
        return records;
    });
    const std::vector<std::string> expected = {"verbose", "level[3]", "output#0[first]", "colour?",
                                               "all"};
    // The copies and moves are all made before the first run, since running uses up arguments. cmd
    // itself runs last: its full result shows that the runs of its copies took nothing from it.
    po::detail::cmdline copied(cmd);
    po::detail::cmdline assigned(std::vector<std::string>{});
    assigned = cmd;
    po::detail::cmdline moved(std::move(copied));
    po::detail::cmdline move_assigned(std::vector<std::string>{});
    move_assigned = po::detail::cmdline(cmd);
    EXPECT_EQ(describe(assigned.run()), expected);
    EXPECT_EQ(describe(moved.run()), expected);
    EXPECT_EQ(describe(move_assigned.run()), expected);
    EXPECT_EQ(describe(cmd.run()), expected);
    // A copy of a run engine has nothing left to read.
    EXPECT_TRUE(po::detail::cmdline(cmd).run().empty());
}

TEST(CmdlineSetup, StyleChecks) {
    // The long forms are checked before the short ones, so allow_long with allow_short reports the
    // long message although neither can take a value. A disguised long option counts as a long
    // one. allow_guessing alone passes, because with no form turned on there is none that lacks
    // something.
    const struct {
        int style;
        const char* message;  // null: accepted
    } table[] = {
        {0, nullptr},
        {style::unix_style, nullptr},
        {1015, nullptr},
        {style::allow_guessing, nullptr},
        {style::allow_long, "style disallows parameters for long options"},
        {style::allow_long_disguise, "style disallows parameters for long options"},
        {style::allow_long | style::allow_short, "style disallows parameters for long options"},
        {style::allow_short | style::allow_dash_for_short,
         "style disallows parameters for short options"},
        {style::allow_short | style::short_allow_next,
         "style disallows all characters for short options"},
        {style::allow_long_disguise | style::long_allow_next, nullptr},
        {style::allow_short | style::allow_slash_for_short | style::short_allow_adjacent, nullptr},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.style);
        // The flags are checked in style() itself, so the engine needs neither arguments nor a
        // description.
        po::detail::cmdline cmd(std::vector<std::string>{});
        if (c.message == nullptr) {
            EXPECT_NO_THROW(cmd.style(c.style));
        } else {
            EXPECT_THROW_WHAT(cmd.style(c.style), po::invalid_command_line_style, c.message);
        }
    }
}

TEST(CmdlineSetup, RefusedStyleKeepsThePreviousOne) {
    const po::options_description desc = standard_options();
    po::detail::cmdline cmd(std::vector<std::string>{"--verbose", "-v"});
    cmd.set_options_description(desc);
    cmd.style(short_only);
    // Were the refused flags installed before the check, the run below would read "--verbose" as
    // the option and leave "-v" as positional, the reverse of what is expected.
    EXPECT_THROW(cmd.style(style::allow_long), po::invalid_command_line_style);
    EXPECT_EQ(describe(cmd.run()), (std::vector<std::string>{"#0[--verbose]", "verbose"}));
}

TEST(CmdlineSetup, StyleZeroInstallsTheDefault) {
    const po::options_description desc = standard_options();
    // "--verb" needs long options and guessing, "-av" needs sticky groups, and short_only has none
    // of these. The records can come out as expected only if style(0) replaces short_only and
    // neither keeps it nor clears the flags.
    po::detail::cmdline cmd(std::vector<std::string>{"--verb", "-av"});
    cmd.set_options_description(desc);
    cmd.style(short_only);
    cmd.style(0);
    EXPECT_EQ(describe(cmd.run()), (std::vector<std::string>{"verbose", "all", "verbose"}));
}

TEST(CmdlineSetup, CaseInsensitiveChangesNothing) {
    const po::options_description desc = standard_options();
    // The flag is accepted by style() but has no influence on the lookup: an upper-case name stays
    // unknown and is reported as typed.
    EXPECT_THROW_WHAT(parse(desc, {"--VERBOSE"}, style::default_style | style::case_insensitive),
                      po::unknown_option, "unknown option VERBOSE");
}

// ---- Recognizers ---------------------------------------------------------------------------

TEST(CmdlineRecognizers, LongOptions) {
    po::options_description desc = standard_options();
    // A star at the end makes a wildcard, and its record keeps the name that was typed. A star
    // inside a name is an ordinary character, so "--a*" is a plain abbreviation of "a*b".
    desc.add_options()("plugin.*", new po::untyped_value())("a*b", new po::untyped_value());
    // The name ends at the first "=", so "--output=a=b" keeps "a=b" as its value. "---v" leaves
    // the name "-v" after the two dashes, which finds verbose by its letter. "--=x" has no name at
    // all, so its value becomes a positional token.
    check_table(desc,
                {
                    {"adjacent value", 0, {"--output=x"}, {"output[x]"}},
                    {"next value", 0, {"--output", "x"}, {"output[x]"}},
                    {"value holding =", 0, {"--output=a=b"}, {"output[a=b]"}},
                    {"switch", 0, {"--verbose"}, {"verbose"}},
                    {"abbreviation", 0, {"--lev=3"}, {"level[3]"}},
                    {"abbreviation of a switch", 0, {"--verb"}, {"verbose"}},
                    {"wildcard keeps the typed name", 0, {"--plugin.path=x"}, {"plugin.path[x]"}},
                    {"a * inside a name is no wildcard", 0, {"--a*=x"}, {"a*b[x]"}},
                    {"three dashes: name -v", 0, {"---v"}, {"verbose"}},
                    {"empty name is positional", 0, {"--=x"}, {"#0[x]"}},
                    {"-- alone is the terminator", 0, {"--"}, {}},
                });
}

TEST(CmdlineRecognizers, ShortOptions) {
    const po::options_description desc = standard_options();
    // With sticky groups the letters are read one by one while they are switches, and the first
    // letter that takes a value gets the rest: "-vofile" is -v and -o with "file". The rest is
    // taken literally, so "-o=x" keeps its "=", unlike the long form.
    check_table(desc,
                {
                    {"switch", 0, {"-v"}, {"verbose"}},
                    {"adjacent value", 0, {"-ofile"}, {"output[file]"}},
                    {"next value", 0, {"-o", "file"}, {"output[file]"}},
                    {"sticky switches", 0, {"-av"}, {"all", "verbose"}},
                    {"sticky repeat", 0, {"-vvv"}, {"verbose", "verbose", "verbose"}},
                    {"sticky then adjacent value", 0, {"-vofile"}, {"verbose", "output[file]"}},
                    {"sticky then next value", 0, {"-vo", "file"}, {"verbose", "output[file]"}},
                    {"value starting with =", 0, {"-o=x"}, {"output[=x]"}},
                    {"no grouping without sticky", without_sticky, {"-ofile"}, {"output[file]"}},
                });
}

TEST(CmdlineRecognizers, SlashOptions) {
    const po::options_description desc = standard_options();
    // A slash takes a single letter, and what follows is its value, with the "=" kept: "/o=5"
    // gives "=5". Letters are not grouped after a slash. A lone "/" has no letter and is
    // positional even with the form turned on.
    check_table(
        desc,
        {
            {"switch", with_slash, {"/v"}, {"verbose"}},
            {"everything after the character is the value", with_slash, {"/o=5"}, {"output[=5]"}},
            {"next value", with_slash, {"/o", "x"}, {"output[x]"}},
            {"lone slash", with_slash, {"/"}, {"#0[/]"}},
            {"slash off", 0, {"/v"}, {"#0[/v]"}},
            {"dash form still works", with_slash, {"-av"}, {"all", "verbose"}},
        });
}

TEST(CmdlineRecognizers, DisguisedLongOptions) {
    const po::options_description desc = standard_options();
    // With guessing off a disguised name has to be typed in full to match, so this style shows
    // when a token falls through to the short recognizer.
    constexpr int disguise_no_guess = with_disguise & ~style::allow_guessing;
    constexpr int disguise_slash = with_disguise | style::allow_slash_for_short;
    // With disguise on, a token with one dash is tried as a long name first and as short options
    // only if no long name fits. So "-output=x" is the option output with "x", while the default
    // style reads it as -o with the value "utput=x". "-vofile" fits no long name and is read as a
    // short group.
    check_table(
        desc, {
                  {"adjacent value", with_disguise, {"-output=x"}, {"output[x]"}},
                  {"next value", with_disguise, {"-output", "x"}, {"output[x]"}},
                  {"abbreviated", with_disguise, {"-lev=3"}, {"level[3]"}},
                  {"one letter that begins a long name", with_disguise, {"-v"}, {"verbose"}},
                  {"no long match goes on to the short recognizer",
                   with_disguise,
                   {"-vofile"},
                   {"verbose", "output[file]"}},
                  {"no guessing: short recognizer", disguise_no_guess, {"-av"}, {"all", "verbose"}},
                  {"slash form", disguise_slash, {"/output=x"}, {"output[x]"}},
                  {"slash abbreviation", disguise_slash, {"/lev", "2"}, {"level[2]"}},
                  {"off by default", 0, {"-output=x"}, {"output[utput=x]"}},
              });
    // Without guessing a misspelt disguised name falls through to the short recognizer, which
    // reads "-l" and reports it.
    EXPECT_THROW_WHAT(parse(desc, {"-lev=3"}, disguise_no_guess), po::unknown_option,
                      "unknown option -l");
    // Once output is recognized as a long name, the rule against an empty adjacent value applies.
    // The short reading, -o with the value "utput=", is not tried after that.
    EXPECT_THROW_WHAT(parse(desc, {"-output="}, with_disguise), po::invalid_command_line_syntax,
                      "adjacent parameter is empty in 'output'");
}

TEST(CmdlineRecognizers, DisguisedAmbiguityComesBeforeShortOptions) {
    po::options_description desc;
    // "ver" abbreviates both names, and v is also a letter, so the token "-ver" could be read
    // either way. Only a token that fits no long name goes on to the short recognizer; one that
    // fits two is an error at once.
    desc.add_options()("verbose,v", "")("version", "");
    try {
        parse(desc, {"-ver"}, with_disguise);
        ADD_FAILURE() << "expected ambiguous_option";
    } catch (const po::ambiguous_option& e) {
        EXPECT_EQ(std::string(e.what()), "ambiguous option ver");
        EXPECT_EQ(e.alternatives, (std::vector<std::string>{"verbose", "version"}));
    }
    // Without disguise the same token is the switch -v followed by unknown -e.
    EXPECT_THROW_WHAT(parse(desc, {"-ver"}), po::unknown_option, "unknown option -e");
}

TEST(CmdlineRecognizers, Terminator) {
    const po::options_description desc = standard_options();
    // The terminator leaves no record, and positions count on across it: in "a -v -- b" the token
    // b is number 1. Only the first "--" that is read as an argument ends the options; in "-o --
    // --" the first is the value of -o, so the second is the terminator.
    check_table(desc,
                {
                    {"options after it are positional",
                     0,
                     {"--", "-v", "--output"},
                     {"#0[-v]", "#1[--output]"}},
                    {"numbered after earlier positional tokens",
                     0,
                     {"a", "-v", "--", "b"},
                     {"#0[a]", "verbose", "#1[b]"}},
                    {"a second -- is positional", 0, {"--", "--"}, {"#0[--]"}},
                    {"last argument adds nothing", 0, {"-v", "--"}, {"verbose"}},
                    {"a taken value is not a terminator", 0, {"-o", "--", "--"}, {"output[--]"}},
                });
}

TEST(CmdlineRecognizers, AdditionalParser) {
    const po::options_description desc = standard_options();
    const auto at_sign = [](po::detail::cmdline& cmd) {
        cmd.set_additional_parser([](const std::string& token) {
            // This token would also be accepted as the switch verbose. That it comes back as level
            // shows that the additional parser is asked before the built-in recognizers.
            if (token == "--verbose") {
                return std::make_pair(std::string("level"), std::string("from-parser"));
            }
            // "@out.txt" gives output the value "out.txt". "@" alone gives it an empty string,
            // which still counts as its one token, so the next argument stays positional.
            if (!token.empty() && token[0] == '@') {
                return std::make_pair(std::string("output"), token.substr(1));
            }
            return std::make_pair(std::string(), std::string());
        });
    };
    check_table(
        desc,
        {
            {"claims its form", 0, {"@out.txt", "-v"}, {"output[out.txt]", "verbose"}},
            {"runs before the built-in recognizers", 0, {"--verbose"}, {"level[from-parser]"}},
            {"declined tokens go on", 0, {"-a", "x"}, {"all", "#0[x]"}},
            {"an empty value is still one value, so nothing is taken",
             0,
             {"@", "x"},
             {"output[]", "#0[x]"}},
        },
        at_sign);
}

TEST(CmdlineRecognizers, ExtraStyleParser) {
    const po::options_description desc = standard_options();
    // "+" tokens are consumed as the level option; "!" tokens give a verbose record without
    // being consumed, so the built-in recognizers still see them.
    const auto plus_and_bang = [](po::detail::cmdline& cmd) {
        // The vector form tells the engine what it claimed by what it erases from the front of the
        // list. The level record is returned without a value, so the engine itself takes "5" for
        // it afterwards.
        cmd.extra_style_parser([](std::vector<std::string>& rest) {
            std::vector<po::option> records;
            if (rest.front() == "+") {
                rest.erase(rest.begin());
                records.emplace_back("level", std::vector<std::string>{});
            } else if (rest.front() == "!") {
                records.emplace_back("verbose", std::vector<std::string>{});
            }
            return records;
        });
    };
    // The last row depends on the hook not being asked after "--". Otherwise "+" would be claimed
    // for level, which would then fail for want of a value.
    check_table(desc,
                {
                    {"consuming: the last record takes the next argument",
                     0,
                     {"+", "5", "x"},
                     {"level[5]", "#0[x]"}},
                    {"records without consuming stay, the token goes on",
                     0,
                     {"!", "-a"},
                     {"verbose", "#0[!]", "all"}},
                    {"other tokens are left to the built-in recognizers",
                     0,
                     {"-v", "--", "+"},
                     {"verbose", "#0[+]"}},
                },
                plus_and_bang);
}

TEST(CmdlineRecognizers, OnlyTheLastRecordOfABatchTakesFollowingArguments) {
    const po::options_description desc = standard_options();
    // The captures are by value because the returned function outlives this call. Copying the two
    // pointers is enough, as they point at string literals.
    const auto batch = [](const char* first, const char* last) {
        return [=](po::detail::cmdline& cmd) {
            cmd.extra_style_parser([=](std::vector<std::string>& rest) {
                std::vector<po::option> records;
                if (rest.front() == "*") {
                    rest.erase(rest.begin());
                    records.emplace_back(first, std::vector<std::string>{});
                    records.emplace_back(last, std::vector<std::string>{});
                }
                return records;
            });
        };
    };
    // level comes last in the batch and takes "x"; "y" is positional.
    EXPECT_EQ(parse(desc, {"*", "x", "y"}, 0, batch("verbose", "level")),
              (std::vector<std::string>{"verbose", "level[x]", "#0[y]"}));
    // Now level comes first. It still needs a value, but following arguments go to the last record
    // only, so it fails even though "x" is there to take.
    EXPECT_THROW_WHAT(parse(desc, {"*", "x"}, 0, batch("level", "verbose")),
                      po::invalid_command_line_syntax, "required parameter is missing in 'level'");
}

TEST(CmdlineRecognizers, ExtraStyleParserSeesTheRemainingArguments) {
    const po::options_description desc = standard_options();
    // One entry for each call: the argument in front and how many remain. The sizes 5, 4, 3, 1
    // skip 2 because "x" goes to --output as its value and is not offered to the hook.
    std::vector<std::pair<std::string, std::size_t>> seen;
    EXPECT_EQ(parse(desc, {"-v", "a", "--output", "x", "b"}, 0,
                    [&](po::detail::cmdline& cmd) {
                        cmd.extra_style_parser([&](std::vector<std::string>& rest) {
                            seen.emplace_back(rest.front(), rest.size());
                            return std::vector<po::option>{};
                        });
                    }),
              (std::vector<std::string>{"verbose", "#0[a]", "output[x]", "#1[b]"}));
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::size_t>>{
                        {"-v", 5}, {"a", 4}, {"--output", 3}, {"b", 1}}));
}

TEST(CmdlineRecognizers, ClientParserErrorsPassThrough) {
    const po::options_description desc = standard_options();
    EXPECT_THROW_WHAT(
        parse(desc, {"x"}, 0,
              [](po::detail::cmdline& cmd) {
                  // The return type has to be written out. A lambda that only throws is deduced to
                  // return void and could not be stored as a function returning records.
                  cmd.extra_style_parser([](std::vector<std::string>&) -> std::vector<po::option> {
                      throw po::error("style parser failed");
                  });
              }),
        po::error, "style parser failed");
    EXPECT_THROW_WHAT(parse(desc, {"x"}, 0,
                            [](po::detail::cmdline& cmd) {
                                cmd.set_additional_parser(
                                    [](const std::string&) -> std::pair<std::string, std::string> {
                                        throw po::error("additional parser failed");
                                    });
                            }),
                      po::error, "additional parser failed");
}

// ---- The in-place style parser -------------------------------------------------------------

// vector_front: the vector form's list seen through the in-place form's interface, so that one
// hook, written once, runs through both forms.
struct vector_front {
    // A reference to the list the engine passed in, so that consume() below changes what the
    // engine sees. The object must not outlive the hook call it is made for.
    std::vector<std::string>& list;
    std::size_t size() const { return list.size(); }
    // at() throws std::out_of_range for a bad index, the same exception type that the in-place
    // form raises.
    const std::string& operator[](std::size_t i) const { return list.at(i); }
    void consume(std::size_t count = 1) {
        // The count is not checked against the size, so a hook has to make sure that enough
        // arguments remain; claim_two does so before it consumes two. The cast is there because
        // iterator arithmetic takes a signed offset.
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
    }
};

// what_is_left: every argument a hook was handed, to compare what the two forms hand over.
template <class Rest>
std::string what_is_left(const Rest& rest) {
    // Works on either view, since it uses only size() and the index operator. The arguments b and
    // c give "b,c".
    std::string text;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        text += (i == 0 ? "" : ",") + rest[i];
    }
    return text;
}

// One hook as each form, with what each form handed it at every call.
struct both_forms {
    configure_fn vector_form;
    configure_fn in_place_form;
    // The logs are shared pointers because the hooks are copied into std::function objects and
    // into engines; the copies all write to the one log that the test reads afterwards.
    std::shared_ptr<std::vector<std::string>> vector_seen;
    std::shared_ptr<std::vector<std::string>> in_place_seen;
};

// forms_of: `hook`, callable on a vector_front and on a remaining_arguments, as each form.
template <class Hook>
both_forms forms_of(Hook hook) {
    both_forms forms;
    forms.vector_seen = std::make_shared<std::vector<std::string>>();
    forms.in_place_seen = std::make_shared<std::vector<std::string>>();
    // hook and seen are captured by value, so the returned forms stay usable after this function
    // has ended. cmd is used only while configuring.
    forms.vector_form = [hook, seen = forms.vector_seen](po::detail::cmdline& cmd) {
        cmd.extra_style_parser([hook, seen](std::vector<std::string>& rest) {
            vector_front front{rest};
            // Logged before the hook runs, because the hook may consume arguments and the log
            // should show what it was handed.
            seen->push_back(what_is_left(front));
            return hook(front);
        });
    };
    forms.in_place_form = [hook, seen = forms.in_place_seen](po::detail::cmdline& cmd) {
        cmd.extra_style_parser_in_place([hook, seen](po::detail::remaining_arguments& rest) {
            seen->push_back(what_is_left(rest));
            return hook(rest);
        });
    };
    return forms;
}

// everything: every field of a record, for comparing the two forms exactly.
std::string everything(const po::option& record) {
    // describe() leaves out the tokens and the origin, so two runs could agree in it and still
    // differ there. The kind of the origin is written as its number, which is enough because this
    // text is only compared between two runs.
    std::string text = describe(record) + " tokens(";
    for (const std::string& token : record.original_tokens) {
        text += token + ";";
    }
    const po::option_origin& origin = record.origin;
    text += ") origin(" + std::to_string(origin.kind) + " " + std::to_string(origin.position) +
            " '" + origin.token + "'" + (origin.after_terminator ? " after --" : "") + ")";
    return text;
}

// placed: a record as describe() gives it, with the position of the argument it came from.
std::string placed(const po::option& record) {
    // The position counts arguments from one, while the number after "#" counts positional tokens
    // from zero, so a first argument "a" reads "#0[a]@1".
    return describe(record) + "@" + std::to_string(record.origin.position);
}

// form_run: the records of a run, and its error last as "error: TEXT at POSITION".
struct form_run {
    // Two views of the same run: records holds each field for comparing the two forms with each
    // other, and placed_records holds the shorter text that is compared with values written out by
    // hand.
    std::vector<std::string> records;
    std::vector<std::string> placed_records;
};

// The engine is passed by reference so that the caller can run it again and see what was left. An
// empty configure adds nothing and removes nothing: hooks from an earlier call stay installed.
form_run run_form(po::detail::cmdline& cmd, const po::options_description& desc,
                  const configure_fn& configure) {
    cmd.set_options_description(desc);
    if (configure) {
        configure(cmd);
    }
    form_run result;
    try {
        // run() finishes before the loop starts, so if it throws, no record has been added and the
        // result is the single error line, even where earlier arguments were fine.
        for (const po::option& record : cmd.run()) {
            result.records.push_back(everything(record));
            result.placed_records.push_back(placed(record));
        }
    } catch (const po::error& e) {
        const std::string error =
            "error: " + std::string(e.what()) + " at " + std::to_string(e.origin().position);
        result.records.push_back(error);
        result.placed_records.push_back(error);
    }
    return result;
}

// The hooks of the table. They claim nothing; "+NAME" as NAME; "=NAME VALUE" as NAME with
// VALUE; "*" as verbose and level, so that level takes the next argument; "!" and "?" as
// verbose and level without consuming them; "#" as a record that says where it came from.
const auto claim_nothing = [](auto&) { return std::vector<po::option>{}; };
const auto claim_plus = [](auto& rest) {
    std::vector<po::option> records;
    // A copy, so that the text does not depend on the list, which consume() changes.
    const std::string front = rest[0];
    // A bare "+" has no name behind it and is left to the built-in recognizers.
    if (front.size() > 1 && front[0] == '+') {
        records.emplace_back(front.substr(1), std::vector<std::string>{});
        rest.consume();
    }
    return records;
};
const auto claim_two = [](auto& rest) {
    std::vector<po::option> records;
    const std::string front = rest[0];
    // The size is checked because the value is read from rest[1]. At the end of the list "=output"
    // has no follower, is not claimed and comes out as a positional token.
    if (front.size() > 1 && front[0] == '=' && rest.size() >= 2) {
        records.emplace_back(front.substr(1), std::vector<std::string>{rest[1]});
        rest.consume(2);
    }
    return records;
};
const auto claim_batch = [](auto& rest) {
    std::vector<po::option> records;
    // verbose and level both come from "*" and so carry the same position. level has no value yet
    // and takes the argument after the star: "* 5" gives "verbose@1" and "level[5]@1".
    if (rest[0] == "*") {
        rest.consume();
        records.emplace_back("verbose", std::vector<std::string>{});
        records.emplace_back("level", std::vector<std::string>{});
    }
    return records;
};
const auto without_consuming = [](auto& rest) {
    std::vector<po::option> records;
    // Since "!" is not consumed, it goes on and becomes positional. With "?" the unconsumed token
    // is itself the next argument, so level takes it as its value: "level[?]".
    if (rest[0] == "!") {
        records.emplace_back("verbose", std::vector<std::string>{});
    } else if (rest[0] == "?") {
        records.emplace_back("level", std::vector<std::string>{});
    }
    return records;
};
const auto with_own_origin = [](auto& rest) {
    std::vector<po::option> records;
    if (rest[0] == "#") {
        po::option& record = records.emplace_back("all", std::vector<std::string>{});
        record.origin.kind = po::option_origin::command_line;
        // A position that the three arguments of its row could not produce, so "all@42" in the
        // result shows that the engine keeps an origin set by the hook.
        record.origin.position = 42;
        record.origin.token = "#";
        record.original_tokens.push_back("#");
        rest.consume();
    }
    return records;
};

TEST(CmdlineInPlaceStyleParser, MeansWhatTheVectorFormMeans) {
    const po::options_description desc = standard_options();
    // expected is written out by hand because comparing the forms only with each other would miss
    // a fault they share. In the "claims one" row "+x" is the value of -o and does not reach the
    // hook. The "an error" row gives only the error, although "+all" before it was read without
    // trouble.
    const struct {
        const char* label;
        bool unregistered;
        std::vector<std::string> args;
        both_forms forms;
        std::vector<std::string> expected;
    } table[] = {
        {"claims nothing",
         false,
         {"-v", "a", "--output", "x", "b"},
         forms_of(claim_nothing),
         {"verbose@1", "#0[a]@2", "output[x]@3", "#1[b]@5"}},
        {"claims one",
         false,
         {"a", "+verbose", "+all", "-o", "+x", "+level", "3"},
         forms_of(claim_plus),
         {"#0[a]@1", "verbose@2", "all@3", "output[+x]@4", "level[3]@6"}},
        {"claims two",
         false,
         {"=level", "7", "x", "=output"},
         forms_of(claim_two),
         {"level[7]@1", "#0[x]@3", "#1[=output]@4"}},
        {"claims one, the last record takes the next",
         false,
         {"*", "5", "*", "6", "y"},
         forms_of(claim_batch),
         {"verbose@1", "level[5]@1", "verbose@3", "level[6]@3", "#0[y]@5"}},
        {"records without consuming",
         false,
         {"!", "-a", "?", "x"},
         forms_of(without_consuming),
         {"verbose@1", "#0[!]@1", "all@2", "level[?]@3", "#1[x]@4"}},
        {"an unregistered record",
         true,
         {"+colour", "--shade=3", "+verbose"},
         forms_of(claim_plus),
         {"colour?@1", "shade?[3]@2", "verbose@3"}},
        {"the client's origin",
         false,
         {"a", "#", "b"},
         forms_of(with_own_origin),
         {"#0[a]@1", "all@42", "#1[b]@3"}},
        {"the terminator after hook records",
         false,
         {"+verbose", "--", "+all", "-v"},
         forms_of(claim_plus),
         {"verbose@1", "#0[+all]@3", "#1[-v]@4"}},
        {"an error",
         false,
         {"+all", "+colour", "x"},
         forms_of(claim_plus),
         {"error: unknown option colour at 2"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.label);
        // Each form gets an engine of its own with the same arguments, since a run uses them up
        // and the leftovers are compared as well.
        po::detail::cmdline by_vector(c.args);
        po::detail::cmdline in_place(c.args);
        if (c.unregistered) {
            by_vector.allow_unregistered();
            in_place.allow_unregistered();
        }
        const form_run expected = run_form(by_vector, desc, c.forms.vector_form);
        const form_run got = run_form(in_place, desc, c.forms.in_place_form);
        EXPECT_EQ(got.placed_records, c.expected);
        EXPECT_EQ(got.records, expected.records);
        // Compared before the later runs below: the hooks stay installed and would add to both
        // logs.
        EXPECT_EQ(*c.forms.in_place_seen, *c.forms.vector_seen);
        // What an error leaves for a later run.
        EXPECT_EQ(run_form(in_place, desc, {}).records, run_form(by_vector, desc, {}).records);
    }
}

TEST(CmdlineInPlaceStyleParser, WhatItConsumesBeforeThrowingIsGone) {
    const po::options_description desc = standard_options();
    const auto consume_and_throw = [](auto& rest) -> std::vector<po::option> {
        if (rest[0] == "+fail") {
            // Consuming comes before the throw on purpose. The argument is then gone, although the
            // hook never returned.
            rest.consume();
            throw po::error("hook failed");
        }
        return {};
    };
    const both_forms forms = forms_of(consume_and_throw);
    const std::vector<std::string> args = {"a", "+fail", "b"};
    po::detail::cmdline by_vector(args);
    po::detail::cmdline in_place(args);
    const form_run expected = run_form(by_vector, desc, forms.vector_form);
    const form_run got = run_form(in_place, desc, forms.in_place_form);
    EXPECT_EQ(got.placed_records, (std::vector<std::string>{"error: hook failed at 2"}));
    EXPECT_EQ(got.records, expected.records);
    const form_run expected_later = run_form(by_vector, desc, {});
    const form_run got_later = run_form(in_place, desc, {});
    // "a" went with the first run and "+fail" with the hook, so only "b" is left. A later run
    // numbers from the start again: b was the third argument and is now at position 1.
    EXPECT_EQ(got_later.placed_records, (std::vector<std::string>{"#0[b]@1"}));
    EXPECT_EQ(got_later.records, expected_later.records);
}

TEST(CmdlineInPlaceStyleParser, FaultsOfTheHookRaiseOutOfRange) {
    const po::options_description desc = standard_options();
    using action = std::function<void(po::detail::remaining_arguments&)>;
    // The largest std::size_t is included because a check written as index + 1 > size would wrap
    // round to zero and let it through. Consuming 3 of 2 has to be refused as a whole and must not
    // take the two that are there.
    const struct {
        const char* label;
        action act;
        std::string text;
    } faults[] = {
        {"reading at size()",
         [](po::detail::remaining_arguments& rest) { static_cast<void>(rest[rest.size()]); },
         "remaining_arguments[2]: only 2 arguments remain"},
        {"reading far beyond",
         [](po::detail::remaining_arguments& rest) { static_cast<void>(rest[std::size_t(-1)]); },
         "remaining_arguments[" + std::to_string(std::size_t(-1)) + "]: only 2 arguments remain"},
        {"consuming more than remain",
         [](po::detail::remaining_arguments& rest) { rest.consume(3); },
         "remaining_arguments::consume(3): only 2 arguments remain"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.label);
        po::detail::cmdline cmd(std::vector<std::string>{"a", "b"});
        cmd.set_options_description(desc);
        cmd.extra_style_parser_in_place([&](po::detail::remaining_arguments& rest) {
            fault.act(rest);
            return std::vector<po::option>{};
        });
        EXPECT_THROW_WHAT(cmd.run(), std::out_of_range, fault.text);
        // Nothing was consumed by the refused call.
        cmd.extra_style_parser_in_place({});
        // With the hook replaced by an empty one, both arguments come back, which shows that the
        // refused call left the list as it was.
        EXPECT_EQ(describe(cmd.run()), (std::vector<std::string>{"#0[a]", "#1[b]"}));
    }
}

TEST(CmdlineInPlaceStyleParser, ConsumingAtTheEdges) {
    const po::options_description desc = standard_options();
    // Each action runs once for every argument that reaches the hook, and the hook returns no
    // records. What an action consumes therefore vanishes without a trace: consuming everything at
    // the first call ends the run with an empty result.
    const struct {
        const char* label;
        std::function<void(po::detail::remaining_arguments&)> act;
        std::vector<std::string> expected;
    } table[] = {
        {"consume(0) consumes nothing and goes on",
         [](po::detail::remaining_arguments& rest) { rest.consume(0); },
         {"#0[a]", "verbose", "#1[b]"}},
        {"consume(size()) takes everything",
         [](po::detail::remaining_arguments& rest) { rest.consume(rest.size()); },
         {}},
        {"the last argument is in reach",
         [](po::detail::remaining_arguments& rest) {
             // Index size() - 1 is the last valid one. "-v" is dropped only if "b" can be seen
             // there, so the result without verbose shows that the end of the list was readable.
             if (rest[0] == "-v" && rest[rest.size() - 1] == "b") {
                 rest.consume();
             }
         },
         {"#0[a]", "#1[b]"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            parse(desc, {"a", "-v", "b"}, 0,
                  [&](po::detail::cmdline& cmd) {
                      cmd.extra_style_parser_in_place([&](po::detail::remaining_arguments& rest) {
                          c.act(rest);
                          return std::vector<po::option>{};
                      });
                  }),
            c.expected);
    }
}

TEST(CmdlineInPlaceStyleParser, BothFormsAreOfferedTheVectorFormFirst) {
    const po::options_description desc = standard_options();
    // The order of the calls shows who is asked. "+verbose" is claimed by the vector form, so the
    // in-place form does not see it; the other tokens reach both.
    std::vector<std::string> calls;
    // The vector form claims "+NAME" and gives "!" a verbose record without consuming; the
    // in-place form claims "=NAME" and "!".
    const auto configure = [&](po::detail::cmdline& cmd) {
        cmd.extra_style_parser([&](std::vector<std::string>& rest) {
            calls.push_back("vector " + rest.front());
            std::vector<po::option> records;
            if (rest.front()[0] == '+') {
                // The name is read before the erase below, which moves the next argument to the
                // front.
                records.emplace_back(rest.front().substr(1), std::vector<std::string>{});
                rest.erase(rest.begin());
            } else if (rest.front() == "!") {
                records.emplace_back("verbose", std::vector<std::string>{});
            }
            return records;
        });
        cmd.extra_style_parser_in_place([&](po::detail::remaining_arguments& rest) {
            calls.push_back("in place " + rest[0]);
            std::vector<po::option> records;
            // "!" got a verbose record from the vector form but was not consumed there, so it
            // arrives here too. The records of both forms are kept, the vector form's first:
            // verbose, then all.
            if (rest[0][0] == '=' || rest[0] == "!") {
                records.emplace_back(rest[0] == "!" ? "all" : rest[0].substr(1),
                                     std::vector<std::string>{});
                rest.consume();
            }
            return records;
        });
    };
    EXPECT_EQ(parse(desc, {"+verbose", "=all", "!", "c"}, 0, configure),
              (std::vector<std::string>{"verbose", "all", "verbose", "all", "#0[c]"}));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"vector +verbose", "vector =all", "in place =all",
                                        "vector !", "in place !", "vector c", "in place c"}));
}

// ---- Errors --------------------------------------------------------------------------------

TEST(CmdlineErrors, SyntaxErrors) {
    using kind = po::invalid_command_line_syntax::kind_t;
    const po::options_description desc = standard_options();
    // The additional parser's value counts even when it is empty, so for a switch, which takes no
    // token, "+v" is one token too many.
    const auto verbose_with_empty_value = [](po::detail::cmdline& cmd) {
        cmd.set_additional_parser([](const std::string& token) {
            return token == "+v" ? std::make_pair(std::string("verbose"), std::string())
                                 : std::make_pair(std::string(), std::string());
        });
    };
    // An empty value after "=" is refused before the name is looked up, which is why the
    // undeclared "nothing" gets this error and not the one for an unknown option. The messages
    // name the declared option and not the typed form: "--lev" is reported as 'level' and "-o" as
    // 'output'.
    const struct {
        const char* label;
        int style;
        std::vector<std::string> args;
        configure_fn configure;
        kind expected_kind;
        const char* text;
    } table[] = {
        {"long =",
         0,
         {"--output="},
         {},
         kind::empty_adjacent_parameter,
         "adjacent parameter is empty in 'output'"},
        {"long = of an unknown name",
         0,
         {"--nothing="},
         {},
         kind::empty_adjacent_parameter,
         "adjacent parameter is empty in 'nothing'"},
        {"bare --=",
         0,
         {"--="},
         {},
         kind::empty_adjacent_parameter,
         "adjacent parameter is empty in ''"},
        {"long last",
         0,
         {"--output"},
         {},
         kind::missing_parameter,
         "required parameter is missing in 'output'"},
        {"abbreviated long last",
         0,
         {"-v", "--lev"},
         {},
         kind::missing_parameter,
         "required parameter is missing in 'level'"},
        {"short last",
         0,
         {"-o"},
         {},
         kind::missing_parameter,
         "required parameter is missing in 'output'"},
        {"sticky short last",
         0,
         {"-vo"},
         {},
         kind::missing_parameter,
         "required parameter is missing in 'output'"},
        {"value for a long switch",
         0,
         {"--verbose=yes"},
         {},
         kind::extra_parameter,
         "extra parameter in 'verbose'"},
        {"no sticky: rest is a value",
         without_sticky,
         {"-av"},
         {},
         kind::extra_parameter,
         "extra parameter in 'all'"},
        {"slash switch with rest",
         with_slash,
         {"/vo"},
         {},
         kind::extra_parameter,
         "extra parameter in 'verbose'"},
        {"additional parser always gives a value",
         0,
         {"+v"},
         verbose_with_empty_value,
         kind::extra_parameter,
         "extra parameter in 'verbose'"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.label);
        try {
            parse(desc, c.args, c.style, c.configure);
            ADD_FAILURE() << "expected invalid_command_line_syntax";
        } catch (const po::invalid_command_line_syntax& e) {
            EXPECT_EQ(e.kind(), c.expected_kind);
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST(CmdlineErrors, UnknownOptions) {
    const po::options_description desc = standard_options();
    // The text holds only the name: "=red" is left out, and of "-xyz" just the first unknown
    // letter is reported. Short options are shown with a dash even when typed with a slash. "---x"
    // is the long form of the name "-x" and so gives the same text as "-x".
    const struct {
        int style;
        std::vector<std::string> args;
        const char* text;
    } table[] = {
        {0, {"--colour"}, "unknown option colour"},
        {0, {"--colour=red"}, "unknown option colour"},
        {0, {"-x"}, "unknown option -x"},
        {0, {"-xyz"}, "unknown option -x"},
        {0, {"-vx"}, "unknown option -x"},
        {0, {"---x"}, "unknown option -x"},
        {without_guessing, {"--lev=3"}, "unknown option lev"},
        {with_slash, {"/x"}, "unknown option -x"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.text);
        EXPECT_THROW_WHAT(parse(desc, c.args, c.style), po::unknown_option, c.text);
    }
}

TEST(CmdlineErrors, AmbiguousOptions) {
    po::options_description desc;
    desc.add_options()("verbose", "")("verbose-level", new po::untyped_value())("version", "")(
        "quiet,q", "")("quick,q", "");
    // quiet is listed before quick, which is the order of declaration and not of the alphabet. For
    // "ver" two names are listed, although version begins with it too.
    const struct {
        int style;
        std::vector<std::string> args;
        const char* text;
        std::vector<std::string> alternatives;
    } table[] = {
        {0, {"--ver"}, "ambiguous option ver", {"verbose", "verbose-level"}},
        {0, {"-q"}, "ambiguous option -q", {"quiet", "quick"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.text);
        try {
            parse(desc, c.args, c.style);
            ADD_FAILURE() << "expected ambiguous_option";
        } catch (const po::ambiguous_option& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
            EXPECT_EQ(e.alternatives, c.alternatives);
        }
    }
    // Without guessing only whole names match, so verbose-level does not compete.
    EXPECT_EQ(parse(desc, {"--verbose"}, without_guessing), (std::vector<std::string>{"verbose"}));
}

// A long name typed in full is that option, even where longer names begin with it, as in
// `--color never` beside --color-scheme; only what the name merely abbreviates is ambiguous.
TEST(CmdlineLookups, WholeLongNameWinsOverAbbreviations) {
    // Three pairs in which one name begins the other: color, log and verbose each have a longer
    // partner.
    po::options_description desc;
    desc.add_options()("color", new po::untyped_value())("color-scheme", new po::untyped_value())(
        "log", new po::untyped_value())("log-file", new po::untyped_value())("verbose", "")(
        "verbose-level", new po::untyped_value());
    EXPECT_EQ(parse(desc, {"--color", "never", "--log=x", "--verbose"}),
              (std::vector<std::string>{"color[never]", "log[x]", "verbose"}));
    // "color-s" and "log-f" are longer than the short names of their pairs, so only the longer
    // ones fit.
    EXPECT_EQ(parse(desc, {"--color-s", "dark", "--log-f=y"}),
              (std::vector<std::string>{"color-scheme[dark]", "log-file[y]"}));
    // "col" is not a whole name and abbreviates both color and color-scheme, so typing less than
    // the full name stays an error.
    EXPECT_THROW_WHAT(parse(desc, {"--col", "x"}), po::ambiguous_option, "ambiguous option col");
}

TEST(CmdlineErrors, TooManyPositionalTokens) {
    const po::options_description desc = standard_options();
    po::positional_options_description two;
    two.add("input", 2);
    const auto with_two = [&](po::detail::cmdline& cmd) { cmd.set_positional_options(two); };
    // Only positional tokens count towards the limit; "-v" between them uses up no place.
    EXPECT_EQ(parse(desc, {"a", "-v", "b"}, 0, with_two),
              (std::vector<std::string>{"input#0[a]", "verbose", "input#1[b]"}));
    EXPECT_THROW_WHAT(parse(desc, {"a", "b", "c"}, 0, with_two),
                      po::too_many_positional_options_error, "too many positional options");
    // Scanning errors come first, even when they follow the surplus token.
    EXPECT_THROW_WHAT(parse(desc, {"a", "b", "c", "--colour"}, 0, with_two), po::unknown_option,
                      "unknown option colour");

    // An empty description that has been set allows no positional token at all. That differs from
    // setting none, where they are accepted in any number and left without a name.
    const po::positional_options_description none;
    EXPECT_THROW_WHAT(
        parse(desc, {"a"}, 0, [&](po::detail::cmdline& cmd) { cmd.set_positional_options(none); }),
        po::too_many_positional_options_error, "too many positional options");
    EXPECT_EQ(
        parse(desc, {"-v"}, 0, [&](po::detail::cmdline& cmd) { cmd.set_positional_options(none); }),
        (std::vector<std::string>{"verbose"}));
}

// ---- Unregistered options and positional naming --------------------------------------------

TEST(CmdlineUnregistered, UnknownNamesAreKeptAsTyped) {
    const po::options_description desc = standard_options();
    // The engine cannot know whether an undeclared option takes a value, so it keeps only what is
    // in the same token and leaves "value" as positional. In "-vxa" the unknown x ends the group
    // and the rest becomes its value, although a is a declared letter. A long name is kept without
    // its dashes and a short one with its dash, so "--x" gives "x" and "-x" gives "-x".
    check_table(
        desc,
        {
            {"long takes no following argument",
             0,
             {"--undeclared", "value"},
             {"undeclared?", "#0[value]"}},
            {"long keeps its adjacent value", 0, {"--undeclared=v"}, {"undeclared?[v]"}},
            {"short", 0, {"-x"}, {"-x?"}},
            {"short keeps the rest of its token", 0, {"-xyz"}, {"-x?[yz]"}},
            {"sticky group ends at the unknown character", 0, {"-vxa"}, {"verbose", "-x?[a]"}},
            {"three dashes", 0, {"---x"}, {"-x?"}},
            {"slash form", with_slash, {"/x1"}, {"-x?[1]"}},
            {"no abbreviation without guessing", without_guessing, {"--verb"}, {"verb?"}},
            {"declared options still resolve", 0, {"--output", "o", "--x"}, {"output[o]", "x?"}},
        },
        [](po::detail::cmdline& cmd) { cmd.allow_unregistered(); });
}

TEST(CmdlinePositional, NamingByPosition) {
    const po::options_description desc = standard_options();
    // input covers positions 0 and 1 and output position 2, which makes three places in all;
    // options and "--" in between do not shift them.
    po::positional_options_description positional;
    positional.add("input", 2);
    positional.add("output", 1);
    const auto named = [&](po::detail::cmdline& cmd) { cmd.set_positional_options(positional); };
    check_table(desc,
                {
                    {"counted names in order",
                     0,
                     {"a", "b", "c"},
                     {"input#0[a]", "input#1[b]", "output#2[c]"}},
                    {"named options do not count",
                     0,
                     {"-v", "a", "--level=2", "b", "--", "c"},
                     {"verbose", "input#0[a]", "level[2]", "input#1[b]", "output#2[c]"}},
                    {"empty name from --=x is positional", 0, {"--=x"}, {"input#0[x]"}},
                },
                named);

    // The unlimited name is added first on purpose. Counted names are still served before it, so
    // first gets position 0 and file the rest.
    po::positional_options_description trailing_first;
    trailing_first.add("file", -1);
    trailing_first.add("first", 1);
    EXPECT_EQ(parse(desc, {"a", "b", "c"}, 0,
                    [&](po::detail::cmdline& cmd) { cmd.set_positional_options(trailing_first); }),
              (std::vector<std::string>{"first#0[a]", "file#1[b]", "file#2[c]"}));
}

// ---- Hostile input -------------------------------------------------------------------------

TEST(CmdlineHostile, OddTokensTerminate) {
    // Tokens that are empty or consist of little more than a prefix give the recognizers no name
    // to look up. Each still has to be used up, as a positional token or as the terminator, for
    // the run to come to an end.
    const po::options_description desc = standard_options();
    check_table(desc,
                {
                    {"empty argument", 0, {""}, {"#0[]"}},
                    {"lone dash", 0, {"-"}, {"#0[-]"}},
                    {"lone dash, every form on",
                     with_disguise | with_slash,
                     {"-", "/"},
                     {"#0[-]", "#1[/]"}},
                    {"terminator twice", 0, {"--", "--"}, {"#0[--]"}},
                    {"empty long name with value", 0, {"--=x"}, {"#0[x]"}},
                    {"empty strings everywhere", with_disguise, {"", "--", ""}, {"#0[]", "#1[]"}},
                });
    // "-=x" in disguise: the empty candidate name matches every long name when guessing.
    EXPECT_THROW(parse(desc, {"-=x"}, with_disguise), po::ambiguous_option);
}

TEST(CmdlineHostile, ManyArguments) {
    const po::options_description desc = standard_options();
    std::vector<std::string> options_with_values;
    // Each round adds three arguments that make two records, one from "--output" with the number
    // after it and one from "-o" with the number attached, so 5000 rounds give 10000 records.
    for (int i = 0; i < 5000; ++i) {
        options_with_values.push_back("--output");
        options_with_values.push_back(std::to_string(i));
        options_with_values.push_back("-o" + std::to_string(i));
    }
    std::vector<std::string> records = parse(desc, options_with_values);
    ASSERT_EQ(records.size(), 10000u);
    EXPECT_EQ(records.front(), "output[0]");
    EXPECT_EQ(records.back(), "output[4999]");

    // Nothing is timed here, but the size matters: an engine that moved all the remaining
    // arguments for each one it takes would need about five billion moves for 100000 arguments.
    std::vector<std::string> files(100000, "file.txt");
    files[99999] = "last.txt";
    po::positional_options_description positional;
    positional.add("input", -1);
    po::detail::cmdline cmd(files);
    cmd.set_options_description(desc);
    cmd.set_positional_options(positional);
    const std::vector<po::option> result = cmd.run();
    ASSERT_EQ(result.size(), 100000u);
    EXPECT_EQ(result.back().string_key, "input");
    EXPECT_EQ(result.back().position_key, 99999);
    EXPECT_EQ(result.back().value, std::vector<std::string>{"last.txt"});

    std::vector<std::string> after_terminator(100000, "-x");
    // The first argument becomes the terminator, which leaves no record, so 99999 positional
    // tokens remain.
    after_terminator.front() = "--";
    EXPECT_EQ(parse(desc, after_terminator).size(), 99999u);

    // A single token can grow into many records: each of the 10000 letters is a switch of its own.
    EXPECT_EQ(parse(desc, {"-" + std::string(10000, 'v')}).size(), 10000u);

    std::vector<std::string> claimed(100000, "+verbose");
    claimed.back() = "last.txt";
    po::detail::cmdline hooked(claimed);
    hooked.set_options_description(desc);
    hooked.extra_style_parser_in_place(claim_plus);
    const std::vector<po::option> hook_records = hooked.run();
    ASSERT_EQ(hook_records.size(), 100000u);
    // Index 99998 is the last of the 99999 claimed arguments. Origin positions count from one,
    // hence 99999 here and 100000 for the file name, which is also the first positional token.
    EXPECT_EQ(placed(hook_records[99998]), "verbose@99999");
    EXPECT_EQ(placed(hook_records.back()), "#0[last.txt]@100000");
}

TEST(CmdlineHostile, HugeArgument) {
    const po::options_description desc = standard_options();
    // About a million times the letter v, which is itself a declared switch. Inside a value it has
    // to stay plain text and must not be read as a group of options.
    const std::string huge(1 << 20, 'v');
    EXPECT_EQ(parse(desc, {"--output=" + huge}),
              (std::vector<std::string>{"output[" + huge + "]"}));
    EXPECT_EQ(parse(desc, {"-o" + huge}), (std::vector<std::string>{"output[" + huge + "]"}));
    EXPECT_EQ(parse(desc, {huge}), (std::vector<std::string>{"#0[" + huge + "]"}));
    // The name is longer than each declared one, so it cannot be an abbreviation. With disguise
    // the next case is first tried as a long name and then fails at the unknown letter x.
    EXPECT_THROW(parse(desc, {"--" + huge}), po::unknown_option);
    EXPECT_THROW(parse(desc, {"-x" + huge}, with_disguise), po::unknown_option);
}

}  // namespace
