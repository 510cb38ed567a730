#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>

#include "text/display_width.hpp"
#include "text/strings.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill::argot {

namespace {

// edit_distance: the edits that turn `a` into `b` (insertions, deletions, replacements and
// swaps of two neighbours, none of them overlapping), or `limit` + 1 when it is more.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t longer = std::max(a.size(), b.size());
    const std::size_t shorter = std::min(a.size(), b.size());
    if (longer - shorter > limit) {
        return limit + 1;
    }
    std::vector<std::size_t> before_previous(b.size() + 1);
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        std::size_t row_best = current[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before_previous[j - 2] + 1);
            }
            row_best = std::min(row_best, current[j]);
        }
        if (row_best > limit) {
            return limit + 1;
        }
        before_previous.swap(previous);
        previous.swap(current);
    }
    return std::min(previous[b.size()], limit + 1);
}

// distance_limit: the edits a name of `length` characters may be away from a suggestion.
std::size_t distance_limit(std::size_t length) {
    return length <= 4 ? 1 : length <= 8 ? 2 : 3;
}

struct candidate {
    std::string name;
    std::size_t distance;
};

}  // namespace

std::vector<std::string> suggest(const options_description& desc, const std::string& name,
                                 std::size_t max) {
    const std::size_t limit = distance_limit(name.size());
    std::vector<candidate> close;
    for (const auto& option : desc.options()) {
        std::string_view offered = option->long_name();
        std::string_view compared = name;
        if (!offered.empty() && offered.back() == '*') {
            offered.remove_suffix(1);
            compared = compared.substr(0, offered.size());
        }
        if (offered.empty() || offered == name) {
            continue;
        }
        std::size_t distance = edit_distance(compared, offered, limit);
        // A name the user shortened where no abbreviation is allowed is close, too.
        if (distance > limit && name.size() >= 3 && offered.substr(0, name.size()) == name) {
            distance = offered.size() - name.size();
        }
        const bool known = std::any_of(close.begin(), close.end(),
                                       [&](const candidate& c) { return c.name == offered; });
        if ((distance <= limit || offered.substr(0, name.size()) == name) && !known) {
            close.push_back({std::string(offered), distance});
        }
    }
    std::stable_sort(close.begin(), close.end(), [](const candidate& a, const candidate& b) {
        return a.distance < b.distance;
    });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < close.size() && i < max; ++i) {
        names.push_back(std::move(close[i].name));
    }
    return names;
}

namespace {

// The longest piece of user text a message shows, in characters.
constexpr std::size_t longest_shown = 60;

void append_escaped(std::string& out, unsigned char octet) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[octet >> 4];
    out += digits[octet & 0xF];
}

// escaped: `text` as one readable piece of a line: control characters, a byte-order mark and
// bytes that are not UTF-8 escaped, and more than `longest` characters shortened.
std::string escaped(std::string_view text, std::size_t longest) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (characters == longest) {
            out += "...";
            break;
        }
        const auto octet = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (octet >= 0xC0) {
            length = octet >= 0xF0 ? 4 : octet >= 0xE0 ? 3 : 2;
        }
        const std::string_view sequence = text.substr(i, length);
        if (octet < 0x20 || octet == 0x7F) {
            append_escaped(out, octet);
        } else if (octet < 0x80) {
            out += static_cast<char>(octet);
        } else if (sequence.size() != length || !detail::is_valid_utf8(sequence)) {
            append_escaped(out, octet);
            length = 1;
        } else if (sequence == "\xEF\xBB\xBF") {
            out += "\\uFEFF";
        } else if (sequence.size() == 2 && octet == 0xC2 &&
                   static_cast<unsigned char>(sequence[1]) < 0xA0) {
            // The control characters U+0080 to U+009F.
            append_escaped(out, static_cast<unsigned char>(sequence[1]));
        } else {
            out += sequence;
        }
        i += length;
        ++characters;
    }
    return out;
}

// shown: a piece of the user's text, escaped and shortened.
std::string shown(std::string_view text) {
    return escaped(text, longest_shown);
}

// library_text: a text of the library's own (whose user text is already bounded), escaped.
std::string library_text(std::string_view text) {
    return escaped(text, text.size());
}

std::string quoted(std::string_view text) {
    return "'" + shown(text) + "'";
}

// where: the place `origin` names, as the end of a sentence.
std::string where(const option_origin& origin) {
    switch (origin.kind) {
        case option_origin::command_line:
            return origin.position != 0
                       ? "on the command line at argument " + std::to_string(origin.position)
                       : "on the command line";
        case option_origin::config_file: {
            std::string place = origin.source ? "in " + quoted(*origin.source)
                                              : std::string("in the configuration");
            if (origin.position != 0) {
                place += " at line " + std::to_string(origin.position);
            }
            return place;
        }
        case option_origin::environment:
            return "in environment variable " + shown(origin.token);
        case option_origin::default_value:
            return "in a default value";
        case option_origin::none:
            break;
    }
    return std::string();
}

// The text an error was made with, without what() additions such as "in option 'NAME': ".
std::string plain_text(const error& e) {
    return e.std::logic_error::what();
}

// typed_form: an option's name as the user would write it where `origin` says: "--name" on the
// command line (a short name as it is), the name in a file, the variable with `prefix` in the
// environment.
std::string typed_form(const std::string& name, const option_origin& origin,
                       const std::string& prefix) {
    switch (origin.kind) {
        case option_origin::command_line:
            return name.size() == 2 && name[0] == '-' ? name : "--" + name;
        case option_origin::environment:
            return detail::environment_variable(prefix, name);
        default:
            return name;
    }
}

// environment_prefix: what the variable `token` has before the option name `name`, when the
// name's variable form is its end, case aside (DEMO_ for DEMO_LEV and lev); otherwise "".
std::string environment_prefix(const std::string& token, const std::string& name) {
    const std::string variable = detail::environment_variable("", name);
    if (variable.size() > token.size()) {
        return std::string();
    }
    const std::size_t start = token.size() - variable.size();
    for (std::size_t i = 0; i < variable.size(); ++i) {
        if (variable[i] != std::toupper(static_cast<unsigned char>(token[start + i]))) {
            return std::string();
        }
    }
    return token.substr(0, start);
}

std::string listed(const std::vector<std::string>& names, const std::string& last_joint) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) {
            text += i + 1 == names.size() ? last_joint : ", ";
        }
        text += names[i];
    }
    return text;
}

// The option named in a message: as written when the origin knows it, otherwise its key.
std::string named(const error& e, const std::string& key) {
    if (e.origin().kind == option_origin::environment || e.option_token().empty()) {
        return quoted(key);
    }
    return quoted(e.option_token());
}

std::string describe_unknown(const unknown_option& e) {
    const option_origin& origin = e.origin();
    const std::string name = plain_text(e).substr(std::string("unknown option ").size());
    std::string sentence = origin.kind == option_origin::environment
                               ? "unknown option " + where(origin)
                               : "unknown option " + named(e, name) + " " + where(origin);
    if (!e.suggestions().empty()) {
        const std::string prefix = origin.kind == option_origin::environment
                                       ? environment_prefix(origin.token, name)
                                       : std::string();
        std::vector<std::string> forms;
        for (const std::string& suggestion : e.suggestions()) {
            forms.push_back(quoted(typed_form(suggestion, origin, prefix)));
        }
        sentence += "; did you mean " + listed(forms, " or ") + "?";
    }
    return sentence;
}

std::string describe_ambiguous(const ambiguous_option& e) {
    const std::string name = plain_text(e).substr(std::string("ambiguous option ").size());
    std::vector<std::string> forms;
    const std::string prefix = e.origin().kind == option_origin::environment
                                   ? environment_prefix(e.option_token(), name)
                                   : std::string();
    for (const std::string& alternative : e.alternatives) {
        forms.push_back(quoted(typed_form(alternative, e.origin(), prefix)));
    }
    return "ambiguous option " + named(e, name) + " " + where(e.origin()) + ": it could be " +
           listed(forms, " or ");
}

std::string describe_command_line_syntax(const invalid_command_line_syntax& e) {
    const std::string option = named(e, e.tokens);
    const std::string place = where(e.origin());
    switch (e.kind()) {
        case invalid_command_line_syntax::missing_parameter:
            return "option " + option + " " + place + " needs a value";
        case invalid_command_line_syntax::extra_parameter:
            return "option " + option + " " + place + " takes no value";
        case invalid_command_line_syntax::empty_adjacent_parameter:
            return "option " + option + " " + place + " has an empty value after '='";
        default:
            return library_text(e.what()) + " " + place;
    }
}

std::string describe_validation(const validation_error& e) {
    const option_origin& origin = e.origin();
    // In the environment the variable's name, which `where` gives, names the option.
    const std::string place = origin.kind == option_origin::environment
                                  ? where(origin)
                                  : "for option " + named(e, origin.token) + " " + where(origin);
    const std::string text = plain_text(e);
    const std::string invalid_prefix = "invalid option value '";
    const auto* invalid = dynamic_cast<const invalid_option_value*>(&e);
    if (invalid != nullptr && text.compare(0, invalid_prefix.size(), invalid_prefix) == 0 &&
        text.back() == '\'') {
        const std::string value =
            text.substr(invalid_prefix.size(), text.size() - invalid_prefix.size() - 1);
        std::string sentence = "invalid value " + quoted(value) + " " + place;
        if (!invalid->choices().empty()) {
            std::vector<std::string> choices;
            for (const std::string& choice : invalid->choices()) {
                choices.push_back(quoted(choice));
            }
            sentence += "; it must be " + listed(choices, " or ");
        }
        return sentence;
    }
    return "invalid value " + place + ": " + library_text(text);
}

// The part of `text` after `marker`, or "" when it has none.
std::string after(const std::string& text, const std::string& marker) {
    const std::string::size_type at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

// A missing dependency is placed at the option that needs the other one.
std::string describe_dependency(const error& e) {
    const std::string needed = after(e.what(), " needs the option ");
    if (e.option_token().empty() || e.origin().kind == option_origin::environment) {
        return library_text(e.what()) + " " + where(e.origin());
    }
    return "the option " + quoted(e.option_token()) + " " + where(e.origin()) +
           " needs the option " + library_text(needed);
}

// A conflict is placed at the second of the two options.
std::string describe_conflict(const error& e) {
    const std::string text = e.what();
    const std::string first = text.substr(0, text.find(" and "));
    const std::string first_option = after(first, "the options ");
    if (e.option_token().empty() || e.origin().kind == option_origin::environment) {
        return library_text(text) + " " + where(e.origin());
    }
    return "the option " + quoted(e.option_token()) + " " + where(e.origin()) +
           " cannot be used together with " + library_text(first_option);
}

std::string describe_error(const error& e) {
    const option_origin& origin = e.origin();
    if (const auto* unknown = dynamic_cast<const unknown_option*>(&e)) {
        return describe_unknown(*unknown);
    }
    if (const auto* ambiguous = dynamic_cast<const ambiguous_option*>(&e)) {
        return describe_ambiguous(*ambiguous);
    }
    if (const auto* syntax = dynamic_cast<const invalid_command_line_syntax*>(&e)) {
        return describe_command_line_syntax(*syntax);
    }
    if (const auto* syntax = dynamic_cast<const invalid_syntax*>(&e)) {
        if (syntax->msg == "no value given") {
            return "no value given for option " + named(e, e.option_token()) + " " + where(origin);
        }
        return library_text(syntax->msg) + " " + quoted(syntax->tokens) + " " + where(origin);
    }
    if (const auto* validation = dynamic_cast<const validation_error*>(&e)) {
        return describe_validation(*validation);
    }
    if (dynamic_cast<const multiple_occurrences*>(&e) != nullptr) {
        return "option " + named(e, e.option_token()) + " is given more than once, again " +
               where(origin);
    }
    if (dynamic_cast<const multiple_values*>(&e) != nullptr) {
        return "option " + named(e, e.option_token()) + " " + where(origin) +
               " takes only one value";
    }
    if (dynamic_cast<const missing_dependency*>(&e) != nullptr) {
        return describe_dependency(e);
    }
    if (dynamic_cast<const option_conflict*>(&e) != nullptr) {
        return describe_conflict(e);
    }
    if (dynamic_cast<const too_many_positional_options_error*>(&e) != nullptr) {
        return origin.token.empty()
                   ? "too many positional arguments " + where(origin)
                   : "too many positional arguments: " + quoted(origin.token) + " " + where(origin);
    }
    // A file that cannot be read as a whole is named by the error's own text.
    if (dynamic_cast<const reading_error*>(&e) != nullptr &&
        origin.kind == option_origin::config_file && origin.position == 0) {
        return library_text(e.what());
    }
    if (dynamic_cast<const reading_error*>(&e) != nullptr &&
        origin.kind == option_origin::config_file && origin.position != 0) {
        option_origin file = origin;
        file.position = 0;
        return "the configuration could not be read " + where(file) + " after line " +
               std::to_string(origin.position - 1);
    }
    return library_text(e.what()) + " " + where(origin);
}

}  // namespace

std::string describe(const std::exception& e) {
    const auto* argot_error = dynamic_cast<const error*>(&e);
    if (argot_error == nullptr || argot_error->origin().kind == option_origin::none) {
        return library_text(e.what());
    }
    return describe_error(*argot_error);
}

}  // namespace quill::argot
