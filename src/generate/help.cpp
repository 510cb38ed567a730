#include <quill/argot/options_description.hpp>

#include "generate/help_color.hpp"
#include "generate/help_layout.hpp"
#include "generate/help_names.hpp"
#include "generate/trailing_blanks.hpp"
#include "model/model_access.hpp"
#include "text/display_width.hpp"
#include "text/line_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace quill::argot {

namespace {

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
// leaves more than half the room empty and `break_words` allows the cut.
std::size_t line_end(std::string_view text, std::size_t line_begin, unsigned available, bool utf8,
                     bool break_words) {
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
    if (!break_words ||
        detail::text_columns(text.substr(word_begin, end - word_begin), utf8) < available / 2) {
        return word_begin;
    }
    return end;
}

// format_paragraph: writes `par` from the current position in the second column, wrapped
// so that no line exceeds `line_length` columns (the usable length, greater than
// `first_column_width`). A tab marks the indentation of the continuation lines and is
// removed. `utf8` says that `par` is valid UTF-8, measured in display columns.
std::ostream& format_paragraph(std::ostream& os, std::string_view par, unsigned first_column_width,
                               unsigned line_length, bool utf8, bool break_words) {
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
        const std::size_t end = line_end(text, line_begin, line_length - indent, utf8, break_words);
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

}  // namespace

namespace detail {

std::ostream& format_description(std::ostream& os, const std::string& desc,
                                 unsigned first_column_width, unsigned line_length,
                                 bool break_words) {
    const unsigned usable = detail::usable_length(line_length);
    // Every paragraph of a valid text is valid, so one check serves them all. ASCII text,
    // where columns and octets agree, is measured by its size.
    const bool utf8 = !detail::is_ascii(desc) && detail::is_valid_utf8(desc);
    const std::string_view text(desc);
    std::string_view::size_type par_begin = 0;
    for (;;) {
        const std::string_view::size_type par_end = text.find('\n', par_begin);
        if (par_end == std::string_view::npos) {
            return format_paragraph(os, text.substr(par_begin), first_column_width, usable, utf8,
                                    break_words);
        }
        format_paragraph(os, text.substr(par_begin, par_end - par_begin), first_column_width,
                         usable, utf8, break_words);
        os.put('\n');
        write_blanks(os, first_column_width);
        par_begin = par_end + 1;
    }
}

std::ostream& write_entry(std::ostream& os, const first_column& column,
                          const std::string& description, unsigned first_column_width,
                          unsigned line_length, const help_layout& how) {
    write_text(os, column.written());
    if (description.empty()) {
        return os;
    }

    const bool break_words = how.style.break_words;
    const unsigned usable = usable_length(line_length);
    if (usable >= first_column_width + smallest_description_column) {
        if (column.columns < first_column_width) {
            write_blanks(os, first_column_width - column.columns);
        } else if (how.style.column == column_layout::shared) {
            os.put('\n');
            write_blanks(os, first_column_width);
        } else {
            os.put(' ');
        }
        return format_description(os, description, first_column_width, line_length, break_words);
    }
    const unsigned indent = own_line_indent_for(usable);
    os.put('\n');
    write_blanks(os, indent);
    return format_description(os, description, indent, line_length, break_words);
}

unsigned column_width_for(std::size_t widest_text) {
    return static_cast<unsigned>(
               std::min<std::size_t>(std::max(widest_text, smallest_first_column_text),
                                     std::numeric_limits<unsigned>::max() - 1)) +
           1;
}

// own_width: the first column width of `desc` as its own section: one more than the widest
// first column of its options, those of nested groups included (hidden ones aside), and at
// least 24.
unsigned own_width(const options_description& desc, const help_layout& how) {
    std::size_t longest = 0;
    for (const option_description* option : description_access::visible_options(desc)) {
        longest = std::max(longest, first_column_of(*option, how.style, false).columns);
    }
    return column_width_for(longest);
}

bool leaves_room(unsigned line_length, unsigned width) {
    const unsigned usable = usable_length(line_length);
    return usable >= width && usable - width >= smallest_description_column;
}

unsigned shared_width(const options_description& desc, const help_layout& how) {
    const unsigned own = own_width(desc, how);
    unsigned widest = leaves_room(description_access::line_length(desc), own) ? own : 0;
    for (const options_description* group : description_access::visible_groups(desc)) {
        widest = std::max(widest, shared_width(*group, how));
    }
    return widest;
}

// print_section: the caption, the options `desc` declared itself, then each group after an
// empty line, hidden groups left out; in a column of `shared` (or, when 0, of each section's
// own width).
void print_section(std::ostream& os, const options_description& desc, const help_layout& how,
                   unsigned shared) {
    const std::string& caption = description_access::caption(desc);
    if (!caption.empty()) {
        write_text(os, sgr(how.style.caption_sgr, caption + ":", how.color));
        os.put('\n');
    }
    const unsigned width = shared != 0 ? shared : own_width(desc, how);
    const unsigned line_length = description_access::line_length(desc);
    for (const option_description* option : description_access::own_options(desc)) {
        write_entry(os, first_column_of(*option, how.style, how.color), option->description(),
                    width, line_length, how);
        os.put('\n');
    }
    for (const options_description* group : description_access::visible_groups(desc)) {
        os.put('\n');
        print_section(os, *group, how, shared);
    }
}

void write_trimmed(std::ostream& os, bool trim, const std::function<void(std::ostream&)>& write) {
    std::streambuf* target = os.rdbuf();
    if (!trim || target == nullptr) {
        write(os);
        return;
    }
    trailing_blank_filter filter(target);
    std::ostream trimmed(&filter);
    write(trimmed);
    if (!filter.finish() || !trimmed) {
        os.setstate(std::ios_base::badbit);
    }
}

}  // namespace detail

namespace {

void print_help(std::ostream& os, const options_description& desc, const help_style& style) {
    const detail::help_layout how{style, detail::wants_color(style)};
    const unsigned shared =
        style.column == column_layout::shared ? detail::shared_width(desc, how) : 0;
    detail::print_section(os, desc, how, shared);
    if (!style.footer.empty()) {
        os.put('\n');
        detail::format_description(
            os, style.footer, 0, detail::description_access::line_length(desc), style.break_words);
        os.put('\n');
    }
}

}  // namespace

help_style help_style::gnu() {
    help_style style;
    style.names = name_layout::gnu;
    style.column = column_layout::shared;
    style.break_words = false;
    style.trim_trailing_blanks = true;
    return style;
}

std::ostream& operator<<(std::ostream& os, const options_description& desc) {
    desc.print(os);
    return os;
}

void options_description::print(std::ostream& os) const {
    print_help(os, *this, help_style());
}

void options_description::print(std::ostream& os, const help_style& style) const {
    detail::write_trimmed(os, style.trim_trailing_blanks,
                          [&](std::ostream& out) { print_help(out, *this, style); });
}

}  // namespace quill::argot
