#include <quill/argot/options_description.hpp>

#include "model/model_access.hpp"
#include "model/option_index.hpp"
#include "text/strings.hpp"

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace quill::argot {

option_description::option_description() = default;

option_description::option_description(const char* name, const value_semantic* s)
    : m_value_semantic(s) {
    set_name(name);
}

option_description::option_description(const char* name, const value_semantic* s,
                                       const char* description)
    : m_description(description), m_value_semantic(s) {
    set_name(name);
}

option_description::~option_description() = default;

option_description& option_description::set_name(const char* name) {
    const std::string_view declaration(name);
    const std::string_view::size_type comma = declaration.find(',');
    if (comma == std::string_view::npos) {
        m_long_name.assign(declaration);
        return *this;
    }
    if (comma + 2 != declaration.size()) {
        throw std::invalid_argument("malformed option declaration '" + std::string(declaration) +
                                    "': a comma must be followed by exactly one character");
    }
    m_long_name.assign(declaration.substr(0, comma));
    m_short_name = {'-', declaration[comma + 1]};
    return *this;
}

std::shared_ptr<option_description> detail::option_access::renamed(const option_description& option,
                                                                   const std::string& long_name) {
    auto copy = std::make_shared<option_description>();
    copy->m_long_name = long_name;
    copy->m_description = option.m_description;
    copy->m_value_semantic = option.m_value_semantic;
    return copy;
}

bool option_description::match(const std::string& option, bool approx) const {
    if (!m_long_name.empty()) {
        const std::string_view long_name(m_long_name);
        if (long_name.back() == '*' &&
            detail::starts_with(option, long_name.substr(0, long_name.size() - 1))) {
            return true;
        }
        if (approx ? detail::starts_with(long_name, option) : long_name == option) {
            return true;
        }
    }
    return m_short_name == option;
}

const std::string& option_description::key(const std::string& option) const {
    if (m_long_name.empty()) {
        return m_short_name;
    }
    if (m_long_name.back() == '*') {
        return option;
    }
    return m_long_name;
}

const std::string& option_description::long_name() const {
    return m_long_name;
}

const std::string& option_description::description() const {
    return m_description;
}

std::shared_ptr<const value_semantic> option_description::semantic() const {
    return m_value_semantic;
}

std::string option_description::format_name() const {
    if (!m_short_name.empty()) {
        return m_short_name + " [ --" + m_long_name + " ]";
    }
    return "--" + m_long_name;
}

std::string option_description::format_parameter() const {
    if (m_value_semantic->max_tokens() != 0) {
        return m_value_semantic->name();
    }
    return std::string();
}

options_description_easy_init::options_description_easy_init(options_description* owner)
    : m_owner(owner) {}

options_description_easy_init& options_description_easy_init::operator()(const char* name,
                                                                         const char* description) {
    return (*this)(name, new untyped_value(true), description);
}

options_description_easy_init& options_description_easy_init::operator()(const char* name,
                                                                         const value_semantic* s) {
    m_owner->add(std::make_shared<option_description>(name, s));
    return *this;
}

options_description_easy_init& options_description_easy_init::operator()(const char* name,
                                                                         const value_semantic* s,
                                                                         const char* description) {
    m_owner->add(std::make_shared<option_description>(name, s, description));
    return *this;
}

namespace {

void add_to_index(detail::option_index& index, const option_description& option,
                  std::size_t position) {
    index.add(option.long_name(), detail::option_access::short_name(option), position);
}

// library_typed_values: the type_info of every typed value that the library compiles.
#define QUILL_ARGOT_TYPE_INFO(T) &typeid(typed_value<T>),
#define QUILL_ARGOT_TYPE_INFO_OF(T, Char) &typeid(typed_value<T, Char>),
const std::type_info* const library_typed_values[] = {QUILL_ARGOT_TYPED_VALUES(
    QUILL_ARGOT_TYPE_INFO) QUILL_ARGOT_TYPED_VALUE_VIRTUALS_ONLY(QUILL_ARGOT_TYPE_INFO_OF)};
#undef QUILL_ARGOT_TYPE_INFO
#undef QUILL_ARGOT_TYPE_INFO_OF

// may_apply_default: whether store() must ask `semantic` for a default. The library's own
// semantics answer for certain when they are declared, as they are configured before (a
// semantic handed to an option is never changed again): an untyped value has no default, and a
// typed value of a type the library compiles has one exactly when apply_default gives one,
// which changes nothing to ask. Any other semantic, a client's or one derived from the
// library's, may give a default at any time, so store() asks it every time. A type is found
// by the address of its type_info first; a program may hold another copy of it (the client's
// copy of a type whose type information the library keeps to itself), which only a comparison
// of the names finds.
bool may_apply_default(const value_semantic& semantic) {
    const std::type_info& type = typeid(semantic);
    if (type == typeid(untyped_value)) {
        return false;
    }
    const auto begin = std::begin(library_typed_values);
    const auto end = std::end(library_typed_values);
    const bool known = std::find(begin, end, &type) != end ||
                       std::any_of(begin, end, [&type](const std::type_info* library) {
                           return *library == type;
                       });
    if (!known) {
        return true;
    }
    std::any value;
    return semantic.apply_default(value);
}

}  // namespace

const unsigned options_description::m_default_line_length = 80;

options_description::options_description(unsigned line_length) : m_line_length(line_length) {}

options_description::options_description(const std::string& caption, unsigned line_length)
    : m_caption(caption), m_line_length(line_length) {}

options_description::options_description(const options_description& other)
    : m_caption(other.m_caption),
      m_line_length(other.m_line_length),
      m_options(other.m_options),
      m_belong_to_group(other.m_belong_to_group),
      m_groups(other.m_groups),
      m_required(other.m_required),
      m_with_default(other.m_with_default),
      m_option_groups(other.m_option_groups),
      m_hidden_options(other.m_hidden_options),
      m_hidden(other.m_hidden) {
    // Last, so that nothing can throw once the copy of the index is owned.
    if (other.m_index != nullptr) {
        m_index = new detail::option_index(*other.m_index);
    }
}

options_description::options_description(options_description&& other) noexcept
    : m_caption(std::move(other.m_caption)),
      m_line_length(other.m_line_length),
      m_options(std::move(other.m_options)),
      m_belong_to_group(std::move(other.m_belong_to_group)),
      m_groups(std::move(other.m_groups)),
      m_index(std::exchange(other.m_index, nullptr)),
      m_required(std::move(other.m_required)),
      m_with_default(std::move(other.m_with_default)),
      m_option_groups(std::move(other.m_option_groups)),
      m_hidden_options(std::move(other.m_hidden_options)),
      m_hidden(other.m_hidden) {}

options_description& options_description::operator=(const options_description& other) {
    if (this != &other) {
        options_description copy(other);
        *this = std::move(copy);
    }
    return *this;
}

options_description& options_description::operator=(options_description&& other) noexcept {
    if (this != &other) {
        m_caption = std::move(other.m_caption);
        m_line_length = other.m_line_length;
        m_options = std::move(other.m_options);
        m_belong_to_group = std::move(other.m_belong_to_group);
        m_groups = std::move(other.m_groups);
        delete m_index;
        m_index = std::exchange(other.m_index, nullptr);
        m_required = std::move(other.m_required);
        m_with_default = std::move(other.m_with_default);
        m_option_groups = std::move(other.m_option_groups);
        m_hidden_options = std::move(other.m_hidden_options);
        m_hidden = other.m_hidden;
    }
    return *this;
}

options_description::~options_description() {
    delete m_index;
}

void detail::description_access::add_unindexed(options_description& desc,
                                               std::shared_ptr<option_description> option) {
    const value_semantic& semantic = detail::option_access::semantic(*option);
    if (semantic.is_required()) {
        desc.m_required.push_back(desc.m_options.size());
    }
    if (may_apply_default(semantic)) {
        desc.m_with_default.push_back(desc.m_options.size());
    }
    desc.m_options.push_back(std::move(option));
    desc.m_belong_to_group.push_back(false);
    desc.m_hidden_options.push_back(false);
}

void options_description::add(std::shared_ptr<option_description> desc) {
    detail::description_access::add_unindexed(*this, std::move(desc));
    try {
        if (m_index) {
            add_to_index(*m_index, *m_options.back(), m_options.size() - 1);
        } else if (m_options.size() >= detail::option_index::threshold) {
            auto index = std::make_unique<detail::option_index>(m_options.size());
            for (std::size_t i = 0; i < m_options.size(); ++i) {
                add_to_index(*index, *m_options[i], i);
            }
            m_index = index.release();
        }
    } catch (...) {
        // An index left half updated would give wrong answers; the plain scan gives the right
        // ones, and the next add builds a new index.
        delete m_index;
        m_index = nullptr;
        throw;
    }
}

options_description& options_description::add(const options_description& desc) {
    // The snapshot is taken first and walked, so that adding a container to itself walks
    // only the options it had before the call. It is only printed, never searched, so it
    // goes without an index.
    auto group = std::make_shared<options_description>(desc.m_caption, desc.m_line_length);
    group->m_options = desc.m_options;
    group->m_belong_to_group = desc.m_belong_to_group;
    group->m_groups = desc.m_groups;
    group->m_option_groups = desc.m_option_groups;
    group->m_hidden_options = desc.m_hidden_options;
    group->m_hidden = desc.m_hidden;
    m_groups.push_back(group);
    for (std::size_t i = 0; i < group->m_options.size(); ++i) {
        add(group->m_options[i]);
        m_belong_to_group.back() = true;
        m_hidden_options.back() = group->m_hidden || group->m_hidden_options[i];
    }
    m_option_groups.insert(m_option_groups.end(), group->m_option_groups.begin(),
                           group->m_option_groups.end());
    return *this;
}

namespace {

// checked_group: a group of `kind` of the options with `keys` among `options`, or
// std::invalid_argument naming what is wrong with it.
detail::option_group checked_group(const std::vector<std::shared_ptr<option_description>>& options,
                                   detail::option_group::kind_t kind,
                                   std::vector<std::string> keys) {
    if (keys.size() < 2) {
        throw std::invalid_argument("an option group needs at least two options");
    }
    const std::string no_option_text;
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        if (std::find(keys.begin(), key, *key) != key) {
            throw std::invalid_argument("the option group names '" + *key + "' twice");
        }
        const bool declared =
            std::any_of(options.begin(), options.end(),
                        [&key, &no_option_text](const std::shared_ptr<option_description>& option) {
                            const std::string& declared_key = option->key(no_option_text);
                            return !declared_key.empty() && declared_key == *key;
                        });
        if (!declared) {
            throw std::invalid_argument("the option group names '" + *key +
                                        "', which no declared option has as its key");
        }
    }
    return {kind, std::move(keys)};
}

}  // namespace

options_description& options_description::exclusive(std::vector<std::string> keys) {
    m_option_groups.push_back(
        checked_group(m_options, detail::option_group::exclusive, std::move(keys)));
    return *this;
}

options_description& options_description::one_of(std::vector<std::string> keys) {
    m_option_groups.push_back(
        checked_group(m_options, detail::option_group::one_of, std::move(keys)));
    return *this;
}

options_description& options_description::together(std::vector<std::string> keys) {
    m_option_groups.push_back(
        checked_group(m_options, detail::option_group::together, std::move(keys)));
    return *this;
}

options_description& options_description::hidden(bool hide) {
    m_hidden = hide;
    return *this;
}

options_description_easy_init options_description::add_options() {
    return options_description_easy_init(this);
}

const std::vector<std::shared_ptr<option_description>>& options_description::options() const {
    return m_options;
}

const option_description& options_description::find(const std::string& name, bool approx) const {
    const option_description* found = find_nothrow(name, approx);
    if (found == nullptr) {
        throw unknown_option(name);
    }
    return *found;
}

namespace {

using option_list = std::vector<std::shared_ptr<option_description>>;

// abbreviating: whether `name` denotes the long names it begins, with approx: not when it is
// some option's whole long name, which denotes that option alone; a name ending in "*" only
// ever equals a wildcard.
bool abbreviating(const option_list& options, const std::string& name, bool approx) {
    return approx && !(!name.empty() && name.back() != '*' &&
                       std::any_of(options.begin(), options.end(),
                                   [&name](const std::shared_ptr<option_description>& option) {
                                       return option->long_name() == name;
                                   }));
}

// raise_ambiguous: the error of a name that denotes both `first` and `second`, the first two
// matches, with the keys of every match up to the error's limit; out of the way of the
// lookups, which mostly find one option, and once per failed lookup, so a plain scan.
[[noreturn]] void raise_ambiguous(const option_list& options, const std::string& name, bool approx,
                                  const option_description& first,
                                  const option_description& second) {
    ambiguous_option ambiguous(name, {first.key(name), second.key(name)});
    const bool abbreviations = abbreviating(options, name, approx);
    std::vector<std::string> candidates;
    for (const std::shared_ptr<option_description>& option : options) {
        if (option->match(name, abbreviations)) {
            candidates.push_back(option->key(name));
            if (candidates.size() == ambiguous_option::max_candidates) {
                break;
            }
        }
    }
    ambiguous.set_candidates(std::move(candidates));
    throw ambiguous;
}

// scanned_find: find_nothrow for a container without an index, or for the empty name: every
// option in declaration order.
const option_description* scanned_find(const option_list& options, const std::string& name,
                                       bool approx) {
    const bool abbreviations = abbreviating(options, name, approx);
    const option_description* found = nullptr;
    for (const std::shared_ptr<option_description>& option : options) {
        if (!option->match(name, abbreviations)) {
            continue;
        }
        if (found != nullptr) {
            raise_ambiguous(options, name, approx, *found, *option);
        }
        found = option.get();
    }
    return found;
}

}  // namespace

const option_description* options_description::find_nothrow(const std::string& name,
                                                            bool approx) const {
    if (!m_index || name.empty()) {
        return scanned_find(m_options, name, approx);
    }
    const auto [first, second] = m_index->first_two_matches(name, approx);
    if (second != detail::option_index::npos) {
        raise_ambiguous(m_options, name, approx, *m_options[first], *m_options[second]);
    }
    return first == detail::option_index::npos ? nullptr : m_options[first].get();
}

}  // namespace quill::argot
