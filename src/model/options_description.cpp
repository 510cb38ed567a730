/*
 * Parses option declarations, gathers the options in containers and resolves a given name to the
 * one option it denotes. set_name splits a declaration into long, short and negated names, which
 * matching, formatting and the index then read. A container appends options to vectors that run in
 * parallel, so an option's position stays valid for the index and for the lists of required and
 * defaulted options. Lookups ask the index when there is one and otherwise scan in declaration
 * order; both must give the same answer. Group constraints and deprecations are checked against
 * the options declared so far, so those options have to be added first.
 */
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

// The semantic is stored before set_name runs, because set_name asks it whether the option is
// negatable. The option owns `s` from then on, so a malformed declaration that throws still
// releases it.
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

namespace {

[[noreturn]] void refuse_declaration(std::string_view declaration, const char* why) {
    throw std::invalid_argument("malformed option declaration '" + std::string(declaration) +
                                "': " + why);
}

// split_long_names: the long names of `names`, the part of a declaration before its comma:
// none for "", otherwise each name between the "|".
std::vector<std::string> split_long_names(std::string_view declaration, std::string_view names) {
    std::vector<std::string> split;
    if (names.empty()) {
        return split;
    }
    // For "color|colour" the first bar is at 5, giving "color" and a new start of 6; no further
    // bar is found, so the npos length takes the rest, "colour". A trailing bar, as in "a|",
    // leaves start at the end and yields an empty name, which the check below refuses.
    for (std::string_view::size_type start = 0;;) {
        const std::string_view::size_type bar = names.find('|', start);
        split.emplace_back(names.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    // A single name skips these checks: it cannot be empty, as `names` was not, and it may be a
    // wildcard such as "D*".
    if (split.size() > 1) {
        for (const std::string& name : split) {
            if (name.empty()) {
                refuse_declaration(declaration, "a long name between '|' is empty");
            }
            // back() needs a name with at least one character, so the test for an empty name has
            // to come first.
            if (name.back() == '*') {
                refuse_declaration(declaration, "a wildcard cannot have other long names");
            }
        }
    }
    return split;
}

}  // namespace

// set_name: reads "long|other,s", where either side of the comma may be missing. `name` must be a
// null-terminated string, not a null pointer. The declaration is checked in stages while members
// are being filled, so an exception leaves the description partly set.
option_description& option_description::set_name(const char* name) {
    const std::string_view declaration(name);
    const std::string_view::size_type comma = declaration.find(',');
    // The first comma must be the last character but one. "help,h" has its comma at 4 and size 6,
    // so 4 + 2 fits; "help," has size 5 and "a,b,c" has its comma at 1 and size 5, so both are
    // refused. ",h" passes and declares a short name alone.
    if (comma != std::string_view::npos && comma + 2 != declaration.size()) {
        refuse_declaration(declaration, "a comma must be followed by exactly one character");
    }
    // Without a comma, substr(0, npos) takes the whole declaration. The first long name is also
    // kept as m_long_name, the name the option is keyed by; it is empty exactly when there are no
    // long names.
    m_long_names = split_long_names(declaration, declaration.substr(0, comma));
    m_long_name = m_long_names.empty() ? std::string() : m_long_names.front();
    if (comma != std::string_view::npos) {
        // The short name is stored with its dash, "-h" for "help,h", so match compares it with the
        // given name as it stands and it cannot be confused with a long name "h".
        m_short_name = {'-', declaration[comma + 1]};
    }
    // Each negated name is pushed in the order of the long names, so "color|colour" gives
    // "no-color" and "no-colour" at the same places. deprecation_of relies on this pairing.
    // Testing the first name for a wildcard is enough, as split_long_names refuses wildcards among
    // several names.
    if (m_value_semantic && m_value_semantic->is_negatable()) {
        if (m_long_name.empty() || m_long_name.back() == '*') {
            refuse_declaration(declaration,
                               "a negatable option needs a long name that is no wildcard");
        }
        for (const std::string& long_name : m_long_names) {
            m_negated_names.push_back("no-" + long_name);
        }
    }
    return *this;
}

// renamed: fills a default-constructed description directly instead of through set_name, so
// `long_name` is taken literally, even with a comma or bar in it. The copy shares the value
// semantic but has no short name, negated names or deprecations, so only `long_name` can match it.
std::shared_ptr<option_description> detail::option_access::renamed(const option_description& option,
                                                                   const std::string& long_name) {
    auto copy = std::make_shared<option_description>();
    copy->m_long_name = long_name;
    copy->m_long_names = {long_name};
    copy->m_description = option.m_description;
    copy->m_value_semantic = option.m_value_semantic;
    return copy;
}

namespace {

// denotes: whether `option` is `name` or, with approx, a beginning of it.
bool denotes(std::string_view name, const std::string& option, bool approx) {
    return approx ? detail::starts_with(name, option) : name == option;
}

bool denotes_one(const std::vector<std::string>& names, const std::string& option, bool approx) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return denotes(name, option, approx); });
}

}  // namespace

// match: tries the wildcard first, whatever `approx` says: "D*" matches "Dpath" and also plain
// "D", as only the stem has to begin the name. Then come the long and negated names, which
// `approx` lets the given name abbreviate.
bool option_description::match(const std::string& option, bool approx) const {
    if (!m_long_name.empty()) {
        const std::string_view long_name(m_long_name);
        if (long_name.back() == '*' &&
            detail::starts_with(option, long_name.substr(0, long_name.size() - 1))) {
            return true;
        }
        if (denotes_one(m_long_names, option, approx) ||
            denotes_one(m_negated_names, option, approx)) {
            return true;
        }
    }
    // The short name has to be equal in full, abbreviations allowed or not. An option without one
    // holds an empty string here, so it matches the empty name.
    return m_short_name == option;
}

// has_whole_name: ignores the short name and gives the wildcard no special meaning, so for "D*"
// only the text "D*" itself counts. Callers use it to decide whether abbreviations apply.
bool detail::option_access::has_whole_name(const option_description& option,
                                           const std::string& name) {
    return denotes_one(option.m_long_names, name, false) ||
           denotes_one(option.m_negated_names, name, false);
}

// negated: whether `name` picks the "no-" form of an option that it is already known to match. For
// "color", "no-color" and the abbreviation "no-c" are negated, while "color" and "col" are not.
bool detail::option_access::negated(const option_description& option, const std::string& name,
                                    bool approx) {
    // A whole name settles the question before any abbreviation is considered. With no negated
    // names the list is empty and the answer is false.
    if (option.m_negated_names.empty() || has_whole_name(option, name)) {
        return denotes_one(option.m_negated_names, name, false);
    }
    if (!approx || !denotes_one(option.m_negated_names, name, true)) {
        return false;
    }
    // One option can be ambiguous with itself: for a negatable "nocturnal", "no" begins both
    // "nocturnal" and "no-nocturnal", which mean opposite things. The container's lookup sees just
    // one matching option there, so the error has to be raised here.
    if (denotes_one(option.m_long_names, name, true)) {
        throw ambiguous_option(name, {option.m_long_name, option.m_negated_names.front()});
    }
    return true;
}

// deprecation_of: gives a message only when every long name that `name` can stand for is
// deprecated. With "color|colour" and "colour" deprecated, "colou" gets the message, while "col"
// also begins "color" and gets null. If several deprecated names fit, the first one's message is
// returned. The pointer refers into the option's own list, so adding a deprecation may invalidate
// it.
const std::string* detail::option_access::deprecation_of(const option_description& option,
                                                         const std::string& name, bool approx) {
    const std::string* message = nullptr;
    const bool whole = has_whole_name(option, name);
    for (std::size_t i = 0; i < option.m_long_names.size(); ++i) {
        const std::string& long_name = option.m_long_names[i];
        // A whole name turns abbreviation off, so "color" is not also read as the beginning of a
        // longer name of the same option. The negated names are either absent or one for each long
        // name, which keeps the index `i` in range.
        const bool given = denotes(long_name, name, approx && !whole) ||
                           (!option.m_negated_names.empty() &&
                            denotes(option.m_negated_names[i], name, approx && !whole));
        if (!given) {
            continue;
        }
        const auto deprecated =
            std::find_if(option.m_deprecated.begin(), option.m_deprecated.end(),
                         [&](const auto& entry) { return entry.first == long_name; });
        if (deprecated == option.m_deprecated.end()) {
            // The user may have meant a name that stays.
            return nullptr;
        }
        if (message == nullptr) {
            message = &deprecated->second;
        }
    }
    return message;
}

// The sizes can be compared because deprecate stores entries only for long names the option has,
// and replaces an existing entry rather than adding a second. An option without long names has no
// entries and gives false.
bool detail::option_access::deprecated_only(const option_description& option) {
    return !option.m_deprecated.empty() && option.m_deprecated.size() == option.m_long_names.size();
}

// shown_long_names: leaves deprecated names out of the help text, but shows them all when nothing
// else would remain, so that the option still appears under a name.
std::vector<std::string> detail::option_access::shown_long_names(const option_description& option) {
    if (option.m_deprecated.empty() || deprecated_only(option)) {
        return option.m_long_names;
    }
    std::vector<std::string> shown;
    for (const std::string& long_name : option.m_long_names) {
        if (std::none_of(option.m_deprecated.begin(), option.m_deprecated.end(),
                         [&](const auto& entry) { return entry.first == long_name; })) {
            shown.push_back(long_name);
        }
    }
    return shown;
}

// key: the name under which the option's value is known. A short name alone gives "-h", dash
// included, and a long name wins over a short one. A wildcard returns `option` itself, so "D*"
// gives "Dpath" for "Dpath"; that reference lives no longer than the caller's argument.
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

const std::vector<std::string>& option_description::long_names() const {
    return m_long_names;
}

const std::string& option_description::description() const {
    return m_description;
}

std::shared_ptr<const value_semantic> option_description::semantic() const {
    return m_value_semantic;
}

// format_name: "help,h" becomes "-h [ --help ]", and a negatable "color|colour" becomes
// "--[no-]color | --[no-]colour". An option with a short name alone falls back to a bare "--",
// giving "-h [ -- ]".
std::string option_description::format_name() const {
    std::string long_names;
    const char* const negation = m_negated_names.empty() ? "" : "[no-]";
    for (const std::string& long_name : detail::option_access::shown_long_names(*this)) {
        long_names.append(long_names.empty() ? "--" : " | --").append(negation).append(long_name);
    }
    if (long_names.empty()) {
        long_names = "--";
    }
    if (!m_short_name.empty()) {
        return m_short_name + " [ " + long_names + " ]";
    }
    return long_names;
}

// format_parameter: empty for an option that takes no tokens. The semantic is used without a
// check, so the option must have one.
std::string option_description::format_parameter() const {
    if (m_value_semantic->max_tokens() != 0) {
        return m_value_semantic->name();
    }
    return std::string();
}

// The owner is kept as a plain pointer, so the container has to outlive the chain of calls. Each
// call adds one option and returns the same object for the next.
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

// add_to_index: the first long name goes in together with the short name, the others and the
// negated names with an empty short name, so that the short name is entered once. All share one
// position, which makes every spelling lead to the same option. The loop starts at 1 because
// long_name() is the first of long_names().
void add_to_index(detail::option_index& index, const option_description& option,
                  std::size_t position) {
    index.add(option.long_name(), detail::option_access::short_name(option), position);
    const std::vector<std::string>& long_names = option.long_names();
    for (std::size_t i = 1; i < long_names.size(); ++i) {
        index.add(long_names[i], {}, position);
    }
    for (const std::string& negated : detail::option_access::negated_names(option)) {
        index.add(negated, {}, position);
    }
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
    // typeid on a polymorphic reference gives the dynamic type, so a class derived from
    // typed_value is not mistaken for its base and is asked every time.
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
    // The value is scratch and is thrown away; what counts is whether apply_default says that it
    // gave one.
    std::any value;
    return semantic.apply_default(value);
}

}  // namespace

const unsigned options_description::m_default_line_length = 80;

options_description::options_description(unsigned line_length) : m_line_length(line_length) {}

options_description::options_description(const std::string& caption, unsigned line_length)
    : m_caption(caption), m_line_length(line_length) {}

// The copy shares the option descriptions and groups through their pointers, so deprecating an
// option through one container shows in the other. That sharing also keeps the copied index valid:
// its names are views into the descriptions, which both containers keep alive.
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
      m_hidden(other.m_hidden),
      m_retired(other.m_retired) {
    // Last, so that nothing can throw once the copy of the index is owned.
    if (other.m_index != nullptr) {
        m_index = new detail::option_index(*other.m_index);
    }
}

// The index has to move along with the options, since its positions mean nothing without them, and
// `other` must be left with null so that it is deleted once. The descriptions stay where they are
// in memory, so the index's views remain valid.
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
      m_hidden(other.m_hidden),
      m_retired(std::move(other.m_retired)) {}

// The copy is complete before anything here changes, so an exception while copying leaves this
// container as it was.
options_description& options_description::operator=(const options_description& other) {
    if (this != &other) {
        options_description copy(other);
        *this = std::move(copy);
    }
    return *this;
}

options_description& options_description::operator=(options_description&& other) noexcept {
    // Without this test a self-assignment would delete the index and then keep the dangling
    // pointer.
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
        m_retired = std::move(other.m_retired);
    }
    return *this;
}

options_description::~options_description() {
    delete m_index;
}

// add_unindexed: appends the option and its flags but leaves the index alone, so a caller whose
// container has an index must bring it up to date before the next lookup.
void detail::description_access::add_unindexed(options_description& desc,
                                               std::shared_ptr<option_description> option) {
    const value_semantic& semantic = detail::option_access::semantic(*option);
    if (semantic.is_required()) {
        // The size before the push below is the position the new option will get, so both position
        // lists have to be filled before m_options grows.
        desc.m_required.push_back(desc.m_options.size());
    }
    if (may_apply_default(semantic)) {
        desc.m_with_default.push_back(desc.m_options.size());
    }
    desc.m_options.push_back(std::move(option));
    desc.m_belong_to_group.push_back(false);
    desc.m_hidden_options.push_back(false);
}

// add: up to seven options there is no index; the eighth addition builds one over all eight, the
// new one included, and later additions extend it. If indexing throws, the exception passes on but
// the option stays in the container.
void options_description::add(std::shared_ptr<option_description> desc) {
    detail::description_access::add_unindexed(*this, std::move(desc));
    try {
        if (m_index) {
            add_to_index(*m_index, *m_options.back(), m_options.size() - 1);
        } else if (m_options.size() >= detail::option_index::threshold) {
            // The new index stays in a local owner until every option is in it, so a failure
            // halfway frees it and never exposes it to lookups.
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
    // The members are copied one by one because the copy constructor would copy the index too. The
    // snapshot shares the option descriptions with `desc`.
    group->m_options = desc.m_options;
    group->m_belong_to_group = desc.m_belong_to_group;
    group->m_groups = desc.m_groups;
    group->m_option_groups = desc.m_option_groups;
    group->m_hidden_options = desc.m_hidden_options;
    group->m_hidden = desc.m_hidden;
    m_groups.push_back(group);
    // The options join this container's own list as well, so that lookups need not descend into
    // groups. add appends both flags as false, which is why they are set afterwards on the last
    // element. An option is hidden here if its whole group was, or if it was already hidden within
    // that group.
    for (std::size_t i = 0; i < group->m_options.size(); ++i) {
        add(group->m_options[i]);
        m_belong_to_group.back() = true;
        m_hidden_options.back() = group->m_hidden || group->m_hidden_options[i];
    }
    m_option_groups.insert(m_option_groups.end(), group->m_option_groups.begin(),
                           group->m_option_groups.end());
    m_retired.insert(m_retired.end(), desc.m_retired.begin(), desc.m_retired.end());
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
    // A wildcard's key is whatever text it is given, so asking with an empty text gives an empty
    // key, which the test below rejects: a group cannot name a wildcard. key may return a
    // reference to this string, so it has to be a named object rather than a temporary.
    const std::string no_option_text;
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        // Only the keys before the current one are searched, so a key does not find itself and a
        // repeated one is caught at its second place.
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

// exclusive: the keys are checked before the group is stored, so a refused group leaves the
// container unchanged. Keys are spelled as option_description::key gives them: the first long
// name, or "-v" for an option with a short name alone.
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

// hidden: the flag is read when this container is added to another, so it has to be set before
// that; a later change does not reach the parent.
options_description& options_description::hidden(bool hide) {
    m_hidden = hide;
    return *this;
}

// deprecate: marks the first option that has `name` among its long names; negated and short names
// are not accepted. A second call for the same name replaces the message. The mark is kept in the
// description itself, so every container that shares the option sees it.
options_description& options_description::deprecate(const std::string& name, std::string message) {
    for (const std::shared_ptr<option_description>& option : m_options) {
        const std::vector<std::string>& long_names = option->long_names();
        if (name.empty() ||
            std::find(long_names.begin(), long_names.end(), name) == long_names.end()) {
            continue;
        }
        auto& deprecated = option->m_deprecated;
        const auto known = std::find_if(deprecated.begin(), deprecated.end(),
                                        [&](const auto& entry) { return entry.first == name; });
        if (known != deprecated.end()) {
            known->second = std::move(message);
        } else {
            deprecated.emplace_back(name, std::move(message));
        }
        return *this;
    }
    throw std::invalid_argument("deprecate: no option has the long name '" + name + "'");
}

// retire: records a name that is no longer an option, and refuses one that is still a long name of
// an option declared so far.
options_description& options_description::retire(const std::string& name, std::string message) {
    for (const std::shared_ptr<option_description>& option : m_options) {
        const std::vector<std::string>& long_names = option->long_names();
        if (std::find(long_names.begin(), long_names.end(), name) != long_names.end()) {
            throw std::invalid_argument("retire: the option '--" + name + "' is still declared");
        }
    }
    m_retired.emplace_back(name, std::move(message));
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
    // With options "verb" and "verbose", "verb" is a whole name, so abbreviations are turned off
    // and it finds the first alone, while "ver" denotes both. The empty test guards the call of
    // back().
    return approx && !(!name.empty() && name.back() != '*' &&
                       std::any_of(options.begin(), options.end(),
                                   [&name](const std::shared_ptr<option_description>& option) {
                                       return detail::option_access::has_whole_name(*option, name);
                                   }));
}

// raise_ambiguous: the error of a name that denotes both `first` and `second`, the first two
// matches, with the keys of every match up to the error's limit; out of the way of the
// lookups, which mostly find one option, and once per failed lookup, so a plain scan.
[[noreturn]] void raise_ambiguous(const option_list& options, const std::string& name, bool approx,
                                  const option_description& first,
                                  const option_description& second) {
    ambiguous_option ambiguous(name, {first.key(name), second.key(name)});
    // The candidates are collected under the same abbreviation rule as the lookup, so the list
    // holds just the options that lookup could have meant, in declaration order.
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
    // Decided once before the loop, because a whole name declared later must already stop an
    // earlier, longer name from matching as its abbreviation.
    const bool abbreviations = abbreviating(options, name, approx);
    const option_description* found = nullptr;
    for (const std::shared_ptr<option_description>& option : options) {
        if (!option->match(name, abbreviations)) {
            continue;
        }
        // The scan goes on after the first match, since only reaching the end proves that it is
        // the sole one; a second match ends it with an error.
        if (found != nullptr) {
            raise_ambiguous(options, name, approx, *found, *option);
        }
        found = option.get();
    }
    return found;
}

}  // namespace

// find_nothrow: returns null for a name that no option matches, but still throws ambiguous_option
// for one that matches several.
const option_description* options_description::find_nothrow(const std::string& name,
                                                            bool approx) const {
    if (!m_index || name.empty()) {
        return scanned_find(m_options, name, approx);
    }
    const auto [first, second] = m_index->first_two_matches(name, approx);
    // Positions come back in declaration order, so a second one implies a first, and both can be
    // used directly as subscripts of m_options.
    if (second != detail::option_index::npos) {
        raise_ambiguous(m_options, name, approx, *m_options[first], *m_options[second]);
    }
    return first == detail::option_index::npos ? nullptr : m_options[first].get();
}

}  // namespace quill::argot
