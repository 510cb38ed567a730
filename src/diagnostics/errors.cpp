/*
 * Builds the exceptions that report faulty options, values, configuration and commands. The
 * constructors compose an English text and pass it down to `error`, which leaves it with
 * std::logic_error; several classes also keep the pieces of that text in members, so that a
 * handler need not take the sentence apart. Only validation_error changes its text later, once
 * set_option_name() supplies a name. exit_status() sorts these exceptions by type and origin and,
 * for a few, by the wording of what(), so some texts are more than prose.
 */
#include <quill/argot/convert.hpp>
#include <quill/argot/errors.hpp>

#include "text/strings.hpp"

#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {

// exit_status() compares the text of a plain `error` with fixed sentences, but only when the
// object's exact type is `error`; a derived type with the same text takes another path there.
error::error(const std::string& what) : std::logic_error(what) {}
error::~error() = default;

// In `tokens(tokens)` the inner name is the parameter, which hides the member. The tokens "--file"
// with the message "extra parameter" read "extra parameter in '--file'".
invalid_syntax::invalid_syntax(const std::string& tokens, const std::string& message)
    : error(message + " in '" + tokens + "'"), tokens(tokens), msg(message) {}
invalid_syntax::~invalid_syntax() = default;

// The base needs its text first, so error_message() runs before the object has a base or members
// and has to work from its argument alone.
invalid_command_line_syntax::invalid_command_line_syntax(const std::string& tokens, kind_t kind)
    : invalid_syntax(tokens, error_message(kind)), m_kind(kind) {}
invalid_command_line_syntax::~invalid_command_line_syntax() = default;

std::string invalid_command_line_syntax::error_message(kind_t kind) {
    switch (kind) {
        case long_not_allowed:
            return "long options are not allowed";
        case long_adjacent_not_allowed:
            return "parameters adjacent to long options not allowed";
        case short_adjacent_not_allowed:
            return "parameters adjust to short options are not allowed";
        case empty_adjacent_parameter:
            return "adjacent parameter is empty";
        case missing_parameter:
            return "required parameter is missing";
        case extra_parameter:
            return "extra parameter";
    }
    // Reached only by a value that matches no case. Without a `default` in the switch, compilers
    // can warn when an enumerator has no text.
    return "unknown error";
}

unknown_option::unknown_option(const std::string& name) : error("unknown option " + name) {}
unknown_option::~unknown_option() = default;

ambiguous_option::ambiguous_option(const std::string& name,
                                   const std::vector<std::string>& alternatives)
    : error("ambiguous option " + name), alternatives(alternatives) {}
ambiguous_option::~ambiguous_option() = default;

multiple_values::multiple_values(const std::string& what) : error(what) {}
multiple_values::~multiple_values() = default;

multiple_occurrences::multiple_occurrences(const std::string& what) : error(what) {}
multiple_occurrences::~multiple_occurrences() = default;

validation_error::validation_error(const std::string& what) : error(what) {}
validation_error::~validation_error() = default;

// The text is composed here rather than in what(), so that what() only reads: its result
// outlives further calls, and threads sharing one exception may call it at once.
void validation_error::set_option_name(const std::string& option_name) {
    std::string message;
    if (!option_name.empty()) {
        // Starts from the text in std::logic_error and not from m_message, so a second call
        // replaces the prefix instead of stacking another: "in option 'port': invalid option value
        // 'x'".
        message = "in option '" + option_name + "': " + std::logic_error::what();
    }
    // This copy is the last step that can throw, as the move after it cannot; a failed allocation
    // therefore leaves the old name and the old text together.
    m_option_name = option_name;
    m_message = std::move(message);
}

const char* validation_error::what() const noexcept {
    // A pointer into m_message lasts until set_option_name() replaces that string.
    return m_option_name.empty() ? std::logic_error::what() : m_message.c_str();
}

namespace {

// A wide value shown in an error text, in the local encoding when it can be.
std::string convert_value(const std::wstring& s) {
    try {
        // Throws conversion_error when the locale's encoding has no form for a character. Let
        // through, it would leave the constructor of invalid_option_value and take the place of
        // the error being reported.
        return to_local_8_bit(s);
    } catch (const std::exception&) {
        return "<unrepresentable unicode string>";
    }
}

}  // namespace

invalid_option_value::invalid_option_value(const std::string& value)
    : validation_error("invalid option value '" + value + "'") {}

invalid_option_value::invalid_option_value(const std::wstring& value)
    : validation_error("invalid option value '" + convert_value(value) + "'") {}

invalid_option_value::~invalid_option_value() = default;

too_many_positional_options_error::too_many_positional_options_error(const std::string& what)
    : error(what) {}
too_many_positional_options_error::~too_many_positional_options_error() = default;

// exit_status() gives this type the software status whatever its origin, since the program chose
// the style.
invalid_command_line_style::invalid_command_line_style(const std::string& what) : error(what) {}
invalid_command_line_style::~invalid_command_line_style() = default;

// The wording matters here: exit_status() reports missing input only for texts with certain
// beginnings, and for a response file only if the text also ends in a quote.
reading_error::reading_error(const std::string& what) : error(what) {}
reading_error::~reading_error() = default;

required_option::required_option(const std::string& what) : error(what) {}
required_option::~required_option() = default;

option_conflict::option_conflict(const std::string& what) : error(what) {}
option_conflict::~option_conflict() = default;

missing_dependency::missing_dependency(const std::string& what) : error(what) {}
missing_dependency::~missing_dependency() = default;

conversion_error::conversion_error() : error("character conversion failed") {}
conversion_error::~conversion_error() = default;

namespace {

// quoted_keys: the keys as a message shows them, each quoted, joined by `separator` and the
// last by `last_separator`.
std::string quoted_keys(const std::vector<std::string>& keys, const char* separator,
                        const char* last_separator) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i != 0) {
            // The last separator replaces the ordinary one and is not added to it. Three keys
            // shown as a, b, c with ", " and " and " give "'a', 'b' and 'c'"; two keys use only
            // the last separator, one key uses neither.
            text += i + 1 == keys.size() ? last_separator : separator;
        }
        text += "'" + detail::shown_key(keys[i]) + "'";
    }
    return text;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) {
            text += ", ";
        }
        text += name;
    }
    return text;
}

}  // namespace

// The base is initialized before the members, so quoted_keys() reads `keys` before the move
// empties it.
missing_one_of::missing_one_of(std::vector<std::string> keys)
    : error("one of the options " + quoted_keys(keys, ", ", ", ") + " is required"),
      m_keys(std::move(keys)) {}
missing_one_of::~missing_one_of() = default;

missing_together::missing_together(std::string key, std::vector<std::string> missing)
    : error("the option '" + detail::shown_key(key) + "' needs " +
            quoted_keys(missing, ", ", " and ")),
      m_key(std::move(key)),
      m_missing(std::move(missing)) {}
missing_together::~missing_together() = default;

unknown_command::unknown_command(const std::string& name, const std::string& path)
    : error("unknown command '" + name + "' for '" + path + "'"), m_name(name), m_path(path) {}
unknown_command::~unknown_command() = default;

missing_command::missing_command(const std::string& path, const std::vector<std::string>& commands)
    : error("'" + path + "' needs a command: " + joined(commands)),
      m_path(path),
      m_commands(commands) {}
missing_command::~missing_command() = default;

// The dashes are added here, so `name` comes without them and m_name keeps it that way: "old" is
// shown as '--old'.
removed_option::removed_option(const std::string& name, const std::string& message)
    : error("the option '--" + name + "' was removed: " + message),
      m_name(name),
      m_message(message) {}
removed_option::~removed_option() = default;

}  // namespace quill::argot
