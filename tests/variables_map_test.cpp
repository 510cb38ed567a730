/*
 * Exercises the map that gathers option values from several sources. Many tests build option
 * records by hand, bind them to a description, store them and inspect the resulting entries,
 * defaulted flags and origins; the origin test goes through the command-line and config-file
 * parsers instead. Call order matters throughout: records are applied before defaults, an earlier
 * store can fix a value against a later one, and notify then writes variables, runs notifiers and
 * checks required options. The larger randomized tests keep a model in standard containers and
 * compare it with the map.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstddef>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

namespace po = quill::argot;

namespace {

// Sets key and tokens and leaves the origin as the option's constructor made it; a test that cares
// about origins fills that in afterwards.
po::option record(const std::string& key, std::vector<std::string> values) {
    return po::option(key, values);
}

// The parsed result is given the address of `desc`, and store looks names up through it, so
// callers pass a description that outlives the store call, not a temporary.
po::parsed_options bundle(const po::options_description& desc, std::vector<po::option> records) {
    po::parsed_options parsed(&desc);
    parsed.options = std::move(records);
    return parsed;
}

// The state of one name in one map of a two-map chain.
enum class state { absent, empty, defaulted, given };

// `absent` inserts nothing, while `empty` inserts an entry that holds no value. The two differ for
// count but not for the fallback lookup. Since insert keeps an existing key, put sets a name just
// once per map.
void put(po::variables_map& m, const std::string& name, state s, int value) {
    switch (s) {
        case state::absent:
            break;
        case state::empty:
            m.insert({name, po::variable_value()});
            break;
        case state::defaulted:
            m.insert({name, po::variable_value(std::any(value), true)});
            break;
        case state::given:
            m.insert({name, po::variable_value(std::any(value), false)});
            break;
    }
}

// A given value beats one further down the chain, a default yields to a given value in the next
// map, and an empty entry counts as no value. Defaulted over given thus reads 2, but defaulted
// over defaulted reads 1, because the nearer default wins a tie.
TEST(VariablesMap, FallbackChain) {
    // 1 marks this map's value, 2 the next map's, 0 an empty result.
    const struct {
        state here;
        state next;
        int expected;
    } table[] = {
        {state::absent, state::absent, 0},       {state::absent, state::defaulted, 2},
        {state::absent, state::given, 2},        {state::empty, state::given, 2},
        {state::empty, state::defaulted, 2},     {state::defaulted, state::given, 2},
        {state::defaulted, state::defaulted, 1}, {state::defaulted, state::absent, 1},
        {state::given, state::given, 1},         {state::given, state::defaulted, 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(row.here) << " over " << static_cast<int>(row.next));
        // `next` is declared before `here`, which keeps a pointer to it, so the fallback map is
        // still alive whenever `here` is read or destroyed.
        po::variables_map next;
        put(next, "x", row.next, 2);
        po::variables_map here(&next);
        put(here, "x", row.here, 1);
        // The reference may point into either map, depending on which one supplied the value; both
        // live until the end of the row.
        const po::variable_value& v = here["x"];
        if (row.expected == 0) {
            EXPECT_TRUE(v.empty());
        } else {
            EXPECT_EQ(v.as<int>(), row.expected);
        }
        // count, as std::map's, sees this map's entries alone, empty ones included.
        EXPECT_EQ(here.count("x"), row.here == state::absent ? 0u : 1u);
    }
}

TEST(VariablesMap, MissesShareOneEmptyValueAndInsertNothing) {
    po::variables_map vm;
    const po::variable_value& a = vm["nothing"];
    const po::variable_value& b = vm["else"];
    // Addresses are compared, not contents: a miss returns a reference to one shared empty value,
    // and the lookup below in a different map yields that same object.
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(a.empty());
    EXPECT_FALSE(a.defaulted());
    // The subscript of a plain std::map would have added both keys by now; this one must leave the
    // size at 0.
    EXPECT_EQ(vm.size(), 0u);

    po::variables_map other;
    EXPECT_EQ(&other["x"], &a);
    EXPECT_THROW(a.as<int>(), std::bad_any_cast);
}

// The same map is read three times with its link unset, set and cleared again. The result goes
// from empty to 2 and back to empty, so the lookup follows the current link and copies nothing
// from the fallback into `vm`.
TEST(VariablesMap, NextCanBeReplacedAndRemoved) {
    po::variables_map fallback;
    put(fallback, "x", state::given, 2);
    po::variables_map vm;
    EXPECT_TRUE(vm["x"].empty());
    vm.next(&fallback);
    EXPECT_EQ(vm["x"].as<int>(), 2);
    vm.next(nullptr);
    EXPECT_TRUE(vm["x"].empty());
}

// Fixture whose description has one option for each way that store treats defaults and repeats:
// typed with and without a default, composing, a switch, short-only, wildcard and untyped. The
// four variables are the targets that notify writes, so a test can tell storing a value from
// delivering it.
class Store : public ::testing::Test {
protected:
    Store() {
        desc.add_options()("level", (new po::typed_value<int>(&level))->default_value(1))(
            "name", new po::typed_value<std::string>(&name))(
            "tags", (new po::typed_value<std::vector<std::string>>(&tags))->composing())(
            "flag", po::bool_switch(&flag))(",q",
                                            (new po::typed_value<int>(nullptr))->default_value(7))(
            "plugin.*", (new po::typed_value<std::string>(nullptr))->default_value("p"))(
            "raw", new po::untyped_value());
    }

    po::options_description desc;
    po::variables_map vm;
    // The initial 0 differs from the declared default of 1, which lets a test see whether notify
    // wrote the variable at all.
    int level = 0;
    std::string name;
    std::vector<std::string> tags;
    bool flag = false;
};

TEST_F(Store, RecordsThenDefaults) {
    // The second record has an empty key, as a positional token without a name would. It is passed
    // over without an error, although no option is declared for it.
    po::store(bundle(desc, {record("name", {"n"}), record("", {"positional"})}), vm);
    EXPECT_EQ(vm["name"].as<std::string>(), "n");
    EXPECT_FALSE(vm["name"].defaulted());
    EXPECT_EQ(vm["level"].as<int>(), 1);
    EXPECT_TRUE(vm["level"].defaulted());
    EXPECT_TRUE(vm["flag"].defaulted());
    EXPECT_FALSE(vm["flag"].as<bool>());
    EXPECT_EQ(vm["-q"].as<int>(), 7) << "a short-only option is stored under its short name";
    EXPECT_EQ(vm.count(""), 0u) << "a nameless record never reaches the map";
    EXPECT_EQ(vm.count("tags"), 0u) << "no default, no entry";
    EXPECT_EQ(vm.count("raw"), 0u);
    EXPECT_EQ(vm.count("plugin.*"), 0u) << "a wildcard gets no default";
    // The four entries are the given `name` and the defaults of `level`, `flag` and `-q`.
    EXPECT_EQ(vm.size(), 4u);
}

// Three sources are stored in turn. The first call also gives `level` its default of 1, which does
// not fix the option: 5 from the second call replaces it, and from then on it is fixed, so 9 from
// the third call is ignored.
TEST_F(Store, FirstSourceWinsForNonComposingOptions) {
    po::store(bundle(desc, {record("name", {"first"}), record("tags", {"a"})}), vm);
    po::store(
        bundle(desc, {record("name", {"second"}), record("tags", {"b"}), record("level", {"5"})}),
        vm);
    EXPECT_EQ(vm["name"].as<std::string>(), "first");
    EXPECT_EQ(vm["tags"].as<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(vm["level"].as<int>(), 5) << "a parsed value replaces an earlier default";
    EXPECT_FALSE(vm["level"].defaulted());
    po::store(bundle(desc, {record("level", {"9"})}), vm);
    EXPECT_EQ(vm["level"].as<int>(), 5);
}

// An option becomes fixed when a store call completes, not when its first record is seen. The
// second record here is therefore not skipped like a later source's; it is parsed into the value
// that already holds "a", and the typed value refuses it.
TEST_F(Store, RepeatedOccurrenceInOneCallReachesTheSemantic) {
    EXPECT_THROW_WHAT(po::store(bundle(desc, {record("name", {"a"}), record("name", {"b"})}), vm),
                      po::multiple_occurrences, "multiple_occurrences");
    EXPECT_EQ(vm["name"].as<std::string>(), "a");
}

TEST_F(Store, ValidationErrorsNameTheOption) {
    // All these calls share one map. That works because each names a different option, so what a
    // failed call left behind cannot change the next error.
    EXPECT_THROW_WHAT(po::store(bundle(desc, {record("level", {"abc"})}), vm),
                      po::invalid_option_value, "in option 'level': invalid option value 'abc'");
    EXPECT_THROW_WHAT(po::store(bundle(desc, {record("flag", {"perhaps"})}), vm),
                      po::validation_error,
                      "in option 'flag': 'perhaps' doesn't look like a bool value.");
    EXPECT_THROW_WHAT(po::store(bundle(desc, {record("raw", {"a", "b"})}), vm), po::multiple_values,
                      "multiple_values");
    EXPECT_THROW_WHAT(po::store(bundle(desc, {record("nope", {"1"})}), vm), po::unknown_option,
                      "unknown option nope");
    // store looks names up exactly: no abbreviations.
    EXPECT_THROW_WHAT(po::store(bundle(desc, {record("lev", {"1"})}), vm), po::unknown_option,
                      "unknown option lev");
}

// A store that throws does not roll back: the map keeps what was applied up to the failing record,
// and the steps that follow the records, filling defaults and fixing names, do not run.
TEST_F(Store, FailedStoreLeavesThePartialStateItReached) {
    EXPECT_THROW(po::store(bundle(desc, {record("name", {"kept"}), record("level", {"bad"})}), vm),
                 po::invalid_option_value);
    EXPECT_EQ(vm["name"].as<std::string>(), "kept") << "records before the failure stay";
    ASSERT_EQ(vm.count("level"), 1u);
    // `at` looks at the entry in this map itself, while the subscript would also return an empty
    // value for a key that is absent.
    EXPECT_TRUE(vm.at("level").empty()) << "the failing record's new entry stays empty";
    EXPECT_EQ(vm.count("flag"), 0u) << "no defaults after a failure";
    EXPECT_EQ(vm.size(), 2u);
    // The names of the failed call are not final: a later call still reaches the semantic.
    EXPECT_THROW(po::store(bundle(desc, {record("name", {"again"})}), vm),
                 po::multiple_occurrences);

    // This first call succeeds, so the map holds `tags` as well as the default 1 of `level` before
    // the failing call starts.
    po::variables_map composed;
    po::store(bundle(desc, {record("tags", {"a"})}), composed);
    EXPECT_THROW(
        po::store(bundle(desc, {record("tags", {"b", "c"}), record("level", {"bad"})}), composed),
        po::invalid_option_value);
    // The tokens of the failed call stay appended, because its `tags` record was complete before
    // `level` was parsed.
    EXPECT_EQ(composed["tags"].as<std::vector<std::string>>(),
              (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(composed.at("level").empty()) << "a default is emptied before parsing";
    EXPECT_FALSE(composed.at("level").defaulted());
}

// Which entries are fixed is a property of the map and not of the value: copying or assigning the
// whole map carries it along, copying a single entry does not, and erasing an entry ends it.
TEST_F(Store, FixedEntriesFollowTheMapTheyAreIn) {
    po::store(bundle(desc, {record("name", {"first"}), record("tags", {"a"})}), vm);

    po::variables_map copied(vm);
    po::variables_map assigned;
    assigned = vm;
    // Each copy composes its own list. If the two maps shared their values, the second pass would
    // find "b" there already and end with three tokens.
    for (po::variables_map* copy : {&copied, &assigned}) {
        po::store(bundle(desc, {record("name", {"second"}), record("tags", {"b"})}), *copy);
        EXPECT_EQ((*copy)["name"].as<std::string>(), "first") << "a copy keeps its entries fixed";
        EXPECT_EQ((*copy)["tags"].as<std::vector<std::string>>(),
                  (std::vector<std::string>{"a", "b"}));
    }

    po::variables_map other;
    // Copies one key and value pair out of `vm`. The new map has no store call behind it, so it
    // does not treat `name` as fixed; the next record is parsed into the value "first" and refused
    // as a second occurrence.
    other.insert(*vm.find("name"));
    EXPECT_THROW(po::store(bundle(desc, {record("name", {"again"})}), other),
                 po::multiple_occurrences)
        << "an entry copied into another map reaches the semantic there";

    // Replaces the value in place, so the key keeps its entry. The record "again" is then skipped
    // as one from a later source, with no multiple_occurrences error.
    vm.at("name") = po::variable_value(std::any(std::string("client")), false);
    po::store(bundle(desc, {record("name", {"again"})}), vm);
    EXPECT_EQ(vm["name"].as<std::string>(), "client") << "an assignment leaves the entry fixed";

    // Without the erase, "anew" would be ignored just as "again" was.
    vm.erase("name");
    po::store(bundle(desc, {record("name", {"anew"})}), vm);
    EXPECT_EQ(vm["name"].as<std::string>(), "anew") << "an erased entry takes a value again";
}

// outcome_of: how store() ended: an empty text, or the error's type, text and origin.
template <class Store>
std::string outcome_of(Store&& store) {
    // Catches the library's error base class by reference, so typeid below reports the type that
    // was actually thrown. An exception from outside that hierarchy passes through and fails the
    // calling test.
    try {
        store();
        return std::string();
    } catch (const po::error& e) {
        const po::option_origin& origin = e.origin();
        return std::string(typeid(e).name()) + ": " + e.what() + " from " +
               std::to_string(origin.kind) + " " + std::to_string(origin.position) + " '" +
               origin.token + "' '" + origin.source_name() + "'";
    }
}

// entries_of: every entry of `vm` as a text: key, value as its semantic writes it, defaulted
// flag and origin.
std::vector<std::string> entries_of(const po::variables_map& vm, const po::options_description& d) {
    std::vector<std::string> entries;
    // The map is walked in key order, so two maps with equal entries give equal vectors, whatever
    // the order in which they were filled.
    for (const auto& [key, value] : vm) {
        std::string entry = key + (value.defaulted() ? " defaulted" : "");
        std::vector<std::string> texts;
        // A key that no option declares gives a null pointer here; its text then has the key, flag
        // and origin but no value. Keys that a wildcard covers, such as "plugin." plus a name,
        // take their text from the wildcard's semantic.
        if (const po::option_description* declared = d.find_nothrow(key, false)) {
            declared->semantic()->value_text(value.value(), texts);
        }
        for (const std::string& text : texts) {
            entry += " '" + text + "'";
        }
        const po::option_origin& origin = value.origin();
        entry += " from " + std::to_string(origin.kind) + " " + std::to_string(origin.position) +
                 " '" + origin.token + "' '" + origin.source_name() + "'";
        entries.push_back(entry);
    }
    return entries;
}

// Records as the parsers make them, given once to store() and once, moved, to the overload
// that moves from them: both end with the same error or none and leave the same entries, into
// an empty map and into one that an earlier source filled.
TEST_F(Store, MovedRecordsGiveWhatCopiedRecordsGive) {
    auto origin = [](po::option_origin::kind_t kind, std::size_t position, std::string token) {
        po::option_origin o;
        o.kind = kind;
        o.position = position;
        o.token = std::move(token);
        // Each origin gets its own shared string with the same text, since the comparison reads
        // the source name and not the pointer.
        o.source = std::make_shared<const std::string>("file.cfg");
        return o;
    };
    auto from = [](po::option r, po::option_origin o) {
        r.origin = std::move(o);
        return r;
    };
    using po::option_origin;
    // Forty characters exceed the inline buffer of the common standard string implementations, so
    // moving such a key or value takes over heap storage and leaves the source changed. A read of
    // a moved-from string would then show up in the comparison.
    const std::string long_name(40, 'n');
    // The list mixes records that succeed with ones that fail on the first or on a later record,
    // so partly filled maps are compared too. The outcome can depend on the starting map: two
    // records for `name` fail as a repeat in an empty map, but are both skipped when "earlier" has
    // already fixed the option.
    const std::vector<std::vector<po::option>> cases = {
        {},
        {from(record("name", {long_name}), origin(option_origin::command_line, 1, "--name")),
         from(record("tags", {"a"}), origin(option_origin::command_line, 2, "--tags")),
         from(record("tags", {"b", "c"}), origin(option_origin::command_line, 3, "--tags")),
         record("", {"positional"}), from(record("flag", {}), origin(option_origin::none, 0, ""))},
        {from(record("plugin." + long_name, {"p"}), origin(option_origin::config_file, 4, "")),
         from(record("level", {"5"}), origin(option_origin::config_file, 5, ""))},
        {from(record("name", {"a"}), origin(option_origin::config_file, 1, "")),
         from(record("name", {"b"}), origin(option_origin::config_file, 2, ""))},
        {from(record("tags", {"a"}), origin(option_origin::config_file, 1, "")),
         from(record("level", {"bad"}), origin(option_origin::config_file, 2, ""))},
        {from(record("flag", {"perhaps"}), origin(option_origin::environment, 0, "APP_FLAG"))},
        {from(record("plugin." + long_name, {"p"}), origin(option_origin::config_file, 7, "")),
         from(record("nope", {"1"}), origin(option_origin::config_file, 8, ""))},
        {from(record("raw", {"a", "b"}), origin(option_origin::command_line, 3, "--raw"))},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (const bool filled : {false, true}) {
            SCOPED_TRACE(std::to_string(i) + (filled ? " into a filled map" : ""));
            po::variables_map copied;
            po::variables_map moved;
            if (filled) {
                // Stored into both maps by separate calls, so each has its own entries. `name` is
                // fixed from here on, while `tags` goes on collecting after "x".
                const std::vector<po::option> earlier = {record("name", {"earlier"}),
                                                         record("tags", {"x"})};
                po::store(bundle(desc, earlier), copied);
                po::store(bundle(desc, earlier), moved);
            }
            const po::parsed_options parsed = bundle(desc, cases[i]);
            // The copy is made before either store runs, so both calls start from equal records.
            // `parsed` is const and thus can only be copied from; the std::move below selects the
            // overload that may empty `movable`.
            po::parsed_options movable = parsed;
            const std::string copied_outcome = outcome_of([&] { po::store(parsed, copied); });
            const std::string moved_outcome =
                outcome_of([&] { po::store(std::move(movable), moved); });
            EXPECT_EQ(moved_outcome, copied_outcome);
            // Runs after failures as well: the entries made before the error, and the emptied
            // entry of the failing option, must match along with their origins.
            EXPECT_EQ(entries_of(moved, desc), entries_of(copied, desc));
        }
    }
}

// The client's entry is in place before store runs, so the declared default of 1 is not applied
// over 99. The value was built without a semantic, which leaves notify nothing through which to
// write `level`.
TEST_F(Store, ClientEntriesAreLeftAlone) {
    vm.insert({"level", po::variable_value(std::any(99), false)});
    po::store(bundle(desc, {}), vm);
    EXPECT_EQ(vm["level"].as<int>(), 99);
    po::notify(vm);
    EXPECT_EQ(level, 0) << "an entry without a semantic is skipped by notify";
}

TEST_F(Store, NotifyWritesEveryVariableInKeyOrder) {
    std::vector<std::string> order;
    po::options_description ordered;
    // `zeta` is both declared and given before `alpha`, so the expected order can come from the
    // map's sorted keys alone.
    ordered.add_options()("zeta", (new po::typed_value<int>(nullptr))->notifier([&](int) {
        order.push_back("zeta");
    }))("alpha",
        (new po::typed_value<int>(nullptr))->notifier([&](int) { order.push_back("alpha"); }));
    po::store(bundle(ordered, {record("zeta", {"1"}), record("alpha", {"2"})}), vm);
    po::notify(vm);
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "zeta"}));

    po::variables_map values;
    // The `flag` record carries no tokens, which a switch reads as true. `level` gets no record,
    // and the check below shows that notify delivers defaults as well as given values.
    po::store(bundle(desc, {record("name", {"n"}), record("flag", {})}), values);
    po::notify(values);
    EXPECT_EQ(name, "n");
    EXPECT_EQ(level, 1);
    EXPECT_TRUE(flag);

    po::variables_map empty;
    po::notify(empty);
}

TEST_F(Store, NotifierErrorStopsNotify) {
    int later = 0;
    po::options_description failing;
    // The notifier of "a" throws, and "b" sorts after it. Its variable stays 0 although its value
    // 2 was stored without trouble, because notify neither catches the error nor goes on to later
    // entries.
    failing.add_options()("a", (new po::typed_value<int>(nullptr))->notifier([](int) {
        throw po::error("refused by notifier");
    }))("b", new po::typed_value<int>(&later));
    po::store(bundle(failing, {record("a", {"1"}), record("b", {"2"})}), vm);
    EXPECT_THROW_WHAT(po::notify(vm), po::error, "refused by notifier");
    EXPECT_EQ(later, 0);
}

}  // namespace

namespace {

// A semantic that logs every apply_default call by its label and gives a default when told.
class logging_semantic : public po::value_semantic {
public:
    logging_semantic(std::string label, bool has_default, std::vector<std::string>* log)
        : m_label(std::move(label)), m_has_default(has_default), m_log(log) {}

    std::string name() const override { return "arg"; }
    unsigned min_tokens() const override { return 1; }
    unsigned max_tokens() const override { return 1; }
    bool is_composing() const override { return false; }
    void parse(std::any& value_store, const std::vector<std::string>& new_tokens,
               bool) const override {
        // Ignores what the value held before and keeps the first token, or an empty string when
        // there is none. The stored type is std::string, the same as that of the defaults.
        value_store = new_tokens.empty() ? std::string() : new_tokens.front();
    }
    bool apply_default(std::any& value_store) const override {
        // Logged before the test for a default, so a call that returns false is recorded too. The
        // test relies on that to see that options without a default were asked.
        m_log->push_back(m_label);
        if (!m_has_default) {
            return false;
        }
        // The label itself is the default, so a stored value tells which declaration supplied it.
        value_store = m_label;
        return true;
    }
    void notify(const std::any&) const override {}

private:
    std::string m_label;
    bool m_has_default;
    std::vector<std::string>* m_log;
};

// A typed value whose class, derived from the library's, logs every apply_default call and
// gives a default of its own when told.
class logging_typed_value : public po::typed_value<std::string> {
public:
    logging_typed_value(std::string label, bool has_default, std::vector<std::string>* log)
        : po::typed_value<std::string>(nullptr),
          m_label(std::move(label)),
          m_has_default(has_default),
          m_log(log) {}

    bool apply_default(std::any& value_store) const override {
        m_log->push_back(m_label);
        if (!m_has_default) {
            return false;
        }
        value_store = m_label;
        return true;
    }

private:
    std::string m_label;
    bool m_has_default;
    std::vector<std::string>* m_log;
};

// The semantics of the options below: a client's or one derived from the library's, which log
// every apply_default call, or one of the library's, whose apply_default has nothing to show
// but its result.
enum class semantic_kind {
    logging,
    derived_logging,
    typed_with_default,
    typed_without_default,
    untyped
};

// The description that store is given: the one declared, or one made from it by copying,
// assigning, moving or nesting it as a group.
po::options_description as_stored(const po::options_description& declared, int way) {
    // The test passes the round modulo 4, so 3 takes the default branch. In each branch the source
    // may be gone or unchanged afterwards, and the result must still list the options in their
    // declared order.
    switch (way) {
        case 0:
            return declared;
        case 1: {
            po::options_description assigned("assigned");
            assigned = declared;
            return assigned;
        }
        case 2: {
            po::options_description copy = declared;
            po::options_description moved(std::move(copy));
            return moved;
        }
        default: {
            po::options_description outer("outer");
            outer.add(declared);
            return outer;
        }
    }
}

// Descriptions from a handful of options to a few hundred, with repeated names, short-only
// options and wildcards, client semantics and the library's, against maps that already hold
// client entries: every option whose key has no entry, counting the defaults given earlier in
// the same pass, gets apply_default once, in declaration order, and exactly the options with a
// default get entries.
TEST(StoreDefaults, EveryOptionWithoutAnEntryInDeclarationOrder) {
    // The seed is fixed and the standard defines this generator's output, so a failing round comes
    // back on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // The first twenty rounds have 0 to 19 options, which includes the empty description; the
        // later ones have up to 299.
        const std::size_t size = round < 20 ? static_cast<std::size_t>(round) : random() % 300;
        std::vector<std::string> log;
        // The semantics added to this description write to `log`, which is declared first and so
        // is destroyed after it.
        po::options_description declaring;
        // key ("" for none), has default, the semantic's kind
        std::vector<std::tuple<std::string, bool, semantic_kind>> declared;
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned kind = random() % 10;
            // Draws from size + 1 numbers for size options, so repeated names are common without
            // being certain.
            const std::string number = std::to_string(random() % (size + 1));
            std::string declaration = "o" + number;
            std::string key = declaration;
            if (kind == 0) {
                declaration = ",";
                declaration += static_cast<char>('a' + random() % 20);
                // Store files a short-only option under a dash and its letter: the declaration
                // ",c" has the key "-c". The letters run from a to t, so they do not meet the "x"
                // used as a short name below.
                key = "-" + declaration.substr(1);
            } else if (kind == 1) {
                declaration += ".*";
                // The cleared key marks a wildcard, for which the model expects neither a default
                // nor a call.
                key.clear();
            } else if (kind == 2) {
                declaration += ",x";
            }
            // Two draws in three take a logging semantic directly; the rest pick one of the five
            // kinds, logging among them.
            const auto semantic = static_cast<semantic_kind>(random() % 3 == 0 ? random() % 5 : 0);
            const bool logs =
                semantic == semantic_kind::logging || semantic == semantic_kind::derived_logging;
            // A logging semantic gets a default in about half the cases; for the library's own
            // kinds, the kind itself decides.
            const bool has_default =
                logs ? random() % 2 == 0 : semantic == semantic_kind::typed_with_default;
            // The label is the position in the declaration, so the log can be read directly as the
            // order of the calls.
            const std::string label = std::to_string(i);
            po::value_semantic* value = nullptr;
            switch (semantic) {
                case semantic_kind::logging:
                    value = new logging_semantic(label, has_default, &log);
                    break;
                case semantic_kind::derived_logging:
                    value = new logging_typed_value(label, has_default, &log);
                    break;
                case semantic_kind::typed_with_default:
                    value = (new po::typed_value<std::string>(nullptr))->default_value(label);
                    break;
                case semantic_kind::typed_without_default:
                    value = new po::typed_value<std::string>(nullptr);
                    break;
                case semantic_kind::untyped:
                    value = new po::untyped_value();
                    break;
            }
            declaring.add(std::make_shared<po::option_description>(declaration.c_str(), value));
            declared.emplace_back(key, has_default, semantic);
        }
        const po::options_description desc = as_stored(declaring, round % 4);

        po::variables_map vm;
        std::set<std::string> present;
        // Every third round may insert up to 1999 client entries and the others at most 19, so the
        // map is at times far larger than the description and at times smaller.
        const std::size_t client_entries = random() % (round % 3 == 0 ? 2000 : 20);
        for (std::size_t i = 0; i < client_entries; ++i) {
            // The numbers go up to twice the size, beyond the highest declared one, so some keys
            // match an option and others match none. A repeated key leaves both the map and the
            // set as they were.
            const std::string key = "o" + std::to_string(random() % (2 * size + 1));
            vm.insert({key, po::variable_value(std::any(0), false)});
            present.insert(key);
        }
        // Records only for names declared once, which store finds without ambiguity.
        std::map<std::string, int> declarations_of;
        for (const auto& option : declared) {
            ++declarations_of[std::get<0>(option)];
        }
        std::vector<po::option> records;
        for (std::size_t i = 0; i < size / 4; ++i) {
            // The modulo is never by zero, since this loop has no passes when there are fewer than
            // four options.
            const std::string& key = std::get<0>(declared[random() % size]);
            // Leaves out wildcards and keys that a client entry or an earlier record already
            // holds. A second record for the same name in this call could be refused as a repeat
            // and end the test with an exception.
            if (!key.empty() && declarations_of[key] == 1 && present.count(key) == 0) {
                records.push_back(record(key, {"v"}));
                present.insert(key);
            }
        }

        std::vector<std::string> expected;
        std::map<std::string, std::string> defaults;
        // Predicts the pass over the defaults before store runs. Suppose logging options 2, 5 and
        // 8 share one free key, and 5 and 8 have defaults: 2 is asked and gives nothing, 5 is
        // asked and fills the key, and 8 is not asked. The log is then "2", "5" and the value "5".
        for (std::size_t i = 0; i < size; ++i) {
            const auto& [key, has_default, semantic] = declared[i];
            if (key.empty() || present.count(key) != 0) {
                continue;
            }
            if (semantic == semantic_kind::logging || semantic == semantic_kind::derived_logging) {
                expected.push_back(std::to_string(i));
            }
            if (has_default) {
                // Marks the key as taken at once, so a later declaration of the same name is
                // skipped like one that had an entry from the start.
                present.insert(key);
                defaults[key] = std::to_string(i);
            }
        }

        po::store(bundle(desc, records), vm);
        EXPECT_EQ(log, expected);
        for (const auto& [key, label] : defaults) {
            ASSERT_EQ(vm.count(key), 1u) << key;
            EXPECT_TRUE(vm[key].defaulted()) << key;
            EXPECT_EQ(vm[key].as<std::string>(), label) << key;
        }
        // `present` holds client keys, recorded keys and keys filled by defaults, so equal sizes
        // rule out stray entries, for example from options that were asked but had no default.
        EXPECT_EQ(vm.size(), present.size());
    }
}

}  // namespace

namespace {

// Many store calls into one map, each with a random set of names: a non-composing option keeps
// the value of the first call that gave it, a composing one collects every call's tokens.
TEST(StoreSources, FirstCallWinsAcrossManyCalls) {
    std::mt19937 random(11);
    constexpr int names = 40;
    po::options_description desc;
    for (int i = 0; i < names; ++i) {
        const std::string name = "n" + std::to_string(i);
        // Every fourth name is composing: n0, n4 and so on, ten of the forty. None of the options
        // has a default, so a name that is not given gets no entry.
        if (i % 4 == 0) {
            desc.add_options()(
                name.c_str(),
                (new po::typed_value<std::vector<std::string>>(nullptr))->composing());
        } else {
            desc.add_options()(name.c_str(), new po::typed_value<std::string>(nullptr));
        }
    }
    po::variables_map vm;
    std::map<std::string, std::string> first_value;
    std::map<std::string, std::vector<std::string>> collected;
    for (int call = 0; call < 30; ++call) {
        std::vector<po::option> records;
        for (int i = 0; i < names; ++i) {
            // A name takes part in about one call in five and at most once per call, so no call
            // has a repeated occurrence to refuse.
            if (random() % 5 != 0) {
                continue;
            }
            const std::string name = "n" + std::to_string(i);
            const std::string value = std::to_string(call);
            records.push_back(record(name, {value}));
            if (i % 4 == 0) {
                collected[name].push_back(value);
            } else {
                // emplace does nothing when the key exists, which is the rule under test: n1 given
                // in calls 3 and 7 keeps "3", while n4 given in the same calls collects "3" and
                // "7".
                first_value.emplace(name, value);
            }
        }
        // Mixes the order of names within the call. The expected lists are unaffected, because
        // each name has at most one record here and the calls themselves stay in order.
        std::shuffle(records.begin(), records.end(), random);
        po::store(bundle(desc, records), vm);
    }
    for (const auto& [name, value] : first_value) {
        EXPECT_EQ(vm[name].as<std::string>(), value) << name;
    }
    for (const auto& [name, values] : collected) {
        EXPECT_EQ(vm[name].as<std::vector<std::string>>(), values) << name;
    }
    EXPECT_EQ(vm.size(), first_value.size() + collected.size());
}

}  // namespace

namespace {

// The origin follows the value: a value that a later occurrence replaces (take_last) comes
// from that occurrence; one that collects its occurrences (a list, a counter) from the first.
TEST(StoreOrigins, FollowTheValue) {
    po::options_description desc;
    desc.add_options()("jobs,j", po::value<int>()->take_last(), "")(
        "include,I", po::value<std::vector<std::string>>(), "")("verbose,v", po::counter(), "")(
        "level", po::value<int>()->take_last()->composing(), "");
    const struct {
        std::vector<const char*> args;
        const char* key;
        std::string value;
        std::size_t position;
        const char* token;
    } cases[] = {
        {{"-j", "1", "-j", "2", "-j3"}, "jobs", "3", 5, "-j"},
        {{"-j3"}, "jobs", "3", 1, "-j"},
        {{"--jobs=4", "-v", "-j", "5"}, "jobs", "5", 3, "-j"},
        {{"-Ia", "-v", "-I", "b"}, "include", "a", 1, "-I"},
        {{"-I", "a", "-Ib"}, "include", "a", 1, "-I"},
        {{"-v", "-j1", "-vv"}, "verbose", "3", 1, "-v"},
        {{"--level=1", "--level=2"}, "level", "2", 2, "--level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + std::string(" ") + c.args.back());
        // Takes index 0, so an argument's position equals its index in this vector.
        std::vector<const char*> argv = {"prog"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        po::variables_map vm;
        po::store(po::parse_command_line(static_cast<int>(argv.size()), argv.data(), desc), vm);
        std::vector<std::string> texts;
        // Reads the value through the option's semantic, so one check serves the int, list and
        // counter types. For the list, just the first element is compared.
        desc.find(c.key, false).semantic()->value_text(vm[c.key].value(), texts);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.value);
        EXPECT_EQ(vm[c.key].origin().kind, po::option_origin::command_line);
        EXPECT_EQ(vm[c.key].origin().position, c.position);
        EXPECT_EQ(vm[c.key].origin().token, c.token);
    }

    // A composing take_last option given again by a later source takes that source's value,
    // and its origin; a refused value leaves both.
    po::variables_map vm;
    const char* argv[] = {"prog", "--level=1"};
    // `level` is composing, so this call does not fix it and the file read next can still replace
    // the 1. Without composing(), the command line's value would stay.
    po::store(po::parse_command_line(2, argv, desc), vm);
    std::istringstream file("level = 7\n");
    po::store(po::parse_config_file(file, desc, false, "app.cfg"), vm);
    EXPECT_EQ(vm["level"].as<int>(), 7);
    EXPECT_EQ(vm["level"].origin().kind, po::option_origin::config_file);
    EXPECT_EQ(vm["level"].origin().source_name(), "app.cfg");
    std::istringstream bad("level = x\n");
    // The "x" fails to parse after `level` already held 7 from app.cfg. The new value and its
    // origin must be taken over together or not at all, which the two checks below confirm.
    EXPECT_THROW(po::store(po::parse_config_file(bad, desc), vm), po::invalid_option_value);
    EXPECT_EQ(vm["level"].as<int>(), 7);
    EXPECT_EQ(vm["level"].origin().source_name(), "app.cfg");
}

// A plain switch is refused a word that says "off" only where a user writes a value for it:
// in a file or the environment; a client's own records (origin none) keep today's meaning.
TEST(StorePlainSwitch, RefusesWordsThatSayOffFromFilesAndTheEnvironment) {
    po::options_description desc;
    // Declared without a value semantic, which makes it a plain switch: its presence means on, so
    // a word that says "off" would otherwise have the opposite effect.
    desc.add_options()("gzip,z", "compress");
    using po::option_origin;
    const struct {
        option_origin::kind_t kind;
        std::vector<std::string> tokens;
        bool refused;
    } cases[] = {
        {option_origin::config_file, {"oFf"}, true},
        {option_origin::environment, {"FALSE"}, true},
        {option_origin::environment, {"0"}, true},
        {option_origin::config_file, {"no", "no"}, false},
        {option_origin::config_file, {"n"}, false},
        {option_origin::environment, {"offf"}, false},
        {option_origin::none, {"no"}, false},
        {option_origin::command_line, {"no"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.tokens.front());
        po::option given("gzip", c.tokens);
        given.origin.kind = c.kind;
        given.origin.position = 4;
        po::variables_map vm;
        const po::parsed_options parsed = bundle(desc, {given});
        if (c.refused) {
            // Written as a try block because the caught error's origin is inspected too. Reaching
            // the line after store means that nothing was thrown.
            try {
                po::store(parsed, vm);
                ADD_FAILURE() << "stored";
            } catch (const po::invalid_option_value& e) {
                EXPECT_EQ(std::string(e.what()),
                          "in option 'gzip': invalid option value '" + c.tokens.front() + "'");
                EXPECT_EQ(e.origin().kind, c.kind);
                EXPECT_EQ(e.origin().position, 4u);
            }
            EXPECT_TRUE(vm["gzip"].empty());
        } else {
            // Two tokens are refused as before, by the untyped value itself.
            const std::string outcome = outcome_of([&] { po::store(parsed, vm); });
            // One token must store without an error and two must not; the outcome text is shown if
            // this fails.
            EXPECT_EQ(outcome.empty(), c.tokens.size() == 1) << outcome;
        }
    }
}

// notify() names the first missing required option in key order, whatever order the options
// were declared in and however many descriptions declared them.
TEST(StoreRequired, FirstMissingInKeyOrderWhateverTheDeclarationOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        // 7919 and 300 have no common factor, so the products modulo 300 give each number from 0
        // to 299 exactly once, out of order: r0, r119, r238, r57 and so on.
        names.push_back("r" + std::to_string(i * 7919 % 300));
    }
    std::mt19937 random(5);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> order = names;
        if (round == 1) {
            std::sort(order.begin(), order.end());
        } else if (round == 2) {
            // Sorting through reverse iterators puts the smallest name last, so this round
            // declares the options in descending order. Round 1 is ascending, and the others are
            // shuffled.
            std::sort(order.rbegin(), order.rend());
        } else {
            std::shuffle(order.begin(), order.end(), random);
        }
        // Two descriptions that share a third of their options, stored one after the other.
        po::options_description first;
        po::options_description second;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Index 0 modulo 3 goes to the first description alone, 1 to both and 2 to the second
            // alone, so each declares 200 of the 300 names and they share 100.
            if (i % 3 != 2) {
                first.add_options()(order[i].c_str(), po::value<int>()->required(), "");
            }
            if (i % 3 != 0) {
                second.add_options()(order[i].c_str(), po::value<int>()->required(), "");
            }
        }
        std::vector<std::string> sorted = names;
        // Sorted as strings, the way the map orders its keys, so r10 comes before r2.
        std::sort(sorted.begin(), sorted.end());
        std::vector<po::option> given;
        std::set<std::string> missing;
        for (const std::string& name : sorted) {
            if (random() % 4 == 0) {
                // About a quarter of the names are withheld. The rest get a record if the first
                // description declares them, because the records are stored against that one and
                // an unknown name would throw.
                missing.insert(name);
            } else if (first.find_nothrow(name, false) != nullptr) {
                given.push_back(record(name, {"1"}));
            }
        }
        po::variables_map vm;
        po::store(bundle(first, given), vm);
        // Brings in the second description's options without values. Shared names that the first
        // call gave a value keep it and do not count as missing.
        po::store(bundle(second, {}), vm);
        // Every name the second description alone declares is missing too.
        for (const std::string& name : sorted) {
            if (first.find_nothrow(name, false) == nullptr) {
                missing.insert(name);
            }
        }
        // Holds in every round, since the hundred names that the second description alone declares
        // are always added above.
        ASSERT_FALSE(missing.empty());
        // A std::set of strings sorts like the map's keys, so its first element is the name that
        // the error must carry.
        EXPECT_THROW_WHAT(po::notify(vm), po::required_option,
                          "the option '--" + *missing.begin() + "' is required but missing");
        for (const std::string& name : missing) {
            // The cast reaches std::map's own subscript, which inserts a missing key and returns
            // something assignable. The subscript of variables_map returns a shared empty value on
            // a miss and could not fill the entry.
            static_cast<std::map<std::string, po::variable_value>&>(vm)[name] =
                po::variable_value(std::any(1), false);
        }
        // The values filled in have no semantic, yet a required option is satisfied once its entry
        // is not empty, so the same map now passes.
        EXPECT_NO_THROW(po::notify(vm));
    }
}

}  // namespace
