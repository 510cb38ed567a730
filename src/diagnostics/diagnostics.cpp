#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>

#include "text/display_width.hpp"
#include "text/escape.hpp"
#include "text/origin_words.hpp"
#include "text/strings.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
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

// A close name, a view of the option's own long name.
struct candidate {
    std::string_view name;
    std::size_t distance;
    std::size_t order;  // among the candidates, which keep the order of their options
};

}  // namespace

std::vector<std::string> suggest(const options_description& desc, const std::string& name,
                                 std::size_t max) {
    if (name.empty()) {
        return {};
    }
    const std::size_t limit = distance_limit(name.size());
    std::vector<candidate> close;
    // The names offered so far, so that a name two options offer (a wildcard's stem and an
    // option of that name) is offered once, as its first option offers it.
    std::unordered_set<std::string_view> offered_names;
    offered_names.reserve(desc.options().size());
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
        const bool begins_with_name = offered.substr(0, name.size()) == name;
        // A name the user shortened where no abbreviation is allowed is close, too.
        if (distance > limit && name.size() >= 3 && begins_with_name) {
            distance = offered.size() - name.size();
        }
        if ((distance <= limit || begins_with_name) && offered_names.insert(offered).second) {
            close.push_back({offered, distance, close.size()});
        }
    }
    // The closest `max`, in the order of their options among equally close ones.
    const auto shown = std::min(close.size(), max);
    std::partial_sort(close.begin(), close.begin() + static_cast<std::ptrdiff_t>(shown),
                      close.end(), [](const candidate& a, const candidate& b) {
                          return a.distance != b.distance ? a.distance < b.distance
                                                          : a.order < b.order;
                      });
    std::vector<std::string> names;
    names.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        names.emplace_back(close[i].name);
    }
    return names;
}

namespace {

// The longest piece of user text a message shows, in characters, and the longest text that
// what() alone makes a message of, whose user text the library cannot tell apart.
constexpr std::size_t longest_shown = 60;
constexpr std::size_t longest_library_text = 200;

// append_code_point: `\uXXXX` for a character of the Basic Multilingual Plane.
void append_code_point(std::string& out, char32_t code_point) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += detail::upper_hex_digits[(code_point >> shift) & 0xF];
    }
}

// is_layout_control: the characters that would change the lines of a terminal or the order it
// shows text in: the byte-order mark, the line and paragraph separators U+2028 and U+2029, and
// the bidirectional controls U+202A to U+202E and U+2066 to U+2069.
constexpr bool is_layout_control(char32_t c) {
    return c == 0xFEFF || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// append_character: appends the character that begins `text` as a terminal may show it:
// control characters, the layout controls above and bytes that are not UTF-8 escaped.
// Returns the octets it took.
std::size_t append_character(std::string& out, std::string_view text) {
    const auto* const octets = reinterpret_cast<const unsigned char*>(text.data());
    const detail::utf8::decoded_scalar character =
        detail::utf8::decode_well_formed(octets, octets + text.size());
    const char32_t c = character.value;
    if (c == detail::utf8::not_a_scalar || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        // Bytes that are not UTF-8, and the C0 and C1 control characters with DEL.
        detail::append_hex_escape(out, static_cast<unsigned char>(c < 0x100 ? c : octets[0]));
    } else if (is_layout_control(c)) {
        append_code_point(out, c);
    } else {
        out.append(text.data(), character.length);
    }
    return character.length;
}

// escaped: `text` as one readable piece of a line, escaped, and shortened to `longest`
// characters.
std::string escaped(std::string_view text, std::size_t longest) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        if (characters == longest) {
            out += "...";
            break;
        }
        i += append_character(out, text.substr(i));
    }
    return out;
}

// shown: a piece of the user's text, escaped and shortened.
std::string shown(std::string_view text) {
    return escaped(text, longest_shown);
}

// library_text: a text that what() gives, escaped. Its quoted pieces are the user's text and
// are shortened as shown() shortens; as a quote of the user's own may pair wrongly, the whole
// is bounded too.
std::string library_text(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    std::size_t quoted_characters = 0;
    bool in_quotes = false;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        if (characters == longest_library_text) {
            out += "...";
            break;
        }
        if (text[i] == '\'') {
            in_quotes = !in_quotes;
            quoted_characters = 0;
        } else if (in_quotes && quoted_characters++ == longest_shown) {
            // The rest of the piece goes, up to its closing quote.
            out += "...";
            i = std::min(text.find('\'', i), text.size());
            continue;
        }
        i += append_character(out, text.substr(i));
    }
    return out;
}

std::string quoted(std::string_view text) {
    return "'" + shown(text) + "'";
}

// where: the place `origin` names, as the end of a sentence.
std::string where(const option_origin& origin) {
    static constexpr detail::origin_phrases phrases{"on the command line",
                                                    " at argument ",
                                                    "in ",
                                                    "in the configuration",
                                                    " at line ",
                                                    "in environment variable ",
                                                    "in a default value",
                                                    "",
                                                    quoted,
                                                    shown};
    std::string place = detail::origin_words(origin, phrases);
    if (origin.kind == option_origin::config_file && origin.position != 0 && origin.column != 0) {
        place += ", column " + std::to_string(origin.column);
    }
    return place;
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

bool equal_but_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// unreachable_note: for the option `suggestion`, whose variable is the one the user set (so
// that its name mapped back is `name` again, not the option's), the character of its name that
// the variable loses: "; the option 'max-count' has a '-' in its name, ...".
std::string unreachable_note(const std::string& suggestion, const std::string& name) {
    std::size_t i = 0;
    while (i < suggestion.size() && i < name.size() && suggestion[i] == name[i]) {
        ++i;
    }
    const std::string lost = i < suggestion.size() ? suggestion.substr(i, 1) : std::string("-");
    return "; the option " + quoted(suggestion) + " has a " + quoted(lost) +
           " in its name, which this program's environment variables cannot stand for";
}

std::string describe_unknown(const unknown_option& e) {
    const option_origin& origin = e.origin();
    const bool environment = origin.kind == option_origin::environment;
    const std::string name = plain_text(e).substr(std::string("unknown option ").size());
    std::string sentence = environment ? "unknown option " + where(origin)
                                       : "unknown option " + named(e, name) + " " + where(origin);
    const std::string prefix = environment ? environment_prefix(origin.token, name) : "";
    std::vector<std::string> forms;
    std::string note;
    for (const std::string& suggestion : e.suggestions()) {
        const std::string form = typed_form(suggestion, origin, prefix);
        // Setting the variable the user set already would not help.
        if (environment && equal_but_case(form, origin.token)) {
            note = unreachable_note(suggestion, name);
        } else {
            forms.push_back(quoted(form));
        }
    }
    sentence += note;
    if (!forms.empty()) {
        sentence += "; did you mean " + listed(forms, " or ") + "?";
    }
    return sentence;
}

// Past this many candidates, an ambiguity lists the first ones and counts the others.
constexpr std::size_t most_candidates_listed = 6;

// candidates_text: "'--a' or '--b'", "'--a', '--b', '--c' or '--d'", and past six the first
// six and "or one of N others" ("or one of at least N others" when the lookup stopped
// counting; "or one other" for a seventh alone).
std::string candidates_text(const std::vector<std::string>& forms, std::size_t stopped_at) {
    if (forms.size() <= most_candidates_listed) {
        return listed(forms, " or ");
    }
    const std::vector<std::string> first(forms.begin(), forms.begin() + most_candidates_listed);
    const std::size_t others = forms.size() - most_candidates_listed;
    std::string text = listed(first, ", ");
    if (others == 1) {
        return text + " or one other";
    }
    return text + " or one of " + (forms.size() >= stopped_at ? "at least " : "") +
           std::to_string(others) + " others";
}

std::string describe_ambiguous(const ambiguous_option& e) {
    const std::string name = plain_text(e).substr(std::string("ambiguous option ").size());
    const std::string prefix = e.origin().kind == option_origin::environment
                                   ? environment_prefix(e.option_token(), name)
                                   : std::string();
    const std::vector<std::string>& matches =
        e.candidates().empty() ? e.alternatives : e.candidates();
    std::vector<std::string> forms;
    forms.reserve(matches.size());
    for (const std::string& match : matches) {
        forms.push_back(quoted(typed_form(match, e.origin(), prefix)));
    }
    return "ambiguous option " + named(e, name) + " " + where(e.origin()) + ": it could be " +
           candidates_text(forms, ambiguous_option::max_candidates);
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

// The text of an option without a long name in a configuration file; it names the option in
// its token alone.
const char* const long_name_required = "long name required for config file";

std::string describe_conversion(const conversion_error& e) {
    if (e.option_name().empty()) {
        return "characters that cannot be converted " + where(e.origin());
    }
    return "option " + named(e, e.option_name()) + " " + where(e.origin()) +
           " has a value with characters that cannot be converted";
}

// describe_stored: the errors of storing, notifying and checking, and those of no class of
// their own.
std::string describe_stored(const error& e) {
    const option_origin& origin = e.origin();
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
    if (dynamic_cast<const required_option*>(&e) != nullptr &&
        origin.kind == option_origin::command_line) {
        // A missing positional argument, by the name it goes by.
        return "the argument " + shown(origin.token) + " is required but missing";
    }
    if (const auto* conversion = dynamic_cast<const conversion_error*>(&e)) {
        return describe_conversion(*conversion);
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
    if (typeid(e) == typeid(error) && plain_text(e) == long_name_required &&
        !e.option_token().empty()) {
        return "the option " + quoted(e.option_token()) +
               " has no long name, and a configuration file needs one";
    }
    return library_text(e.what()) + " " + where(origin);
}

std::string describe_error(const error& e) {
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
            return "no value given for option " + named(e, e.option_token()) + " " +
                   where(e.origin());
        }
        return library_text(syntax->msg) + " " + quoted(syntax->tokens) + " " + where(e.origin());
    }
    if (const auto* validation = dynamic_cast<const validation_error*>(&e)) {
        return describe_validation(*validation);
    }
    return describe_stored(e);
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
