// Fuzz target: help printing of a description built from the input.
//
// Input: the first byte chooses the line length of the outer description, the second the help
// style (one bit each: gnu names, a shared column, no word breaks, trimmed blanks, choices
// beside the name, the caption as a footer; 0 is the default style); the rest is a
// list of fields separated by NUL octets: the caption, then pairs of fields, the first holding
// a kind octet followed by an option name, the second a description. The kinds declare a
// switch, an int value (without or with a default), a string value whose default text is the
// second field (a long placeholder), a multitoken value or a bool switch; or begin a nested
// group (the name is its caption, the first octet of the second field its line length), end
// it (it is added to its parent), or add the current description to itself (while a
// description holds at most 1024 sections and options, since each such step doubles them).
// Line lengths include 0 to 3, ones that leave no second column, and huge ones.
//
// Properties: print() either writes the whole text or raises exactly
// error("Only one tab per paragraph is allowed"), and does so exactly when a description has
// a paragraph with two tabs; the text holds every caption, name, placeholder and description
// character other than blanks, tabs and newlines, in order, and nothing else; when every
// section leaves at least 20 columns for its descriptions, no line but a caption line takes
// more display columns than a line length minus one (one more where a wide character meets a
// continuation indent that leaves it a single column). Lines are measured as the help text
// measures them: valid UTF-8 in display columns, each other byte as one column. A malformed
// declaration name raises std::invalid_argument by design. The checks of characters and line
// lengths hold for the styles that keep the bracketed names in per-section columns. With gnu
// names in a shared column and no word breaks, where every section leaves the widest first
// column of all 20 columns and every word of the descriptions (without tabs) and of the footer
// fits beside it, no line but a caption line is longer than its line length minus one (with
// the same allowance for wide characters) and no word of a description or of the footer is
// cut. In every style the text in colour is, without its escapes, the text
// without colour, so no escape counts in a column.
#include "fuzz_support.hpp"
#include "generate/help_names.hpp"
#include "text/display_width.hpp"

#include <quill/argot.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace po = quill::argot;
using argot_fuzz::require;

namespace {

unsigned line_length_for(std::uint8_t choice) {
    constexpr unsigned max = std::numeric_limits<unsigned>::max();
    constexpr unsigned table[] = {0,  1,   2,   3,   4,    5,     6,          8,       10, 16, 20,
                                  23, 24,  25,  26,  27,   30,    40,         50,      60, 79, 80,
                                  81, 100, 120, 200, 1000, 65535, 0x7FFFFFFF, max - 1, max};
    constexpr std::size_t table_size = sizeof(table) / sizeof(table[0]);
    return choice < table_size ? table[choice] : choice;
}

// What print() is expected to lay out for one description: its caption and line length, the
// first-column texts of all its options (those of groups included, which count for the
// width), the options it prints itself and its groups.
struct section {
    std::string caption;
    unsigned line_length = 0;
    std::vector<std::size_t> text_lengths;
    // The widths of the same first columns in the gnu name layout.
    std::vector<std::size_t> gnu_lengths;
    std::vector<std::pair<std::string, std::string>> printed;  // first-column text, description
    std::vector<section> groups;
    // The sections and options of this section and of all its groups, which print() visits.
    std::size_t weight = 1;
};

struct level {
    std::unique_ptr<po::options_description> desc;
    section model;
};

std::string visible(const std::string& s) {
    std::string result;
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\n') {
            result.push_back(c);
        }
    }
    return result;
}

void expected_text(const section& s, std::string& out) {
    if (!s.caption.empty()) {
        out += visible(s.caption) + ":";
    }
    for (const auto& [text, description] : s.printed) {
        out += visible(text) + visible(description);
    }
    for (const section& group : s.groups) {
        expected_text(group, out);
    }
}

bool has_two_tabs_in_a_paragraph(const std::string& description) {
    std::size_t tabs = 0;
    for (char c : description) {
        if (c == '\n') {
            tabs = 0;
        } else if (c == '\t' && ++tabs == 2) {
            return true;
        }
    }
    return false;
}

bool any_two_tab_paragraph(const section& s) {
    for (const auto& entry : s.printed) {
        if (has_two_tabs_in_a_paragraph(entry.second)) {
            return true;
        }
    }
    return std::any_of(s.groups.begin(), s.groups.end(), any_two_tab_paragraph);
}

// Whether every section leaves a second column (the defined layout), and the longest line
// any of them allows; captions with newlines are left out of the line check.
bool fits(const section& s, std::size_t& longest_allowed, std::vector<std::string>& captions) {
    if (s.caption.find('\n') != std::string::npos || s.line_length < 2) {
        return false;
    }
    std::size_t width = 23;
    for (std::size_t length : s.text_lengths) {
        width = std::max(width, length);
    }
    ++width;
    // Narrower description columns move every description of the section below its option.
    if (s.line_length - 1 < width + 20) {
        return false;
    }
    longest_allowed = std::max<std::size_t>(longest_allowed, s.line_length - 1);
    captions.push_back(s.caption + ":");
    return std::all_of(s.groups.begin(), s.groups.end(), [&](const section& group) {
        return fits(group, longest_allowed, captions);
    });
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::string::size_type begin = 0;
    for (;;) {
        const std::string::size_type end = text.find(separator, begin);
        fields.push_back(text.substr(begin, end == std::string::npos ? end : end - begin));
        if (end == std::string::npos) {
            return fields;
        }
        begin = end + 1;
    }
}

// Declares one option of `kind` in `current`, or nothing when the name is malformed.
void declare(level& current, std::uint8_t kind, const std::string& name,
             const std::string& second) {
    std::shared_ptr<po::option_description> option;
    try {
        switch (kind) {
            case 0:
                option = std::make_shared<po::option_description>(
                    name.c_str(), new po::untyped_value(true), second.c_str());
                break;
            case 1:
                option = std::make_shared<po::option_description>(
                    name.c_str(), new po::typed_value<int>(nullptr), second.c_str());
                break;
            case 2:
                option = std::make_shared<po::option_description>(
                    name.c_str(),
                    (new po::typed_value<int>(nullptr))
                        ->default_value(static_cast<int>(name.size())),
                    second.c_str());
                break;
            case 3:
                option = std::make_shared<po::option_description>(
                    name.c_str(),
                    (new po::typed_value<std::string>(nullptr))->default_value("", second));
                break;
            case 4:
                option = std::make_shared<po::option_description>(
                    name.c_str(),
                    (new po::typed_value<std::vector<std::string>>(nullptr))->multitoken());
                break;
            default:
                option = std::make_shared<po::option_description>(name.c_str(), po::bool_switch(),
                                                                  second.c_str());
                break;
        }
    } catch (const std::invalid_argument&) {
        return;  // A malformed declaration name is refused by design.
    }
    current.desc->add(option);
    const std::string text = "  " + option->format_name() + " " + option->format_parameter();
    current.model.text_lengths.push_back(quill::argot::detail::text_columns(text));
    current.model.gnu_lengths.push_back(
        quill::argot::detail::first_column_of(*option, po::help_style::gnu(), false).columns);
    current.model.printed.emplace_back(text, option->description());
    ++current.model.weight;
}

// The most sections and options one description may gather: adding a description to itself
// doubles them, so a few such inputs would otherwise only measure the growth they ask for.
constexpr std::size_t most_weight = 1024;

// Adds the group `child` to `parent`: the parent keeps a snapshot of it and takes in its
// options, which count for the parent's width but are printed by the group.
void add_group(level& parent, const po::options_description& child, const section& child_model) {
    if (parent.model.weight + child_model.weight > most_weight) {
        return;
    }
    parent.desc->add(child);
    const section snapshot = child_model;
    parent.model.text_lengths.insert(parent.model.text_lengths.end(), snapshot.text_lengths.begin(),
                                     snapshot.text_lengths.end());
    parent.model.gnu_lengths.insert(parent.model.gnu_lengths.end(), snapshot.gnu_lengths.begin(),
                                    snapshot.gnu_lengths.end());
    parent.model.groups.push_back(snapshot);
    parent.model.weight += snapshot.weight;
}

// The words of `text`: its runs of characters other than blanks and line breaks.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// Whether every word of `text` fits in `room` columns, and `text` has no tab (which would
// indent its continuation lines).
bool words_fit(const std::string& text, std::size_t room) {
    const std::vector<std::string> words = words_of(text);
    return text.find('\t') == std::string::npos &&
           std::all_of(words.begin(), words.end(), [room](const std::string& word) {
               return quill::argot::detail::text_columns(word, true) + 1 <= room;
           });
}

// Whether, with gnu names in a column shared by all sections, every section leaves the column
// `shared` (the widest first column of all) room for its descriptions and every word of them
// fits in that room; then the longest line any of them allows.
bool every_word_fits(const section& s, std::size_t shared, std::size_t& longest_allowed,
                     std::vector<std::string>& captions) {
    if (s.caption.find('\n') != std::string::npos || s.line_length < 2 ||
        s.line_length - 1 < shared + 20) {
        return false;
    }
    const std::size_t room = s.line_length - 1 - shared;
    for (const auto& entry : s.printed) {
        if (!words_fit(entry.second, room)) {
            return false;
        }
    }
    longest_allowed = std::max<std::size_t>(longest_allowed, s.line_length - 1);
    captions.push_back(s.caption + ":");
    return std::all_of(s.groups.begin(), s.groups.end(), [&](const section& group) {
        return every_word_fits(group, shared, longest_allowed, captions);
    });
}

void add_description_words(const section& s, std::vector<std::string>& words) {
    for (const auto& entry : s.printed) {
        const std::vector<std::string> more = words_of(entry.second);
        words.insert(words.end(), more.begin(), more.end());
    }
    for (const section& group : s.groups) {
        add_description_words(group, words);
    }
}

// In the gnu names with a shared column and no word breaks, where every word fits, no line is
// longer than its section allows and no word of a description or of the footer is cut.
void check_gnu_shared(const section& top, const po::help_style& style, const std::string& text) {
    std::size_t widest = 23;
    for (const std::size_t length : top.gnu_lengths) {
        widest = std::max(widest, length);
    }
    std::size_t longest_allowed = 0;
    std::vector<std::string> captions;
    if (!every_word_fits(top, widest + 1, longest_allowed, captions) ||
        !words_fit(style.footer, top.line_length - 1)) {
        return;
    }
    for (const std::string& line : split(text, '\n')) {
        const bool ascii =
            std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
        require(
            quill::argot::detail::text_columns(line, true) <= longest_allowed + (ascii ? 0 : 1) ||
                std::find(captions.begin(), captions.end(), line) != captions.end(),
            "a help line in the gnu layout longer than the line length: '" + line + "'");
    }
    const std::vector<std::string> written = words_of(text);
    std::vector<std::string> sorted(written.begin(), written.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected = words_of(style.footer);
    add_description_words(top, expected);
    for (const std::string& word : expected) {
        require(std::binary_search(sorted.begin(), sorted.end(), word),
                "the gnu layout cut the word '" + word + "', which fits on a line");
    }
}

po::help_style style_for(std::uint8_t choice, const std::string& caption) {
    po::help_style style;
    style.names = (choice & 1) != 0 ? po::name_layout::gnu : po::name_layout::bracketed;
    style.column = (choice & 2) != 0 ? po::column_layout::shared : po::column_layout::per_group;
    style.break_words = (choice & 4) == 0;
    style.trim_trailing_blanks = (choice & 8) != 0;
    style.show_choices_with_name = (choice & 16) != 0;
    if ((choice & 32) != 0) {
        style.footer = caption;
    }
    return style;
}

std::string without_escapes(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            i = text.find('m', i);
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// Prints `desc` in `style` with and without colour, and requires the same text but for the
// escapes; returns the text without colour.
std::string print_in(const po::options_description& desc, po::help_style style,
                     bool escapes_in_input) {
    std::ostringstream os;
    desc.print(os, style);
    const std::string plain = os.str();
    if (!escapes_in_input) {
        style.color = po::color_mode::always;
        std::ostringstream coloured;
        desc.print(coloured, style);
        const std::string stripped = without_escapes(coloured.str());
        const std::size_t differs =
            std::mismatch(stripped.begin(), stripped.end(), plain.begin(), plain.end()).first -
            stripped.begin();
        require(stripped == plain,
                "the help text in colour is another text without its escapes, from '" +
                    stripped.substr(differs, 40) + "' on, where the text without colour has '" +
                    plain.substr(std::min(differs, plain.size()), 40) + "'");
    }
    return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    argot_fuzz::byte_reader input(data, size);
    const unsigned line_length = line_length_for(input.next());
    const std::uint8_t style_choice = input.next();
    const std::string rest = input.rest();
    const std::vector<std::string> fields = split(rest, '\0');
    const po::help_style style = style_for(style_choice, fields[0]);

    std::vector<level> levels;
    levels.push_back({std::make_unique<po::options_description>(fields[0], line_length), {}});
    levels.back().model.caption = fields[0];
    levels.back().model.line_length = line_length;

    for (std::size_t i = 1; i < fields.size(); i += 2) {
        const std::string& first = fields[i];
        const std::string second = i + 1 < fields.size() ? fields[i + 1] : std::string();
        const std::uint8_t kind = first.empty() ? 0 : static_cast<std::uint8_t>(first[0]) % 9;
        const std::string name = first.empty() ? std::string() : first.substr(1);
        if (kind == 6) {
            const unsigned group_length =
                line_length_for(second.empty() ? 0 : static_cast<std::uint8_t>(second[0]));
            levels.push_back({std::make_unique<po::options_description>(name, group_length), {}});
            levels.back().model.caption = name;
            levels.back().model.line_length = group_length;
        } else if (kind == 7) {
            if (levels.size() > 1) {
                level child = std::move(levels.back());
                levels.pop_back();
                add_group(levels.back(), *child.desc, child.model);
            }
        } else if (kind == 8) {
            level& current = levels.back();
            add_group(current, *current.desc, current.model);
        } else {
            declare(levels.back(), kind, name, second);
        }
    }
    while (levels.size() > 1) {
        level child = std::move(levels.back());
        levels.pop_back();
        add_group(levels.back(), *child.desc, child.model);
    }
    const level& top = levels.front();

    std::ostringstream os;
    std::string failure;
    const argot_fuzz::outcome printed = argot_fuzz::documented([&] {
        try {
            if (style_choice == 0) {
                os << *top.desc;
            } else {
                os << print_in(*top.desc, style, rest.find('\x1b') != std::string::npos);
            }
        } catch (const po::error& e) {
            failure = e.what();
            throw;
        }
    });
    const bool two_tabs =
        any_two_tab_paragraph(top.model) || has_two_tabs_in_a_paragraph(style.footer);
    if (printed != argot_fuzz::outcome::completed) {
        require(failure == "Only one tab per paragraph is allowed",
                "print() raised '" + failure + "'");
        require(two_tabs, "print() refused a description without two tabs in a paragraph");
        return 0;
    }
    require(!two_tabs, "print() accepted a paragraph with two tabs");

    if (style.names == po::name_layout::gnu && style.column == po::column_layout::shared &&
        !style.break_words && rest.find('\x1b') == std::string::npos &&
        quill::argot::detail::is_valid_utf8(rest)) {
        // Trimming blanks moves the escapes of an input's own text across them, and a text
        // that is no UTF-8 is measured by the octet, which words_fit does not model.
        check_gnu_shared(top.model, style, os.str());
    }
    if (style.names != po::name_layout::bracketed || style.show_choices_with_name ||
        style.column != po::column_layout::per_group) {
        return 0;
    }
    const std::string text = os.str();
    std::string expected;
    expected_text(top.model, expected);
    if (!style.footer.empty()) {
        expected += visible(style.footer);
    }
    require(visible(text) == expected, "the help text lost, added or reordered characters");

    std::size_t longest_allowed = 0;
    std::vector<std::string> captions;
    if (fits(top.model, longest_allowed, captions)) {
        for (const std::string& line : split(text, '\n')) {
            const bool ascii =
                std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
            require(quill::argot::detail::text_columns(line, true) <=
                            longest_allowed + (ascii ? 0 : 1) ||
                        std::find(captions.begin(), captions.end(), line) != captions.end(),
                    "a help line longer than the line length allows: '" + line + "'");
        }
    }
    return 0;
}
