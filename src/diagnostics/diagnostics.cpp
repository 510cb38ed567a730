#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>

#include "diagnostics/close_names.hpp"
#include "diagnostics/filled_template.hpp"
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

namespace detail {

std::vector<std::string> close_names(const std::vector<std::string_view>& names,
                                     const std::string& name, std::size_t max, bool stems) {
    if (name.empty()) {
        return {};
    }
    const std::size_t limit = distance_limit(name.size());
    std::vector<candidate> close;
    // The names offered so far, so that a name two options offer (a wildcard's stem and an
    // option of that name) is offered once, as its first option offers it.
    std::unordered_set<std::string_view> offered_names;
    offered_names.reserve(names.size());
    for (std::string_view offered : names) {
        std::string_view compared = name;
        if (stems && !offered.empty() && offered.back() == '*') {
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
    std::vector<std::string> result;
    result.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        result.emplace_back(close[i].name);
    }
    return result;
}

}  // namespace detail

std::vector<std::string> suggest(const options_description& desc, const std::string& name,
                                 std::size_t max) {
    if (name.empty()) {
        return {};
    }
    std::vector<std::string_view> names;
    names.reserve(desc.options().size());
    for (const auto& option : desc.options()) {
        for (const std::string& long_name : option->long_names()) {
            names.emplace_back(long_name);
        }
    }
    return detail::close_names(names, name, max, true);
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

using detail::filled;

// where: the place `origin` names, as the end of a sentence.
std::string where(const option_origin& origin, const message_templates& t) {
    const detail::origin_phrases phrases{t.on_the_command_line.c_str(),
                                         t.at_argument.c_str(),
                                         t.in_file.c_str(),
                                         t.in_the_configuration.c_str(),
                                         t.at_line.c_str(),
                                         t.in_environment_variable.c_str(),
                                         t.in_a_default_value.c_str(),
                                         "",
                                         quoted,
                                         shown};
    std::string place = detail::origin_words(origin, phrases);
    if (origin.kind == option_origin::config_file && origin.position != 0 && origin.column != 0) {
        place += t.at_column + std::to_string(origin.column);
    }
    return place;
}

// The text an error was made with, without what() additions such as "in option 'NAME': ".
std::string plain_text(const error& e) {
    return e.std::logic_error::what();
}

// typed_form: an option's name as the user would write it where `origin` says: "--name" on the
// command line and in a variable that holds one (a short name as it is), the name in a file,
// the variable with `prefix` in the environment.
std::string typed_form(const std::string& name, const option_origin& origin,
                       const std::string& prefix) {
    const bool command_line = origin.kind == option_origin::command_line ||
                              (origin.kind == option_origin::environment && origin.source);
    if (command_line) {
        return name.size() == 2 && name[0] == '-' ? name : "--" + name;
    }
    switch (origin.kind) {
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

// listed: "'a'", "'a' or 'b'", "'a', 'b' or 'c'", with `last_joint` before the last name.
std::string listed(const std::vector<std::string>& names, const std::string& joint,
                   const std::string& last_joint) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) {
            text += i + 1 == names.size() ? last_joint : joint;
        }
        text += names[i];
    }
    return text;
}

std::string listed(const std::vector<std::string>& names, const message_templates& t) {
    return listed(names, t.list_separator, t.list_last_separator);
}

// The option named in a message: as written when the origin knows it, otherwise its key.
std::string named(const error& e, const std::string& key) {
    if (detail::names_option_by_variable(e.origin()) || e.option_token().empty()) {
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
std::string unreachable_note(const std::string& suggestion, const std::string& name,
                             const message_templates& t) {
    std::size_t i = 0;
    while (i < suggestion.size() && i < name.size() && suggestion[i] == name[i]) {
        ++i;
    }
    const std::string lost = i < suggestion.size() ? suggestion.substr(i, 1) : std::string("-");
    return filled(t.unreachable_by_variable,
                  {{"option", quoted(suggestion)}, {"character", quoted(lost)}});
}

std::string describe_unknown(const unknown_option& e, const message_templates& t) {
    const option_origin& origin = e.origin();
    const bool environment = detail::names_option_by_variable(origin);
    const std::string name = plain_text(e).substr(std::string("unknown option ").size());
    const std::string place = where(origin, t);
    std::string sentence =
        environment ? filled(t.unknown_variable, {{"where", place}})
                    : filled(t.unknown_option, {{"option", named(e, name)}, {"where", place}});
    const std::string prefix = environment ? environment_prefix(origin.token, name) : "";
    std::vector<std::string> forms;
    std::string note;
    for (const std::string& suggestion : e.suggestions()) {
        const std::string form = typed_form(suggestion, origin, prefix);
        // Setting the variable the user set already would not help.
        if (environment && equal_but_case(form, origin.token)) {
            note = unreachable_note(suggestion, name, t);
        } else {
            forms.push_back(quoted(form));
        }
    }
    sentence += note;
    if (!forms.empty()) {
        sentence += filled(t.did_you_mean, {{"suggestions", listed(forms, t)}});
    }
    return sentence;
}

// Past this many candidates, an ambiguity lists the first ones and counts the others.
constexpr std::size_t most_candidates_listed = 6;

// candidates_text: "'--a' or '--b'", "'--a', '--b', '--c' or '--d'", and past six the first
// six and "or one of N others" ("or one of at least N others" when the lookup stopped
// counting; "or one other" for a seventh alone).
std::string candidates_text(const std::vector<std::string>& forms, std::size_t stopped_at,
                            const message_templates& t) {
    if (forms.size() <= most_candidates_listed) {
        return listed(forms, t);
    }
    const std::vector<std::string> first(forms.begin(), forms.begin() + most_candidates_listed);
    const std::size_t others = forms.size() - most_candidates_listed;
    const std::string text = listed(first, t.list_separator, t.list_separator);
    const std::string& counted = others == 1                  ? t.candidates_and_one_other
                                 : forms.size() >= stopped_at ? t.candidates_and_at_least_others
                                                              : t.candidates_and_others;
    return filled(counted, {{"candidates", text}, {"count", std::to_string(others)}});
}

std::string describe_ambiguous(const ambiguous_option& e, const message_templates& t) {
    const std::string name = plain_text(e).substr(std::string("ambiguous option ").size());
    const std::string prefix = detail::names_option_by_variable(e.origin())
                                   ? environment_prefix(e.option_token(), name)
                                   : std::string();
    const std::vector<std::string>& matches =
        e.candidates().empty() ? e.alternatives : e.candidates();
    std::vector<std::string> forms;
    forms.reserve(matches.size());
    for (const std::string& match : matches) {
        forms.push_back(quoted(typed_form(match, e.origin(), prefix)));
    }
    return filled(t.ambiguous_option,
                  {{"option", named(e, name)},
                   {"where", where(e.origin(), t)},
                   {"candidates", candidates_text(forms, ambiguous_option::max_candidates, t)}});
}

// text_and_where: an error's own text, escaped, and where it happened.
std::string text_and_where(const std::string& text, const option_origin& origin,
                           const message_templates& t) {
    return filled(t.text_and_where, {{"text", library_text(text)}, {"where", where(origin, t)}});
}

std::string describe_command_line_syntax(const invalid_command_line_syntax& e,
                                         const message_templates& t) {
    const std::string* sentence = nullptr;
    switch (e.kind()) {
        case invalid_command_line_syntax::missing_parameter:
            sentence = &t.needs_a_value;
            break;
        case invalid_command_line_syntax::extra_parameter:
            sentence = &t.takes_no_value;
            break;
        case invalid_command_line_syntax::empty_adjacent_parameter:
            sentence = &t.empty_value_after_equals;
            break;
        default:
            return text_and_where(e.what(), e.origin(), t);
    }
    return filled(*sentence, {{"option", named(e, e.tokens)}, {"where", where(e.origin(), t)}});
}

std::string describe_syntax(const invalid_syntax& e, const message_templates& t) {
    const std::string place = where(e.origin(), t);
    if (e.msg == "no value given") {
        return filled(t.no_value_given, {{"option", named(e, e.option_token())}, {"where", place}});
    }
    if (e.msg == "unrecognized line") {
        return filled(t.unrecognized_line, {{"line", quoted(e.tokens)}, {"where", place}});
    }
    return filled(t.syntax_error,
                  {{"text", library_text(e.msg)}, {"tokens", quoted(e.tokens)}, {"where", place}});
}

// The part of `text` after `marker`, or "" when it has none.
std::string after(const std::string& text, const std::string& marker) {
    const std::string::size_type at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

bool starts_with(const std::string& text, std::string_view start) {
    return text.compare(0, start.size(), start) == 0;
}

bool ends_with(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// reason: why a value was refused, in the words of `t` when it is a text of the library's own
// semantics. The piece of user text a reason holds is taken from the escaped text itself, so
// that it reads as it would in the library's text.
std::string reason(const std::string& text, const message_templates& t) {
    std::string escaped_text = library_text(text);
    const std::string_view not_a_bool = " doesn't look like a bool value.";
    if (starts_with(escaped_text, "'") && ends_with(escaped_text, not_a_bool) &&
        escaped_text.size() > not_a_bool.size() + 1 &&
        escaped_text[escaped_text.size() - not_a_bool.size() - 1] == '\'') {
        return filled(t.reason_not_a_bool,
                      {{"value", escaped_text.substr(0, escaped_text.size() - not_a_bool.size())}});
    }
    if (text == "invalid bool value") {
        return t.reason_invalid_bool;
    }
    if (text == "multiple values not allowed") {
        return t.reason_multiple_values;
    }
    if (text == "at least one value required") {
        return t.reason_no_value;
    }
    return escaped_text;
}

// The value of an invalid_option_value's own text, or nullptr when its text is another.
const invalid_option_value* with_value(const validation_error& e, std::string& value) {
    const auto* invalid = dynamic_cast<const invalid_option_value*>(&e);
    const std::string text = plain_text(e);
    const std::string_view invalid_prefix = "invalid option value '";
    if (invalid == nullptr || !starts_with(text, invalid_prefix) || text.back() != '\'') {
        return nullptr;
    }
    value = text.substr(invalid_prefix.size(), text.size() - invalid_prefix.size() - 1);
    return invalid;
}

std::string quoted_list(const std::vector<std::string>& texts, const message_templates& t) {
    std::vector<std::string> quoted_texts;
    quoted_texts.reserve(texts.size());
    for (const std::string& text : texts) {
        quoted_texts.push_back(quoted(text));
    }
    return listed(quoted_texts, t);
}

// what_it_must_be: what a refused value must be, when its option declared it: one of its
// choices, within its bounds, a duration.
std::string what_it_must_be(const invalid_option_value& e, const message_templates& t) {
    if (!e.choices().empty()) {
        return filled(t.it_must_be, {{"choices", quoted_list(e.choices(), t)}});
    }
    const std::string least = library_text(e.least());
    const std::string greatest = library_text(e.greatest());
    if (!e.least().empty() && !e.greatest().empty()) {
        return filled(t.it_must_be_between, {{"least", least}, {"greatest", greatest}});
    }
    if (!e.least().empty()) {
        return filled(t.it_must_be_at_least, {{"least", least}});
    }
    if (!e.greatest().empty()) {
        return filled(t.it_must_be_at_most, {{"greatest", greatest}});
    }
    if (!e.units().empty()) {
        return filled(t.it_must_be_a_duration, {{"units", quoted_list(e.units(), t)}});
    }
    return std::string();
}

std::string describe_validation(const validation_error& e, const message_templates& t) {
    const option_origin& origin = e.origin();
    // In the environment the variable's name, which `where` gives, names the option.
    const bool environment = detail::names_option_by_variable(origin);
    const std::string option = environment ? std::string() : named(e, origin.token);
    const std::string place = where(origin, t);
    std::string value;
    if (const invalid_option_value* invalid = with_value(e, value)) {
        std::string sentence =
            filled(environment ? t.invalid_value_in_environment : t.invalid_value,
                   {{"value", quoted(value)}, {"option", option}, {"where", place}});
        return sentence + what_it_must_be(*invalid, t);
    }
    return filled(environment ? t.refused_value_in_environment : t.refused_value,
                  {{"option", option}, {"where", place}, {"reason", reason(plain_text(e), t)}});
}

// A missing dependency is placed at the option that needs the other one.
std::string describe_dependency(const error& e, const message_templates& t) {
    const std::string needed = after(e.what(), " needs the option ");
    if (e.option_token().empty() || detail::names_option_by_variable(e.origin())) {
        return text_and_where(e.what(), e.origin(), t);
    }
    return filled(t.needs_option, {{"option", quoted(e.option_token())},
                                   {"where", where(e.origin(), t)},
                                   {"needed", library_text(needed)}});
}

// A conflict is placed at the second of the two options.
std::string describe_conflict(const error& e, const message_templates& t) {
    const std::string text = e.what();
    const std::string first = text.substr(0, text.find(" and "));
    const std::string first_option = after(first, "the options ");
    if (e.option_token().empty() || detail::names_option_by_variable(e.origin())) {
        return text_and_where(text, e.origin(), t);
    }
    return filled(t.cannot_be_used_together, {{"option", quoted(e.option_token())},
                                              {"where", where(e.origin(), t)},
                                              {"other", library_text(first_option)}});
}

// quoted_keys: the keys of a group's options as the user writes them, each quoted.
std::vector<std::string> quoted_keys(const std::vector<std::string>& keys) {
    std::vector<std::string> quoted_names;
    quoted_names.reserve(keys.size());
    for (const std::string& key : keys) {
        quoted_names.push_back(quoted(detail::shown_key(key)));
    }
    return quoted_names;
}

// describe_one_of: a group of which none was given names no place.
std::string describe_one_of(const missing_one_of& e, const message_templates& t) {
    return filled(t.one_of_required,
                  {{"options", listed(quoted_keys(e.keys()), t.list_separator, t.list_separator)}});
}

// describe_together: the option as the user wrote it, or by its key where its record says
// nothing else (a file, a variable).
std::string describe_together(const missing_together& e, const message_templates& t) {
    return filled(t.needs_options, {{"option", named(e, detail::shown_key(e.key()))},
                                    {"where", where(e.origin(), t)},
                                    {"missing", listed(quoted_keys(e.missing()), t.list_separator,
                                                       t.list_last_and_separator)}});
}

// The text of an option without a long name in a configuration file; it names the option in
// its token alone.
const char* const long_name_required = "long name required for config file";

std::string describe_conversion(const conversion_error& e, const message_templates& t) {
    const std::string place = where(e.origin(), t);
    if (e.option_name().empty()) {
        return filled(t.unconvertible_characters, {{"where", place}});
    }
    return filled(t.unconvertible_value, {{"option", named(e, e.option_name())}, {"where", place}});
}

// describe_file_error: a configuration file that cannot be read as a whole, named by the
// error's own text. The file's name is taken from the escaped text, so that it is shown as
// the text shows it.
std::string describe_file_error(const error& e, const message_templates& t) {
    std::string text = library_text(e.what());
    const std::string_view unreadable = "can not read options configuration file ";
    const std::string_view too_large = "options configuration file ";
    const std::string_view larger_than = " is larger than ";
    if (starts_with(text, unreadable)) {
        return filled(t.file_unreadable, {{"file", text.substr(unreadable.size())}});
    }
    const std::string::size_type larger = text.rfind(larger_than);
    if (starts_with(text, too_large) && larger != std::string::npos && ends_with(text, " bytes")) {
        const std::size_t limit_start = larger + larger_than.size();
        return filled(t.file_too_large,
                      {{"file", text.substr(too_large.size(), larger - too_large.size())},
                       {"limit", text.substr(limit_start, text.size() - 6 - limit_start)}});
    }
    return text;
}

std::string describe_reading(const error& e, const message_templates& t) {
    if (e.origin().position == 0) {
        return describe_file_error(e, t);
    }
    option_origin file = e.origin();
    file.position = 0;
    return filled(t.configuration_unreadable_after,
                  {{"where", where(file, t)}, {"line", std::to_string(e.origin().position - 1)}});
}

std::string describe_positional(const error& e, const message_templates& t) {
    const option_origin& origin = e.origin();
    if (origin.token.empty()) {
        return filled(t.too_many_arguments, {{"where", where(origin, t)}});
    }
    return filled(t.too_many_arguments_from,
                  {{"argument", quoted(origin.token)}, {"where", where(origin, t)}});
}

// describe_stored: the errors of storing, notifying and checking, and those of no class of
// their own.
std::string describe_stored(const error& e, const message_templates& t) {
    const option_origin& origin = e.origin();
    if (dynamic_cast<const multiple_occurrences*>(&e) != nullptr) {
        return filled(t.given_more_than_once,
                      {{"option", named(e, e.option_token())}, {"where", where(origin, t)}});
    }
    if (dynamic_cast<const multiple_values*>(&e) != nullptr) {
        return filled(t.takes_only_one_value,
                      {{"option", named(e, e.option_token())}, {"where", where(origin, t)}});
    }
    if (dynamic_cast<const missing_dependency*>(&e) != nullptr) {
        return describe_dependency(e, t);
    }
    if (dynamic_cast<const option_conflict*>(&e) != nullptr) {
        return describe_conflict(e, t);
    }
    if (const auto* together = dynamic_cast<const missing_together*>(&e)) {
        return describe_together(*together, t);
    }
    if (dynamic_cast<const required_option*>(&e) != nullptr &&
        origin.kind == option_origin::command_line) {
        // A missing positional argument, by the name it goes by.
        return filled(t.argument_missing, {{"argument", shown(origin.token)}});
    }
    if (const auto* conversion = dynamic_cast<const conversion_error*>(&e)) {
        return describe_conversion(*conversion, t);
    }
    if (dynamic_cast<const too_many_positional_options_error*>(&e) != nullptr) {
        return describe_positional(e, t);
    }
    if (dynamic_cast<const reading_error*>(&e) != nullptr &&
        origin.kind == option_origin::config_file) {
        return describe_reading(e, t);
    }
    if (typeid(e) == typeid(error) && plain_text(e) == long_name_required &&
        !e.option_token().empty()) {
        return filled(t.no_long_name, {{"option", quoted(e.option_token())}});
    }
    return text_and_where(e.what(), origin, t);
}

std::string describe_unknown_command(const unknown_command& e, const message_templates& t) {
    std::string sentence = filled(t.unknown_command, {{"command", quoted(e.name())},
                                                      {"path", quoted(e.path())},
                                                      {"where", where(e.origin(), t)}});
    std::vector<std::string> forms;
    for (const std::string& suggestion : e.suggestions()) {
        forms.push_back(quoted(suggestion));
    }
    if (!forms.empty()) {
        sentence += filled(t.did_you_mean, {{"suggestions", listed(forms, t)}});
    }
    return sentence;
}

std::string describe_missing_command(const missing_command& e, const message_templates& t) {
    std::vector<std::string> commands;
    for (const std::string& command : e.commands()) {
        commands.push_back(quoted(command));
    }
    return filled(t.missing_command,
                  {{"path", quoted(e.path())}, {"commands", listed(commands, t)}});
}

// named_sentence: `in_place` with the option as written where `origin` says and the
// `message`, or in the environment `in_environment`, where the variable names the option.
std::string named_sentence(const std::string& in_place, const std::string& in_environment,
                           const option_origin& origin, const std::string& fallback_name,
                           const std::string& message, const message_templates& t) {
    const std::string place = where(origin, t);
    if (origin.kind == option_origin::environment) {
        return filled(in_environment, {{"where", place}, {"message", library_text(message)}});
    }
    const std::string option =
        origin.token.empty() ? typed_form(fallback_name, origin, "") : origin.token;
    return filled(
        in_place,
        {{"option", quoted(option)}, {"where", place}, {"message", library_text(message)}});
}

std::string describe_error(const error& e, const message_templates& t) {
    if (const auto* unknown = dynamic_cast<const unknown_command*>(&e)) {
        return describe_unknown_command(*unknown, t);
    }
    if (const auto* missing = dynamic_cast<const missing_command*>(&e)) {
        return describe_missing_command(*missing, t);
    }
    if (const auto* removed = dynamic_cast<const removed_option*>(&e)) {
        return named_sentence(t.removed_option, t.removed_in_environment, e.origin(),
                              removed->name(), removed->message(), t);
    }
    if (const auto* unknown = dynamic_cast<const unknown_option*>(&e)) {
        return describe_unknown(*unknown, t);
    }
    if (const auto* ambiguous = dynamic_cast<const ambiguous_option*>(&e)) {
        return describe_ambiguous(*ambiguous, t);
    }
    if (const auto* syntax = dynamic_cast<const invalid_command_line_syntax*>(&e)) {
        return describe_command_line_syntax(*syntax, t);
    }
    if (const auto* syntax = dynamic_cast<const invalid_syntax*>(&e)) {
        return describe_syntax(*syntax, t);
    }
    if (const auto* validation = dynamic_cast<const validation_error*>(&e)) {
        return describe_validation(*validation, t);
    }
    return describe_stored(e, t);
}

}  // namespace

std::string describe(const std::exception& e) {
    static const message_templates english = message_templates::english();
    return describe(e, english);
}

std::string describe_deprecation(const deprecation& d) {
    return describe_deprecation(d, message_templates::english());
}

std::string describe_deprecation(const deprecation& d, const message_templates& templates) {
    return named_sentence(templates.deprecated_option, templates.deprecated_in_environment,
                          d.origin, d.key, d.message, templates);
}

std::string describe(const std::exception& e, const message_templates& templates) {
    if (const auto* one_of = dynamic_cast<const missing_one_of*>(&e)) {
        return describe_one_of(*one_of, templates);
    }
    const auto* argot_error = dynamic_cast<const error*>(&e);
    if (argot_error == nullptr || argot_error->origin().kind == option_origin::none) {
        return library_text(e.what());
    }
    return describe_error(*argot_error, templates);
}

}  // namespace quill::argot
