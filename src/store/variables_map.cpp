#include <quill/argot/detail/value_semantic.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "model/model_access.hpp"
#include "model/plain_switch.hpp"
#include "text/speedups.hpp"
#include "text/strings.hpp"

#include <algorithm>
#include <any>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {

abstract_variables_map::abstract_variables_map() : m_next(nullptr) {}

abstract_variables_map::abstract_variables_map(const abstract_variables_map* next) : m_next(next) {}

abstract_variables_map::~abstract_variables_map() = default;

const variable_value& abstract_variables_map::operator[](const std::string& name) const {
    const variable_value& v = get(name);
    if (m_next == nullptr) {
        return v;
    }
    if (v.empty()) {
        return (*m_next)[name];
    }
    if (v.defaulted()) {
        const variable_value& further = (*m_next)[name];
        if (!further.empty() && !further.defaulted()) {
            return further;
        }
    }
    return v;
}

void abstract_variables_map::next(abstract_variables_map* next) {
    m_next = next;
}

variable_value::variable_value(const variable_value& other)
    : m_value(other.m_value),
      m_defaulted(other.m_defaulted),
      m_value_semantic(other.m_value_semantic),
      m_origin(other.m_origin) {}

variable_value::variable_value(variable_value&& other) noexcept
    : m_value(std::move(other.m_value)),
      m_defaulted(other.m_defaulted),
      m_value_semantic(std::move(other.m_value_semantic)),
      m_origin(std::move(other.m_origin)) {}

variable_value& variable_value::operator=(const variable_value& other) {
    if (this != &other) {
        m_value = other.m_value;
        m_defaulted = other.m_defaulted;
        m_value_semantic = other.m_value_semantic;
        m_origin = other.m_origin;
    }
    return *this;
}

variable_value& variable_value::operator=(variable_value&& other) noexcept {
    m_value = std::move(other.m_value);
    m_defaulted = other.m_defaulted;
    m_value_semantic = std::move(other.m_value_semantic);
    m_origin = std::move(other.m_origin);
    return *this;
}

variables_map::variables_map() = default;

variables_map::variables_map(const abstract_variables_map* next) : abstract_variables_map(next) {}

// The copied entries start as ones that store() sets; the walk in step gives them their
// originals' state.
variables_map::variables_map(const variables_map& other)
    : abstract_variables_map(other),
      std::map<std::string, variable_value>(other),
      m_required(other.m_required),
      m_required_arguments(other.m_required_arguments),
      m_typed_names(other.m_typed_names),
      m_groups(other.m_groups),
      m_missing_command(other.m_missing_command) {
    auto copy = begin();
    for (const auto& entry : static_cast<const std::map<std::string, variable_value>&>(other)) {
        copy->second.m_final = entry.second.m_final;
        ++copy;
    }
}

variables_map& variables_map::operator=(const variables_map& other) {
    if (this != &other) {
        variables_map copy(other);
        abstract_variables_map::operator=(copy);
        std::map<std::string, variable_value>::swap(copy);
        m_required.swap(copy.m_required);
        m_required_arguments.swap(copy.m_required_arguments);
        m_typed_names.swap(copy.m_typed_names);
        m_groups.swap(copy.m_groups);
        m_missing_command.swap(copy.m_missing_command);
    }
    return *this;
}

variables_map::~variables_map() = default;

variables_map::size_type variables_map::count(const std::string& name) const {
    return std::map<std::string, variable_value>::count(name);
}

const variable_value& variables_map::get(const std::string& name) const {
    static const variable_value empty;
    const const_iterator i = find(name);
    return i == end() ? empty : i->second;
}

namespace {

// key_filter: the keys of a map as marks by hash, so that most keys that the map does not hold
// are told apart without a search of the map. A filter not worth building may contain every
// key.
class key_filter {
public:
    // A filter pays for its building once this many options look up their keys ...
    static constexpr std::size_t worth_from = 16;
    // ... in a map of at most this many keys per option.
    static constexpr std::size_t keys_per_option = 4;

    key_filter(const std::map<std::string, variable_value>& m, std::size_t lookups) {
        if (lookups >= worth_from && m.size() <= keys_per_option * lookups) {
            m_marks = detail::hash_marks(16 * m.size());
            for (const auto& entry : m) {
                add(entry.first);
            }
        }
    }

    // add: a key the map now holds too.
    void add(const std::string& key) { m_marks.mark(detail::hash_of(key)); }

    bool may_contain(const std::string& key) const {
        return m_marks.may_be_marked(detail::hash_of(key));
    }

private:
    detail::hash_marks m_marks;
};

// origin_for_error: where an error about `record`, stored under `key`, comes from. A
// positional argument or a record of a client's parser has no token of its own; the error
// names the option by its key.
option_origin origin_for_error(const option& record, const std::string& key) {
    option_origin origin = record.origin;
    if (origin.token.empty()) {
        origin.token = key;
    }
    return origin;
}

// place_refusal: names, in an error that a semantic raised for a record, the option (a value
// refused or a text that did not convert say its key) and where the record came from.
void place_refusal(error& e, const std::string& key, const option_origin& origin) {
    if (auto* refused = dynamic_cast<validation_error*>(&e)) {
        refused->set_option_name(key);
    } else if (auto* unconverted = dynamic_cast<conversion_error*>(&e)) {
        unconverted->set_option_name(key);
    }
    e.set_origin(origin);
}

// find_declared: the declaration of `key`, the name of `record`; an unknown or ambiguous name
// raises from where the record came from, an unknown one with the close names of `desc`.
const option_description& find_declared(const options_description& desc, const std::string& key,
                                        const option& record) {
    const option_description* found = nullptr;
    try {
        found = desc.find_nothrow(key, false);
    } catch (error& e) {
        e.set_origin(origin_for_error(record, key));
        throw;
    }
    if (found == nullptr) {
        unknown_option unknown(key);
        unknown.set_origin(origin_for_error(record, key));
        unknown.set_suggestions(suggest(desc, key));
        throw unknown;
    }
    return *found;
}

}  // namespace

namespace {

// says_off: whether `token` is one of the words that turn a switch off ("no", "off", "false",
// "0", in any case).
bool says_off(const std::string& token) {
    if (token.empty() || token.size() > 5) {
        return false;
    }
    std::string word;
    for (const char c : token) {
        word += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return word == "no" || word == "off" || word == "false" || word == "0";
}

// turns_switch_off: whether `record` gives the plain switch of `semantic` a word that says
// "off", from a file or the environment, where a plain switch is on whatever its value: the
// user meant the opposite of what storing it would do.
bool turns_switch_off(const option& record, const value_semantic& semantic) {
    const option_origin::kind_t kind = record.origin.kind;
    return (kind == option_origin::config_file || kind == option_origin::environment) &&
           record.value.size() == 1 && says_off(record.value.front()) &&
           detail::plain_switch(semantic);
}

}  // namespace

// storing: the records of one store() call, each put into the entry of its key. Records often
// repeat the previous record's name (a list given several times), and often come in key order
// (a sorted file, a section of one): a repeated name takes the previous record's entry and
// declaration, which the description, unchanged while store runs, gives again; otherwise,
// while each entry lands right after the previous one, that place is offered as a hint. Either
// saves a search. From `movable`, the records of `options` themselves, a new entry takes the
// record's name and origin.
class variables_map::storing {
public:
    storing(variables_map& m, const parsed_options& options, bool utf8,
            std::vector<option>* movable)
        : m_map(m), m_options(options), m_utf8(utf8), m_movable(movable) {}

    // store: the record at `i`; the entry it makes final, or null.
    variable_value* store(std::size_t i) {
        const option& record = m_options.options[i];
        if (record.string_key.empty()) {
            return nullptr;
        }
        const bool repeated = m_previous != m_map.end() && m_previous->first == record.string_key;
        bool made = false;
        const entry_place place = repeated ? m_previous : entry_for(i, made);
        if (!made && place->second.m_final) {
            return nullptr;
        }
        const option_description& declared =
            repeated ? *m_previous_declared : declaration_of(place, made, record);
        m_previous = place;
        m_previous_declared = &declared;
        return store_value(place, declared, i);
    }

private:
    using entry_place = std::map<std::string, variable_value>::iterator;

    // entry_for: the entry of the record at `i`, made (and `made` set) when there was none. It
    // is made before the name is looked up, so that one search finds the entry or its place.
    entry_place entry_for(std::size_t i, bool& made) {
        const std::size_t entries = m_map.size();
        entry_place place;
        if (m_movable != nullptr) {
            std::string& key = (*m_movable)[i].string_key;
            place = m_hinting ? m_map.try_emplace(m_hint, std::move(key))
                              : m_map.try_emplace(std::move(key)).first;
        } else {
            const std::string& key = m_options.options[i].string_key;
            place = m_hinting ? m_map.try_emplace(m_hint, key) : m_map.try_emplace(key).first;
        }
        made = m_map.size() != entries;
        m_hinting = std::next(place) == m_hint;
        m_hint = std::next(place);
        return place;
    }

    // declaration_of: the declaration of the entry at `place`; an entry just made for a name
    // that the lookup refuses goes again.
    const option_description& declaration_of(entry_place place, bool made, const option& record) {
        try {
            return find_declared(*m_options.description, place->first, record);
        } catch (...) {
            if (made) {
                m_map.erase(place);
            }
            throw;
        }
    }

    // store_value: lets the semantic of `declared` parse the record at `i` into the entry at
    // `place`, which takes the record's origin when the value is the record's own.
    variable_value* store_value(entry_place place, const option_description& declared,
                                std::size_t i) {
        variable_value& entry = place->second;
        if (entry.defaulted()) {
            entry = variable_value();
        }
        const std::shared_ptr<const value_semantic>& semantic =
            detail::option_access::shared_semantic(declared);
        const bool first_value = entry.empty();
        parse(entry, place->first, *semantic, m_options.options[i]);
        if (first_value || semantic->takes_last()) {
            if (m_movable != nullptr) {
                entry.m_origin = std::move((*m_movable)[i].origin);
            } else {
                entry.m_origin = m_options.options[i].origin;
            }
        }
        if (entry.m_value_semantic != semantic) {
            entry.m_value_semantic = semantic;
        }
        return semantic->is_composing() ? nullptr : &entry;
    }

    // parse: the record's tokens into the value of `entry`, stored under `key`; an error
    // names the option and where the record came from.
    void parse(variable_value& entry, const std::string& key, const value_semantic& semantic,
               const option& record) {
        try {
            if (turns_switch_off(record, semantic)) {
                throw invalid_option_value(record.value.front());
            }
            semantic.parse(entry.value(), record.value, m_utf8);
        } catch (error& e) {
            place_refusal(e, key, origin_for_error(record, key));
            throw;
        }
    }

    std::map<std::string, variable_value>& m_map;
    const parsed_options& m_options;
    const bool m_utf8;
    std::vector<option>* const m_movable;
    entry_place m_previous = m_map.end();
    const option_description* m_previous_declared = nullptr;
    entry_place m_hint = m_map.end();
    bool m_hinting = false;
};

// store_records: stores each record, and returns the entries that the records make final.
// They are marked so only once every record is stored, so that each occurrence within one
// call is stored.
std::vector<variable_value*> variables_map::store_records(const parsed_options& options, bool utf8,
                                                          std::vector<option>* movable) {
    storing records(*this, options, utf8, movable);
    std::vector<variable_value*> made_final;
    made_final.reserve(options.options.size());
    for (std::size_t i = 0; i < options.options.size(); ++i) {
        if (variable_value* entry = records.store(i)) {
            made_final.push_back(entry);
        }
    }
    return made_final;
}

// fill_defaults: gives every declared option of `desc` without an entry its default, in
// declaration order. Only the options whose semantic may apply a default are asked: the others'
// apply_default gives nothing. With many of them, a filter of the keys present spares most a
// search of the map.
void variables_map::fill_defaults(const options_description& desc) {
    std::map<std::string, variable_value>& m = *this;
    key_filter present(m, desc.m_with_default.size());
    const std::string no_option_text;
    for (const std::size_t position : desc.m_with_default) {
        const std::shared_ptr<option_description>& option = desc.m_options[position];
        const std::string& key = option->key(no_option_text);
        if (key.empty()) {
            continue;
        }
        const bool searched = present.may_contain(key);
        auto at = m.end();
        if (searched) {
            at = m.lower_bound(key);
            if (at != m.end() && at->first == key) {
                continue;
            }
        }
        std::any value;
        const std::shared_ptr<const value_semantic>& semantic =
            detail::option_access::shared_semantic(*option);
        if (semantic->apply_default(value)) {
            if (!searched) {
                at = m.lower_bound(key);
            }
            variable_value& entry = m.emplace_hint(at, key, variable_value())->second;
            present.add(key);
            entry.m_value = std::move(value);
            entry.m_defaulted = true;
            entry.m_value_semantic = semantic;
            entry.m_origin.kind = option_origin::default_value;
        }
    }
}

// store_all: the passes of store() in their order: the records, then the entries they made
// final, then the groups' first source, then the defaults, then the required options.
void variables_map::store_all(const parsed_options& options, bool utf8,
                              std::vector<option>* movable) {
    if (options.description == nullptr) {
        std::fputs("argot: store() called with parsed options that have no description\n", stderr);
        std::abort();
    }
    note_groups(*options.description);
    const std::vector<std::string> given_before = given_in_exclusive_groups();
    for (variable_value* entry : store_records(options, utf8, movable)) {
        entry->m_final = true;
    }
    keep_first_source_of_groups(given_before);
    fill_defaults(*options.description);
    note_required(*options.description);
    if (options.positional != nullptr) {
        note_required_arguments(*options.description, *options.positional);
    }
}

void variables_map::store_levels(const std::vector<const parsed_options*>& levels, bool utf8) {
    for (const parsed_options* level : levels) {
        if (level->description == nullptr) {
            std::fputs("argot: store() called with parsed options that have no description\n",
                       stderr);
            std::abort();
        }
    }
    for (const parsed_options* level : levels) {
        note_groups(*level->description);
    }
    const std::vector<std::string> given_before = given_in_exclusive_groups();
    std::vector<variable_value*> made_final;
    for (const parsed_options* level : levels) {
        std::vector<variable_value*> made = store_records(*level, utf8, nullptr);
        made_final.insert(made_final.end(), made.begin(), made.end());
    }
    for (variable_value* entry : made_final) {
        entry->m_final = true;
    }
    keep_first_source_of_groups(given_before);
    for (const parsed_options* level : levels) {
        fill_defaults(*level->description);
        note_required(*level->description);
        if (level->positional != nullptr) {
            note_required_arguments(*level->description, *level->positional);
        }
    }
}

void store(const parsed_options& options, variables_map& m, bool utf8) {
    m.store_all(options, utf8, nullptr);
}

void store(parsed_options&& options, variables_map& m, bool utf8) {
    m.store_all(options, utf8, &options.options);
}

namespace {

std::string shown_name(const std::string& key) {
    return detail::shown_key(key);
}

// given: whether a source gave `key` a value in `m` or the maps it falls back on.
bool given(const variables_map& m, const std::string& key) {
    const variable_value& value = m[key];
    return !value.empty() && !value.defaulted();
}

}  // namespace

// note_required: adds the keys of the required options of `desc` that are new to m_required,
// sorted together and merged in once, so that options declared in any order cost no more than
// sorting them.
void variables_map::note_required(const options_description& desc) {
    const std::string no_option_text;
    std::vector<std::string> added;
    for (const std::size_t position : desc.m_required) {
        const std::string& key = desc.m_options[position]->key(no_option_text);
        if (!key.empty() && !std::binary_search(m_required.begin(), m_required.end(), key)) {
            added.push_back(key);
        }
    }
    if (added.empty()) {
        return;
    }
    std::sort(added.begin(), added.end());
    added.erase(std::unique(added.begin(), added.end()), added.end());
    const auto old_end = static_cast<std::ptrdiff_t>(m_required.size());
    m_required.insert(m_required.end(), std::make_move_iterator(added.begin()),
                      std::make_move_iterator(added.end()));
    std::inplace_merge(m_required.begin(), m_required.begin() + old_end, m_required.end());
}

namespace {

// argument_name: the name of the positional argument that `option`, which the user knows as
// `name`, stands for, as a message shows it: its value_name, or `name` in capitals.
std::string argument_name(const option_description& option, const std::string& name) {
    const value_facts facts = detail::option_access::semantic(option).facts();
    const bool named =
        !facts.placeholder.empty() && facts.placeholder != arg &&
        (facts.choices.empty() || facts.placeholder != detail::choices_text(facts.choices));
    if (named) {
        return facts.placeholder;
    }
    std::string upper = name;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

}  // namespace

void variables_map::note_required_arguments(const options_description& desc,
                                            const positional_options_description& positional) {
    std::vector<std::string> names = detail::positional_access::counted(positional);
    names.push_back(detail::positional_access::trailing(positional));
    const std::string no_option_text;
    for (const std::size_t position : desc.m_required) {
        const option_description& option = *desc.m_options[position];
        const std::string& key = option.key(no_option_text);
        if (!key.empty() && std::find(names.begin(), names.end(), key) != names.end()) {
            const auto typed = m_typed_names.find(key);
            m_required_arguments.emplace(
                key, argument_name(option, typed != m_typed_names.end() ? typed->second : key));
        }
    }
}

void variables_map::check_required() const {
    for (const std::string& key : m_required) {
        if (!given(*this, key)) {
            const auto typed = m_typed_names.find(key);
            required_option missing("the option '" +
                                    shown_name(typed != m_typed_names.end() ? typed->second : key) +
                                    "' is required but missing");
            const auto argument = m_required_arguments.find(key);
            if (argument != m_required_arguments.end()) {
                // The user never typed the option: a word is missing from the command line.
                option_origin origin;
                origin.kind = option_origin::command_line;
                origin.token = argument->second;
                missing.set_origin(origin);
            }
            throw missing;
        }
    }
}

void variables_map::check_missing_command() const {
    if (m_missing_command.empty()) {
        return;
    }
    missing_command missing(
        m_missing_command.front(),
        std::vector<std::string>(m_missing_command.begin() + 1, m_missing_command.end()));
    // The end of the line, where the command should have come, is no argument.
    option_origin origin;
    origin.kind = option_origin::command_line;
    missing.set_origin(origin);
    throw missing;
}

void variables_map::note_groups(const options_description& desc) {
    for (const detail::option_group& group : detail::description_access::option_groups(desc)) {
        if (std::find(m_groups.begin(), m_groups.end(), group) == m_groups.end()) {
            m_groups.push_back(group);
        }
    }
}

namespace {

// given_here: whether a source gave `key` a value in `m` itself.
bool given_here(const std::map<std::string, variable_value>& m, const std::string& key) {
    const auto entry = m.find(key);
    return entry != m.end() && !entry->second.empty() && !entry->second.defaulted();
}

bool allows_one(const detail::option_group& group) {
    return group.kind != detail::option_group::together;
}

}  // namespace

// given_in_exclusive_groups: the keys of the options of exclusive and one_of groups that a
// source has given so far.
std::vector<std::string> variables_map::given_in_exclusive_groups() const {
    std::vector<std::string> given;
    for (const detail::option_group& group : m_groups) {
        if (!allows_one(group)) {
            continue;
        }
        for (const std::string& key : group.keys) {
            if (given_here(*this, key)) {
                given.push_back(key);
            }
        }
    }
    return given;
}

// keep_first_source_of_groups: in a group that allows one option, of which an earlier source
// gave one, the entries that this source gave the others go: the first source decides, as it
// does for a single option. Defaults come back in the pass that follows.
void variables_map::keep_first_source_of_groups(const std::vector<std::string>& given_before) {
    if (given_before.empty()) {
        return;
    }
    const auto before = [&given_before](const std::string& key) {
        return std::find(given_before.begin(), given_before.end(), key) != given_before.end();
    };
    for (const detail::option_group& group : m_groups) {
        if (!allows_one(group) || std::none_of(group.keys.begin(), group.keys.end(), before)) {
            continue;
        }
        for (const std::string& key : group.keys) {
            if (!before(key) && given_here(*this, key)) {
                erase(key);
            }
        }
    }
}

void variables_map::check_groups() const {
    for (const detail::option_group& group : m_groups) {
        std::vector<std::string> given_keys;
        std::vector<std::string> missing;
        for (const std::string& key : group.keys) {
            (given(*this, key) ? given_keys : missing).push_back(key);
        }
        if (allows_one(group) && given_keys.size() > 1) {
            check_conflict(*this, given_keys[0], given_keys[1]);
        }
        if (group.kind == detail::option_group::one_of && given_keys.empty()) {
            throw missing_one_of(group.keys);
        }
        if (group.kind == detail::option_group::together && !given_keys.empty() &&
            !missing.empty()) {
            missing_together error(given_keys.front(), std::move(missing));
            error.set_origin((*this)[given_keys.front()].origin());
            throw error;
        }
    }
}

void check_conflict(const variables_map& m, const std::string& a, const std::string& b) {
    if (given(m, a) && given(m, b)) {
        option_conflict conflict("the options '" + shown_name(a) + "' and '" + shown_name(b) +
                                 "' cannot be used together");
        conflict.set_origin(m[b].origin());
        throw conflict;
    }
}

void check_dependency(const variables_map& m, const std::string& option,
                      const std::string& needed) {
    if (given(m, option) && !given(m, needed)) {
        missing_dependency missing("the option '" + shown_name(option) + "' needs the option '" +
                                   shown_name(needed) + "'");
        missing.set_origin(m[option].origin());
        throw missing;
    }
}

void store(const wparsed_options& options, variables_map& m) {
    store(options.utf8_encoded_options, m, true);
}

void notify(variables_map& vm) {
    vm.check_missing_command();
    vm.check_required();
    vm.check_groups();
    for (const auto& [key, value] : static_cast<std::map<std::string, variable_value>&>(vm)) {
        if (!value.m_value_semantic) {
            continue;
        }
        try {
            value.m_value_semantic->notify(value.value());
        } catch (error& e) {
            // A notifier's refusal is about the value, which came from where it came from.
            if (e.origin().kind == option_origin::none) {
                option_origin origin = value.origin();
                if (origin.token.empty()) {
                    origin.token = key;
                }
                e.set_origin(origin);
            }
            throw;
        }
    }
}

}  // namespace quill::argot
