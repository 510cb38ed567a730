#include <quill/argot/options_description.hpp>
#include <quill/argot/variables_map.hpp>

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

abstract_variables_map::abstract_variables_map(const abstract_variables_map* xnext)
    : m_next(xnext) {}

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

void abstract_variables_map::next(abstract_variables_map* xnext) {
    m_next = xnext;
}

variables_map::variables_map() = default;

variables_map::variables_map(const abstract_variables_map* xnext) : abstract_variables_map(xnext) {}

variables_map::~variables_map() = default;

const variable_value& variables_map::get(const std::string& name) const {
    static const variable_value empty;
    const const_iterator i = find(name);
    return i == end() ? empty : i->second;
}

namespace {

// key_filter: the keys of a map as one bit per hash of each key, so that most keys that the
// map does not hold are told apart without a search of the map. An empty filter may contain
// every key.
class key_filter {
public:
    // A filter pays for its building once this many options look up their keys ...
    static constexpr std::size_t worth_from = 16;
    // ... in a map of at most this many keys per option.
    static constexpr std::size_t keys_per_option = 4;

    key_filter() = default;

    explicit key_filter(const std::map<std::string, variable_value>& m) {
        std::size_t bits = 64;
        while (bits < 16 * m.size()) {
            bits <<= 1;
        }
        m_words.assign(bits / 64, 0);
        m_mask = bits - 1;
        for (const auto& entry : m) {
            add(entry.first);
        }
    }

    // add: a key the map now holds too.
    void add(const std::string& key) {
        if (!m_words.empty()) {
            const std::size_t bit = hash_of(key) & m_mask;
            m_words[bit / 64] |= std::uint64_t(1) << (bit % 64);
        }
    }

    bool may_contain(const std::string& key) const {
        if (m_words.empty()) {
            return true;
        }
        const std::size_t bit = hash_of(key) & m_mask;
        return (m_words[bit / 64] >> (bit % 64) & 1) != 0;
    }

private:
    // FNV-1a, then a multiplication that spreads it over the low bits.
    static std::size_t hash_of(const std::string& key) {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : key) {
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        h *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    std::vector<std::uint64_t> m_words;
    std::size_t m_mask = 0;
};

// key_pointer_set: a set of pointers to map keys, as a hash table (open addressing, linear
// probing, at most half full).
class key_pointer_set {
public:
    explicit key_pointer_set(const std::vector<const std::string*>& keys) {
        std::size_t size = 16;
        while (size < 2 * keys.size()) {
            size <<= 1;
        }
        m_slots.assign(size, nullptr);
        for (const std::string* key : keys) {
            const std::string*& slot = m_slots[slot_of(key)];
            if (slot == nullptr) {
                slot = key;
                ++m_size;
            }
        }
    }

    std::size_t size() const { return m_size; }

    bool contains(const std::string* key) const { return m_slots[slot_of(key)] == key; }

private:
    // slot_of: where `key` is, or the free slot where it would go.
    std::size_t slot_of(const std::string* key) const {
        const std::size_t mask = m_slots.size() - 1;
        const std::uint64_t h = reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
        std::size_t i = static_cast<std::size_t>(h >> 32) & mask;
        while (m_slots[i] != nullptr && m_slots[i] != key) {
            i = (i + 1) & mask;
        }
        return i;
    }

    std::vector<const std::string*> m_slots;
    std::size_t m_size = 0;
};

}  // namespace

void store(const parsed_options& options, variables_map& xm, bool utf8) {
    if (options.description == nullptr) {
        std::fputs("argot: store() called with parsed options that have no description\n", stderr);
        std::abort();
    }
    const options_description& desc = *options.description;
    std::map<std::string, variable_value>& m = xm;

    // The names this call makes final, as the keys of their entries (which stay in place:
    // nothing is erased here); they join m_final only once every record is stored, so that
    // each occurrence within the call is stored.
    std::vector<const std::string*> new_final;
    new_final.reserve(options.options.size());
    // Records often come in key order (a sorted file, a section of one): while each entry
    // lands right after the previous record's, that place is offered as a hint, which saves
    // the search.
    auto hint = m.end();
    bool hinting = false;
    for (const option& record : options.options) {
        const std::string& name = record.string_key;
        if (name.empty() || std::binary_search(xm.m_final.begin(), xm.m_final.end(), name)) {
            continue;
        }
        const option_description& d = desc.find(name, false);
        const auto place = hinting ? m.try_emplace(hint, name) : m.try_emplace(name).first;
        hinting = std::next(place) == hint;
        hint = std::next(place);
        variable_value& entry = place->second;
        if (entry.defaulted()) {
            entry = variable_value();
        }
        const std::shared_ptr<const value_semantic>& semantic =
            detail::option_access::shared_semantic(d);
        try {
            semantic->parse(entry.value(), record.value, utf8);
        } catch (validation_error& e) {
            e.set_option_name(name);
            throw;
        }
        if (entry.m_value_semantic != semantic) {
            entry.m_value_semantic = semantic;
        }
        if (!semantic->is_composing()) {
            new_final.push_back(&place->first);
        }
    }
    if (!new_final.empty()) {
        // None of them is final yet. Everything that can fail is done before m_final is
        // touched; the merge itself only moves strings into reserved room. The names are put
        // in key order by a walk of the map when they are a good part of it, which saves
        // comparing strings, and by a sort otherwise. One entry has one key, so a repeated
        // name is a repeated pointer.
        std::vector<std::string> added;
        if (new_final.size() >= m.size() / 8) {
            const key_pointer_set made_final(new_final);
            added.reserve(made_final.size());
            for (const auto& entry : m) {
                if (made_final.contains(&entry.first)) {
                    added.push_back(entry.first);
                }
            }
        } else {
            std::sort(new_final.begin(), new_final.end(),
                      [](const std::string* a, const std::string* b) { return *a < *b; });
            new_final.erase(std::unique(new_final.begin(), new_final.end()), new_final.end());
            added.reserve(new_final.size());
            for (const std::string* name : new_final) {
                added.push_back(*name);
            }
        }
        if (xm.m_final.empty()) {
            xm.m_final = std::move(added);
        } else {
            std::vector<std::string> merged;
            merged.reserve(xm.m_final.size() + added.size());
            std::merge(std::make_move_iterator(xm.m_final.begin()),
                       std::make_move_iterator(xm.m_final.end()),
                       std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
                       std::back_inserter(merged));
            xm.m_final = std::move(merged);
        }
    }

    // Every declared option without an entry gets its default, in declaration order. With
    // many options, a filter of the keys present spares most of them a search of the map.
    const std::vector<std::shared_ptr<option_description>>& declared = desc.options();
    key_filter present = declared.size() >= key_filter::worth_from &&
                                 m.size() <= key_filter::keys_per_option * declared.size()
                             ? key_filter(m)
                             : key_filter();
    const std::string no_option_text;
    for (const std::shared_ptr<option_description>& d : declared) {
        const std::string& key = d->key(no_option_text);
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
        std::any def;
        const std::shared_ptr<const value_semantic>& semantic =
            detail::option_access::shared_semantic(*d);
        if (semantic->apply_default(def)) {
            if (at == m.end()) {
                at = m.lower_bound(key);
            }
            variable_value& entry = m.emplace_hint(at, key, variable_value())->second;
            present.add(key);
            entry.v = std::move(def);
            entry.m_defaulted = true;
            entry.m_value_semantic = semantic;
        }
    }
}

void store(const wparsed_options& options, variables_map& m) {
    store(options.utf8_encoded_options, m, true);
}

void notify(variables_map& vm) {
    for (const auto& [key, value] : static_cast<std::map<std::string, variable_value>&>(vm)) {
        if (value.m_value_semantic) {
            value.m_value_semantic->notify(value.value());
        }
    }
}

}  // namespace quill::argot
