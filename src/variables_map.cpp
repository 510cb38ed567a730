#include <quill/argot/options_description.hpp>
#include <quill/argot/variables_map.hpp>

#include "speedups.hpp"

#include <algorithm>
#include <any>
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

variables_map::variables_map() = default;

variables_map::variables_map(const abstract_variables_map* next) : abstract_variables_map(next) {}

variables_map::~variables_map() = default;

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

// sorted_keys: the keys that `keys` point at, each once, in key order. They are put in order
// by a walk of `m` when they are a good part of it, which saves comparing strings, and by a
// sort otherwise. One entry has one key, so a repeated key is a repeated pointer.
std::vector<std::string> sorted_keys(std::vector<const std::string*>& keys,
                                     const std::map<std::string, variable_value>& m) {
    std::vector<std::string> sorted;
    if (keys.size() >= m.size() / 8) {
        const detail::key_pointer_set wanted(keys);
        sorted.reserve(wanted.size());
        for (const auto& entry : m) {
            if (wanted.contains(&entry.first)) {
                sorted.push_back(entry.first);
            }
        }
        return sorted;
    }
    std::sort(keys.begin(), keys.end(),
              [](const std::string* a, const std::string* b) { return *a < *b; });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    sorted.reserve(keys.size());
    for (const std::string* key : keys) {
        sorted.push_back(*key);
    }
    return sorted;
}

// origin_for_error: where an error about `record` comes from. A positional argument or a
// record of a client's parser has no token of its own; the error names the option by its key.
option_origin origin_for_error(const option& record) {
    option_origin origin = record.origin;
    if (origin.token.empty()) {
        origin.token = record.string_key;
    }
    return origin;
}

// find_declared: the declaration of `record`'s name; an unknown or ambiguous name raises from
// where the record came from, an unknown one with the close names of `desc`.
const option_description& find_declared(const options_description& desc, const option& record) {
    try {
        return desc.find(record.string_key, false);
    } catch (unknown_option& e) {
        e.set_origin(origin_for_error(record));
        e.set_suggestions(suggest(desc, record.string_key));
        throw;
    } catch (error& e) {
        e.set_origin(origin_for_error(record));
        throw;
    }
}

}  // namespace

// store_records: lets each record's semantic parse its tokens into the entry of its key, and
// returns the keys of the entries that the records make final. Those join m_final only once
// every record is stored, so that each occurrence within one call is stored.
std::vector<const std::string*> variables_map::store_records(const parsed_options& options,
                                                             bool utf8) {
    const options_description& desc = *options.description;
    std::map<std::string, variable_value>& m = *this;
    std::vector<const std::string*> made_final;
    made_final.reserve(options.options.size());
    // Records often come in key order (a sorted file, a section of one): while each entry
    // lands right after the previous record's, that place is offered as a hint, which saves
    // the search.
    auto hint = m.end();
    bool hinting = false;
    for (const option& record : options.options) {
        const std::string& name = record.string_key;
        if (name.empty() || std::binary_search(m_final.begin(), m_final.end(), name)) {
            continue;
        }
        const option_description& declared = find_declared(desc, record);
        const auto place = hinting ? m.try_emplace(hint, name) : m.try_emplace(name).first;
        hinting = std::next(place) == hint;
        hint = std::next(place);
        variable_value& entry = place->second;
        if (entry.defaulted()) {
            entry = variable_value();
        }
        const std::shared_ptr<const value_semantic>& semantic =
            detail::option_access::shared_semantic(declared);
        const bool first_value = entry.empty();
        try {
            semantic->parse(entry.value(), record.value, utf8);
        } catch (validation_error& e) {
            e.set_option_name(name);
            e.set_origin(origin_for_error(record));
            throw;
        } catch (error& e) {
            e.set_origin(origin_for_error(record));
            throw;
        }
        if (first_value) {
            entry.m_origin = record.origin;
        }
        if (entry.m_value_semantic != semantic) {
            entry.m_value_semantic = semantic;
        }
        if (!semantic->is_composing()) {
            made_final.push_back(&place->first);
        }
    }
    return made_final;
}

// merge_final: adds the keys that `made_final` points at, none of them final yet, to m_final.
// Everything that can fail is done before m_final is touched; the merge itself only moves
// strings into reserved room.
void variables_map::merge_final(std::vector<const std::string*>& made_final) {
    if (made_final.empty()) {
        return;
    }
    std::vector<std::string> added = sorted_keys(made_final, *this);
    if (m_final.empty()) {
        m_final = std::move(added);
        return;
    }
    std::vector<std::string> merged;
    merged.reserve(m_final.size() + added.size());
    std::merge(std::make_move_iterator(m_final.begin()), std::make_move_iterator(m_final.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::back_inserter(merged));
    m_final = std::move(merged);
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
        auto at = m.end();
        if (present.may_contain(key)) {
            at = m.lower_bound(key);
            if (at != m.end() && at->first == key) {
                continue;
            }
        }
        std::any value;
        const std::shared_ptr<const value_semantic>& semantic =
            detail::option_access::shared_semantic(*option);
        if (semantic->apply_default(value)) {
            if (at == m.end()) {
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

void store(const parsed_options& options, variables_map& m, bool utf8) {
    if (options.description == nullptr) {
        std::fputs("argot: store() called with parsed options that have no description\n", stderr);
        std::abort();
    }
    std::vector<const std::string*> made_final = m.store_records(options, utf8);
    m.merge_final(made_final);
    m.fill_defaults(*options.description);
    m.note_required(*options.description);
}

namespace {

// shown_name: an option's key as a message shows it: "--name", or "-x" for a short-only one.
std::string shown_name(const std::string& key) {
    return key.size() == 2 && key[0] == '-' ? key : "--" + key;
}

// given: whether a source gave `key` a value in `m` or the maps it falls back on.
bool given(const variables_map& m, const std::string& key) {
    const variable_value& value = m[key];
    return !value.empty() && !value.defaulted();
}

}  // namespace

void variables_map::note_required(const options_description& desc) {
    const std::string no_option_text;
    for (const std::size_t position : desc.m_required) {
        const std::string& key = desc.m_options[position]->key(no_option_text);
        if (!key.empty()) {
            m_required.emplace(key, shown_name(key));
        }
    }
}

void variables_map::check_required() const {
    for (const auto& [key, shown] : m_required) {
        if (!given(*this, key)) {
            throw required_option("the option '" + shown + "' is required but missing");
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
    vm.check_required();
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
