// Declaring options: option_description (one option: names, help text, value semantic),
// options_description (the ordered container with lookup by name, nested groups and help
// printing) and options_description_easy_init (the chained add_options() form).
#ifndef QUILL_ARGOT_OPTIONS_DESCRIPTION_HPP
#define QUILL_ARGOT_OPTIONS_DESCRIPTION_HPP

#include <quill/argot/detail/option_group.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/export.hpp>
// Before check_declarations below, which positional_options_description befriends.
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {

class positional_options_description;
class variables_map;

namespace detail {
class option_index;
struct option_access;
struct description_access;
}  // namespace detail

/// option_description: one declared option. The declaration name is "long", "long,s" or ",s",
/// where "long" may be several long names separated by "|" ("catenate|concatenate,A"): the
/// first is the key, and each of the others is a name of the same option. A long name ending in
/// "*" is a wildcard that stands for every name beginning with the text before the "*". Long
/// names are matched without dashes ("help"), short names with their dash ("-h"). An option
/// whose semantic is negatable also answers to "no-" before each long name. A malformed
/// declaration name ("a,bc", "a,", "a,b,c", an empty long name beside others, a wildcard
/// beside others) and a negatable option without a long name or with a wildcard raise
/// std::invalid_argument naming it.
class QUILL_ARGOT_API option_description {
public:
    option_description();
    ///@{
    /// option_description: adopts `s` into shared ownership.
    option_description(const char* name, const value_semantic* s);
    option_description(const char* name, const value_semantic* s, const char* description);
    ///@}
    /// ~option_description: defined in the library.
    virtual ~option_description();

    /// match: whether `option` denotes this option: one of its exact long names or, when
    /// negatable, "no-" before one (or, with approx, any beginning of these), a name the
    /// wildcard stem begins, or the exact short name.
    bool match(const std::string& option, bool approx) const;

    /// key: the storage key for an occurrence found as `option`: the long name; the short name
    /// for a short-only option; `option` itself for a wildcard, a long name that ends in "*" (the
    /// reference is then the argument's, valid only as long as it is).
    const std::string& key(const std::string& option) const;

    /// long_name: without dashes; "" for a short-only option. The first of long_names().
    const std::string& long_name() const;
    /// long_names: every long name in declaration order, without dashes; none for a short-only
    /// option.
    const std::vector<std::string>& long_names() const;
    /// description: the help text.
    const std::string& description() const;
    /// semantic: the shared value semantic.
    std::shared_ptr<const value_semantic> semantic() const;

    /// format_name: "-h [ --help ]" when a short name exists, otherwise "--help"; several long
    /// names as "-A [ --catenate | --concatenate ]", a negatable one as "--[no-]verbose". Long
    /// names that are deprecated are left out while another one is not.
    std::string format_name() const;
    /// format_parameter: the semantic's name() when it takes tokens, otherwise "".
    std::string format_parameter() const;

private:
    friend struct detail::option_access;
    // deprecate() marks the option's own names.
    friend class options_description;

    option_description& set_name(const char* name);

    std::string m_short_name;
    std::string m_long_name;
    std::string m_description;
    std::shared_ptr<const value_semantic> m_value_semantic;
    std::vector<std::string> m_long_names;
    // "no-" before each long name, for a negatable option; otherwise empty.
    std::vector<std::string> m_negated_names;
    // The deprecated long names with their messages (options_description::deprecate).
    std::vector<std::pair<std::string, std::string>> m_deprecated;
};

/// @cond internal
namespace detail {

// option_access: the library's own reading of an option's value semantic, without the copy
// of the shared pointer that semantic() makes, and of its short name. Internal.
struct option_access {
    static const value_semantic& semantic(const option_description& option) {
        return *option.m_value_semantic;
    }
    static const std::shared_ptr<const value_semantic>& shared_semantic(
        const option_description& option) {
        return option.m_value_semantic;
    }
    static const std::string& short_name(const option_description& option) {
        return option.m_short_name;
    }
    // renamed: an option named only `long_name` (no short name) with the help text and, shared,
    // the value semantic of `option`, as the options of a command are keyed in a map.
    static std::shared_ptr<option_description> renamed(const option_description& option,
                                                       const std::string& long_name);
    // negated_names: "no-" before each long name of a negatable option; none otherwise.
    static const std::vector<std::string>& negated_names(const option_description& option) {
        return option.m_negated_names;
    }
    // has_whole_name: whether `name` is one of the option's long names or negated names.
    static bool has_whole_name(const option_description& option, const std::string& name);
    // negated: whether `name`, by which the option was found (with `approx` as the lookup had
    // it), is one of its negated names, which set it to false. A beginning of both a long name
    // and a negated name of it raises ambiguous_option, as the user's meaning is unknown.
    static bool negated(const option_description& option, const std::string& name, bool approx);
    // deprecation_of: the message for the deprecated long name that `name` (found as for
    // negated) stands for, or null: its own long name or negated name, or a beginning of long
    // names that are all deprecated.
    static const std::string* deprecation_of(const option_description& option,
                                             const std::string& name, bool approx);
    static bool has_deprecations(const option_description& option) {
        return !option.m_deprecated.empty();
    }
    // deprecated_only: whether every long name of the option is deprecated, so that the
    // generators leave it out.
    static bool deprecated_only(const option_description& option);
    // shown_long_names: the long names that are not deprecated, or all of them for an option
    // that is deprecated_only.
    static std::vector<std::string> shown_long_names(const option_description& option);
};

}  // namespace detail
/// @endcond

class options_description;

/// name_layout: how help writes an option's names and placeholder. bracketed: "-f [ --file ]
/// ARCHIVE", "--backup [=CONTROL(=existing)]"; gnu: "-f, --file=ARCHIVE", "--backup[=CONTROL]"
/// (the text of an implicit value left out), a long-only option indented as if it had a short
/// name ("    --exclude=PATTERN"), a short-only one as "-x ARG" ("-x[ARG]" when the value may be
/// left out); a default's text follows as " (=3)" in both.
enum class name_layout { bracketed, gnu };

/// column_layout: where descriptions start. per_group: each section after its own widest first
/// column; shared: every section at the same column, the widest that per_group gives any
/// section and that still leaves that section 20 columns for its descriptions. A first column
/// wider than the shared one puts its description on the next line, at the shared column.
enum class column_layout { per_group, shared };

/// color_mode: whether help writes SGR escapes. automatic: only when `color_fd` is a terminal,
/// NO_COLOR is unset or empty and TERM is not "dumb"; or whenever CLICOLOR_FORCE is set and
/// not "0".
enum class color_mode { never, always, automatic };

/// help_style: the choices a program makes for its help text. Every default gives the layout
/// that print(os) writes.
struct QUILL_ARGOT_API help_style {
    name_layout names = name_layout::bracketed;       ///< How each option's names are shown.
    column_layout column = column_layout::per_group;  ///< Where the help texts begin.
    /// break_words: a word that would be cut at the end of a line is moved whole to the next one
    /// only when less than half of the line's room would stay empty, otherwise cut there. When
    /// false, a word is moved whenever the line has a blank before it, and only a word longer
    /// than the whole line's room is cut.
    bool break_words = true;
    /// trim_trailing_blanks: no line ends in a blank (a line of blanks becomes empty).
    bool trim_trailing_blanks = false;
    /// show_choices_with_name: an option with a value_name and choices shows both:
    /// "--format=FORMAT {gnu|pax}" (without a value_name the choices are the placeholder).
    bool show_choices_with_name = false;
    /// footer: printed after the last group, after an empty line, wrapped to the line length as
    /// a description is (paragraphs at line breaks, one tab per paragraph); nothing when empty.
    std::string footer;
    /// color: bold option names, underlined placeholders and `caption_sgr` for captions. Columns
    /// are counted without the escapes, so the layout is that of the text without colour.
    color_mode color = color_mode::never;
    /// color_fd: the descriptor that automatic colour asks isatty about: 1, standard output;
    /// a program that prints help to standard error sets 2.
    int color_fd = 1;
    /// caption_sgr: the parameters of the SGR escape for captions ("1" bold, "1;34" bold blue).
    std::string caption_sgr = "1";

    /// gnu: the layout of GNU programs: gnu names, a shared column, no word cut where it need
    /// not be, no trailing blanks.
    static help_style gnu();
};

/// options_description_easy_init: the chained form returned by add_options(); each call
/// declares one option and returns this object for the next.
class QUILL_ARGOT_API options_description_easy_init {
public:
    /// options_description_easy_init: declaring into `owner`, which add_options() passes.
    explicit options_description_easy_init(options_description* owner);

    /// A switch that takes no value, with a help text.
    options_description_easy_init& operator()(const char* name, const char* description);
    ///@{
    /// An option with the value semantic `s` (adopted), without or with a help text.
    options_description_easy_init& operator()(const char* name, const value_semantic* s);
    options_description_easy_init& operator()(const char* name, const value_semantic* s,
                                              const char* description);
    ///@}

private:
    options_description* m_owner;
};

/// options_description: the declared options of a program, in declaration order, with a
/// caption and a line length for the help text. Nested groups are printed as sections of their
/// own, and their options are found by lookups on the outer container. Containers only grow.
class QUILL_ARGOT_API options_description {
public:
    /// m_default_line_length: the help line length unless one is given: 80.
    static const unsigned m_default_line_length;

    ///@{
    /// options_description: an empty container without or with a caption, whose help text fits
    /// in line_length columns.
    explicit options_description(unsigned line_length = m_default_line_length);
    explicit options_description(const std::string& caption,
                                 unsigned line_length = m_default_line_length);
    ///@}
    ///@{
    /// Copies share the option descriptions and the group objects; each has its own lists.
    options_description(const options_description& other);
    options_description(options_description&& other) noexcept;
    options_description& operator=(const options_description& other);
    options_description& operator=(options_description&& other) noexcept;
    ~options_description();
    ///@}

    /// add: appends one option.
    void add(std::shared_ptr<option_description> desc);
    /// add: appends a snapshot of `desc` as a nested group, and all of its options (its own
    /// groups' included) to this container. Adding a container to itself is allowed.
    options_description& add(const options_description& desc);

    /// add_options: the chained form; each call of the result adds one option.
    options_description_easy_init add_options();

    ///@{
    /// exclusive: at most one of the options with these keys may be given; two given by the
    /// same source raise option_conflict in notify(). Sources are stored first to last as
    /// always, and the first source that gives one of them decides: what later sources give
    /// for the others is left out of the map. one_of: the same, and notify() raises
    /// missing_one_of when none is given. together: all of them or none; notify() raises
    /// missing_together when only some are given. A key is an option's key (its long name, or
    /// "-x" for one with only a short name) among the options declared so far, nested groups'
    /// included; a key that names none of them (a wildcard's included), a key given twice, and
    /// fewer than two keys raise std::invalid_argument. The groups stay with the options when
    /// this description is added to another.
    options_description& exclusive(std::vector<std::string> keys);
    options_description& one_of(std::vector<std::string> keys);
    options_description& together(std::vector<std::string> keys);
    ///@}

    ///@{
    /// hidden: the options of this description, those of its nested groups included, are
    /// parsed and stored as any other but left out of help, usage, completion scripts, manual
    /// pages, Markdown and the comments of the configuration dump; also when this description
    /// is added to another (as it is when it is added: later calls do not reach the copy).
    options_description& hidden(bool hide = true);
    bool is_hidden() const { return m_hidden; }
    ///@}

    /// deprecate: marks `name`, a long name of a declared option (its key or another of its
    /// long names), as deprecated with `message`. The option works as before; each record whose
    /// name the user gave as that name (an abbreviation or the "no-" form of it included) is
    /// listed in the deprecations of the parsed options. The mark belongs to the option itself,
    /// so that every container holding it sees it. A deprecated long name is left out of help,
    /// usage, completion, the manual page and Markdown while the option has another one; an
    /// option whose every long name is deprecated is left out of them altogether. Raises
    /// std::invalid_argument when no option has the long name `name`.
    options_description& deprecate(const std::string& name, std::string message);
    /// retire: `name` (a long name, without dashes) was removed: giving it on the command line,
    /// in a file or in the environment raises removed_option with `message`. A container that
    /// adds this one as a group takes its retired names too. Raises std::invalid_argument when a
    /// declared option has the long name `name`.
    options_description& retire(const std::string& name, std::string message);

    /// options: every option, those of nested groups included, in the order they came in.
    const std::vector<std::shared_ptr<option_description>>& options() const;

    /// find: the option that `name` denotes (see option_description::match). With approx, a
    /// name that is an option's whole long name (not a wildcard's) denotes that option alone,
    /// whatever longer names begin with it: "color" finds color beside color-scheme. Raises
    /// unknown_option("unknown option NAME") when none does and ambiguous_option("ambiguous
    /// option NAME") at the second match, with the keys of the first two matches and, as its
    /// candidates(), of every match up to ambiguous_option::max_candidates.
    const option_description& find(const std::string& name, bool approx) const;
    /// find_nothrow: as find, but returns null when no option matches.
    const option_description* find_nothrow(const std::string& name, bool approx) const;

    /// print: writes the two-column help text: the caption, every option not from a group, then
    /// each nested group after an empty line; nothing of hidden ones. When a section's first column
    /// leaves no room for a description on the line, each description starts on the next line,
    /// indented by four blanks. A paragraph with two tabs raises error("Only one tab per paragraph
    /// is allowed").
    void print(std::ostream& os) const;
    /// print: the same help text in `style`; print(os, help_style()) is print(os).
    void print(std::ostream& os, const help_style& style) const;

private:
    std::string m_caption;
    unsigned m_line_length;
    std::vector<std::shared_ptr<option_description>> m_options;
    std::vector<bool> m_belong_to_group;
    std::vector<std::shared_ptr<options_description>> m_groups;
    // Speeds up lookups in large containers; null while a plain scan is as fast. It gives
    // exactly the results of the scan in declaration order. Owned, and deleted by the
    // destructor: a plain pointer rather than a std::unique_ptr, whose instantiation here
    // made every client's compile measurably heavier (bench/compile_cost).
    detail::option_index* m_index = nullptr;
    // The positions of the options whose semantic is required, and of those whose semantic may
    // apply a default, so that store() need not ask every option.
    std::vector<std::size_t> m_required;
    std::vector<std::size_t> m_with_default;
    // The groups of exclusive(), one_of() and together(), nested ones' included; and, by
    // position, the options that came hidden from a nested group (m_hidden hides all).
    std::vector<detail::option_group> m_option_groups;
    std::vector<bool> m_hidden_options;
    bool m_hidden = false;
    // The retired long names with their messages.
    std::vector<std::pair<std::string, std::string>> m_retired;

    friend class variables_map;
    // The generators of <quill/argot/generate.hpp> lay out the groups as help does.
    friend struct detail::description_access;
};

/// suggest: up to `max` declared long names of `desc` close to `name`, best first and, among
/// equally close ones, in declaration order: names within an edit distance that grows with the
/// length of `name` (one for short names, up to three for long ones), where a swap of two
/// neighbouring characters counts as one edit. A wildcard offers its stem ("plugin." of
/// "plugin.*") when the beginning of `name` is close to it. Nothing for a name that is close to
/// no declared name, nor for the empty name.
QUILL_ARGOT_API std::vector<std::string> suggest(const options_description& desc,
                                                 const std::string& name, std::size_t max = 3);

/// check_declarations: for a program's own tests of its declarations; raises std::logic_error
/// listing, one per line after the first, every problem of `desc`: two options with the same
/// long or short name, an option with neither a long nor a short name, a wildcard that covers
/// another declared option, a default or implicit value that is none of the option's choices;
/// and of `positional`: a name that no option of `desc` declares, an option whose semantic
/// takes no token. A correct description passes silently.
QUILL_ARGOT_API void check_declarations(const options_description& desc,
                                        const positional_options_description* positional = nullptr);
/// check_declarations: as above, and two options whose names environment_name_mapper(desc,
/// environment_prefix) would map to the same variable.
QUILL_ARGOT_API void check_declarations(const options_description& desc,
                                        const std::string& environment_prefix);

/// operator<<: prints the help text of `desc` to `os`.
QUILL_ARGOT_API std::ostream& operator<<(std::ostream& os, const options_description& desc);

}  // namespace quill::argot

#endif
