// detail::cmdline: the command-line engine. It reads a program's arguments against an options
// description and returns one option record per option occurrence or positional token, which
// the client wraps into a parsed_options for store(). Clients reach it by its public name,
// quill::argot::cmdline_engine (<quill/argot/parsers.hpp>), or through the parsers built on
// it there; its private members are internal.
#ifndef QUILL_ARGOT_DETAIL_CMDLINE_HPP
#define QUILL_ARGOT_DETAIL_CMDLINE_HPP

#include <quill/argot/cmdline.hpp>
#include <quill/argot/export.hpp>
#include <quill/argot/option.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {
class option_description;
class options_description;
class positional_options_description;
}  // namespace quill::argot

namespace quill::argot::detail {

/// remaining_arguments: the arguments that the engine has not yet scanned, as an in-place style
/// parser (cmdline::in_place_style_parser) is handed them: element 0 is the front. It views the
/// engine's own list, so it is valid only during the call it is handed to, and cannot be copied:
/// consuming from a copy would consume nothing. Its checks guard against faults of the parser,
/// not of the user's input.
class QUILL_ARGOT_API remaining_arguments {
public:
    ///@{
    /// Not copied: consuming from a copy would consume nothing.
    remaining_arguments(const remaining_arguments&) = delete;
    remaining_arguments& operator=(const remaining_arguments&) = delete;
    ///@}

    /// size: the arguments left.
    std::size_t size() const { return m_list->size() - m_front; }
    /// empty: whether none is left.
    bool empty() const { return m_front == m_list->size(); }
    /// operator[]: the argument `i` places after the front. Raises std::out_of_range when `i`
    /// is not below size().
    const std::string& operator[](std::size_t i) const;
    /// consume: drops `count` arguments from the front, in O(1). Raises std::out_of_range, and
    /// consumes nothing, when `count` is above size().
    void consume(std::size_t count = 1);

private:
    friend class cmdline;
    remaining_arguments(const std::vector<std::string>& list, std::size_t front)
        : m_list(&list), m_front(front) {}

    const std::vector<std::string>* m_list;
    // m_front: the index in *m_list of the front argument.
    std::size_t m_front;
};

/// cmdline: construct it from the arguments, configure it, set the options description, then
/// call run() once. The descriptions are pointed at, not copied: they must outlive run().
class QUILL_ARGOT_API cmdline {
public:
    /// additional_parser: maps one argument to (name, value); an empty name declines it.
    using additional_parser =
        std::function<std::pair<std::string, std::string>(const std::string&)>;
    /// style_parser: a client recognizer; consumes what it claims from the front of the
    /// remaining arguments and returns the records it made of them.
    using style_parser = std::function<std::vector<option>(std::vector<std::string>&)>;
    /// in_place_style_parser: a client recognizer as style_parser, which consumes through the
    /// view it is handed instead of erasing from a vector.
    using in_place_style_parser = std::function<std::vector<option>(remaining_arguments&)>;

    ///@{
    /// cmdline: parses a copy of `args`, or `args` itself moved into the engine; the style is
    /// default_style.
    explicit cmdline(const std::vector<std::string>& args);
    explicit cmdline(std::vector<std::string>&& args);
    ///@}
    /// cmdline: parses argv[1] to argv[argc - 1] (argv[0], the program name, is skipped).
    /// A count below 1 or a null argv gives no arguments; a null element ends the list.
    /// Also accepts the plain `char* argv[]` of main.
    cmdline(int argc, const char* const argv[]);
    ///@{
    /// Copies and moves take the settings, the hooks and the arguments not yet consumed. They
    /// and the destructor are defined in the library, so that a program's translation unit does
    /// not compile the hooks' destruction.
    cmdline(const cmdline& other);
    cmdline(cmdline&& other) noexcept;
    cmdline& operator=(const cmdline& other);
    cmdline& operator=(cmdline&& other) noexcept;
    ~cmdline();
    ///@}

    /// style: selects the accepted token forms (command_line_style flags; 0 = default_style).
    /// Raises invalid_command_line_style for a contradictory style and then keeps the previous
    /// one. Bits that name no flag are ignored.
    void style(int style);
    /// allow_unregistered: an undeclared option name gives a record marked `unregistered`
    /// instead of raising unknown_option.
    void allow_unregistered();
    /// stop_at_first_positional: the first positional token and every argument after it are
    /// positional, whatever they look like.
    void stop_at_first_positional();
    /// set_options_description: the declarations that names are resolved against. Required.
    void set_options_description(const options_description& desc);
    /// set_positional_options: names the positional tokens by their position.
    void set_positional_options(const positional_options_description& positional);
    /// set_additional_parser: offered every argument before the built-in recognizers.
    void set_additional_parser(additional_parser p);
    /// extra_style_parser: offered the remaining arguments before everything else, at every
    /// pass of the scan (one pass per argument or option that is scanned). If it consumed
    /// anything, the pass is over. Of the records it returns, all but the last are finished
    /// without following arguments and the last may take its values from the arguments that
    /// follow; records without an origin get the position of the front argument it was offered.
    /// Each call is handed a vector that holds exactly the remaining arguments, so the engine
    /// first drops the consumed ones from its front: that costs O(remaining arguments) per pass,
    /// O(n^2) for n arguments. extra_style_parser_in_place costs O(1) per pass.
    void extra_style_parser(style_parser s);
    /// extra_style_parser_in_place: a style parser with the same meaning in every respect, but
    /// handed a remaining_arguments view of the engine's list, which costs O(1) to make and to
    /// consume from. With both set, the vector form is offered the arguments first and then this
    /// one; either one consuming ends the pass.
    void extra_style_parser_in_place(in_place_style_parser s);

    /// run: consumes the arguments and returns their records in argument order. Raises
    /// unknown_option, removed_option (a retired name, even with allow_unregistered),
    /// ambiguous_option, invalid_command_line_syntax (empty_adjacent_parameter,
    /// missing_parameter, extra_parameter), too_many_positional_options_error, and lets
    /// errors of the client's parsers pass; after an error the unconsumed arguments remain for
    /// a later run. Every record's origin says command_line, the position of the argument it
    /// came from (1 for the first) and, for an option, the option as written ("--name" without
    /// "=value", "-x", "/x"); every error raised or let pass carries the origin of the record or
    /// argument it is about, and an unknown_option the close names of the description. Without
    /// an options description it stops the program with a diagnostic.
    std::vector<option> run();

    /// deprecations: the deprecated long names that the last run met, in argument order (see
    /// options_description::deprecate), each with the origin of its record.
    const std::vector<deprecation>& deprecations() const { return m_deprecations; }

private:
    class argument_range;
    // recognizer: appends to `records` the records it makes of what it consumes from the
    // front of `args`; it leaves both alone when it does not recognize the next argument.
    using recognizer = void (cmdline::*)(argument_range& args, std::vector<option>& records) const;

    static constexpr std::size_t max_recognizers = 8;

    void init(std::vector<std::string> args);
    void check_style(int style) const;

    void call_extra_style_parser(argument_range& args, std::vector<option>& records) const;
    void call_in_place_style_parser(argument_range& args, std::vector<option>& records) const;
    void handle_additional_parser(argument_range& args, std::vector<option>& records) const;
    void parse_long_option(argument_range& args, std::vector<option>& records) const;
    void parse_disguised_long_option(argument_range& args, std::vector<option>& records) const;
    void parse_short_option(argument_range& args, std::vector<option>& records) const;
    void parse_dos_option(argument_range& args, std::vector<option>& records) const;
    void parse_terminator(argument_range& args, std::vector<option>& records) const;
    void finish_option(option& opt, argument_range& other_tokens) const;
    const option_description* found_option(option& opt) const;
    void note_deprecation(const option_description& found, const option& opt) const;
    bool reads_as_value(const std::string& token) const;
    bool has_digit_short_name() const;

    std::size_t pick_recognizers(recognizer (&recognizers)[max_recognizers]) const;
    std::vector<option> scan(const recognizer* recognizers, std::size_t count);
    static void take_positional(argument_range& remaining, std::vector<option>& records);
    bool recognize(recognizer which, argument_range& remaining, std::vector<option>& records) const;
    void restore_original_tokens(recognizer which, argument_range& remaining,
                                 std::vector<option>& records, std::size_t first_new) const;
    static void number_positionals(std::vector<option>& records);
    void name_positionals(std::vector<option>& records) const;

    bool has_style(int flags) const { return (m_style & flags) == flags; }

    // m_args holds the arguments; the first m_consumed of them are already consumed.
    std::vector<std::string> m_args;
    std::size_t m_consumed;
    command_line_style::style_t m_style;
    bool m_allow_unregistered;
    bool m_stop_at_first_positional;
    const options_description* m_desc;
    const positional_options_description* m_positional;
    additional_parser m_additional_parser;
    style_parser m_style_parser;
    in_place_style_parser m_in_place_style_parser;
    // m_negative_numbers: allow_negative_numbers applies to the run under way.
    bool m_negative_numbers = false;
    // Filled as the records are finished, which is all the recognizers' const work.
    mutable std::vector<deprecation> m_deprecations;
};

}  // namespace quill::argot::detail

#endif
