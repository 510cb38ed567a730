// Where parsed values end up: variable_value (one stored value), abstract_variables_map (lookup
// with a fallback chain), variables_map (an ordered map from option key to variable_value),
// and store() / notify(), which fill the map from parsed records and announce the results.
#ifndef QUILL_ARGOT_VARIABLES_MAP_HPP
#define QUILL_ARGOT_VARIABLES_MAP_HPP

#include <quill/argot/detail/option_group.hpp>
#include <quill/argot/export.hpp>
#include <quill/argot/option.hpp>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quill::argot {

class options_description;
class positional_options_description;
class value_semantic;
class variables_map;
namespace detail {
struct command_store;
}  // namespace detail

/// store: moves the records of `options` into `m`. Within one call every occurrence reaches
/// its option's value semantic; a non-composing option set here is skipped by later calls
/// while its entry stays in `m` (store the sources in order of precedence, highest first);
/// entries that the client copies into a map take values there. Declared options that received
/// no value get their defaults, marked as defaulted. A validation_error gets the option's name
/// ("in option 'NAME': ..."); unknown_option and ambiguous_option come from the lookup. Every
/// error carries the origin of the record it is about, an unknown_option the close names of the
/// description. Each stored value keeps the origin of its record. A plain switch (an option
/// declared without a value, which any value turns on) given exactly one of the words "no",
/// "off", "false" or "0", in any case, by a configuration file or the environment raises
/// invalid_option_value ("in option 'NAME': invalid option value 'off'") instead. `utf8` says
/// that the value tokens are UTF-8 encoded. The description must not change while store()
/// runs.
void store(const parsed_options& options, variables_map& m, bool utf8 = false);
/// store: as above, moving the records' names and origins into `m` instead of copying them;
/// `options` keeps its records, with those of their strings that were moved left unspecified.
void store(parsed_options&& options, variables_map& m, bool utf8 = false);
/// store: a wide bundle, through its UTF-8 copy.
QUILL_ARGOT_API void store(const wparsed_options& options, variables_map& m);

/// notify: hands every entry of `m`, in key order, to its value semantic, which writes the
/// client's variable and calls the notifier. The first error raised ends it. Before any of
/// that, every option declared required() in a description stored into `m` must have a value
/// that a source gave (a default does not count); otherwise required_option is raised and
/// nothing is written. A program that answers --help checks for it before calling notify. When
/// the records came with a positional description that names the option, the error's origin
/// says command_line with the argument's name as its token (the option's value_name, or its key
/// in capitals), and describe() says "the argument URL is required but missing". Then, also
/// before anything is written, the groups of exclusive(), one_of() and together() of those
/// descriptions, in the order they were declared: two options of an exclusive or one_of group
/// given raise option_conflict (at the second in the group's order), a one_of group without
/// any raises missing_one_of, a together group with only some raises missing_together.
void notify(variables_map& m);

/// check_conflict: raises option_conflict("the options '--a' and '--b' cannot be used
/// together") when a source gave both `a` and `b`; defaults do not count.
QUILL_ARGOT_API void check_conflict(const variables_map& m, const std::string& a,
                                    const std::string& b);

/// check_dependency: raises missing_dependency("the option '--option' needs the option
/// '--needed'") when a source gave `option` but none gave `needed`; defaults do not count.
QUILL_ARGOT_API void check_dependency(const variables_map& m, const std::string& option,
                                      const std::string& needed);

/// variable_value: one stored value, whether it only came from a default, and the semantic that
/// produced it.
class QUILL_ARGOT_API variable_value {
public:
    /// variable_value: empty, not defaulted.
    variable_value() = default;
    /// variable_value: holding `value`, from a default when `defaulted`.
    variable_value(const std::any& value, bool defaulted)
        : m_value(value), m_defaulted(defaulted) {}
    ///@{
    /// Copies and assignments carry the value, the defaulted flag, the semantic and the origin.
    /// Whether store() still sets a value belongs to its entry in the map: a copy starts as one
    /// that store() sets, and an assignment leaves the entry as it was.
    variable_value(const variable_value& other);
    variable_value(variable_value&& other) noexcept;
    variable_value& operator=(const variable_value& other);
    variable_value& operator=(variable_value&& other) noexcept;
    ///@}

    ///@{
    /// as: the value as a T; raises std::bad_any_cast when it holds no T.
    template <class T>
    const T& as() const {
        return std::any_cast<const T&>(m_value);
    }
    template <class T>
    T& as() {
        return std::any_cast<T&>(m_value);
    }
    ///@}

    /// empty: whether no value is held.
    bool empty() const { return !m_value.has_value(); }
    /// defaulted: whether the value is still a default that no source has replaced.
    bool defaulted() const { return m_defaulted; }
    ///@{
    /// value: the held std::any.
    const std::any& value() const { return m_value; }
    std::any& value() { return m_value; }
    ///@}
    /// origin: where the value came from: the origin of the record that set it (for a composing
    /// option or a list, of its first record; for take_last(), of its last), default_value for a
    /// default; kind none for a value the client put into the map itself.
    const option_origin& origin() const { return m_origin; }

private:
    std::any m_value;
    bool m_defaulted = false;
    // Whether an earlier store() call fixed the entry, so that later ones skip its option.
    bool m_final = false;
    std::shared_ptr<const value_semantic> m_value_semantic;
    option_origin m_origin;

    friend class variables_map;
    friend void notify(variables_map& m);
};

/// abstract_variables_map: lookup by name with a fallback chain. A value given explicitly in
/// a map wins over the rest of the chain; a default gives way to an explicit value further
/// down; a missing or empty value takes whatever the rest of the chain yields. The chain must
/// not contain a cycle.
class QUILL_ARGOT_API abstract_variables_map {
public:
    /// abstract_variables_map: a map with nothing to fall back on.
    abstract_variables_map();
    /// abstract_variables_map: a map that falls back on `next` (not owned), or on nothing.
    explicit abstract_variables_map(const abstract_variables_map* next);
    /// ~abstract_variables_map: the map to fall back on is not owned, and stays.
    virtual ~abstract_variables_map();

    /// operator[]: the value for `name` by the chained lookup; an empty value when no map of the
    /// chain has one.
    const variable_value& operator[](const std::string& name) const;

    /// next: the map to fall back on (not owned), or null for none.
    void next(abstract_variables_map* next);

private:
    // get: the value in this map alone; an empty value when there is none.
    virtual const variable_value& get(const std::string& name) const = 0;

    const abstract_variables_map* m_next;
};

/// variables_map: the result map, also a std::map from option key to variable_value that
/// clients iterate in key order. Its operator[] is the chained lookup; it never inserts.
class QUILL_ARGOT_API variables_map : public abstract_variables_map,
                                      public std::map<std::string, variable_value> {
public:
    /// variables_map: an empty map with nothing to fall back on.
    variables_map();
    /// variables_map: an empty map that falls back on `next` (not owned), or on nothing.
    explicit variables_map(const abstract_variables_map* next);
    ///@{
    /// Copies keep which entries store() has fixed.
    variables_map(const variables_map& other);
    variables_map& operator=(const variables_map& other);
    ~variables_map() override;
    ///@}

    /// operator[]: the chained lookup, which never inserts.
    const variable_value& operator[](const std::string& name) const {
        return abstract_variables_map::operator[](name);
    }
    /// count: the entries of this map (not of the rest of the chain) for `name`, 1 or 0, as
    /// std::map's count; defined in the library, so that a program asking whether an option was
    /// given does not compile the search of the tree.
    size_type count(const std::string& name) const;

private:
    const variable_value& get(const std::string& name) const override;

    // The passes of store(). `movable` is the records of `options` when they may be moved from.
    class storing;
    void store_all(const parsed_options& options, bool utf8, std::vector<option>* movable);
    std::vector<variable_value*> store_records(const parsed_options& options, bool utf8,
                                               std::vector<option>* movable);
    void fill_defaults(const options_description& desc);
    void note_required(const options_description& desc);
    void note_required_arguments(const options_description& desc,
                                 const positional_options_description& positional);
    void check_required() const;
    void note_groups(const options_description& desc);
    std::vector<std::string> given_in_exclusive_groups() const;
    void keep_first_source_of_groups(const std::vector<std::string>& given_before);
    void check_groups() const;
    // store_levels: the passes of store() over the bundles of the levels of a command line as
    // over one bundle, so that an option given at two levels is given twice.
    void store_levels(const std::vector<const parsed_options*>& levels, bool utf8);
    void check_missing_command() const;

    // The keys of the required options of the descriptions stored so far: sorted, each once.
    std::vector<std::string> m_required;
    // Of those, the ones that stand for a positional argument, with the argument's name as the
    // user reads it in a message (URL).
    std::map<std::string, std::string> m_required_arguments;
    // Of the required options of commands below the root, the names their users type ("message"
    // for the key "commit.message"), which the errors about them say.
    std::map<std::string, std::string> m_typed_names;
    // The option groups of the descriptions stored so far, each once, in the order met.
    std::vector<detail::option_group> m_groups;
    // A command line that ended where a command was required: the names typed up to there,
    // then the commands that could have followed; empty when none did.
    std::vector<std::string> m_missing_command;

    friend void store(const parsed_options& options, variables_map& m, bool utf8);
    friend void store(parsed_options&& options, variables_map& m, bool utf8);
    friend void notify(variables_map& m);
    // The store() of a command line's levels, which lives with the command tree.
    friend struct detail::command_store;
};

///@{
/// The exported declarations of the friends above follow the classes: g++ for Windows drops
/// dllimport from a function that a friend declaration names again after it.
QUILL_ARGOT_API void store(const parsed_options& options, variables_map& m, bool utf8);
QUILL_ARGOT_API void store(parsed_options&& options, variables_map& m, bool utf8);
QUILL_ARGOT_API void notify(variables_map& m);
///@}

}  // namespace quill::argot

#endif
