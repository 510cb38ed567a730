/*
 * Checks how declarations such as "help,h" are split into names, matched against a typed name and
 * looked up in a container. Single descriptions are tested first, then the Container fixture
 * covers exact, abbreviated, wildcard and ambiguous lookups as well as nesting, copying and
 * moving. The last two tests run many lookups through find_nothrow and through a plain scan
 * written here, and compare the two as lookup_result values. Containers hold their options by
 * shared pointer, so a result from a copy can be compared with one from the original by address.
 * Declaration order matters throughout, because it decides which matches an ambiguity names.
 */
#include <quill/argot/options_description.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

// The flag is inverted on its way to untyped_value, whose argument says that the option takes no
// tokens: make("depth", true) passes false and yields an option with a parameter.
po::option_description make(const char* name, bool takes_value = false) {
    return po::option_description(name, new po::untyped_value(!takes_value));
}

// The text before the comma is the long name and the character after it the short one. With ",v"
// the long name is empty, yet format_name still prints its "--" inside the brackets.
TEST(OptionDescription, DeclarationNames) {
    EXPECT_EQ(make("help,h").long_name(), "help");
    EXPECT_EQ(make("help,h").format_name(), "-h [ --help ]");
    EXPECT_EQ(make("help").format_name(), "--help");
    EXPECT_EQ(make(",v").long_name(), "");
    EXPECT_EQ(make(",v").format_name(), "-v [ -- ]");
    EXPECT_EQ(make("plugin.*").format_name(), "--plugin.*");
}

TEST(OptionDescription, MalformedDeclarationIsRefused) {
    // In turn: a short name of two characters, a comma with no short name after it, a second
    // comma, and a comma with nothing on either side.
    for (const char* name : {"a,bc", "a,", "a,b,c", ","}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(make(name), std::invalid_argument);
    }
}

// The less obvious rows follow from three rules. A short name is compared with its dash, so "h"
// matches "help,h" only as an abbreviation of "help". An empty name begins every non-empty long
// name, so it matches "help,h" with approx on, but never ",v", whose long name is empty. An option
// without a short name has an empty one, which is why "" matches "help" even with approx off.
TEST(OptionDescription, MatchTable) {
    const struct {
        const char* declared;
        // Long names are given without their leading dashes and short names with one, so "--help"
        // matches nothing here.
        const char* typed;
        bool approx;
        bool matches;
    } table[] = {
        {"help,h", "help", false, true},
        {"help,h", "-h", false, true},
        {"help,h", "hel", false, false},
        {"help,h", "hel", true, true},
        {"help,h", "h", false, false},
        {"help,h", "h", true, true},
        {"help,h", "--help", true, false},
        {"help,h", "", false, false},
        {"help,h", "", true, true},
        {",v", "-v", false, true},
        {",v", "v", true, false},
        {",v", "", true, false},
        {"plugin.*", "plugin.path", false, true},
        {"plugin.*", "plugin.", false, true},
        {"plugin.*", "plugin", false, false},
        {"plugin.*", "plugin", true, true},
        {"*", "anything", false, true},
        {"*", "", false, true},
        {"a*b", "a*b", false, true},
        {"a*b", "axb", false, false},
        {"a*b", "a*", true, true},
        {"Help", "help", false, false},
        {"help", "", false, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.declared) + " / '" + row.typed + "' approx " +
                     (row.approx ? "on" : "off"));
        EXPECT_EQ(make(row.declared).match(row.typed, row.approx), row.matches);
    }
}

TEST(OptionDescription, Keys) {
    const std::string typed_help = "-h";
    EXPECT_EQ(make("help,h").key(typed_help), "help");
    // The key does not depend on how much was typed: the abbreviation "hel" gives the whole long
    // name.
    EXPECT_EQ(make("help,h").key("hel"), "help");
    // With no long name to report, the key falls back to the short name with its dash.
    EXPECT_EQ(make(",v").key("-v"), "-v");
    const std::string typed_plugin = "plugin.path";
    // Comparing addresses shows that a wildcard's key is the caller's own string and not a copy,
    // so the typed name must outlive any use of the returned reference.
    EXPECT_EQ(&make("plugin.*").key(typed_plugin), &typed_plugin);
    // Only a trailing "*" makes a wildcard, here as in matching and in configuration files.
    EXPECT_EQ(make("a*b").key("a*"), "a*b");
}

TEST(OptionDescription, FormatParameterFollowsTokenCount) {
    EXPECT_EQ(make("switch").format_parameter(), "");
    EXPECT_EQ(make("depth", true).format_parameter(), "arg");
    int n = 0;
    // The default value shows up in the parameter text, giving "arg (=3)"; n itself is not read by
    // this test.
    po::option_description typed("n", (new po::typed_value<int>(&n))->default_value(3));
    EXPECT_EQ(typed.format_parameter(), "arg (=3)");
    EXPECT_EQ(po::option_description("flag", po::bool_switch()).format_parameter(), "");
}

TEST(OptionDescription, CopiesShareTheSemantic) {
    po::option_description original = make("depth", true);
    po::option_description copy = original;
    // Equal semantics here mean one shared object, so a change made through one copy's semantic
    // would be seen by the other.
    EXPECT_EQ(copy.semantic(), original.semantic());
    EXPECT_EQ(copy.long_name(), "depth");
}

// expect_ambiguous: find(name, approx) raises ambiguous_option for `name` with these keys.
void expect_ambiguous(const po::options_description& desc, const std::string& name, bool approx,
                      const std::vector<std::string>& alternatives) {
    try {
        desc.find(name, approx);
        // Reached only if find returns. The failure is not fatal, so the calling test goes on to
        // its later checks.
        ADD_FAILURE() << "expected ambiguous_option for '" << name << "'";
    } catch (const po::ambiguous_option& e) {
        EXPECT_EQ(std::string(e.what()), "ambiguous option " + name);
        EXPECT_EQ(e.alternatives, alternatives);
    }
}

class Container : public ::testing::Test {
protected:
    static std::vector<std::string> long_names(const po::options_description& desc) {
        std::vector<std::string> names;
        for (const auto& option : desc.options()) {
            names.push_back(option->long_name());
        }
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with an empty
    // container.
    po::options_description desc;
};

TEST_F(Container, EasyInitDeclaresInOrder) {
    int n = 0;
    // Uses all three call forms: name with description, name with semantic, and name with semantic
    // and description. The first makes an option that takes no tokens; the second leaves the
    // description empty.
    desc.add_options()("help,h", "print help")("level", new po::typed_value<int>(&n))(
        "input", new po::untyped_value(), "input file");
    EXPECT_EQ(long_names(desc), (std::vector<std::string>{"help", "level", "input"}));
    const po::option_description& help = desc.find("help", false);
    EXPECT_EQ(help.description(), "print help");
    EXPECT_EQ(help.format_parameter(), "");
    EXPECT_EQ(help.semantic()->min_tokens(), 0u);
    EXPECT_EQ(help.semantic()->max_tokens(), 0u);
    EXPECT_EQ(desc.find("input", false).description(), "input file");
    EXPECT_EQ(desc.find("level", false).description(), "");
}

TEST_F(Container, ExactAndAbbreviatedLookups) {
    desc.add_options()("verbose", "")("version", "")("help,h", "");
    EXPECT_EQ(desc.find("verbose", false).long_name(), "verbose");
    EXPECT_EQ(desc.find("verb", true).long_name(), "verbose") << "version does not begin with verb";
    EXPECT_THROW_WHAT(desc.find("ver", true), po::ambiguous_option, "ambiguous option ver");
    EXPECT_EQ(desc.find("-h", false).long_name(), "help");
    EXPECT_EQ(desc.find("he", true).long_name(), "help");
    EXPECT_THROW_WHAT(desc.find("verb", false), po::unknown_option, "unknown option verb");
    // "h" is neither a whole long name nor the short name "-h", and abbreviations are off, so
    // nothing matches.
    EXPECT_THROW_WHAT(desc.find("h", false), po::unknown_option, "unknown option h");
    EXPECT_EQ(desc.find_nothrow("verb", false), nullptr);
}

TEST_F(Container, AmbiguityReportsTheFirstTwoMatches) {
    desc.add_options()("verbose", "")("verbose-level", "")("version", "");
    expect_ambiguous(desc, "verb", true, {"verbose", "verbose-level"});
    // The nothrow form turns only an unknown name into null; an ambiguous one still throws.
    EXPECT_THROW_WHAT(desc.find_nothrow("ver", true), po::ambiguous_option, "ambiguous option ver");

    po::options_description three;
    three.add_options()("alpha", "")("alps", "")("altitude", "");
    expect_ambiguous(three, "al", true, {"alpha", "alps"});
}

// A whole long name denotes its option even where longer names begin with it; what stays
// ambiguous is a name that two options have in full, a mere abbreviation of several names, and
// a name that a wildcard also matches.
// An ambiguity names every match, in declaration order, up to its limit, with and without the
// index of large containers; alternatives stay the first two.
TEST_F(Container, AmbiguityHoldsEveryCandidate) {
    desc.add_options()("verbatim-files-from", "")("verify,W", "")("verbose,v", "")("version", "")(
        "volno-file", "");
    const std::vector<std::string> ver = {"verbatim-files-from", "verify", "verbose", "version"};
    po::options_description many;
    // The expected list stops at twenty because that is the limit on recorded candidates, although
    // "opt-" matches all thirty numbered options and the wildcard.
    std::vector<std::string> first_twenty;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "opt-" + std::to_string(i);
        many.add_options()(name.c_str(), "");
        if (i < 20) {
            first_twenty.push_back(name);
        }
    }
    // Declared last, so its key comes after that of any numbered option that matches the same
    // name.
    many.add_options()("opt-*", "");
    // "opt-2" gives the same two candidates with approx on as with it off: it is a whole long
    // name, so "opt-20" to "opt-29" are not counted as its continuations. "opt-x" is covered by
    // the wildcard alone, and its single entry means that the lookup must succeed.
    const struct {
        const po::options_description* desc;
        std::string name;
        bool approx;
        std::vector<std::string> candidates;
    } cases[] = {
        {&desc, "ver", true, ver},
        {&many, "opt-", true, first_twenty},
        {&many, "opt-2", false, {"opt-2", "opt-2"}},  // the wildcard's key is the name itself
        {&many, "opt-2", true, {"opt-2", "opt-2"}},
        {&many, "opt-x", true, {"opt-x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.desc->find(c.name, c.approx);
            // Reached when find returns, which is right only for a case listing one candidate.
            EXPECT_EQ(c.candidates.size(), 1u) << "expected ambiguous_option";
        } catch (const po::ambiguous_option& e) {
            EXPECT_EQ(e.candidates(), c.candidates);
            EXPECT_EQ(e.alternatives,
                      (std::vector<std::string>{c.candidates.at(0), c.candidates.at(1)}));
        }
    }
    // An exception built from alternatives alone has no candidates, so a reader of candidates()
    // must cope with an empty list.
    EXPECT_TRUE(po::ambiguous_option("x", {"a", "b"}).candidates().empty());
}

TEST_F(Container, WholeLongNameWinsOverAbbreviations) {
    desc.add_options()("color", "")("color-scheme", "")("output", "")("output-format", "")(
        "config", "")("config-dir", "")("config-dir-mode", "")("plugin.*", "")("plugin", "")(
        "plugin.path", "");
    // "plugin" stays unique beside "plugin.*" because it is shorter than the stem "plugin.", and
    // beside "plugin.path" because a whole name switches abbreviations off.
    for (const char* name : {"color", "output", "config", "config-dir", "plugin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(desc.find(name, true).long_name(), name);
        EXPECT_EQ(desc.find(name, false).long_name(), name);
    }
    EXPECT_EQ(desc.find("config-dir-", true).long_name(), "config-dir-mode");
    EXPECT_THROW_WHAT(desc.find("colo", true), po::ambiguous_option, "ambiguous option colo");
    EXPECT_THROW_WHAT(desc.find("plugin.path", true), po::ambiguous_option,
                      "ambiguous option plugin.path");

    po::options_description twice;
    // Two options own "level" in full, so it stays ambiguous, while "level-max" is left out of the
    // alternatives.
    twice.add_options()("level", "")("level", "")("level-max", "");
    expect_ambiguous(twice, "level", true, {"level", "level"});
}

TEST_F(Container, WildcardAndDuplicateAmbiguities) {
    desc.add_options()("plugin.*", "")("plugin.path", "");
    try {
        desc.find("plugin.path", false);
        FAIL() << "expected ambiguous_option";
    } catch (const po::ambiguous_option& e) {
        // Both entries read the same because the wildcard's key is the typed name, which here
        // equals the other option's long name.
        EXPECT_EQ(e.alternatives, (std::vector<std::string>{"plugin.path", "plugin.path"}));
    }

    po::options_description group;
    group.add_options()("jobs", "");
    po::options_description outer;
    outer.add(group);
    // Adds the very option that the group already brought in. Entries are not merged, even when
    // they point to the same object, so the name becomes ambiguous.
    outer.add(group.options().front());
    try {
        outer.find("jobs", false);
        FAIL() << "expected ambiguous_option";
    } catch (const po::ambiguous_option& e) {
        EXPECT_EQ(e.alternatives, (std::vector<std::string>{"jobs", "jobs"}));
    }
}

TEST_F(Container, EmptyContainerFindsNothing) {
    // With approx on, an empty name would match any option with a long name, so null here depends
    // on the container having none.
    EXPECT_EQ(desc.find_nothrow("", true), nullptr);
    EXPECT_THROW_WHAT(desc.find("x", false), po::unknown_option, "unknown option x");
}

TEST_F(Container, GroupsAreSnapshots) {
    desc.add_options()("first", "");
    po::options_description inner("Inner");
    inner.add_options()("inner-a", "");
    desc.add(inner).add_options()("last", "");
    // Comes after the group was added, so it must not reach desc: add takes the options present at
    // the time of the call.
    inner.add_options()("inner-late", "");
    EXPECT_EQ(long_names(desc), (std::vector<std::string>{"first", "inner-a", "last"}));
    EXPECT_EQ(desc.find("inner-a", false).long_name(), "inner-a");
    EXPECT_EQ(desc.find_nothrow("inner-late", false), nullptr);
}

TEST_F(Container, NestedGroupsReachEveryLevel) {
    po::options_description deepest;
    deepest.add_options()("deep", "");
    po::options_description middle;
    middle.add_options()("middle", "");
    // Must precede desc.add(middle), since a group added to middle afterwards would not show up in
    // desc.
    middle.add(deepest);
    desc.add(middle);
    EXPECT_EQ(long_names(desc), (std::vector<std::string>{"middle", "deep"}));
    EXPECT_EQ(desc.find("deep", false).long_name(), "deep");
}

TEST_F(Container, AddingItselfTerminates) {
    desc.add_options()("a", "")("b", "");
    // The source list grows while it is being read, so add has to stop at the length it started
    // with. Two options become four here and eight after the second call.
    desc.add(desc);
    EXPECT_EQ(long_names(desc), (std::vector<std::string>{"a", "b", "a", "b"}));
    desc.add(desc);
    EXPECT_EQ(desc.options().size(), 8u);
}

TEST_F(Container, CopiesAreIndependentButShareOptions) {
    desc.add_options()("a", "");
    po::options_description copy = desc;
    copy.add_options()("b", "");
    EXPECT_EQ(desc.options().size(), 1u);
    EXPECT_EQ(copy.options().size(), 2u);
    // Compares the shared pointers, so both containers must hold the same option object and not
    // merely equal ones.
    EXPECT_EQ(copy.options().front(), desc.options().front());
}

// Containers this large keep a lookup index, which copies must duplicate and moves must hand
// over: each container below still finds exactly its own options.
TEST_F(Container, IndexedContainersCopyAndMove) {
    for (int i = 0; i < 20; ++i) {
        desc.add_options()(("option-" + std::to_string(i)).c_str(), "");
    }
    auto finds = [](const po::options_description& d, const std::string& name) {
        const po::option_description* found = d.find_nothrow(name, true);
        // The lookup runs with approx on, so the long name is compared too; otherwise an option
        // that merely begins with the name would count as found.
        return found != nullptr && found->long_name() == name;
    };

    po::options_description copy(desc);
    copy.add_options()("only-in-copy", "");
    EXPECT_TRUE(finds(copy, "option-19"));
    EXPECT_TRUE(finds(copy, "only-in-copy"));
    EXPECT_FALSE(finds(desc, "only-in-copy"));

    po::options_description assigned;
    // Gives the target contents of its own, so that the assignment has to drop old entries from
    // its lookup as well as bring in new ones.
    for (int i = 0; i < 10; ++i) {
        assigned.add_options()(("old-" + std::to_string(i)).c_str(), "");
    }
    assigned = copy;
    // Self-assignment must leave the contents and the lookup intact; the next two checks rely on
    // it.
    assigned = *&assigned;
    EXPECT_TRUE(finds(assigned, "only-in-copy"));
    EXPECT_FALSE(finds(assigned, "old-3"));

    po::options_description moved(std::move(copy));
    EXPECT_TRUE(finds(moved, "only-in-copy"));
    assigned = std::move(moved);
    EXPECT_TRUE(finds(assigned, "option-7"));

    // A moved-from container may be given new contents.
    moved = desc;
    EXPECT_TRUE(finds(moved, "option-0"));
    EXPECT_FALSE(finds(moved, "only-in-copy"));
}

}  // namespace

namespace {

// What a lookup gave: the option found (or null), or the alternatives and candidates of an
// ambiguity.
struct lookup_result {
    const po::option_description* found = nullptr;
    bool ambiguous = false;
    std::vector<std::string> alternatives;
    std::vector<std::string> candidates;

    // Options are compared by address, which tells apart two options with the same name. It also
    // means that results are comparable only between containers sharing their option objects.
    bool operator==(const lookup_result& other) const {
        return found == other.found && ambiguous == other.ambiguous &&
               alternatives == other.alternatives && candidates == other.candidates;
    }
};

lookup_result indexed_lookup(const po::options_description& desc, const std::string& name,
                             bool approx) {
    lookup_result result;
    try {
        // If this throws, the assignment never happens, so found stays null for an ambiguous
        // result, just as scanned_lookup leaves it.
        result.found = desc.find_nothrow(name, approx);
    } catch (const po::ambiguous_option& e) {
        result.ambiguous = true;
        result.alternatives = e.alternatives;
        result.candidates = e.candidates();
    }
    return result;
}

// Whether `name` denotes `option`, restated from the matching rules independently of
// option_description::match: the exact long name (with approx, any beginning of it), a name
// that begins with the stem of a wildcard long name, or the exact short name.
bool reference_match(const po::option_description& option, const std::string& name, bool approx) {
    const std::string& long_name = option.long_name();
    const std::string format = option.format_name();
    // The short name is read back from the formatted text: "-h [ --help ]" gives "-h", while
    // "--help" has a second dash and gives none. A short name that is itself a dash would look
    // like none, so options passed here must not declare one.
    const bool has_short = format.size() > 1 && format[0] == '-' && format[1] != '-';
    const std::string short_name = has_short ? format.substr(0, 2) : std::string();
    if (!long_name.empty()) {
        // For "plugin.*" the stem is the first seven characters, so "plugin.path" and "plugin."
        // match and "plugin" does not. A lone "*" has an empty stem and matches every name.
        if (long_name.back() == '*' &&
            name.compare(0, long_name.size() - 1, long_name, 0, long_name.size() - 1) == 0 &&
            name.size() >= long_name.size() - 1) {
            return true;
        }
        if (approx ? long_name.compare(0, name.size(), name) == 0 && long_name.size() >= name.size()
                   : long_name == name) {
            return true;
        }
    }
    // Without a short name this compares with an empty string, so an empty name matches, as the
    // match table expects for "help".
    return short_name == name;
}

// The plain scan in declaration order that every lookup must agree with; a name that is some
// option's whole long name (not a wildcard's) is matched without abbreviations.
lookup_result scanned_lookup(const po::options_description& desc, const std::string& name,
                             bool approx) {
    lookup_result result;
    bool whole_name = false;
    // Needs a pass of its own, because the option named in full may be declared after others that
    // begin with the same text. With "color-scheme" before "color", a single pass would already
    // have taken "color" as an abbreviation.
    for (const auto& option : desc.options()) {
        whole_name =
            whole_name || (!name.empty() && name.back() != '*' && option->long_name() == name);
    }
    approx = approx && !whole_name;
    for (const auto& option : desc.options()) {
        const bool matches = reference_match(*option, name, approx);
        // Checks the real match option by option, so a wrong rule is reported against its option
        // and not only as a differing lookup.
        EXPECT_EQ(option->match(name, approx), matches)
            << "option '" << option->format_name() << "', name '" << name << "'";
        if (!matches) {
            continue;
        }
        // Only the recording stops at the limit; the loop runs on so that match is checked for the
        // remaining options too.
        if (result.candidates.size() < po::ambiguous_option::max_candidates) {
            result.candidates.push_back(option->key(name));
        }
        // The first match is kept as found. A second turns the result into an ambiguity, and its
        // alternatives must be built before found is cleared because they need the first option's
        // key. Later matches change neither.
        if (result.found == nullptr && !result.ambiguous) {
            result.found = option.get();
        } else if (!result.ambiguous) {
            result.ambiguous = true;
            result.alternatives = {result.found->key(name), option->key(name)};
            result.found = nullptr;
        }
    }
    // A single match has left its key in the list, while indexed_lookup fills candidates only from
    // an exception, so the list is emptied to keep the two comparable.
    if (!result.ambiguous) {
        result.candidates.clear();
    }
    return result;
}

// Containers of every size from none to a few hundred options, so that lookups go through
// the plain scan of small containers and through the index of large ones, across the growth
// of its tables; built by adding options one by one, by nesting and by copying.
TEST(ContainerLookup, LargeContainersAgreeWithThePlainScan) {
    // The seed is fixed so that a failing round can be repeated.
    std::mt19937 random(20261220);
    // So few characters make duplicates, shared beginnings and trailing wildcards frequent, and
    // the dash lets long names collide with short ones such as "-a".
    const std::string alphabet = "ab.*-";
    auto random_text = [&](std::size_t max_length) {
        std::string text(random() % (max_length + 1), ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        return text;
    };
    for (int round = 0; round < 60; ++round) {
        po::options_description desc;
        std::vector<std::string> queries;
        // The first twenty rounds take each size from 0 to 19 once; later ones pick 0 to 199.
        const std::size_t size = round < 20 ? static_cast<std::size_t>(round) : random() % 200;
        for (std::size_t i = 0; i < size; ++i) {
            // Some names share a long beginning, which the index compares in a second step.
            std::string declaration = (random() % 3 == 0 ? "ab.ab-ab" : "") + random_text(5);
            if (declaration.find(',') == std::string::npos && random() % 3 == 0) {
                // Picks "a" or "b", the first two characters of the alphabet, so short names
                // repeat often and never become a dash.
                declaration += std::string(",") + alphabet[random() % 2];
            }
            desc.add(std::make_shared<po::option_description>(declaration.c_str(),
                                                              new po::untyped_value()));
            const std::string long_name = declaration.substr(0, declaration.find(','));
            queries.push_back(long_name);
            // A beginning of the name, and the name (or a wildcard's stem) continued.
            queries.push_back(long_name.substr(0, random() % (long_name.size() + 1)));
            // Half the time the last character is dropped first, so "ab.*" can turn into "ab.a-",
            // which the wildcard covers. For an empty name the subtraction may wrap to a huge
            // count, which substr cuts down to the string's length.
            queries.push_back(long_name.substr(0, long_name.size() - (random() % 2)) +
                              random_text(2));
        }
        // Every fourth round holds each option twice, so any name that matches at all is
        // ambiguous.
        if (round % 4 == 0) {
            po::options_description outer = desc;
            outer.add(desc);
            desc = outer;
        }
        for (int q = 0; q < 40; ++q) {
            queries.push_back(random_text(6));
        }
        queries.insert(queries.end(), {"", "-a", "-b", "a", "*", "-", "--"});
        // Taken once the container is complete. It shares the option objects, so the result
        // expected from desc holds for it unchanged.
        const po::options_description copy = desc;
        for (const std::string& query : queries) {
            for (bool approx : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "round " << round << " size " << size
                                                  << " query '" << query << "' approx " << approx);
                const lookup_result expected = scanned_lookup(desc, query, approx);
                EXPECT_TRUE(indexed_lookup(desc, query, approx) == expected);
                EXPECT_TRUE(indexed_lookup(copy, query, approx) == expected);
            }
        }
    }
}

// Short names through the index: a name "-c" denotes the options whose short name it is,
// unless some long name begins with "-c" or a wildcard covers it; each declaration that can
// change the answer comes before and after the short names, with and without abbreviations.
TEST(ContainerLookup, ShortNamesAgreeWithThePlainScan) {
    // "-a" belongs to both "alpha" and "again" and is ambiguous from the start. The byte \xe9 is
    // negative where char is signed, so using it as a table position requires a conversion to
    // unsigned.
    const std::vector<std::string> base = {"alpha,a",  "beta,b", "gamma,v", "delta,d", "again,a",
                                           "eps,\xe9", "zeta,*", "eta",     "theta,t", "iota,i"};
    // The empty entry stands for no extra declaration. "-vlong" competes with gamma's "-v" only
    // when abbreviations are on, "-v" does so in both modes, and "-*x" is an ordinary name because
    // its star is not last. In "-\xe9x" the escape ends at the x; a hexadecimal digit there would
    // become part of it.
    const std::vector<std::string> extras = {"",   "-vlong", "-v",  "-v*",    "*",
                                             "-*", "-",      "--v", "-\xe9x", "-*x"};
    const std::vector<std::string> queries = {"-a",    "-b", "-v", "-d", "-x",
                                              "-\xe9", "-*", "-",  "-t"};
    for (const std::string& extra : extras) {
        // Placing the extra first or last swaps the order of alternatives and candidates, and
        // checks that a long name starting with a dash counts whether it arrives before or after
        // the short names.
        for (const bool extra_first : {false, true}) {
            po::options_description desc;
            auto add = [&desc](const std::string& declaration) {
                desc.add(std::make_shared<po::option_description>(declaration.c_str(),
                                                                  new po::untyped_value()));
            };
            if (extra_first && !extra.empty()) {
                add(extra);
            }
            for (const std::string& declaration : base) {
                add(declaration);
            }
            if (!extra_first && !extra.empty()) {
                add(extra);
            }
            for (const std::string& query : queries) {
                for (const bool approx : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "extra '" << extra << "' first " << extra_first << " query '"
                                 << query << "' approx " << approx);
                    EXPECT_TRUE(indexed_lookup(desc, query, approx) ==
                                scanned_lookup(desc, query, approx));
                }
            }
        }
    }
}

}  // namespace
