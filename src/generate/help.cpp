#include <quill/argot/options_description.hpp>

#include "text/display_width.hpp"
#include "text/line_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace quill::argot {

namespace {

const char option_indent[] = "  ";
// A first column is never laid out narrower than this many characters of text.
const std::size_t smallest_first_column_text = 23;
// When a section's first column leaves fewer columns than this for the descriptions, each
// description starts on the line below its names instead, indented by own_line_indent blanks
// (none on lines too short to spare them), so that it is not squeezed into a narrow strip.
const unsigned smallest_description_column = 20;

void write_text(std::ostream& os, std::string_view text) {
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void write_blanks(std::ostream& os, std::size_t count) {
    constexpr std::string_view blanks = "                                ";
    while (count > blanks.size()) {
        write_text(os, blanks);
        count -= blanks.size();
    }
    write_text(os, blanks.substr(0, count));
}

std::string first_column_text(const option_description& opt) {
    return option_indent + opt.format_name() + " " + opt.format_parameter();
}

// without_tab: `par` without the tab that marks where its continuation lines start, kept in
// `storage` when there is one, and their indentation in columns; a second tab raises
// error("Only one tab per paragraph is allowed"). A tab beyond the first line's room of
// `first_line_width` columns is dropped without indenting.
std::string_view without_tab(std::string_view par, std::string& storage, unsigned first_line_width,
                             bool utf8, unsigned& continuation_indent) {
    continuation_indent = 0;
    const std::string_view::size_type tab = par.find('\t');
    if (tab == std::string_view::npos) {
        return par;
    }
    if (par.find('\t', tab + 1) != std::string_view::npos) {
        throw error("Only one tab per paragraph is allowed");
    }
    storage.assign(par.substr(0, tab));
    storage.append(par.substr(tab + 1));
    const std::size_t tab_column = detail::text_columns(par.substr(0, tab), utf8);
    if (tab_column < first_line_width) {
        continuation_indent = static_cast<unsigned>(tab_column);
    }
    return storage;
}

// line_end: where the line that starts at `line_begin` of `text` and has room for `available`
// columns ends. A line that would cut a word ends after the last blank instead, unless that
// leaves more than half the room empty.
std::size_t line_end(std::string_view text, std::size_t line_begin, unsigned available, bool utf8) {
    const std::size_t end =
        line_begin + detail::prefix_fitting(text.substr(line_begin), available, utf8);
    const bool cuts_word = text[end - 1] != ' ' && end < text.size() && text[end] != ' ';
    if (!cuts_word) {
        return end;
    }
    // Only the line itself is searched, so that a text without blanks stays linear.
    const std::size_t last_blank = text.substr(line_begin, end - 1 - line_begin).rfind(' ');
    if (last_blank == std::string_view::npos) {
        return end;
    }
    const std::size_t word_begin = line_begin + last_blank + 1;
    if (detail::text_columns(text.substr(word_begin, end - word_begin), utf8) < available / 2) {
        return word_begin;
    }
    return end;
}

// format_paragraph: writes `par` from the current position in the second column, wrapped
// so that no line exceeds `line_length` columns (the usable length, greater than
// `first_column_width`). A tab marks the indentation of the continuation lines and is
// removed. `utf8` says that `par` is valid UTF-8, measured in display columns.
std::ostream& format_paragraph(std::ostream& os, std::string_view par, unsigned first_column_width,
                               unsigned line_length, bool utf8) {
    const unsigned first_line_width = line_length - first_column_width;
    std::string storage;
    unsigned continuation_indent = 0;
    const std::string_view text =
        without_tab(par, storage, first_line_width, utf8, continuation_indent);
    if (detail::text_columns(text, utf8) < first_line_width) {
        write_text(os, text);
        return os;
    }

    std::size_t line_begin = 0;
    unsigned indent = first_column_width;
    while (line_begin < text.size()) {
        const bool first_line = line_begin == 0;
        // One blank between words is dropped at a line break; longer runs are kept.
        if (!first_line && text[line_begin] == ' ' && line_begin + 1 < text.size() &&
            text[line_begin + 1] != ' ') {
            ++line_begin;
        }
        const std::size_t end = line_end(text, line_begin, line_length - indent, utf8);
        write_text(os, text.substr(line_begin, end - line_begin));
        indent = first_column_width + continuation_indent;
        if (end != text.size()) {
            os.put('\n');
            write_blanks(os, indent);
        }
        line_begin = end;
    }
    return os;
}

// format_description: writes `desc` into the second column, one paragraph per line of the
// text; the usable length of `line_length` must exceed `first_column_width`.
std::ostream& format_description(std::ostream& os, const std::string& desc,
                                 unsigned first_column_width, unsigned line_length) {
    const unsigned usable = detail::usable_length(line_length);
    // Every paragraph of a valid text is valid, so one check serves them all. ASCII text,
    // where columns and octets agree, is measured by its size.
    const bool utf8 = !detail::is_ascii(desc) && detail::is_valid_utf8(desc);
    const std::string_view text(desc);
    std::string_view::size_type par_begin = 0;
    for (;;) {
        const std::string_view::size_type par_end = text.find('\n', par_begin);
        if (par_end == std::string_view::npos) {
            return format_paragraph(os, text.substr(par_begin), first_column_width, usable, utf8);
        }
        format_paragraph(os, text.substr(par_begin, par_end - par_begin), first_column_width,
                         usable, utf8);
        os.put('\n');
        write_blanks(os, first_column_width);
        par_begin = par_end + 1;
    }
}

// format_one: writes one option entry, without its final newline. The description goes in
// the second column when that leaves it enough room, otherwise on the lines below the names.
std::ostream& format_one(std::ostream& os, const option_description& opt,
                         unsigned first_column_width, unsigned line_length) {
    const std::string text = first_column_text(opt);
    write_text(os, text);
    const std::string& description = opt.description();
    if (description.empty()) {
        return os;
    }

    const unsigned usable = detail::usable_length(line_length);
    if (usable >= first_column_width + smallest_description_column) {
        const std::size_t columns = detail::text_columns(text);
        write_blanks(os, columns < first_column_width ? first_column_width - columns : 1);
        return format_description(os, description, first_column_width, line_length);
    }
    const unsigned indent = detail::own_line_indent_for(usable);
    os.put('\n');
    write_blanks(os, indent);
    return format_description(os, description, indent, line_length);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const options_description& desc) {
    desc.print(os);
    return os;
}

void options_description::print(std::ostream& os) const {
    if (!m_caption.empty()) {
        write_text(os, m_caption);
        write_text(os, ":\n");
    }

    // Options of nested groups count here too, although only their group prints them.
    std::size_t longest = smallest_first_column_text;
    for (const std::shared_ptr<option_description>& option : m_options) {
        longest = std::max(longest, detail::text_columns(first_column_text(*option)));
    }
    const unsigned width = static_cast<unsigned>(std::min<std::size_t>(
                               longest, std::numeric_limits<unsigned>::max() - 1)) +
                           1;

    for (std::size_t i = 0; i < m_options.size(); ++i) {
        if (!m_belong_to_group[i]) {
            format_one(os, *m_options[i], width, m_line_length);
            os.put('\n');
        }
    }

    for (const std::shared_ptr<options_description>& group : m_groups) {
        os.put('\n');
        os << *group;
    }
}

}  // namespace quill::argot
