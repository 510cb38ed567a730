/*
 * Builds the usage line of a program, such as "Usage: prog [options] SOURCE", and holds the
 * helpers on options, placeholders, positions and groups that this work rests on. write_usage has
 * usage_words turn the options, groups and positions into a list of words, then write_usage_line
 * renders each through usage_word_in and breaks the line where the next word would pass the usable
 * width. Each word is rendered twice, styled for output and plain for measuring, and the two must
 * describe the same visible text. terminal_width stands apart: it finds a line length from the
 * environment or the terminal and keeps it within fixed bounds.
 */
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include "generate/generate_support.hpp"
#include "generate/help_color.hpp"
#include "text/display_width.hpp"
#include "text/line_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace quill::argot {

namespace detail {

// Gathers what the generators ask about an option into one value. The result points back at
// `option`, which must outlive it, while the names are held as strings of its own.
declared_option declared(const option_description& option) {
    const value_semantic& semantic = option_access::semantic(option);
    declared_option d;
    d.option = &option;
    d.long_name = option.long_name();
    d.short_name = option_access::short_name(option);
    d.long_names = option_access::shown_long_names(option);
    d.negatable = !option_access::negated_names(option).empty();
    d.deprecated_only = option_access::deprecated_only(option);
    d.facts = semantic.facts();
    d.takes_value = semantic.max_tokens() > 0;
    // An option that takes no value may also report a minimum of zero tokens, so takes_value is
    // tested first to keep a plain switch from counting as one with an optional value.
    d.value_optional = d.takes_value && semantic.min_tokens() == 0;
    d.adjacent_only = d.takes_value && semantic.adjacent_tokens_only();
    d.required = semantic.is_required();
    // back() is undefined on an empty string, and an option may have only a short name.
    d.wildcard = !d.long_name.empty() && d.long_name.back() == '*';
    return d;
}

std::string ascii_upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        // The range is compared directly rather than through toupper, so the result does not
        // depend on the locale and the bytes of a multibyte UTF-8 character pass through
        // unchanged.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

namespace {

// Only the placeholder is upper-cased, so `ends` must be given in capitals. No word boundary is
// asked for: "out-dir" becomes "OUT-DIR" and matches "DIR", and so would "WORKDIR".
bool upper_ends_with(const std::string& placeholder, std::initializer_list<std::string_view> ends) {
    const std::string upper = ascii_upper(placeholder);
    for (const std::string_view end : ends) {
        // The size test comes first because the subtraction below is unsigned: a placeholder
        // shorter than the ending would wrap round to a huge position, and compare would throw.
        if (upper.size() >= end.size() &&
            upper.compare(upper.size() - end.size(), end.size(), end.data(), end.size()) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Decides in order of strength: explicit choices, then the value type, then the wording of the
// placeholder.
static_completion static_completion_of(const declared_option& d) {
    using type = value_facts::value_type;
    if (!d.facts.choices.empty()) {
        return static_completion::offered;
    }
    const std::string& placeholder = d.facts.placeholder;
    const bool directories = says_directory(placeholder);
    switch (d.facts.type) {
        // For these types the placeholder has no say: a number whose placeholder is "DIR" still
        // gives `offered`.
        case type::number:
        case type::duration:
        case type::enumeration:
            return static_completion::offered;
        case type::text:
            // Text goes on to file or directory names when its placeholder hints at one, or when
            // it equals `arg` and so tells nothing about the value.
            if (!directories && !says_file(placeholder) && placeholder != arg) {
                return static_completion::offered;
            }
            break;
        case type::path:
        case type::unknown:
            break;
    }
    // Reached by paths, unknown types and the text let through above. Files are the default, so a
    // path with the placeholder "TARGET" completes to file names and one with "DESTDIR" to
    // directories.
    return directories ? static_completion::directories : static_completion::files;
}

bool says_directory(const std::string& placeholder) {
    return upper_ends_with(placeholder, {"DIR", "DIRECTORY"});
}

bool says_file(const std::string& placeholder) {
    return upper_ends_with(placeholder, {"FILE", "FILES", "FILENAME", "PATH", "PATHS"});
}

std::vector<position_name> positions(const positional_options_description* positional) {
    std::vector<position_name> names;
    if (positional == nullptr) {
        return names;
    }
    for (const std::string& name : positional_access::counted(*positional)) {
        names.push_back({name, false});
    }
    // An empty trailing name means there is none. It is added after the counted ones, so an
    // unlimited position can only be the last.
    if (!positional_access::trailing(*positional).empty()) {
        names.push_back({positional_access::trailing(*positional), true});
    }
    return names;
}

namespace {

// shown_alternatives: whether the usage line shows `group` as a word of its own: an exclusive
// or one_of group of which at least two options are not hidden, like the sentences of the
// documents.
bool shown_alternatives(const options_description& desc, const option_group& group) {
    // Hidden options do not count, so a group of three with two hidden gets no word of its own,
    // and in_alternatives then leaves its remaining option to "[options]".
    return group.kind != option_group::together && group_names(desc, group, true).size() > 1;
}

// in_alternatives: whether `option` is one of a group that the usage line shows by its own
// word rather than by "[options]".
bool in_alternatives(const options_description& desc, const option_description& option) {
    const std::string& key = option.key(std::string());
    for (const option_group& group : description_access::option_groups(desc)) {
        // An option may belong to several groups; one that is not shown does not end the search,
        // since a later group may still show it.
        if (std::find(group.keys.begin(), group.keys.end(), key) != group.keys.end() &&
            shown_alternatives(desc, group)) {
            return true;
        }
    }
    return false;
}

// Applies the same test as in_alternatives, so an optional option left out of "[options]" for its
// group's sake is sure to appear in that group's word.
void add_alternatives(std::vector<usage_word>& words, const options_description& desc) {
    for (const option_group& group : description_access::option_groups(desc)) {
        if (!shown_alternatives(desc, group)) {
            continue;
        }
        std::vector<std::string> names = group_names(desc, group, true);
        usage_word word;
        word.kind = usage_word::alternatives;
        word.names = std::move(names);
        word.one_required = group.kind == option_group::one_of;
        words.push_back(std::move(word));
    }
}

}  // namespace

// The names follow the order of the group's keys, not that of the options. A key that matches no
// option adds nothing.
std::vector<std::string> group_names(const options_description& desc, const option_group& group,
                                     bool short_first) {
    std::vector<std::string> names;
    const std::vector<std::shared_ptr<option_description>>& options = desc.options();
    for (const std::string& key : group.keys) {
        // The loop runs by index because the hidden flag is asked for by position in the
        // description.
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (options[i]->key(std::string()) != key) {
                continue;
            }
            if (!description_access::hidden(desc, i)) {
                const std::string& short_name = option_access::short_name(*options[i]);
                // Size 2 means a dash and one character. An option without a long name has its
                // short name as key, and must not get "--" put before it. With key "create" and
                // short name "-c" the result is "-c" when short_first, else "--create".
                const bool by_short = short_name.size() == 2 && (short_first || key == short_name);
                names.push_back(by_short ? short_name : "--" + key);
            }
            // Stops at the first option with this key even if it is hidden, so a key yields at
            // most one name.
            break;
        }
    }
    return names;
}

std::string group_sentence(const option_group& group, const std::vector<std::string>& names,
                           std::string (*shown)(const std::string&)) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + shown(name);
    }
    switch (group.kind) {
        case option_group::exclusive:
            return "At most one of " + list + " may be given.";
        case option_group::one_of:
            return "Exactly one of " + list + " must be given.";
        // Leaves the switch for the sentence below, which also gives the function a return on
        // every path.
        case option_group::together:
            break;
    }
    return "All or none of " + list + " must be given.";
}

std::vector<usage_word> usage_words(const options_description& desc,
                                    const positional_options_description* positional) {
    const std::vector<position_name> names = positions(positional);
    // These views point into the strings of `names`, which must stay unchanged for as long as the
    // lambda below is used. Sorting is what binary_search requires; `names` itself keeps the order
    // of the positions for the output.
    std::vector<std::string_view> sorted_names;
    sorted_names.reserve(names.size());
    for (const position_name& name : names) {
        sorted_names.emplace_back(name.name);
    }
    std::sort(sorted_names.begin(), sorted_names.end());
    const auto names_a_position = [&sorted_names](const std::string& long_name) {
        return std::binary_search(sorted_names.begin(), sorted_names.end(), long_name);
    };

    std::vector<usage_word> words;
    bool any_optional = false;
    std::vector<usage_word> required;
    const std::vector<const option_description*> visible =
        description_access::visible_options(desc);
    for (const option_description* option : visible) {
        const declared_option d = declared(*option);
        // An option that also names a position is shown once, as the position. Skipping
        // deprecated_only options here also matters further down, where long_names.front() needs a
        // name to show.
        if ((!d.long_name.empty() && names_a_position(d.long_name)) || d.deprecated_only) {
            continue;
        }
        if (!d.required) {
            // "[options]" should stand for something not shown elsewhere: if every optional option
            // sits in a displayed group, the word is left out.
            any_optional = any_optional || !in_alternatives(desc, *option);
            continue;
        }
        usage_word word;
        word.kind = usage_word::option;
        // A negatable option "color" is written "--[no-]color".
        word.name = d.long_name.empty() ? d.short_name
                                        : (d.negatable ? "--[no-]" : "--") + d.long_names.front();
        if (d.takes_value) {
            word.placeholder = d.facts.placeholder;
            word.value_optional = d.value_optional;
        }
        required.push_back(std::move(word));
    }
    if (any_optional) {
        // A default usage_word has the kind `options`, so this adds "[options]" ahead of the
        // required options.
        words.emplace_back();
    }
    words.insert(words.end(), required.begin(), required.end());
    add_alternatives(words, desc);
    for (const position_name& name : names) {
        const option_description* option = desc.find_nothrow(name.name, false);
        usage_word word;
        word.kind = usage_word::position;
        word.name = ascii_upper(name.name);
        word.unlimited = name.unlimited;
        // A position is mandatory only if an option of the same name exists and is required;
        // without such an option it is bracketed.
        word.optional = option == nullptr || !option_access::semantic(*option).is_required();
        words.push_back(std::move(word));
    }
    return words;
}

std::string usage_text(const usage_word& word) {
    switch (word.kind) {
        case usage_word::options:
            return "[options]";
        case usage_word::option:
            if (word.placeholder.empty()) {
                return word.name;
            }
            // Gives "--color[=WHEN]" for an optional value and "--output FILE" for a needed one.
            return word.value_optional ? word.name + "[=" + word.placeholder + "]"
                                       : word.name + " " + word.placeholder;
        case usage_word::position: {
            // The dots go inside the brackets: an optional unlimited position reads "[FILE...]".
            const std::string text = word.unlimited ? word.name + "..." : word.name;
            return word.optional ? "[" + text + "]" : text;
        }
        case usage_word::alternatives: {
            std::string text;
            for (const std::string& name : word.names) {
                text += (text.empty() ? "" : "|") + name;
            }
            return word.one_required ? "{" + text + "}" : "[" + text + "]";
        }
    }
    return std::string();
}

}  // namespace detail

namespace {

// Continuation lines start below the first word after the program name unless that leaves
// fewer columns than this, as help keeps its descriptions from being squeezed.
const std::size_t smallest_usage_room = 20;

// usage_word_in: one word as `style` writes it: in the GNU layout a value joined to its name
// by "=", in colour the names bold and the placeholders and positions underlined. `plain` is
// the text without escapes, which the line is measured by.
std::string usage_word_in(const detail::usage_word& word, const help_style& style, bool color,
                          std::string& plain) {
    const bool gnu = style.names == name_layout::gnu;
    // "[options]" carries no styling, and without colour or the GNU layout the plain text is
    // already the final one, so both share this path.
    if (word.kind == detail::usage_word::options || (!color && !gnu)) {
        plain = detail::usage_text(word);
        return plain;
    }
    if (word.kind == detail::usage_word::alternatives) {
        plain = detail::usage_text(word);
        std::string text;
        for (const std::string& name : word.names) {
            text += (text.empty() ? "" : "|") + detail::sgr(detail::bold_sgr, name, color);
        }
        return word.one_required ? "{" + text + "}" : "[" + text + "]";
    }
    if (word.kind == detail::usage_word::position) {
        const std::string text = word.unlimited ? word.name + "..." : word.name;
        plain = detail::usage_text(word);
        // The dots are underlined with the name, while the brackets are added outside the escapes.
        const std::string shown = detail::sgr(detail::underline_sgr, text, color);
        return word.optional ? "[" + shown + "]" : shown;
    }
    std::string name = detail::sgr(detail::bold_sgr, word.name, color);
    if (word.placeholder.empty()) {
        plain = word.name;
        return name;
    }
    const std::string placeholder = detail::sgr(detail::underline_sgr, word.placeholder, color);
    // Only long names take "=" in the GNU layout: "--output=FILE", but "-o FILE".
    const bool joined = gnu && word.name.compare(0, 2, "--") == 0;
    const char* before = word.value_optional ? (joined ? "[=" : "[") : (joined ? "=" : " ");
    const char* after = word.value_optional ? "]" : "";
    // Must be put together from the same pieces as the returned text; a difference would make
    // write_usage_line break lines at the wrong column.
    plain = word.name + before + word.placeholder + after;
    return name + before + placeholder + after;
}

}  // namespace

void write_usage(std::ostream& os, const std::string& program, const options_description& desc,
                 const positional_options_description* positional) {
    write_usage(os, program, desc, positional, help_style());
}

void write_usage(std::ostream& os, const std::string& program, const options_description& desc,
                 const positional_options_description* positional, const help_style& style) {
    detail::write_usage_line(os, program, detail::usage_words(desc, positional),
                             detail::description_access::line_length(desc), style);
}

namespace detail {

void write_usage_line(std::ostream& os, const std::string& program,
                      const std::vector<usage_word>& words, unsigned line_length,
                      const help_style& style) {
    const bool color = wants_color(style);
    const unsigned usable = usable_length(line_length);
    std::string line = "Usage: " + program;
    // The extra column is the space before the first word: "Usage: prog" takes 11 columns, so
    // continuation lines start at indent 12.
    std::size_t indent = text_columns(line) + 1;
    // With 40 usable columns an indent of 20 is kept, since 20 + 20 fits, while 21 falls back to
    // the smaller layout of own_line_indent_for.
    if (indent + smallest_usage_room > usable) {
        indent = own_line_indent_for(usable);
    }
    std::size_t columns = text_columns(line);
    bool line_start = false;
    std::string plain;
    for (const usage_word& word : words) {
        const std::string text = usage_word_in(word, style, color, plain);
        // Measured on the plain text, because escape sequences take no columns on screen.
        const std::size_t width = text_columns(plain);
        // The 1 is the separating space: with 30 usable columns and 20 filled, a word of 9 fits
        // and one of 10 moves down. Words are not split, so one wider than the line overruns it.
        if (!line_start && columns + 1 + width > usable) {
            os << line << '\n';
            line.assign(indent, ' ');
            columns = indent;
            line_start = true;
        }
        // The indent already separates the first word of a continuation line, so it gets no space.
        if (!line_start) {
            line += ' ';
            ++columns;
        }
        line += text;
        columns += width;
        line_start = false;
    }
    // The last line is still pending here; with no words at all it is just "Usage: " and the
    // program name.
    os << line << '\n';
}

}  // namespace detail

namespace {

// columns_variable: the width that COLUMNS holds, when it holds a plain decimal number from 1
// to 99999; a shell sets it for its own lines, so it wins over the terminal's size.
bool columns_variable(unsigned& width) {
    const char* text = std::getenv("COLUMNS");
    if (text == nullptr) {
        return false;
    }
    const std::string_view digits(text);
    // Checked before converting, since strtoul would accept leading blanks and signs. Five digits
    // at most also keep the value well within the range of unsigned.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const auto value = static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    if (value == 0) {
        return false;
    }
    width = value;
    return true;
}

// Asks about standard output, whichever stream the help is written to. `width` is changed only
// when the result is true.
bool terminal_columns(unsigned& width) {
#if defined(_WIN32)
    // The visible window, not the screen buffer, which may be far wider and scroll sideways.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE &&
        GetConsoleScreenBufferInfo(output, &info) != 0 &&
        info.srWindow.Right >= info.srWindow.Left) {
        // Both edges are inclusive: a window from 0 to 79 is 80 columns wide.
        width = static_cast<unsigned>(info.srWindow.Right - info.srWindow.Left + 1);
        return true;
    }
    return false;
#elif defined(__unix__) || defined(__APPLE__)
    winsize size{};
    // The call fails when standard output is a file or a pipe, and a terminal that does not know
    // its size may report 0 columns.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        width = size.ws_col;
        return true;
    }
    return false;
#else
    static_cast<void>(width);
    return false;
#endif
}

}  // namespace

unsigned terminal_width(unsigned fallback) {
    // Help narrower than this wraps nearly every description; wider lines are hard to follow.
    constexpr unsigned narrowest = 40;
    constexpr unsigned widest = 300;
    unsigned width = fallback;
    if (!columns_variable(width)) {
        // The result can be ignored: on failure `width` still holds the fallback.
        terminal_columns(width);
    }
    // The fallback is clamped too, so a fallback of 0 gives 40, as COLUMNS=500 gives 300.
    return std::clamp(width, narrowest, widest);
}

}  // namespace quill::argot
